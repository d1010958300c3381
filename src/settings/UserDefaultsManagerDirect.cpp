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

const QString kSynchronizedTimestamp = QStringLiteral("SynchronizedTimestampDefaultsKey");
const QString kSelectedFilterUUID = QStringLiteral("SelectedFilterUUIDDefaultsKey");
const QString kPreferencesChangedTimestampsInfo = QStringLiteral("PreferencesChangedTimestampsInfoDefaultsKey");
const QString kUnuploadedPreferencesFlagsInfo = QStringLiteral("UnuploadedPreferencesFlagsInfoDefaultsKey");
const QString kGroupsConfigurations = QStringLiteral("GroupsConfigurationsDefaultsKey");
const QString kAllFilters = QStringLiteral("all_filters");
const QString kAnonimousUsername = QStringLiteral("AnonimousUsernameDefaultsKey");
const QString kAnonimousPassword = QStringLiteral("AnonimousPasswordDefaultsKey");

const QStringList wallKeys = {QStringLiteral("WallSectionsHeadersShownDefaultsKey"),
                              QStringLiteral("FlatWallCoverMarginDefaultsKey"),
                              QStringLiteral("FlatWallShowItemTitleDefaultsKey"),
                              QStringLiteral("FlatWallAlwaysShowHDTitleGraphicsDefaultsKey"),
                              QStringLiteral("DisplayWallBackground")};

constexpr int personalDataFieldTypeCount = 23;

bool isStoredInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

bool readBool(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (isStoredInteger(stored))
        return stored.toLongLong() != 0;
    return false;
}

qint64 readInt(const QVariant &stored, qint64 absent)
{
    return isStoredInteger(stored) ? stored.toLongLong() : absent;
}

// A non-negative integer option; anything else reads as the absent value.
qint64 readOption(const QVariant &stored, qint64 absent)
{
    const qint64 value = readInt(stored, absent);
    return value < 0 ? absent : value;
}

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
    for (const QVariant &value : map) {
        if (value.typeId() != valueType)
            return {};
    }
    return map;
}

} // namespace

void UserDefaultsManager::writeDirect(const QString &key, const QVariant &value) const
{
    defs().setValue(key, value);
}

void UserDefaultsManager::announce(const QString &notification) const
{
    // Always later, on the main queue, and for every call.
    platform::DispatchQueue::main().async(
        [notification] { platform::NotificationCenter::defaultCenter().post(notification); });
}

#define FV_DIRECT_BOOL(getter, setter, key)                                                      \
    bool UserDefaultsManager::getter() const { return readBool(defs().value(QStringLiteral(key))); } \
    void UserDefaultsManager::setter(bool value) { writeDirect(QStringLiteral(key), value); }
#define FV_DIRECT_INT(getter, setter, key, absent)                                               \
    qint64 UserDefaultsManager::getter() const { return readInt(defs().value(QStringLiteral(key)), absent); } \
    void UserDefaultsManager::setter(qint64 value) { writeDirect(QStringLiteral(key), value); }

FV_DIRECT_BOOL(forceSyncWithProfilesUpdate, setForceSyncWithProfilesUpdate, "ForceSyncWithProfilesUpdate")
FV_DIRECT_BOOL(trailersMissingHelpShown, setTrailersMissingHelpShown, "TrailersMissingHelpShownDefaultsKeyV1")
FV_DIRECT_BOOL(isWallSectionsHeadersShown, setIsWallSectionsHeadersShown, "WallSectionsHeadersShownDefaultsKey")
FV_DIRECT_BOOL(flatWallShowItemTitle, setFlatWallShowItemTitle, "FlatWallShowItemTitleDefaultsKey")
FV_DIRECT_BOOL(flatWallAlwaysShowHDTitleGraphics, setFlatWallAlwaysShowHDTitleGraphics, "FlatWallAlwaysShowHDTitleGraphicsDefaultsKey")
FV_DIRECT_BOOL(wallDisplayGraphicalBackground, setWallDisplayGraphicalBackground, "DisplayWallBackground")
FV_DIRECT_INT(flatWallCoversPerRowCount, setFlatWallCoversPerRowCount, "FlatWallCoversPerRowCountDefaultsKey", 0)
FV_DIRECT_INT(flatWallCoversPerRowCountDefault, setFlatWallCoversPerRowCountDefault, "FlatWallCoversPerRowCountDefaultDefaultsKey", 0)
FV_DIRECT_INT(synchronizationCoverSize, setSynchronizationCoverSize, "SyncCoverSize", 1)
FV_DIRECT_INT(synchronizationCoverSizeDefault, setSynchronizationCoverSizeDefault, "SynchronizationCoverSizeDefaultDefaultsKey", 1)
FV_DIRECT_BOOL(traktConnected, setTraktConnected, "TraktConnectedDefaultsKey")
FV_DIRECT_BOOL(traktTokenRevoked, setTraktTokenRevoked, "TraktTokenRevokedDefaultsKey")
FV_DIRECT_BOOL(hidePersonal, setHidePersonal, "HidePersonal")
FV_DIRECT_BOOL(anonimousUserWasLogged, setAnonimousUserWasLogged, "AnonimousUserWasLoggedDefaultsKey")
FV_DIRECT_BOOL(isBarcodeMultiscanEnabled, setIsBarcodeMultiscanEnabled, "BarcodeMultiscanEnabledDefaultsKey")
FV_DIRECT_BOOL(countInfoButtonShownInMainMenu, setCountInfoButtonShownInMainMenu, "CountInfoButtonShownInMainMenuDefaultsKey")

bool ThemeSettings::useSystemApplicationTheme() const
{
    return readBool(store().defs().value(UserDefaultsKey::useSystemApplicationTheme));
}

void ThemeSettings::setUseSystemApplicationTheme(bool use)
{
    store().writeDirect(UserDefaultsKey::useSystemApplicationTheme, use);
    store().announce(NotificationName::useSystemApplicationThemeDidChange);
}

QString UserDefaultsManager::synchronizedTimestamp() const { return readText(defs().value(kSynchronizedTimestamp)); }

void UserDefaultsManager::setSynchronizedTimestamp(const QString &timestamp)
{
    writeDirect(kSynchronizedTimestamp, timestamp.isNull() ? QVariant() : QVariant(timestamp));
}

float UserDefaultsManager::flatWallCoverMargin() const
{
    const QVariant stored = defs().value(QStringLiteral("FlatWallCoverMarginDefaultsKey"));
    if (stored.typeId() == QMetaType::Double || isStoredInteger(stored))
        return float(stored.toDouble());
    return 0.0f;
}

void UserDefaultsManager::setFlatWallCoverMargin(double margin)
{
    writeDirect(QStringLiteral("FlatWallCoverMarginDefaultsKey"), margin);
}

QString UserDefaultsManager::selectedFilterUUID() const { return readText(defs().value(kSelectedFilterUUID)); }

void UserDefaultsManager::setSelectedFilterUUID(const QString &uuid)
{
    writeDirect(kSelectedFilterUUID, uuid.isNull() ? QVariant() : QVariant(uuid));
    announce(selectedFilterDidChangeNotification);
}

bool UserDefaultsManager::sortPersonsByLastName() const
{
    return readBool(defs().value(QStringLiteral("PersonsSortByLastNameDefaultsKey")));
}

void UserDefaultsManager::setSortPersonsByLastName(bool byLastName)
{
    writeDirect(QStringLiteral("PersonsSortByLastNameDefaultsKey"), byLastName);
    announce(personsSortSettingsDidChangeNotification);
}

bool UserDefaultsManager::displayPersonsFirstLastName() const
{
    return readBool(defs().value(QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey")));
}

void UserDefaultsManager::setDisplayPersonsFirstLastName(bool firstLast)
{
    writeDirect(QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey"), firstLast);
    announce(personsDisplaySettingsDidChangeNotification);
}

bool UserDefaultsManager::showCompletenessInList() const
{
    return readBool(defs().value(QStringLiteral("ShowCompletenessInListDefaultsKey")));
}

void UserDefaultsManager::setShowCompletenessInList(bool show)
{
    writeDirect(QStringLiteral("ShowCompletenessInListDefaultsKey"), show);
    announce(NotificationName::showCompletenessInListDidChange);
}

QString UserDefaultsManager::anonimousUsername() const { return keychainValue(kAnonimousUsername); }
void UserDefaultsManager::setAnonimousUsername(const QString &username) { setKeychainValue(kAnonimousUsername, username); }
QString UserDefaultsManager::anonimousPassword() const { return keychainValue(kAnonimousPassword); }
void UserDefaultsManager::setAnonimousPassword(const QString &password) { setKeychainValue(kAnonimousPassword, password); }

bool UserDefaultsManager::isUserDefaultsKeyBelongsToWallSettingsFor(const QString &key) const
{
    return wallKeys.contains(key, Qt::CaseSensitive);
}

// --- Preference bookkeeping ----------------------------------------------------------------

QVariantMap UserDefaultsManager::preferencesChangedTimestampsInfo() const
{
    return readDictionary(defs().value(kPreferencesChangedTimestampsInfo), QMetaType::QString);
}

void UserDefaultsManager::setPreferencesChangedTimestampsInfo(const QVariantMap &info)
{
    writeDirect(kPreferencesChangedTimestampsInfo, info);
}

void UserDefaultsManager::savePreferencesChangedTimestampWithType(const QString &type, const QString &timestamp)
{
    QVariantMap info = preferencesChangedTimestampsInfo();
    if (timestamp.isNull())
        info.remove(type);
    else
        info.insert(type, timestamp);
    setPreferencesChangedTimestampsInfo(info);
}

QVariantMap UserDefaultsManager::unuploadedPreferencesFlagsInfo() const
{
    return readDictionary(defs().value(kUnuploadedPreferencesFlagsInfo), QMetaType::Bool);
}

void UserDefaultsManager::setUnuploadedPreferencesFlagsInfo(const QVariantMap &info)
{
    writeDirect(kUnuploadedPreferencesFlagsInfo, info);
}

void UserDefaultsManager::saveUnuploadedPreferencesFlagWithType(const QString &type, bool flag)
{
    QVariantMap info = unuploadedPreferencesFlagsInfo();
    info.insert(type, flag);
    setUnuploadedPreferencesFlagsInfo(info);
}

// --- Group configurations -------------------------------------------------------------------

GroupConfigurationList UserDefaultsManager::groupsConfigurations() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_groupsConfigurationsCached)
            return *m_groupsConfigurationsCached;
    }
    GroupConfigurationList list;
    const QVariant stored = defs().value(kGroupsConfigurations);
    if (stored.typeId() == QMetaType::QByteArray) {
        const auto decoded = platform::PropertyList::fromData(stored.toByteArray());
        if (decoded.ok() && decoded.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &element : decoded.value().toList()) {
                auto configuration = element.typeId() == QMetaType::QVariantMap
                    ? GroupConfiguration::decode(element.toMap())
                    : nullptr;
                if (!configuration) { // one bad entry fails the whole list
                    list.clear();
                    break;
                }
                list << configuration;
            }
        }
    }
    std::lock_guard lock(m_mutex);
    if (!m_groupsConfigurationsCached)
        m_groupsConfigurationsCached = list;
    return *m_groupsConfigurationsCached;
}

void UserDefaultsManager::setGroupsConfigurations(const GroupConfigurationList &configurations)
{
    {
        std::lock_guard lock(m_mutex);
        m_groupsConfigurationsCached = configurations;
    }
    QVariantList encoded;
    for (const auto &configuration : configurations) {
        if (configuration)
            encoded << configuration->encode();
    }
    const auto data = platform::PropertyList::toData(encoded);
    if (!data.ok())
        platform::logf("Can't encode the groups configurations: %@", data.error().toString());
    writeDirect(kGroupsConfigurations, data.ok() ? QVariant(data.value()) : QVariant());
    platform::NotificationCenter::defaultCenter().post(NotificationName::groupsConfigurationsDidChange);
}

// --- Saved filters ---------------------------------------------------------------------------

QVariantMap UserDefaultsManager::selectedFilter() const
{
    const QString uuid = selectedFilterUUID();
    if (uuid.isNull())
        return {};
    const QVariant stored = defs().value(kAllFilters);
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList filters = stored.toList();
    for (const QVariant &filter : filters) {
        if (filter.typeId() != QMetaType::QVariantMap)
            return {};
    }
    for (const QVariant &filter : filters) {
        const QVariant filterUUID = filter.toMap().value(QStringLiteral("uuid"));
        if (filterUUID.typeId() == QMetaType::QString && filterUUID.toString() == uuid)
            return filter.toMap();
    }
    return {};
}

void UserDefaultsManager::resetFiltersInfo()
{
    defs().removeValue(kAllFilters);
    saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, true);
}

// --- Personal-data editor defaults ------------------------------------------------------------

qint64 UserDefaultsManager::purchaseDateOption() const
{
    return readOption(defs().value(QStringLiteral("PurchaseDateOptionDefaultsKey")), 0);
}

qint64 UserDefaultsManager::valuePerDateOption() const
{
    return readOption(defs().value(QStringLiteral("ValuePerDateOptionDefaultsKey")), 0);
}

qint64 UserDefaultsManager::collectionNumberOption() const
{
    return readOption(defs().value(QStringLiteral("CollectionNumberOptionDefaultsKey")), 2);
}

QString UserDefaultsManager::defaultCurrency() const
{
    return readText(defs().value(QStringLiteral("DefaultCurrencyDefaultsKey")));
}

void UserDefaultsManager::setDefaultCurrency(const QString &currency)
{
    writeDirect(QStringLiteral("DefaultCurrencyDefaultsKey"), currency.isNull() ? QVariant() : QVariant(currency));
}

std::optional<QList<int>> UserDefaultsManager::personalDataFieldTypes(const QString &key) const
{
    const QVariant stored = defs().value(key);
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<int> types;
    for (const QVariant &element : stored.toList()) {
        if (!isStoredInteger(element))
            return std::nullopt;
        const qint64 raw = element.toLongLong();
        if (raw >= 0 && raw < personalDataFieldTypeCount)
            types << int(raw);
    }
    return types;
}

void UserDefaultsManager::savePersonalDataFieldTypes(const std::optional<QList<int>> &types, const QString &key)
{
    if (!types) {
        defs().removeValue(key);
        return;
    }
    QVariantList raw;
    for (int type : *types)
        raw << qint64(type);
    writeDirect(key, raw);
}
