/*
 * Drives the shared synchroniser against the fake service and checks what it announces, stores and
 * leaves behind. Work enters in two ways: queueOperations() for single items, or
 * beginWholeCollectionJob(), a pending stamp and then queueWholeCollectionJobOperations(), where
 * the stamp reaches the settings only if the run succeeds. The end results are read after
 * waitForIdle(), since operations and the end step finish later than the call that queued them.
 * Where a test needs work to stay pending, operations that block on a shared latch hold the queue.
 */
#include "SyncFixture.h"

#include <atomic>
#include <latch>

namespace filvano::test {
namespace {

using Type = FVNetworkOperationType;

// A start is expected with type 0 whatever the operation is. The fixture would log -1 if the
// notification carried no operationType at all.
Heard start(const char *id) { return {FVNetworkManager::syncOperationDidStartNotification, QLatin1String(id), 0, false}; }
Heard stop(const char *id, Type type, bool error = false)
{
    return {FVNetworkManager::syncOperationDidStopNotification, QLatin1String(id), qint64(type), error};
}

// Only builds the operation; nothing runs until the caller queues it.
std::shared_ptr<FVNetworkOperation> updateOfMovie(const char *id)
{
    auto movie = MovieItem::movieItemWithServiceId(QLatin1String(id));
    movie->setUserInfoValue(true, QStringLiteral("upd-personal"));
    return FVNetworkManager::sharedManager().databaseOperations().updateInDatabaseOperationForItem(movie, false, false,
                                                                            LoadDataSource::UpdateProfile);
}

// An operation that holds the queue until the test opens its gate.
std::shared_ptr<FVNetworkOperation> gate(const QString &serviceId, Type type, std::latch &open)
{
    // The block keeps a reference to the latch, so the latch must outlive the operation. It must
    // also be counted down before waitForIdle(), which cannot succeed while a gate is shut.
    auto operation = std::make_shared<FVNetworkOperation>();
    operation->setServiceId(serviceId);
    operation->setOperationType(type);
    operation->addExecutionBlock([&open](const std::weak_ptr<FVNetworkOperation> &) { open.wait(); });
    return operation;
}

TEST_F(SyncTest, AnUpdateAnAddAndARemoveQueuedTogetherChangeTheCatalogueAndReportTheirTypesInOrder)
{
    storeDisc(QStringLiteral("D5002"));
    addOnServiceOnly(QStringLiteral("D5001"));
    // Comes after the changes on the service, so that the device holds the account's stamp as it
    // is now.
    markSynchronized();
    platform::DispatchQueue::drainMain();

    manager().runControl().queueOperations({updateOfMovie("M7002"),
                               manager().databaseOperations().addToDatabaseOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5001"))),
                               manager().collectionOperations().removeFromCollectionOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")))});
    waitForIdle();

    // The add reports Type::None when it stops, while the update and the remove report their own
    // types.
    EXPECT_EQ(heard(), QList<Heard>({start("M7002"), stop("M7002", Type::UpdateInDatabase), start("D5001"),
                                     stop("D5001", Type::None), start("D5002"),
                                     stop("D5002", Type::RemoveFromCollection)}));
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5001")), 1);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 0);
    // D5002 was on the service too, so its absence here shows that the removal went beyond the
    // local catalogue.
    EXPECT_EQ(service->account(username).discTitles, QStringList{QStringLiteral("D5001")});
    // Single-item work: the list is rebuilt once, no synchronisation is announced as finished.
    EXPECT_EQ(waitForListLoaded(), 1);
    EXPECT_TRUE(heard(finished).isEmpty());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

TEST_F(SyncTest, AServiceFailureInTheSecondOperationCancelsTheThirdAndStoresNoStamp)
{
    storeDisc(QStringLiteral("D5002"));
    addOnServiceOnly(QStringLiteral("D5001"));
    markSynchronized();
    const QString storedStamp = settings().synchronizedTimestamp();
    // A title the service cannot give is only skipped; a lost connection ends the run.
    service->setCommandFault(QStringLiteral("LoadDiscTitleAndPersonalDataById"), FakeTitleService::CommandFault::Drop);
    platform::DispatchQueue::drainMain();

    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob());
    // A made-up stamp for the run. If the failed run stored it, the comparison with storedStamp
    // below would catch it.
    manager().runValues().setSyncTimestamp(QStringLiteral("6/6/2026 6:00:00 AM"));
    // Kept in a variable so that its cancelled state can be read after the run.
    const auto third = manager().databaseOperations().removeFromDatabaseOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    // The main thread sits in join() meanwhile, so the queueing call must return without needing
    // the main queue.
    std::thread job([&] {
        manager().runControl().queueWholeCollectionJobOperations(
            {updateOfMovie("M7002"),
             manager().databaseOperations().addToDatabaseOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5001"))), third});
    });
    job.join();
    waitForIdle();

    // The third operation has neither a start nor a stop: it was cancelled before it began, which
    // is also why the row of D5002 survives.
    EXPECT_EQ(heard(), QList<Heard>({start("M7002"), stop("M7002", Type::UpdateInDatabase), start("D5001"),
                                     stop("D5001", Type::None, true)}));
    EXPECT_TRUE(third->isCancelled());
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 1);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5001")), 0);
    EXPECT_EQ(settings().synchronizedTimestamp(), storedStamp);
    EXPECT_TRUE(heard(finished).isEmpty());
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Error")});
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(SyncTest, AWholeCollectionJobThatSucceedsStoresItsStampAndAnnouncesTheEnd)
{
    addOnServiceOnly(QStringLiteral("D5001"));
    markSynchronized();
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob());
    const QString serverStamp = FakeTitleService::serviceDate(service->account(username).synchronizedDate);
    manager().runValues().setSyncTimestamp(serverStamp);
    // markSynchronized() has already stored this same stamp. Without clearing it, the check at the
    // end would pass even if the run stored nothing.
    settings().setSynchronizedTimestamp({});
    std::thread job([&] {
        manager().runControl().queueWholeCollectionJobOperations(
            {manager().databaseOperations().addToDatabaseOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")))});
    });
    job.join();
    waitForIdle();

    EXPECT_EQ(settings().synchronizedTimestamp(), serverStamp);
    // One announcement for the whole job, where single-item work gives none.
    EXPECT_EQ(heard(finished).size(), 1);
    EXPECT_FALSE(manager().runValues().isSyncing());
    // A key that was never set also reads as false, so this holds whether the end step clears it
    // or leaves it absent.
    EXPECT_FALSE(settings().defs().value(FVNetworkManager::needFullSyncKey).toBool());
}

TEST_F(SyncTest, TheQueueAnnouncesAddedWorkAndAnswersWhatIsPending)
{
    QList<QVariantMap> announced;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr,
        [&](const platform::Notification &n) { announced.append(n.userInfo); });

    std::latch open(1);
    // All gates share one latch, so nothing can finish while the pending state is examined.
    manager().runControl().queueOperations({gate(QStringLiteral("D1"), Type::RemoveFromCollection, open)});
    manager().runControl().queueOperations({gate({}, Type::LoadFiltersPreferences, open)});
    manager().runControl().queueOperations({gate(QStringLiteral("D2"), Type::UploadPersonalData, open), gate({}, Type::UploadGroupsPreferences, open)});

    // One announcement per queueOperations() call, not per operation: the third call brings two
    // operations. The main queue is not drained before this check, so the posts must have arrived
    // by the time the calls return.
    ASSERT_EQ(announced.size(), 3);
    // The user info maps each service id to its type as a quint64, here D1 to 2 for
    // RemoveFromCollection.
    EXPECT_EQ(announced[0], (QVariantMap{{QStringLiteral("D1"), QVariant::fromValue(quint64(2))}}));
    // The filter preferences load has no service id and adds no entry, yet the groups upload, also
    // without one, is listed under an empty key as 19.
    EXPECT_TRUE(announced[1].isEmpty());
    EXPECT_EQ(announced[2], (QVariantMap{{QStringLiteral("D2"), QVariant::fromValue(quint64(8))},
                                         {QString(), QVariant::fromValue(quint64(19))}}));

    // The first one is running, the others wait: both count as pending; another type does not.
    EXPECT_TRUE(manager().isCollectionItemInQueueWithServiceId(QStringLiteral("D1"), 2));
    EXPECT_TRUE(manager().isCollectionItemInQueueWithServiceId(QStringLiteral("D2"), 8));
    // Id and type must both match: D1 is pending, but as type 2.
    EXPECT_FALSE(manager().isCollectionItemInQueueWithServiceId(QStringLiteral("D1"), 8));
    // The total grows with each call, 1 + 1 + 2 = 4, and nothing has finished yet.
    EXPECT_EQ(manager().runValues().ofItems(), 4);

    // A latch stays open once it reaches zero, so this single count releases all four gates.
    open.count_down();
    waitForIdle();
    EXPECT_FALSE(manager().isCollectionItemInQueueWithServiceId(QStringLiteral("D1"), 2));
}

TEST_F(SyncTest, ReportsWithoutServiceIdPostNothingAndEmptyMessagesAreLeftOut)
{
    QList<QVariantMap> stops;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        stopped, nullptr, [&](const platform::Notification &n) { stops.append(n.userInfo); });
    // The reports are called directly, with no operation behind them. The first two have an empty
    // id and must post nothing, which leaves two stops out of three.
    manager().syncOperationDidStart({}, 3);
    manager().syncOperationDidStop({}, std::nullopt, 3);
    manager().syncOperationDidStop(QStringLiteral("A"), std::nullopt, 11, {});
    manager().syncOperationDidStop(QStringLiteral("B"), FVNetworkManager::notSyncedError(), 11, QStringLiteral("Thanks"));
    // Lets work still waiting on the main queue run, so that an unwanted late report would be
    // counted too.
    platform::DispatchQueue::drainMain();

    EXPECT_TRUE(heard(started).isEmpty());
    ASSERT_EQ(stops.size(), 2);
    // The map gives its keys in sorted order. Neither "error" nor "message" may appear when there
    // is no error and the message is empty.
    EXPECT_EQ(stops[0].keys(), (QStringList{QStringLiteral("id"), QStringLiteral("operationType")}));
    EXPECT_EQ(stops[1].value(QStringLiteral("message")), QStringLiteral("Thanks"));
    EXPECT_EQ(stops[1].value(QStringLiteral("error")).value<platform::Error>().code(), FVNetworkManager::notSyncedErrorCode);
}

TEST_F(SyncTest, ACancelledRunStoresNothingAnnouncesNoEndAndClearsTheFlag)
{
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob());
    manager().runValues().setSyncTimestamp(QStringLiteral("6/6/2026 6:00:00 AM"));
    const QString stamp = settings().synchronizedTimestamp();
    std::latch open(1);
    std::thread job([&] {
        manager().runControl().queueWholeCollectionJobOperations({gate(QStringLiteral("D1"), Type::AddToDatabase, open),
                                                     gate(QStringLiteral("D2"), Type::AddToDatabase, open)});
    });
    // Returns although both gates are still shut, so queueing does not wait for the operations to
    // run.
    job.join();
    // Must be set before the latch opens. Otherwise both operations could complete first, and the
    // run would end as a success that stores its stamp.
    manager().setIsCancelled(true);
    open.count_down();
    waitForIdle();

    EXPECT_EQ(settings().synchronizedTimestamp(), stamp);
    EXPECT_TRUE(heard(finished).isEmpty());
    // The cancel flag belongs to the shared synchroniser and has to be reset at the end of the
    // run, or it would still be set for the next one.
    EXPECT_FALSE(manager().runValues().isCancelled());
    EXPECT_FALSE(manager().runValues().isSyncing());
}

} // namespace
} // namespace filvano::test
