// The direct accessors: read and written in the platform store on every call, never flushed.

#include "settings/UserDefaultsManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ConfConstants.h"
#include "settings/NotificationName.h"
#include "settings/UserDefaultsKey.h"

namespace {

// Turns stored variants into typed settings and back for several of the store's parts. The read
// helpers check the exact stored type and fall back to an absent value instead of converting; the
// macros generate the plain accessor pairs, and the handwritten setters add a notification or map
// a null string to "none". Setters that announce do so after writing, so an observer reads the new
// value. Group configurations are the exception to direct reading: they are decoded once, then
// served from m_groupsConfigurationsCached, which m_mutex guards.
const QString kSynchronizedTimestamp = QStringLiteral("SynchronizedTimestampDefaultsKey");
const QString kSelectedFilterUUID = QStringLiteral("SelectedFilterUUIDDefaultsKey");
const QString kPreferencesChangedTimestampsInfo = QStringLiteral("PreferencesChangedTimestampsInfoDefaultsKey");
const QString kUnuploadedPreferencesFlagsInfo = QStringLiteral("UnuploadedPreferencesFlagsInfoDefaultsKey");
const QString kGroupsConfigurations = QStringLiteral("GroupsConfigurationsDefaultsKey");
const QString kAllFilters = QStringLiteral("all_filters");
const QString kAnonimousUsername = QStringLiteral("AnonimousUsernameDefaultsKey");
const QString kAnonimousPassword = QStringLiteral("AnonimousPasswordDefaultsKey");

// Decides which standard values the wall reset rewrites. The covers-per-row keys are absent
// because the reset copies that count from its own default. A new wall setting that should be
// reset needs its key here.
const QStringList wallKeys = {QStringLiteral("WallSectionsHeadersShownDefaultsKey"),
                              QStringLiteral("FlatWallCoverMarginDefaultsKey"),
                              QStringLiteral("FlatWallShowItemTitleDefaultsKey"),
                              QStringLiteral("FlatWallAlwaysShowHDTitleGraphicsDefaultsKey"),
                              QStringLiteral("DisplayWallBackground")};

// Exclusive upper bound for field types read from the store: 22 is kept, 23 is dropped. A type
// added beyond this range disappears from loaded lists until the bound is raised.
constexpr int personalDataFieldTypeCount = 23;

// Accepts both widths, since the setters write qint64 but a variant may also hold a plain int. A
// double does not count, so a stored 3.0 is treated as absent by the integer readers.
bool isStoredInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

bool readBool(const QVariant &stored)
{
    // The type is checked first because QVariant::toBool() would also convert strings; here a
    // stored "true" reads as false.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // Switches stored as numbers count too: 0 is false, and 1, 2 or -1 are true.
    if (isStoredInteger(stored))
        return stored.toLongLong() != 0;
    return false;
}

qint64 readInt(const QVariant &stored, qint64 absent)
{
    // Without the type check toLongLong() would parse a string, so a stored "5" would give 5
    // instead of the absent value.
    return isStoredInteger(stored) ? stored.toLongLong() : absent;
}

// A non-negative integer option; anything else reads as the absent value.
qint64 readOption(const QVariant &stored, qint64 absent)
{
    const qint64 value = readInt(stored, absent);
    // A stored -1 with an absent value of 2 gives 2. There is no upper limit, so a large number is
    // returned as it stands.
    return value < 0 ? absent : value;
}

// A null result means "none"; a stored empty string comes back empty but not null, so callers must
// test isNull() to tell the two apart.
QString readText(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

// The dictionary when every value has the given type, else empty.
QVariantMap readDictionary(const QVariant &stored, QMetaType::Type valueType)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = stored.toMap();
    // Checking each value before returning lets callers convert the entries without testing them
    // again. One stray number among strings empties the whole result.
    for (const QVariant &value : map) {
        if (value.typeId() != valueType)
            return {};
    }
    return map;
}

} // namespace

// Setters express "none" by passing an invalid QVariant. m_cache is not updated here, so a key
// written this way must not also be served from that cache, or its getter would keep answering the
// old value.
void UserDefaultsManager::writeDirect(const QString &key, const QVariant &value) const
{
    defs().setValue(key, value);
}

// The block runs after this call has returned, so it captures the name by value; a reference could
// dangle.
void UserDefaultsManager::announce(const QString &notification) const
{
    // Always later, on the main queue, and for every call.
    platform::DispatchQueue::main().async(
        [notification] { platform::NotificationCenter::defaultCenter().post(notification); });
}

// For pairs whose setter only writes. The key must be a string literal because QStringLiteral
// needs one, and cls must be the class that declares both methods. A setter that also has to
// announce is written out by hand below.
#define FV_DIRECT_BOOL(cls, getter, setter, key)                                                      \
    bool cls::getter() const { return readBool(store().defs().value(QStringLiteral(key))); } \
    void cls::setter(bool value) { store().writeDirect(QStringLiteral(key), value); }
// The absent argument covers both a missing key and a wrong type, but not an odd number:
// synchronizationCoverSize() gives 1 when nothing is stored, yet 0 or -1 when that is what the
// store holds.
#define FV_DIRECT_INT(cls, getter, setter, key, absent)                                               \
    qint64 cls::getter() const { return readInt(store().defs().value(QStringLiteral(key)), absent); } \
    void cls::setter(qint64 value) { store().writeDirect(QStringLiteral(key), value); }

FV_DIRECT_BOOL(SyncSettings, forceSyncWithProfilesUpdate, setForceSyncWithProfilesUpdate, "ForceSyncWithProfilesUpdate")
FV_DIRECT_BOOL(ListViewSettings, trailersMissingHelpShown, setTrailersMissingHelpShown, "TrailersMissingHelpShownDefaultsKeyV1")
FV_DIRECT_BOOL(WallSettings, isWallSectionsHeadersShown, setIsWallSectionsHeadersShown, "WallSectionsHeadersShownDefaultsKey")
FV_DIRECT_BOOL(WallSettings, flatWallShowItemTitle, setFlatWallShowItemTitle, "FlatWallShowItemTitleDefaultsKey")
FV_DIRECT_BOOL(WallSettings, flatWallAlwaysShowHDTitleGraphics, setFlatWallAlwaysShowHDTitleGraphics, "FlatWallAlwaysShowHDTitleGraphicsDefaultsKey")
FV_DIRECT_BOOL(WallSettings, wallDisplayGraphicalBackground, setWallDisplayGraphicalBackground, "DisplayWallBackground")
FV_DIRECT_INT(WallSettings, flatWallCoversPerRowCount, setFlatWallCoversPerRowCount, "FlatWallCoversPerRowCountDefaultsKey", 0)
FV_DIRECT_INT(WallSettings, flatWallCoversPerRowCountDefault, setFlatWallCoversPerRowCountDefault, "FlatWallCoversPerRowCountDefaultDefaultsKey", 0)
FV_DIRECT_INT(SyncSettings, synchronizationCoverSize, setSynchronizationCoverSize, "SyncCoverSize", 1)
FV_DIRECT_INT(SyncSettings, synchronizationCoverSizeDefault, setSynchronizationCoverSizeDefault, "SynchronizationCoverSizeDefaultDefaultsKey", 1)
FV_DIRECT_BOOL(AccountSettings, traktConnected, setTraktConnected, "TraktConnectedDefaultsKey")
FV_DIRECT_BOOL(AccountSettings, traktTokenRevoked, setTraktTokenRevoked, "TraktTokenRevokedDefaultsKey")
FV_DIRECT_BOOL(UserDefaultsManager, hidePersonal, setHidePersonal, "HidePersonal")
FV_DIRECT_BOOL(AccountSettings, anonimousUserWasLogged, setAnonimousUserWasLogged, "AnonimousUserWasLoggedDefaultsKey")
FV_DIRECT_BOOL(ScannerSettings, isBarcodeMultiscanEnabled, setIsBarcodeMultiscanEnabled, "BarcodeMultiscanEnabledDefaultsKey")
FV_DIRECT_BOOL(UserDefaultsManager, countInfoButtonShownInMainMenu, setCountInfoButtonShownInMainMenu, "CountInfoButtonShownInMainMenuDefaultsKey")

bool ThemeSettings::useSystemApplicationTheme() const
{
    return readBool(store().defs().value(UserDefaultsKey::useSystemApplicationTheme));
}

void ThemeSettings::setUseSystemApplicationTheme(bool use)
{
    store().writeDirect(UserDefaultsKey::useSystemApplicationTheme, use);
    // Observers run later and read the setting as it is then. After quick calls with true and then
    // false, both notifications may find false, so an observer should read the value instead of
    // counting changes.
    store().announce(NotificationName::useSystemApplicationThemeDidChange);
}

QString SyncSettings::synchronizedTimestamp() const { return readText(store().defs().value(kSynchronizedTimestamp)); }

void SyncSettings::setSynchronizedTimestamp(const QString &timestamp)
{
    // QVariant(QString()) would be a valid variant holding a null string, not "none", hence the
    // explicit invalid QVariant. An empty but non-null timestamp is written as text.
    store().writeDirect(kSynchronizedTimestamp, timestamp.isNull() ? QVariant() : QVariant(timestamp));
}

float WallSettings::flatWallCoverMargin() const
{
    const QVariant stored = store().defs().value(QStringLiteral("FlatWallCoverMarginDefaultsKey"));
    // Whole numbers are accepted besides doubles, so a margin stored as integer 4 reads as 4.0f
    // instead of falling back to 0.
    if (stored.typeId() == QMetaType::Double || isStoredInteger(stored))
        return float(stored.toDouble());
    return 0.0f;
}

void WallSettings::setFlatWallCoverMargin(double margin)
{
    // Stays a double on the way in: a float variant has another type id, which the getter does not
    // accept and would read as 0.
    store().writeDirect(QStringLiteral("FlatWallCoverMarginDefaultsKey"), margin);
}

QString ListViewSettings::selectedFilterUUID() const { return readText(store().defs().value(kSelectedFilterUUID)); }

void ListViewSettings::setSelectedFilterUUID(const QString &uuid)
{
    // Null clears the selection, after which selectedFilter() returns an empty map. The uuid is
    // not checked against the saved filters here.
    store().writeDirect(kSelectedFilterUUID, uuid.isNull() ? QVariant() : QVariant(uuid));
    store().announce(selectedFilterDidChangeNotification);
}

bool PersonsSettings::sortPersonsByLastName() const
{
    return readBool(store().defs().value(QStringLiteral("PersonsSortByLastNameDefaultsKey")));
}

void PersonsSettings::setSortPersonsByLastName(bool byLastName)
{
    store().writeDirect(QStringLiteral("PersonsSortByLastNameDefaultsKey"), byLastName);
    // Sort order and display order are separate settings with separate notifications; a view that
    // depends on both has to observe both.
    store().announce(personsSortSettingsDidChangeNotification);
}

bool PersonsSettings::displayPersonsFirstLastName() const
{
    return readBool(store().defs().value(QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey")));
}

void PersonsSettings::setDisplayPersonsFirstLastName(bool firstLast)
{
    store().writeDirect(QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey"), firstLast);
    store().announce(personsDisplaySettingsDidChangeNotification);
}

bool ListViewSettings::showCompletenessInList() const
{
    return readBool(store().defs().value(QStringLiteral("ShowCompletenessInListDefaultsKey")));
}

void ListViewSettings::setShowCompletenessInList(bool show)
{
    store().writeDirect(QStringLiteral("ShowCompletenessInListDefaultsKey"), show);
    store().announce(NotificationName::showCompletenessInListDidChange);
}

QString AccountSettings::anonimousUsername() const { return store().keychainValue(kAnonimousUsername); }
void AccountSettings::setAnonimousUsername(const QString &username) { store().setKeychainValue(kAnonimousUsername, username); }
QString AccountSettings::anonimousPassword() const { return store().keychainValue(kAnonimousPassword); }
void AccountSettings::setAnonimousPassword(const QString &password) { store().setKeychainValue(kAnonimousPassword, password); }

bool WallSettings::isUserDefaultsKeyBelongsToWallSettingsFor(const QString &key) const
{
    // FlatWallCoverMarginDefaultsKey matches, while FlatWallCoversPerRowCountDefaultsKey does not,
    // although it is also a wall setting.
    return wallKeys.contains(key, Qt::CaseSensitive);
}

// --- Preference bookkeeping ----------------------------------------------------------------

QVariantMap SyncSettings::preferencesChangedTimestampsInfo() const
{
    return readDictionary(store().defs().value(kPreferencesChangedTimestampsInfo), QMetaType::QString);
}

void SyncSettings::setPreferencesChangedTimestampsInfo(const QVariantMap &info)
{
    store().writeDirect(kPreferencesChangedTimestampsInfo, info);
}

void SyncSettings::savePreferencesChangedTimestampWithType(const QString &type, const QString &timestamp)
{
    // The store holds the dictionary as one value, so a single entry is changed by reading,
    // editing and writing the whole. With {a: 1} stored as text, saving b with 2 writes {a: 1, b:
    // 2}.
    QVariantMap info = store().preferencesChangedTimestampsInfo();
    // Inserting a null timestamp would leave the type present with an empty text; removing it
    // makes the type look never changed.
    if (timestamp.isNull())
        info.remove(type);
    else
        info.insert(type, timestamp);
    store().setPreferencesChangedTimestampsInfo(info);
}

QVariantMap SyncSettings::unuploadedPreferencesFlagsInfo() const
{
    return readDictionary(store().defs().value(kUnuploadedPreferencesFlagsInfo), QMetaType::Bool);
}

void SyncSettings::setUnuploadedPreferencesFlagsInfo(const QVariantMap &info)
{
    store().writeDirect(kUnuploadedPreferencesFlagsInfo, info);
}

void SyncSettings::saveUnuploadedPreferencesFlagWithType(const QString &type, bool flag)
{
    QVariantMap info = store().unuploadedPreferencesFlagsInfo();
    // False is stored as an entry and not removed, unlike a null timestamp, so a type once
    // recorded stays in the dictionary.
    info.insert(type, flag);
    store().setUnuploadedPreferencesFlagsInfo(info);
}

// --- Group configurations -------------------------------------------------------------------

GroupConfigurationList ListViewSettings::groupsConfigurations() const
{
    {
        // Held only for the look at the cache. It is released before the store is read and the
        // list decoded, so other threads are not kept waiting meanwhile.
        std::lock_guard lock(store().m_mutex);
        if (store().m_groupsConfigurationsCached)
            return *store().m_groupsConfigurationsCached;
    }
    GroupConfigurationList list;
    const QVariant stored = store().defs().value(kGroupsConfigurations);
    // The list is kept as property list bytes, not as a native list. Data of another type, or
    // bytes that do not decode, leave the list empty, and that empty result is cached as well.
    if (stored.typeId() == QMetaType::QByteArray) {
        const auto decoded = platform::PropertyList::fromData(stored.toByteArray());
        if (decoded.ok() && decoded.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &element : decoded.value().toList()) {
                auto configuration = element.typeId() == QMetaType::QVariantMap
                    ? GroupConfiguration::decode(element.toMap())
                    : nullptr;
                if (!configuration) { // one bad entry fails the whole list
                    // Discards the entries decoded so far: with three entries and a bad second one
                    // the result is empty, not a list of one.
                    list.clear();
                    break;
                }
                list << configuration;
            }
        }
    }
    std::lock_guard lock(store().m_mutex);
    // Another thread may have loaded or set the list while this one was decoding. Its value wins,
    // otherwise a freshly set list could be overwritten by older stored data.
    if (!store().m_groupsConfigurationsCached)
        store().m_groupsConfigurationsCached = list;
    return *store().m_groupsConfigurationsCached;
}

void ListViewSettings::setGroupsConfigurations(const GroupConfigurationList &configurations)
{
    {
        std::lock_guard lock(store().m_mutex);
        // Replaced before encoding starts, so a getter called from now on answers the new list
        // even while the store still holds the old one.
        store().m_groupsConfigurationsCached = configurations;
    }
    QVariantList encoded;
    for (const auto &configuration : configurations) {
        // Null pointers are left out of the stored form, since encode() needs an object.
        if (configuration)
            encoded << configuration->encode();
    }
    const auto data = platform::PropertyList::toData(encoded);
    if (!data.ok())
        platform::logf("Can't encode the groups configurations: %@", data.error().toString());
    // When encoding fails, "none" is passed to the store in place of the bytes, while the list in
    // memory stays as set.
    store().writeDirect(kGroupsConfigurations, data.ok() ? QVariant(data.value()) : QVariant());
    // Posted from the calling thread, unlike announce(). m_mutex is already released, so an
    // observer that runs at once can call groupsConfigurations() without deadlock.
    platform::NotificationCenter::defaultCenter().post(NotificationName::groupsConfigurationsDidChange);
}

// --- Saved filters ---------------------------------------------------------------------------

QVariantMap ListViewSettings::selectedFilter() const
{
    const QString uuid = store().selectedFilterUUID();
    if (uuid.isNull())
        return {};
    const QVariant stored = store().defs().value(kAllFilters);
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList filters = stored.toList();
    // A separate pass before the search: one entry that is not a dictionary voids the whole list,
    // even if the wanted filter stands ahead of it.
    for (const QVariant &filter : filters) {
        if (filter.typeId() != QMetaType::QVariantMap)
            return {};
    }
    for (const QVariant &filter : filters) {
        const QVariant filterUUID = filter.toMap().value(QStringLiteral("uuid"));
        // Entries without a text uuid are skipped, and the first match wins if two filters share
        // one.
        if (filterUUID.typeId() == QMetaType::QString && filterUUID.toString() == uuid)
            return filter.toMap();
    }
    return {};
}

void ListViewSettings::resetFiltersInfo()
{
    // The selected uuid stays stored, but selectedFilter() finds no list to search and returns an
    // empty map.
    store().defs().removeValue(kAllFilters);
    // Records the removal as a change still to be uploaded.
    store().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, true);
}

// --- Personal-data editor defaults ------------------------------------------------------------

qint64 TitleDefaultsSettings::purchaseDateOption() const
{
    return readOption(store().defs().value(QStringLiteral("PurchaseDateOptionDefaultsKey")), 0);
}

qint64 TitleDefaultsSettings::valuePerDateOption() const
{
    return readOption(store().defs().value(QStringLiteral("ValuePerDateOptionDefaultsKey")), 0);
}

qint64 TitleDefaultsSettings::collectionNumberOption() const
{
    // Falls back to 2, unlike the two options above: a missing key or a stored -1 gives 2, whereas
    // a stored 0 remains 0.
    return readOption(store().defs().value(QStringLiteral("CollectionNumberOptionDefaultsKey")), 2);
}

QString TitleDefaultsSettings::defaultCurrency() const
{
    return readText(store().defs().value(QStringLiteral("DefaultCurrencyDefaultsKey")));
}

void TitleDefaultsSettings::setDefaultCurrency(const QString &currency)
{
    store().writeDirect(QStringLiteral("DefaultCurrencyDefaultsKey"), currency.isNull() ? QVariant() : QVariant(currency));
}

std::optional<QList<int>> TitleDefaultsSettings::personalDataFieldTypes(const QString &key) const
{
    const QVariant stored = store().defs().value(key);
    // No list gives nullopt, while a stored list without usable entries gives an empty list;
    // callers can tell "never chosen" from "nothing chosen".
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<int> types;
    for (const QVariant &element : stored.toList()) {
        if (!isStoredInteger(element))
            return std::nullopt;
        const qint64 raw = element.toLongLong();
        // A number out of range is only dropped, while a non-integer above rejects everything: [0,
        // 22, 23, -1] gives [0, 22], but [0, "1"] gives nullopt. Testing the 64-bit value first
        // also keeps the cast to int from truncating.
        if (raw >= 0 && raw < personalDataFieldTypeCount)
            types << int(raw);
    }
    return types;
}

void TitleDefaultsSettings::savePersonalDataFieldTypes(const std::optional<QList<int>> &types, const QString &key)
{
    // Removing the key makes the next read return nullopt again; an empty list takes the other
    // path and is written as a list.
    if (!types) {
        store().defs().removeValue(key);
        return;
    }
    QVariantList raw;
    for (int type : *types)
        raw << qint64(type);
    store().writeDirect(key, raw);
}
