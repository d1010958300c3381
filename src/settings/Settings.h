#pragma once

#include "settings/SettingItem.h"

#include <QList>
#include <memory>

// Base of every settings group. A concrete group declares its items as members, lists them in
// collectItems() in declaration order and calls initialize() at the end of its constructor.
class Settings {
public:
    // The notification after which changeable items are re-read.
    static inline const QString willEnterForegroundNotification = QStringLiteral("UIApplicationWillEnterForegroundNotification");

    virtual ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    QList<SettingItemBase *> allItems() const { return m_allItems; }
    bool isObservingWillEnterForeground() const { return m_willEnterForegroundObserver != nullptr; }

    // Resets the resettable items, or every item when force is true.
    void resetItems(bool force);

protected:
    Settings();
    virtual QList<SettingItemBase *> collectItems() = 0;
    // Collects and restores the items, and watches the return to the foreground when an item
    // may be changed from outside the application.
    void initialize();

private:
    void restoreChangeableItems();

    QList<SettingItemBase *> m_allItems;
    std::shared_ptr<void> m_willEnterForegroundObserver;
    std::shared_ptr<Settings *> m_self;
};
