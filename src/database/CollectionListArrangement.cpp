#include "database/CollectionListArrangement.h"
#include "database/CollectionListArrangementParts.h"
#include "database/CollectionListKeptPlaces.h"
#include "database/CollectionListNumberKeys.h"

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionSections.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"
#include "model/CollectionItem.h"
#include "model/RecordDisplay.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCollator>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

using CollectionListArrangementParts::keptKey;
using CollectionListArrangementParts::keptWithRow;
using CollectionListArrangementParts::placeText;
using CollectionListArrangementParts::rowContext;
using CollectionListKeptPlaces::byPlaces;
using CollectionListKeptPlaces::keepPlaces;
using CollectionListKeptPlaces::keptPlaces;
using CollectionListKeptPlaces::KeptPlaces;
using CollectionListKeptPlaces::PlacesReader;
using CollectionListKeptPlaces::splice;
using CollectionListKeptPlaces::titlePlaceContext;
using CollectionListKeptPlaces::titlePlaces;
using CollectionListNumberKeys::NumberKey;
using CollectionListNumberKeys::NumberValue;
using CollectionListNumberKeys::numberKeys;
using CollectionListNumberKeys::numberValue;
using CollectionListNumberKeys::rankedOrder;
using CollectionListNumberKeys::rowNumber;
using CollectionListNumberKeys::rowNumberValue;
using SortValue = FVCustomSortDescriptor::SortValue;

namespace {

struct SortEntry {
    FVCustomSortDescriptor::SortValue primary;
    FVCustomSortDescriptor::SortValue secondary;
};

// Properties worked out from a title's own columns alone, with every column a kind reads for
// them (a row belongs to one kind, so one context serves all kinds).
const QHash<QString, QStringList> &rowProperties()
{
    static const QHash<QString, QStringList> properties{
        {QStringLiteral("conclusiveRating"), {QStringLiteral("_rating"), QStringLiteral("rating")}},
        {QStringLiteral("productionYear"), {QStringLiteral("production_year")}},
        {QStringLiteral("parentalRating"), {QStringLiteral("parental_rating"), QStringLiteral("country_parental_rating")}},
        {QStringLiteral("releaseDate"),
         {QStringLiteral("release_date"), QStringLiteral("country_release_date"), QStringLiteral("country_first_aired")}},
        {QStringLiteral("lastWatchedDateInt"), {QStringLiteral("conc_watched_dates")}},
        {QStringLiteral("completenessValue"), {QStringLiteral("completeness")}},
    };
    return properties;
}

const QString groupsKey = QStringLiteral("conclusiveGroups");

// Section keys of properties that read a column of the title's row, its table telling which one
// (or, for a movie or series, giving the media type itself); only sections read them.
const QHash<QString, QStringList> &sectionProperties()
{
    static const QHash<QString, QStringList> properties{
        {QStringLiteral("type"), {QStringLiteral("disc_item_type_name"), QStringLiteral("_type")}},
        {QStringLiteral("mediaType"), {QStringLiteral("media_type")}},
    };
    return properties;
}

// Where a held key's sections begin: no place text holds it.
const QString sectionsMark = QStringLiteral("|sections|");

} // namespace

QString CollectionListArrangementParts::rowContext(const char *what, const QString &key, const QString &selector)
{
    if (key != keptKey && !key.startsWith(QLatin1String("data.")) && !rowProperties().contains(key))
        return {};
    const QLocale locale = platform::Collation::locale();
    return QString::fromLatin1(what) + QLatin1Char('|') + key + QLatin1Char('|') + selector + QLatin1Char('|')
        + locale.name() + QLatin1Char('|') + locale.bcp47Name()
        + (RecordSettings::preferOriginalTitle() ? QLatin1String("|original") : QLatin1String("|title"))
        + (RecordSettings::dontUseSort() ? QLatin1String("|unsorted") : QLatin1String("|sorted"));
}

QString CollectionListArrangementParts::placeText(const QVariantMap &sorting, bool ascending)
{
    const QString key = sorting.value(QStringLiteral("sort-items-key")).toString();
    const QString selector = sorting.value(QStringLiteral("sort-selector-key")).toString();
    const QString secondaryKey = sorting.value(QStringLiteral("secondary-sort-items-key")).toString();
    const QString primaryText = rowContext("sort", key, selector);
    const QString secondaryText = secondaryKey.isEmpty() ? QString() : rowContext("sort", secondaryKey, selector);
    if (primaryText.isEmpty() || (!secondaryKey.isEmpty() && secondaryText.isEmpty()))
        return {};
    return QStringLiteral("place|") + primaryText + QLatin1Char('|') + secondaryText
        + (ascending ? QLatin1String("|ascending") : QLatin1String("|descending"))
        + (sorting.value(QStringLiteral("zero/negative-values-last")).toBool() ? QLatin1String("|last")
                                                                                : QLatin1String("|first"));
}

std::shared_ptr<const CollectionListArrangementParts::KeptSortValue>
CollectionListArrangementParts::keptForm(const SortValue &value)
{
    if (value.collationKey)
        return std::make_shared<const KeptCollationKey>(*value.collationKey, value.rank);
    return std::make_shared<const KeptWhole>(value);
}

QString CollectionListArrangementParts::sectionRowContext(const QString &mode, const QString &key)
{
    if (mode == QLatin1String("title"))
        return rowContext("section", key, {});
    // Stars of a rating hang on its number alone too, a month on the time zone as well; watch
    // times also on today.
    static const QSet<QString> valueModes{QStringLiteral("value"), QStringLiteral("localized_value"),
                                          QStringLiteral("concat_values"), QStringLiteral("collection_num"),
                                          QStringLiteral("time"), QStringLiteral("rating"), QStringLiteral("type"),
                                          QStringLiteral("date")};
    if ((!key.startsWith(QLatin1String("data.")) && !rowProperties().contains(key) && !sectionProperties().contains(key))
        || !valueModes.contains(mode))
        return {};
    return QStringLiteral("section|") + mode + QLatin1Char('|') + key + QLatin1Char('|') + platform::preferredLanguage()
        + QLatin1Char('|') + platform::Bundle::resourceDirectory()
        + (mode == QLatin1String("date") ? QLatin1Char('|') + QString::fromUtf8(QTimeZone::systemTimeZoneId()) : QString());
}

bool CollectionListArrangementParts::sectionKeptWithRow(const QString &mode, const QString &key)
{
    return !sectionProperties().contains(key) && mode != QLatin1String("date");
}

QString CollectionListArrangementParts::groupsRowContext(const QString &mode, const QString &key, const QVariantList &groupsInfo)
{
    if (mode != QLatin1String("groups") || key != groupsKey)
        return {};
    QString text = QStringLiteral("section|groups|") + key + QLatin1Char('|') + platform::preferredLanguage()
        + QLatin1Char('|') + platform::Bundle::resourceDirectory() + QStringLiteral("|disc")
        + QString::number(RecordSettings::tvSeriesOnDisc());
    for (const QVariant &entry : groupsInfo) {
        const QVariantMap group = entry.toMap();
        text += QLatin1Char('\x1f') + group.value(QStringLiteral("name_english")).toString();
        if (const auto localized = group.constFind(QStringLiteral("name_localized")); localized != group.constEnd())
            text += QLatin1Char('\x1e') + localized->toString();
    }
    return text;
}

CollectionListArrangementParts::RowKeyReader::RowKeyReader(const QString &key)
{
    if (key.startsWith(QLatin1String("data."))) {
        m_kind = Kind::field;
        m_names = {key.mid(int(std::strlen("data.")))};
    } else if (key == QLatin1String("productionYear")) {
        m_kind = Kind::field;
        m_names = {QStringLiteral("production_year")};
    } else if (key == QLatin1String("completenessValue")) {
        m_kind = Kind::field;
        m_names = {QStringLiteral("completeness")};
    } else if (key == QLatin1String("conclusiveRating")) {
        m_kind = Kind::rating;
        m_names = {QStringLiteral("_rating"), QStringLiteral("rating")};
    } else if (key == QLatin1String("lastWatchedDateInt")) {
        m_kind = Kind::watched;
        m_names = {QStringLiteral("conc_watched_dates")};
    }
}

const std::array<int, 2> &CollectionListArrangementParts::RowKeyReader::columnsOf(const RecordRow &row)
{
    for (const auto &[layout, columns] : m_columns)
        if (layout == row.layout().get())
            return columns;
    std::array<int, 2> columns{-1, -1};
    for (qsizetype n = 0; n < m_names.size(); ++n)
        columns[size_t(n)] = row.layout()->indexOf(m_names.at(n));
    return m_columns.emplace_back(row.layout().get(), columns).second;
}

QVariant CollectionListArrangementParts::RowKeyReader::operator()(const RecordRow &row)
{
    const std::array<int, 2> &columns = columnsOf(row);
    switch (m_kind) {
    case Kind::none:
        break;
    case Kind::field:
        return row.value(columns[0]);
    case Kind::rating:
        return RecordDisplay::conclusiveRating(row.value(columns[0]), row.value(columns[1]));
    case Kind::watched: {
        const QByteArrayView text = row.text(columns[0]);
        if (!text.isNull())
            return RecordDisplay::lastWatchedDateInt(text);
        const QVariant value = row.value(columns[0]);
        return RecordDisplay::lastWatchedDateInt(QByteArrayView(value.toString().toUtf8()));
    }
    }
    return {};
}

std::optional<QVariant> CollectionListArrangementParts::RowKeyReader::number(const RecordRow &row)
{
    if (m_kind == Kind::field && !row.text(columnsOf(row)[0]).isNull())
        return std::nullopt;
    QVariant value = (*this)(row);
    if (value.typeId() == QMetaType::QString)
        return std::nullopt;
    return value;
}

QVariant CollectionListArrangement::RowNumber::value() const
{
    switch (kind) {
    case integer:
        return qint64(bits);
    case real:
        return std::bit_cast<double>(bits);
    case unread:
    case none:
        break;
    }
    return {};
}

QStringList CollectionListArrangementParts::columnsRead(const QString &key)
{
    if (key == keptKey) {
        return {QStringLiteral("_sort_title"), QStringLiteral("original_title"), QStringLiteral("sort_title"),
                QStringLiteral("_title"), QStringLiteral("title")};
    }
    if (key == groupsKey)
        return {QStringLiteral("group_name"), QStringLiteral("conc_connected_items_groups")};
    if (const auto property = rowProperties().constFind(key); property != rowProperties().constEnd())
        return *property;
    if (const auto property = sectionProperties().constFind(key); property != sectionProperties().constEnd())
        return *property;
    return {key.mid(int(std::strlen("data.")))};
}

QString CollectionListArrangement::heldKey(const QVariantMap &sorting, bool ascending)
{
    if (sorting.value(QStringLiteral("sort-items-key")).toString().isEmpty())
        return {};
    const QString places = placeText(sorting, ascending);
    if (places.isEmpty())
        return {};
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    return places + sectionsMark + mode + QLatin1Char('|') + sectionKey + QLatin1Char('|')
        + CollectionListArrangementParts::sectionRowContext(mode, sectionKey);
}

QString CollectionListArrangement::heldSections(const QString &heldKey)
{
    const qsizetype at = heldKey.indexOf(sectionsMark);
    return at < 0 ? QString() : heldKey.mid(at);
}

QStringList CollectionListArrangement::titleColumns()
{
    return CollectionListArrangementParts::columnsRead(keptKey);
}

QStringList CollectionListArrangement::heldColumns(const QVariantMap &sorting)
{
    const QString key = sorting.value(QStringLiteral("sort-items-key")).toString();
    const QString secondaryKey = sorting.value(QStringLiteral("secondary-sort-items-key")).toString();
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    if (key.isEmpty())
        return {};
    QStringList columns = CollectionListArrangementParts::columnsRead(key);
    if (!secondaryKey.isEmpty())
        columns += CollectionListArrangementParts::columnsRead(secondaryKey);
    if (!sectionKey.isEmpty() && !CollectionListArrangementParts::sectionRowContext(mode, sectionKey).isEmpty())
        columns += CollectionListArrangementParts::columnsRead(sectionKey);
    columns.removeDuplicates();
    return columns;
}

void CollectionListArrangement::sortRecords(CollectionItemList &records, const QVariantMap &sorting, bool ascending,
                                            Rows *given, const Order *held, Order *sorted, Numbers *numbersRead,
                                            TitlePlaces *titlePlacesRead)
{
    if (numbersRead)
        numbersRead->clear();
    const QString key = sorting.value(QStringLiteral("sort-items-key")).toString();
    if (key.isEmpty()) {
        if (sorted) {
            sorted->resize(size_t(records.size()));
            for (size_t i = 0; i < sorted->size(); ++i)
                (*sorted)[i] = quint32(i);
        }
        return;
    }
    const QString selector = sorting.value(QStringLiteral("sort-selector-key")).toString();
    FVCustomSortDescriptor primary(key, ascending, selector);
    primary.setZeroAndNegativeValueLast(sorting.value(QStringLiteral("zero/negative-values-last")).toBool());
    const QString secondaryKey = sorting.value(QStringLiteral("secondary-sort-items-key")).toString();
    std::optional<FVCustomSortDescriptor> secondary;
    if (!secondaryKey.isEmpty())
        secondary.emplace(secondaryKey, ascending, selector);

    const QString primaryText = rowContext("sort", key, selector);
    const QString secondaryText = secondary ? rowContext("sort", secondaryKey, selector) : QString();
    const QString places = placeText(sorting, ascending);
    const bool placesKept = !places.isEmpty();
    // A property's values are worked out again when its places are not enough (the other
    // direction, a changed row), as they are quick to make: keeping them too would cost the first
    // rebuild of each such sort a block per row.
    const RecordRow::Context primaryContext(rowProperties().contains(key) ? QString() : primaryText);
    const RecordRow::Context secondaryContext(secondaryText);
    const RecordRow::Context placeContext(places);

    RowKeeper primaryKeeper(primaryContext.isEmpty() ? QStringList() : CollectionListArrangementParts::columnsRead(key));
    RowKeeper secondaryKeeper(secondaryContext.isEmpty() ? QStringList() : CollectionListArrangementParts::columnsRead(secondaryKey));
    RowKeeper placeKeeper(placesKept ? CollectionListArrangementParts::columnsRead(key) + (secondary ? CollectionListArrangementParts::columnsRead(secondaryKey) : QStringList())
                                     : QStringList());

    // Each record's row: the caller's, or asked for once (the record locks to hand it out) when
    // a value is kept with it.
    const bool rowsGiven = given && given->size() == size_t(records.size());
    Rows asked;
    Rows &rows = rowsGiven ? *given : asked;
    if (!rowsGiven && (placesKept || !primaryContext.isEmpty() || !secondaryContext.isEmpty())) {
        rows.reserve(size_t(records.size()));
        for (const CollectionItemPtr &record : std::as_const(records))
            rows.push_back(record->row());
    }
    const auto reorder = [&records, &rows, rowsGiven, sorted](const std::vector<quint32> &order) {
        if (sorted)
            *sorted = order;
        CollectionItemList inOrder;
        inOrder.reserve(records.size());
        CollectionItemPtr *unsorted = records.data();
        for (const quint32 i : order)
            inOrder.append(std::move(unsorted[i]));
        records = std::move(inOrder);
        if (rowsGiven) {
            Rows sortedRows;
            sortedRows.reserve(rows.size());
            for (const quint32 i : order)
                sortedRows.push_back(std::move(rows[i]));
            rows = std::move(sortedRows);
        }
    };
    std::vector<quint32> order(size_t(records.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = quint32(i);

    // Values and collation keys are made once per record, not once per comparison; the sort
    // moves plain indices. The values of thousands of records take megabytes, given back after
    // the sort: rebuilds run on any of the pool's threads, and room kept per thread stayed held
    // on each. The allocator keeps what is freed, so the next sort's room is not faulted in anew.
    std::vector<SortValue> primaries;
    std::vector<SortValue> secondaries;
    const CollectionItem::KeyReader readPrimary(key);
    const CollectionItem::KeyReader readSecondary(secondaryKey);
    const auto rowAt = [&rows](qsizetype i) { return rows.empty() ? nullptr : rows[size_t(i)].get(); };
    CollectionListArrangementParts::RowKeyReader readPrimaryRow(key);
    // A row field, or a property made of the row's fields, is read from the row itself, without
    // the record's lock; only a text's collation key is looked for among what the row keeps.
    const auto primaryOfRow = [&](const RecordRow *row, const QVariant &value) {
        if (value.typeId() != QMetaType::QString)
            return primary.sortValue(value);
        return keptWithRow(row, primaryContext, primaryKeeper, [&] { return primary.sortValue(value); });
    };
    const auto primaryValue = [&](qsizetype i) {
        const RecordRow *row = rowAt(i);
        if (row && readPrimaryRow.readsRows())
            return primaryOfRow(row, readPrimaryRow(*row));
        return keptWithRow(row, primaryContext, primaryKeeper,
                           [&] { return primary.sortValue(readPrimary(*std::as_const(records).at(i))); });
    };
    const auto secondaryValue = [&](qsizetype i) {
        return keptWithRow(rowAt(i), secondaryContext, secondaryKeeper,
                           [&] { return secondary->sortValue(readSecondary(*std::as_const(records).at(i))); });
    };
    const auto makeEntry = [&](qsizetype i) {
        return SortEntry{primaryValue(i), secondary ? secondaryValue(i) : SortValue()};
    };
    const auto compareValues = [&](const SortValue &primaryA, const SortValue &primaryB, const SortValue *secondaryA,
                                   const SortValue *secondaryB) {
        const int result = primary.compareSortValues(primaryA, primaryB);
        if (result != 0 || !secondary)
            return result < 0;
        return secondary->compareSortValues(*secondaryA, *secondaryB) < 0;
    };
    const auto compareEntries = [&](const SortEntry &a, const SortEntry &b) {
        return compareValues(a.primary, b.primary, &a.secondary, &b.secondary);
    };

    // Only the records a splice meets are made entries.
    const auto spliced = [&](const std::vector<quint32> &placed, std::vector<quint32> unplaced) {
        std::unordered_map<quint32, SortEntry> made; // its entries stay in place as it grows
        const auto entryOf = [&](quint32 i) -> const SortEntry & {
            auto it = made.find(i);
            if (it == made.end())
                it = made.emplace(i, makeEntry(qsizetype(i))).first;
            return it->second;
        };
        const auto spliceBefore = [&](quint32 a, quint32 b) {
            const SortEntry &ea = entryOf(a);
            return compareEntries(ea, entryOf(b));
        };
        reorder(splice(placed, std::move(unplaced), spliceBefore));
    };

    // The records the last list of this sort held, in its order: they keep it, and the few
    // others (new or changed rows) are put in among them. No row is asked for its place.
    if (held && placesKept && held->size() <= order.size() && order.size() - held->size() <= order.size() / 8) {
        std::vector<char> isHeld(order.size(), 0);
        for (const quint32 i : *held)
            isHeld[i] = 1;
        std::vector<quint32> unplaced;
        for (quint32 i = 0; i < quint32(order.size()); ++i)
            if (!isHeld[i])
                unplaced.push_back(i);
        if (unplaced.empty())
            reorder(*held);
        else
            spliced(*held, std::move(unplaced));
        return;
    }

    const bool byTitle = !secondary && key == keptKey && !primaryContext.isEmpty()
        && (!ascending || !primary.zeroAndNegativeValueLast());
    const bool thenByTitle = secondary && secondaryKey == keptKey && !secondaryContext.isEmpty();
    const RecordRow::Context titleContext = titlePlaceContext(selector);
    // By the title in the other direction: the title's places reversed are its places, so it
    // keeps none of its own (a first switch would store one per row, and each rebuild read two).
    const bool titleReversed = byTitle && !(titleContext == placeContext);
    TitlePlaces *known = CollectionListKeptPlaces::knownPlaces(titlePlacesRead, titleContext, rows.size());
    std::optional<std::optional<KeptPlaces>> titlesRead;
    // Numbers then the title: the numbers are read from the rows about as quickly as places
    // would be, in the same pass as the title's places, so no place of such a sort is kept (a
    // first sort of it would read and store one per row, and its rows' kept blocks would grow).
    std::optional<std::vector<NumberKey>> numbers;
    std::vector<NumberValue> numbersValues;
    if (thenByTitle && !rows.empty()) {
        RowKeeper titleKeeper(CollectionListArrangementParts::columnsRead(keptKey));
        PlacesReader title(titleContext, titleKeeper, rows.size(), known);
        std::vector<NumberValue> values;
        values.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const RecordRow *row = rows[i].get();
            if (row && readPrimaryRow.readsRows()) {
                const QVariant read = readPrimaryRow(*row);
                const std::optional<NumberValue> number = rowNumberValue(read);
                values.push_back(number ? *number : numberValue(primaryOfRow(row, read), false));
            } else {
                values.push_back(numberValue(primaryValue(qsizetype(i)), false));
            }
            title.read(row, i);
        }
        numbers = numberKeys(values, ascending, primary.zeroAndNegativeValueLast());
        if (numbers)
            titlesRead = title.result();
        // Kept in the records' new order below, for sections of the same key.
        if (numbers && numbersRead && sorting.value(QStringLiteral("section-title-key")).toString() == key)
            numbersValues = std::move(values);
    }
    // A search or a filter lists some of the rows the last sort placed: ordering by those places
    // (stable) gives the comparison's order without comparing texts again. A few rows without a
    // place (an edit) are put in among the others, which are not compared again.
    if (placesKept && !numbers && !titleReversed) {
        std::optional<KeptPlaces> kept;
        if (thenByTitle && !(titleContext == placeContext)) {
            // The title's places are read in the same pass, for the sort below when these fail.
            RowKeeper titleKeeper(CollectionListArrangementParts::columnsRead(keptKey));
            PlacesReader own(placeContext, placeKeeper, rows.size());
            PlacesReader title(titleContext, titleKeeper, rows.size(), known);
            for (size_t i = 0; i < rows.size(); ++i) {
                own.read(rows[i].get(), i);
                title.read(rows[i].get(), i);
            }
            kept = own.result();
            titlesRead = title.result();
        } else {
            kept = keptPlaces(rows, placeContext, placeKeeper, placeContext == titleContext ? known : nullptr);
        }
        if (kept) {
            if (kept->unplaced.empty()) {
                std::stable_sort(order.begin(), order.end(),
                                 [&kept](quint32 a, quint32 b) { return kept->places[a] < kept->places[b]; });
                reorder(order);
                return;
            }
            if (kept->sorting && kept->unplaced.size() <= order.size() / 8) {
                spliced(byPlaces(*kept, order.size()), kept->unplaced);
                return;
            }
        }
        if (titleContext == placeContext)
            titlesRead = std::move(kept);
    }

    // By the title, first or second: numbers compared, not collation keys, and the order's own
    // tie by the records' indices.
    if ((byTitle || numbers) && !rows.empty()) {
        const std::vector<quint32> titles = titlePlaces(records, rows, selector, std::move(titlesRead), known);
        order = rankedOrder(numbers ? &*numbers : nullptr, titles, ascending, nullptr);
        if (!numbersValues.empty()) {
            numbersRead->reserve(order.size());
            for (const quint32 i : order)
                numbersRead->push_back(rowNumber(numbersValues[i]));
        }
        reorder(order);
        return;
    }
    primaries.reserve(size_t(records.size()));
    if (secondary)
        secondaries.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        primaries.push_back(primaryValue(i));
        if (secondary)
            secondaries.push_back(secondaryValue(i));
    }
    const auto before = [&](quint32 ia, quint32 ib) {
        return compareValues(primaries[ia], primaries[ib], secondary ? &secondaries[ia] : nullptr,
                             secondary ? &secondaries[ib] : nullptr);
    };
    std::stable_sort(order.begin(), order.end(), before);
    if (placesKept)
        keepPlaces(rows, order, placeContext, placeKeeper, before);
    reorder(order);
}
