/*
 * Tests how list options become SQL and how the rows of that SQL are read back. The first tests
 * call CatalogueQueryBuilder, mostly on small hand-written templates, and check the statement's
 * text and bound values. The tests built on QueryTemplates run the shipped templates on a
 * populated SQLite database: a query made from options goes to stepRows, which prepares, binds and
 * steps it, and the result is the reference for what CollectionRowCache or TitleRowsReader gives
 * for the same query. Several tests change the data with exec before or between reads, so the
 * order of their steps matters.
 */
#include "CollectionListFixture.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "collection/FilterPredicateType.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/ConnectedGroups.h"
#include "database/CollectionRowCache.h"
#include "database/RecordPersistence.h"
#include "database/TitleRowsReader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <sqlite3.h>

namespace {

// The name a filter value carries to pick titles without an entry of that kind: for digitalCopy it
// selects the four titles that "UltraViolet" does not.
const QString NS = QStringLiteral("{[<not_spec>]}");

QVariantMap record(std::initializer_list<std::pair<QString, QVariant>> values) { return QVariantMap(values); }

// A template with one plain filter, one with terms and an extra, and one dictionary format.
QVariantMap smallTemplate()
{
    // Each "%@" stands for a value found by walking a path of "keys", and becomes a bound "?".
    // When the value equals a term's key, the term's fixed text takes the place of the format and
    // nothing is bound: "none" on "termed" gives "t.b is null". "sorted" has no format, so it adds
    // no condition and only brings in the extra "x". The dictionary format of "_only_on_disc_item"
    // is picked by the option text, where "1" gives "t.only = 0".
    return {{"table", "t"},
            {"fields", QStringList{"t.rowid as rowid", "t.a"}},
            {"joins", QStringList{"left join u on u.rowid = t.u_id"}},
            {"filters",
             QVariantMap{{"plain", QVariantMap{{"format", "t.a = %@"}, {"keys", QVariantList{QVariantList{"name"}}}}},
                         {"termed", QVariantMap{{"format", "t.b = %@"},
                                                {"keys", QVariantList{QVariantList{"name"}}},
                                                {"extra", "x"},
                                                {"terms", QVariantList{QVariantMap{{"key", "none"}, {"term", "t.b is null"}}}}}},
                         {"defaultFirst", QVariantMap{{"format", "t.c = %@"},
                                                      {"keys", QVariantList{QVariantList{"name"}}},
                                                      {"terms", QVariantList{QVariantMap{{"key", "default"}, {"term", "1 = 1"}},
                                                                             QVariantMap{{"key", "exact"}, {"term", "t.c = 'exact'"}}}}}},
                         {"sorted", QVariantMap{{"extra", "x"}}},
                         {"_only_on_disc_item", QVariantMap{{"format", QVariantMap{{"0", "1"}, {"1", "t.only = 0"}}}}},
                         {"searchString", QVariantMap{{"format", "instr(t.a, %@) > 0"}, {"keys", QVariantList{QVariantList{"value"}}}}}}},
            {"extra", QVariantMap{{"x", QVariantMap{{"fields", QStringList{"x.v as xv"}}, {"joins", QStringList{"left join x on x.t_id = t.rowid"}}}}}}};
}

} // namespace

// With nothing set, disc titles get no filter at all, while series and movies still get the rule
// about titles held only on a disc. Building for "disc_items" therefore gives a statement without
// where or having, and the unused extra "x" is not joined.
TEST(CatalogueQueryBuilder, DefaultOptionsGiveNoConditionsExceptTheOnDiscRule)
{
    const ParentalRestriction parental;
    const auto disc = CatalogueQueryBuilder::filterTable(DatabaseManagerFetchOptions("disc_items"), parental);
    EXPECT_TRUE(disc.isEmpty());
    for (const char *table : {"serie_items", "movie_items"}) {
        const auto filters = CatalogueQueryBuilder::filterTable(DatabaseManagerFetchOptions(table), parental);
        EXPECT_EQ(filters.keys(), QStringList{"_only_on_disc_item"}) << table;
        EXPECT_EQ(filters.value("_only_on_disc_item"), QVariant(QVariantList{record({{"value", qint64(0)}})}));
    }
    // The options' table decides the filters, the template's own "table" decides what is selected
    // from; the two names differ here.
    const auto query = CatalogueQueryBuilder::build(smallTemplate(), DatabaseManagerFetchOptions("disc_items"), parental);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->sql, "select\nt.rowid as rowid,t.a\nfrom t\nleft join u on u.rowid = t.u_id\ngroup by t.rowid");
    EXPECT_TRUE(query->values.isEmpty());
}

// Looks at the table of filters that options turn into, before any SQL is made. The disc options
// are changed and asked again, so the second answer builds on the first setup.
TEST(CatalogueQueryBuilder, OptionsFillTheFilterTable)
{
    ParentalRestriction parental;
    parental.maxAllowed = 5;
    parental.serieMaxAllowed = 3;
    parental.blockCategory = record({{"name", "Horror"}});

    DatabaseManagerFetchOptions disc("disc_items");
    // A rating range of 0 to 0 that must vanish from the disc result, where the parental range
    // takes the same key.
    disc.setBaseFilters(QVariantMap{{"parental_rating", QVariantList{record({{"from", 0}, {"to", 0}})}}});
    disc.setParentalActive(true);
    // An empty group list still counts as set, so a "group" entry is expected below.
    disc.setGroups(QVariantList{});
    disc.setNestDiscTitleBoxSets(true);
    disc.setDisplayBoxSetContainer(false);
    disc.setTvSeriesOnDiscOption(TVSeriesOnDisc::listedAsOwnItems);
    disc.setMoviesOnDiscOption(MoviesOnDisc::listedAsOwnItems);
    auto f = CatalogueQueryBuilder::filterTable(disc, parental);
    // The parental range replaces the user's rating filter on disc titles.
    EXPECT_EQ(f.value("parental_rating"), QVariant(QVariantList{record({{"from", qint64(1)}, {"to", qint64(5)}})}));
    EXPECT_EQ(f.value("not_in_categories"), QVariant(QVariantList{parental.blockCategory}));
    EXPECT_TRUE(f.contains("group"));
    EXPECT_TRUE(f.contains("boxSetChild"));
    EXPECT_TRUE(f.contains("boxSetParent"));
    EXPECT_EQ(f.value("movie_item_id_on_server"), QVariant(QVariantList{record({{"value", "null"}})}));
    EXPECT_TRUE(f.contains("work_as_tvseries"));

    // A search text, even an empty one, suspends both box-set entries and adds itself.
    disc.setSearchString(QString(""));
    f = CatalogueQueryBuilder::filterTable(disc, parental);
    EXPECT_FALSE(f.contains("boxSetChild"));
    EXPECT_FALSE(f.contains("boxSetParent"));
    // An empty text is kept as a value of its own; an unset search leaves the entry out.
    EXPECT_EQ(f.value("searchString"), QVariant(QVariantList{record({{"value", QString("")}})}));

    // On series the user's rating filter and the parental range both apply; unrated allowed
    // starts the range at -1.
    parental.allowUnrated = true;
    DatabaseManagerFetchOptions serie("serie_items");
    serie.setBaseFilters(QVariantMap{{"parental_rating", QVariantList{record({{"from", 0}, {"to", 0}})}}});
    serie.setParentalActive(true);
    QString option;
    // The third argument receives the text that picks a dictionary format when the statement is
    // built; for default series options it is "1".
    f = CatalogueQueryBuilder::filterTable(serie, parental, &option);
    EXPECT_TRUE(f.contains("parental_rating"));
    // Series use serieMaxAllowed, so the range ends at 3 and not at 5, and it goes under a key of
    // its own, which lets the user's "parental_rating" stay beside it.
    EXPECT_EQ(f.value("country_parental_rating"), QVariant(QVariantList{record({{"from", qint64(-1)}, {"to", qint64(3)}})}));
    EXPECT_EQ(option, "1");

    // Other tables get the category entries but no rating entry.
    DatabaseManagerFetchOptions episodes("episode_items");
    episodes.setParentalActive(true);
    f = CatalogueQueryBuilder::filterTable(episodes, parental);
    EXPECT_EQ(f.keys(), QStringList{"not_in_categories"});
}

// Builds one statement that mixes the ways a filter can turn into SQL, then checks its tail, its
// bound values and its joins. Filters come out in the sorted order of their keys, as a QVariantMap
// holds them: "_only_on_disc_item", "defaultFirst", "plain", then "termed".
TEST(CatalogueQueryBuilder, ConditionsAlternativesTermsAndExtras)
{
    const ParentalRestriction parental;
    DatabaseManagerFetchOptions options("serie_items");
    // The "plain" values hold a quote and a literal "%@" to show that bound text is neither pasted
    // into the SQL nor taken as another placeholder. "empty" has no definition in the template and
    // no values either.
    options.setBaseFilters(QVariantMap{
        {"plain", QVariantList{record({{"name", "a'1"}}), record({{"name", "%@"}})}},
        {"termed", QVariantList{record({{"name", "none"}})}},
        {"defaultFirst", QVariantList{record({{"name", "exact"}})}},
        {"sorted", QVariantList{true}},
        {"empty", QVariantList{}}});
    options.setSortInfo(QVariantMap{{"extra", "x"}});
    const auto query = CatalogueQueryBuilder::build(smallTemplate(), options, parental);
    ASSERT_TRUE(query);
    // Alternatives join with "or"; keys with "and"; the empty key adds nothing and needs no
    // definition; the option text "1" picks the dictionary format; a leading "default" term wins.
    EXPECT_TRUE(query->sql.endsWith("\nhaving (t.only = 0) and (1 = 1) and (t.a = ? or t.a = ?) and (t.b is null)")) << query->sql.toStdString();
    // The values stand in the order of the question marks. The fixed conditions use none, so two
    // values are enough.
    EXPECT_EQ(query->values, (QVariantList{"a'1", "%@"}));
    // The extra named by two filters and the sorting is joined once.
    EXPECT_EQ(query->sql.count("left join x"), 1);
    EXPECT_EQ(query->sql.count("x.v as xv"), 1);
}

// A condition may move to where only if every group is at most one row and the condition itself
// uses no aggregate. Each case gives one format, the joins and perhaps the fields, and says on
// which side the condition must land.
TEST(CatalogueQueryBuilder, ConditionsMoveToWhereOnlyWhileGroupsAreSingleRows)
{
    const ParentalRestriction parental;
    struct Case {
        const char *format;
        QStringList joins;
        bool inWhere;
        QStringList fields = {"t.a"};
    };
    // rowid is unique, so a join that looks up another table's rowid from t finds at most one row,
    // whichever side it is written on. A count() inside its own subquery and the text 'max('
    // inside quotes are not aggregates of the outer statement, while "MAX (" with capitals and a
    // blank is one.
    const Case cases[] = {
        {"t.a = %@", {"left join u on u.rowid = t.u_id"}, true},
        {"t.a = %@", {"join u as w on t.u_id = w.rowid"}, true},
        {"(select count() from v where v.t_id = t.rowid) = %@", {}, true},
        {"exists (select 1 from v where v.name = 'max(' and v.t_id = t.rowid) or t.a = %@", {}, true},
        {"count(u.rowid) > %@", {"left join u on u.rowid = t.u_id"}, false},
        {"t.a = %@ and MAX (t.b) > 1", {}, false},
        // A join on another column may add rows: the having clause then decides per group.
        {"t.a = %@", {"left join v on v.t_id = t.rowid"}, false},
        {"t.a = %@", {"left join u on u.rowid = t.u_id", "left join v on v.rowid > t.rowid"}, false},
        // A condition may name an aggregate field by its alias.
        {"n > %@", {}, false, {"t.a", "count(t.b) as n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // The filter's key path has no steps, so the value "x" itself is bound.
        const QVariantMap tmpl{{"table", "t"},
                               {"fields", c.fields},
                               {"joins", c.joins},
                               {"filters", QVariantMap{{"f", QVariantMap{{"format", c.format}, {"keys", QVariantList{QVariantList{}}}}}}}};
        DatabaseManagerFetchOptions options("t");
        options.setBaseFilters(QVariantMap{{"f", QVariantList{"x"}}});
        const auto query = CatalogueQueryBuilder::build(tmpl, options, parental);
        ASSERT_TRUE(query);
        // The builder puts each filter's condition in parentheses and turns "%@" into "?", so the
        // expected text is derived from the format in the same way.
        const QString condition = QStringLiteral("(") + QString::fromLatin1(c.format).replace("%@", "?") + QStringLiteral(")");
        if (c.inWhere)
            EXPECT_TRUE(query->sql.endsWith("\nwhere " + condition + "\ngroup by t.rowid")) << query->sql.toStdString();
        else
            EXPECT_TRUE(query->sql.endsWith("\ngroup by t.rowid\nhaving " + condition)) << query->sql.toStdString();
        EXPECT_EQ(query->values, QVariantList{"x"});
        // With havingOnly the condition stays in having even where it could move; a later test
        // uses that form as the reference.
        const auto havingOnly = CatalogueQueryBuilder::build(tmpl, options, parental,
                                                             CatalogueQueryBuilder::ConditionPlacement::havingOnly);
        EXPECT_TRUE(havingOnly->sql.endsWith("\nhaving " + condition));
    }
}

// A missing definition, a value that lacks the step a key path asks for, and an invalid template
// each give no query at all, instead of a statement with a condition left out.
TEST(CatalogueQueryBuilder, FailsOnAMissingDefinitionOrValue)
{
    const ParentalRestriction parental;
    DatabaseManagerFetchOptions unknown("disc_items");
    unknown.setBaseFilters(QVariantMap{{"nope", QVariantList{true}}});
    EXPECT_FALSE(CatalogueQueryBuilder::build(smallTemplate(), unknown, parental));

    DatabaseManagerFetchOptions noValue("disc_items");
    noValue.setBaseFilters(QVariantMap{{"plain", QVariantList{record({{"other", "x"}})}}});
    EXPECT_FALSE(CatalogueQueryBuilder::build(smallTemplate(), noValue, parental));

    EXPECT_FALSE(CatalogueQueryBuilder::build(QVariant(), DatabaseManagerFetchOptions("disc_items"), parental));
}

// Each path is a list of steps, taken from the value inwards. A step is a plain key, or a map that
// names the key and what to do with the result.
TEST(CatalogueQueryBuilder, KeyPathSteps)
{
    const QVariant value = record({{"from", record({{"value", qint64(90)}})}, {"name", "hello wORLD"}, {"n", "7.9"}});
    EXPECT_EQ(CatalogueQueryBuilder::walkKeyPath(value, {"from", "value"}), QVariant(qint64(90)));
    // Every word gets a capital first letter and small letters after it, so "wORLD" becomes
    // "World".
    EXPECT_EQ(CatalogueQueryBuilder::walkKeyPath(value, {QVariantMap{{"name", "name"}, {"isCapitalized", true}}}), QVariant("Hello World"));
    // "7.9" is cut to 7, not rounded to 8, and comes back as a 64-bit integer.
    EXPECT_EQ(CatalogueQueryBuilder::walkKeyPath(value, {QVariantMap{{"name", "n"}, {"selector", "integerValue"}}}), QVariant(qint64(7)));
    EXPECT_FALSE(CatalogueQueryBuilder::walkKeyPath(value, {QVariantMap{{"name", "n"}, {"selector", "deleteEverything"}}}).isValid());
    EXPECT_FALSE(CatalogueQueryBuilder::walkKeyPath(value, {"missing"}).isValid());
    // No steps return the value as it is, which filters with plain values such as "x" rely on.
    EXPECT_EQ(CatalogueQueryBuilder::walkKeyPath(QVariant("text"), {}), QVariant("text"));
}

// --- the shipped templates against a populated catalogue ---------------------------------

class QueryTemplates : public CollectionListFixture {
protected:
    // The service ids that the three templates select under these filters.
    QSet<QString> select(const QVariantMap &filters, const std::optional<QString> &search = std::nullopt)
    {
        // Collects from all three tables into one set, so an expected set may mix discs, series
        // and movies. The two option values of 2 turn off both on-disc rules, which could
        // otherwise hide titles for reasons other than the filter under test.
        QSet<QString> found;
        for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
            DatabaseManagerFetchOptions options(table);
            options.setBaseFilters(filters);
            options.setSearchString(search);
            options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
            options.setMoviesOnDiscOption(MoviesOnDisc(2));
            const auto query = db().queries().getQueryForOptions(options);
            if (!query) {
                ADD_FAILURE() << "no statement for " << table;
                continue;
            }
            stepRows(*query, table, [&](sqlite3_stmt *statement) {
                // The id column is looked up by name, so its position in a template does not
                // matter.
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    if (QByteArray(sqlite3_column_name(statement, c)) == "id_on_server")
                        found.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
            });
        }
        return found;
    }

    // Prepares the statement, binds its values and hands over each row.
    void stepRows(const CatalogueQuery &query, const char *table, const std::function<void(sqlite3_stmt *)> &onRow)
    {
        // All work with the statement happens inside the callback given to executeSQLQuery, and
        // the statement is finalized before it ends. Callers may use the statement in onRow but
        // must not keep it.
        const platform::Status status = db().executeSQLQuery([&] {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db().sqliteDatabase(), query.sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << table << ": " << sqlite3_errmsg(db().sqliteDatabase()) << "\n" << query.sql.toStdString();
                // After a failed prepare the pointer is null, and finalizing null does nothing.
                sqlite3_finalize(statement);
                return;
            }
            // SQLite counts parameters from 1, the list of values from 0.
            for (int i = 0; i < query.values.size(); ++i)
                RecordPersistence::bindValue(statement, i + 1, query.values.at(i));
            while (sqlite3_step(statement) == SQLITE_ROW)
                onRow(statement);
            sqlite3_finalize(statement);
        });
        EXPECT_TRUE(status.ok()) << table << ": " << status.error().localizedDescription().toStdString();
    }

    // The statement of `table`'s titles sorted by group, neither on-disc rule applied.
    std::optional<CatalogueQuery> groupSortQuery(const char *table)
    {
        // The sorting is taken by its position in the configuration, so the next line checks that
        // position 13 still names the connected groups; otherwise the tests using this would
        // examine another field.
        const QVariantMap groupSort = db().configValue(QStringLiteral("items-sorting")).toList().value(13).toMap();
        EXPECT_EQ(groupSort.value(QStringLiteral("extra")).toString(), QStringLiteral("connected_groups"));
        DatabaseManagerFetchOptions options(table);
        options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
        options.setMoviesOnDiscOption(MoviesOnDisc(2));
        options.setSortInfo(groupSort);
        return db().queries().getQueryForOptions(options);
    }

    // The statement's rows, as a map each.
    QList<QVariantMap> statementRows(const CatalogueQuery &query, const char *table)
    {
        QList<QVariantMap> rows;
        stepRows(query, table, [&](sqlite3_stmt *statement) {
            // A new map for each row, so no column can carry over from the row before.
            QVariantMap row;
            RecordPersistence::readRow(statement, row);
            rows << row;
        });
        return rows;
    }

    // The same rows as `rowCache` reads them (in parts, on two threads, when there are many).
    QList<QVariantMap> keptRows(CollectionRowCache &rowCache, const CatalogueQuery &query)
    {
        // The fetch runs inside executeSQLQuery like the other reads, and reports through its own
        // flag whether it got the rows; both results are checked. The rows become maps so that
        // they compare directly with those of statementRows.
        std::vector<CollectionRowCache::Row> rows;
        bool fetched = false;
        EXPECT_TRUE(db().executeSQLQuery([&] { fetched = rowCache.fetch(db(), query, rows); }).ok());
        EXPECT_TRUE(fetched);
        QList<QVariantMap> kept;
        for (const auto &row : rows)
            kept << row->toMap();
        return kept;
    }

    // Every column of every row, with its kind, in the order the statement gives them.
    QList<QStringList> allRows(const CatalogueQuery &query, const char *table)
    {
        // Each cell is written as its SQLite type number, a colon and its text, so values that
        // look alike stay apart: the integer 1 gives "1:1", the text "1" gives "3:1", a null gives
        // "5:" and an empty text "3:".
        QList<QStringList> rows;
        stepRows(query, table, [&](sqlite3_stmt *statement) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row << QString::number(sqlite3_column_type(statement, c)) + QLatin1Char(':')
                        + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
            rows << row;
        });
        return rows;
    }

    struct FilterCase {
        const char *key;
        QVariant value;
        QSet<QString> expected;
        std::string trace() const
        {
            return std::string(key) + " " + value.toList().value(0).toMap().value("name").toString().toStdString();
        }
    };

    // One case or more for every filter key, against the fixture's five titles.
    std::vector<FilterCase> filterCases()
    {
        using S = QSet<QString>;
        // A filter's value is a list of alternatives; this makes a list of one.
        const auto one = [](const QVariant &v) { return QVariantList{v}; };
        // Puts the same text under three names, so it serves whichever of them a template's key
        // path reads.
        const auto name = [&](const QString &n) { return one(record({{"name", n}, {"name_localized", n}, {"value", n}})); };
        const auto range = [&](const QVariant &from, const QVariant &to) { return one(record({{"from", from}, {"to", to}})); };
        const auto yes = one(record({{"termKey", "1"}, {"value", "1"}}));
        const auto no = one(record({{"value", "0"}}));
        // Each end of a runtime range is a map of its own with the number under "value", unlike
        // the plain ends of range.
        const auto minutes = [&](qint64 from, qint64 to) {
            return one(record({{"from", record({{"value", from}})}, {"to", record({{"value", to}})}}));
        };
        const S all{"D1", "D2", "S1", "M1", "M2"};
        // Some pairs complete each other: "loaned" yes gives D1 and M1, no gives the other three.
        // For "budget" a range from -1 to -1 gives the four titles that the range of millions
        // leaves out. The group's rowid is looked up while this list is built, so it may be built
        // only after the fixture is filled. The last five keys exclude nothing here;
        // OnDiscOptionsAndBoxSets changes the data so that such rules do.
        return {
            {"type", name("Blu-ray"), {"D1", "M1"}},
            {"type", name("DVD"), {"D2", "S1"}},
            {"mediaType", name("Movie"), {"D1", "M1", "M2"}},
            {"mediaType", name(NS), {"D2"}},
            {"digitalCopy", name("UltraViolet"), {"D1"}},
            {"digitalCopy", name(NS), {"D2", "S1", "M1", "M2"}},
            {"regionCode", name("Region 2"), {"D1"}},
            {"country", name("United States"), {"D1", "S1", "M1"}},
            {"country", name(NS), {"D2", "M2"}},
            {"genre", name("Drama"), {"S1", "M1"}},
            {"genre", name(NS), {"D2", "M2"}},
            {"in_categories", name("Classics"), {"D1", "M1"}},
            {"not_in_categories", name("Classics"), {"D2", "S1", "M2"}},
            {"addedDate", range(1645000000.0, 1655000000.0), {"D1"}},
            {"addedDate", range(-6847813817.0, -6847813817.0), {"D2", "M2"}},
            {"watched", one(record({{"termKey", "watched"}, {"name", "Watched"}})), {"D1", "S1"}},
            {"watched", one(record({{"termKey", "notWatched"}, {"name", "Not watched"}})), {"D2", "M1", "M2"}},
            {"watched", one(record({{"termKey", "watchedBy"}, {"name", "Ben"}})), {"S1"}},
            {"watched", one(record({{"termKey", "notWatchedBy"}, {"name", "Ann"}})), {"D2", "S1", "M1", "M2"}},
            {"parental_rating", range(qint64(4), qint64(5)), {"S1", "M1"}},
            {"parental_rating", range(qint64(-1), qint64(-1)), {"D2", "M2"}},
            {"country_parental_rating", range(qint64(6), qint64(8)), {"D1"}},
            {"rating", range("8.2", "9"), {"D1", "M1"}},
            {"rating", range("-1", "-1"), {"D2", "M2"}},
            {"personalRating", range("8", "10"), {"D1"}},
            {"runtime", minutes(100, 120), {"D1", "M1"}},
            {"year", range("1990", "2004"), {"S1", "M1"}},
            {"releaseDate", range(900000000.0, 1200000000.0), {"S1", "M1"}},
            {"studio", name("Fox"), {"D1"}},
            {"videoStandart", name("PAL"), {"D1"}},
            {"masteredIn4K", yes, {"D1"}},
            {"masteredIn4K", no, {"D2", "S1", "M1", "M2"}},
            {"is3D", yes, {"D2"}},
            {"aspectRatio", name("2.35:1"), {"D1"}},
            {"audioTrackLanguage", name("English"), {"D1"}},
            {"audioFormat", name("DTS"), {"D1"}},
            {"audioChannels", one("5.1"), {"D1"}},
            {"subtitleLanguage", name("Danish"), {"D1"}},
            {"loaned", yes, {"D1", "M1"}},
            {"loaned", no, {"D2", "S1", "M2"}},
            {"lentDue", range(1705000000.0, 1715000000.0), {"M1"}},
            {"lentTo", one("Carl"), {"M1"}},
            {"purchaseDate", range(1590000000.0, 1610000000.0), {"D1"}},
            {"purchasePlace", name("Market"), {"M1"}},
            {"condition", one("Mint"), {"D1"}},
            {"location", name("Shelf B"), {"M1"}},
            {"notes", one("ISLAND"), {"S1"}},
            {"tags", one("noir"), {"M1"}},
            {"_online", yes, {"D1"}},
            {"productionCompany", name("Newmarket"), {"M1"}},
            {"spokenLanguage", name("English"), {"M1"}},
            {"budget", range("1000000", "10000000"), {"M1"}},
            {"budget", range("-1", "-1"), {"D1", "D2", "S1", "M2"}},
            {"revenue", range("30000000", "40000000"), {"M1"}},
            {"coverType", name("Slipcase"), {"D1"}},
            {"_checked", one(true), {"D1"}},
            {"group", one(record({{"id", scalar("select rowid from groups where name_internal = 'Owned'")}, {"name", "Owned"}})), {"D1", "S1"}},
            {"boxSetChild", one(true), all},
            {"boxSetParent", one(true), all},
            {"work_as_tvseries", one(record({{"value", 0}})), all},
            {"movie_item_id_on_server", one(record({{"value", "null"}})), all},
            {"_only_on_disc_item", one(record({{"value", 0}})), all},
        };
    }
};

// Applies one filter at a time and compares the ids found in all three tables with the expected
// set. The keys tried are collected, and the loop at the end fails for a filter type that has no
// case, so a new type needs one in filterCases.
TEST_F(QueryTemplates, EveryFilterKeySelectsItsTitlesInAllThreeKinds)
{
    QSet<QString> covered;
    for (const FilterCase &c : filterCases()) {
        SCOPED_TRACE(c.trace());
        EXPECT_EQ(select(QVariantMap{{c.key, c.value}}), c.expected);
        covered.insert(c.key);
    }
    // Every filter key of the filter types has a case above.
    for (FilterPredicateType type : FilterPredicateTypes::allCases()) {
        EXPECT_TRUE(covered.contains(FilterPredicateTypes::filterKey(type))) << FilterPredicateTypes::filterKey(type).toStdString();
    }
}

// Conditions filter in the where clause while every join adds at most one row; the statement
// that keeps them all in the having clause must give the very same rows, columns and order.
TEST_F(QueryTemplates, WhereAndHavingPlacementsGiveTheSameRows)
{
    using Configure = std::function<void(DatabaseManagerFetchOptions &)>;
    // These counts show at the end that the comparisons were not empty: rows seen, statements that
    // really used where, and queries that had a row form.
    qsizetype rowsCompared = 0;
    qsizetype whereStatements = 0;
    qsizetype rowForms = 0;
    // One cache serves every case and table, so rows kept for one query must not show up in the
    // answer to another.
    CollectionRowCache rowCache;
    const auto compare = [&](const std::string &trace, const Configure &configure, const ParentalRestriction &parental) {
        SCOPED_TRACE(trace);
        for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
            DatabaseManagerFetchOptions options(table);
            options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
            options.setMoviesOnDiscOption(MoviesOnDisc(2));
            // Applied after the defaults, so a case can set its own on-disc options.
            configure(options);
            const QVariant queryTemplate = db().configPlist().value(QStringLiteral("get-%1-query").arg(table));
            const auto having = CatalogueQueryBuilder::build(queryTemplate, options, parental,
                                                             CatalogueQueryBuilder::ConditionPlacement::havingOnly);
            const auto where = CatalogueQueryBuilder::build(queryTemplate, options, parental);
            ASSERT_TRUE(having && where) << table;
            // The line break is part of the search because subqueries in the template may hold a
            // "where" of their own.
            EXPECT_FALSE(having->sql.contains("\nwhere "));
            whereStatements += where->sql.contains("\nwhere ") ? 1 : 0;
            const auto expected = allRows(*having, table);
            EXPECT_EQ(allRows(*where, table), expected) << table << "\n" << where->sql.toStdString();
            rowsCompared += expected.size();
            // The row form a list keeps rows through: the same rows in the same order, fetched
            // cold and then from what it kept.
            if (where->idsSql.isEmpty())
                continue;
            // Not every query needs to have an idsSql; one without it ends above, after the
            // comparison of the two statements.
            ++rowForms;
            QList<QVariantMap> direct;
            stepRows(*where, table, [&](sqlite3_stmt *statement) {
                QVariantMap row;
                RecordPersistence::readRow(statement, row);
                direct << row;
            });
            for (const char *pass : {"cold", "kept"}) {
                // The vector is new in each pass, so the second answer cannot consist of rows left
                // over from the first.
                std::vector<CollectionRowCache::Row> rows;
                bool fetched = false;
                ASSERT_TRUE(db().executeSQLQuery([&] { fetched = rowCache.fetch(db(), *where, rows); }).ok());
                ASSERT_TRUE(fetched) << table << " " << pass;
                QList<QVariantMap> kept;
                for (const auto &row : rows)
                    kept << row->toMap();
                EXPECT_EQ(kept, direct) << table << " " << pass;
            }
        }
    };
    const ParentalRestriction none;
    for (const FilterCase &c : filterCases())
        compare(c.trace(), [&](DatabaseManagerFetchOptions &o) { o.setBaseFilters(QVariantMap{{c.key, c.value}}); }, none);

    const auto name = [](const QString &n) { return QVariantMap{{"name", n}, {"name_localized", n}}; };
    // Text in capitals, a single letter, empty text, a quote that would end an SQL string, a like
    // wildcard and the template's own placeholder.
    for (const char *text : {"ALIEN", "e", "", "' or 1=1 --", "%", "%@"}) {
        compare(std::string("search ") + text, [&](DatabaseManagerFetchOptions &o) { o.setSearchString(QString(text)); }, none);
        compare(std::string("search and genre ") + text, [&](DatabaseManagerFetchOptions &o) {
            o.setSearchString(QString(text));
            o.setBaseFilters(QVariantMap{{"genre", QVariantList{name("Drama"), name(NS)}}});
        }, none);
    }
    compare("two filters and the directors extra", [&](DatabaseManagerFetchOptions &o) {
        o.setBaseFilters(QVariantMap{{"mediaType", QVariantList{name("Movie")}}, {"_checked", QVariantList{true}}});
        o.setSortInfo(QVariantMap{{"extra", "directors"}});
    }, none);
    compare("groups and the groups extra", [&](DatabaseManagerFetchOptions &o) {
        // The group filter takes a rowid, which is read from the database instead of being written
        // here as a number.
        o.setGroups(QVariantList{QVariantMap{{"id", scalar("select rowid from groups where name_internal = 'Owned'")}}});
        o.setSortInfo(QVariantMap{{"extra", "connected_groups"}});
    }, none);
    // Tries each on-disc option with box sets nested and their containers hidden, which adds the
    // conditions on box sets to those on discs.
    for (int option : {0, 1, 2}) {
        compare("on-disc options and box sets " + std::to_string(option), [&](DatabaseManagerFetchOptions &o) {
            o.setTvSeriesOnDiscOption(TVSeriesOnDisc(option));
            o.setMoviesOnDiscOption(MoviesOnDisc(option));
            o.setNestDiscTitleBoxSets(true);
            o.setDisplayBoxSetContainer(false);
        }, none);
    }
    for (bool allowUnrated : {false, true}) {
        ParentalRestriction parental;
        parental.maxAllowed = 5;
        parental.serieMaxAllowed = 4;
        parental.allowUnrated = allowUnrated;
        parental.blockCategory = name("Classics");
        compare("parental lock, blocked category", [](DatabaseManagerFetchOptions &o) { o.setParentalActive(true); }, parental);
        // The first category rule is cleared before the second is set, so each compare sees one of
        // them. The same object can be changed in between because compare has finished with it
        // when it returns.
        parental.blockCategory = QVariant();
        parental.blockOutsideCategory = name("Classics");
        compare("parental lock, only one category", [](DatabaseManagerFetchOptions &o) { o.setParentalActive(true); }, parental);
    }
    // Without these limits the test would also pass if no statement ever used where or no query
    // had a row form.
    EXPECT_GT(rowsCompared, 100);
    EXPECT_GT(whereStatements, 100);
    EXPECT_GT(rowForms, 100);
}

// Covers both halves of a literal search: the text is bound, so quotes cannot change the
// statement, and its pattern characters are escaped, so they match themselves. The titles are
// changed midway, and the searches after that depend on those changes.
TEST_F(QueryTemplates, SearchTextIsBoundAndMatchesLiterally)
{
    EXPECT_EQ(select({}, QString("ALIEN")), (QSet<QString>{"D1"}));
    EXPECT_EQ(select({}, QString("")), (QSet<QString>{"D1", "D2", "S1", "M1", "M2"}));
    EXPECT_TRUE(select({}, QString("' or 1=1 --")).isEmpty());
    EXPECT_TRUE(select({}, QString("%@")).isEmpty());
    // As a wildcard this would match every title; no title holds a percent sign yet.
    EXPECT_TRUE(select({}, QString("%")).isEmpty());
    // The doubled quote is one quote in SQL, so the title becomes It's 100% %@.
    ASSERT_TRUE(exec("update movie_items set title = 'It''s 100% %@' where id_on_server = 'M2'").ok());
    EXPECT_EQ(select({}, QString("'s 100% %@")), (QSet<QString>{"M2"}));
    // Wildcards and the escape character of the pattern are plain characters of the text.
    ASSERT_TRUE(exec("update movie_items set title = 'Back\\Slash_Under' where id_on_server = 'M1'").ok());
    // An unescaped underscore would match any title of one character or more.
    EXPECT_EQ(select({}, QString("_")), (QSet<QString>{"M1"}));
    EXPECT_EQ(select({}, QString("k\\s")), (QSet<QString>{"M1"}));
    EXPECT_EQ(select({}, QString("SLASH_u")), (QSet<QString>{"M1"}));
    EXPECT_EQ(select({}, QString("\\")), (QSet<QString>{"M1"}));
    // As a wildcard the underscore would match the backslash in "k\S", and M1 would be found.
    EXPECT_TRUE(select({}, QString("k_s")).isEmpty());
}

// Thousands of missing rows are read in two halves on two threads; together they must equal
// the statement's rows in its order, for the plain list and for sorts that add fields.
TEST_F(QueryTemplates, ManyRowsReadOnTwoThreadsEqualTheStatement)
{
    // Adds 2500 disc titles in one statement, enough to make the cache read in parts. All get the
    // same group.
    ASSERT_TRUE(exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
                     "insert into disc_items (id_on_server, title, _rating, _group_id) "
                     "select 'B' || i, 'Bulk ' || i, i % 10, (select rowid from groups limit 1) from n").ok());
    // Watched dates live in a table of their own, not in the title's row; discs whose rowid
    // divides by 7 get one here.
    ASSERT_TRUE(exec("insert into watched_events (date, disc_item_id) select 1600000000 + rowid, rowid from disc_items "
                     "where rowid % 7 = 0").ok());
    // Several genres and directors per title, added out of title order: lists keep their order.
    for (const char *sql : {"insert into items_genres (genre_id, disc_item_id) select (select max(rowid) from genres), rowid "
                            "from disc_items where rowid % 3 = 0",
                            "insert into items_genres (genre_id, disc_item_id) select (select min(rowid) from genres), rowid "
                            "from disc_items where rowid % 2 = 0 order by rowid desc",
                            "insert into persons (name, type, disc_item_id) select 'Director ' || (rowid % 11), 2, rowid "
                            "from disc_items where rowid % 4 = 1",
                            "insert into persons (name, type, disc_item_id) select 'Co-director ' || (rowid % 5), 2, rowid "
                            "from disc_items where rowid % 8 = 1 order by rowid desc",
                            "insert into persons (name, type, disc_item_id) select 'Actor', 1, rowid from disc_items"}) {
        ASSERT_TRUE(exec(sql).ok()) << sql;
    }
    // Series with two episodes each, watched in an order of their own.
    for (const char *sql : {"with recursive n(i) as (select 1 union all select i + 1 from n where i < 2100) "
                            "insert into serie_items (id_on_server, title, _only_on_disc_item) select 'BS' || i, 'Bulk series ' || i, 0 from n",
                            "insert into episode_items (id_on_server, serie_item_id) select 'BE' || rowid, rowid from serie_items",
                            "insert into episode_items (id_on_server, serie_item_id) select 'BF' || rowid, rowid from serie_items order by rowid desc",
                            "insert into watched_events (date, episode_item_id) select 1650000000 + rowid, rowid from episode_items "
                            "where rowid % 3 > 0 order by rowid desc"}) {
        ASSERT_TRUE(exec(sql).ok()) << sql;
    }
    const QVariantList sorting = db().configValue(QStringLiteral("items-sorting")).toList();
    CollectionRowCache rowCache;
    // Pairs of a table and a position in the sorting list; position 13 is the sorting by connected
    // groups. The same cache is used for all of them, so it meets the same titles again with other
    // fields.
    for (const auto &[table, sort] : {std::pair{"disc_items", 0}, std::pair{"disc_items", 11}, std::pair{"disc_items", 13},
                                      std::pair{"serie_items", 0}, std::pair{"serie_items", 11}}) {
        SCOPED_TRACE(QStringLiteral("%1 sorted by %2").arg(table).arg(sort).toStdString());
        DatabaseManagerFetchOptions options(table);
        options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
        options.setMoviesOnDiscOption(MoviesOnDisc(2));
        options.setSortInfo(sorting.value(sort).toMap());
        const auto query = db().queries().getQueryForOptions(options);
        // Without idsSql there is no row form, and the reading in halves would not be tested.
        ASSERT_TRUE(query && !query->idsSql.isEmpty());
        // Genres, categories and watched dates (and more) are read per child table.
        EXPECT_GE(TitleRowsReader(query->rowsTable, query->rowsFields, query->rowsFrom).childSqls().size(), 3);
        // The second pass changes watched_events and no title, so the cache must notice through a
        // child table that rows it kept are out of date.
        for (const char *pass : {"cold", "after a change elsewhere"}) {
            SCOPED_TRACE(pass);
            // pass is a character pointer; == between it and the literal would compare addresses,
            // so it is made a string first.
            if (std::string(pass) != "cold") {
                ASSERT_TRUE(exec("update watched_events set date = date + 1 where rowid % 5 = 0").ok());
            }
            const QList<QVariantMap> direct = statementRows(*query, table);
            // The fixture's one series and the 2100 added give 2101 rows, just enough for this
            // limit; the discs pass it by more.
            ASSERT_GT(direct.size(), 2100);
            EXPECT_EQ(keptRows(rowCache, *query), direct);
        }
    }
}

// A connected title's groups read a title only through its service ids, and are read once for
// all the titles without them: every title's value must still be its own subquery's, byte for
// byte, on both reading threads.
TEST_F(QueryTemplates, ConnectedGroupsOfTitlesWithoutServiceIdsEqualThePerTitleSubquery)
{
    const char *owned = "(select rowid from groups where name_internal = 'Owned')";
    // The statements run in this order because later ones look up groups and name titles added
    // earlier. In the bulk part a disc is tied to a movie when its number divides by 3, and the
    // movie's number is that number modulo 1500: BD3 and BD1503 both hold BM3, so that movie has
    // two discs.
    for (const QString &sql : {
             QStringLiteral("insert into groups (name, name_internal, sort) values (null, 'Unnamed', 8), ('Lent', 'Lent', 9)"),
             QStringLiteral("insert into serie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
                            "('CS1', 'Lent series', (select rowid from groups where name_internal = 'Lent'), 0), "
                            "('CS2', 'Unnamed series', (select rowid from groups where name_internal = 'Unnamed'), 0)"),
             QStringLiteral("insert into movie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
                            "('CM1', 'Owned movie', %1, 0), ('CM2', 'Movie without a group', null, 0), "
                            "(null, 'Movie without an id', %1, 0)").arg(owned),
             // Two discs of the same pair, one of each, a group without a name, an id nothing has.
             QStringLiteral("insert into disc_items (id_on_server, title, serie_item_id_on_server, movie_item_id_on_server, _group_id) values "
                            "('CD1', 'Pair', 'CS1', 'CM1', %1), "
                            "('CD2', 'Pair again', 'CS1', 'CM1', (select rowid from groups where name_internal = 'Lent')), "
                            "('CD3', 'Unnamed series only', 'CS2', null, (select rowid from groups where name_internal = 'Unnamed')), "
                            "('CD4', 'Movie only', null, 'CM1', %1), ('CD5', 'Not connected', null, null, null), "
                            "('CD6', 'Unknown series', 'CSX', 'CM2', %1)").arg(owned),
             // Thousands more, read in parts on both threads, most without a connected title.
             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2600) "
                            "insert into movie_items (id_on_server, title, _group_id, _only_on_disc_item) "
                            "select 'BM' || i, 'Bulk movie ' || i, case when i % 3 then %1 end, 0 from n").arg(owned),
             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2600) "
                            "insert into disc_items (id_on_server, title, movie_item_id_on_server, _group_id) "
                            "select 'BD' || i, 'Bulk ' || i, case when i % 3 = 0 then 'BM' || (i % 1500) end, "
                            "case when i % 5 then %1 end from n").arg(owned)}) {
        ASSERT_TRUE(exec(sql).ok()) << sql.toStdString();
    }
    const auto groups = [](const QStringList &names) { return QVariant(names.join(QStringLiteral("{[<sep>]}"))); };
    // A disc lists each group of its connected titles once, in the groups' order: CD1 holds CS1 in
    // "Lent" and CM1 in "Owned" and gives Owned, Lent. A series or movie lists the group of each
    // of its discs, repeats included: CM1 is on CD1, CD2 and CD4 and gives Owned, Lent, Owned.
    // Null means that no group with a name was found, as for CD6, whose series id is unknown and
    // whose movie has no group.
    const std::map<QString, QVariant> expected = {
        {"CD1", groups({"Owned", "Lent"})}, {"CD2", groups({"Owned", "Lent"})}, {"CD3", QVariant()},
        {"CD4", groups({"Owned"})},         {"CD5", QVariant()},                {"CD6", QVariant()},
        {"CM1", groups({"Owned", "Lent", "Owned"})}, {"CM2", groups({"Owned"})}, {"CS1", groups({"Owned", "Lent"})},
        {"CS2", QVariant()}};
    CollectionRowCache rowCache;
    for (const char *table : {"disc_items", "movie_items", "serie_items"}) {
        SCOPED_TRACE(table);
        const auto query = groupSortQuery(table);
        ASSERT_TRUE(query && !query->idsSql.isEmpty());
        // Makes sure that the reader's own title statement really has a branch in it; equal rows
        // would otherwise prove nothing about that branch.
        EXPECT_TRUE(TitleRowsReader(query->rowsTable, query->rowsFields, query->rowsFrom).titleSql().contains("case when"));
        const QList<QVariantMap> kept = keptRows(rowCache, *query);
        // Covers the bulk and fixture titles too; the loop after it pins the named ones to values
        // worked out by hand.
        EXPECT_EQ(kept, statementRows(*query, table));
        for (const QVariantMap &row : std::as_const(kept)) {
            const auto known = expected.find(row.value(QStringLiteral("id_on_server")).toString());
            if (known != expected.end()) {
                EXPECT_EQ(row.value(QStringLiteral("conc_connected_items_groups")), known->second) << known->first.toStdString();
            }
        }
    }
}

// A disc's connected groups are read by whichever ids it holds; the text must stay that of the
// one subquery over both ids: each group once, in the groups' order, unnamed ones left out, and
// it follows a connected title deleted and a group renamed.
TEST_F(QueryTemplates, ConnectedGroupsOfADiscAreThoseOfItsSeriesAndMovieInTheGroupsOrder)
{
    // "Early" is entered before "Late", so its rowid is lower and it must come first in each text,
    // while the two series sharing GS1 are entered the other way round. This shows whether the
    // order comes from the groups or from the titles.
    for (const char *sql : {
             "insert into groups (name, name_internal, sort) values ('Early', 'Early', 20), ('Late', 'Late', 21), (null, 'Nameless', 22)",
             // Two series share an id in two groups, entered latest group first; two more share
             // one group; a movie and a series each in a group, a series in the nameless one.
             "insert into serie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
             "('GS1', 'Late series', (select rowid from groups where name_internal = 'Late'), 0), "
             "('GS1', 'Early series', (select rowid from groups where name_internal = 'Early'), 0), "
             "('GS2', 'Twin one', (select rowid from groups where name_internal = 'Late'), 0), "
             "('GS2', 'Twin two', (select rowid from groups where name_internal = 'Late'), 0), "
             "('GS3', 'Nameless series', (select rowid from groups where name_internal = 'Nameless'), 0), "
             "('GS4', 'Doomed series', (select rowid from groups where name_internal = 'Late'), 0)",
             "insert into movie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
             "('GM1', 'Early movie', (select rowid from groups where name_internal = 'Early'), 0), "
             "('GM2', 'Late movie', (select rowid from groups where name_internal = 'Late'), 0), "
             "('GM3', 'Movie without a group', null, 0)",
             "insert into disc_items (id_on_server, title, serie_item_id_on_server, movie_item_id_on_server) values "
             "('GD1', 'Not connected', null, null), ('GD2', 'Series in two groups', 'GS1', null), "
             "('GD3', 'Twins', 'GS2', null), ('GD4', 'Movie', null, 'GM1'), ('GD5', 'Late series, early movie', 'GS2', 'GM1'), "
             "('GD6', 'Both late', 'GS2', 'GM2'), ('GD7', 'Nameless and ungrouped', 'GS3', 'GM3'), "
             "('GD8', 'Unknown ids', 'GSX', 'GMX'), ('GD9', 'Doomed', 'GS4', null), ('GD10', 'Doomed and a movie', 'GS4', 'GM1')"}) {
        ASSERT_TRUE(exec(QString::fromUtf8(sql)).ok()) << sql;
    }
    // The groups as one subquery over both ids reads them.
    const QString reference = QStringLiteral(
        "select disc_items.id_on_server, (select group_concat(name, '{[<sep>]}') from (select g.name from groups g where "
        "g.rowid in (select _group_id from serie_items where serie_items.id_on_server = disc_items.serie_item_id_on_server) "
        "or g.rowid in (select _group_id from movie_items where movie_items.id_on_server = disc_items.movie_item_id_on_server) "
        "order by g.rowid)) as groups from disc_items");
    const auto query = groupSortQuery("disc_items");
    ASSERT_TRUE(query && !query->idsSql.isEmpty());
    CollectionRowCache rowCache;
    // Each disc's groups with the separator shown as "|", or "null".
    const auto shown = [](const QVariant &groups) {
        // A null list and an empty text differ, so null gets a word of its own.
        return groups.isNull() ? std::string("null") : groups.toString().replace(QStringLiteral("{[<sep>]}"), QStringLiteral("|")).toStdString();
    };
    // Each call fetches again through the same cache, so calling it after a change shows whether
    // kept rows are renewed.
    const auto listed = [&] {
        std::map<std::string, std::string> groups;
        for (const QVariantMap &row : keptRows(rowCache, *query))
            groups[row.value(QStringLiteral("id_on_server")).toString().toStdString()] = shown(row.value(QStringLiteral("conc_connected_items_groups")));
        return groups;
    };
    const auto referenced = [&] {
        std::map<std::string, std::string> groups;
        CatalogueQuery direct;
        direct.sql = reference;
        stepRows(direct, "disc_items", [&](sqlite3_stmt *statement) {
            QVariantMap row;
            RecordPersistence::readRow(statement, row);
            groups[row.value(QStringLiteral("id_on_server")).toString().toStdString()] = shown(row.value(QStringLiteral("groups")));
        });
        return groups;
    };
    struct Case {
        const char *disc;
        const char *before, *after; // after the doomed series is deleted and "Late" renamed "Later"
    };
    // GD3's twins are both in "Late", which shows once. GD5 gets "Late" from its series and
    // "Early" from its movie, and the groups' order puts Early first. GD9 loses its only group
    // with the deleted GS4, and GD10 keeps that of its movie.
    const Case cases[] = {
        {"GD1", "null", "null"},
        {"GD2", "Early|Late", "Early|Later"},
        {"GD3", "Late", "Later"},
        {"GD4", "Early", "Early"},
        {"GD5", "Early|Late", "Early|Later"},
        {"GD6", "Late", "Later"},
        {"GD7", "null", "null"},
        {"GD8", "null", "null"},
        {"GD9", "Late", "null"},
        {"GD10", "Early|Late", "Early"},
    };
    // The unchanged state must be checked first, since the changes stay in the database.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the changes" : "as entered");
        if (changed) {
            ASSERT_TRUE(exec(QStringLiteral("delete from serie_items where id_on_server = 'GS4'")).ok());
            ASSERT_TRUE(exec(QStringLiteral("update groups set name = 'Later' where name_internal = 'Late'")).ok());
        }
        const std::map<std::string, std::string> groups = listed();
        // Compares all discs, the fixture's own among them; the cases below guard against both
        // sides being wrong in the same way.
        EXPECT_EQ(groups, referenced());
        for (const Case &c : cases) {
            const auto found = groups.find(c.disc);
            ASSERT_NE(found, groups.end()) << c.disc;
            EXPECT_EQ(found->second, changed ? c.after : c.before) << c.disc;
        }
    }
}

// Groups of connected titles, read for every title at once and joined in the reader, must give
// each title's text byte for byte as SQLite gives the template's field: discs by the groups' order,
// series and movies by their discs' order, unnamed and missing groups left out, empty names kept.
TEST_F(QueryTemplates, ConnectedGroupsJoinedInBulkEqualTheTemplateFieldOfEveryTitle)
{
    const auto group = [](const char *internal) { return QStringLiteral("(select rowid from groups where name_internal = '%1')").arg(QLatin1String(internal)); };
    // BM1 shows most of the rules: its discs BD2, BD3, BD4, BD9 and BD11 give Alpha, Beta, Ga'mma,
    // nothing for the group 999 that does not exist, and an empty name that still counts as an
    // entry. For the disc BD11 the groups' order puts Alpha before the empty name, so its text
    // ends with the separator.
    for (const QString &sql : {
             QStringLiteral("insert into groups (name, name_internal, sort) values ('Beta', 'B', 1), ('Alpha', 'A', 2), "
                            "(null, 'Nameless', 3), ('', 'Empty', 4), ('Ga''mma', 'G', 5)"),
             // Two series share an id in two groups; a series and a movie with no group.
             QStringLiteral("insert into serie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
                            "('BS1', 'Series one', %1, 0), ('BS1', 'Series one again', %2, 0), ('BS2', 'Series two', %3, 0), "
                            "('BS3', 'Ungrouped series', null, 0), ('BS4', 'Nameless series', %4, 0), ('BS5', 'Empty series', %5, 0), "
                            "(null, 'Series without an id', %3, 0)")
                 .arg(group("G"), group("B"), group("A"), group("Nameless"), group("Empty")),
             QStringLiteral("insert into movie_items (id_on_server, title, _group_id, _only_on_disc_item) values "
                            "('BM1', 'Movie one', %1, 0), ('BM2', 'Ungrouped movie', null, 0), ('BM3', 'Movie three', %2, 0), "
                            "('BM4', 'Empty movie', %3, 0)")
                 .arg(group("A"), group("B"), group("Empty")),
             // Discs of one series or movie entered in another order than their groups', a group
             // that does not exist, both connected ids, ids nothing has.
             QStringLiteral("insert into disc_items (id_on_server, title, serie_item_id_on_server, movie_item_id_on_server, _group_id) values "
                            "('BD1', 'Series disc', 'BS1', null, %1), ('BD2', 'Both', 'BS1', 'BM1', %2), "
                            "('BD3', 'Movie disc', null, 'BM1', %3), ('BD4', 'Movie disc again', null, 'BM1', %1), "
                            "('BD5', 'Ungrouped pair', 'BS2', 'BM3', null), ('BD6', 'Unknown ids', 'BSX', 'BMX', %2), "
                            "('BD7', 'Not connected', null, null, %2), ('BD8', 'Ungrouped titles', 'BS3', 'BM2', %4), "
                            "('BD9', 'Lost group', 'BS2', 'BM1', 999), ('BD10', 'Empty names', 'BS5', 'BM4', %5), "
                            "('BD11', 'Empty and named', 'BS5', 'BM1', %5), ('BD12', 'Nameless series', 'BS4', 'BM3', %3)")
                 .arg(group("G"), group("A"), group("B"), group("Nameless"), group("Empty"))}) {
        ASSERT_TRUE(exec(sql).ok()) << sql.toStdString();
    }
    for (const char *table : {"disc_items", "movie_items", "serie_items"}) {
        SCOPED_TRACE(table);
        const auto query = groupSortQuery(table);
        ASSERT_TRUE(query);
        // The field is found by offering the query's fields to the recogniser, so the test uses
        // the template's real text and not a copy of it.
        QString field;
        std::optional<ConnectedGroups::Field> recognised;
        for (const QString &candidate : std::as_const(query->rowsFields))
            if ((recognised = ConnectedGroups::recognise(query->rowsTable, candidate)))
                field = candidate;
        ASSERT_FALSE(field.isEmpty()) << "the template's field is not recognised";
        // The reader gets the rowid and this one field, so nothing else can make its rows differ.
        const TitleRowsReader reader(query->rowsTable, {query->rowsTable + QStringLiteral(".rowid as rowid"), field}, query->rowsFrom);
        ASSERT_TRUE(reader.readsConnectedGroups());
        // Each title's text as SQLite evaluates the field, and as the reader joins it.
        using Texts = std::map<qint64, std::optional<std::string>>;
        Texts expected;
        CatalogueQuery direct;
        // Evaluates the field for every row of the table, without the template's conditions, so
        // titles a list would leave out are covered as well.
        direct.sql = QStringLiteral("select %1.rowid, %2 from %1").arg(query->rowsTable, field);
        stepRows(direct, table, [&](sqlite3_stmt *statement) {
            // The text pointer tells null from empty, and the length is taken from
            // sqlite3_column_bytes after the text was asked for, so it is the length of the UTF-8
            // form.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
            expected[sqlite3_column_int64(statement, 0)] = text ? std::optional(std::string(text, size_t(sqlite3_column_bytes(statement, 1))))
                                                                : std::nullopt;
        });
        ASSERT_GE(expected.size(), 4u);
        std::vector<qint64> ids;
        for (const auto &[rowid, text] : expected)
            ids.push_back(rowid);
        // The same titles are read both ways: with the groups joined from the bulk read and, when
        // no ConnectedGroups is passed, by the subquery in the statement.
        for (const bool inBulk : {true, false}) {
            SCOPED_TRACE(inBulk ? "joined in bulk" : "by the subquery");
            TitleRowsReader::Rows rows;
            ASSERT_TRUE(db().executeSQLQuery([&] {
                                const TitleRowsReader::StatementFor statementFor = [](const QString &sql) { return db().cachedStatement(sql); };
                                ConnectedGroups connected;
                                // The groups must be read before the reader can join them. A
                                // failed ASSERT here leaves only the callback, not the test.
                                ASSERT_TRUE(connected.read(statementFor));
                                ASSERT_TRUE(reader.read(statementFor, ids.data(), ids.size(), rows, nullptr, nullptr,
                                                        inBulk ? &connected : nullptr));
                            }).ok());
            Texts joined;
            for (const auto &[rowid, row] : rows) {
                const QVariant value = row->value(recognised->alias);
                // Null and empty text stay apart here too, or an unnamed group could pass for one
                // whose name is empty.
                joined[rowid] = value.isNull() ? std::nullopt : std::optional(value.toString().toStdString());
            }
            EXPECT_EQ(joined, expected);
        }
    }
}

// On a catalogue large enough that the row cache joins connected groups in bulk, a renamed group
// and a deleted series show at once: the groups read for one state of the catalogue are not
// used for the next.
TEST_F(QueryTemplates, ConnectedGroupsReadInBulkFollowARenameAndADeletion)
{
    // Series alternate between the two groups, odd numbers on "Shelf". Discs whose number divides
    // by 4 have no series, so the number modulo 40 is never 0 where it is used, and every series
    // id asked for exists. LS1 and LS2 are on 75 discs each, so deleting them affects 150 rows.
    for (const QString &sql : {
             QStringLiteral("insert into groups (name, name_internal, sort) values ('Shelf', 'Shelf', 1), ('Attic', 'Attic', 2)"),
             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
                            "insert into serie_items (id_on_server, title, _group_id, _only_on_disc_item) "
                            "select 'LS' || i, 'Series ' || i, (select rowid from groups where name_internal = "
                            "case when i % 2 then 'Shelf' else 'Attic' end), 0 from n"),
             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                            "insert into disc_items (id_on_server, title, serie_item_id_on_server, _group_id) "
                            "select 'LD' || i, 'Disc ' || i, case when i % 4 then 'LS' || (i % 40) end, "
                            "(select rowid from groups where name_internal = case when i % 3 then 'Shelf' else 'Attic' end) from n")}) {
        ASSERT_TRUE(exec(sql).ok()) << sql.toStdString();
    }
    const auto query = groupSortQuery("disc_items");
    ASSERT_TRUE(query);
    CollectionRowCache rowCache;
    // The changes add up: the first pass reads the data as entered, the second after the rename,
    // the third after rename and deletion. One cache must live across all three, since the test is
    // about what it keeps from the state before.
    for (const QString &change : {QString(), QStringLiteral("update groups set name = 'Loft' where name_internal = 'Attic'"),
                                  QStringLiteral("delete from serie_items where id_on_server in ('LS1', 'LS2')")}) {
        SCOPED_TRACE(change.toStdString());
        if (!change.isEmpty()) {
            ASSERT_TRUE(exec(change).ok());
        }
        const QList<QVariantMap> direct = statementRows(*query, "disc_items");
        const QList<QVariantMap> kept = keptRows(rowCache, *query);
        ASSERT_GT(direct.size(), 3000);
        // Equal sizes are needed before std::mismatch, which walks the second list as far as the
        // first one goes.
        ASSERT_EQ(kept.size(), direct.size());
        // The first title that differs, not thousands.
        const auto differs = std::mismatch(kept.begin(), kept.end(), direct.begin());
        if (differs.first != kept.end()) {
            ADD_FAILURE() << differs.first->value(QStringLiteral("id_on_server")).toString().toStdString() << ": "
                          << differs.first->value(QStringLiteral("conc_connected_items_groups")).toString().toStdString() << " for "
                          << differs.second->value(QStringLiteral("conc_connected_items_groups")).toString().toStdString();
        }
    }
}

// Two holders of rows on one connection: the one that asks second must not miss a change the
// first one was told about.
TEST_F(QueryTemplates, TwoRowStoresOnOneConnectionBothSeeAChange)
{
    DatabaseManagerFetchOptions options("disc_items");
    options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
    options.setMoviesOnDiscOption(MoviesOnDisc(2));
    const auto query = db().queries().getQueryForOptions(options);
    ASSERT_TRUE(query && !query->idsSql.isEmpty());
    CollectionRowCache first, second;
    const auto watchedDates = [&](CollectionRowCache &store) {
        std::vector<CollectionRowCache::Row> rows;
        bool fetched = false;
        EXPECT_TRUE(db().executeSQLQuery([&] { fetched = store.fetch(db(), *query, rows); }).ok());
        EXPECT_TRUE(fetched);
        QStringList dates;
        for (const auto &row : rows)
            dates << row->value("conc_watched_dates").toString();
        return dates;
    };
    // Both stores are filled before the change, so each can hold rows that become out of date.
    watchedDates(first);
    watchedDates(second);
    ASSERT_TRUE(exec("insert into watched_events (date, disc_item_id) select 1700000000, rowid from disc_items "
                     "where id_on_server = 'D2'").ok());
    EXPECT_TRUE(watchedDates(first).contains("1700000000"));
    // Asking through the first store must not use up the notice of the change for the second.
    EXPECT_TRUE(watchedDates(second).contains("1700000000"));
}

// The data is set so that each disc falls under a different rule: D2 carries the movie M2, while
// D1 acts as a series and is a box set. The three runs then show which titles each option leaves
// out.
TEST_F(QueryTemplates, OnDiscOptionsAndBoxSets)
{
    ASSERT_TRUE(exec("update disc_items set movie_item_id_on_server = 'M2', work_as_tvseries = 0 where id_on_server = 'D2'").ok());
    ASSERT_TRUE(exec("update disc_items set work_as_tvseries = 1, is_box_set = 1 where id_on_server = 'D1'").ok());
    const auto run = [&](TVSeriesOnDisc tv, MoviesOnDisc movies, bool displayContainers) {
        QSet<QString> found;
        for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
            DatabaseManagerFetchOptions options(table);
            options.setTvSeriesOnDiscOption(tv);
            options.setMoviesOnDiscOption(movies);
            options.setDisplayBoxSetContainer(displayContainers);
            const auto query = db().queries().getQueryForOptions(options);
            EXPECT_TRUE(query);
            db().executeSQLQuery([&] {
                // The statement belongs to the connection's cache, so it is reset after use and
                // not finalized.
                sqlite3_stmt *statement = db().cachedStatement(query->sql);
                ASSERT_TRUE(statement) << sqlite3_errmsg(db().sqliteDatabase());
                while (sqlite3_step(statement) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(statement); ++c)
                        if (QByteArray(sqlite3_column_name(statement, c)) == "id_on_server")
                            found.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
                // Puts the statement back to its start, so the next user of the same SQL does not
                // go on from where this one ended.
                sqlite3_reset(statement);
            });
        }
        return found;
    };
    // Option 0: disc titles that act as a series or carry a stored movie stay out.
    EXPECT_EQ(run(TVSeriesOnDisc(0), MoviesOnDisc(0), true), (QSet<QString>{"S1", "M1", "M2"}));
    // Option 1: movies held only on a disc title stay out.
    EXPECT_EQ(run(TVSeriesOnDisc(1), MoviesOnDisc(1), true), (QSet<QString>{"D1", "D2", "S1", "M1"}));
    // Option 2 applies neither rule, so D2 and M2 both show. D1 is missing because it is a box set
    // and containers are hidden.
    EXPECT_EQ(run(TVSeriesOnDisc(2), MoviesOnDisc(2), false), (QSet<QString>{"D2", "S1", "M1", "M2"}));
}
