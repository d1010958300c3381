/*
 * Works out what must change locally to match the service's collection list: which records to
 * remove, which to update and with what options, and which to add. Both compare overloads feed
 * compareEach, one with records and one with bare catalogue rows, through small adapters that
 * offer the same value(key) call. compareEach pairs entries by id and asks optionsFor what differs
 * in a pair; no options means no change. The service list should pass checkServiceList first, as
 * the comparison dereferences its records untested. idsThatChangedKind then works on the finished
 * changes.
 */
#include "sync/CollectionComparison.h"

#include "database/ComparisonRows.h"
#include "database/RecordRow.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/MainXMLParser.h"
#include "sync/FVNetworkManager.h"

#include <QHash>
#include <QSet>

namespace {

const QString episodeCountKey = QStringLiteral("number_of_episode_items_in_collection");
const QString idKey = QStringLiteral("id_on_server");

// Booleans are not in this list, so differs compares them by their text.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A record's values by key straight from its catalogue row, as its data map would give them.
struct RowValues {
    // A reference, not a copy: the row must outlive this object, which holds in compareEach
    // because the local list keeps it.
    const RecordRow &row;
    QVariant value(const QString &key) const { return row.value(key); }
};

// A record's values by key, read from its row while it still has one: comparing needs a few
// values of each record, not a map of all of them.
struct RecordValues {
    const CollectionItem &record;
    QVariant value(const QString &key) const { return record.value(key); }
};

// Values differ unless both are present and equal: numbers by value, texts by characters.
template <typename Local>
bool differs(const QVariantMap &service, const Local &local, const QString &key)
{
    const auto s = service.constFind(key);
    const QVariant l = local.value(key);
    // A value missing on either side counts as a difference, even when both lack it. Callers that
    // don't want this use differsWhenServiceHas.
    if (s == service.cend() || !s->isValid() || !l.isValid())
        return true;
    // Comparing as doubles makes an integer 5 equal to 5.0, whichever numeric type each side was
    // read as.
    if (isNumber(*s) && isNumber(l))
        return s->toDouble() != l.toDouble();
    // A number never equals a text, so 5 and "5" differ.
    if (isNumber(*s) != isNumber(l))
        return true;
    return s->toString() != l.toString();
}

// A value the service lacks is no difference.
template <typename Local>
bool differsWhenServiceHas(const QVariantMap &service, const Local &local, const QString &key)
{
    return service.value(key).isValid() && differs(service, local, key);
}

template <typename Values>
bool isTrue(const Values &data, const QString &key)
{
    // A missing value reads as false, and so do the texts "0" and "false", so a record without a
    // lock entry is not locked.
    return data.value(key).toBool();
}

template <typename Values>
bool hasText(const Values &data, const QString &key)
{
    const QVariant value = data.value(key);
    // The value must really be a text; a number gives false although it could be converted to one.
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}

template <typename Values>
QString languageCode(const Values &data)
{
    const QString code = data.value(QStringLiteral("language")).toString();
    // The default is applied to both sides, so a record without a language equals one marked "en".
    return code.isEmpty() ? QStringLiteral("en") : code;
}

template <typename Values>
QString countryName(const Values &data)
{
    const QString name = data.value(QStringLiteral("country_country_name")).toString();
    // Works like the language default: no country and "Neutral" compare as equal.
    return name.isEmpty() ? QStringLiteral("Neutral") : name;
}

CollectionItemPtr recordOfKind(CollectionComparison::Kind kind)
{
    // Made without an id; recordOfRow then attaches the row that supplies the record's values.
    switch (kind) {
    case CollectionComparison::Kind::DiscTitles:
        return DiscItem::discTitleWithServiceId({});
    case CollectionComparison::Kind::Series:
        return SerieItem::serieWithServiceId({});
    case CollectionComparison::Kind::Movies:
        return MovieItem::movieItemWithServiceId({});
    }
    return nullptr;
}

platform::Error unreadableListError(const QString &why)
{
    return platform::Error(FVNetworkManager::errorDomain, -2,
                           QStringLiteral("The collection list of the service could not be read: ") + why);
}

template <typename Local>
QVariantMap optionsFor(bool updateProfiles, CollectionComparison::Kind kind, const Local &local, const QVariantMap &service)
{
    using Kind = CollectionComparison::Kind;
    QVariantMap options;
    const auto set = [&options](const char *key) { options.insert(QString::fromLatin1(key), true); };

    // Disc titles are settled here and never reach the language, country or episode checks. A lock
    // stops the update of data or covers, each on its own, but not that of personal data.
    if (kind == Kind::DiscTitles) {
        if (updateProfiles) {
            if (differs(service, local, QStringLiteral("data_changed")) && !isTrue(local, QStringLiteral("data_locked")))
                set("upd-data");
            if (differs(service, local, QStringLiteral("covers_changed")) && !isTrue(local, QStringLiteral("covers_locked")))
                set("upd-covers");
        }
        // For disc titles a stamp the service lacks counts as a difference; the other kinds,
        // further down, ignore it.
        if (differs(service, local, QStringLiteral("_data_changed")))
            set("upd-personal");
        return options;
    }

    // The main stamp must be present and equal on both sides, while the country and language
    // stamps count only if the service sends them. The neutral and English stamps matter only to a
    // record that holds such fields: with an empty "en_fields", a new "language_data_changed_en"
    // triggers nothing.
    if (updateProfiles
        && (differs(service, local, QStringLiteral("data_changed"))
            || differsWhenServiceHas(service, local, QStringLiteral("country_data_changed"))
            || (hasText(local, QStringLiteral("neutral_fields"))
                && differsWhenServiceHas(service, local, QStringLiteral("country_data_changed_neutral")))
            || differsWhenServiceHas(service, local, QStringLiteral("language_data_changed"))
            || (hasText(local, QStringLiteral("en_fields"))
                && differsWhenServiceHas(service, local, QStringLiteral("language_data_changed_en")))))
        set("upd-data");
    const QString serviceLanguage = languageCode(service);
    const QString serviceCountry = countryName(service);
    const bool languageDiffers = serviceLanguage != languageCode(local);
    // Applies even when profile updates are off. Both values are passed on although only one may
    // differ. If the service says "de" without a country and the local record has neither, the
    // options are "upd-data", "language" as "de", "country_country_name" as "Neutral", and
    // "upd-covers".
    if (languageDiffers || serviceCountry != countryName(local)) {
        set("upd-data");
        options.insert(QStringLiteral("language"), serviceLanguage);
        options.insert(QStringLiteral("country_country_name"), serviceCountry);
    }
    // Covers depend on the language.
    if (languageDiffers)
        set("upd-covers");
    if (differsWhenServiceHas(service, local, QStringLiteral("_data_changed")))
        set("upd-personal");

    // Any one of these is enough to sync the episodes. A missing count converts to 0, so it equals
    // a count of 0, while 12 on the service against 10 here asks for a sync. The general data
    // stamp counts only when profiles are updated.
    if (kind == Kind::Series
        && (differsWhenServiceHas(service, local, QStringLiteral("_last_episode_personal_data_changed"))
            || differsWhenServiceHas(service, local, QStringLiteral("_last_episode_added"))
            || (updateProfiles && differs(service, local, QStringLiteral("data_changed")))
            || service.value(episodeCountKey).toLongLong() != local.value(episodeCountKey).toLongLong()))
        set("sync-episodes");
    return options;
}

// Removals and updates in the order of `local`, additions in the order of `service`;
// `valuesOf` gives a local entry's values, `recordOf` its record (made only for a change).
template <typename Locals, typename ValuesOf, typename RecordOf>
QList<CollectionComparison::Change> compareEach(bool updateProfiles, CollectionComparison::Kind kind, const Locals &local,
                                                const CollectionItemList &service, ValuesOf valuesOf, RecordOf recordOf)
{
    using Kind = CollectionComparison::Kind;
    using Action = CollectionComparison::Action;
    // Each service record's map is fetched once and kept at the record's index, so the lookup, the
    // comparison and the additions can all refer to an entry by position.
    QList<QVariantMap> serviceData;
    serviceData.reserve(service.size());
    QHash<QString, qsizetype> serviceIndex;
    serviceIndex.reserve(service.size());
    for (const CollectionItemPtr &record : service)
        serviceData.append(record->data());
    // Backwards, so the first entry of an id is the one a row matches.
    for (qsizetype i = service.size() - 1; i >= 0; --i)
        serviceIndex.insert(serviceData.at(i).value(idKey).toString(), i);
    // Runs parallel to the service list; what is still false after the local pass has no local
    // counterpart.
    QList<bool> matched(service.size(), false);

    QList<CollectionComparison::Change> changes;
    for (const auto &entry : local) {
        const auto values = valuesOf(entry);
        const QString id = values.value(idKey).toString();
        // A record without an id can't be paired, so it is left alone and not reported as removed.
        if (id.isEmpty())
            continue;
        // Offline disc titles live only here: never removed, never matched.
        if (kind == Kind::DiscTitles && id.startsWith(QLatin1String("OFFLINE")))
            continue;
        const auto found = serviceIndex.constFind(id);
        if (found == serviceIndex.cend()) {
            changes.append({Action::Remove, recordOf(entry)});
            continue;
        }
        // Marked before the options are looked at, since a pair without differences must not turn
        // up as an addition below.
        matched[*found] = true;
        const QVariantMap options = optionsFor(updateProfiles, kind, values, serviceData.at(*found));
        if (options.isEmpty())
            continue;
        const CollectionItemPtr record = recordOf(entry);
        // The options are merged into what the record already carries: other entries stay, and
        // those with the same key are replaced.
        QVariantMap userInfo = record->userInfo();
        userInfo.insert(options);
        record->setUserInfo(userInfo);
        changes.append({Action::Update, record});
    }
    // With A and B here and B and C on the service, A is removed, B is updated if it differs, and
    // C is added, in that order.
    for (qsizetype i = 0; i < service.size(); ++i) {
        if (!matched.at(i))
            changes.append({Action::Add, service.at(i)});
    }
    return changes;
}

} // namespace

platform::Result<CollectionComparison::LocalRows> CollectionComparison::localRows(Kind kind)
{
    // The kind is converted by its number below, so both enums must agree; a change to one alone
    // stops the build here.
    static_assert(int(Kind::DiscTitles) == int(ComparisonRows::Kind::DiscTitles)
                  && int(Kind::Series) == int(ComparisonRows::Kind::Series)
                  && int(Kind::Movies) == int(ComparisonRows::Kind::Movies));
    return ComparisonRows::read(ComparisonRows::Kind(int(kind)));
}

platform::Result<CollectionItemList> CollectionComparison::localRecords(Kind kind)
{
    const auto rows = localRows(kind);
    // A failed read is passed on as the error, so an empty list means the catalogue has no such
    // records.
    if (!rows.ok())
        return rows.error();
    CollectionItemList records;
    records.reserve(qsizetype(rows.value().size()));
    for (const auto &row : rows.value())
        records.append(recordOfRow(kind, row));
    return records;
}

CollectionItemPtr CollectionComparison::recordOfRow(Kind kind, const std::shared_ptr<const RecordRow> &row)
{
    auto record = recordOfKind(kind);
    // The record shares the row instead of copying its values.
    record->setRow(row);
    return record;
}

CollectionItemType CollectionComparison::itemTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::DiscTitles:
        return CollectionItemType::DiscTitle;
    case Kind::Series:
        return CollectionItemType::TVSeries;
    case Kind::Movies:
        return CollectionItemType::Movie;
    }
    // Reached only for a value outside the enum.
    return CollectionItemType::None;
}

QVariantMap CollectionComparison::updateOptions(Kind kind, const QVariantMap &local, const QVariantMap &service) const
{
    return optionsFor(m_updateProfiles, kind, local, service);
}

QList<CollectionComparison::Change> CollectionComparison::compare(Kind kind, const CollectionItemList &local,
                                                                  const CollectionItemList &service) const
{
    // The caller's own records are returned in the changes, so an update writes its options into
    // the userInfo of the record passed in.
    return compareEach(m_updateProfiles, kind, local, service,
                       [](const CollectionItemPtr &record) { return RecordValues{*record}; },
                       [](const CollectionItemPtr &record) { return record; });
}

QList<CollectionComparison::Change> CollectionComparison::compare(Kind kind, const LocalRows &local,
                                                                  const CollectionItemList &service) const
{
    // A record is built only for a row that is removed or updated; unchanged rows are compared in
    // place, which keeps a large, mostly equal collection cheap.
    return compareEach(m_updateProfiles, kind, local, service,
                       [](const std::shared_ptr<const RecordRow> &row) { return RowValues{*row}; },
                       [kind](const std::shared_ptr<const RecordRow> &row) { return recordOfRow(kind, row); });
}

std::optional<platform::Error> CollectionComparison::checkServiceList(const QVariant &list)
{
    // The type must match exactly, so an invalid or empty QVariant is refused as well.
    if (list.typeId() != QMetaType::QVariantMap)
        return unreadableListError(QStringLiteral("no list"));
    const QVariantMap lists = list.toMap();
    for (const QString &key : {MainXMLParser::discItemsKey, MainXMLParser::serieItemsKey, MainXMLParser::movieItemsKey}) {
        const QVariant kind = lists.value(key);
        // A missing key yields an invalid value, which can't be converted. An empty list passes,
        // so having no titles of a kind is distinct from having no answer about them.
        if (!kind.canConvert<CollectionItemList>())
            return unreadableListError(key + QStringLiteral(" missing"));
        for (const CollectionItemPtr &item : kind.value<CollectionItemList>()) {
            // One bad entry rejects the whole list. Leaving it out instead would make its local
            // counterpart look removed from the service.
            if (!item || item->serviceId().isEmpty())
                return unreadableListError(QStringLiteral("an entry without id in ") + key);
        }
    }
    return std::nullopt;
}

QStringList CollectionComparison::idsThatChangedKind(const QList<Change> &changes)
{
    // Removals are gathered in a pass of their own because changes of different kinds may come in
    // any order, with an addition ahead of the removal it belongs to.
    QHash<QString, CollectionItemType> removed;
    for (const Change &change : changes)
        if (change.action == Action::Remove)
            removed.insert(change.item->serviceId(), change.item->itemType());
    QStringList ids;
    QSet<QString> seen;
    for (const Change &change : changes) {
        const QString id = change.item->serviceId();
        const auto found = removed.constFind(id);
        // An id removed as a movie and added as a series is reported; removed and added as the
        // same type, it is not. The set keeps an id added twice from being listed twice, and the
        // result follows the order of the additions.
        if (change.action == Action::Add && found != removed.cend() && *found != change.item->itemType()
            && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}
