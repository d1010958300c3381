/*
 * Runs the add task against the fake service and compares four traces of it: the task's result,
 * the rows stored, the start and stop reports heard, and the commands the service logged. runAdd
 * gives the result as soon as the task completes, and waitForIdle then lets the remaining work end
 * before the traces are read. The cases are two titles found by barcode, a device with an old
 * stamp, a refusal part way through a list, and an empty list.
 */
#include "SyncFixture.h"

#include "sync/FilvanoTaskManager.h"

#include <QStringList>

namespace filvano::test {
namespace {

using AddResult = CancellableAsyncResult<AddToCollectionOperationResult>;

FVNetworkManager &network() { return FVNetworkManager::sharedManager(); }

// Runs an add task to its end and gives its result.
AddResult runAdd(const CollectionItemList &items)
{
    std::optional<AddResult> outcome;
    std::mutex mutex;
    network().runValues().taskManager()->addToCollection(items).addCompletion(
        nullptr, [&](const auto &, const AddResult &result) {
            // The lock lets the completion run on another thread than the condition below, which
            // reads the same optional.
            std::lock_guard lock(mutex);
            outcome = result;
        });
    // Draining the main queue instead of blocking lets work posted to it run during the wait. The
    // wait gives up after 20 seconds.
    const bool done = platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        std::lock_guard lock(mutex);
        return outcome.has_value();
    });
    EXPECT_TRUE(done);
    // After a timeout the optional is still empty and must not be read. A cancelled result takes
    // its place, which fails a caller that expects success or failure.
    return done ? *outcome : AddResult::cancelled();
}

CollectionItemList searchBarcode(const QString &barcode)
{
    const auto found = RecordOpsTest::offMain([&] {
        return APIRequest::synchronousRequestWithCmd(QStringLiteral("SearchDiscTitleByBarcodeV2"),
                                                     {{QStringLiteral("barcode"), barcode}}, true);
    });
    EXPECT_TRUE(found.ok());
    // A missing key or a value of another type converts to an empty list, which the caller's size
    // check catches.
    return found.ok() ? found.value().toMap().value(QStringLiteral("discItems")).value<CollectionItemList>()
                      : CollectionItemList();
}

TEST_F(SyncTest, TheBarcodeRoadAddsTwoOfTheResultsThroughOneTask)
{
    const CollectionItemList results = searchBarcode(QStringLiteral("5012345678900"));
    ASSERT_EQ(results.size(), 2);
    // One of them waits in the multi-scan list and leaves it once added.
    settings().setCachedMultiscanResults({DiscItem::discTitleWithServiceId(QStringLiteral("D5002"))});
    platform::DispatchQueue::drainMain();

    const AddResult result = runAdd(results);
    ASSERT_TRUE(result.isSuccess()) << (result.isFailure() ? result.error().toString().toStdString() : "cancelled");
    waitForIdle();

    // Exactly one row for each title, so the add neither skips nor doubles a record.
    for (const QString &id : {QStringLiteral("D5001"), QStringLiteral("D5002")})
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    EXPECT_EQ(service->account(username).discTitles, (QStringList{QStringLiteral("D5001"), QStringLiteral("D5002")}));
    EXPECT_EQ(waitForListLoaded(), 1);
    // The first title's stop comes before the second title's start: the adds run one after the
    // other, not side by side.
    EXPECT_EQ(heard(), QList<Heard>({{started, QStringLiteral("D5001"), 0, false}, {stopped, QStringLiteral("D5001"), 0, false},
                                     {started, QStringLiteral("D5002"), 0, false}, {stopped, QStringLiteral("D5002"), 0, false}}));
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
    EXPECT_TRUE(manager().runValues().activity().isNull());

    const QStringList log = service->commandLog();
    // One handshake and one state check serve the whole task, while the add command goes out once
    // for each title.
    EXPECT_EQ(log.count(QStringLiteral("CreateHandshake")), 1);
    EXPECT_EQ(log.count(QStringLiteral("PostAddTitleToCollectionExtended")), 2);
    EXPECT_EQ(log.count(QStringLiteral("CheckCollectionSyncDate")), 1);
    EXPECT_GE(log.count(QStringLiteral("LoadDiscTitleAndPersonalDataById")), 2);
    // indexOf gives the first occurrence, so the check comes before both adds. It gives -1 for an
    // absent command, which would pass here, but the counts above rule that out.
    EXPECT_LT(log.indexOf(QStringLiteral("CheckCollectionSyncDate")), log.indexOf(QStringLiteral("PostAddTitleToCollectionExtended")));
    // The device followed the service's stamp with every add, so it is still synchronised.
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(service->account(username).synchronizedDate));
}

TEST_F(SyncTest, AnAddOnADeviceThatIsNotSynchronisedFailsBeforeAnyAnnouncement)
{
    // A stamp that differs from the one the service holds is what makes the device count as not
    // synchronised.
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));
    const AddResult result = runAdd({DiscItem::discTitleWithServiceId(QStringLiteral("D5001"))});
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error().is(FVNetworkManager::errorDomain, FVNetworkManager::notSyncedErrorCode));
    waitForIdle();
    // Not even a start is heard, because the state check fails the task before it reaches the
    // first title.
    EXPECT_TRUE(heard().isEmpty());
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("PostAddTitleToCollectionExtended")));
    EXPECT_TRUE(alerts.isEmpty()); // the task's caller shows the error
}

TEST_F(SyncTest, WhenTheSecondOfThreeAddsFailsTheThirdIsNotTouched)
{
    // The override refuses every post of this command, so the first one sent already fails. That
    // is D5001 in second place. It ends the task with one start, one stop with the error flag set
    // and a single post, and D5002 is never announced.
    service->setStatusOverride(QStringLiteral("PostAddTitleToCollectionExtended"), QStringLiteral("failed"),
                               QStringLiteral("Add refused"));
    // The first record has no service id: passed over, its position still counts.
    const AddResult result = runAdd({CollectionItem::initWithServiceId({}),
                                     DiscItem::discTitleWithServiceId(QStringLiteral("D5001")),
                                     DiscItem::discTitleWithServiceId(QStringLiteral("D5002"))});
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Add refused"));
    waitForIdle();
    EXPECT_EQ(heard(), QList<Heard>({{started, QStringLiteral("D5001"), 0, false}, {stopped, QStringLiteral("D5001"), 0, true}}));
    EXPECT_EQ(service->commandLog().count(QStringLiteral("PostAddTitleToCollectionExtended")), 1);
}

TEST_F(SyncTest, AnEmptyAddStillChecksTheStateAndSucceeds)
{
    // With nothing to add, the state check is still sent, so an empty list can succeed only on a
    // synchronised device.
    const AddResult result = runAdd({});
    EXPECT_TRUE(result.isSuccess());
    waitForIdle();
    EXPECT_TRUE(service->commandLog().contains(QStringLiteral("CheckCollectionSyncDate")));
    EXPECT_TRUE(heard().isEmpty());
}

} // namespace
} // namespace filvano::test
