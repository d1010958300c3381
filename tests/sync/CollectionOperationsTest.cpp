/*
 * Runs single operations through the manager's queue and checks what each one leaves behind: the
 * stop report with its type and error flag, the alerts, the commands that reached the service, and
 * whether the collection list was rebuilt. Each test prepares rows and the synchronisation stamp
 * first, queues its operation, waits until the manager is idle and only then reads the results.
 * The last test steps into a running load to cancel it at a known point.
 */
#include "SyncFixture.h"

#include "database/CollectionList.h"
#include "service/PosterModel.h"

#include <latch>

namespace filvano::test {
namespace {

using Type = FVNetworkOperationType;

// Gives a disc filled from its database row, not just an item with an id. A failed load marks the
// test as failed but still returns the item, so the caller goes on.
CollectionItemPtr storedDisc(const QString &id)
{
    auto disc = DiscItem::discTitleWithServiceId(id);
    const auto loaded = RecordOpsTest::offMain([&] { return disc->loadFromDatabase(); });
    EXPECT_TRUE(loaded.ok());
    return disc;
}

// Adds a count of list rebuilds to the sync fixture, taken from the notification that a loading
// has started, and a helper that runs one operation to its end.
class CollectionOperationsTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // Registered after the base set-up, so notifications posted during that set-up are not
        // counted.
        m_token = platform::NotificationCenter::defaultCenter().addObserver(
            CollectionList::loadingDidStartNotification, nullptr, [this](const platform::Notification &) { ++rebuilds; });
    }

    // Queues one operation as a single-item request does and waits for the run's end.
    void run(const std::shared_ptr<FVNetworkOperation> &operation)
    {
        manager().runControl().queueOperations({operation});
        waitForIdle();
    }

    // The count runs on through a whole test. A test that checks several cases sets it to zero
    // before each one.
    int rebuilds = 0;

private:
    // Kept as long as the fixture, because the observer refers to the fixture through this.
    platform::NotificationToken m_token;
};

TEST_F(CollectionOperationsTest, APersonalDataUploadReportsItsOwnTypeAndRebuildsTheListOnlyForFieldsItShows)
{
    storeDisc(QStringLiteral("D5002"));
    struct Case {
        const char *name;
        // No value means every field, while an empty list means no field at all. The first two
        // cases show that the two must not be mixed up: one rebuilds the list, the other does not.
        std::optional<QStringList> keys;
        bool parentalControl;
        bool rebuilt;
    };
    const QList<Case> cases = {
        {"every field", std::nullopt, false, true},
        {"no field", QStringList{}, false, false},
        {"a shown field", QStringList{QStringLiteral("_title")}, false, true},
        {"a filtered field, nothing filters", QStringList{QStringLiteral("_purchase_place")}, false, false},
        {"a filtered field under parental control", QStringList{QStringLiteral("_purchase_place")}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A pincode switches parental control on, and an empty one switches it off again for the
        // next case.
        db().parental().setParentalPincode(c.parentalControl ? QStringLiteral("1234") : QString());
        // Work posted by the change of pincode has to run before the count is set to zero, or a
        // rebuild it causes would be put down to the upload.
        platform::DispatchQueue::drainMain();
        rebuilds = 0;
        // Reports pile up over the cases, so only those after this position belong to the current
        // one.
        const qsizetype before = heard().size();
        run(manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(storedDisc(QStringLiteral("D5002")), c.keys));
        EXPECT_EQ(heard().mid(before), QList<Heard>({{started, QStringLiteral("D5002"), 0, false},
                                                     {stopped, QStringLiteral("D5002"), qint64(Type::UploadPersonalData), false}}));
        EXPECT_EQ(rebuilds > 0, c.rebuilt);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

TEST_F(CollectionOperationsTest, AnOfflineTitleFailsWithoutAskingTheService)
{
    const qsizetype logged = logSize();
    // The item has no row and needs none: the operation fails on the offline id, yet still reports
    // its start, its own type at the stop, and one alert.
    run(manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("OFFLINE-1")),
                                                                 std::nullopt));
    EXPECT_EQ(heard(), QList<Heard>({{started, QStringLiteral("OFFLINE-1"), 0, false},
                                     {stopped, QStringLiteral("OFFLINE-1"), qint64(Type::UploadPersonalData), true}}));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Error")});
    EXPECT_TRUE(commandsSince(logged).isEmpty()) << commandsSince(logged).join(u',').toStdString();
}

TEST_F(CollectionOperationsTest, AnUnsynchronisedDeviceStopsTheRemovalBeforeTheService)
{
    storeDisc(QStringLiteral("D5002"));
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));
    int prompts = 0;
    // The presenter writes to a local variable by reference, so it has to be taken out again
    // before the test returns.
    SyncPrompts::setSynchronizationNeededAlertPresenter([&] { ++prompts; });
    run(manager().collectionOperations().removeFromCollectionOperationForItem(storedDisc(QStringLiteral("D5002"))));
    SyncPrompts::setSynchronizationNeededAlertPresenter({});

    // The failure shows in the stop report and in one prompt, not in an alert, and the title stays
    // in the service's account.
    EXPECT_EQ(heard(stopped), QList<Heard>({{stopped, QStringLiteral("D5002"), qint64(Type::RemoveFromCollection), true}}));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(service->account(username).discTitles, QStringList{QStringLiteral("D5002")});
}

TEST_F(CollectionOperationsTest, ChoosingTheCurrentPosterDropsTheChoiceAndAnyOtherBecomesIt)
{
    storeDisc(QStringLiteral("D5002"));
    markSynchronized();
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    PosterModel poster(QStringLiteral("IMG9"), {}, {}, {});

    run(manager().collectionOperations().updateMovieUserSelectedImageOperationForMovieItem(movie, poster, QStringLiteral("1")));
    // The service files the choice under the movie's id and the last argument, joined by a slash.
    EXPECT_EQ(service->account(username).userSelectedImages.value(QStringLiteral("M7002/1")), QStringLiteral("IMG9"));

    // The same poster now counts as the current choice, so the same call sends a removal where it
    // sent the image before.
    poster.setUserSelected(true);
    run(manager().collectionOperations().updateMovieUserSelectedImageOperationForMovieItem(MovieItem::movieItemWithServiceId(QStringLiteral("M7002")),
                                                                    poster, QStringLiteral("1")));
    EXPECT_TRUE(service->account(username).userSelectedImages.isEmpty());
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("RemoveMovieUserSelectedImage")).query.value(QStringLiteral("elementid")),
              QStringLiteral("M7002"));
    EXPECT_EQ(heard(stopped), QList<Heard>({{stopped, QStringLiteral("M7002"), qint64(Type::MovieUserSelectedImage), false},
                                            {stopped, QStringLiteral("M7002"), qint64(Type::MovieUserSelectedImage), false}}));
    // One rebuild for setting the choice and one for dropping it.
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(CollectionOperationsTest, OnlyALanguageChangeOfAStoredTitleRebuildsTheList)
{
    storeDisc(QStringLiteral("D5002"));
    markSynchronized();
    for (const bool language : {false, true}) {
        SCOPED_TRACE(language ? "language" : "country");
        platform::DispatchQueue::drainMain();
        rebuilds = 0;
        auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
        (void)offMain([&] { return movie->loadFromDatabase(); });
        // Both values are set in both passes and only the two flags passed below differ, so the
        // rebuild can be traced to the language flag alone.
        movie->setDataValue(QStringLiteral("de"), QStringLiteral("language"));
        movie->setDataValue(QStringLiteral("Germany"), QStringLiteral("country_country_name"));
        run(manager().collectionOperations().updateInCollectionOperationForItem(movie, language, !language));
        EXPECT_EQ(heard(stopped).last(), (Heard{stopped, QStringLiteral("M7002"), qint64(Type::UpdateCountryAndLanguage), false}));
        EXPECT_EQ(rebuilds > 0, language);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

TEST_F(CollectionOperationsTest, AConnectedMovieOnAnUnsynchronisedDeviceEndsSilentlyWithoutThePrompt)
{
    storeDisc(QStringLiteral("D5002"));
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));
    int prompts = 0;
    SyncPrompts::setSynchronizationNeededAlertPresenter([&] { ++prompts; });
    // The stamp is as old as in the removal test above, but here the stop carries type 0 and an
    // error, and neither prompt nor alert appears.
    run(manager().databaseOperations().addToCollectionOperationForMovieItem(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")),
                                                       storedDisc(QStringLiteral("D5002"))));
    SyncPrompts::setSynchronizationNeededAlertPresenter({});
    EXPECT_EQ(heard(stopped), QList<Heard>({{stopped, QStringLiteral("M7001"), 0, true}}));
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(alerts.isEmpty());
}

// The load in progress when the run is cancelled finishes; nothing after it runs and the stop
// report carries no error, whatever the load answered.
TEST_F(CollectionOperationsTest, CancellingDuringALoadSkipsTheRestAndReportsNoError)
{
    addOnServiceOnly(QStringLiteral("D5001"));
    markSynchronized();
    // The first latch tells the test that the load has reached the service, the second holds the
    // reply back until the test has cancelled. Each counts a single step, so the handler may run
    // only once: counting a latch below zero is not allowed.
    std::latch loading(1);
    std::latch release(1);
    service->setReply(QStringLiteral("LoadDiscTitleAndPersonalDataById"), [&](const RecordedRequest &) {
        loading.count_down();
        release.wait();
        FakeResponse response;
        // The held reply is a failure on purpose. Without the cancel it would count as an error,
        // so a stop without one shows that the cancel decides.
        response.body = FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, QStringLiteral("Too late"));
        return response;
    });
    manager().runControl().queueOperations({manager().databaseOperations().addToDatabaseOperationForItem(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")))});
    // This blocks the test's own thread, so the reply must be produced on another one. Cancelling
    // before the release makes sure the load is still open at that moment.
    loading.wait();
    manager().setIsCancelled(true);
    release.count_down();
    // The handler refers to the latches on this stack, so the run must be over before the test
    // returns.
    waitForIdle();

    EXPECT_EQ(heard(stopped), QList<Heard>({{stopped, QStringLiteral("D5001"), 0, false}}));
    // The stop says it was cancelled, so no screen reports the work as done.
    EXPECT_EQ(stopInfos().last().value(QStringLiteral("cancelled")), QVariant(true));
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5001")), 0);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(alerts.isEmpty());
    // The mark set above is gone once the manager is idle.
    EXPECT_FALSE(manager().runValues().isCancelled());
}

} // namespace
} // namespace filvano::test
