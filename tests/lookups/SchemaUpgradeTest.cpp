/*
 * Takes catalogues of older layouts through the upgrade and compares the result with the current
 * template. An upgrade test first puts an old catalogue file in place, either from a fixture
 * script or by undoing parts of the current schema, and then lets Updater::needUpdate() probe it
 * before the updater runs. That order matters, because the file must exist before the database
 * manager opens it and the probes leave flags in the settings that later checks read. Further
 * tests cover a failing step and its rollback, a missing password, script splitting, and the
 * reports sent to a delegate.
 */
#include "LookupsFixture.h"

#include "database/CatalogueSchema.h"
#include "database/Updater.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <initializer_list>
#include <memory>
#include <sqlite3.h>

namespace {

// The path comes from __FILE__, so the source tree with its fixtures folder has to be present
// where the tests run.
QString fixture(const char *name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/") + QLatin1String(name);
}

class SchemaUpgradeTest : public LookupsFixture {
protected:
    // An older catalogue in place of the template, holding a few titles, before the manager
    // opens it.
    void makeOldCatalogue(const char *schema)
    {
        // SQLite creates a missing file but not a missing folder.
        QDir().mkpath(VOVovazuduZeridav::dbFolderPath());
        ASSERT_TRUE(CatalogueSchema::createCatalogueFromFile(VOVovazuduZeridav::databaseFilePath(), fixture(schema)).ok());
        // Four titles in three tables. Their ids d1, d2, m1 and s1 are what titles() should still
        // find after an upgrade, and each disc sits in a group of its own.
        execAll({"insert into disc_items (id_on_server, title, _group_id) values ('d1', 'Alien', 1), ('d2', 'Heat', 2)",
                 "insert into movie_items (id_on_server, title) values ('m1', 'Heat')",
                 "insert into serie_items (id_on_server, title) values ('s1', 'Lost')"});
    }
    // The template as it is built, changed by `statements` into an older catalogue.
    void makeTemplateCatalogue(std::initializer_list<const char *> statements)
    {
        QDir().mkpath(VOVovazuduZeridav::dbFolderPath());
        ASSERT_TRUE(CatalogueSchema::createCatalogueFromFile(VOVovazuduZeridav::databaseFilePath(),
                                                             platform::Bundle::pathForResource(QStringLiteral("schema"), QStringLiteral("sql")))
                        .ok());
        // The statements run on the current layout, so they must take away exactly what the step
        // under test is meant to add.
        execAll(statements);
    }
    // Both values are needed: with a user name alone the updater clears the catalogue instead of
    // upgrading it.
    static void signIn()
    {
        UserDefaultsManager::sharedManager().setUsername(QStringLiteral("ann"));
        UserDefaultsManager::sharedManager().setPassword(QStringLiteral("secret"));
    }
    // A key that was never written gives an invalid QVariant, whose toBool() is false. Use
    // contains() on the store where absent and false must be told apart.
    static QVariant flag(const char *key) { return platform::SettingsStore::standard().value(QLatin1String(key)); }
    // The catalogue as an account that has synchronised once finds it, before the step marked by
    // `stepFlag` has run; the upgrade runs to its end and leaves nothing more to do.
    static void upgradeSynchronisedCatalogue(const char *stepFlag, std::shared_ptr<Updater> &updater)
    {
        signIn();
        // Any stored timestamp marks an earlier synchronisation; a test can then see whether the
        // upgrade kept or cleared it.
        UserDefaultsManager::sharedManager().setSynchronizedTimestamp(QStringLiteral("1/2/2020 1:00:00 PM"));
        // The probes run in this call, so it comes before the flag is read.
        ASSERT_TRUE(Updater::needUpdate());
        EXPECT_FALSE(flag(stepFlag).toBool());
        // Handed back to the test, which can then run a single script again with the same updater.
        updater = std::make_shared<Updater>();
        const platform::Status status = updater->updateSynchronously();
        ASSERT_TRUE(status.ok()) << qPrintable(status.error().toString());
        EXPECT_FALSE(Updater::needUpdate());
    }
    // Returns server ids, not title texts, gathered from the disc, movie and series tables.
    static QStringList titles()
    {
        QStringList list;
        // The block fills a local list by reference, so it has to be finished when this call
        // returns.
        db().executeSQLQuery([&] {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db().sqliteDatabase(),
                               "select id_on_server from disc_items union all select id_on_server from movie_items "
                               "union all select id_on_server from serie_items", -1, &statement, nullptr);
            while (statement && sqlite3_step(statement) == SQLITE_ROW)
                list << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            // If preparing failed, the pointer is still null: the loop is skipped, and finalizing
            // null does nothing.
            sqlite3_finalize(statement);
        });
        return list;
    }
    // "table.column" of every table of a catalogue file.
    static QStringList columnsOfFile(const QString &path)
    {
        QStringList columns;
        sqlite3 *file = nullptr;
        // A separate read-only connection, so that looking at the bundled template cannot change
        // it.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(file, "select m.name || '.' || p.name from sqlite_master m, pragma_table_info(m.name) p "
                                 "where m.type = 'table' order by 1", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close_v2(file);
        return columns;
    }
};

TEST_F(SchemaUpgradeTest, FreshCatalogueNeedsNoUpgrade)
{
    // The probes recognise the current layout and set the flags checked below, although no upgrade
    // step has run.
    EXPECT_FALSE(Updater::needUpdate());
    for (const char *key : {"DATABASE_UPDATED_FROM_3_03", "DATABASE_UPDATED_FROM_3_15", "DATABASE_UPDATED_FROM_3_22"})
        EXPECT_TRUE(flag(key).toBool()) << key;
}

// The probes read the schema; they used to treat any failing statement as a missing column.
TEST_F(SchemaUpgradeTest, ProbesReadTheSchema)
{
    makeOldCatalogue("schema-before-3.15.sql");
    // This layout lies between two steps: the column of the earlier one is there, and the column
    // of the later one is not.
    EXPECT_TRUE(Updater::hasColumn(QStringLiteral("disc_items"), QStringLiteral("is_no_imdb_id")));
    EXPECT_FALSE(Updater::hasColumn(QStringLiteral("groups"), QStringLiteral("sort")));
    // An unknown table counts as a missing column, not as an error.
    EXPECT_FALSE(Updater::hasColumn(QStringLiteral("no_such_table"), QStringLiteral("id")));
    EXPECT_TRUE(Updater::needUpdate());
    EXPECT_TRUE(flag("DATABASE_UPDATED_FROM_3_03").toBool());
    EXPECT_FALSE(flag("DATABASE_UPDATED_FROM_3_15").toBool());
    EXPECT_FALSE(flag("DATABASE_UPDATED_FROM_3_22").toBool());
    EXPECT_TRUE(Updater::testWithSQLQueries({QStringLiteral("select is_no_imdb_id from disc_items")}));
    // One failing query is enough for false: select 1 works, but the groups table has no sort
    // column yet.
    EXPECT_FALSE(Updater::testWithSQLQueries({QStringLiteral("select 1"), QStringLiteral("select sort from groups")}));
}

TEST_F(SchemaUpgradeTest, CatalogueOf303EraIsUpgradedThroughEveryStepAndKeepsItsTitles)
{
    makeOldCatalogue("schema-before-3.03.sql");
    signIn();
    UserDefaultsManager::sharedManager().setSynchronizedTimestamp(QStringLiteral("1/2/2020 1:00:00 PM"));
    ASSERT_TRUE(Updater::needUpdate());
    // Shows that the oldest step is still to run, so the upgrade below has to pass through the
    // whole chain.
    ASSERT_FALSE(flag("DATABASE_UPDATED_FROM_3_03").toBool());

    auto updater = std::make_shared<Updater>();
    const platform::Status status = updater->updateSynchronously();
    ASSERT_TRUE(status.ok()) << qPrintable(status.error().toString());

    EXPECT_EQ(titles(), QStringList({QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("m1"), QStringLiteral("s1")}));
    // Old rows get 0 in the new column, not null, so both discs are counted.
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where is_no_imdb_id = 0")), 2);
    // The upgrade fills the new column as well as adding it.
    EXPECT_EQ(scalar(QStringLiteral("select sort from groups where name_internal = 'Custom3'")).toLongLong(), 11);
    EXPECT_EQ(count(QStringLiteral("select count() from groups where name_internal = 'Digital'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from high_dynamic_ranges")), 5);
    EXPECT_FALSE(Updater::needUpdate());
    // The empty timestamp makes the next synchronisation a full one. The upgrades further down
    // that only add or change lookup rows keep it.
    EXPECT_TRUE(UserDefaultsManager::sharedManager().synchronizedTimestamp().isEmpty());
    EXPECT_TRUE(UserDefaultsManager::sharedManager().forceSyncWithProfilesUpdate());
    // The copy made for a rollback is removed once the upgrade has succeeded.
    EXPECT_FALSE(QFileInfo::exists(Updater::backupPath()));
    // The upgraded file has every table and column of the current template.
    EXPECT_EQ(columnsOfFile(VOVovazuduZeridav::databaseFilePath()),
              columnsOfFile(platform::Bundle::pathForResource(QStringLiteral("movies.sqlite"))));
    // ...and every index of the template, which the older layouts lacked.
    EXPECT_EQ(count(QStringLiteral("select count() from sqlite_master where type = 'index' and name = 'persons_type_name_owner'")), 1);
    // The lists the upgrade feeds work on the upgraded file.
    EXPECT_EQ(db().groups().getAllGroupsWithCount(true, false, false).first().toMap().value(QStringLiteral("count")).toLongLong(), 1);
}

TEST_F(SchemaUpgradeTest, FailingStepRestoresTheOriginalCatalogue)
{
    // Someone made a high_dynamic_ranges table of their own: step 3.22 cannot fill it.
    makeOldCatalogue("schema-before-3.15.sql");
    // The table has a name column and nothing else, so the step fails when it refers to
    // name_internal.
    execAll({"create table high_dynamic_ranges (name TEXT)"});
    signIn();
    ASSERT_TRUE(Updater::needUpdate());

    auto updater = std::make_shared<Updater>();
    const platform::Status status = updater->updateSynchronously();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain(), QStringLiteral("Database"));
    EXPECT_EQ(status.error().code(), -1);
    // The missing column named in the message ties the failure to this table and not to some
    // earlier step.
    EXPECT_TRUE(status.error().localizedDescription().contains(QLatin1String("name_internal")))
        << qPrintable(status.error().localizedDescription());

    // Step 3.15 had run; the copy put the file back as it was, titles and all.
    EXPECT_EQ(titles().size(), 4);
    // These columns belong to the newer layout, so their absence shows that the schema was rolled
    // back along with the rows.
    EXPECT_FALSE(Updater::hasColumn(QStringLiteral("groups"), QStringLiteral("sort")));
    EXPECT_FALSE(Updater::hasColumn(QStringLiteral("disc_item_child_movie_items"), QStringLiteral("id_on_server")));
    EXPECT_FALSE(QFileInfo::exists(Updater::backupPath()));
    // The next start probes again and offers the upgrade.
    EXPECT_FALSE(platform::SettingsStore::standard().contains(QStringLiteral("DATABASE_UPDATED_FROM_3_15")));
    EXPECT_TRUE(Updater::needUpdate());
}

TEST_F(SchemaUpgradeTest, WithoutAStoredAccountTheCatalogueIsClearedInstead)
{
    makeOldCatalogue("schema-before-3.22.sql");
    UserDefaultsManager::sharedManager().setUsername(QStringLiteral("ann")); // no password
    ASSERT_TRUE(Updater::needUpdate());
    auto updater = std::make_shared<Updater>();
    const platform::Status status = updater->updateSynchronously();
    ASSERT_FALSE(status.ok());
    // The empty domain tells this outcome from a failed step, which has the same code -1 but the
    // domain Database.
    EXPECT_TRUE(status.error().domain().isEmpty());
    EXPECT_EQ(status.error().code(), -1);
    // The call reports an error, yet it leaves a usable catalogue: empty, in the current layout
    // and with no upgrade pending.
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(Updater::hasColumn(QStringLiteral("disc_item_child_movie_items"), QStringLiteral("id_on_server")));
    EXPECT_FALSE(Updater::needUpdate());
}

// The catalogue of the layout before the exclusive values: the template without its "Not Included"
// and "No Region Code" rows, with a title holding a digital copy and a region code.
TEST_F(SchemaUpgradeTest, CatalogueUpgradedFromThePreviousSchemaListsTheExclusiveValueFirst)
{
    // The disc gets the fixed rowid 7 so that the link rows and the queries below can name it. The
    // lookup rows are found by name_internal, as their rowids are not known here.
    makeTemplateCatalogue({"delete from digital_copies where name_internal = 'Not Included'",
             "delete from high_dynamic_ranges where name_internal = 'Not Included'",
             "delete from region_codes where name_internal = 'NoRegionCode'",
             "insert into disc_items (rowid, id_on_server, title) values (7, 'd7', 'Alien')",
             "insert into disc_item_digital_copies (digital_copy_id, sort, disc_item_id) "
             "select rowid, 1, 7 from digital_copies where name_internal = 'UltraViolet'",
             "insert into disc_item_region_codes (region_code_id, sort, disc_item_id) "
             "select rowid, 1, 7 from region_codes where name_internal = 'B'"});
    std::shared_ptr<Updater> updater;
    // An ASSERT inside a helper leaves only the helper. This wrapper ends the test too, so the
    // lines below do not run on a half-upgraded catalogue.
    ASSERT_NO_FATAL_FAILURE(upgradeSynchronisedCatalogue("DATABASE_UPDATED_EXCLUSIVE_VALUES", updater));

    auto &lookups = db().lookups();
    // These values were deleted above and put back by the upgrade, and they must still lead their
    // lists.
    EXPECT_EQ(values(lookups.getAllDigitalCopies(), "name").first(), QStringLiteral("Not Included"));
    EXPECT_EQ(values(lookups.getAllHighDynamicRanges(), "name").first(), QStringLiteral("Not Included"));
    EXPECT_EQ(values(lookups.getAllRegionCodes(), "name").first(), QStringLiteral("NoRegionCode"));
    EXPECT_EQ(values(lookups.getAllRegionCodesForDiscItemType(QStringLiteral("DVD")), "name").first(), QStringLiteral("NoRegionCode"));
    // Skips the exclusive value checked above; the six others have to keep their order.
    EXPECT_EQ(values(lookups.getAllDigitalCopies(), "name").mid(1),
              QStringList({QStringLiteral("DigitalCopy"), QStringLiteral("UltraViolet"), QStringLiteral("iTunes"),
                           QStringLiteral("MoviesAnywhere"), QStringLiteral("GooglePlay"), QStringLiteral("Vudu")}));
    // The title still holds the values it held, and adding rows is no reason for a full synchronisation.
    EXPECT_EQ(scalar(QStringLiteral("select DC.name_internal from disc_item_digital_copies DDC join digital_copies DC "
                                    "on DC.rowid = DDC.digital_copy_id where DDC.disc_item_id = 7")).toString(),
              QStringLiteral("UltraViolet"));
    EXPECT_EQ(scalar(QStringLiteral("select RC.name_internal from disc_item_region_codes DRC join region_codes RC "
                                    "on RC.rowid = DRC.region_code_id where DRC.disc_item_id = 7")).toString(),
              QStringLiteral("B"));
    EXPECT_FALSE(UserDefaultsManager::sharedManager().synchronizedTimestamp().isEmpty());

    // Run again (a copy restored from before the upgrade reprobes): nothing is added twice.
    ASSERT_TRUE(updater->updateWithSQLInFile(QStringLiteral("database_update_exclusive_values")).ok());
    // A count of 1 after two runs means that the script adds a row only where it is missing.
    EXPECT_EQ(count(QStringLiteral("select count() from digital_copies where name_internal = 'Not Included'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from high_dynamic_ranges where name_internal = 'Not Included'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from region_codes where name_internal = 'NoRegionCode'")), 1);
    // Null ties the row to no disc kind, which is why the DVD list above includes it.
    EXPECT_TRUE(scalar(QStringLiteral("select disc_item_type_id from region_codes where name_internal = 'NoRegionCode'")).isNull());
}

// A catalogue from when every region code was offered for every disc kind: the upgrade ties the
// DVD and Blu-ray codes to their kind, and the titles keep the codes they hold.
TEST_F(SchemaUpgradeTest, CatalogueUpgradedTiesRegionCodesToTheirDiscKind)
{
    // Without a type, no code is bound to a disc kind. Title 7 gets one code of each kind, 2 for
    // DVD and B for Blu-ray.
    makeTemplateCatalogue({"update region_codes set disc_item_type_id = null",
             "insert into disc_items (rowid, id_on_server, title) values (7, 'd7', 'Alien')",
             "insert into disc_item_region_codes (region_code_id, sort, disc_item_id) "
             "select rowid, 1, 7 from region_codes where name_internal in ('2', 'B')"});
    std::shared_ptr<Updater> updater;
    ASSERT_NO_FATAL_FAILURE(upgradeSynchronisedCatalogue("DATABASE_UPDATED_REGION_CODE_KINDS", updater));

    auto &lookups = db().lookups();
    const QStringList dvd = values(lookups.getAllRegionCodesForDiscItemType(QStringLiteral("DVD")), "name");
    const QStringList bluRay = values(lookups.getAllRegionCodesForDiscItemType(QStringLiteral("Blu-ray")), "name");
    // The DVD list has 11 codes and the Blu-ray list 5, with NoRegionCode and Free in both, so 11
    // + 5 - 2 gives the 14 rows expected in all.
    EXPECT_EQ(dvd, QStringList({"NoRegionCode", "0", "1", "2", "3", "4", "5", "6", "7", "8", "Free"}));
    EXPECT_EQ(bluRay, QStringList({"NoRegionCode", "A", "B", "C", "Free"}));
    EXPECT_EQ(values(lookups.getAllRegionCodes(), "name").size(), 14) << "no row added or lost";
    // No single kind offers both 2 and B any more, yet the title keeps both.
    EXPECT_EQ(count(QStringLiteral("select count() from disc_item_region_codes where disc_item_id = 7")), 2);
    EXPECT_FALSE(UserDefaultsManager::sharedManager().synchronizedTimestamp().isEmpty()) << "rows alone need no full sync";
}

// A missing script used to count as a successful step.
TEST_F(SchemaUpgradeTest, MissingScriptIsAnError)
{
    auto updater = std::make_shared<Updater>();
    const platform::Status status = updater->updateWithSQLInFile(QStringLiteral("database_update_9_99"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain(), QStringLiteral("Database"));
    // Every step the updater knows must find its script in the bundle, or an upgrade would stop
    // halfway with the error above.
    for (const Updater::Step &step : Updater::steps())
        EXPECT_FALSE(platform::Bundle::pathForResource(step.scriptName, QStringLiteral("sql")).isEmpty()) << qPrintable(step.scriptName);
}

// Scripts are split the way SQLite parses them, so semicolons inside comments, strings and
// trigger bodies do not cut statements apart.
TEST_F(SchemaUpgradeTest, ScriptsKeepCommentsStringsAndTriggersWhole)
{
    // Cutting at every semicolon would split both comments, the trigger body and the strings. The
    // last statement has no semicolon and must run all the same.
    const QString script = QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE log (text TEXT);\n"
        "CREATE TABLE notes (text TEXT);\n"
        "/* block; comment */\n"
        "CREATE TRIGGER notes_log AFTER INSERT ON notes BEGIN\n"
        "    INSERT INTO log (text) VALUES ('added; ' || new.text);\n"
        "    INSERT INTO log (text) VALUES ('second');\n"
        "END;\n"
        "INSERT INTO notes (text) VALUES ('a;b')\n"); // no trailing semicolon
    platform::Status status;
    // The script needs the raw connection, so it runs inside executeSQLQuery, and its status is
    // carried out by reference.
    db().executeSQLQuery([&] { status = Updater::runScript(db().sqliteDatabase(), script); });
    ASSERT_TRUE(status.ok()) << qPrintable(status.error().toString());
    EXPECT_EQ(scalar(QStringLiteral("select text from notes")).toString(), QStringLiteral("a;b"));
    // One inserted note fires the trigger once, and its two inserts give two rows.
    EXPECT_EQ(count(QStringLiteral("select count() from log")), 2);
    // The trigger joins 'added; ' and the new text a;b into added; a;b, so both semicolons must
    // have survived.
    EXPECT_EQ(scalar(QStringLiteral("select text from log order by rowid limit 1")).toString(), QStringLiteral("added; a;b"));

    // The first failing statement stops the script with SQLite's message.
    db().executeSQLQuery([&] {
        status = Updater::runScript(db().sqliteDatabase(),
                                    QStringLiteral("INSERT INTO notes VALUES ('x'); INSERT INTO nowhere VALUES (1); "
                                                   "INSERT INTO notes VALUES ('y');"));
    });
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().localizedDescription().contains(QLatin1String("nowhere")));
    // The statement after the failing one must not run. What becomes of the row x is not checked.
    EXPECT_EQ(count(QStringLiteral("select count() from notes where text = 'y'")), 0);
}

// Keeps what the updater reports until the test can look at it. The start flag is true only if
// that callback came on the main thread; the other callbacks do not look at their thread.
class RecordingDelegate : public UpdaterDelegate {
public:
    void databaseUpdaterDidStartUpdate(Updater *) override { started = platform::DispatchQueue::isMainThread(); }
    void databaseUpdaterDidChangeStatus(Updater *, const QString &text) override { statuses << text; }
    void databaseUpdaterDidFinishUpdate(Updater *, const platform::Error &e) override
    {
        // Also the stop condition for the drain in the test below.
        finished = true;
        error = e;
    }
    bool started = false;
    bool finished = false;
    QStringList statuses;
    platform::Error error;
};

TEST_F(SchemaUpgradeTest, UpdateRunsInTheBackgroundAndReportsOnTheMainThread)
{
    makeOldCatalogue("schema-before-3.22.sql");
    signIn();
    ASSERT_TRUE(Updater::needUpdate());
    bool keptAwake = false;
    QList<bool> idleSwitches;
    // Keeps both the sequence of calls and the last state. The lambda refers to locals of this
    // test, so it must be removed before the test returns.
    Updater::setIdleTimerSwitch([&](bool disabled) { idleSwitches << disabled; keptAwake = disabled; });
    RecordingDelegate delegate;
    auto updater = std::make_shared<Updater>();
    // Passed as a plain pointer, so the delegate has to stay alive until the update has reported
    // its end.
    updater->setDelegate(&delegate);
    updater->update();
    // Delivers the callbacks until the finish arrives. The limit of ten seconds lets a stuck
    // upgrade fail at the next assertion instead of hanging the run.
    platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return delegate.finished; });
    // Done before the first ASSERT, which could return and leave the switch with references to
    // dead locals.
    Updater::setIdleTimerSwitch({});

    ASSERT_TRUE(delegate.finished);
    EXPECT_TRUE(delegate.started);
    EXPECT_EQ(delegate.statuses, QStringList{QStringLiteral("Updating database...")});
    EXPECT_TRUE(delegate.error.isNull()) << qPrintable(delegate.error.toString());
    // The idle timer is disabled once for the upgrade and enabled once afterwards.
    EXPECT_EQ(idleSwitches, QList<bool>({true, false}));
    EXPECT_FALSE(keptAwake);
    EXPECT_TRUE(Updater::hasColumn(QStringLiteral("disc_item_child_movie_items"), QStringLiteral("id_on_server")));
    EXPECT_EQ(titles().size(), 4);
}

} // namespace
