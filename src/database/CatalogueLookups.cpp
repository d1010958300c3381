// Value lists read from the catalogue: the values in use and the fixed lookup tables.

#include "database/CatalogueLookups.h"

#include "database/LookupRows.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"

#include <algorithm>

using LookupRows::databaseLocalized;
using LookupRows::Row;

namespace {

// Turns short SQL queries into string lists or into lists of string-keyed maps. A method runs its
// query through LookupRows and usually hands the rows to one of the helpers below, which decides
// the keys: "name" keeps the stored text to match on, "name_localized" the text to show. The
// helpers read columns by position, so the column order of a SELECT and its helper have to change
// together. Order comes from the SQL, except that genres and countries are sorted after
// translation and some lists are joined from two sources. Nothing is cached in this class, so each
// call queries again.
const QString idKey = QStringLiteral("id");
const QString valueKey = QStringLiteral("value");
const QString nameKey = QStringLiteral("name");
const QString localizedKey = QStringLiteral("name_localized");
const QString iconKey = QStringLiteral("icon_name");

// {"name", "name_localized"} with both the stored text.
QVariantList plainEntries(const QList<QVariant> &values)
{
    // Order and duplicates pass through unchanged, so sorting and uniqueness are the query's job.
    QVariantList entries;
    for (const QVariant &value : values)
        entries << QVariantMap{{nameKey, value.toString()}, {localizedKey, value.toString()}};
    return entries;
}

// A null value becomes an empty string instead of being dropped; callers that want no blanks
// remove them afterwards.
QStringList texts(const QList<QVariant> &values)
{
    QStringList list;
    for (const QVariant &value : values)
        list << value.toString();
    return list;
}

// nameColumn is the position of the type name in the row. withRowid says that column 0 holds a
// rowid; without it the row has no id of its own and column 0 may be the name itself.
QVariantList typeEntries(const QList<Row> &rows, int nameColumn, bool withRowid)
{
    QVariantList entries;
    for (const Row &row : rows) {
        const QVariant name = row.value(nameColumn);
        if (!name.isValid())
            continue;
        const QString text = name.toString();
        // The id is -1 for types that come from no lookup table, so only other ids can be used as
        // a rowid.
        entries << QVariantMap{{idKey, withRowid ? row.value(0) : QVariant(qint64(-1))},
                               {valueKey, text}, {nameKey, text}, {localizedKey, text}};
    }
    return entries;
}

// Lookup tables with a display name and an internal (service) name.
QVariantList internalNameEntries(const QList<Row> &rows)
{
    // Expects the columns in the order rowid, display name, internal name.
    QVariantList entries;
    for (const Row &row : rows) {
        // The size test has to come first, because indexing past the end of a row is not allowed.
        // A row lacking either name is left out whole.
        if (row.size() < 3 || !row[1].isValid() || !row[2].isValid())
            continue;
        // "name" takes the internal name from column 2, and only the display name from column 1 is
        // translated, so "name" stays the same in every language.
        entries << QVariantMap{{idKey, row[0]}, {nameKey, row[2].toString()},
                               {localizedKey, databaseLocalized(row[1].toString())}};
    }
    return entries;
}

// Sorting happens here and not in SQL because the translated text exists only after the rows are
// read. The sort is stable: entries that compare equal keep the order the query gave them.
void sortByLocalizedName(QVariantList &entries, Qt::CaseSensitivity cs)
{
    std::stable_sort(entries.begin(), entries.end(), [cs](const QVariant &a, const QVariant &b) {
        return platform::Collation::compare(a.toMap().value(localizedKey).toString(),
                                            b.toMap().value(localizedKey).toString(), cs) < 0;
    });
}

// Going through an integer gives plain digits: 100000000 stays "100000000" even if the column
// holds it as a real, which as text could come out in exponent form.
QStringList decimalTexts(const QList<QVariant> &values)
{
    QStringList list;
    for (const QVariant &value : values)
        list << QString::number(value.toLongLong());
    return list;
}

} // namespace

QVariantList CatalogueLookups::getAllDiscItemTypes()
{
    // The name is column 1 here, behind the rowid.
    return typeEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT DISTINCT ROWID, name as disc_item_type_name FROM disc_item_types ORDER BY sort")), 1, true);
}

QVariantList CatalogueLookups::getAllMovieItemTypes()
{
    return typeEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT DISTINCT _type FROM movie_items WHERE _type IS NOT NULL")), 0, false);
}

QVariantList CatalogueLookups::getAllTypesForDiscAndMovieItems()
{
    // Disc types go first, in their sort order and with real rowids. A movie type is added only if
    // no disc type has exactly that name, so a name found in both keeps the disc entry; added ones
    // carry the id -1.
    QVariantList entries = getAllDiscItemTypes();
    QStringList names;
    for (const QVariant &entry : entries)
        names << entry.toMap().value(nameKey).toString();
    for (const QVariant &entry : getAllMovieItemTypes())
        if (!names.contains(entry.toMap().value(nameKey).toString()))
            entries << entry;
    return entries;
}

QStringList CatalogueLookups::getAllHowWatchedValues()
{
    QStringList values = texts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT how FROM watched_events where how NOT NULL")));
    // A null QString equals an empty one in Qt, so this removes stored empty texts, which the NOT
    // NULL condition lets through.
    values.removeAll(QString());
    return values;
}

QVariantList CatalogueLookups::getAllGenres()
{
    QVariantList entries;
    for (const Row &row : LookupRows::select(m_catalogue, QStringLiteral("SELECT ROWID, name FROM genres"))) {
        if (!row.value(1).isValid())
            continue;
        const QString name = row[1].toString();
        entries << QVariantMap{{idKey, row[0]}, {nameKey, name}, {localizedKey, databaseLocalized(name)}};
    }
    // Has to follow the loop, since it sorts by the translated names and not by the stored ones.
    sortByLocalizedName(entries, Qt::CaseInsensitive);
    return entries;
}

QVariantList CatalogueLookups::getAllCountries()
{
    QVariantList entries;
    for (const Row &row : LookupRows::select(m_catalogue, QStringLiteral("SELECT ROWID, name FROM countries"))) {
        if (!row.value(1).isValid())
            continue;
        const QString name = row[1].toString();
        // The icon name is made from the stored name, not the translated one, so a stored "France"
        // gives "france" in every language.
        entries << QVariantMap{{idKey, row[0]}, {nameKey, name}, {localizedKey, databaseLocalized(name)},
                               {iconKey, name.toLower()}};
    }
    sortByLocalizedName(entries, Qt::CaseSensitive);
    return entries;
}

QVariantList CatalogueLookups::getAllCategories()
{
    // Ordering by UPPER keeps "action" and "Adventure" together instead of putting all capitals
    // first; SQLite's built-in UPPER folds only ASCII letters.
    return plainEntries(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT name FROM categories ORDER BY UPPER(name) ASC")));
}

QVariantList CatalogueLookups::getAllPurchasePlaces()
{
    // UNION drops duplicates across the two tables, so a place used for a disc and a movie is
    // listed once. The final ORDER BY sorts the combined result, not just the second half.
    return plainEntries(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT _purchase_place FROM disc_items WHERE _purchase_place IS NOT NULL UNION "
        "SELECT DISTINCT _purchase_place FROM movie_items WHERE _purchase_place IS NOT NULL ORDER BY _purchase_place ASC")));
}

QStringList CatalogueLookups::getAllLentTo()
{
    QStringList names = texts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT _lent_to FROM disc_items UNION SELECT DISTINCT _lent_to FROM movie_items ORDER BY _lent_to ASC")));
    // The query has no condition on null, so titles that are not lent can add a blank; this takes
    // it out.
    names.removeAll(QString());
    return names;
}

QStringList CatalogueLookups::getAllLocations()
{
    // Blanks are not removed here, so an empty stored location stays in this list and in
    // getAllFilterLocations.
    return texts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT _location FROM disc_items union SELECT DISTINCT _location FROM movie_items ORDER BY _location ASC")));
}

QVariantList CatalogueLookups::getAllFilterLocations()
{
    QList<QVariant> values;
    for (const QString &location : getAllLocations())
        values << location;
    return plainEntries(values);
}

QVariantList CatalogueLookups::getAllStudios()
{
    return plainEntries(LookupRows::firstColumn(m_catalogue, QStringLiteral("SELECT DISTINCT name FROM studios ORDER BY name ASC")));
}

QVariantList CatalogueLookups::getAllProductionCompanies()
{
    return plainEntries(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT name FROM production_companies ORDER BY name ASC")));
}

QList<std::shared_ptr<DiscItem>> CatalogueLookups::getAllBoxSets()
{
    QList<std::shared_ptr<DiscItem>> boxSets;
    // The ids arrive as a finished list before the first title is requested. Rows sharing a server
    // id give one box set.
    for (const QVariant &id : LookupRows::firstColumn(m_catalogue, QStringLiteral(
             "SELECT DISTINCT id_on_server FROM disc_items WHERE is_box_set_on_server = 1")))
        boxSets << DiscItem::discTitleWithServiceId(id.toString());
    return boxSets;
}

QVariantList CatalogueLookups::getAllWatchedPersons()
{
    // The two general entries are present whatever the settings or the recorded events. "name"
    // holds the untranslated text.
    QVariantList entries{
        QVariantMap{{QStringLiteral("termKey"), QStringLiteral("notWatched")}, {nameKey, QStringLiteral("Not watched")},
                    {localizedKey, platform::localized(QStringLiteral("Not watched"))}},
        QVariantMap{{QStringLiteral("termKey"), QStringLiteral("watched")}, {nameKey, QStringLiteral("Watched")},
                    {localizedKey, platform::localized(QStringLiteral("Watched"))}}};
    // Entries for single persons are added only with the extended watched option; otherwise the
    // events are not even queried.
    if (!RecordSettings::watchedOptionExtended())
        return entries;
    const QStringList names = texts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT name FROM watched_events ORDER BY name ASC")));
    const QString notWatchedBy = platform::localized(QStringLiteral("Not Watched By"));
    const QString watchedBy = platform::localized(QStringLiteral("Watched By"));
    // Each person appears twice under the same "name", so only "termKey" tells the two entries
    // apart. With Anna and Ben the list has six entries: the two general ones, both
    // "notWatchedBy", then both "watchedBy".
    for (const QString &name : names)
        entries << QVariantMap{{QStringLiteral("termKey"), QStringLiteral("notWatchedBy")}, {nameKey, name},
                               {localizedKey, QString(notWatchedBy + QLatin1Char(' ') + name)}};
    for (const QString &name : names)
        entries << QVariantMap{{QStringLiteral("termKey"), QStringLiteral("watchedBy")}, {nameKey, name},
                               {localizedKey, QString(watchedBy + QLatin1Char(' ') + name)}};
    return entries;
}

QStringList CatalogueLookups::getAllBudgets()
{
    // The comparison with 0 also drops nulls, since a comparison with null is not true in SQL.
    return decimalTexts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT budget FROM movie_items WHERE budget > 0 ORDER BY budget ASC")));
}

QStringList CatalogueLookups::getAllRevenues()
{
    return decimalTexts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT revenue FROM movie_items WHERE revenue > 0 ORDER BY revenue ASC")));
}

QStringList CatalogueLookups::getAllYears()
{
    // The bound is exclusive: 1900 is left out and 1901 kept, and null or 0 fails as well. A year
    // found in both tables is listed once.
    return decimalTexts(LookupRows::firstColumn(m_catalogue, QStringLiteral(
        "SELECT DISTINCT production_year FROM disc_items WHERE production_year>1900 UNION "
        "SELECT DISTINCT production_year FROM movie_items WHERE production_year>1900 ORDER BY production_year ASC")));
}

std::optional<QVariantList> CatalogueLookups::getAllRuntimes()
{
    // Starting values that any usable running time replaces; if they are still there after the
    // loop, no table had one.
    qint64 lowest = 2147483647;
    qint64 highest = 0;
    for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
        // The table name is put into the text because SQL cannot bind identifiers; it comes only
        // from the fixed list above.
        const QString sql = QStringLiteral("SELECT min(running_time), max(running_time) FROM %1 WHERE running_time > 0")
                                .arg(QLatin1String(table));
        for (const Row &row : LookupRows::select(m_catalogue, sql)) {
            const qint64 minimum = row.value(0).toLongLong();
            const qint64 maximum = row.value(1).toLongLong();
            // min and max over no matching rows still return one row, of nulls, which read as 0.
            // Without the test for a positive minimum an empty table would pull the lowest value
            // down to 0.
            if (minimum > 0 && minimum < lowest)
                lowest = minimum;
            if (maximum > highest)
                highest = maximum;
        }
    }
    if (lowest == 2147483647 || highest == 0)
        return std::nullopt;
    // Rounds down to a full ten minutes below and to the next ten above. Running times from 87 to
    // 142 give 80 and 150, thus eight steps from "1:20" to "2:30"; a longest time of exactly 150
    // gives 160.
    lowest = lowest / 10 * 10;
    highest = highest / 10 * 10 + 10;
    QVariantList buckets;
    for (qint64 minutes = lowest; minutes <= highest; minutes += 10)
        buckets << QVariantMap{{valueKey, minutes},
                               {nameKey, QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))}};
    return buckets;
}

QVariantList CatalogueLookups::getAllDigitalCopies()
{
    return internalNameEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT ROWID, name, name_internal FROM digital_copies ORDER BY sort")));
}

QVariantList CatalogueLookups::getAllRegionCodes()
{
    return internalNameEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT ROWID, name, name_internal FROM region_codes ORDER BY sort")));
}

// A region code that belongs to no disc type is offered for every type.
QVariantList CatalogueLookups::getAllRegionCodesForDiscItemType(const QString &discItemTypeName)
{
    // The LEFT JOIN keeps codes without a matching type row, whose DIT.name is then null; an inner
    // join would lose them. An unknown type name therefore still returns these general codes.
    return internalNameEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT RC.rowid, RC.name, RC.name_internal FROM region_codes RC "
        "LEFT JOIN disc_item_types DIT ON DIT.rowid = RC.disc_item_type_id "
        "WHERE DIT.name = ? OR DIT.name IS NULL ORDER BY RC.sort"), {discItemTypeName}));
}

QVariantList CatalogueLookups::getAllHighDynamicRanges()
{
    return internalNameEntries(LookupRows::select(m_catalogue, QStringLiteral(
        "SELECT ROWID, name, name_internal FROM high_dynamic_ranges ORDER BY sort")));
}

QVariantList CatalogueLookups::getAllAspectRatios()
{
    QStringList resource;
    for (const QVariant &value : LookupRows::defaultValues().value(QStringLiteral("aspectRatios")).toList())
        resource << value.toString();
    QVariantList entries;
    // Ratios in use that the default list lacks come first, in the query's order; those it
    // contains are skipped here, since the loop below adds them.
    for (const QVariant &value : LookupRows::firstColumn(m_catalogue, QStringLiteral(
             "SELECT DISTINCT aspect_ratio FROM disc_items WHERE aspect_ratio IS NOT NULL ORDER BY aspect_ratio ASC")))
        if (!resource.contains(value.toString()))
            entries << QVariantMap{{nameKey, value.toString()}, {localizedKey, value.toString()}};
    // The defaults follow in their own order, whether or not a disc uses them.
    for (const QString &ratio : resource)
        entries << QVariantMap{{nameKey, ratio}, {localizedKey, ratio}};
    return entries;
}
