#include "ui/theme/ThemeObserver.h"

#include "settings/UserDefaultsManager.h"

void ThemeObserver::start(std::function<void()> handler)
{
    m_token = platform::NotificationCenter::defaultCenter().addObserver(
        UserDefaultsManager::applicationThemeDidChangeNotification, nullptr,
        [handler = std::move(handler)](const platform::Notification &) { handler(); });
}
