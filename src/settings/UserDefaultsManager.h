#pragma once

#include "settings/GroupConfiguration.h"
#include "settings/ThemeSettings.h"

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

// The one settings store of the program, over platform::SettingsStore::standard().
//
// Classic properties are read into memory when the store is made; getters answer the cache,
// setters do nothing for an unchanged value, else cache, write through, flush and run their
// extra effect. Direct accessors (the second group below) read and write the platform store on
// every call, without cache or flush. Credentials live only in platform::Keychain.
//
// Conventions: a null QString, an empty QVariantMap / QVariantList and an invalid QDateTime
// mean "none" (reading an absent key, and removing the key when set). Unsigned settings are
// qint64 like every stored integer. A stored value of the wrong type reads as the absent value
// and stays in the store. Safe to use from any thread.
class UserDefaultsManager : public ThemeSettings {
public:
    // Notifications of the classic setters, posted synchronously on the setter's thread.
    static inline const QString remoteEnabledDidChangeNotification = QStringLiteral("nRemoteEnabledDidChange");
    static inline const QString bonjourEnabledDidChangeNotification = QStringLiteral("nBonjourEnabledDidChange");
    static inline const QString lastSynchronizedDateDidChangeNotification = QStringLiteral("nLastSynchronizedDateDidChange");
    static inline const QString titlesFlowVerticalRowsCountDidChangeNotification = QStringLiteral("TitlesFlowVerticalRowsCountDidChange");
    // Notifications of the announced direct setters, posted later on the main queue.
    static inline const QString selectedFilterDidChangeNotification = QStringLiteral("SelectedFilterDidChange");
    static inline const QString personsSortSettingsDidChangeNotification = QStringLiteral("PersonsSortSettingsDidChange");
    static inline const QString personsDisplaySettingsDidChangeNotification = QStringLiteral("PersonsDisplaySettingsDidChange");

    // The keychain service under which the credentials are kept (account = the key name).
    static inline const QString keychainService = QStringLiteral("Filvano");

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
    // Rewrites the five wall keys with their standard values.
    static void fillDefaultsWithWallSettingsStandartValuesIfNeeded();

    // Archived objects (keyed archives of value trees).
    void saveCustomObject(const QVariant &tree, const QString &key);
    QVariant loadCustomObjectWithKey(const QString &key) const;

    // Typed read of one stored object: the value when it holds T, else none. Writes nothing.
    template <typename T>
    std::optional<T> value(const QString &key) const;

    // --- Classic properties -------------------------------------------------------------
    // Remote control, top-level screens (the theme is the ThemeSettings part).
    bool isRemoteEnabled() const;
    void setIsRemoteEnabled(bool enabled);
    bool isBonjourEnabled() const;
    void setIsBonjourEnabled(bool enabled);
    qint64 wellcomeControllerAppearanceType() const;
    void setWellcomeControllerAppearanceType(qint64 type);
    QList<qint64> tabBarControllersOrder() const; // 0..6 when none is stored
    void setTabBarControllersOrder(const QList<qint64> &order);

    // Persons browser and barcode scanner.
    qint64 personsSortOption() const;
    void setPersonsSortOption(qint64 option);
    qint64 personsPersonType() const;
    void setPersonsPersonType(qint64 type);
    qint64 personsCollectionItemType() const;
    void setPersonsCollectionItemType(qint64 type);
    bool isPersonsNameSortAscending() const;
    void setIsPersonsNameSortAscending(bool ascending);
    bool isPersonsCreditsSortAscending() const;
    void setIsPersonsCreditsSortAscending(bool ascending);
    bool isBarcodeScannerMuteEnabled() const;
    void setIsBarcodeScannerMuteEnabled(bool enabled);
    bool isBarcodeScannerFlashEnabled() const;
    void setIsBarcodeScannerFlashEnabled(bool enabled);
    bool isBarcodeScannerMultiscanAlertShown() const;
    void setIsBarcodeScannerMultiscanAlertShown(bool shown);

    // Countries, language, defaults for new titles, box sets.
    QVariantMap settingsCountry() const;
    void setSettingsCountry(const QVariantMap &country);
    QVariantMap settingsLanguage() const;
    void setSettingsLanguage(const QVariantMap &language);
    QVariantMap addItemCountry() const;
    void setAddItemCountry(const QVariantMap &country);
    QVariantMap scannerCountry() const;
    void setScannerCountry(const QVariantMap &country);
    qint64 personalizationType() const;
    void setPersonalizationType(qint64 type);
    QString discItemDefaultGroup() const;
    void setDiscItemDefaultGroup(const QString &group);
    QString movieItemDefaultGroup() const;
    void setMovieItemDefaultGroup(const QString &group);
    QString serieItemDefaultGroup() const;
    void setSerieItemDefaultGroup(const QString &group);
    QString addItemStoreType() const;
    void setAddItemStoreType(const QString &type);
    bool isNestDiscTitleBoxSets() const;
    void setIsNestDiscTitleBoxSets(bool nest); // sets isDisplayBoxSetContainer first
    bool isDisplayBoxSetContainer() const;
    void setIsDisplayBoxSetContainer(bool display);

    // Synchronisation, account and service messages.
    QDateTime lastSynchronizedDate() const;
    void setLastSynchronizedDate(const QDateTime &date);
    QDateTime synchronizationGetElementsInCollectionLastCallDate() const;
    void setSynchronizationGetElementsInCollectionLastCallDate(const QDateTime &date);
    QString deviceToken() const;
    void setDeviceToken(const QString &token); // registers it while a user is signed in
    QString username() const;                  // keychain
    void setUsername(const QString &username);
    QString password() const;                  // keychain
    void setPassword(const QString &password);
    QString lastUsername() const;
    void setLastUsername(const QString &username);
    qint64 loginType() const; // 0 signed out, 1 service, 2 Facebook, 3 throw-away, 4 Apple
    void setLoginType(qint64 type);
    QVariantList serviceMessagesIds() const;
    void setServiceMessagesIds(const QVariantList &ids);

    // Help and confirmation flags.
    bool isAddToCollectionHelpShown() const;
    void setIsAddToCollectionHelpShown(bool shown);
    bool isDetailsFieldsConfigHelpShown() const;
    void setIsDetailsFieldsConfigHelpShown(bool shown);
    bool isGroupsAlertConfirmed() const;
    void setIsGroupsAlertConfirmed(bool confirmed);

    // List and browser view settings.
    qint64 friendCollectionFeedType() const;
    void setFriendCollectionFeedType(qint64 type);
    qint64 friendCollectionViewType() const;
    void setFriendCollectionViewType(qint64 type);
    qint64 friendCollectionSortByType() const;
    void setFriendCollectionSortByType(qint64 type);
    qint64 friendCollectionSortDirection() const;
    void setFriendCollectionSortDirection(qint64 direction);
    qint64 collectionViewType() const;
    void setCollectionViewType(qint64 type);
    qint64 collectionSortByType() const;
    void setCollectionSortByType(qint64 type); // sets the key's natural direction and reloads
    qint64 collectionSortDirection() const;
    void setCollectionSortDirection(qint64 direction); // reloads the collection list
    qint64 releasesCollectionViewType() const;
    void setReleasesCollectionViewType(qint64 type);
    qint64 trailersCollectionViewType() const;
    void setTrailersCollectionViewType(qint64 type);
    qint64 releasesDiscType() const;
    void setReleasesDiscType(qint64 type);
    QVariantMap releasesCountryInfo() const;
    void setReleasesCountryInfo(const QVariantMap &info);
    QVariantMap trailersCountryInfo() const;
    void setTrailersCountryInfo(const QVariantMap &info);
    qint64 trailersFeedType() const;
    void setTrailersFeedType(qint64 type);
    qint64 postersLanguageFilter() const;
    void setPostersLanguageFilter(qint64 filter);
    qint64 coverFlowVerticalRowsCount() const;
    void setCoverFlowVerticalRowsCount(qint64 count);

    // Archived objects. Servers and remote targets are the value trees of their models.
    CollectionItemList cachedMultiscanResults() const;
    void setCachedMultiscanResults(const CollectionItemList &items);
    // How records become archives and back; the record model installs it, so the store keeps
    // scanned records without knowing their kinds. Until then none are kept.
    struct RecordArchiving {
        std::function<QVariantMap(const CollectionItem &)> encode;
        std::function<std::shared_ptr<CollectionItem>(const QVariantMap &)> decode;
    };
    static void setRecordArchiving(RecordArchiving archiving);
    QVariant internalServer() const;
    void setInternalServer(const QVariant &server);
    QVariant externalServer() const;
    void setExternalServer(const QVariant &server);
    QVariantList remoteServers() const;
    void setRemoteServers(const QVariantList &servers);

    // --- Direct accessors (read and written on every call, never flushed) ---------------
    QString synchronizedTimestamp() const;
    void setSynchronizedTimestamp(const QString &timestamp);
    bool forceSyncWithProfilesUpdate() const;
    void setForceSyncWithProfilesUpdate(bool force);
    bool trailersMissingHelpShown() const;
    void setTrailersMissingHelpShown(bool shown);
    bool isWallSectionsHeadersShown() const;
    void setIsWallSectionsHeadersShown(bool shown);
    bool flatWallShowItemTitle() const;
    void setFlatWallShowItemTitle(bool show);
    bool flatWallAlwaysShowHDTitleGraphics() const;
    void setFlatWallAlwaysShowHDTitleGraphics(bool show);
    float flatWallCoverMargin() const;
    void setFlatWallCoverMargin(double margin);
    bool wallDisplayGraphicalBackground() const;
    void setWallDisplayGraphicalBackground(bool display);
    qint64 flatWallCoversPerRowCount() const;
    void setFlatWallCoversPerRowCount(qint64 count);
    qint64 flatWallCoversPerRowCountDefault() const;
    void setFlatWallCoversPerRowCountDefault(qint64 count);
    qint64 synchronizationCoverSize() const; // 1 when absent or not an integer
    void setSynchronizationCoverSize(qint64 size);
    qint64 synchronizationCoverSizeDefault() const;
    void setSynchronizationCoverSizeDefault(qint64 size);
    QString selectedFilterUUID() const;
    void setSelectedFilterUUID(const QString &uuid); // announced on the main queue
    bool traktConnected() const;
    void setTraktConnected(bool connected);
    bool traktTokenRevoked() const;
    void setTraktTokenRevoked(bool revoked);
    bool sortPersonsByLastName() const;
    void setSortPersonsByLastName(bool byLastName); // announced on the main queue
    bool displayPersonsFirstLastName() const;
    void setDisplayPersonsFirstLastName(bool firstLast); // announced on the main queue
    bool hidePersonal() const;
    void setHidePersonal(bool hide);
    bool anonimousUserWasLogged() const;
    void setAnonimousUserWasLogged(bool logged);
    QString anonimousUsername() const; // keychain
    void setAnonimousUsername(const QString &username);
    QString anonimousPassword() const; // keychain
    void setAnonimousPassword(const QString &password);
    bool showCompletenessInList() const;
    void setShowCompletenessInList(bool show); // announced on the main queue
    bool isBarcodeMultiscanEnabled() const;
    void setIsBarcodeMultiscanEnabled(bool enabled);
    bool countInfoButtonShownInMainMenu() const;
    void setCountInfoButtonShownInMainMenu(bool shown);

    // Exactly the five wall keys, compared case-sensitively.
    bool isUserDefaultsKeyBelongsToWallSettingsFor(const QString &key) const;

    // Preference bookkeeping, keyed by preference type.
    QVariantMap preferencesChangedTimestampsInfo() const;
    void setPreferencesChangedTimestampsInfo(const QVariantMap &info);
    void savePreferencesChangedTimestampWithType(const QString &type, const QString &timestamp);
    QVariantMap unuploadedPreferencesFlagsInfo() const;
    void setUnuploadedPreferencesFlagsInfo(const QVariantMap &info);
    void saveUnuploadedPreferencesFlagWithType(const QString &type, bool flag);

    // Group configurations; the returned objects are the cached ones. The setter posts
    // "GroupsConfigurationsDidChangeNotification" on the calling thread.
    GroupConfigurationList groupsConfigurations() const;
    void setGroupsConfigurations(const GroupConfigurationList &configurations);

    // The saved filter of "all_filters" whose "uuid" is selectedFilterUUID, or an empty map.
    QVariantMap selectedFilter() const;
    // Sign-out: removes "all_filters" and marks the filters document not uploaded.
    void resetFiltersInfo();

    // Defaults of the personal-data editor.
    qint64 purchaseDateOption() const;
    qint64 valuePerDateOption() const;
    qint64 collectionNumberOption() const;
    QString defaultCurrency() const;
    void setDefaultCurrency(const QString &currency);
    // Raw values 0..22 of the field types; none when the key holds no array of integers.
    std::optional<QList<int>> personalDataFieldTypes(const QString &key) const;
    void savePersonalDataFieldTypes(const std::optional<QList<int>> &types, const QString &key);

    void instantiateSettings();

    // Every cached property by its key, as the getters answer them now.
    QHash<QString, QVariant> cachedValues() const;

private:
    friend class ThemeSettings;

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
