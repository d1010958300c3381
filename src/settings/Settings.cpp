/*
 * Loads a group's items and re-reads those that can change outside the application. initialize()
 * collects and restores the items, then subscribes to the foreground notification only if some
 * item is changeable; each notification restores the changeable items alone. The subscription
 * reaches the group through a weak pointer that expires with it.
 */
#include "settings/Settings.h"

#include "platform/foundation/NotificationCenter.h"

Settings::Settings() : m_self(std::make_shared<Settings *>(this)) {}

Settings::~Settings()
{
    // Dropping the group's own strong pointer first makes lock() fail in a notification that comes
    // late.
    m_self.reset();
    m_willEnterForegroundObserver.reset();
}

void Settings::initialize()
{
    // The old items and observer go first, so a repeated call starts afresh.
    m_allItems.clear();
    m_willEnterForegroundObserver.reset();
    m_allItems = collectItems();
    for (SettingItemBase *item : std::as_const(m_allItems))
        item->restoreValue();

    const bool anyChangeable = std::any_of(m_allItems.cbegin(), m_allItems.cend(),
                                           [](const SettingItemBase *item) { return item->isChangeableInSettings(); });
    if (!anyChangeable)
        return;
    // The block holds the group weakly: a group already gone is never touched.
    std::weak_ptr<Settings *> weakSelf = m_self;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        willEnterForegroundNotification, nullptr, [weakSelf](const platform::Notification &) {
            if (auto self = weakSelf.lock())
                (*self)->restoreChangeableItems();
        });
    m_willEnterForegroundObserver = std::make_shared<platform::NotificationToken>(std::move(token));
}

void Settings::restoreChangeableItems()
{
    for (SettingItemBase *item : std::as_const(m_allItems)) {
        if (item->isChangeableInSettings())
            item->restoreValue();
    }
}

void Settings::resetItems(bool force)
{
    for (SettingItemBase *item : std::as_const(m_allItems)) {
        if (force || item->isResetable())
            item->reset();
    }
}
