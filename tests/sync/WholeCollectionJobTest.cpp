/*
 * Checks that one whole-collection job at a time owns the shared network manager, from its claim
 * on the run control until its queued work has drained. The small job claims the run, fetches on a
 * background queue, then parks on a latch so that a test can act between the fetch and the
 * queueing of operations. A test that starts a job has to release that latch before it waits for
 * idle, or the job never gets to its end. The last test runs no job: it compares a filtered search
 * with the full list under the same parental settings.
 */
#include "SyncFixture.h"

#include "database/CatalogueServices.h"
#include "service/ParentalFilter.h"
#include "settings/SettingsServices.h"

#include <latch>

namespace filvano::test {
namespace {

// A minimal whole-collection job: fetch the service's list, then (once let go) add to the
// catalogue every disc title it lacks. The full synchronisation has this shape.
class ListJob {
public:
    explicit ListJob(QString stamp) : m_stamp(std::move(stamp)) {}

    bool start()
    {
        // The claim comes before anything else is touched. A refused job returns here with the
        // running job's activity text and stamp unchanged, which the first test relies on.
        auto &manager = FVNetworkManager::sharedManager();
        if (!manager.runControl().beginWholeCollectionJob(true))
            return false;
        manager.runControl().startSync();
        manager.runValues().setActivity(QStringLiteral("Connecting to server..."));
        manager.runValues().setSyncTimestamp(m_stamp);
        // The block captures this, so the job has to outlive it. The tests call waitForIdle()
        // while the job is still in scope.
        platform::DispatchQueue::global().async([this] {
            auto &manager = FVNetworkManager::sharedManager();
            const auto list = APIRequest::synchronousRequestWithCmd(QStringLiteral("GetElementsInCollectionSimpleV2"), {}, true);
            // Counted down before the result is looked at, so a failed request also wakes the test
            // waiting on fetched.
            fetched.count_down();
            proceed.wait();
            if (!list) {
                manager.runControl().endWholeCollectionJobWithError(list.error());
                return;
            }
            QList<std::shared_ptr<FVNetworkOperation>> operations;
            // A missing key or another type gives an empty list here, not an error, and the job
            // then queues no operations.
            for (const auto &item : list.value().toMap().value(QStringLiteral("discItems")).value<CollectionItemList>()) {
                if (!item->isInDatabase())
                    operations.append(manager.databaseOperations().addToDatabaseOperationForItem(item));
            }
            // Called even with an empty list: the job has no other way to end after a successful
            // fetch.
            manager.runControl().queueWholeCollectionJobOperations(operations);
        });
        return true;
    }

    // A latch can't be reset, so a job object serves for one run; the second test builds a new one
    // for its next start.
    std::latch fetched{1};
    std::latch proceed{1};

private:
    QString m_stamp;
};

TEST_F(SyncTest, SingleItemWorkDrainingDuringAJobsFetchNeitherEndsTheJobNorLetsASecondOneAddTitlesTwice)
{
    storeDisc(QStringLiteral("D5002"));
    addOnServiceOnly(QStringLiteral("D5001"));
    markSynchronized();
    platform::DispatchQueue::drainMain();
    // The current stamp is kept for the job and an old one stored in its place. The final
    // comparison can then succeed only if the job's stamp was written to the settings.
    const QString serverStamp = settings().synchronizedTimestamp();
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));

    ListJob job(serverStamp);
    ASSERT_TRUE(job.start());
    job.fetched.wait();

    // Single-item work runs and drains while the job is still preparing its operations.
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    movie->setUserInfoValue(true, QStringLiteral("upd-personal"));
    manager().runControl().queueOperations({manager().databaseOperations().updateInDatabaseOperationForItem(movie, false, true, LoadDataSource::UpdateProfile)});
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        return heard(stopped).size() == 1 && manager().queue().observedOperationCount() == 0;
    }));
    // Gives late main-queue work another 200 ms, so that a wrong end of the job would show before
    // the checks below.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));

    // The job is still running: a second one is refused and the job's stamp survives.
    EXPECT_TRUE(manager().runValues().isSyncing());
    EXPECT_EQ(manager().runValues().syncTimestamp(), serverStamp);
    ListJob second(serverStamp);
    EXPECT_FALSE(second.start());

    job.proceed.count_down();
    // The refused job never dispatched its block, so nothing waits on this latch.
    second.proceed.count_down();
    waitForIdle();

    // D5002 was stored at the start and D5001 is added by the job, which makes 2. A second job
    // adding from its own list could have raised the D5001 rows above 1.
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 2);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5001")), 1);
    EXPECT_EQ(heard(finished).size(), 1);
    EXPECT_EQ(settings().synchronizedTimestamp(), serverStamp);
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(SyncTest, AJobThatQueuesNothingEndsAtOnceAndTheNextMayStart)
{
    ListJob job(settings().synchronizedTimestamp());
    ASSERT_TRUE(job.start());
    // Certain to be seen as running, because the job can't pass its latch before the next line.
    EXPECT_TRUE(manager().checkIsSynchronizingStatus(true));
    job.proceed.count_down();
    waitForIdle();
    EXPECT_EQ(heard(finished).size(), 1);
    EXPECT_FALSE(manager().runValues().isSyncing());

    ListJob next(settings().synchronizedTimestamp());
    EXPECT_TRUE(next.start());
    next.proceed.count_down();
    waitForIdle();
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

// A list filtered by the parental settings would make the next full synchronisation remove the
// hidden titles from the catalogue.
TEST_F(SyncTest, TheFullCollectionListIsNeverFilteredByParentalControl)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    CatalogueServices::install();
    ParentalFilter::installCatalogueSettings();
    db().parental().setParentalPincode(QStringLiteral("1234"));
    db().parental().setParentalMaxAllowed(1);
    db().parental().setParentalAllowUnrated(false);
    platform::DispatchQueue::drainMain();

    // The control for this test: without a search that hides the titles, an unfiltered list would
    // prove nothing about the filter. An error counts as hidden too.
    const auto search = offMain([] {
        return APIRequest::synchronousRequestWithCmd(QStringLiteral("SearchDiscTitleByBarcodeV2"),
                                                     {{QStringLiteral("barcode"), QStringLiteral("5012345678900")}}, true);
    });
    // The settings are in force: a search hides both titles.
    EXPECT_TRUE(!search.ok() || search.value().toMap().value(QStringLiteral("discItems")).value<CollectionItemList>().isEmpty());

    const auto list = offMain([] {
        return APIRequest::synchronousRequestWithCmd(QStringLiteral("GetElementsInCollectionSimpleV2"), {}, true);
    });
    // Both are undone before the assertions, since a failed ASSERT leaves the test at once and
    // would keep them installed for later tests.
    SettingsServices::install(nullptr);
    ParentalFilter::setProvider({});
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.value().toMap().value(QStringLiteral("discItems")).value<CollectionItemList>().size(), 2);
}

} // namespace
} // namespace filvano::test
