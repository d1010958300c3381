// The local title search: titles of the catalogue whose own texts, or whose persons' names,
// contain a text. Used by the adding screens' completion, the person screen and the synchroniser.
#include "database/CatalogueSearch.h"

#include "database/CatalogueCollectionList.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/LikePattern.h"
#include "database/RecordPersistence.h"
#include "database/RecordRow.h"
#include "database/SqlNames.h"
#include "database/TitleRowsReader.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Each word's first letter upper case, the others lower case; words are separated by spaces,
// tabs and line breaks only, so "o'neil" gives "O'neil".
QString capitalizedText(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}

// Like folds the case of ASCII letters only: patterns that differ in nothing else find the same
// texts.
bool sameForLike(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (folded(a.at(i).unicode()) != folded(b.at(i).unicode()))
            return false;
    }
    return true;
}

// A condition fragment of the templates: each value place becomes a marker bound to `value`.
QString placeValue(const QString &format, const QVariant &value, QVariantList &values)
{
    QString fragment = format;
    qsizetype at = 0;
    while ((at = fragment.indexOf(QLatin1String("%@"), at)) >= 0) {
        fragment.replace(at, 2, QLatin1String("?"));
        values << value;
        ++at;
    }
    return fragment;
}

// The parental state, read once before the statements run.
struct ParentalState {
    bool active = false;
    qint64 lowerBound = 1;
    QHash<QString, QVariant> maxima; // by the name a template's "parental-selector" gives
    QVariantMap blockCategory;
    QVariantMap blockOutsideCategory;
};

ParentalState parentalState(VOVovazuduZeridav &manager, bool checkParentalRating)
{
    ParentalState state;
    state.active = checkParentalRating && !manager.parental().parentalDeactivated();
    if (!state.active)
        return state;
    state.lowerBound = manager.parental().parentalAllowUnrated() ? -1 : 1;
    // The fixed set of operations a template may name.
    state.maxima.insert(QStringLiteral("parentalMaxAllowed"), manager.parental().parentalMaxAllowed());
    state.maxima.insert(QStringLiteral("parentalSerieMaxAllowed"), manager.parental().parentalSerieMaxAllowed());
    state.blockCategory = manager.parental().parentalBlockCategory();
    state.blockOutsideCategory = manager.parental().parentalBlockOutsideCategory();
    return state;
}

struct SearchStatement {
    QString table;
    QString sql;
    QVariantList values;
    // Where every join is to one row by rowid: the matching titles' ids, whose fields are then
    // read by ranges with each aggregated child table walked once instead of once per title.
    QString idsSql;
    // The same in the form of the held rows, which keep the fields of titles read before.
    CatalogueQuery held;
    bool byRowIds() const { return !idsSql.isEmpty(); }
};

// The table of a join that adds at most one row per title ("left join groups on groups.rowid =
// disc_items._group_id"), or empty for any other join.
QString oneRowJoinedTable(const QString &join, const QString &table)
{
    static const QRegularExpression toOne(QStringLiteral(R"(^\s*left\s+join\s+(\w+)\s+on\s+(\w+)\.rowid\s*=\s*(\w+)\.\w+\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = toOne.match(join);
    return match.hasMatch() && match.captured(1) == match.captured(2) && match.captured(3) == table ? match.captured(1) : QString();
}

// The statement of one template entry, or none when the parental lock leaves no title of it.
std::optional<SearchStatement> searchStatement(const QVariantMap &entry, const QString &searchString,
                                               const ParentalState &parental, bool filterConnectedItems)
{
    SearchStatement s;
    s.table = entry.value(QStringLiteral("table")).toString();
    const QString pattern = containsLikePattern(searchString);
    const QString capitalizedPattern = containsLikePattern(capitalizedText(searchString));
    // The capitalised text finds more only where it changes other letters than ASCII ones
    // ("élan" and "Élan"); otherwise each title text is compared once, not twice.
    const bool capitalizedFindsMore = !sameForLike(pattern, capitalizedPattern);
    QStringList alternatives;
    for (const QString &field : entry.value(QStringLiteral("search-fields")).toStringList()) {
        if (capitalizedFindsMore) {
            alternatives << QStringLiteral("(%1 like ? escape '\\') or (%1 like ? escape '\\')").arg(field);
            s.values << pattern << capitalizedPattern;
        } else {
            alternatives << QStringLiteral("(%1 like ? escape '\\')").arg(field);
            s.values << pattern;
        }
    }
    const QStringList fetchFields = entry.value(QStringLiteral("fetch-fields")).toStringList();
    const QStringList joins = entry.value(QStringLiteral("joins")).toStringList();
    const QString rest = QStringLiteral("from %1 %2 where %3 group by %1.rowid")
                             .arg(s.table, joins.join(QLatin1Char(' ')), alternatives.join(QLatin1String(" or ")));
    s.sql = QStringLiteral("select ") + fetchFields.join(QLatin1Char(',')) + QLatin1Char(' ') + rest;
    const QString rowId = s.table + QStringLiteral(".rowid as rowid");
    const bool byRowIds = fetchFields.contains(rowId) && std::all_of(joins.begin(), joins.end(), [&](const QString &join) {
        return !oneRowJoinedTable(join, s.table).isEmpty();
    });
    if (byRowIds) {
        const QString from = s.table + QLatin1Char(' ') + joins.join(QLatin1Char(' '));
        s.held.rowsTable = s.table;
        s.held.rowsFields = fetchFields;
        s.held.rowsFrom = from;
        s.held.rowsSql = QStringLiteral("select ") + fetchFields.join(QLatin1Char(',')) + QStringLiteral(" from ") + from
            + QStringLiteral(" where ") + s.table + QStringLiteral(".rowid between ?1 and ?2");
    }

    QStringList conditions;
    const QString parentalField = entry.value(QStringLiteral("parental-field")).toString();
    if (parental.active && !parentalField.isEmpty()) {
        const QString selector = entry.value(QStringLiteral("parental-selector")).toString();
        const auto maximum = parental.maxima.constFind(selector);
        if (maximum == parental.maxima.constEnd())
            qWarning("Unknown parental selector \"%s\"", qPrintable(selector));
        conditions << QStringLiteral("(%1 between ? and ?)").arg(parentalField);
        s.values << parental.lowerBound << (maximum == parental.maxima.constEnd() ? QVariant() : *maximum);

        const QString notInFormat = entry.value(QStringLiteral("parental-not-in-categories-format")).toString();
        if (!parental.blockCategory.isEmpty() && !notInFormat.isEmpty())
            conditions << placeValue(notInFormat, parental.blockCategory.value(QStringLiteral("name_localized")), s.values);
        if (!parental.blockOutsideCategory.isEmpty()) {
            const QString inFormat = entry.value(QStringLiteral("parental-in-categories-format")).toString();
            // Without a way to keep the allowed category none of this table's titles may show.
            if (inFormat.isEmpty())
                return std::nullopt;
            conditions << placeValue(inFormat, parental.blockOutsideCategory.value(QStringLiteral("name_localized")), s.values);
        }
    }

    if (filterConnectedItems) {
        const qint64 tvSeriesOnDisc = platform::SettingsStore::standard().value(QStringLiteral("dTVSeriesOnDisc")).toLongLong();
        const qint64 moviesOnDisc = platform::SettingsStore::standard().value(QStringLiteral("dMoviesOnDisc")).toLongLong();
        const QVariantMap discFormats = entry.value(QStringLiteral("connected-items-filter-formats")).toMap();
        const QString format = entry.value(QStringLiteral("connected-items-filter-format")).toString();
        auto add = [&](const QString &condition) {
            if (!condition.isEmpty())
                conditions << condition;
        };
        if (s.table == QLatin1String("disc_items")) {
            if (tvSeriesOnDisc == 0)
                add(discFormats.value(QStringLiteral("tv-series-on-disc")).toString());
            if (moviesOnDisc == 0)
                add(discFormats.value(QStringLiteral("movies-on-disc")).toString());
        } else if ((s.table == QLatin1String("serie_items") && tvSeriesOnDisc == 1)
                   || (s.table == QLatin1String("movie_items") && moviesOnDisc == 1)) {
            add(format);
        }
    }

    const QString having = conditions.isEmpty() ? QString() : QLatin1String("\nhaving ") + conditions.join(QLatin1String(" and "));
    s.sql += having;
    if (byRowIds) {
        // Without the joins nothing else in it names: each adds at most one row and drops none,
        // so the titles are the same, and stepping them cost as much as the titles' own scan.
        const QString tested = alternatives.join(QLatin1Char(' ')) + QLatin1Char(' ') + having;
        QStringList idsJoins;
        for (const QString &join : joins)
            if (sql_names::namesTable(tested, {oneRowJoinedTable(join, s.table).toUtf8()}))
                idsJoins << join;
        s.idsSql = QStringLiteral("select %1.rowid from %1 %2 where %3 group by %1.rowid")
                       .arg(s.table, idsJoins.join(QLatin1Char(' ')), alternatives.join(QLatin1String(" or ")))
            + having;
        s.held.idsSql = s.idsSql + QStringLiteral(" order by ") + s.table + QStringLiteral(".rowid");
        s.held.values = s.values;
    }
    return s;
}

// The record class of a title table; empty for any other table.
QString recordClassForTable(const QString &table)
{
    if (table == QLatin1String("disc_items"))
        return QStringLiteral("DiscItem");
    if (table == QLatin1String("serie_items"))
        return QStringLiteral("SerieItem");
    if (table == QLatin1String("movie_items"))
        return QStringLiteral("MovieItem");
    return {};
}

} // namespace

std::optional<QList<CollectionItemPtr>> CatalogueSearch::getCollectionItemsForSearchString(const QString &searchString,
                                                                                      bool searchInPersonNames,
                                                                                      bool checkParentalRating,
                                                                                      bool filterConnectedItems)
{
    const QString key = searchInPersonNames ? QStringLiteral("search-by-person-query") : QStringLiteral("search-by-string-query");
    const QVariantList entries = m_catalogue.configValue(key).toList();
    const ParentalState parental = parentalState(m_catalogue, checkParentalRating);

    QList<SearchStatement> statements;
    for (const QVariant &entry : entries) {
        auto statement = searchStatement(entry.toMap(), searchString, parental, filterConnectedItems);
        if (!statement)
            continue;
        // A broken template stops here, before any statement runs.
        if (recordClassForTable(statement->table).isEmpty())
            qFatal("Uncknown table %s", qPrintable(statement->table));
        statements << *statement;
    }

    // Rows stay in their compact form until a record's fields are asked for: a map per row
    // made listing every title slow.
    struct Rows {
        QString table;
        std::vector<std::shared_ptr<const RecordRow>> rows;
    };
    QList<Rows> found;
    bool failed = false;
    const TitleRowsReader::StatementFor statementFor = [this](const QString &sql) { return m_catalogue.cachedStatement(sql); };
    m_catalogue.executeSQLQuery([&] {
        for (const SearchStatement &statement : std::as_const(statements)) {
            if (statement.byRowIds()) {
                Rows rows{statement.table, {}};
                if (m_heldRows.fetchHeldRows(statement.held, rows.rows)) {
                    found << rows;
                    continue;
                }
                sqlite3_stmt *ids = m_catalogue.cachedStatement(statement.idsSql);
                if (!ids) {
                    failed = true;
                    return;
                }
                RecordPersistence::bindValues(ids, statement.values);
                std::vector<qint64> rowIds;
                int rc;
                while ((rc = sqlite3_step(ids)) == SQLITE_ROW)
                    rowIds.push_back(sqlite3_column_int64(ids, 0));
                sqlite3_reset(ids);
                // Made here only: its statements are worked out from the template's fields.
                const TitleRowsReader reader(statement.held.rowsTable, statement.held.rowsFields, statement.held.rowsFrom);
                TitleRowsReader::Rows read;
                if (rc != SQLITE_DONE || !reader.read(statementFor, rowIds.data(), rowIds.size(), read)) {
                    failed = true;
                    return;
                }
                rows.rows.reserve(read.size());
                for (auto &[rowid, row] : read)
                    rows.rows.push_back(std::move(row));
                found << rows;
                continue;
            }
            sqlite3_stmt *stmt = m_catalogue.cachedStatement(statement.sql);
            if (!stmt) {
                failed = true;
                return;
            }
            RecordPersistence::bindValues(stmt, statement.values);
            Rows rows{statement.table, {}};
            const auto layout = RecordPersistence::rowLayout(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                rows.rows.push_back(RecordPersistence::readRecordRow(stmt, layout));
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) {
                failed = true;
                return;
            }
            found << rows;
        }
    });
    if (failed)
        return std::nullopt;

    CollectionItemList records;
    qsizetype total = 0;
    for (const Rows &rows : std::as_const(found))
        total += qsizetype(rows.rows.size());
    records.reserve(total);
    for (const Rows &rows : std::as_const(found)) {
        const QString recordClass = recordClassForTable(rows.table);
        for (const auto &row : rows.rows) {
            CollectionItemPtr record = CollectionItem::makeRecordOfClass(recordClass);
            record->setRow(row);
            records << record;
        }
    }
    return records;
}
