/*
 * Runs the jobs that work on the whole collection against a fake service: reloading persons,
 * reloading covers, clearing the account, and registering the device token. The fixture listens to
 * two notifications and keeps what they report, the operations queued and the progress counts,
 * behind one mutex. A typical test stores the catalogue, shapes rows or cover files, starts a job,
 * lets waitForIdle run it to its end, and then compares the queue, the service's command log, the
 * database, the alerts and the finished notifications. Where timing matters, latches inside a
 * service reply hold an operation open while the test acts.
 */
#include "SyncAlerts.h"
#include "SyncFixture.h"

#include "model/CoverImageType.h"
#include "platform/foundation/Log.h"

#include "sync/CollectionJobs.h"

#include <QDir>
#include <QFile>
#include <latch>

namespace filvano::test {
namespace {

// The catalogue of these tests: two disc titles, two movies and a series, all owned.
class JobsTest : public SyncTest {
protected:
    // Both observer lambdas capture this, so their tokens are kept as members and reset in
    // TearDown before the fixture goes away.
    void SetUp() override
    {
        SyncTest::SetUp();
        m_addedToken = platform::NotificationCenter::defaultCenter().addObserver(
            FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr, [this](const platform::Notification &n) {
                QMutexLocker lock(&m_queuedMutex);
                // The user info maps service ids to operation types. A title announced twice keeps
                // only its last type, so m_queued tells which titles were queued, not how often.
                for (auto it = n.userInfo.cbegin(); it != n.userInfo.cend(); ++it)
                    m_queued.insert(it.key(), it.value().toLongLong());
            });
        m_activityToken = platform::NotificationCenter::defaultCenter().addObserver(
            FVNetworkManager::activityChangedNotification, nullptr, [this](const platform::Notification &) {
                QMutexLocker lock(&m_queuedMutex);
                // Adds a pair at every activity change, also when the counts are back at zero, so
                // readers of the list must accept 0 of 0.
                m_progress.append({manager().runValues().item(), manager().runValues().ofItems()});
            });
    }

    void TearDown() override
    {
        // The observer is set through a static function and belongs to no fixture. Left in place,
        // it would remove a title in the middle of a later test's job.
        CollectionJobs::setCollectionListedObserver({});
        m_addedToken = {};
        m_activityToken = {};
        SyncTest::TearDown();
    }

    // Expects the base set-up to have run. A failed ASSERT in this helper or in the ones below
    // leaves only the helper, and the calling test goes on.
    void storeCatalogue()
    {
        storeDisc(QStringLiteral("D5001"));
        storeDisc(QStringLiteral("D5002"));
        for (const QString &id : {QStringLiteral("M7001"), QStringLiteral("M7002")}) {
            // A movie that already has a row is left as it is, so it is not added a second time.
            if (rows(QStringLiteral("movie_items"), id) == 0) {
                auto movie = MovieItem::movieItemWithServiceId(id);
                ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
            }
        }
        // Marks the device as synchronised and then runs what storing left on the main queue, so
        // that it does not land in the middle of the job under test.
        markSynchronized();
        platform::DispatchQueue::drainMain();
    }

    // Service id -> type of every operation announced as queued.
    QMap<QString, qint64> queued() const
    {
        // The copy is made while the lock is held, so the caller can walk through it while further
        // notifications arrive.
        QMutexLocker lock(&m_queuedMutex);
        return m_queued;
    }
    QList<QPair<qint64, qint64>> progress() const
    {
        QMutexLocker lock(&m_queuedMutex);
        return m_progress;
    }
    // Removes the movie as soon as a job has listed the collection, before it reads the titles.
    void removeOnceListed(const QString &serviceId)
    {
        // The id is captured by value because the lambda runs later, inside the job, when this
        // function has long returned. It stays installed until TearDown.
        CollectionJobs::setCollectionListedObserver([serviceId] {
            auto gone = MovieItem::movieItemWithServiceId(serviceId);
            ASSERT_TRUE(gone->loadFromDatabase().ok());
            ASSERT_TRUE(gone->removeFromDatabaseUsingTransaction(true).ok());
        });
    }

    // Forgets the queued operations as well as the progress, so that the next phase of a test is
    // judged only by its own. Finished notifications and alerts are not touched and go on adding
    // up.
    void clearProgress()
    {
        QMutexLocker lock(&m_queuedMutex);
        m_progress.clear();
        m_queued.clear();
    }

    // Replaces all persons of one title: the first rows get type 1, which counts as an actor, the
    // rest type 2. With 9 and 3, P0 to P8 are actors and P9 to P11 are not.
    static void setActors(const QString &table, const QString &id, int actors, int others = 0)
    {
        // The owner column follows from the table name: disc_items gives disc_item_id and
        // movie_items gives movie_item_id.
        const QString column = QString(table).replace(QStringLiteral("_items"), QStringLiteral("_item_id"));
        const qint64 rowid = scalar(QStringLiteral("select rowid from %1 where id_on_server = '%2'").arg(table, id)).toLongLong();
        // A null result converts to 0, so a title without a row stops here, before the delete
        // below runs with a row id that means nothing.
        ASSERT_GT(rowid, 0) << id.toStdString();
        ASSERT_TRUE(exec(QStringLiteral("delete from persons where %1 = %2").arg(column).arg(rowid)).ok());
        // The placeholders are filled in the order of their numbers: %1 is the owner column, %2
        // the index for both name and sort, %3 the type and %4 the row id.
        for (int i = 0; i < actors + others; ++i)
            ASSERT_TRUE(exec(QStringLiteral("insert into persons (name, type, sort, %1) values ('P%2', %3, %2, %4)")
                                 .arg(column).arg(i).arg(i < actors ? 1 : 2).arg(rowid))
                            .ok());
    }

    // Leaves exactly these cover files of a title (front and back size, -1 for none).
    static void setCovers(const QString &id, qint64 front, qint64 back)
    {
        // Files from an earlier call must go first, or a larger cover left behind would still
        // count for the title.
        QDir(CollectionItem::itemCoversDirectoryPathForId(id)).removeRecursively();
        for (const auto &[type, size] : {std::pair{CoverImageType::Front, front}, std::pair{CoverImageType::Back, back}}) {
            if (size < 0)
                continue;
            // The size is expressed only by the path. The same four bytes are written for every
            // size, so these tests rely on the job judging covers by their files' paths and not by
            // their content.
            const QString path = CollectionItem::coverPathForServiceId(id, type, size);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }
    }

    AlertWindow alertWindow;

private:
    // Guards m_queued and m_progress, which the observers fill and the tests read. It is mutable
    // so that the const readers can lock it.
    mutable QMutex m_queuedMutex;
    QMap<QString, qint64> m_queued;
    QList<QPair<qint64, qint64>> m_progress;
    platform::NotificationToken m_addedToken;
    platform::NotificationToken m_activityToken;
};

// The operation type expected for every title that a job reloads.
const qint64 update = qint64(FVNetworkOperationType::UpdateInDatabase);

TEST_F(JobsTest, PersonsReloadKeepsTitlesThatHoldEnoughActors)
{
    storeCatalogue();
    setActors(QStringLiteral("disc_items"), QStringLiteral("D5001"), 12);
    setActors(QStringLiteral("disc_items"), QStringLiteral("D5002"), 9, 3); // directors do not count
    setActors(QStringLiteral("movie_items"), QStringLiteral("M7001"), 10);
    // M7002 has no persons at all.

    struct Case {
        qint64 limit;
        bool lockD5001;
        QStringList reloaded;
    };
    // With limit 10, D5001 (12 actors) and M7001 (exactly 10) stay out, while D5002 (9) and M7002
    // (0) reload. With limit 0 the number of actors no longer spares a title, so M7001 reloads
    // too, and only its lock keeps D5001 out.
    for (const Case &c : {Case{10, false, {QStringLiteral("D5002"), QStringLiteral("M7002")}},
                          Case{0, true, {QStringLiteral("D5002"), QStringLiteral("M7001"), QStringLiteral("M7002")}}}) {
        SCOPED_TRACE(c.limit);
        clearProgress();
        ASSERT_TRUE(exec(QStringLiteral("update disc_items set data_locked = %1 where id_on_server = 'D5001'")
                             .arg(c.lockD5001 ? 1 : 0))
                        .ok());
        settings().defs().setValue(QStringLiteral("SyncPersonsLimit"), c.limit);
        // Remembers the end of the service log, so that commandsSince sees only the commands of
        // this case.
        const qsizetype from = logSize();
        manager().collectionJobs().reloadCollectionPersons();
        // Checked before anything is waited for: the job has to mark the manager as syncing before
        // its call returns, or a second job could slip in.
        EXPECT_TRUE(manager().runValues().isSyncing());
        waitForIdle();

        // QMap returns its keys sorted, so the comparison does not depend on the order in which
        // the job queued the titles.
        QStringList reloaded = queued().keys();
        for (const QString &id : reloaded)
            EXPECT_EQ(queued().value(id), update) << id.toStdString();
        // A series that came with a disc title reloads too; only the titles above are judged here.
        reloaded.removeIf([](const QString &id) { return id.startsWith(u'S'); });
        EXPECT_EQ(reloaded, c.reloaded);
        // Each reload asked the service for the actors ("LoadActors").
        EXPECT_TRUE(commandsSince(from).contains(QStringLiteral("LoadDiscTitleAndPersonalDataById")));
        // Titles left out have their data stamps cleared all the same.
        EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where id_on_server = 'D5001' and data_changed is null")), 1);
        // Finished notifications add up over both cases, as clearProgress leaves them alone: one
        // after the first case, two after the second.
        EXPECT_EQ(heard(finished).size(), c.limit == 10 ? 1 : 2);
        EXPECT_FALSE(manager().runValues().isSyncing());
    }
}

// A title removed after the job listed the collection loaded as a success and was reloaded from
// the service, its rows written by a row id that is no longer its own.
TEST_F(JobsTest, PersonsReloadLeavesOutATitleRemovedAfterTheList)
{
    storeCatalogue();
    // Limit 0 takes the number of actors out of the decision, so M7002 can be missing from the
    // queue only because it was removed.
    settings().defs().setValue(QStringLiteral("SyncPersonsLimit"), 0);
    // The row id has to be read now. Once the movie is gone, nothing leads from its service id to
    // the persons that might have been stored under the old row id.
    const qint64 rowid = scalar(QStringLiteral("select rowid from movie_items where id_on_server = 'M7002'")).toLongLong();
    ASSERT_GT(rowid, 0);
    // Must be installed before the job starts, because the job calls it right after listing the
    // collection.
    removeOnceListed(QStringLiteral("M7002"));
    manager().collectionJobs().reloadCollectionPersons();
    waitForIdle();

    EXPECT_FALSE(queued().contains(QStringLiteral("M7002")));
    EXPECT_EQ(queued().value(QStringLiteral("M7001")), update) << "the other titles still reload";
    EXPECT_EQ(rows(QStringLiteral("movie_items"), QStringLiteral("M7002")), 0) << "the removed title stays removed";
    EXPECT_EQ(count(QStringLiteral("select count(*) from persons where movie_item_id = %1").arg(rowid)), 0)
        << "no persons of the removed title were stored";
    EXPECT_EQ(rows(QStringLiteral("movie_items"), QStringLiteral("M7001")), 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(heard(finished).size(), 1);
}

// The covers job never read the titles it listed: one removed after the list was taken was
// still reloaded from the service.
TEST_F(JobsTest, CoversReloadLeavesOutATitleRemovedAfterTheList)
{
    storeCatalogue();
    settings().setSynchronizationCoverSize(2);
    removeOnceListed(QStringLiteral("M7002"));
    manager().collectionJobs().reloadCollectionCovers();
    waitForIdle();

    EXPECT_FALSE(queued().contains(QStringLiteral("M7002")));
    EXPECT_EQ(queued().value(QStringLiteral("M7001")), update) << "the other titles still reload";
    EXPECT_EQ(rows(QStringLiteral("movie_items"), QStringLiteral("M7002")), 0) << "the removed title stays removed";
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(heard(finished).size(), 1);
}

// The wanted size is 2. D5001 has a large enough front, but its back of 1 is too small, so it
// reloads; M7001 reloads for its front of 1. M7002 has exactly 2, which is enough.
TEST_F(JobsTest, CoversReloadTakesTitlesWhoseCoversAreSmallerThanTheSetting)
{
    storeCatalogue();
    settings().setSynchronizationCoverSize(2);
    setCovers(QStringLiteral("D5001"), 2, 1); // back too small
    setCovers(QStringLiteral("D5002"), 1, 1);
    // With covers of 1 and 1 this title would qualify, so the lock alone has to keep it out.
    ASSERT_TRUE(exec(QStringLiteral("update disc_items set covers_locked = 1 where id_on_server = 'D5002'")).ok());
    setCovers(QStringLiteral("M7001"), 1, -1);
    setCovers(QStringLiteral("M7002"), 2, -1); // a movie has no back cover to judge
    // The series came along with a disc title. A cover above the setting keeps it out of the
    // queue, so the whole map can be compared below without filtering.
    setCovers(QStringLiteral("S6001"), 3, -1);

    manager().collectionJobs().reloadCollectionCovers();
    waitForIdle();
    EXPECT_EQ(queued(), (QMap<QString, qint64>{{QStringLiteral("D5001"), update}, {QStringLiteral("M7001"), update}}));
    // A title left out because of its lock still has its cover stamp cleared, as the persons job
    // does with the data stamp.
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where id_on_server = 'D5002' and covers_changed is null")), 1);
    EXPECT_EQ(heard(finished).size(), 1);
}

TEST_F(JobsTest, AJobWithNothingToReloadEndsAtOnceAsAFinishedSynchronisation)
{
    // The catalogue was not stored, so the job has nothing to queue. It must still go through the
    // normal ending: syncing flag off, activity cleared and one finished notification.
    manager().collectionJobs().reloadCollectionCovers();
    waitForIdle();
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_FALSE(manager().runValues().isSyncing());
    EXPECT_TRUE(manager().runValues().activity().isNull());
    EXPECT_EQ(heard(finished).size(), 1);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(JobsTest, ASecondJobIsRefusedWithTheBusyAlertUntilTheFirstHasEnded)
{
    storeCatalogue();
    // Keeps the first job's request unanswered, so that job is certainly still running when the
    // other two are started.
    std::latch release(1);
    service->setReply(QStringLiteral("LoadDiscTitleAndPersonalDataById"), [&](const RecordedRequest &) {
        release.wait();
        FakeResponse failed;
        // A failed reply ends the first job without any title data having to be made up for it.
        failed.body = FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, QStringLiteral("Later"));
        return failed;
    });
    manager().collectionJobs().reloadCollectionPersons();
    manager().collectionJobs().clearCollection();
    manager().collectionJobs().reloadCollectionCovers();
    const auto busy = alertWindow.top();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->title, u"Database is busy");
    EXPECT_EQ(busy->message, u"Please wait until synchronization finished");
    // One alert for each of the two refused calls.
    EXPECT_EQ(alertWindow.dismissAll().size(), 2);
    // Has to come before waitForIdle, since the held reply would otherwise never return and the
    // first job could not end.
    release.count_down();
    waitForIdle();
    EXPECT_FALSE(commandsSince(0).contains(QStringLiteral("ClearCollection")));
}

// Counts that stayed from a run ended by an error or a cancellation would make the next run
// show "... 4 of 3".
TEST_F(JobsTest, ProgressCountsStartAfreshAfterAnErrorAndAfterACancellation)
{
    storeCatalogue();
    // Without any cover files all four titles need a reload, which fixes the total of the run at
    // 4. The series gets a large cover so that it does not raise this number.
    for (const QString &id : {QStringLiteral("D5001"), QStringLiteral("D5002"), QStringLiteral("M7001"), QStringLiteral("M7002")})
        setCovers(id, -1, -1);
    setCovers(QStringLiteral("S6001"), 3, -1);

    // An error in a movie's operation: the rest of the batch is cancelled.
    const qsizetype from = logSize();
    service->setStatusOverride(QStringLiteral("LoadMoviePoster"), QStringLiteral("failed"), QStringLiteral("Broken"));
    manager().collectionJobs().reloadCollectionCovers();
    waitForIdle();
    EXPECT_EQ(alerts.size(), 1);
    for (const auto &[item, of] : progress()) {
        EXPECT_LE(item, of);
        // A total of 4 belongs to this run and 0 to the reset state. Any other number would come
        // from counts carried over or added twice.
        EXPECT_TRUE(of == 0 || of == 4) << of;
    }
    EXPECT_EQ(manager().runValues().item(), 0);
    EXPECT_EQ(manager().runValues().ofItems(), 0);
    // The movies' failure cancelled what followed it.
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("LoadMoviePoster")), 1);

    // A cancellation in the middle of the next run.
    service->clearOverrides();
    clearProgress();
    // The first latch tells the test that a covers request has reached the service, the second
    // keeps it there until the cancellation is set. Without both, the run might end before it
    // could be cancelled.
    std::latch loading(1), release(1);
    service->setReply(QStringLiteral("LoadDiscTitleCovers"), [&](const RecordedRequest &) {
        loading.count_down();
        release.wait();
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, QStringLiteral("Stopped"));
        return reply;
    });
    QStringList log;
    platform::setLogSink([&](const QString &line) { log << line; });
    manager().collectionJobs().reloadCollectionCovers();
    loading.wait();
    manager().setIsCancelled(true);
    release.count_down();
    waitForIdle();
    // The sink writes to the local list by reference, so it has to be taken out before the test
    // returns.
    platform::setLogSink({});
    EXPECT_TRUE(log.contains(QStringLiteral("Sync has been cancelled")));
    EXPECT_EQ(alerts.size(), 1); // a cancelled operation reports no error
    // Neither the failed nor the cancelled run may report itself as finished.
    EXPECT_EQ(heard(finished).size(), 0);
    // The flag must be reset when the run ends, or the next work would start out cancelled.
    EXPECT_FALSE(manager().runValues().isCancelled());

    // Single-item work afterwards counts only itself.
    service->clearOverrides();
    clearProgress();
    manager().itemRequests().reloadCollectionItems({MovieItem::movieItemWithServiceId(QStringLiteral("M7002"))});
    waitForIdle();
    // Starting from 0 makes the last check fail also when no progress was reported at all. Counts
    // left over from the four-title run would push the maximum above 1.
    qint64 largest = 0;
    for (const auto &[item, of] : progress()) {
        EXPECT_LE(item, of);
        largest = qMax(largest, of);
    }
    EXPECT_EQ(largest, 1);
}

TEST_F(JobsTest, ClearingEmptiesTheAccountThenTheFullSynchronisationEmptiesTheCatalogue)
{
    storeCatalogue();
    // Makes sure there is something to delete, or the empty tables checked at the end would prove
    // nothing.
    ASSERT_GT(count(QStringLiteral("select count(*) from disc_items")), 0);
    const qsizetype from = logSize();
    manager().collectionJobs().clearCollection();
    EXPECT_TRUE(manager().runValues().isSyncing());
    waitForIdle();
    const QStringList commands = commandsSince(from);
    ASSERT_FALSE(commands.isEmpty());
    // The account is cleared first and the collection fetched afterwards. The local rows disappear
    // because that fetch finds an empty account, so this order matters.
    EXPECT_EQ(commands.first(), u"ClearCollection");
    EXPECT_TRUE(commands.contains(QStringLiteral("GetElementsInCollectionSimpleV2")));
    const auto account = service->account(username);
    EXPECT_TRUE(account.discTitles.isEmpty());
    EXPECT_TRUE(account.movies.isEmpty());
    for (const char *table : {"disc_items", "movie_items", "serie_items"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(heard(finished).size(), 1);
    // The device must end with the account's own synchronisation date, so that it counts as up to
    // date after the clearing.
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(account.synchronizedDate));
}

TEST_F(JobsTest, AFailedOrCancelledClearingKeepsTheCatalogueAndSynchronisesNothing)
{
    storeCatalogue();
    // The number of rows before both attempts, compared again at the very end.
    const qint64 stored = count(QStringLiteral("select count(*) from disc_items"));
    const qsizetype from = logSize();

    service->setStatusOverride(QStringLiteral("ClearCollection"), QStringLiteral("failed"), QStringLiteral("Not now"));
    manager().collectionJobs().clearCollection();
    waitForIdle();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(heard(finished).size(), 0);

    service->clearOverrides();
    std::latch sent(1), release(1);
    // The service accepts this clearing, but the cancellation is set while the reply is held back.
    // Success of the request alone must therefore not start the synchronisation that would empty
    // the catalogue.
    service->setReply(QStringLiteral("ClearCollection"), [&](const RecordedRequest &) {
        sent.count_down();
        release.wait();
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(QStringLiteral("ok"), {});
        return reply;
    });
    manager().collectionJobs().clearCollection();
    sent.wait();
    manager().setIsCancelled(true);
    release.count_down();
    waitForIdle();
    EXPECT_EQ(alerts.size(), 1);
    // The log covers both attempts and holds one ClearCollection for each. Any synchronisation
    // would have added further commands.
    EXPECT_EQ(commandsSince(from), (QStringList{QStringLiteral("ClearCollection"), QStringLiteral("ClearCollection")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), stored);
}

TEST_F(JobsTest, DeviceRegistrationSendsTheStoredTokenOnlyWhenThereIsOne)
{
    int calls = 0;
    std::optional<platform::Error> lastError;
    // Captures the locals by reference, so each request has to be waited for before the test may
    // leave.
    const auto completion = [&](const QVariant &, const std::optional<platform::Error> &error) {
        ++calls;
        lastError = error;
    };
    const qsizetype from = logSize();
    CollectionJobs::updateDeviceTokenWithUsername(username, password, completion);
    // Without a stored token the completion runs inside the call itself, with no error, so nothing
    // is drained before this check.
    EXPECT_EQ(calls, 1); // at once, without a request
    EXPECT_FALSE(lastError);
    EXPECT_TRUE(commandsSince(from).isEmpty());

    settings().setDeviceToken(QStringLiteral("a1b2c3"));
    CollectionJobs::updateDeviceTokenWithUsername(username, password, completion);
    // The completion of a real request arrives later, so the main queue is run until the count
    // changes or ten seconds have passed.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return calls == 2; }));
    EXPECT_FALSE(lastError);
    EXPECT_EQ(service->account(username).deviceTokens, QStringList{QStringLiteral("a1b2c3")});
    // Registering is not a collection job and must not leave the manager marked as busy.
    EXPECT_FALSE(manager().runValues().isSyncing());

    service->setStatusOverride(QStringLiteral("RegisterNotificationDevice"), QStringLiteral("failed"), QStringLiteral("No"));
    CollectionJobs::updateDeviceTokenWithUsername(username, password, completion);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return calls == 3; }));
    EXPECT_TRUE(lastError);
    EXPECT_TRUE(alerts.isEmpty()); // silent: the error reaches only the completion
}

} // namespace
} // namespace filvano::test
