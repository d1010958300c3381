/*
 * Keeps the program's settings in one in-memory cache in front of three stores: the plain settings
 * store, the keychain for the user name and password, and archived object trees inside the
 * settings store. Constructing the manager reads everything into the cache. After that, getters
 * answer from the cache, and setters change the cache first and write through when the value
 * really differs. Notifications, service calls and reloads hang on that same "did it change"
 * answer. The settings parts are bases of the one manager and reach its cache through store(). The
 * record encoder and decoder should be registered before the first use of the shared manager,
 * because loading the kept scans needs them.
 */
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

// A function-local static is built on first use, so registering the archiving functions works even
// during another file's static initialisation.
std::mutex &recordArchivingMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The slot itself takes no lock: whoever touches the returned reference must hold
// recordArchivingMutex().
UserDefaultsManager::RecordArchiving &recordArchivingSlot()
{
    static UserDefaultsManager::RecordArchiving archiving;
    return archiving;
}

// Returns a copy, so the encoder or decoder runs after the lock is released and may take its time
// without blocking a new registration.
UserDefaultsManager::RecordArchiving recordArchiving()
{
    std::lock_guard lock(recordArchivingMutex());
    return recordArchivingSlot();
}

// The shape a stored value must have to be accepted; typedRead() holds the conversions allowed for
// each kind.
enum class Kind { Bool, Int, Double, Text, Date, Dict, Array };

// The absent value also stands in for a stored value of the wrong type. An empty one ({}) leaves
// an invalid QVariant in the cache, which getters turn into an empty text, map, list or date.
struct ClassicKey {
    const char *key;
    Kind kind;
    QVariant absent;
};

// Keys with hand-written accessors. Those that also stand in classicKeys() must be spelled the
// same in both places, or loading fills one cache entry while the accessor reads another. The user
// name, password, servers and multiscan results are left out of that table because they load from
// the keychain or from archives.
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
    // The absent values go into the cache and are not written to the store. A plain property
    // missing from this table would still work until the next load, then read as false, 0 or empty
    // although its value is stored, so a new property needs an entry here as well as its
    // accessors.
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

// Bool is not counted as an integer here; typedRead() treats it separately where a kind accepts
// both.
bool isInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
        || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt;
}

// The stored value as the kind expects it, or an invalid QVariant for a wrong type.
QVariant typedRead(const QVariant &stored, Kind kind)
{
    switch (kind) {
    // A number is accepted as a flag: 0 is false and 2 is true. A text such as "true" is rejected,
    // so the key's absent value applies.
    case Kind::Bool:
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        if (isInteger(stored))
            return stored.toLongLong() != 0;
        return {};
    // Every accepted form becomes a qint64, the type the setters pass, so sameValue() can match
    // them. A stored true gives 1 and 2.9 gives 2.
    case Kind::Int:
        if (isInteger(stored))
            return stored.toLongLong();
        if (stored.typeId() == QMetaType::Bool)
            return qint64(stored.toBool());
        if (stored.typeId() == QMetaType::Double)
            return qint64(stored.toDouble());
        return {};
    // Integers are widened, so a stored 3 reads as 3.0; a bool is rejected.
    case Kind::Double:
        if (stored.typeId() == QMetaType::Double || isInteger(stored))
            return stored.toDouble();
        return {};
    case Kind::Text:
        return stored.typeId() == QMetaType::QString ? stored : QVariant();
    case Kind::Date:
        // A date object that holds no valid date counts as absent, like a wrong type.
        return stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid() ? stored : QVariant();
    case Kind::Dict:
        return stored.typeId() == QMetaType::QVariantMap ? stored : QVariant();
    case Kind::Array:
        return stored.typeId() == QMetaType::QVariantList ? stored : QVariant();
    }
    // Reached only by a value outside the enumeration; each listed kind returns inside the switch.
    return {};
}

// In the cache an invalid QVariant means "no value". A null text becomes that, while an empty but
// non-null text stays a value of its own.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// An empty map and no map are one state, so setting an empty map clears the setting.
QVariant mapValue(const QVariantMap &map)
{
    return map.isEmpty() ? QVariant() : QVariant(map);
}

QVariant listValue(const QVariantList &list)
{
    return list.isEmpty() ? QVariant() : QVariant(list);
}

// Stores the instant in UTC: 12:00 in a zone two hours ahead of GMT is kept as 10:00. An invalid
// date clears the setting.
QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date.toUTC()) : QVariant();
}

// Equality for the unchanged-value test: a null text differs from an empty one, dates compare
// as instants.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Validity is compared first. This is what separates null from empty texts, since textValue()
    // has already made the null one invalid; QString's own comparison would call them equal.
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // QVariant's == converts between number types, so without this test a bool true and an integer
    // 1 could pass as unchanged.
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

// Guards the creation and removal of the shared manager, not its use; the manager's own state is
// under m_mutex.
std::mutex sharedMutex;
std::unique_ptr<UserDefaultsManager> sharedInstance;

// Callers post after the setter has released m_mutex, so an observer can read the settings back
// without blocking on that lock.
void post(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(name);
}

} // namespace

// The first call builds the manager while sharedMutex is held. Nothing that runs during
// construction, including the registered decoder, may call sharedManager(), because the mutex is
// not recursive.
UserDefaultsManager &UserDefaultsManager::sharedManager()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance)
        sharedInstance = std::make_unique<UserDefaultsManager>();
    return *sharedInstance;
}

// References from sharedManager() or from a part's shared() dangle after this call. The next
// sharedManager() builds a new manager from the stored values.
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

// Defined here, where the included header makes FilvanoSettings a complete type, as deleting an
// object held by a unique_ptr requires.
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

// Collects everything into local containers first and takes m_mutex just for the final swap, so
// slow reads and the decoder don't hold up other threads. No setter is involved, so loading sends
// no notifications.
void UserDefaultsManager::loadDefaults()
{
    QHash<QString, QVariant> cache;
    for (const ClassicKey &entry : classicKeys()) {
        const QString key = QString::fromLatin1(entry.key);
        // A stored value of the wrong type is treated as absent: the text "5" under an integer key
        // with the default 0 loads as 0. The stored value itself is left as it is.
        const QVariant stored = typedRead(defs().value(key), entry.kind);
        cache.insert(key, stored.isValid() ? stored : entry.absent);
    }
    // A credential that is missing or can't be read comes back as a null text and is cached as "no
    // value".
    cache.insert(kUsername, textValue(keychainValue(kUsername)));
    cache.insert(kPassword, textValue(keychainValue(kPassword)));
    cache.insert(kInternalServer, loadCustomObjectWithKey(kInternalServer));
    cache.insert(kExternalServer, loadCustomObjectWithKey(kExternalServer));
    const QVariant remotes = loadCustomObjectWithKey(kRemoteServers);
    // The remote servers must be a list; an archive holding anything else counts as none. The two
    // single servers are cached in whatever form their archive has.
    cache.insert(kRemoteServers, remotes.typeId() == QMetaType::QVariantList ? remotes : QVariant());

    CollectionItemList scans;
    const QVariant archived = loadCustomObjectWithKey(kCachedMultiscanResults);
    // Without a decoder the scans stay empty, although their archive remains in the store.
    // Registering one later does not load them; reloadCache() does.
    if (const auto decode = recordArchiving().decode) {
        for (const QVariant &element : archived.toList()) {
            // A record the decoder can't turn into an item is dropped, and the rest of the list is
            // kept.
            if (auto item = decode(element.toMap()))
                scans << item;
        }
    }

    // Both members change under one lock, so a reader sees either the old state or the new one,
    // not a half-filled cache.
    std::lock_guard lock(m_mutex);
    m_cache = std::move(cache);
    m_cachedMultiscanResults = std::move(scans);
}

// Rereads the settings store, the keychain and the archives, and discards cached values that were
// not written, such as the standard tab order. Observers are not told.
void UserDefaultsManager::reloadCache()
{
    loadDefaults();
}

// A snapshot that later changes don't touch. It contains the cached user name and password too.
QHash<QString, QVariant> UserDefaultsManager::cachedValues() const
{
    std::lock_guard lock(m_mutex);
    return m_cache;
}

// An unknown key gives an invalid QVariant, which the getters convert to false, 0 or empty. It
// locks m_mutex, so code already holding that lock must read m_cache directly.
QVariant UserDefaultsManager::cached(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_cache.value(key);
}

// Compares and replaces under one lock, so when two threads set the same new value, one of them
// gets true and does the follow-up work. A key not yet in the cache counts as changed, even for an
// invalid value.
bool UserDefaultsManager::updateCache(const QString &key, const QVariant &value)
{
    std::lock_guard lock(m_mutex);
    auto it = m_cache.find(key);
    if (it != m_cache.end() && sameValue(*it, value))
        return false;
    m_cache.insert(key, value);
    return true;
}

// The common path of the plain setters; the result tells the caller whether to notify or reload.
// Because the cache also holds absent values, setting a property to its default while nothing is
// stored writes nothing: remote access set to false on a fresh store leaves the key absent.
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
    // A missing item is the normal state before a login and isn't logged. Other failures are
    // logged, and the caller gets a null text in both cases.
    if (!secret.error().is(platform::Keychain::errorDomain, platform::Keychain::ItemNotFound))
        platform::logf("Can't read the credential '%@': %@", key, secret.error().toString());
    return {};
}

void UserDefaultsManager::setKeychainValue(const QString &key, const QString &value) const
{
    // Null removes the item, while an empty non-null text is stored as an empty secret.
    const platform::Status status = value.isNull()
        ? platform::Keychain::shared().removePassword(keychainService, key)
        : platform::Keychain::shared().setPassword(keychainService, key, value);
    // A failure is just logged. The cache already holds the new value, so it stays in use until
    // the next load reads the keychain again.
    if (!status.ok())
        platform::logf("Can't store the credential '%@': %@", key, status.error().toString());
}

// The keychain counterpart of setClassic(). The cache gets the converted value, but the keychain
// step needs the raw text to tell removal from storing. True means the cached value changed, not
// that the keychain accepted it.
bool UserDefaultsManager::setCredential(const QString &key, const QString &value)
{
    if (!updateCache(key, textValue(value)))
        return false;
    setKeychainValue(key, value);
    return true;
}

// Writes the store alone; the caller keeps the cache in step. An invalid tree, or one whose
// archive has no bytes, is stored as an invalid QVariant, which loads back as nothing.
void UserDefaultsManager::saveCustomObject(const QVariant &tree, const QString &key)
{
    const QByteArray data = tree.isValid() ? platform::KeyedArchive::archive(tree) : QByteArray();
    defs().setValue(key, data.isEmpty() ? QVariant() : QVariant(data));
    defs().synchronize();
}

// Absent, not a byte array and not readable as an archive all give the same invalid QVariant,
// without a log line.
QVariant UserDefaultsManager::loadCustomObjectWithKey(const QString &key) const
{
    const QVariant stored = defs().value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const auto tree = platform::KeyedArchive::unarchive(stored.toByteArray());
    return tree.ok() ? tree.value() : QVariant();
}

// The cache keeps the tree and the store gets its archived bytes, so getters don't have to
// unarchive.
void UserDefaultsManager::setArchived(const QString &key, const QVariant &tree)
{
    if (!updateCache(key, tree))
        return;
    saveCustomObject(tree, key);
    defs().synchronize();
}

// --- The parts: each is a base of the one store -------------------------------------------

template <typename Part>
Part &SettingsPart<Part>::shared()
{
    // The manager derives from each part, so its reference converts to the part that was asked
    // for.
    return UserDefaultsManager::sharedManager();
}

// Casts first to the part and from there down to the manager. This holds only for a part that is a
// base of a UserDefaultsManager; a part object created on its own must not call it.
template <typename Part>
const UserDefaultsManager &SettingsPart<Part>::store() const
{
    return static_cast<const UserDefaultsManager &>(static_cast<const Part &>(*this));
}

template <typename Part>
UserDefaultsManager &SettingsPart<Part>::store()
{
    return static_cast<UserDefaultsManager &>(static_cast<Part &>(*this));
}

// The member bodies above are visible in this file alone, so each part needs its instantiation
// here; a new part without one fails to link where other files use it.
template class SettingsPart<AccountSettings>;
template class SettingsPart<ListViewSettings>;
template class SettingsPart<PersonsSettings>;
template class SettingsPart<RemoteControlSettings>;
template class SettingsPart<ScannerSettings>;
template class SettingsPart<SyncSettings>;
template class SettingsPart<ThemeSettings>;
template class SettingsPart<TitleDefaultsSettings>;
template class SettingsPart<WallSettings>;

// --- Appearance, remote control, top-level screens ----------------------------------------

QString ThemeSettings::applicationTheme() const
{
    // Screens look their images up by theme, and a theme without them would stop the program:
    // a stored name of neither theme (a damaged setting, another version's theme) reads as the
    // default theme.
    const QString theme = store().cached(kApplicationTheme).toString();
    if (theme == blackTheme || theme == whiteTheme)
        return theme;
    // The exchange lets one caller per run log the message, however often and from however many
    // threads the theme is read. The cached name is not corrected, so choosing the default theme
    // afterwards still counts as a change and is saved.
    static std::atomic_bool reported = false;
    if (!reported.exchange(true))
        platform::logLine(QStringLiteral("Unknown application theme \"%1\": the default theme is shown").arg(theme));
    return blackTheme;
}

// An empty name is ignored. Any other name is stored and announced, even one that
// applicationTheme() then reads as the default theme.
void ThemeSettings::setApplicationTheme(const QString &theme)
{
    if (theme.isEmpty())
        return;
    if (store().setClassic(kApplicationTheme, theme))
        post(applicationThemeDidChangeNotification);
}

bool RemoteControlSettings::isRemoteEnabled() const { return store().cached(kRemoteEnabled).toBool(); }

// The notification goes out after the cache and the store hold the new value, and not at all when
// the value stays the same.
void RemoteControlSettings::setIsRemoteEnabled(bool enabled)
{
    if (store().setClassic(kRemoteEnabled, enabled))
        post(remoteEnabledDidChangeNotification);
}

bool RemoteControlSettings::isBonjourEnabled() const { return store().cached(kBonjourEnabled).toBool(); }

void RemoteControlSettings::setIsBonjourEnabled(bool enabled)
{
    if (store().setClassic(kBonjourEnabled, enabled))
        post(bonjourEnabledDidChangeNotification);
}

QList<qint64> UserDefaultsManager::tabBarControllersOrder() const
{
    std::lock_guard lock(m_mutex);
    // Works on m_cache directly because cached() would lock m_mutex a second time. The subscript
    // also creates the entry if the key is missing.
    QVariant &order = m_cache[kTabBarControllersOrder];
    if (!order.isValid()) {
        QVariantList standard;
        // The standard order is 0 to 6. Once it is cached, setting exactly this order counts as
        // unchanged and is not written.
        for (qint64 i = 0; i < 7; ++i)
            standard << i;
        order = standard; // kept in the cache only, never written
    }
    QList<qint64> result;
    for (const QVariant &element : order.toList())
        result << element.toLongLong();
    return result;
}

// An empty list clears the setting, so the next read gives the standard order again.
void UserDefaultsManager::setTabBarControllersOrder(const QList<qint64> &order)
{
    QVariantList list;
    for (qint64 element : order)
        list << element;
    setClassic(kTabBarControllersOrder, listValue(list));
}

// --- Countries, box sets ------------------------------------------------------------------

bool TitleDefaultsSettings::isNestDiscTitleBoxSets() const { return store().cached(kNestDiscTitleBoxSets).toBool(); }

void TitleDefaultsSettings::setIsNestDiscTitleBoxSets(bool nest)
{
    // The test comes first so that repeating a value leaves the container setting alone: with
    // nesting on and the container then switched off, setting nesting on again keeps the container
    // off.
    if (sameValue(store().cached(kNestDiscTitleBoxSets), nest))
        return;
    // The container setting follows each real change of nesting and is updated first, so once
    // nesting reads as changed the container already matches.
    store().setIsDisplayBoxSetContainer(nest);
    store().setClassic(kNestDiscTitleBoxSets, nest);
}

bool TitleDefaultsSettings::isDisplayBoxSetContainer() const { return store().cached(kDisplayBoxSetContainer).toBool(); }
void TitleDefaultsSettings::setIsDisplayBoxSetContainer(bool display) { store().setClassic(kDisplayBoxSetContainer, display); }

// --- Synchronisation and account ----------------------------------------------------------

QDateTime SyncSettings::lastSynchronizedDate() const { return store().cached(kLastSynchronizedDate).toDateTime(); }

// Two dates of the same instant in different time zones count as equal and send no notification.
void SyncSettings::setLastSynchronizedDate(const QDateTime &date)
{
    if (store().setClassic(kLastSynchronizedDate, dateValue(date)))
        post(lastSynchronizedDateDidChangeNotification);
}

QString AccountSettings::deviceToken() const { return store().cached(kDeviceToken).toString(); }

// A changed token, also one changed to null, is passed on to the service when a user name, a
// password and a nonzero login type are all present. The call carries no token, so the new one has
// to be stored before it. The credential setters make no such call themselves.
void AccountSettings::setDeviceToken(const QString &token)
{
    if (!store().setClassic(kDeviceToken, textValue(token)))
        return;
    const QString user = store().username();
    const QString pass = store().password();
    if (!user.isEmpty() && !pass.isEmpty() && loginType() != 0)
        SettingsServices::current().updateDeviceToken(user, pass);
}

QString AccountSettings::username() const { return store().cached(kUsername).toString(); }
// Goes to the keychain rather than the settings store; a null text removes the item.
void AccountSettings::setUsername(const QString &value) { store().setCredential(kUsername, value); }
QString AccountSettings::password() const { return store().cached(kPassword).toString(); }
void AccountSettings::setPassword(const QString &value) { store().setCredential(kPassword, value); }
qint64 AccountSettings::loginType() const { return store().cached(kLoginType).toLongLong(); }
void AccountSettings::setLoginType(qint64 type) { store().setClassic(kLoginType, type); }

// --- List and browser view settings --------------------------------------------------------

qint64 ListViewSettings::collectionSortByType() const { return store().cached(kCollectionSortByType).toLongLong(); }

void ListViewSettings::setCollectionSortByType(qint64 type)
{
    if (!store().setClassic(kCollectionSortByType, type))
        return;
    SettingsServices &services = SettingsServices::current();
    // A new sort key starts with its natural direction.
    const QVariantList sorting = services.collectionItemsSorting();
    // The sort type is an index into the service's list of sortings. One outside the list gives an
    // empty map, hence no "default-asc" and direction 1.
    const QVariantMap entry = type >= 0 && type < sorting.size() ? sorting.at(type).toMap() : QVariantMap();
    const bool ascending = entry.value(QStringLiteral("default-asc")).toBool();
    // Direction 0 is ascending and 1 is descending.
    store().setCollectionSortDirection(ascending ? 0 : 1);
    // The direction setter reloads only when the direction changes; this call covers a new sort
    // key that keeps the old direction.
    services.reloadCollectionItems();
}

qint64 ListViewSettings::collectionSortDirection() const { return store().cached(kCollectionSortDirection).toLongLong(); }

void ListViewSettings::setCollectionSortDirection(qint64 direction)
{
    if (store().setClassic(kCollectionSortDirection, direction))
        SettingsServices::current().reloadCollectionItems();
}

qint64 WallSettings::coverFlowVerticalRowsCount() const { return store().cached(kCoverFlowVerticalRowsCount).toLongLong(); }

void WallSettings::setCoverFlowVerticalRowsCount(qint64 count)
{
    if (store().setClassic(kCoverFlowVerticalRowsCount, count))
        post(titlesFlowVerticalRowsCountDidChangeNotification);
}

// --- Archived objects -----------------------------------------------------------------------

void ScannerSettings::setRecordArchiving(RecordArchiving archiving)
{
    // Replaces the functions for later loads and saves; it neither decodes nor saves anything
    // itself.
    std::lock_guard lock(recordArchivingMutex());
    recordArchivingSlot() = std::move(archiving);
}

CollectionItemList ScannerSettings::cachedMultiscanResults() const
{
    std::lock_guard lock(store().m_mutex);
    return store().m_cachedMultiscanResults;
}

namespace {
// Held across a change of the kept results and its save, so saves land in the order of changes.
std::mutex &multiscanWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}
}

void ScannerSettings::setCachedMultiscanResults(const CollectionItemList &items)
{
    // Replacing the whole list takes the same route as a partial change, so it gets the same write
    // order and the same unchanged test.
    updateCachedMultiscanResults([&items](CollectionItemList &cached) { cached = items; });
}

// The change function runs with m_mutex held: it must edit the list it is given and not call
// settings getters or setters, which would block on the same lock. To add a scan, edit the list
// here rather than reading it, appending and setting it, or another thread's change in between
// would be lost.
void ScannerSettings::updateCachedMultiscanResults(const std::function<void(CollectionItemList &)> &change)
{
    // Taken before m_mutex and held until the save is done. Other code needing both locks must
    // keep this order.
    std::lock_guard write(multiscanWriteMutex());
    CollectionItemList items;
    {
        std::lock_guard lock(store().m_mutex);
        // The change is made on a copy, so the result can be compared with the kept list, and an
        // exception from the change function leaves that list as it was.
        items = store().m_cachedMultiscanResults;
        change(items);
        if (store().m_cachedMultiscanResults == items)
            return;
        store().m_cachedMultiscanResults = items;
    }
    QVariantList archives;
    // Encoding runs after m_mutex is released, so readers aren't held up. Null items are skipped.
    // With no encoder registered the archive list stays empty and the stored results are cleared,
    // so register one before changing them.
    if (const auto encode = recordArchiving().encode) {
        for (const auto &item : items) {
            if (item)
                archives << encode(*item);
        }
    }
    // Saved directly rather than through setArchived(), because the decoded items live in their
    // own member and not in m_cache.
    store().saveCustomObject(listValue(archives), kCachedMultiscanResults);
}

QVariant RemoteControlSettings::internalServer() const { return store().cached(kInternalServer); }

void RemoteControlSettings::setInternalServer(const QVariant &server)
{
    // Tested here because setArchived() doesn't report whether anything changed, and reachability
    // is to be updated only for a different server. The new server is stored before that call.
    if (sameValue(store().cached(kInternalServer), server))
        return;
    store().setArchived(kInternalServer, server);
    SettingsServices::current().updateDownloadsReachability();
}

QVariant RemoteControlSettings::externalServer() const { return store().cached(kExternalServer); }

void RemoteControlSettings::setExternalServer(const QVariant &server)
{
    if (sameValue(store().cached(kExternalServer), server))
        return;
    store().setArchived(kExternalServer, server);
    SettingsServices::current().updateDownloadsReachability();
}

QVariantList RemoteControlSettings::remoteServers() const { return store().cached(kRemoteServers).toList(); }
// An empty list clears the setting. Unlike the two single servers, a change here doesn't update
// reachability.
void RemoteControlSettings::setRemoteServers(const QVariantList &servers) { store().setArchived(kRemoteServers, listValue(servers)); }

// --- Plain cached properties ---------------------------------------------------------------

#define FV_BOOL_PROPERTY(cls, getter, setter, key)                                                   \
    bool cls::getter() const { return store().cached(QStringLiteral(key)).toBool(); }    \
    void cls::setter(bool value) { store().setClassic(QStringLiteral(key), value); }
// The qint64 parameter matters: it gives the cached value the same type as a loaded one, so an
// equal number is recognised as unchanged.
#define FV_INT_PROPERTY(cls, getter, setter, key)                                                    \
    qint64 cls::getter() const { return store().cached(QStringLiteral(key)).toLongLong(); } \
    void cls::setter(qint64 value) { store().setClassic(QStringLiteral(key), value); }
// Setting null clears the text, while setting an empty text stores it; the getter returns an empty
// text for both.
#define FV_TEXT_PROPERTY(cls, getter, setter, key)                                                   \
    QString cls::getter() const { return store().cached(QStringLiteral(key)).toString(); } \
    void cls::setter(const QString &value) { store().setClassic(QStringLiteral(key), textValue(value)); }
#define FV_DICT_PROPERTY(cls, getter, setter, key)                                                   \
    QVariantMap cls::getter() const { return store().cached(QStringLiteral(key)).toMap(); } \
    void cls::setter(const QVariantMap &value) { store().setClassic(QStringLiteral(key), mapValue(value)); }

// These properties have no effect beyond the cache and the store. One that must notify, reload or
// call a service needs a written-out setter like those above. Each key must match its entry in
// classicKeys(), and the macro must fit the kind given there.
FV_INT_PROPERTY(UserDefaultsManager, wellcomeControllerAppearanceType, setWellcomeControllerAppearanceType, "dFVWellcomeControllerAppearanceType")
FV_INT_PROPERTY(PersonsSettings, personsSortOption, setPersonsSortOption, "dFVPersonsSortOption")
FV_INT_PROPERTY(PersonsSettings, personsPersonType, setPersonsPersonType, "PersonsPersonTypeDefaultsKey")
FV_INT_PROPERTY(PersonsSettings, personsCollectionItemType, setPersonsCollectionItemType, "PersonsCollectionItemTypeDefaultsKey")
FV_BOOL_PROPERTY(PersonsSettings, isPersonsNameSortAscending, setIsPersonsNameSortAscending, "dFVPersonsNameSortAscending")
FV_BOOL_PROPERTY(PersonsSettings, isPersonsCreditsSortAscending, setIsPersonsCreditsSortAscending, "dFVPersonsCreditsSortAscending")
FV_BOOL_PROPERTY(ScannerSettings, isBarcodeScannerMuteEnabled, setIsBarcodeScannerMuteEnabled, "dFVBarcodeScannerMuteEnabled")
FV_BOOL_PROPERTY(ScannerSettings, isBarcodeScannerFlashEnabled, setIsBarcodeScannerFlashEnabled, "dFVBarcodeScannerFlashEnabled")
FV_BOOL_PROPERTY(ScannerSettings, isBarcodeScannerMultiscanAlertShown, setIsBarcodeScannerMultiscanAlertShown, "dBarcodeScannerMultiscanAlertShown")
FV_DICT_PROPERTY(TitleDefaultsSettings, settingsCountry, setSettingsCountry, "dFVSettingsCountry")
FV_DICT_PROPERTY(TitleDefaultsSettings, settingsLanguage, setSettingsLanguage, "dFVSettingsLanguage")
FV_DICT_PROPERTY(TitleDefaultsSettings, addItemCountry, setAddItemCountry, "dFVAddItemCountry")
FV_DICT_PROPERTY(ScannerSettings, scannerCountry, setScannerCountry, "dFVScannerCountry")
FV_INT_PROPERTY(TitleDefaultsSettings, personalizationType, setPersonalizationType, "dFVPersonalizationType")
FV_TEXT_PROPERTY(TitleDefaultsSettings, discItemDefaultGroup, setDiscItemDefaultGroup, "dFVDiscItemDefaultGroup")
FV_TEXT_PROPERTY(TitleDefaultsSettings, movieItemDefaultGroup, setMovieItemDefaultGroup, "dFVMovieItemDefaultGroup")
FV_TEXT_PROPERTY(TitleDefaultsSettings, serieItemDefaultGroup, setSerieItemDefaultGroup, "dFVSerieItemDefaultGroup")
FV_TEXT_PROPERTY(TitleDefaultsSettings, addItemStoreType, setAddItemStoreType, "dFVAddItemStoreType")
FV_TEXT_PROPERTY(AccountSettings, lastUsername, setLastUsername, "dFVLastUsername")
FV_BOOL_PROPERTY(TitleDefaultsSettings, isAddToCollectionHelpShown, setIsAddToCollectionHelpShown, "dFVAddToCollectionHelpShown")
FV_BOOL_PROPERTY(TitleDefaultsSettings, isDetailsFieldsConfigHelpShown, setIsDetailsFieldsConfigHelpShown, "dFVDetailsFieldsConfigHelpShown")
FV_BOOL_PROPERTY(TitleDefaultsSettings, isGroupsAlertConfirmed, setIsGroupsAlertConfirmed, "dFVGroupsAlertConfirmed")
FV_INT_PROPERTY(ListViewSettings, friendCollectionFeedType, setFriendCollectionFeedType, "FriendCollectionFeedTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, friendCollectionViewType, setFriendCollectionViewType, "FriendCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, friendCollectionSortByType, setFriendCollectionSortByType, "FriendCollectionSortByTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, friendCollectionSortDirection, setFriendCollectionSortDirection, "FriendCollectionSortDirectionDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, collectionViewType, setCollectionViewType, "CollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, releasesCollectionViewType, setReleasesCollectionViewType, "ReleasesCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, trailersCollectionViewType, setTrailersCollectionViewType, "TrailersCollectionViewTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, releasesDiscType, setReleasesDiscType, "ReleasesDiscTypeDefaultsKey")
FV_DICT_PROPERTY(ListViewSettings, releasesCountryInfo, setReleasesCountryInfo, "ReleasesCountryInfoDefaultsKey")
FV_DICT_PROPERTY(ListViewSettings, trailersCountryInfo, setTrailersCountryInfo, "TrailersCountryInfoDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, trailersFeedType, setTrailersFeedType, "TrailersFeedTypeDefaultsKey")
FV_INT_PROPERTY(ListViewSettings, postersLanguageFilter, setPostersLanguageFilter, "PostersLanguageFilterDefaultsKey")

QDateTime SyncSettings::synchronizationGetElementsInCollectionLastCallDate() const
{
    return store().cached(QStringLiteral("SynchronizationGetElementsInCollectionLastCallDateDefaultsKey")).toDateTime();
}

void SyncSettings::setSynchronizationGetElementsInCollectionLastCallDate(const QDateTime &date)
{
    // Unlike the last synchronised date, this one changes without a notification.
    store().setClassic(QStringLiteral("SynchronizationGetElementsInCollectionLastCallDateDefaultsKey"), dateValue(date));
}

QVariantList SyncSettings::serviceMessagesIds() const { return store().cached(QStringLiteral("dFVServiceMessagesIds")).toList(); }

void SyncSettings::setServiceMessagesIds(const QVariantList &ids)
{
    // An empty list is saved as "no value", and the getter returns an empty list for it again.
    store().setClassic(QStringLiteral("dFVServiceMessagesIds"), listValue(ids));
}
