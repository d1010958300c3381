/*
 * Assembles a SELECT from a template: it collects the filters, turns each into a bracketed
 * condition with bound values, and places the conditions in the where or the having clause. build
 * takes the entries from filterTable and has alternativeFor write the text of each one, which
 * reaches the values through walkKeyPath. One Assembly is shared by these steps and gathers fields
 * and joins, so the extras of filters and sort must be in it before the placement is decided, as
 * that looks at every join and field. When all conditions fit the where clause, the result also
 * gets separate statements for rowids and for rows.
 */
#include "database/CatalogueQueryBuilder.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/SqlNames.h"
#include "platform/foundation/Log.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Stands for a value in the template's fragments. alternativeFor swaps it for "?" as it appends
// the value, which keeps markers and values in the same order.
const QString placeMark = QStringLiteral("%@");

// Lowercases the text, then raises the first letter after each character that is neither letter
// nor digit: "o'neil SMITH" becomes "O'Neil Smith". A digit also starts a word, so "3d" stays
// "3d".
QString capitalized(const QString &text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            if (startOfWord)
                c = c.toUpper();
            startOfWord = false;
        } else {
            startOfWord = true;
        }
    }
    return result;
}

// A key can exist and still hold a null; both cases count as no value.
bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

// The parameterless operations a key path step may name.
using Selector = std::function<QVariant(const QVariant &)>;
// The table is built on the first call and shared afterwards. Whole numbers go through double, so
// the text "7.9" gives 7 and a text that is no number gives 0; boolValue gives the integer 1 or 0,
// not a bool.
const QHash<QString, Selector> &selectors()
{
    static const QHash<QString, Selector> table{
        {QStringLiteral("integerValue"), [](const QVariant &v) { return QVariant(qint64(v.toDouble())); }},
        {QStringLiteral("longLongValue"), [](const QVariant &v) { return QVariant(qint64(v.toDouble())); }},
        {QStringLiteral("doubleValue"), [](const QVariant &v) { return QVariant(v.toDouble()); }},
        {QStringLiteral("floatValue"), [](const QVariant &v) { return QVariant(v.toDouble()); }},
        {QStringLiteral("boolValue"), [](const QVariant &v) { return QVariant(qint64(v.toBool() || v.toDouble() != 0 ? 1 : 0)); }},
        {QStringLiteral("stringValue"), [](const QVariant &v) { return QVariant(v.toString()); }},
        {QStringLiteral("description"), [](const QVariant &v) { return QVariant(v.toString()); }},
        {QStringLiteral("lowercaseString"), [](const QVariant &v) { return QVariant(v.toString().toLower()); }},
        {QStringLiteral("uppercaseString"), [](const QVariant &v) { return QVariant(v.toString().toUpper()); }},
        {QStringLiteral("capitalizedString"), [](const QVariant &v) { return QVariant(capitalized(v.toString())); }},
    };
    return table;
}

// An absent entry gives an empty list, so an extra may bring only fields or only joins.
QStringList textList(const QVariant &v)
{
    QStringList result;
    for (const QVariant &element : v.toList())
        result.append(element.toString());
    return result;
}

// One value of a term key and of a term value are equal when their texts are.
bool termMatches(const QVariant &key, const QVariant &value)
{
    // So the number 3 matches the text "3", while a null matches nothing, not even another null.
    return present(key) && present(value) && key.toString() == value.toString();
}

// The parts of the statement that grow while filters and sort are worked through. Extras append
// behind the template's own fields and joins, and build relies on that order when it separates the
// two again by count.
struct Assembly {
    QStringList fields;
    QStringList joins;
    QStringList usedExtras;
    QVariantMap extras;

    // Takes over the fields and joins of an extra once, however many filters and sorts name it; a
    // second copy of a join would bring the same table name in twice. An empty or unknown name
    // changes nothing.
    void useExtra(const QString &name)
    {
        if (name.isEmpty() || usedExtras.contains(name) || !extras.contains(name))
            return;
        usedExtras.append(name);
        const QVariantMap extra = extras.value(name).toMap();
        fields += textList(extra.value(QStringLiteral("fields")));
        joins += textList(extra.value(QStringLiteral("joins")));
    }
};

// The condition of one filter key and the values of its markers.
struct Condition {
    QString text;
    QVariantList values;
    bool search = false; // the text search's
};

// One alternative of a filter key: its fragment and the values of its markers.
struct Alternative {
    QString fragment;
    QVariantList values;
};

// The two optionals mean different things. An empty outer one says that the query can't be built;
// an empty inner one says that the definition has neither format nor terms, so the filter adds no
// condition, although the fields and joins of its extra have been taken by then.
std::optional<std::optional<Alternative>> alternativeFor(const QVariantMap &definition, const QVariant &filterValue,
                                                         const QString &optionText, Assembly &assembly, const QString &key)
{
    assembly.useExtra(definition.value(QStringLiteral("extra")).toString());
    const QVariant format = definition.value(QStringLiteral("format"));
    const QVariant terms = definition.value(QStringLiteral("terms"));
    if (!format.isValid() && !terms.isValid())
        return std::optional<Alternative>();

    Alternative alternative;
    // A dictionary format holds one fragment per on-disc option: with the option text "1" the
    // entry under "1" is used. A missing entry ends the whole query, because going on without the
    // filter would show titles it should hide.
    if (format.typeId() == QMetaType::QVariantMap) {
        const QVariant variant = format.toMap().value(optionText);
        if (!variant.isValid()) {
            platform::logLine(QStringLiteral("No format \"%1\" for the filter %2").arg(optionText, key));
            return std::nullopt;
        }
        alternative.fragment = variant.toString();
    } else {
        alternative.fragment = format.toString();
    }

    // A filter value can bring its own "termKey", which then chooses the term in place of the
    // walked value. The walked value is still the one that gets bound.
    const QVariant termKey = filterValue.typeId() == QMetaType::QVariantMap
        ? filterValue.toMap().value(QStringLiteral("termKey")) : QVariant();
    for (const QVariant &path : definition.value(QStringLiteral("keys")).toList()) {
        const QVariant walked = CatalogueQueryBuilder::walkKeyPath(filterValue, path.toList());
        if (!present(walked)) {
            platform::logLine(QStringLiteral("No value for a key path of the filter %1").arg(key));
            return std::nullopt;
        }
        if (terms.isValid()) {
            const QVariant termValue = termKey.isValid() ? termKey : walked;
            for (const QVariant &termEntry : terms.toList()) {
                const QVariantMap term = termEntry.toMap();
                const QVariant k = term.value(QStringLiteral("key"));
                // The first match ends the search, so a "default" entry has to stand behind the
                // specific ones. When nothing matches, the fragment stays as it was.
                if (termMatches(k, termValue) || k == QVariant(QStringLiteral("default"))) {
                    alternative.fragment = term.value(QStringLiteral("term")).toString();
                    // Markers placed before are gone with the old fragment; so are their values.
                    alternative.values.clear();
                    break;
                }
            }
        }
        // The first mark still in the fragment takes this value: "year between %@ and %@" with
        // paths that give 1990 and 1999 becomes "year between ? and ?" with those two values in
        // that order. A value that finds no mark is not bound, so a term such as "year is null"
        // can do without one.
        const qsizetype place = alternative.fragment.indexOf(placeMark);
        if (place >= 0) {
            alternative.fragment.replace(place, placeMark.size(), QStringLiteral("?"));
            alternative.values.append(walked);
        }
    }
    return std::optional<Alternative>(alternative);
}

// A join that adds at most one row to a title row: it matches the joined table's rowid
// ("left join groups on groups.rowid = disc_items._group_id"). Gives the name it joins under,
// and whether it is a left join, which keeps every title row.
struct OneRowJoin {
    QString name;
    bool left = false;
};
std::optional<OneRowJoin> oneRowJoin(const QString &join)
{
    // Group 1 is "left", 2 the table, 3 its alias, and 4 or 5 the name whose rowid is compared, on
    // either side of the equals sign. The lookahead keeps the word "on" from being read as an
    // alias. The pattern covers the whole join, so one with a further "and" after the equality
    // doesn't match and counts as able to add rows.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(left)\s+(?:outer\s+)?|inner\s+)?join\s+(\w+)(?:\s+(?:as\s+)?(?!on\b)(\w+))?\s+on\s+)"
                       R"((?:(\w+)\.rowid\s*=\s*\w+\.\w+|\w+\.\w+\s*=\s*(\w+)\.rowid)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(join);
    if (!match.hasMatch())
        return std::nullopt;
    // Where there is an alias, the rest of the statement knows the table by that name only.
    const QString name = match.captured(3).isEmpty() ? match.captured(2) : match.captured(3);
    const QString rowidOf = match.captured(4).isEmpty() ? match.captured(5) : match.captured(4);
    // The rowid must be the joined table's own. In "left join persons on disc_items.rowid =
    // persons.disc_item_id" it is the title's, so many persons can match one title and the join is
    // refused.
    if (name.compare(rowidOf, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return OneRowJoin{name, !match.captured(1).isEmpty()};
}

// A join that isn't recognised counts as one that adds rows, which leaves the conditions in the
// having clause, where they hold for any join.
bool joinsAtMostOneRow(const QString &join) { return oneRowJoin(join).has_value(); }

// True when a condition calls an aggregate function outside its subqueries, so that it tests
// the group and not the row.
bool testsAggregates(const QString &condition)
{
    // SQLite's min and max with several arguments are plain functions, yet they count here too.
    // That errs on the side of the having clause, which keeps the same rows.
    static const QStringList aggregates{QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("avg"),
                                        QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("total"),
                                        QStringLiteral("group_concat"), QStringLiteral("string_agg")};
    const auto nextNonSpace = [&](qsizetype i) {
        while (i < condition.size() && condition.at(i).isSpace())
            ++i;
        return i;
    };
    QList<bool> subquery; // per open parenthesis: does it open a select
    qsizetype i = 0;
    while (i < condition.size()) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name; a doubled quote stays inside it.
            for (++i; i < condition.size(); ++i) {
                if (condition.at(i) == c) {
                    if (i + 1 < condition.size() && condition.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            // Steps past the closing quote. With a quote that is never closed the index runs
            // beyond the end and the loop stops.
            ++i;
        } else if (c == QLatin1Char('(')) {
            const qsizetype word = nextNonSpace(i + 1);
            // In "(select count(*) from persons) > 2" the bracket records true and the count
            // inside is passed over; in "(count(persons.name) > 2)" it records false and the count
            // is found.
            subquery.append(condition.mid(word, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0);
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (!subquery.isEmpty())
                subquery.removeLast();
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < condition.size() && (condition.at(i).isLetterOrNumber() || condition.at(i) == QLatin1Char('_')))
                ++i;
            // Every open bracket is asked, not just the innermost: in "(select (count(x)) from t)"
            // the inner one records false, but the select around it still holds.
            const bool inSubquery = subquery.contains(true);
            // Only a word with a bracket behind it, blanks allowed between, is a call, so a column
            // named "count" doesn't matter here.
            const bool call = nextNonSpace(i) < condition.size() && condition.at(nextNonSpace(i)) == QLatin1Char('(');
            const bool qualified = start > 0 && condition.at(start - 1) == QLatin1Char('.');
            if (!inSubquery && call && !qualified
                && aggregates.contains(condition.mid(start, i - start), Qt::CaseInsensitive))
                return true;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

// Text elements go one level deeper each, and the first step dictionary ends the walk. The path
// "person", then {"name": "name", "selector": "uppercaseString"}, over {"person": {"name": "ann"}}
// gives "ANN". An empty path gives the filter value itself.
QVariant CatalogueQueryBuilder::walkKeyPath(const QVariant &filterValue, const QVariantList &path)
{
    QVariant current = filterValue;
    for (const QVariant &element : path) {
        if (element.typeId() == QMetaType::QString) {
            if (current.typeId() != QMetaType::QVariantMap)
                return {};
            current = current.toMap().value(element.toString());
            continue;
        }
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap step = element.toMap();
        if (current.typeId() != QMetaType::QVariantMap)
            return {};
        const QVariant found = current.toMap().value(step.value(QStringLiteral("name")).toString());
        if (!present(found))
            return {};
        const QString selector = step.value(QStringLiteral("selector")).toString();
        if (!selector.isEmpty()) {
            const auto it = selectors().constFind(selector);
            // An unknown selector counts as no value, so alternativeFor gives up the query instead
            // of binding a value that was not converted.
            if (it == selectors().constEnd()) {
                platform::logLine(QStringLiteral("Unknown key path selector: %1").arg(selector));
                return {};
            }
            return (*it)(found);
        }
        // Looked at only without a selector, which has returned by now.
        if (step.value(QStringLiteral("isCapitalized")).toBool())
            return capitalized(found.toString());
        return found;
    }
    return current;
}

// Each entry is a list of alternatives, which build joins with "or", while different keys are
// joined with "and". An insert replaces a base filter of the same key, so the entries made here
// win over the user's own.
QVariantMap CatalogueQueryBuilder::filterTable(const DatabaseManagerFetchOptions &options,
                                               const ParentalRestriction &parental, QString *optionText)
{
    QVariantMap filters = options.baseFilters().value_or(QVariantMap());
    const QString table = options.tableName();
    const bool disc = table == QLatin1String("disc_items");
    const bool serie = table == QLatin1String("serie_items");
    const bool movie = table == QLatin1String("movie_items");
    const auto one = [](const QVariant &v) { return QVariantList{v}; };

    if (options.parentalActive()) {
        // With a maximum of 12 the range runs from 1 to 12, or from -1 to 12 when unrated titles
        // are allowed.
        const qint64 from = parental.allowUnrated ? -1 : 1;
        const auto range = [&](qint64 to) { return one(QVariantMap{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}); };
        if (disc)
            filters.insert(QStringLiteral("parental_rating"), range(parental.maxAllowed));
        else if (serie)
            filters.insert(QStringLiteral("country_parental_rating"), range(parental.serieMaxAllowed));
        else if (movie)
            filters.insert(QStringLiteral("country_parental_rating"), range(parental.maxAllowed));
        // Unlike the ranges, these two are added whatever the table is, so a template has to
        // define their keys or build returns none.
        if (present(parental.blockCategory))
            filters.insert(QStringLiteral("not_in_categories"), one(parental.blockCategory));
        if (present(parental.blockOutsideCategory))
            filters.insert(QStringLiteral("in_categories"), one(parental.blockOutsideCategory));
    }
    // Goes in without the wrapping list, because build reads the value itself as the list of
    // alternatives.
    if (options.groups())
        filters.insert(QStringLiteral("group"), *options.groups());
    const bool searching = options.searchString().has_value();
    // A search leaves out both box set filters, whatever the options say, so that they don't
    // narrow its result.
    if (options.nestDiscTitleBoxSets() && !searching)
        filters.insert(QStringLiteral("boxSetChild"), one(true));
    if (!options.displayBoxSetContainer() && !searching)
        filters.insert(QStringLiteral("boxSetParent"), one(true));

    // The numbers behind the options count here: 0 adds a filter for discs, 1 adds one for series
    // or movies. For series and movies the number as text is also the key into dictionary formats.
    const qint64 tvOption = static_cast<qint64>(options.tvSeriesOnDiscOption());
    const qint64 movieOption = static_cast<qint64>(options.moviesOnDiscOption());
    QString variant;
    if (disc) {
        if (tvOption == 0)
            filters.insert(QStringLiteral("work_as_tvseries"), one(QVariantMap{{QStringLiteral("value"), qint64(0)}}));
        // The text "null" and not a null value: alternativeFor would take a null for a missing
        // value and end the query.
        if (movieOption == 0)
            filters.insert(QStringLiteral("movie_item_id_on_server"), one(QVariantMap{{QStringLiteral("value"), QStringLiteral("null")}}));
    } else if (serie) {
        if (tvOption == 1)
            filters.insert(QStringLiteral("_only_on_disc_item"), one(QVariantMap{{QStringLiteral("value"), qint64(0)}}));
        variant = QString::number(tvOption);
    } else if (movie) {
        if (movieOption == 1)
            filters.insert(QStringLiteral("_only_on_disc_item"), one(QVariantMap{{QStringLiteral("value"), qint64(0)}}));
        variant = QString::number(movieOption);
    }
    if (searching)
        filters.insert(QStringLiteral("searchString"), one(QVariantMap{{QStringLiteral("value"), *options.searchString()}}));
    if (optionText)
        *optionText = variant;
    return filters;
}

std::optional<CatalogueQuery> CatalogueQueryBuilder::build(const QVariant &queryTemplate,
                                                           const DatabaseManagerFetchOptions &options,
                                                           const ParentalRestriction &parental, ConditionPlacement placement)
{
    if (queryTemplate.typeId() != QMetaType::QVariantMap) {
        platform::logLine(QStringLiteral("No query template for %1").arg(options.tableName()));
        return std::nullopt;
    }
    const QVariantMap tmpl = queryTemplate.toMap();
    const QString table = tmpl.value(QStringLiteral("table")).toString();
    const QVariantMap definitions = tmpl.value(QStringLiteral("filters")).toMap();

    Assembly assembly;
    assembly.fields = textList(tmpl.value(QStringLiteral("fields")));
    assembly.joins = textList(tmpl.value(QStringLiteral("joins")));
    assembly.extras = tmpl.value(QStringLiteral("extra")).toMap();

    QString optionText;
    const QVariantMap filters = filterTable(options, parental, &optionText);
    std::vector<Condition> conditions;
    // The map runs in key order, so the conditions come in the same order however the filters were
    // inserted.
    for (auto it = filters.constBegin(); it != filters.constEnd(); ++it) {
        QStringList alternatives;
        QVariantList values;
        for (const QVariant &filterValue : it.value().toList()) {
            const auto definition = definitions.constFind(it.key());
            // A filter without a definition ends the query: skipping it would show titles that it,
            // perhaps a parental one, is there to hide. The check sits inside the loop over
            // values, so a key with an empty list needs no definition.
            if (definition == definitions.constEnd()) {
                platform::logLine(QStringLiteral("No filter definition for %1 in the %2 query").arg(it.key(), options.tableName()));
                return std::nullopt;
            }
            const auto alternative = alternativeFor(definition->toMap(), filterValue, optionText, assembly, it.key());
            if (!alternative)
                return std::nullopt;
            if (!*alternative)
                continue;
            alternatives.append((*alternative)->fragment);
            values += (*alternative)->values;
        }
        // Two alternatives "genre = ?" become "(genre = ? or genre = ?)". The brackets keep the
        // "or" from reaching across the "and" between conditions. A key without alternatives adds
        // nothing, as empty brackets are not valid SQL.
        if (!alternatives.isEmpty())
            conditions.push_back({QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')'), values,
                                  it.key() == QLatin1String("searchString")});
    }
    // Has to come before the placement below, since the joins and fields of the sort's extra can
    // rule out the where clause.
    if (options.sortInfo())
        assembly.useExtra(options.sortInfo()->value(QStringLiteral("extra")).toString());

    // While every join adds at most one row, each group is a single title row and a condition
    // without aggregates keeps the same rows in the where clause; there it also spares the
    // select list's subqueries of the rows it drops. An aggregate among the fields could be
    // named by a condition through its alias: then all stay in the having clause.
    const bool singleRowGroups = placement == ConditionPlacement::preferWhere
        && std::all_of(assembly.joins.cbegin(), assembly.joins.cend(), joinsAtMostOneRow)
        && std::none_of(assembly.fields.cbegin(), assembly.fields.cend(), testsAggregates);
    QStringList whereConditions;
    QStringList havingConditions;
    QVariantList whereValues;
    QVariantList havingValues;
    std::vector<qsizetype> searchValues; // in whereValues
    for (const Condition &condition : conditions) {
        // Decided for each condition by itself, because SQL doesn't allow an aggregate in the
        // where clause even when every group is a single row.
        const bool inWhere = singleRowGroups && !testsAggregates(condition.text);
        (inWhere ? whereConditions : havingConditions).append(condition.text);
        // The positions are taken before the values are appended below: with three values already
        // there, a search with two markers records 3 and 4.
        if (inWhere && condition.search)
            for (qsizetype i = 0; i < condition.values.size(); ++i)
                searchValues.push_back(whereValues.size() + i);
        (inWhere ? whereValues : havingValues) += condition.values;
    }

    CatalogueQuery query;
    query.sql = QStringLiteral("select\n") + assembly.fields.join(QLatin1Char(',')) + QStringLiteral("\nfrom ") + table
        + QLatin1Char('\n') + assembly.joins.join(QLatin1Char('\n'));
    if (!whereConditions.isEmpty())
        query.sql += QStringLiteral("\nwhere ") + whereConditions.join(QStringLiteral(" and "));
    // Brings the several rows that joins can make of one title back to one, and gives the having
    // clause its groups.
    query.sql += QStringLiteral("\ngroup by ") + table + QStringLiteral(".rowid");
    if (!havingConditions.isEmpty())
        query.sql += QStringLiteral("\nhaving ") + havingConditions.join(QStringLiteral(" and "));
    // The markers are bound by position and the where clause stands first in the text, so its
    // values go first. This also makes the positions in searchValues, counted in whereValues,
    // right for the joined list.
    query.values = whereValues + havingValues;
    // The rowid statements have no grouping and so can't test an aggregate. With nothing in the
    // having clause, the values are just those of the where clause, and idsSql can be bound to the
    // same list; otherwise the caller gets only the full statement.
    if (singleRowGroups && havingConditions.isEmpty()) {
        const QString from = QStringLiteral("\nfrom ") + table + QLatin1Char('\n') + assembly.joins.join(QLatin1Char('\n'));
        // The rowids need only the joins their conditions name: stepping the others through every
        // title cost as much as the titles' own scan.
        const auto idsSql = [&](const QStringList &conditions) -> QString {
            const QString tested = conditions.join(QLatin1Char(' '));
            QStringList joins;
            for (const QString &join : assembly.joins) {
                const std::optional<OneRowJoin> joined = oneRowJoin(join);
                // An inner join stays even when no condition names it, since it also drops the
                // titles that have no partner. A left join keeps every title, so one that the
                // conditions don't name can go.
                if (!joined || !joined->left || sql_names::namesTable(tested, {joined->name.toUtf8()}))
                    joins << join;
            }
            QString sql = QStringLiteral("select ") + table + QStringLiteral(".rowid\nfrom ") + table + QLatin1Char('\n')
                + joins.join(QLatin1Char('\n'));
            if (!conditions.isEmpty())
                sql += QStringLiteral("\nwhere ") + conditions.join(QStringLiteral(" and "));
            return sql + QStringLiteral("\norder by ") + table + QStringLiteral(".rowid");
        };
        query.idsSql = idsSql(whereConditions);
        if (options.searchString() && !searchValues.empty()) {
            query.searchText = options.searchString();
            query.searchValues = std::move(searchValues);
        }
        // The rowids' condition last, so that its marker is the statement's last.
        query.idsWithinSql = idsSql(whereConditions
                                    + QStringList{table + QStringLiteral(".rowid in (select value from json_each(?))")});
        // Repeats neither the conditions nor the grouping, as the rowids are already chosen. A
        // range can also cover titles that the filters dropped: for the rowids 4 and 9 it reads 5
        // to 8 too, so the reader has to match the rows against its rowids.
        const auto rowsSql = [&](const QStringList &fields) -> QString {
            return QStringLiteral("select\n") + fields.join(QLatin1Char(',')) + from + QStringLiteral("\nwhere ") + table
                + QStringLiteral(".rowid between ?1 and ?2");
        };
        query.rowsTable = table;
        query.rowsFields = assembly.fields;
        // With five template fields and two from a sort's extra this is 5, and rowsBaseSql selects
        // the first five of the seven.
        query.rowsBaseFields = textList(tmpl.value(QStringLiteral("fields"))).size();
        query.rowsSql = rowsSql(query.rowsFields);
        query.rowsBaseSql = rowsSql(query.rowsFields.mid(0, query.rowsBaseFields));
        query.rowsFrom = from.mid(QStringLiteral("\nfrom ").size());
    }
    return query;
}
