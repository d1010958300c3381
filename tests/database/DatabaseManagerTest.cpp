/*
 * Tests the catalogue's single shared connection on real SQLite files, from making, moving and
 * clearing the file to its counts, stamps, cached statements and transactions. The SQL helpers and
 * db() open the catalogue on first use, so a test that prepares files or closes the root does so
 * beforehand. The threaded tests rest on one rule: while a thread owns a transaction, statements
 * of other threads wait. They use latches and the wait observer instead of sleeps to bring about
 * the exact order they need. The observer is shared and refers to a test's local variables, so it
 * is taken away before the test ends.
 */
#include "support/CatalogueTestFixture.h"

#include "database/CatalogueSchema.h"
#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "support/TransactionTestAccess.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <latch>
#include <sqlite3.h>
#include <thread>

namespace {

using DatabaseManagerTest = CatalogueTestFixture;

// Counts the rows, so that 1 shows both that the disc type was added and that it was not added
// twice.
const char *const countUltraHD = "select count() from disc_item_types where name = '4K Ultra HD'";

TEST_F(DatabaseManagerTest, FirstUseMakesTheCatalogueFromTheTemplateAndReopensIt)
{
    // The files checked below come into being with this first call.
    db();
    const QString folder = platform::Paths::documentsDirectory() + QStringLiteral("/.Database");
    EXPECT_EQ(VOVovazuduZeridav::dbFolderPath(), folder);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/movies.sqlite")));
    // The copy of a template readable by all used to be so too.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/movies.sqlite")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(QFileInfo(VOVovazuduZeridav::coversDirPath()).isDir());
    EXPECT_EQ(count(QStringLiteral("select count() from disc_item_types where name = 'Blu-ray'")), 1);
    EXPECT_EQ(count(QString::fromLatin1(countUltraHD)), 1);
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server, _collection_num) values ('d1', 7)")).ok());

    // Dropping the manager makes the next query open the file again. Finding d1 there proves that
    // the existing file was used and not replaced by a new copy of the template.
    VOVovazuduZeridav::resetSharedManager();
    EXPECT_EQ(scalar(QStringLiteral("select id_on_server from disc_items")).toString(), QStringLiteral("d1"));
    // The one-time insert belongs to the installation: a reopen adds nothing.
    EXPECT_EQ(count(QString::fromLatin1(countUltraHD)), 1);
}

TEST_F(DatabaseManagerTest, WithTheRootClosedTheCatalogueStaysClosedAndMakesNoFolder)
{
    std::atomic<int> asked = 0;
    platform::Paths::setClosedRootHandler([&asked] { ++asked; });
    platform::Paths::closeDataRoot();
    // The manager must go after the root is closed. One that was already open would keep its
    // connection, and nothing would be tried without a root.
    VOVovazuduZeridav::resetSharedManager();
    EXPECT_EQ(db().sqliteDatabase(), nullptr);
    // Without a connection the count comes back as 0 and nothing crashes.
    EXPECT_EQ(count(QString::fromLatin1(countUltraHD)), 0);
    // An empty root put before "/Documents" would give this folder at the top of the file system.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Documents")));
    EXPECT_GT(asked.load(), 0);

    // The manager made while the root was closed holds no connection, so it is dropped before the
    // root is set. The last count then opens the catalogue in the usual way.
    VOVovazuduZeridav::resetSharedManager();
    platform::Paths::setDataRoot(dataRoot());
    guardClosedRoot();
    EXPECT_EQ(count(QString::fromLatin1(countUltraHD)), 1);
}

TEST_F(DatabaseManagerTest, ClearDatabaseStartsAgainFromTheTemplate)
{
    auto &settings = platform::SettingsStore::standard();
    settings.setValue(QStringLiteral("SynchronizedTimestampDefaultsKey"), QStringLiteral("1/2/2020 1:00:00 PM"));
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
    const QString cover = VOVovazuduZeridav::coversDirPath() + QStringLiteral("/d1/d1_front_0.jpg");
    QDir().mkpath(QFileInfo(cover).absolutePath());
    QFile(cover).open(QIODevice::WriteOnly);
    bool handlerRan = false;
    VOVovazuduZeridav::setAfterClearHandler([&] { handlerRan = true; });

    EXPECT_TRUE(db().clearDatabase());

    EXPECT_EQ(count(QStringLiteral("select count() from disc_items")), 0);
    EXPECT_FALSE(QFileInfo::exists(cover));
    EXPECT_TRUE(QFileInfo(VOVovazuduZeridav::coversDirPath()).isDir());
    // An emptied catalogue must not keep the stamp of titles it no longer holds.
    EXPECT_FALSE(settings.contains(QStringLiteral("SynchronizedTimestampDefaultsKey")));
    // The fresh copy of the template gets the disc type too, once.
    EXPECT_EQ(count(QString::fromLatin1(countUltraHD)), 1);
    // The handler may run after clearDatabase has returned, so the main queue is worked for up to
    // two seconds or until the flag is set.
    platform::DispatchQueue::drainMain(std::chrono::seconds(2), [&] { return handlerRan; });
    EXPECT_TRUE(handlerRan);
    // The handler refers to a local variable of this test and must not outlive it.
    VOVovazuduZeridav::setAfterClearHandler({});
}

TEST_F(DatabaseManagerTest, OldLayoutInTheCachesFolderIsMovedOnce)
{
    const QString caches = platform::Paths::cachesDirectory();
    // The old file has to be in place before db() is first called, since the move is part of
    // opening. Its row "old" is the mark by which the moved file is told from a fresh template.
    ASSERT_TRUE(CatalogueSchema::createCatalogue(caches + QStringLiteral("/movies.sqlite"),
                                                 QStringLiteral("create table disc_items (id_on_server text);"
                                                                "create table movie_items (id_on_server text);"
                                                                "create table serie_items (id_on_server text);"
                                                                "create table disc_item_types (name text, sort integer);"
                                                                "insert into disc_items values ('old');"))
                    .ok());
    QDir().mkpath(caches + QStringLiteral("/Covers"));

    db();
    const QString folder = VOVovazuduZeridav::dbFolderPath();
    EXPECT_FALSE(QFileInfo::exists(caches + QStringLiteral("/movies.sqlite")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Covers")).isDir());
    // The moved file is used, not replaced by the template.
    EXPECT_EQ(scalar(QStringLiteral("select id_on_server from disc_items")).toString(), QStringLiteral("old"));
}

// The check used to read whatever ran last on the connection, not the block's own result.
TEST_F(DatabaseManagerTest, ExecuteReportsTheErrorOfItsOwnBlock)
{
    const platform::Status failed = exec(QStringLiteral("select title from no_such_table"));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().domain(), QStringLiteral("DB"));
    EXPECT_EQ(failed.error().code(), -1);
    EXPECT_TRUE(failed.error().localizedDescription().contains(QStringLiteral("no such table")));

    // SQLite keeps the last error on the connection until another call replaces it. A block that
    // runs no statement right after a failure must still report success.
    EXPECT_TRUE(db().executeSQLQuery([] {}).ok());
    EXPECT_TRUE(exec(QStringLiteral("select count() from disc_items")).ok());
}

// The list reads the catalogue on connections of its own. A write on the catalogue's connection
// while one of them read failed at once with "database is locked", and the change was lost.
TEST_F(DatabaseManagerTest, AWriteWaitsForAReadOnAnotherConnection)
{
    // The reader needs a row to stop at. On an empty table its first step would end the select and
    // give up the lock at once.
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
    const QByteArray path = QFile::encodeName(VOVovazuduZeridav::databaseFilePath());
    sqlite3 *reader = nullptr;
    sqlite3 *probe = nullptr;
    // Both connections are opened past the manager, so the file's own locks are what keeps them
    // and the writer apart.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &probe, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "select id_on_server from disc_items", -1, &reading, nullptr), SQLITE_OK);
    // A select that has returned a row but is not finished keeps its shared lock on the file until
    // it is reset or finalised.
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW); // the read is under way

    std::atomic<bool> written = false;
    platform::Status status;
    std::thread writer([&] {
        status = exec(QStringLiteral("update disc_items set title = 'changed' where id_on_server = 'd1'"));
        written = true;
    });
    // A writer waiting for the read holds the file against new readers: the probe is refused.
    bool waiting = false;
    // Ends in either outcome: the probe is refused because the writer waits, or the write has
    // ended too early and the check below fails. No fixed delay is involved.
    while (!written && !waiting) {
        waiting = sqlite3_exec(probe, "select count() from disc_items", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        std::this_thread::yield();
    }
    // Gives up the read lock that the writer waits for, so it has to come before the join.
    sqlite3_finalize(reading);
    writer.join();
    sqlite3_close_v2(reader);
    sqlite3_close_v2(probe);
    EXPECT_TRUE(waiting) << "the write ended while the read was still under way";
    // The status is a plain variable set by the writer, which is why it is read only after the
    // join.
    EXPECT_TRUE(status.ok()) << status.error().toString().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select title from disc_items")).toString(), QStringLiteral("changed"));
}

TEST_F(DatabaseManagerTest, CountsAndCollectionNumbers)
{
    EXPECT_EQ(db().getCollectionItemsCountInDatabase(), 0);
    EXPECT_EQ(db().getMaxCollectionNumber(), 0);
    EXPECT_TRUE(db().getRandomId().isNull());

    // Two disc titles, one movie and one series make 4. The title without a number counts there,
    // but the highest number comes from the rest: 3, 12 and 5 give 12.
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server, _collection_num) values ('d1', 3), ('d2', null);"
                                    "insert into movie_items (id_on_server, _collection_num) values ('m1', 12);"
                                    "insert into serie_items (id_on_server, _collection_num) values ('s1', 5)"))
                    .ok());
    EXPECT_EQ(db().getCollectionItemsCountInDatabase(), 4);
    EXPECT_EQ(db().getMaxCollectionNumber(), 12);
    // The movie and the series are in the catalogue too, yet the id must be that of a disc title.
    EXPECT_TRUE(QStringList({QStringLiteral("d1"), QStringLiteral("d2")}).contains(db().getRandomId()));

    // A failing count spoils the whole sum, even after disc titles were counted.
    ASSERT_TRUE(exec(QStringLiteral("drop table movie_items")).ok());
    // The two disc titles could still be counted, but a partial sum of 2 would look like a real
    // answer, so the result is -1.
    EXPECT_EQ(db().getCollectionItemsCountInDatabase(), -1);
}

TEST_F(DatabaseManagerTest, StampResetsClearOnlyTheNamedTitles)
{
    ASSERT_TRUE(exec(QStringLiteral(
        "insert into disc_items (id_on_server, data_changed, covers_changed) values ('d1', 1, 2), ('d2', 1, 2);"
        "insert into movie_items (id_on_server, data_changed, _data_changed, _posterHash) values ('m1', 1, 2, 'h');"
        "insert into serie_items (id_on_server, data_changed, _data_changed, _posterHash) values ('s1', 1, 2, 'h')"))
                    .ok());

    // The three lists name disc titles, movies and series, in that order. An empty list leaves its
    // table alone, and d2 keeps its stamp because it is not named.
    db().resetDataTimestamps({{QStringLiteral("d1")}, {QStringLiteral("m1")}, {}});
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where data_changed is null")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where covers_changed = 2")), 2);
    EXPECT_EQ(count(QStringLiteral("select count() from movie_items where data_changed is null and _data_changed = 2")), 1);
    // Reads the column itself through the count helper: the series' stamp must still be 1.
    EXPECT_EQ(count(QStringLiteral("select data_changed from serie_items")), 1);

    // The cover marks differ by table: covers_changed for disc titles, _data_changed and
    // _posterHash for series. The series' data_changed belongs to the data and has to stay.
    db().resetCoversTimestamps({{QStringLiteral("d1"), QStringLiteral("d2")}, {}, {QStringLiteral("s1")}});
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where covers_changed is null")), 2);
    EXPECT_EQ(count(QStringLiteral("select count() from serie_items where _data_changed is null and _posterHash is null and data_changed = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from movie_items where _posterHash = 'h'")), 1);
}

TEST_F(DatabaseManagerTest, RecordStampResetsGoByExactKindAndIgnoreEpisodes)
{
    // The three tables share the id x, so a reset that went by the id alone would clear the wrong
    // rows.
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server, data_changed) values ('x', 1);"
                                    "insert into movie_items (id_on_server, data_changed) values ('x', 1);"
                                    "insert into episode_items (id_on_server, data_changed) values ('x', 1)"))
                    .ok());
    db().resetDataTimestampsForCollectionItems({EpisodeItem::episodeWithServiceId(QStringLiteral("x"))});
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where data_changed = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from movie_items where data_changed = 1")), 1);

    db().resetDataTimestampsForCollectionItems({MovieItem::movieItemWithServiceId(QStringLiteral("x"))});
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items where data_changed = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count() from movie_items where data_changed is null")), 1);
}

TEST_F(DatabaseManagerTest, StatementCachePreparesOnceAndLeavesNothingMidStep)
{
    // Kept outside the blocks so that the pointers can be compared: the same text must give the
    // same prepared statement in a later block.
    sqlite3_stmt *first = nullptr;
    sqlite3_stmt *second = nullptr;
    db().executeSQLQuery([&] {
        first = db().cachedStatement(QStringLiteral("select rowid from groups"));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(sqlite3_step(first), SQLITE_ROW); // left mid-step on purpose
    });
    db().executeSQLQuery([&] {
        // The end of the first block must have reset the statement. Left mid-step, it would keep a
        // read open on the connection.
        EXPECT_FALSE(sqlite3_stmt_busy(first));
        second = db().cachedStatement(QStringLiteral("select rowid from groups"));
        // SQL that cannot be prepared gives null, so callers have to check before they step.
        EXPECT_EQ(db().cachedStatement(QStringLiteral("select bad from nowhere")), nullptr);
    });
    EXPECT_EQ(first, second);
}

TEST_F(DatabaseManagerTest, ConfigurationResourcesAreReadFromTheBundle)
{
    EXPECT_FALSE(db().configValue(QStringLiteral("disc_item-load-query")).toList().isEmpty());
    EXPECT_EQ(db().rateNamesForSerie(false).value(QStringLiteral("Default")).toMap().size(), 8);
    EXPECT_NE(db().rateNames(), db().rateNamesForSerie(true));
    // This style starts the test program afresh for the dying statement instead of going on in a
    // forked copy, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A missing template ends the process with a message that names it, where a null value would
    // go unnoticed.
    EXPECT_DEATH(db().configValue(QStringLiteral("no-such-template")), "no no-such-template in plist");
}

// --- transactions ---

TEST_F(DatabaseManagerTest, NestedBeginJoinsAndOneCommitEndsIt)
{
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    // The second begin on the same thread joins the open transaction and is not counted. The
    // single commit below therefore ends it, whatever the number of begins.
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
    EXPECT_TRUE(db().hasActiveTransaction());
    EXPECT_TRUE(TransactionTestAccess::commit(db()).ok());
    EXPECT_FALSE(db().hasActiveTransaction());
    // With no transaction open, commit and rollback do nothing and report success. The row shows
    // that the late rollback took nothing back.
    EXPECT_TRUE(TransactionTestAccess::commit(db()).ok());
    EXPECT_TRUE(TransactionTestAccess::rollback(db()).ok());
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items")), 1);
}

// A rollback used to discard the writes that other threads made meanwhile on the one connection.
TEST_F(DatabaseManagerTest, RollbackKeepsAnotherThreadsWrites)
{
    // Opens the catalogue on this thread, so that the two threads below do not race to be its
    // first user.
    db();
    std::atomic<bool> ownerInserted = false;
    std::atomic<bool> ownerFinished = false;
    std::atomic<bool> otherSawOwnerFinished = false;

    // The owner ends its transaction only once the other thread waits for it.
    std::latch otherWaits(1);
    std::atomic<bool> signalled = false;
    VOVovazuduZeridav::setTransactionWaitObserver([&] {
        // The observer can be called more than once, but a latch must not be counted below zero.
        // The exchange lets the first call through alone.
        if (!signalled.exchange(true))
            otherWaits.count_down();
    });

    std::thread owner([&] {
        Transaction transaction(db());
        exec(QStringLiteral("insert into disc_items (id_on_server) values ('rolled-back')"));
        // Set once the transaction is open and has written, so the other thread cannot begin
        // before it.
        ownerInserted = true;
        otherWaits.wait();
        // Set before the rollback, because the other thread may go on the moment the transaction
        // ends and must then find the flag true.
        ownerFinished = true;
        transaction.rollback();
    });
    std::thread other([&] {
        while (!ownerInserted)
            std::this_thread::yield();
        Transaction transaction(db());
        exec(QStringLiteral("insert into disc_items (id_on_server) values ('kept')"));
        // Read inside the second transaction: true means that its begin waited until the owner was
        // done.
        otherSawOwnerFinished = ownerFinished.load();
        EXPECT_TRUE(transaction.commit().ok());
    });
    owner.join();
    other.join();
    VOVovazuduZeridav::setTransactionWaitObserver({});

    EXPECT_TRUE(otherSawOwnerFinished);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(id_on_server) from disc_items")).toString(), QStringLiteral("kept"));
}

TEST_F(DatabaseManagerTest, PlainStatementsOfOtherThreadsWaitForTheTransaction)
{
    db();
    std::latch otherWaits(1);
    std::atomic<bool> signalled = false;
    VOVovazuduZeridav::setTransactionWaitObserver([&] {
        if (!signalled.exchange(true))
            otherWaits.count_down();
    });
    // This thread owns the transaction, while the other runs a plain statement with no guard,
    // which has to wait all the same.
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('mine')")).ok());
    std::atomic<bool> otherDone = false;
    std::thread other([&] {
        exec(QStringLiteral("insert into movie_items (id_on_server) values ('theirs')"));
        otherDone = true;
    });
    // Returns once the other thread is known to wait. Its insert then runs after the rollback, so
    // the movie stays while the disc title goes.
    otherWaits.wait();
    EXPECT_FALSE(otherDone);
    EXPECT_TRUE(TransactionTestAccess::rollback(db()).ok());
    other.join();
    VOVovazuduZeridav::setTransactionWaitObserver({});
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items")), 0);
    EXPECT_EQ(count(QStringLiteral("select count() from movie_items")), 1);
}

// The end of a block that was under way when a transaction was begun used to free the claim.
// A statement of a third thread then ran inside the transaction, was taken for its owner, and
// the real owner waited for it for ever (a save hung while the collection list was rebuilt).
TEST_F(DatabaseManagerTest, AStatementArrivingWhileATransactionBeginsWaitsForItsEnd)
{
    db();
    std::atomic<bool> thirdWaits = false;
    VOVovazuduZeridav::setTransactionWaitObserver([&] { thirdWaits = true; });
    // Starts a thread whose block holds the connection until release is counted down, with running
    // telling that the block has begun. Both latches are taken by reference and must outlive the
    // thread.
    const auto heldBlock = [](std::latch &running, std::latch &release) {
        return std::thread([&running, &release] {
            db().executeSQLQuery([&] {
                running.count_down();
                release.wait();
            });
        });
    };
    const auto waitUntil = [](const auto &condition) {
        while (!condition())
            std::this_thread::yield();
    };

    // Two blocks of others under way: the first runs, the second waits behind it.
    std::latch firstRuns(1), firstRelease(1), secondRuns(1), secondRelease(1);
    std::thread first = heldBlock(firstRuns, firstRelease);
    firstRuns.wait();
    std::thread second = heldBlock(secondRuns, secondRelease);
    // The second block cannot report through its latch while the first one runs. The count of
    // blocks under way, running and waiting together, shows that it has arrived.
    waitUntil([] { return TransactionTestAccess::blocksInFlight(db()) == 2; });

    std::latch ownerWrote(1), ownerRelease(1);
    std::thread owner([&] {
        Transaction transaction(db());
        EXPECT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('mine')")).ok());
        ownerWrote.count_down();
        ownerRelease.wait();
        EXPECT_TRUE(transaction.commit().ok());
    });
    // The owner has claimed the transaction but cannot begin it before both blocks are done. The
    // third thread must arrive in just this gap.
    waitUntil([] { return TransactionTestAccess::claimed(db()); });

    // The first block ends while the owner still waits for the second.
    firstRelease.count_down();
    first.join();
    // Once the second block runs, the end of the first has been dealt with and the claim must
    // still stand.
    secondRuns.wait();
    qint64 seen = -1;
    std::thread third([&] { seen = count(QStringLiteral("select count() from disc_items")); });
    // Ends on either outcome. If the third thread is let in, the second block and its own make 2,
    // and the test goes on to fail instead of waiting for ever.
    waitUntil([&] { return thirdWaits || TransactionTestAccess::blocksInFlight(db()) == 2; });

    // From here the order is forced: the second block ends, the owner writes and commits, and then
    // the third thread reads.
    secondRelease.count_down();
    second.join();
    ownerWrote.wait();
    ownerRelease.count_down();
    owner.join();
    third.join();
    VOVovazuduZeridav::setTransactionWaitObserver({});

    EXPECT_TRUE(thirdWaits);
    // The third thread's count ran after the commit and found the owner's row. The starting value
    // -1 would mean that no count was stored.
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(TransactionTestAccess::claimed(db()));
}

TEST_F(DatabaseManagerTest, FailedStatementInsideATransactionLeavesNoTrace)
{
    {
        Transaction transaction(db());
        ASSERT_TRUE(transaction.status().ok());
        EXPECT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
        // Two good inserts come before the bad one, so there is work in two tables for the
        // rollback to undo.
        EXPECT_TRUE(exec(QStringLiteral("insert into persons (name, disc_item_id) values ('A', 1)")).ok());
        EXPECT_FALSE(exec(QStringLiteral("insert into persons (no_such_column) values ('B')")).ok());
        // Leaving the scope without commit rolls everything back.
    }
    // The guard's destructor has ended the transaction, so later statements stand on their own
    // again.
    EXPECT_FALSE(db().hasActiveTransaction());
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items")), 0);
    EXPECT_EQ(count(QStringLiteral("select count() from persons")), 0);
}

TEST_F(DatabaseManagerTest, JoinedGuardLeavesTheCommitToTheOuterOwner)
{
    Transaction outer(db());
    {
        // The thread already owns a transaction, so the inner guard joins it. Its commit succeeds
        // but ends nothing, unlike the bare commit of the nested begin test, which ends the
        // transaction at once.
        Transaction inner(db());
        EXPECT_TRUE(inner.joined());
        exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')"));
        EXPECT_TRUE(inner.commit().ok());
    }
    EXPECT_TRUE(db().hasActiveTransaction());
    EXPECT_TRUE(outer.commit().ok());
    EXPECT_FALSE(db().hasActiveTransaction());
    EXPECT_EQ(count(QStringLiteral("select count() from disc_items")), 1);
}

// A failed COMMIT used to be only a log line while the caller went on as if it had succeeded.
TEST_F(DatabaseManagerTest, FailedCommitIsReturnedAndEndsTheTransaction)
{
    ASSERT_TRUE(exec(QStringLiteral("pragma foreign_keys = on;"
                                    "create table parent_rows (id integer primary key);"
                                    "create table child_rows (parent_id integer references parent_rows(id) "
                                    "deferrable initially deferred)"))
                    .ok());
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    ASSERT_TRUE(exec(QStringLiteral("insert into child_rows values (42)")).ok());

    const platform::Status committed = TransactionTestAccess::commit(db());
    EXPECT_FALSE(committed.ok());
    EXPECT_TRUE(committed.error().localizedDescription().contains(QStringLiteral("FOREIGN KEY")));
    // SQLite leaves the transaction open when COMMIT fails on a deferred key. The manager has to
    // roll it back itself, which is why the child row is gone.
    EXPECT_FALSE(db().hasActiveTransaction());
    EXPECT_EQ(count(QStringLiteral("select count() from child_rows")), 0);

    // Other threads are not left waiting on the failed transaction.
    std::thread other([] { EXPECT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok()); });
    // Would not return if the failed commit had kept its claim on the connection.
    other.join();
}

TEST_F(DatabaseManagerTest, StatementBlockCallingBackIntoTheQueueStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A block started inside a block would wait for the one that contains it. The process stops
    // with a message instead of hanging, in a child process here, so the other tests go on.
    EXPECT_DEATH(db().executeSQLQuery([] { db().executeSQLQuery([] {}); }), "inside a statement block");
}

} // namespace
