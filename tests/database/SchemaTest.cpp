/*
 * Checks the catalogue schema against the SQL the program depends on, with SQLite itself as the
 * judge. The fixture copies the bundled template into the data folder and opens the copy as m_db,
 * so tests can write without touching the template. Its helpers share that connection:
 * prepareError compiles a statement without running it, exec runs writes, and column reads results
 * back as text. Later tests create catalogues through CatalogueSchema, put Transaction around
 * writes on m_db, and walk the nested record templates of a property list, compiling their SQL and
 * comparing field names with table columns.
 */
#include "support/TestEnvironment.h"
#include "database/CatalogueSchema.h"
#include "database/Transaction.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <sqlite3.h>

namespace {

// A private copy of the template catalogue the build made, opened directly.
class SchemaTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        const QString templatePath = platform::Bundle::pathForResource(QStringLiteral("movies.sqlite"));
        ASSERT_FALSE(templatePath.isEmpty()) << "the build makes the template catalogue";
        m_path = dataRoot() + QStringLiteral("/catalogue.sqlite");
        ASSERT_TRUE(QFile::copy(templatePath, m_path));
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // copy that refuses the inserts the tests run.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &m_db), SQLITE_OK);
    }
    // GoogleTest runs this even when an assertion ended SetUp early. m_db is then still null,
    // which sqlite3_close_v2 accepts as a no-op.
    void TearDown() override
    {
        sqlite3_close_v2(m_db);
        TestEnvironment::TearDown();
    }

    // Prepares `sql`; the error message, or empty when it compiles against the schema.
    QString prepareError(const QString &sql) const
    {
        // Stays null when compiling fails. Finalizing null does nothing, so sqlite3_errmsg below
        // still reports the error of the prepare.
        sqlite3_stmt *statement = nullptr;
        // Compiling resolves tables and columns but runs nothing, so parameters may stay unbound.
        // SQLite compiles just the first statement of the text: in "select 1; select x" the second
        // is not looked at.
        const int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr);
        sqlite3_finalize(statement);
        return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
    }

    // Runs one or more statements separated by semicolons. SQLite stops at the first that fails,
    // and outside a transaction the earlier ones keep their effect.
    bool exec(const QString &sql) const
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Collects the first column of each row as text, so a count comes back as "2". A null value
    // becomes a null QString, which compares equal to an empty one. A statement that does not
    // compile gives an empty list, the same as a query without rows.
    QStringList column(const QString &sql) const
    {
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
                // The text belongs to the statement and is valid until the next step or the
                // finalize, so it is copied here.
                values << (text ? QString::fromUtf8(text) : QString());
            }
        }
        sqlite3_finalize(statement);
        return values;
    }

    QStringList columnsOf(const QString &table) const
    {
        return column(QStringLiteral("select name from pragma_table_info('") + table + QStringLiteral("')"));
    }

    QString m_path;
    sqlite3 *m_db = nullptr;
};

// Statements that other parts of the program run against the catalogue as fixed texts.
const char *const fixedStatements[] = {
    "select rowid, id_on_server, data_changed, covers_changed, _data_changed, data_locked, covers_locked from disc_items",
    "select serie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, country_data_changed_neutral, "
    "neutral_fields, language_data_changed, language_data_changed_en, en_fields, _last_episode_added, "
    "_last_episode_personal_data_changed, language, countries.name as country_country_name from serie_items left join "
    "countries on countries.rowid = serie_items.country_country_id group by serie_items.rowid",
    "select movie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, country_data_changed_neutral, "
    "neutral_fields, language_data_changed, language_data_changed_en, en_fields, language, countries.name as "
    "country_country_name from movie_items left join countries on countries.rowid = movie_items.country_country_id group "
    "by movie_items.rowid",
    "select count() from episode_items where serie_item_id = ? and _is_in_collection > 0",
    "select count(*) from titles group by id_on_server having count(*) > 1",
    "update disc_items set covers_changed = null, data_changed = null",
    "update movie_items set _data_changed = null, _posterHash = null",
    "update serie_items set _data_changed = null, _posterHash = null",
    "select max(_collection_num) from ( select _collection_num from disc_items union all select _collection_num from "
    "movie_items union all select _collection_num from serie_items) ",
    "SELECT DISTINCT id_on_server FROM disc_items WHERE is_box_set_on_server = 1",
    "SELECT DISTINCT ROWID, name as disc_item_type_name FROM disc_item_types ORDER BY sort",
    "SELECT DISTINCT _lent_to FROM disc_items UNION SELECT DISTINCT _lent_to FROM movie_items ORDER BY _lent_to ASC",
    "SELECT DISTINCT _location FROM disc_items union SELECT DISTINCT _location FROM movie_items ORDER BY _location ASC",
    "SELECT DISTINCT _type FROM movie_items WHERE _type IS NOT NULL",
    "SELECT DISTINCT aspect_ratio FROM disc_items WHERE aspect_ratio IS NOT NULL ORDER BY aspect_ratio ASC",
    "SELECT DISTINCT budget FROM movie_items WHERE budget > 0 ORDER BY budget ASC",
    "SELECT DISTINCT revenue FROM movie_items WHERE revenue > 0 ORDER BY revenue ASC",
    "SELECT DISTINCT how FROM watched_events where how NOT NULL",
    "SELECT DISTINCT name FROM watched_events ORDER BY name ASC",
    "SELECT DISTINCT name FROM categories ORDER BY UPPER(name) ASC",
    "SELECT DISTINCT name FROM production_companies ORDER BY name ASC",
    "SELECT DISTINCT name FROM studios ORDER BY name ASC",
    "SELECT DISTINCT production_year FROM disc_items WHERE production_year>1900 UNION SELECT DISTINCT production_year "
    "FROM movie_items WHERE production_year>1900 ORDER BY production_year ASC",
    "SELECT ROWID, name, name_internal FROM digital_copies ORDER BY sort",
    "SELECT ROWID, name, name_internal FROM high_dynamic_ranges ORDER BY sort",
    "SELECT ROWID, name, name_internal, disc_item_type_id FROM region_codes ORDER BY sort",
    "SELECT ROWID, name FROM countries",
    "SELECT ROWID, name FROM genres",
    "SELECT min(running_time), max(running_time) FROM serie_items WHERE running_time > 0",
    "select rowid, name, name_internal from groups ORDER BY sort",
    "select is_no_imdb_id from disc_items",
    "select sort from groups",
    "select id_on_server from disc_item_child_movie_items",
    "update disc_items set _checked = ? where id_on_server in (?, ?)",
    "select name, count() as t_count from persons left join disc_items on disc_items.rowid = disc_item_id left join "
    "movie_items on movie_items.rowid = movie_item_id left join serie_items on serie_items.rowid = serie_item_id where "
    "type = 1 and disc_items.work_as_tvseries = 0 and serie_items._only_on_disc_item = 0 group by name, disc_item_id, "
    "serie_item_id, movie_item_id",
    "select count(disc_items.rowid) from groups left join disc_items on groups.rowid == disc_items._group_id and "
    "disc_items.work_as_tvseries = 0 and (movie_item_id_on_server is null or (select count() from movie_items where "
    "id_on_server = movie_item_id_on_server) = 0) where groups.rowid == ? and (parent_id_on_server is null or "
    "is_box_set_parent_in_collection = 0) and is_box_set = 0 group by groups.rowid",
    "select count(distinct disc_items.serie_item_id_on_server) from groups left join disc_items on (groups.rowid == "
    "disc_items._group_id and disc_items.serie_item_id_on_server != '') left join serie_items on "
    "disc_items.serie_item_id_on_server == serie_items.id_on_server where (groups.rowid == ? and disc_items._group_id != "
    "serie_items._group_id) group by groups.rowid",
    "SELECT name, (SELECT COUNT(*) FROM disc_items WHERE disc_item_type_id = disc_item_types.ROWID) As intCount, sort FROM "
    "disc_item_types",
    "SELECT COUNT(*) FROM disc_items WHERE disc_item_type_id = (SELECT ROWID FROM disc_item_types WHERE name = 'Blu-ray') "
    "AND is3D = 1",
    "SELECT media_type FROM disc_items UNION ALL SELECT 'TV Serie' As media_type FROM serie_items WHERE _only_on_disc_item = 0",
    "SELECT genre_id FROM items_genres WHERE movie_item_id IN (SELECT ROWID FROM movie_items WHERE _only_on_disc_item = 0)",
    "SELECT (SELECT date FROM watched_events WHERE episode_item_id IN (SELECT ROWID FROM episode_items WHERE serie_item_id "
    "= serie_items.ROWID) ORDER BY date DESC LIMIT 1) FROM serie_items",
    "SELECT (SELECT IFNULL(SUM(running_time), 0) / 60 FROM disc_items WHERE ROWID IN (SELECT disc_item_id FROM "
    "watched_events WE2 WHERE before = 0 AND WE2.date >= strftime('%s', date(WE1.date, 'unixepoch','start of month')))) "
    "FROM watched_events WE1 WHERE WE1.date <> 0",
    "SELECT _purchase_price, _purchase_curr, _purchase_place, _purchase_date, _value_price, _value_curr FROM movie_items "
    "WHERE _only_on_disc_item = 0",
    "SELECT IFNULL(_type, 'TV Series') As type FROM serie_items WHERE _only_on_disc_item = 0",
    "select id from remotes where serie_item_id = 1 and movie_item_id is null",
};

// A table or column the schema lacks makes SQLite refuse the prepare, and its message becomes the
// failure text. Nothing is executed, so the update statements in the list leave the copy
// unchanged. The loop goes on after a failure, so one run reports every statement that breaks.
TEST_F(SchemaTest, FixedStatementsCompileAgainstTheTemplate)
{
    for (const char *sql : fixedStatements) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(prepareError(QString::fromLatin1(sql)), QString());
    }
}

// These rows are data, so compiling statements cannot notice when one is missing.
TEST_F(SchemaTest, TemplateCarriesTheLookupRowsTheCodeSelectsByName)
{
    // Compares the whole list, so an added or reordered column fails as well as a missing one.
    EXPECT_EQ(columnsOf(QStringLiteral("disc_item_types")), QStringList({QStringLiteral("name"), QStringLiteral("sort")}));
    const QStringList types = column(QStringLiteral("select name from disc_item_types"));
    for (const char *name : {"DVD", "HD DVD", "Blu-ray"})
        EXPECT_TRUE(types.contains(QString::fromLatin1(name))) << name;
    // The open adds it once per installation.
    EXPECT_FALSE(types.contains(QStringLiteral("4K Ultra HD")));

    const QStringList groups = column(QStringLiteral("select name_internal from groups order by sort"));
    for (const char *name : {"Owned", "Sale", "Trade", "SaleOrTrade", "Rented", "Digital"})
        EXPECT_TRUE(groups.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(column(QStringLiteral("select name from groups")).contains(QStringLiteral("Custom 1")));
    // One row per table is enough. A missing table fails too, since column() then returns an empty
    // list.
    for (const char *table : {"countries", "genres", "region_codes", "digital_copies", "high_dynamic_ranges"})
        EXPECT_FALSE(column(QStringLiteral("select name from ") + QString::fromLatin1(table)).isEmpty()) << table;
}

// A null flag used to drop titles out of lists and counts that test "= 0".
TEST_F(SchemaTest, AbsentOrNullBooleanFlagsAreStoredAsZero)
{
    // The first row leaves the flags out and depends on the column defaults, the second sets them
    // to null outright, and the update then nulls is3D in both. A plain not null constraint would
    // reject those nulls and make exec return false, so this assertion already requires the schema
    // to accept them.
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('absent');"
                                    "insert into disc_items (id_on_server, _checked, work_as_tvseries, is_box_set) "
                                    "values ('null', null, null, null);"
                                    "update disc_items set is3D = null;"
                                    "insert into watched_events (date, \"before\", disc_item_id) values (5, null, 1)")));
    // In SQL, null = 0 is not true, so a flag left null would drop its row from this count. Both
    // rows must pass all four conditions to give 2, and the template must bring no matching disc
    // items of its own.
    EXPECT_EQ(column(QStringLiteral("select count() from disc_items where _checked = 0 and work_as_tvseries = 0 "
                                    "and is_box_set = 0 and is3D = 0")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(column(QStringLiteral("select count() from watched_events where before = 0")), QStringList{QStringLiteral("1")});

    const QStringList flags = {"disc_items.data_locked", "disc_items.is_no_imdb_id", "disc_items.is_box_set_on_server",
                               "disc_items.is_box_set_parent_in_collection", "disc_items._personal",
                               "movie_items._only_on_disc_item", "movie_items._checked", "movie_items.adult",
                               "serie_items._only_on_disc_item", "serie_items._checked",
                               "episode_items._is_in_collection", "episode_items._is_in_database"};
    for (const QString &flag : flags) {
        SCOPED_TRACE(flag.toStdString());
        const QStringList parts = flag.split(QLatin1Char('.'));
        // Joins the not-null mark and the default's text, so a column declared not null with
        // default 0 reads 1/0. Without a default the whole join becomes null, and an unknown
        // column gives no row; both differ from the expected list. The name is quoted because
        // NOTNULL is an operator in SQLite.
        const QStringList declared = column(QStringLiteral("select \"notnull\" || '/' || dflt_value from pragma_table_info('")
                                            + parts[0] + QStringLiteral("') where name = '") + parts[1]
                                            + QStringLiteral("'"));
        EXPECT_EQ(declared, QStringList{QStringLiteral("1/0")});
    }
}

TEST_F(SchemaTest, TitlesRevealAServiceIdStoredTwice)
{
    // Same text as an entry in fixedStatements, so change both together. It returns one count for
    // each id_on_server held more than once.
    const QString duplicates = QStringLiteral("select count(*) from titles group by id_on_server having count(*) > 1");
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('a'), ('b');"
                                    "insert into movie_items (id_on_server) values ('c')")));
    EXPECT_TRUE(column(duplicates).isEmpty());
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('a')")));
    // The second 'a' makes a group of 2, while 'b' and 'c' stay at one and are left out by the
    // having clause. The insert succeeding also shows that disc_items accepts a repeated
    // id_on_server.
    EXPECT_EQ(column(duplicates), QStringList{QStringLiteral("2")});
}

TEST_F(SchemaTest, CreateCatalogueRefusesAnExistingFileAndLeavesNothingOnFailure)
{
    // Used for a failing creation and then a succeeding one, so the second also depends on the
    // first leaving the path free.
    const QString fresh = dataRoot() + QStringLiteral("/fresh.sqlite");
    EXPECT_FALSE(CatalogueSchema::createCatalogue(m_path, QStringLiteral("create table t (a);")).ok());

    // The first statement is valid and the second is not, so the script fails midway rather than
    // at its start.
    const platform::Status broken = CatalogueSchema::createCatalogue(
        fresh, QStringLiteral("create table t (a); insert into no_such_table values (1);"));
    EXPECT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().localizedDescription().contains(QStringLiteral("no_such_table")));
    EXPECT_FALSE(QFileInfo::exists(fresh));

    EXPECT_TRUE(CatalogueSchema::createCatalogue(fresh, QStringLiteral("create table t (a);")).ok());
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_FALSE(CatalogueSchema::createCatalogueFromFile(dataRoot() + QStringLiteral("/other.sqlite"),
                                                          dataRoot() + QStringLiteral("/missing.sql"))
                     .ok());
}

// The guard on a connection of its own: leaving the scope uncommitted undoes the writes, and a
// commit keeps them.
TEST_F(SchemaTest, TransactionOnAPrivateConnectionRollsBackUnlessCommitted)
{
    ASSERT_TRUE(exec(QStringLiteral("create table t (a)")));
    {
        // Takes the connection that exec uses; a guard on another connection would not cover the
        // insert.
        Transaction transaction(m_db);
        ASSERT_TRUE(transaction.status().ok());
        ASSERT_TRUE(exec(QStringLiteral("insert into t values ('dropped')")));
    }
    EXPECT_TRUE(column(QStringLiteral("select a from t")).isEmpty());
    {
        Transaction transaction(m_db);
        ASSERT_TRUE(exec(QStringLiteral("insert into t values ('kept')")));
        // Has to come before the closing brace, where the guard would otherwise undo the insert.
        EXPECT_TRUE(transaction.commit().ok());
    }
    EXPECT_EQ(column(QStringLiteral("select a from t")), QStringList{QStringLiteral("kept")});
}

// Every statement of the record templates must compile against the template catalogue, so a
// column a template names and the schema lacks fails here and not in a user's save.
TEST_F(SchemaTest, RecordTemplatesCompileAgainstTheTemplate)
{
    const QString plistPath = platform::Bundle::pathForResource(QStringLiteral("VOVovazuduZeridav"), QStringLiteral("plist"));
    if (plistPath.isEmpty())
        GTEST_SKIP() << "no record templates in the bundle yet";
    const auto plist = platform::PropertyList::readFile(plistPath);
    ASSERT_TRUE(plist.ok()) << plist.error().toString().toStdString();
    // A root that is not a dictionary turns into an empty map here, which the check for the three
    // keys below then reports.
    const QVariantMap config = plist.value().toMap();

    // Turns template text into SQL that SQLite can parse: %@ becomes a parameter and a name in
    // angle brackets becomes a literal 0, so a list holding one such name reads "in (0)". The text
    // is taken by value, so the caller's string stays as it was.
    const auto withMarkers = [](QString sql) {
        // Covers lower-case letters and underscores with an optional -concut ending. A token with
        // digits or capitals would stay in the text and fail to compile.
        static const QRegularExpression tokens(QStringLiteral("<[a-z_]+(-concut)?>"));
        sql.replace(QStringLiteral("%@"), QStringLiteral("?"));
        return sql.replace(tokens, QStringLiteral("0"));
    };
    // A std::function because the lambda calls itself, and an auto variable cannot be used in its
    // own initializer. It captures its own variable by reference, so the calls must happen while
    // that variable is in scope.
    std::function<void(const QVariantList &, const QString &)> checkLoadSteps = [&](const QVariantList &steps,
                                                                                    const QString &where) {
        for (const QVariant &step : steps) {
            const QVariantMap map = step.toMap();
            const QString query = map.value(QStringLiteral("query")).toString();
            SCOPED_TRACE(QString(where + QStringLiteral(": ") + query).toStdString());
            // Needed beside the compile check: SQLite accepts empty text without an error, so a
            // step lacking its query would otherwise pass.
            EXPECT_FALSE(query.isEmpty());
            EXPECT_EQ(prepareError(withMarkers(query)), QString());
            // A step without subqueries gives an empty list, which ends the recursion.
            checkLoadSteps(map.value(QStringLiteral("subqueries")).toList(), where);
        }
    };

    for (const char *kind : {"disc_item", "movie_item", "serie_item", "episode_item"}) {
        const QString name = QString::fromLatin1(kind);
        const QString table = name + QStringLiteral("s");
        const QString loadKey = name + QStringLiteral("-load-query");
        const QString saveKey = name + QStringLiteral("-save-query");
        const QString faultKey = name + QStringLiteral("-fault-fields");
        // A missing load or save key would read as an empty list and the loops below would check
        // nothing, so its absence has to fail here.
        ASSERT_TRUE(config.contains(loadKey) && config.contains(saveKey) && config.contains(faultKey)) << kind;

        checkLoadSteps(config.value(loadKey).toList(), loadKey);
        EXPECT_TRUE(config.value(faultKey).toStringList().contains(QStringLiteral("id_on_server"))) << kind;

        // Save steps are read as a flat list, unlike load steps. A step may lack its table,
        // binding exceptions, clear query or special query; an absent part reads as empty and is
        // skipped.
        for (const QVariant &step : config.value(saveKey).toList()) {
            const QVariantMap map = step.toMap();
            const QString stepTable = map.value(QStringLiteral("table")).toString();
            SCOPED_TRACE(QString(saveKey + QStringLiteral(" ") + stepTable).toStdString());
            if (!stepTable.isEmpty()) {
                const QStringList columns = columnsOf(stepTable);
                EXPECT_FALSE(columns.isEmpty()) << "no table " << stepTable.toStdString();
                for (const QString &field : map.value(QStringLiteral("fields")).toStringList())
                    EXPECT_TRUE(columns.contains(field)) << "no column " << stepTable.toStdString() << "." << field.toStdString();
            }
            const QVariantMap exceptions = map.value(QStringLiteral("binding-exceptions")).toMap();
            for (auto it = exceptions.cbegin(); it != exceptions.cend(); ++it) {
                const QString values = it.value().toMap().value(QStringLiteral("query-values-string")).toString();
                if (!values.isEmpty()) {
                    // The text is a fragment, so it is wrapped into a statement: "ifnull(%@, 0)"
                    // is compiled as "select (ifnull(?, 0))". The select has no from clause, so
                    // column names resolve only within a subquery of the fragment itself.
                    EXPECT_EQ(prepareError(QStringLiteral("select (") + withMarkers(values) + QStringLiteral(")")), QString())
                        << it.key().toStdString();
                }
            }
            // This and the special query are complete statements and are compiled without a
            // wrapper.
            const QString clear = map.value(QStringLiteral("clear")).toMap().value(QStringLiteral("query")).toString();
            if (!clear.isEmpty()) {
                EXPECT_EQ(prepareError(withMarkers(clear)), QString()) << clear.toStdString();
            }
            const QString special = map.value(QStringLiteral("special-query")).toString();
            if (!special.isEmpty()) {
                EXPECT_EQ(prepareError(withMarkers(special)), QString()) << special.toStdString();
            }
        }
    }
}

} // namespace
