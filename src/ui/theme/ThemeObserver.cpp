/*
 * Subscribes a handler to the theme-change notification and keeps the token that holds the
 * subscription.
 */
#include "ui/theme/ThemeObserver.h"

#include "settings/ThemeSettings.h"

// The handler must not be empty, as it is called unchecked.
void ThemeObserver::start(std::function<void()> handler)
{
    m_token = platform::NotificationCenter::defaultCenter().addObserver(
        ThemeSettings::applicationThemeDidChangeNotification, nullptr,
        [handler = std::move(handler)](const platform::Notification &) { handler(); });
}
