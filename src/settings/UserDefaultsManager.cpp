#include "settings/UserDefaultsManager.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/FilvanoSettings.h"
#include "settings/SettingsServices.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex &recordArchivingMutex()
{
    static std::mutex mutex;
    return mutex;
}

UserDefaultsManager::RecordArchiving &recordArchivingSlot()
{
    static UserDefaultsManager::RecordArchiving archiving;
    return archiving;
}

UserDefaultsManager::RecordArchiving recordArchiving()
{
    std::lock_guard lock(recordArchivingMutex());
    return recordArchivingSlot();
}

enum class Kind { Bool, Int, Double, Text, Date, Dict, Array };

struct ClassicKey {
    const char *key;
    Kind kind;
    QVariant absent;
};

const QString kApplicationTheme = QStringLiteral("dFVApplicationTheme");
const QString kRemoteEnabled = QStringLiteral("dFVRemoteEnabled");
const QString kBonjourEnabled = QStringLiteral("dFVBonjourEnabled");
const QString kTabBarControllersOrder = QStringLiteral("dFVTabBarControllersOrder");
const QString kNestDiscTitleBoxSets = QStringLiteral("dFVNestDiscTitleBoxSets");
const QString kDisplayBoxSetContainer = QStringLiteral("dFVDisplayBoxSetContainer");
const QString kLastSynchronizedDate = QStringLiteral("dFVLastSynchronizedDate");
const QString kDeviceToken = QStringLiteral("dFVDeviceToken");
const QString kUsername = QStringLiteral("dFVUsername");
const QString kPassword = QStringLiteral("dFVPassword");
const QString kLoginType = QStringLiteral("dFVLoginType");
const QString kCollectionSortByType = QStringLiteral("CollectionSortByTypeDefaultsKey");
const QString kCollectionSortDirection = QStringLiteral("CollectionSortDirectionDefaultsKey");
const QString kCoverFlowVerticalRowsCount = QStringLiteral("CoverFlowVerticalRowsCountDefaultsKey");
const QString kCachedMultiscanResults = QStringLiteral("dFVCachedMultiscanResults");
const QString kInternalServer = QStringLiteral("FVInternalServer");
const QString kExternalServer = QStringLiteral("FVExternalServer");
const QString kRemoteServers = QStringLiteral("FVRemoteServers");

// Every cached property with its stored kind and its value when the key is absent.
const QList<ClassicKey> &classicKeys()
{
    static const QList<ClassicKey> keys = {
        {"dFVApplicationTheme", Kind::Text, UserDefaultsManager::blackTheme},
        {"dFVRemoteEnabled", Kind::Bool, false},
        {"dFVBonjourEnabled", Kind::Bool, false},
        {"dFVWellcomeControllerAppearanceType", Kind::Int, qint64(0)},
        {"dFVTabBarControllersOrder", Kind::Array, {}},
        {"dFVPersonsSortOption", Kind::Int, qint64(0)},
        {"PersonsPersonTypeDefaultsKey", Kind::Int, qint64(0)},
        {"PersonsCollectionItemTypeDefaultsKey", Kind::Int, qint64(0)},
        {"dFVPersonsNameSortAscending", Kind::Bool, true},
        {"dFVPersonsCreditsSortAscending", Kind::Bool, false},
        {"dFVBarcodeScannerMuteEnabled", Kind::Bool, false},
        {"dFVBarcodeScannerFlashEnabled", Kind::Bool, false},
        {"dBarcodeScannerMultiscanAlertShown", Kind::Bool, false},
        {"dFVSettingsCountry", Kind::Dict, {}},
        {"dFVSettingsLanguage", Kind::Dict, {}},
        {"dFVAddItemCountry", Kind::Dict, {}},
        {"dFVScannerCountry", Kind::Dict, {}},
        {"dFVPersonalizationType", Kind::Int, qint64(0)},
        {"dFVDiscItemDefaultGroup", Kind::Text, {}},
        {"dFVMovieItemDefaultGroup", Kind::Text, {}},
        {"dFVSerieItemDefaultGroup", Kind::Text, {}},
        {"dFVAddItemStoreType", Kind::Text, {}},
        {"dFVNestDiscTitleBoxSets", Kind::Bool, false},
        {"dFVDisplayBoxSetContainer", Kind::Bool, false},
        {"dFVLastSynchronizedDate", Kind::Date, {}},
        {"SynchronizationGetElementsInCollectionLastCallDateDefaultsKey", Kind::Date, {}},
        {"dFVDeviceToken", Kind::Text, {}},
        {"dFVLastUsername", Kind::Text, {}},
        {"dFVLoginType", Kind::Int, qint64(0)},
        {"dFVServiceMessagesIds", Kind::Array, {}},
        {"dFVAddToCollectionHelpShown", Kind::Bool, false},
        {"dFVDetailsFieldsConfigHelpShown", Kind::Bool, false},
        {"dFVGroupsAlertConfirmed", Kind::Bool, false},
        {"FriendCollectionFeedTypeDefaultsKey", Kind::Int, qint64(0)},
        {"FriendCollectionViewTypeDefaultsKey", Kind::Int, qint64(0)},
        {"FriendCollectionSortByTypeDefaultsKey", Kind::Int, qint64(0)},
        {"FriendCollectionSortDirectionDefaultsKey", Kind::Int, qint64(0)},
        {"CollectionViewTypeDefaultsKey", Kind::Int, qint64(0)},
        {"CollectionSortByTypeDefaultsKey", Kind::Int, qint64(0)},
        {"CollectionSortDirectionDefaultsKey", Kind::Int, qint64(0)},
        {"ReleasesCollectionViewTypeDefaultsKey", Kind::Int, qint64(0)},
        {"TrailersCollectionViewTypeDefaultsKey", Kind::Int, qint64(0)},
        {"ReleasesDiscTypeDefaultsKey", Kind::Int, qint64(0)},
        {"ReleasesCountryInfoDefaultsKey", Kind::Dict, {}},
        {"TrailersCountryInfoDefaultsKey", Kind::Dict, {}},
        {"TrailersFeedTypeDefaultsKey", Kind::Int, qint64(0)},
        {"PostersLanguageFilterDefaultsKey", Kind::Int, qint64(0)},
        // A number object read as an integer: a stored floating number is truncated.
        {"CoverFlowVerticalRowsCountDefaultsKey", Kind::Int, qint64(0)},
    };
    return keys;
}

bool isInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
        || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt;
}

// The stored value as the kind expects it, or an invalid QVariant for a wrong type.
QVariant typedRead(const QVariant &stored, Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        if (isInteger(stored))
            return stored.toLongLong() != 0;
        return {};
    case Kind::Int:
        if (isInteger(stored))
            return stored.toLongLong();
        if (stored.typeId() == QMetaType::Bool)
            return qint64(stored.toBool());
        if (stored.typeId() == QMetaType::Double)
            return qint64(stored.toDouble());
        return {};
    case Kind::Double:
        if (stored.typeId() == QMetaType::Double || isInteger(stored))
            return stored.toDouble();
        return {};
    case Kind::Text:
        return stored.typeId() == QMetaType::QString ? stored : QVariant();
    case Kind::Date:
        return stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid() ? stored : QVariant();
    case Kind::Dict:
        return stored.typeId() == QMetaType::QVariantMap ? stored : QVariant();
    case Kind::Array:
        return stored.typeId() == QMetaType::QVariantList ? stored : QVariant();
    }
    return {};
}

QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant mapValue(const QVariantMap &map)
{
    return map.isEmpty() ? QVariant() : QVariant(map);
}

QVariant listValue(const QVariantList &list)
{
    return list.isEmpty() ? QVariant() : QVariant(list);
}

QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date.toUTC()) : QVariant();
}

// Equality for the unchanged-value test: a null text differs from an empty one, dates compare
// as instants.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

std::mutex sharedMutex;
std::unique_ptr<UserDefaultsManager> sharedInstance;

void post(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(name);
}

} // namespace

UserDefaultsManager &UserDefaultsManager::sharedManager()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance)
        sharedInstance = std::make_unique<UserDefaultsManager>();
    return *sharedInstance;
}

void UserDefaultsManager::resetSharedManager()
{
    std::lock_guard lock(sharedMutex);
    sharedInstance.reset();
}

UserDefaultsManager::UserDefaultsManager()
{
    instantiateSettings();
    loadDefaults();
}

UserDefaultsManager::~UserDefaultsManager() = default;

platform::SettingsStore &UserDefaultsManager::defs() const
{
    return platform::SettingsStore::standard();
}

FilvanoSettings &UserDefaultsManager::settings() const
{
    return *m_settings;
}

void UserDefaultsManager::instantiateSettings()
{
    m_settings = std::make_unique<FilvanoSettings>();
}

void UserDefaultsManager::loadDefaults()
{
    QHash<QString, QVariant> cache;
    for (const ClassicKey &entry : classicKeys()) {
        const QString key = QString::fromLatin1(entry.key);
        const QVariant stored = typedRead(defs().value(key), entry.kind);
        cache.insert(key, stored.isValid() ? stored : entry.absent);
    }
    cache.insert(kUsername, textValue(keychainValue(kUsername)));
    cache.insert(kPassword, textValue(keychainValue(kPassword)));
    cache.insert(kInternalServer, loadCustomObjectWithKey(kInternalServer));
    cache.insert(kExternalServer, loadCustomObjectWithKey(kExternalServer));
    const QVariant remotes = loadCustomObjectWithKey(kRemoteServers);
    cache.insert(kRemoteServers, remotes.typeId() == QMetaType::QVariantList ? remotes : QVariant());

    CollectionItemList scans;
    const QVariant archived = loadCustomObjectWithKey(kCachedMultiscanResults);
    if (const auto decode = recordArchiving().decode) {
        for (const QVariant &element : archived.toList()) {
            if (auto item = decode(element.toMap()))
                scans << item;
        }
    }

    std::lock_guard lock(m_mutex);
    m_cache = std::move(cache);
    m_cachedMultiscanResults = std::move(scans);
}

void UserDefaultsManager::reloadCache()
{
    loadDefaults();
}

QHash<QString, QVariant> UserDefaultsManager::cachedValues() const
{
    std::lock_guard lock(m_mutex);
    return m_cache;
}

QVariant UserDefaultsManager::cached(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_cache.value(key);
}

bool UserDefaultsManager::updateCache(const QString &key, const QVariant &value)
{
    std::lock_guard lock(m_mutex);
    auto it = m_cache.find(key);
    if (it != m_cache.end() && sameValue(*it, value))
        return false;
    m_cache.insert(key, value);
    return true;
}

bool UserDefaultsManager::setClassic(const QString &key, const QVariant &value)
{
    if (!updateCache(key, value))
        return false;
    defs().setValue(key, value);
    defs().synchronize();
    return true;
}

QString UserDefaultsManager::keychainValue(const QString &key) const
{
    const auto secret = platform::Keychain::shared().password(keychainService, key);
    if (secret.ok())
        return secret.value();
    if (!secret.error().is(platform::Keychain::errorDomain, platform::Keychain::ItemNotFound))
        platform::logf("Can't read the credential '%@': %@", key, secret.error().toString());
    return {};
}

void UserDefaultsManager::setKeychainValue(const QString &key, const QString &value) const
{
    const platform::Status status = value.isNull()
        ? platform::Keychain::shared().removePassword(keychainService, key)
        : platform::Keychain::shared().setPassword(keychainService, key, value);
    if (!status.ok())
        platform::logf("Can't store the credential '%@': %@", key, status.error().toString());
}

bool UserDefaultsManager::setCredential(const QString &key, const QString &value)
{
    if (!updateCache(key, textValue(value)))
        return false;
    setKeychainValue(key, value);
    return true;
}

void UserDefaultsManager::saveCustomObject(const QVariant &tree, const QString &key)
{
    const QByteArray data = tree.isValid() ? platform::KeyedArchive::archive(tree) : QByteArray();
    defs().setValue(key, data.isEmpty() ? QVariant() : QVariant(data));
    defs().synchronize();
}

QVariant UserDefaultsManager::loadCustomObjectWithKey(const QString &key) const
{
    const QVariant stored = defs().value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const auto tree = platform::KeyedArchive::unarchive(stored.toByteArray());
    return tree.ok() ? tree.value() : QVariant();
}

void UserDefaultsManager::setArchived(const QString &key, const QVariant &tree)
{
    if (!updateCache(key, tree))
        return;
    saveCustomObject(tree, key);
    defs().synchronize();
}

// --- Appearance (ThemeSettings), remote control, top-level screens ----------------------------------------

ThemeSettings &ThemeSettings::shared() { return UserDefaultsManager::sharedManager(); }
const UserDefaultsManager &ThemeSettings::store() const { return static_cast<const UserDefaultsManager &>(*this); }
UserDefaultsManager &ThemeSettings::store() { return static_cast<UserDefaultsManager &>(*this); }

QString ThemeSettings::applicationTheme() const
{
    // Screens look their images up by theme, and a theme without them would stop the program:
    // a stored name of neither theme (a damaged setting, another version's theme) reads as the
    // default theme.
    const QString theme = store().cached(kApplicationTheme).toString();
    if (theme == blackTheme || theme == whiteTheme)
        return theme;
    static std::atomic_bool reported = false;
    if (!reported.exchange(true))
        platform::logLine(QStringLiteral("Unknown application theme \"%1\": the default theme is shown").arg(theme));
    return blackTheme;
}

void ThemeSettings::setApplicationTheme(const QString &theme)
{
    if (theme.isEmpty())
        return;
    if (store().setClassic(kApplicationTheme, theme))
        post(applicationThemeDidChangeNotification);
}

bool UserDefaultsManager::isRemoteEnabled() const { return cached(kRemoteEnabled).toBool(); }

void UserDefaultsManager::setIsRemoteEnabled(bool enabled)
{
    if (setClassic(kRemoteEnabled, enabled))
        post(remoteEnabledDidChangeNotification);
}

bool UserDefaultsManager::isBonjourEnabled() const { return cached(kBonjourEnabled).toBool(); }

void UserDefaultsManager::setIsBonjourEnabled(bool enabled)
{
    if (setClassic(kBonjourEnabled, enabled))
        post(bonjourEnabledDidChangeNotification);
}

QList<qint64> UserDefaultsManager::tabBarControllersOrder() const
{
    std::lock_guard lock(m_mutex);
    QVariant &order = m_cache[kTabBarControllersOrder];
    if (!order.isValid()) {
        QVariantList standard;
        for (qint64 i = 0; i < 7; ++i)
            standard << i;
        order = standard; // kept in the cache only, never written
    }
    QList<qint64> result;
    for (const QVariant &element : order.toList())
        result << element.toLongLong();
    return result;
}

void UserDefaultsManager::setTabBarControllersOrder(const QList<qint64> &order)
{
    QVariantList list;
    for (qint64 element : order)
        list << element;
    setClassic(kTabBarControllersOrder, listValue(list));
}

// --- Countries, box sets ------------------------------------------------------------------

bool UserDefaultsManager::isNestDiscTitleBoxSets() const { return cached(kNestDiscTitleBoxSets).toBool(); }

void UserDefaultsManager::setIsNestDiscTitleBoxSets(bool nest)
{
    if (sameValue(cached(kNestDiscTitleBoxSets), nest))
        return;
    setIsDisplayBoxSetContainer(nest);
    setClassic(kNestDiscTitleBoxSets, nest);
}

bool UserDefaultsManager::isDisplayBoxSetContainer() const { return cached(kDisplayBoxSetContainer).toBool(); }
void UserDefaultsManager::setIsDisplayBoxSetContainer(bool display) { setClassic(kDisplayBoxSetContainer, display); }

// --- Synchronisation and account ----------------------------------------------------------

QDateTime UserDefaultsManager::lastSynchronizedDate() const { return cached(kLastSynchronizedDate).toDateTime(); }

void UserDefaultsManager::setLastSynchronizedDate(const QDateTime &date)
{
    if (setClassic(kLastSynchronizedDate, dateValue(date)))
        post(lastSynchronizedDateDidChangeNotification);
}

QString UserDefaultsManager::deviceToken() const { return cached(kDeviceToken).toString(); }

void UserDefaultsManager::setDeviceToken(const QString &token)
{
    if (!setClassic(kDeviceToken, textValue(token)))
        return;
    const QString user = username();
    const QString pass = password();
    if (!user.isEmpty() && !pass.isEmpty() && loginType() != 0)
        SettingsServices::current().updateDeviceToken(user, pass);
}

QString UserDefaultsManager::username() const { return cached(kUsername).toString(); }
void UserDefaultsManager::setUsername(const QString &value) { setCredential(kUsername, value); }
QString UserDefaultsManager::password() const { return cached(kPassword).toString(); }
void UserDefaultsManager::setPassword(const QString &value) { setCredential(kPassword, value); }
qint64 UserDefaultsManager::loginType() const { return cached(kLoginType).toLongLong(); }
void UserDefaultsManager::setLoginType(qint64 type) { setClassic(kLoginType, type); }

// --- List and browser view settings --------------------------------------------------------

qint64 UserDefaultsManager::collectionSortByType() const { return cached(kCollectionSortByType).toLongLong(); }

void UserDefaultsManager::setCollectionSortByType(qint64 type)
{
    if (!setClassic(kCollectionSortByType, type))
        return;
    SettingsServices &services = SettingsServices::current();
    // A new sort key starts with its natural direction.
    const QVariantList sorting = services.collectionItemsSorting();
    const QVariantMap entry = type >= 0 && type < sorting.size() ? sorting.at(type).toMap() : QVariantMap();
    const bool ascending = entry.value(QStringLiteral("default-asc")).toBool();
    setCollectionSortDirection(ascending ? 0 : 1);
    services.reloadCollectionItems();
}

qint64 UserDefaultsManager::collectionSortDirection() const { return cached(kCollectionSortDirection).toLongLong(); }

void UserDefaultsManager::setCollectionSortDirection(qint64 direction)
{
    if (setClassic(kCollectionSortDirection, direction))
        SettingsServices::current().reloadCollectionItems();
}

qint64 UserDefaultsManager::coverFlowVerticalRowsCount() const { return cached(kCoverFlowVerticalRowsCount).toLongLong(); }

void UserDefaultsManager::setCoverFlowVerticalRowsCount(qint64 count)
{
    if (setClassic(kCoverFlowVerticalRowsCount, count))
        post(titlesFlowVerticalRowsCountDidChangeNotification);
}

// --- Archived objects -----------------------------------------------------------------------

void UserDefaultsManager::setRecordArchiving(RecordArchiving archiving)
{
    std::lock_guard lock(recordArchivingMutex());
    recordArchivingSlot() = std::move(archiving);
}

CollectionItemList UserDefaultsManager::cachedMultiscanResults() const
{
    std::lock_guard lock(m_mutex);
    return m_cachedMultiscanResults;
}

void UserDefaultsManager::setCachedMultiscanResults(const CollectionItemList &items)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_cachedMultiscanResults == items)
            return;
        m_cachedMultiscanResults = items;
    }
    QVariantList archives;
    if (const auto encode = recordArchiving().encode) {
        for (const auto &item : items) {
            if (item)
                archives << encode(*item);
        }
    }
    saveCustomObject(listValue(archives), kCachedMultiscanResults);
}

QVariant UserDefaultsManager::internalServer() const { return cached(kInternalServer); }

void UserDefaultsManager::setInternalServer(const QVariant &server)
{
    if (sameValue(cached(kInternalServer), server))
        return;
    setArchived(kInternalServer, server);
    SettingsServices::current().updateDownloadsReachability();
}

QVariant UserDefaultsManager::externalServer() const { return cached(kExternalServer); }

void UserDefaultsManager::setExternalServer(const QVariant &server)
{
    if (sameValue(cached(kExternalServer), server))
        return;
    setArchived(kExternalServer, server);
    SettingsServices::current().updateDownloadsReachability();
}

QVariantList UserDefaultsManager::remoteServers() const { return cached(kRemoteServers).toList(); }
void UserDefaultsManager::setRemoteServers(const QVariantList &servers) { setArchived(kRemoteServers, listValue(servers)); }

// --- Plain cached properties ---------------------------------------------------------------

#define FV_BOOL_PROPERTY(getter, setter, key)                                                   \
    bool UserDefaultsManager::getter() const { return cached(QStringLiteral(key)).toBool(); }    \
    void UserDefaultsManager::setter(bool value) { setClassic(QStringLiteral(key), value); }
#define FV_INT_PROPERTY(getter, setter, key)                                                    \
    qint64 UserDefaultsManager::getter() const { return cached(QStringLiteral(key)).toLongLong(); } \
    void UserDefaultsManager::setter(qint64 value) { setClassic(QStringLiteral(key), value); }
#define FV_TEXT_PROPERTY(getter, setter, key)                                                   \
    QString UserDefaultsManager::getter() const { return cached(QStringLiteral(key)).toString(); } \
    void UserDefaultsManager::setter(const QString &value) { setClassic(QStringLiteral(key), textValue(value)); }
#define FV_DICT_PROPERTY(getter, setter, key)                                                   \
    QVariantMap UserDefaultsManager::getter() const { return cached(QStringLiteral(key)).toMap(); } \
    void UserDefaultsManager::setter(const QVariantMap &value) { setClassic(QStringLiteral(key), mapValue(value)); }

FV_INT_PROPERTY(wellcomeControllerAppearanceType, setWellcomeControllerAppearanceType, "dFVWellcomeControllerAppearanceType")
FV_INT_PROPERTY(personsSortOption, setPersonsSortOption, "dFVPersonsSortOption")
FV_INT_PROPERTY(personsPersonType, setPersonsPersonType, "PersonsPersonTypeDefaultsKey")
FV_INT_PROPERTY(personsCollectionItemType, setPersonsCollectionItemType, "PersonsCollectionItemTypeDefaultsKey")
FV_BOOL_PROPERTY(isPersonsNameSortAscending, setIsPersonsNameSortAscending, "dFVPersonsNameSortAscending")
FV_BOOL_PROPERTY(isPersonsCreditsSortAscending, setIsPersonsCreditsSortAscending, "dFVPersonsCreditsSortAscending")
FV_BOOL_PROPERTY(isBarcodeScannerMuteEnabled, setIsBarcodeScannerMuteEnabled, "dFVBarcodeScannerMuteEnabled")
FV_BOOL_PROPERTY(isBarcodeScannerFlashEnabled, setIsBarcodeScannerFlashEnabled, "dFVBarcodeScannerFlashEnabled")
FV_BOOL_PROPERTY(isBarcodeScannerMultiscanAlertShown, setIsBarcodeScannerMultiscanAlertShown, "dBarcodeScannerMultiscanAlertShown")
FV_DICT_PROPERTY(settingsCountry, setSettingsCountry, "dFVSettingsCountry")
FV_DICT_PROPERTY(settingsLanguage, setSettingsLanguage, "dFVSettingsLanguage")
FV_DICT_PROPERTY(addItemCountry, setAddItemCountry, "dFVAddItemCountry")
FV_DICT_PROPERTY(scannerCountry, setScannerCountry, "dFVScannerCountry")
FV_INT_PROPERTY(personalizationType, setPersonalizationType, "dFVPersonalizationType")
FV_TEXT_PROPERTY(discItemDefaultGroup, setDiscItemDefaultGroup, "dFVDiscItemDefaultGroup")
FV_TEXT_PROPERTY(movieItemDefaultGroup, setMovieItemDefaultGroup, "dFVMovieItemDefaultGroup")
FV_TEXT_PROPERTY(serieItemDefaultGroup, setSerieItemDefaultGroup, "dFVSerieItemDefaultGroup")
FV_TEXT_PROPERTY(addItemStoreType, setAddItemStoreType, "dFVAddItemStoreType")
FV_TEXT_PROPERTY(lastUsername, setLastUsername, "dFVLastUsername")
FV_BOOL_PROPERTY(isAddToCollectionHelpShown, setIsAddToCollectionHelpShown, "dFVAddToCollectionHelpShown")
FV_BOOL_PROPERTY(isDetailsFieldsConfigHelpShown, setIsDetailsFieldsConfigHelpShown, "dFVDetailsFieldsConfigHelpShown")
FV_BOOL_PROPERTY(isGroupsAlertConfirmed, setIsGroupsAlertConfirmed, "dFVGroupsAlertConfirmed")
FV_INT_PROPERTY(friendCollectionFeedType, setFriendCollectionFeedType, "FriendCollectionFeedTypeDefaultsKey")
FV_INT_PROPERTY(friendCollectionViewType, setFriendCollectionViewType, "FriendCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(friendCollectionSortByType, setFriendCollectionSortByType, "FriendCollectionSortByTypeDefaultsKey")
FV_INT_PROPERTY(friendCollectionSortDirection, setFriendCollectionSortDirection, "FriendCollectionSortDirectionDefaultsKey")
FV_INT_PROPERTY(collectionViewType, setCollectionViewType, "CollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(releasesCollectionViewType, setReleasesCollectionViewType, "ReleasesCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(trailersCollectionViewType, setTrailersCollectionViewType, "TrailersCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(releasesDiscType, setReleasesDiscType, "ReleasesDiscTypeDefaultsKey")
FV_DICT_PROPERTY(releasesCountryInfo, setReleasesCountryInfo, "ReleasesCountryInfoDefaultsKey")
FV_DICT_PROPERTY(trailersCountryInfo, setTrailersCountryInfo, "TrailersCountryInfoDefaultsKey")
FV_INT_PROPERTY(trailersFeedType, setTrailersFeedType, "TrailersFeedTypeDefaultsKey")
FV_INT_PROPERTY(postersLanguageFilter, setPostersLanguageFilter, "PostersLanguageFilterDefaultsKey")

QDateTime UserDefaultsManager::synchronizationGetElementsInCollectionLastCallDate() const
{
    return cached(QStringLiteral("SynchronizationGetElementsInCollectionLastCallDateDefaultsKey")).toDateTime();
}

void UserDefaultsManager::setSynchronizationGetElementsInCollectionLastCallDate(const QDateTime &date)
{
    setClassic(QStringLiteral("SynchronizationGetElementsInCollectionLastCallDateDefaultsKey"), dateValue(date));
}

QVariantList UserDefaultsManager::serviceMessagesIds() const { return cached(QStringLiteral("dFVServiceMessagesIds")).toList(); }

void UserDefaultsManager::setServiceMessagesIds(const QVariantList &ids)
{
    setClassic(QStringLiteral("dFVServiceMessagesIds"), listValue(ids));
}
