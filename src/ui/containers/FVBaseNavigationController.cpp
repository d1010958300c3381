/*
 * Colours a navigation bar from the theme in force and holds the rotation settings the stack
 * reports. The theme is the controller's own name when one is set, else the application's. Loading
 * the view, a theme change heard by the observer and a new own name all lead to
 * applicationThemeDidChange(), which restyles the bar and then the popover.
 */
#include "ui/containers/FVBaseNavigationController.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "ui/services/ImageUtilities.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/theme/ThemedColors.h"

FVBaseNavigationController::FVBaseNavigationController(platform::ViewController *root, QObject *parent)
    : platform::NavigationController(root, parent)
{
    initialSetup();
}

void FVBaseNavigationController::initialSetup()
{
    m_autorotateEnabled = platform::Device::isPad();
    // A tablet starts with mask 30, other devices with 2; the setters can change both values
    // later.
    m_autorotateOrientations = m_autorotateEnabled ? OrientationAll : OrientationPortrait;
}

QString FVBaseNavigationController::applicationTheme() const
{
    return m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
}

void FVBaseNavigationController::setApplicationTheme(const QString &theme)
{
    // Compared with the stored name, not the effective one: naming the theme already in use still
    // pins it against later application changes.
    if (theme == m_theme)
        return;
    m_theme = theme;
    if (isViewLoaded())
        applicationThemeDidChange();
}

void FVBaseNavigationController::removeShadowLine()
{
    navigationBar()->setShadowImage(platform::Image());
}

void FVBaseNavigationController::applicationThemeDidChange()
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    platform::NavigationBar *bar = navigationBar();
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor, theme);
    // An invalid colour leaves the bar's present tint in place.
    if (tint.isValid())
        bar->setTintColor(tint);
    const QColor title = themes.colorForKey(ThemeKey::MainTitleColor, theme);
    if (title.isValid())
        bar->setTitleTextAttributes(platform::Label::systemFont(17, true), title);
    bar->setBackgroundImage(ImageUtilities::backgroundOnePixelImage(
        themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor, theme)));
    // This undoes removeShadowLine(), so a caller wanting no hairline must call that again after
    // each theme application.
    bar->setShadowImage(ImageUtilities::backgroundOnePixelImage(themes.colorForKey(ThemeKey::LineShadowColor, theme)));
    bar->setBarStyle(themes.barStyleForTheme(theme) == FVThemeManager::BarStyle::Black
                         ? platform::NavigationBar::BarStyle::Black
                         : platform::NavigationBar::BarStyle::Default);
    ThemedColors::themePopover(this, theme);
}

void FVBaseNavigationController::viewDidLoad()
{
    platform::NavigationController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
    applicationThemeDidChange();
}
