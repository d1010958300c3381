/*
 * Keeps the data of one catalogue record in one of two forms, a shared read-only database row or a
 * map, and answers reads from whichever is present. Single-field reads leave a row as it is;
 * asking for the whole map or changing a field first turns the row into the map, and the row is
 * then let go. Transient user info lives in a second map under the same lock, and its check mark
 * feeds a process-wide counter that the destructor also settles. Lookups, persistence, archiving,
 * labels and thumbnails are passed to helper classes, which receive the record itself or its kind.
 */
#include "model/CollectionItem.h"

#include "database/RecordLookups.h"
#include "database/RecordPersistence.h"
#include "database/RecordRow.h"
#include "model/CompletenessInfo.h"
#include "model/DiscContents.h"
#include "model/DiscItem.h"
#include "model/RecordArchive.h"
#include "model/RecordKinds.h"
#include "model/RecordListLabels.h"
#include "model/RecordProviders.h"
#include "model/RecordSettings.h"
#include "model/RecordThumbnail.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/ScannerSettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace {

// Scales to milliseconds before the cast, so fractions of a second survive: 1.5 becomes 1500 ms.
// Anything finer than a millisecond is cut off.
QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

// Keeps the first occurrence of a name and drops later ones, so A, B, A gives A, B. The set makes
// the repeat test cheap, while the list preserves the order a set would lose. The comparison is
// case-sensitive.
QStringList distinct(const QStringList &names)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            result.append(name);
        }
    }
    return result;
}

} // namespace

CollectionItemList recordList(const QVariant &value)
{
    // The exact type test means that a generic variant list is not converted: it gives an empty
    // list, as an invalid value does.
    if (value.canConvert<CollectionItemList>() && value.typeId() == qMetaTypeId<CollectionItemList>())
        return value.value<CollectionItemList>();
    return {};
}

QVariant recordListValue(const CollectionItemList &list)
{
    return QVariant::fromValue(list);
}

namespace {

// Shared by all records on all threads. Relaxed ordering suffices because the number stands alone
// and publishes no other data.
std::atomic<qint64> checkMarkedRecords{0};

} // namespace

CollectionItem::CollectionItem() = default;

CollectionItem::~CollectionItem()
{
    // A marked record gives back its share here; otherwise the count would stay too high after the
    // record is gone.
    if (m_checkMarkCounted)
        checkMarkedRecords.fetch_sub(1, std::memory_order_relaxed);
}

qint64 CollectionItem::checkMarkedCount()
{
    return checkMarkedRecords.load(std::memory_order_relaxed);
}

// Callers hold the lock. The flag remembers whether this record is already in the counter, so a
// repeated call changes nothing: marking twice adds 1 once, and clearing the mark afterwards
// subtracts that 1.
void CollectionItem::countCheckMark()
{
    const QVariant mark = m_userInfo.value(QStringLiteral("_checked"));
    // A stored true counts too, because it converts to 1; a number such as 2 does not.
    const bool marked = mark.isValid() && !mark.isNull() && mark.toLongLong() == 1;
    if (marked != m_checkMarkCounted)
        checkMarkedRecords.fetch_add(marked ? 1 : -1, std::memory_order_relaxed);
    m_checkMarkCounted = marked;
}

CollectionItemPtr CollectionItem::initWithServiceId(const QString &serviceId)
{
    // The constructor is protected, so std::make_shared cannot reach it. The map is filled without
    // the lock because no other thread can know the record yet.
    CollectionItemPtr item(new CollectionItem);
    item->m_data.insert(QStringLiteral("id_on_server"), serviceId);
    item->setFrontCoverSize(-1);
    item->setBackCoverSize(-1);
    return item;
}

CollectionItemPtr CollectionItem::collectionItemWithElementType(const QString &elementType,
                                                                const QString &serviceID)
{
    return RecordKinds::recordWithElementType(elementType, serviceID);
}

CollectionItemPtr CollectionItem::makeRecordOfClass(const QString &className)
{
    return className == QLatin1String("CollectionItem") ? CollectionItemPtr(new CollectionItem)
                                                        : RecordKinds::recordOfClass(className);
}

// copy() obtains its target through this virtual method, so a kind must override it to be copied
// as its own class.
CollectionItemPtr CollectionItem::makeEmpty() const
{
    return CollectionItemPtr(new CollectionItem);
}

QString CollectionItem::loadDataSourceDescription(int source)
{
    // The position in this table is the numeric value of LoadDataSource, 0 to 14. A new enumerator
    // needs its name at the matching place.
    static const char *const names[] = {
        "Unknown", "Synchronization", "UpdateProfile", "LoadActors", "AddTitle", "RemoveTitle",
        "PersonalData", "Contribution", "Social", "UserSelectedImage", "CountryOrLanguage",
        "SynchronizationEpisodes", "OnlineTitle", "UpdateImage", "Chromecast"};
    if (source < 0 || source >= int(std::size(names)))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(names[source]);
}

// Although const, this ends the row form: row() is null afterwards. Code that needs a single field
// does better with value(), which keeps the row.
QVariantMap CollectionItem::data() const
{
    QMutexLocker lock(&m_lock);
    materializeRow();
    return m_data;
}

void CollectionItem::setData(const QVariantMap &data)
{
    QMutexLocker lock(&m_lock);
    // The row has to go, since value() prefers it and would hide the new map.
    m_row.reset();
    m_data = data;
}

void CollectionItem::setRow(std::shared_ptr<const RecordRow> row)
{
    QMutexLocker lock(&m_lock);
    // Dropping the old map keeps to one form at a time. A null row therefore leaves the record
    // without data.
    m_data.clear();
    m_row = std::move(row);
}

std::shared_ptr<const RecordRow> CollectionItem::row() const
{
    QMutexLocker lock(&m_lock);
    return m_row;
}

std::optional<QVariantMap> CollectionItem::userInfoWhileRowIs(const RecordRow *row) const
{
    QMutexLocker lock(&m_lock);
    // Compares the row's identity, not its contents. A record whose row was replaced or turned
    // into a map gives no answer, which differs from an empty user info map.
    if (!row || m_row.get() != row)
        return std::nullopt;
    return m_userInfo;
}

std::optional<QVariantMap> CollectionItem::userInfoAfterRowBecomes(const RecordRow *was, std::shared_ptr<const RecordRow> row)
{
    QMutexLocker lock(&m_lock);
    // A record that already reads the new row is accepted too, so several lists sharing it can
    // each make this call. A record that has become a map is refused and keeps its data, including
    // any changes made to it.
    if (!row || !m_row || (m_row.get() != was && m_row != row))
        return std::nullopt;
    m_row = std::move(row);
    return m_userInfo;
}

void CollectionItem::materializeRow() const
{
    if (!m_row)
        return;
    // The map is built before the pointer is released, because this record may be the row's last
    // owner.
    m_data = m_row->toMap();
    m_row.reset();
}

QVariant CollectionItem::value(const QString &key) const
{
    QMutexLocker lock(&m_lock);
    // Reads straight from the row without building a map, so reading a few fields of many listed
    // records stays cheap.
    return m_row ? m_row->value(key) : m_data.value(key);
}

QVariantMap CollectionItem::userInfo() const
{
    QMutexLocker lock(&m_lock);
    return m_userInfo;
}

void CollectionItem::setUserInfo(const QVariantMap &userInfo)
{
    QMutexLocker lock(&m_lock);
    m_userInfo = userInfo;
    countCheckMark();
}

// QVariantMap is implicitly shared: a map handed out keeps its contents, the change detaches.
void CollectionItem::setDataValue(const QVariant &value, const QString &key)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_lock);
    // A row is read-only and may be shared with copies, so the change needs a map of the record's
    // own. Had the row stayed, value() would go on reading it and miss the change.
    materializeRow();
    if (value.isValid())
        m_data.insert(key, value);
    else
        m_data.remove(key);
}

void CollectionItem::setUserInfoValue(const QVariant &value, const QString &key)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_lock);
    if (value.isValid())
        m_userInfo.insert(key, value);
    else
        m_userInfo.remove(key);
    // Runs for whatever key was changed; if the check mark is still the same, it leaves the
    // counter alone.
    countCheckMark();
}

void CollectionItem::setServiceId(const QString &id)
{
    // Through setText(), a null string removes the id, while an empty but non-null string is
    // stored as empty text.
    setText(id, QStringLiteral("id_on_server"));
}

qint64 CollectionItem::rowId() const
{
    const QVariant v = value(QStringLiteral("rowid"));
    // -1 stands for a missing row id; a value that is present but not numeric gives 0.
    return v.isValid() ? v.toLongLong() : -1;
}

QString CollectionItem::serviceLanguageCode() const
{
    const QString code = settingsLanguageCode();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QString CollectionItem::serviceCountryCountryName() const
{
    const QString name = settingsCountryName();
    return name.isEmpty() ? QStringLiteral("Neutral") : name;
}

// The joined text is a fallback, read when no list entry has a name. Entries named Drama, an empty
// text and Drama again give just Drama, and the joined field is then not consulted.
QStringList CollectionItem::entryNamesOrJoined(const QString &listKey, const QString &joinedKey) const
{
    QStringList names;
    for (const QVariant &entry : value(listKey).toList()) {
        const QString name = entry.toMap().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty())
        names = value(joinedKey).toString().split(kListSeparator, Qt::SkipEmptyParts);
    return distinct(names);
}

QString CollectionItem::storedCountryOrReleaseCountry(const QString &key) const
{
    const QVariant country = value(key);
    // The test is for presence, not content: a stored empty text is returned as empty rather than
    // replaced.
    return country.isValid() ? country.toString() : QStringLiteral("Release Country");
}

bool CollectionItem::setCreationDiscTitleProperty(const QString &name, const CollectionItemPtr &record,
                                                  std::weak_ptr<DiscItem> &link)
{
    if (name != QLatin1String("creationDiscTitle"))
        return false;
    // The result tells whether the name was recognised, not whether a disc was linked: a null
    // record or one of another kind clears the link and still returns true. The link is weak, so
    // it does not keep the disc alive.
    link = std::dynamic_pointer_cast<DiscItem>(record);
    return true;
}

int CollectionItem::discType() const
{
    return RecordKinds::discTypeOfName(value(QStringLiteral("disc_item_type_name")).toString());
}

QDateTime CollectionItem::dateValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return {};
    return dateFromSeconds(v.toDouble());
}

// Inverse of dateValue(): 1500 ms is stored as 1.5 and read back as 1500 ms. An invalid date
// removes the key, which dateValue() then reports as an invalid date.
void CollectionItem::setDateValue(const QDateTime &date, const QString &key)
{
    if (!date.isValid())
        setDataValue({}, key);
    else
        setDataValue(double(date.toMSecsSinceEpoch()) / 1000.0, key);
}

QString CollectionItem::description() const
{
    // One snapshot keeps the three fields consistent with each other; taking it turns a row into
    // the map.
    const QVariantMap d = data();
    return QStringLiteral("<%1 hash=%2 rowid=%3 id=%4 title=%5>")
        .arg(className())
        .arg(quintptr(this))
        .arg(d.value(QStringLiteral("rowid")).toString(), d.value(QStringLiteral("id_on_server")).toString(),
             d.value(QStringLiteral("title")).toString());
}

void CollectionItem::switchChecked()
{
    // The lock spans both the read and the write, so two simultaneous switches cannot start from
    // the same old value. A missing mark counts as unchecked and becomes 1.
    QMutexLocker lock(&m_lock);
    const bool checked = m_userInfo.value(QStringLiteral("_checked")).toBool();
    m_userInfo.insert(QStringLiteral("_checked"), qint64(checked ? 0 : 1));
    countCheckMark();
}

bool CollectionItem::isChecked() const
{
    // This mark has its own key, apart from the "_checked" one that switchChecked() flips and the
    // process-wide counter follows.
    const QVariant v = userInfo().value(QStringLiteral("isChecked"));
    if (!v.isValid())
        return false;
    bool ok = false;
    const qint64 number = v.toLongLong(&ok);
    // Text that is no number, and numbers other than 1, read as unchecked.
    return ok && number == 1;
}

void CollectionItem::setIsChecked(bool checked)
{
    setUserInfoValue(checked, QStringLiteral("isChecked"));
}

bool CollectionItem::isOfflineShowError(bool show) const
{
    if (!serviceId().startsWith(QLatin1String("OFFLINE")))
        return false;
    // Callers that merely want to know, such as isOffline(), pass false and so cause no message.
    if (show)
        RecordProviders::presentOfflineError();
    return true;
}

void CollectionItem::setOfflineErrorPresenter(std::function<void(const platform::Error &)> presenter)
{
    RecordProviders::setOfflineErrorPresenter(std::move(presenter));
}

bool CollectionItem::isInDatabase() const
{
    return RecordLookups::isInDatabase(*this);
}

bool CollectionItem::isThereItemsWithSameImdbExcludeMediaType(const QString &mediaType) const
{
    return RecordLookups::isThereItemsWithSameImdbExcludeMediaType(*this, mediaType);
}

QVariantList CollectionItem::storedDunePaths(const QString &table) const
{
    return RecordLookups::storedDunePaths(*this, table);
}

QVariantMap CollectionItem::encode() const
{
    return RecordArchive::encode(*this);
}

CollectionItemPtr CollectionItem::decode(const QVariantMap &archive)
{
    return RecordArchive::decode(archive);
}

namespace {
// The settings store keeps scanned records as archives without knowing the record kinds.
[[maybe_unused]] const bool recordArchivingInstalled = [] {
    // Runs while the program's globals are initialised; the constant exists just to trigger the
    // call. The settings code thereby gets both directions of the conversion as functions and
    // needs no link to the record kinds.
    ScannerSettings::setRecordArchiving({[](const CollectionItem &item) { return item.encode(); },
                                             [](const QVariantMap &archive) { return CollectionItem::decode(archive); }});
    return true;
}();
} // namespace

bool CollectionItem::isThereNonTVSeriesItemsWithSameImdb() const
{
    return isThereItemsWithSameImdbExcludeMediaType(QStringLiteral("TV Serie"));
}

QString CollectionItem::deleteConformation() const
{
    return platform::localized(QStringLiteral("Are you sure?"));
}

bool CollectionItem::setRecordProperty(const QString &, const CollectionItemPtr &)
{
    return false;
}

void CollectionItem::setLoggedInUserProvider(std::function<std::shared_ptr<User>()> provider)
{
    RecordProviders::setLoggedInUserProvider(std::move(provider));
}

std::shared_ptr<User> CollectionItem::user() const
{
    QMutexLocker lock(&m_lock);
    // A null answer is not remembered, so the provider is asked again on the next read until a
    // user is signed in. It is called with this record's lock held; the lock is recursive, so the
    // provider may read the record on the same thread.
    if (!m_user)
        m_user = RecordProviders::loggedInUser();
    return m_user;
}

void CollectionItem::setUser(const std::shared_ptr<User> &user)
{
    QMutexLocker lock(&m_lock);
    m_user = user;
}

CollectionItemPtr CollectionItem::copy() const
{
    // Virtual, so the copy has the class of the original. The lock of the source is enough, as
    // nobody else holds the new record yet.
    CollectionItemPtr item = makeEmpty();
    QMutexLocker lock(&m_lock);
    // The row is shared rather than duplicated, which is harmless since neither record can change
    // it; the first change to either one gives that record its own map.
    item->m_row = m_row;
    item->m_data = m_data;
    item->m_userInfo = m_userInfo;
    // A list image still on its way arrives at this record only; the copy loads its own.
    if (item->m_userInfo.value(thumbnailKey).metaType().id() == QMetaType::Nullptr)
        item->m_userInfo.remove(thumbnailKey);
    // The user info was assigned directly, so the copy has to enter the counter itself: copying
    // one marked record raises the count from 1 to 2, and each destructor later takes one off.
    item->countCheckMark();
    item->m_isCloud = m_isCloud;
    item->m_covers.copySaveSizes(m_covers);
    return item;
}

CollectionItemList CollectionItem::episodesOnDiscWithInfo(const CollectionItemList &list,
                                                          const QVariantList &info,
                                                          bool shouldRemoveNotFound)
{
    return DiscContents::episodesOnDisc(list, info, shouldRemoveNotFound);
}

CompletenessInfo CollectionItem::generateCompletenessInfo()
{
    return {};
}

QString CollectionItem::completenessString() const
{
    // The last percent sign has no digit after it and stays as text, so 57 gives "57%". A missing
    // value shows as "0%".
    return QStringLiteral("%1%").arg(completenessValue().toLongLong());
}

QVariantList CollectionItem::parsedDunePaths(const QString &text)
{
    return DiscContents::parsedDunePaths(text);
}


platform::Status CollectionItem::loadFromDatabase()
{
    return RecordPersistence::load(*this);
}

platform::Status CollectionItem::saveToDatabaseUsingTransaction(bool useTransaction)
{
    return RecordPersistence::save(*this, useTransaction);
}

platform::Status CollectionItem::removeFromDatabaseUsingTransaction(bool useTransaction)
{
    return RecordPersistence::remove(*this, useTransaction);
}

QVariantList CollectionItem::loadWatchedEvents() const
{
    return RecordPersistence::loadWatchedEvents(*this);
}

void CollectionItem::turnIntoFaultHard(bool hard)
{
    RecordPersistence::turnIntoFault(*this, hard);
}

QString CollectionItem::collectionItemDiscTypeImageForDiscType(int discType, bool doubleSize, bool boxSet, bool is3D)
{
    return RecordKinds::discTypeImage(discType, doubleSize, boxSet, is3D);
}

QString CollectionItem::collectionItemTypeImageForType(const QString &type, bool doubleSize, bool isSerie)
{
    return RecordKinds::typeImage(type, doubleSize, isSerie);
}

CollectionItemList CollectionItem::withCreationDisc(const QVariant &stored, const CollectionItemPtr &creation)
{
    return DiscContents::withCreationDisc(stored, creation);
}

platform::Status CollectionItem::requireServiceId() const
{
    if (!serviceId().isEmpty())
        return {};
    platform::logLine(QStringLiteral("no service id"));
    return platform::Error(QStringLiteral("API"), missingServiceIdCode,
                           platform::localized(QStringLiteral("This title has no id on the service.")));
}

// ---- parts kept by their own classes

void CollectionItem::setThumbnailLoadedCallback(ThumbnailLoadedCallback callback)
{
    RecordThumbnail::setLoadedCallback(*this, std::move(callback));
}

void CollectionItem::loadThumbnailIfNeeded(bool doubleSize)
{
    RecordThumbnail::loadIfNeeded(*this, doubleSize);
}

QString CollectionItem::listCustomizationKeyForType(qint64 slot) const
{
    // The kind comes from the virtual itemType(), so the derived classes get their own keys
    // without overriding this method.
    return RecordListLabels::customizationKey(itemType(), slot);
}

QString CollectionItem::defaultsValuesKey() const
{
    return RecordListLabels::defaultsValuesKey(itemType());
}

QString CollectionItem::defaultValueForKey(const QString &key) const
{
    return RecordListLabels::defaultValue(itemType(), key);
}

QString CollectionItem::listLabelTextTopWithForceDefaultKeys(bool force) const
{
    // Two absent names leave both choices to the settings, or to the defaults when forced.
    return listLabelTextTopWithUpperRowFirstSelectorStr(std::nullopt, std::nullopt, force);
}

QString CollectionItem::listLabelTextTopWithUpperRowFirstSelectorStr(const std::optional<QString> &first,
                                                                     const std::optional<QString> &second,
                                                                     bool force) const
{
    // The number is the slot at which the row's choices begin: 0 for the top row, 3 for the bottom
    // one.
    return RecordListLabels::text(*this, 0, first, second, force);
}

QString CollectionItem::listLabelTextBottomWithForceDefaultKeys(bool force) const
{
    return listLabelTextBottomWithLowerRowFirstSelectorStr(std::nullopt, std::nullopt, force);
}

QString CollectionItem::listLabelTextBottomWithLowerRowFirstSelectorStr(const std::optional<QString> &first,
                                                                        const std::optional<QString> &second,
                                                                        bool force) const
{
    return RecordListLabels::text(*this, 3, first, second, force);
}
