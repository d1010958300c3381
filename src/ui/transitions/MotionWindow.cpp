/*
 * Turns shakes and light or dark changes of the window into application-wide notifications, and
 * keeps the theme manager's system style in step from construction on.
 */
#include "ui/transitions/MotionWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "settings/NotificationName.h"
#include "ui/theme/FVThemeManager.h"

namespace {
// Converts by number, so both enums must give equal values to equal styles.
FVThemeManager::UserInterfaceStyle themeStyle(platform::Window::UserInterfaceStyle style)
{
    return FVThemeManager::UserInterfaceStyle(int(style));
}
} // namespace

MotionWindow::MotionWindow(QWidget *parent) : platform::Window(parent)
{
    FVThemeManager::setSystemUserInterfaceStyle(themeStyle(userInterfaceStyle()));
}

void MotionWindow::motionEnded(EventSubtype motion, const Event &event)
{
    if (event.type == EventType::Motion && motion == EventSubtype::MotionShake)
        platform::NotificationCenter::defaultCenter().post(deviceShakenNotification, this);
}

void MotionWindow::traitCollectionDidChange(UserInterfaceStyle previous)
{
    platform::Window::traitCollectionDidChange(previous);
    if (previous == userInterfaceStyle())
        return;
    // The manager is updated before the post, so observers that ask it already get the new style.
    FVThemeManager::setSystemUserInterfaceStyle(themeStyle(userInterfaceStyle()));
    platform::NotificationCenter::defaultCenter().post(NotificationName::userInterfaceStyleDidChange, nullptr);
}
