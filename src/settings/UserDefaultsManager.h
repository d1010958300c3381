#pragma once

#include "settings/AccountSettings.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"
#include "settings/PersonsSettings.h"
#include "settings/RemoteControlSettings.h"
#include "settings/ScannerSettings.h"
#include "settings/SyncSettings.h"
#include "settings/ThemeSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/WallSettings.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SettingsStore;
}

class CollectionItem;
class FilvanoSettings;
using CollectionItemList = QList<std::shared_ptr<CollectionItem>>;

// The one settings store of the program, over platform::SettingsStore::standard(), made of its
// parts by area (the bases below; each part's shared() is this store). What belongs to no area
// stays here: the store itself, archived objects, the first-run fill and a few screen switches.
//
// Classic properties are read into memory when the store is made; getters answer the cache,
// setters do nothing for an unchanged value, else cache, write through, flush and run their
// extra effect. Direct accessors (those of UserDefaultsManagerDirect.cpp) read and write the platform store on
// every call, without cache or flush. Credentials live only in platform::Keychain.
//
// Conventions: a null QString, an empty QVariantMap / QVariantList and an invalid QDateTime
// mean "none" (reading an absent key, and removing the key when set). Unsigned settings are
// qint64 like every stored integer. A stored value of the wrong type reads as the absent value
// and stays in the store. Safe to use from any thread.
class UserDefaultsManager : public ThemeSettings,
                            public AccountSettings,
                            public ListViewSettings,
                            public PersonsSettings,
                            public RemoteControlSettings,
                            public ScannerSettings,
                            public SyncSettings,
                            public TitleDefaultsSettings,
                            public WallSettings {
public:
    static UserDefaultsManager &sharedManager();
    // Tests: forgets the shared store so the next sharedManager() reads the settings anew.
    static void resetSharedManager();

    UserDefaultsManager();
    ~UserDefaultsManager();
    UserDefaultsManager(const UserDefaultsManager &) = delete;
    UserDefaultsManager &operator=(const UserDefaultsManager &) = delete;

    platform::SettingsStore &defs() const;
    FilvanoSettings &settings() const;

    // First-run fill from the resource "StandardDefaults"; run once per launch, before any
    // setting is read.
    static void fillDefaultsWithStandartValuesIfNeeded();

    // Archived objects (keyed archives of value trees).
    void saveCustomObject(const QVariant &tree, const QString &key);
    QVariant loadCustomObjectWithKey(const QString &key) const;

    // Typed read of one stored object: the value when it holds T, else none. Writes nothing.
    template <typename T>
    std::optional<T> value(const QString &key) const;

    // The welcome screen, the tab order, and the switches of the main menu and the personal data.
    qint64 wellcomeControllerAppearanceType() const;
    void setWellcomeControllerAppearanceType(qint64 type);
    QList<qint64> tabBarControllersOrder() const; // 0..6 when none is stored
    void setTabBarControllersOrder(const QList<qint64> &order);
    bool hidePersonal() const; // read and written on every call
    void setHidePersonal(bool hide);
    bool countInfoButtonShownInMainMenu() const; // read and written on every call
    void setCountInfoButtonShownInMainMenu(bool shown);

    void instantiateSettings();

    // Every cached property by its key, as the getters answer them now.
    QHash<QString, QVariant> cachedValues() const;

private:
    friend class ThemeSettings;
    friend class AccountSettings;
    friend class ListViewSettings;
    friend class PersonsSettings;
    friend class RemoteControlSettings;
    friend class ScannerSettings;
    friend class SyncSettings;
    friend class TitleDefaultsSettings;
    friend class WallSettings;

    // What every accessor goes through, the parts' and the store's own alike.
    const UserDefaultsManager &store() const { return *this; }
    UserDefaultsManager &store() { return *this; }

    void loadDefaults();
    // Reads every cached property from the store again.
    void reloadCache();
    QVariant cached(const QString &key) const;
    // Caches the value; false when it equals the cached one.
    bool updateCache(const QString &key, const QVariant &value);
    // The classic setter: compare, cache, write, flush; true when the value changed.
    bool setClassic(const QString &key, const QVariant &value);
    bool setCredential(const QString &key, const QString &value);
    void setArchived(const QString &key, const QVariant &tree);
    void writeDirect(const QString &key, const QVariant &value) const;
    void announce(const QString &notification) const;
    QString keychainValue(const QString &key) const;
    void setKeychainValue(const QString &key, const QString &value) const;

    mutable std::mutex m_mutex;
    mutable QHash<QString, QVariant> m_cache; // the getter of tabBarControllersOrder fills it
    CollectionItemList m_cachedMultiscanResults;
    mutable std::optional<GroupConfigurationList> m_groupsConfigurationsCached;
    std::unique_ptr<FilvanoSettings> m_settings;
};

#include "settings/UserDefaultsManagerValue.h"
