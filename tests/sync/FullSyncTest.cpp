#include "FullSyncFixture.h"

#include "database/CatalogueCheck.h"
#include "database/VOVovazuduZeridav.h"
#include "service/RecordService.h"
#include "sync/PendingPersonalUploads.h"
#include "settings/ConfConstants.h"

#include <QFile>
#include <atomic>
#include <latch>

namespace filvano::test {
namespace {

const QString syncDate = QStringLiteral("CheckCollectionSyncDate");
const QString listCommand = QStringLiteral("GetElementsInCollectionSimpleV2");
const QString checkPreferences = QStringLiteral("CheckPreferences");

TEST_F(FullSyncTest, EmptyDeviceFollowsTheAccountAndASecondRunOnlyAsksTheStamp)
{
    const QStringList ids = addAccountTitles(5);
    forgetSynchronization();

    synchronize();
    EXPECT_EQ(discRows(), ids.size());
    for (const QString &id : ids)
        EXPECT_EQ(rows(QStringLiteral("disc_items"), id), 1) << id.toStdString();
    EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
    EXPECT_EQ(heard(finished).size(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    EXPECT_EQ(waitForListLoaded(), 1);

    const qsizetype from = logSize();
    synchronize(true);
    EXPECT_EQ(commandsSince(from), QStringList{syncDate});
    // Nothing to do is told even to a silent caller.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Already Synchronized")});
    EXPECT_EQ(heard(finished).size(), 2);
    EXPECT_EQ(discRows(), ids.size());
}

TEST_F(FullSyncTest, AnotherDevicesChangesReachThisDeviceTitleByTitle)
{
    settings().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);
    const QStringList ids = addAccountTitles(4);
    forgetSynchronization();
    synchronize();
    ASSERT_EQ(discRows(), 4);
    ASSERT_EQ(settings().synchronizedTimestamp(), serviceStamp());

    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<void()> check;
    };
    const QDateTime changed(QDate(2023, 7, 1), QTime(9, 30), QTimeZone::utc());
    // The reload stops of the run at hand.
    QStringList reloaded;
    const Case cases[] = {
        {"data changed: exactly that title reloads",
         [&] { service->changeTitleDataFromAnotherDevice(username, ids.at(1), changed); },
         [&] {
             EXPECT_EQ(reloaded, QStringList{ids.at(1)});
             auto disc = DiscItem::discTitleWithServiceId(ids.at(1));
             ASSERT_TRUE(disc->loadFromDatabase().ok());
             EXPECT_EQ(disc->dateValue(QStringLiteral("data_changed")), changed);
         }},
        {"removed there: removed here",
         [&] { service->removeTitleFromAnotherDevice(username, ids.at(2)); },
         [&] {
             EXPECT_EQ(rows(QStringLiteral("disc_items"), ids.at(2)), 0);
             EXPECT_EQ(discRows(), 3);
             EXPECT_TRUE(reloaded.isEmpty());
         }},
        {"added there: added here",
         [&] { service->addTitleFromAnotherDevice(username, QStringLiteral("D5002")); },
         [&] {
             EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 1);
             EXPECT_EQ(discRows(), 4);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const qsizetype heardBefore = heard(stopped).size();
        synchronize();
        const QList<Heard> stops = heard(stopped).mid(heardBefore);
        reloaded.clear();
        for (const Heard &stop : stops)
            if (stop.type == 6)
                reloaded.append(stop.id);
        c.check();
        EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
        for (const Heard &stop : stops)
            EXPECT_FALSE(stop.error) << stop;
    }
}

TEST_F(FullSyncTest, ATitleRemovedHereAndQueuedIsRemovedOnTheService)
{
    const QStringList ids = addAccountTitles(2);
    forgetSynchronization();
    synchronize();
    ASSERT_EQ(discRows(), 2);

    auto disc = DiscItem::discTitleWithServiceId(ids.at(0));
    manager().runControl().queueOperations({manager().collectionOperations().removeFromCollectionOperationForItem(disc)});
    waitForIdle();
    EXPECT_FALSE(service->account(username).discTitles.contains(ids.at(0)));
    EXPECT_EQ(rows(QStringLiteral("disc_items"), ids.at(0)), 0);

    // The device holds the service's new stamp: nothing left to compare.
    alerts.clear();
    const qsizetype from = logSize();
    synchronize(false, true);
    EXPECT_EQ(commandsSince(from), (QStringList{syncDate, listCommand, checkPreferences, checkPreferences}));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Already Synchronized")});
    EXPECT_EQ(discRows(), 1);
}

// A list that is late, refused or unreadable must never decide what is removed here.
TEST_F(FullSyncTest, AListThatDoesNotArriveWholeDeletesNothing)
{
    addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    ASSERT_EQ(discRows(), 3);
    const QString storedStamp = settings().synchronizedTimestamp();

    struct Case {
        const char *name;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"time-out",
         [&] {
             APIRequest::setTimeoutOverride(std::chrono::milliseconds(300));
             service->stallCommand(listCommand, std::chrono::milliseconds(1500));
         }},
        {"failed status", [&] { service->setStatusOverride(listCommand, QStringLiteral("failed"), QStringLiteral("Busy")); }},
        {"preference check refused",
         [&] { service->setStatusOverride(checkPreferences, QStringLiteral("failed"), QStringLiteral("Busy")); }},
        {"an entry without id",
         [&] {
             service->setReply(listCommand, [](const RecordedRequest &) {
                 FakeTitleService::Node titles{QStringLiteral("Titles"), {}, {},
                                               {FakeTitleService::Node{QStringLiteral("Title"),
                                                                       {{QStringLiteral("title"), QStringLiteral("?")}}, {}, {}}}};
                 FakeResponse response;
                 response.body = FakeTitleService::responseXml(
                     QStringLiteral("ok"), {titles, FakeTitleService::Node{QStringLiteral("Series"), {}, {}, {}},
                                            FakeTitleService::Node{QStringLiteral("Movies"), {}, {}, {}}});
                 return response;
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another device removed a title, so the device is not synchronised and fetches.
        service->removeTitleFromAnotherDevice(username, QStringLiteral("G1"));
        c.fault();
        alerts.clear();
        const qsizetype finishes = heard(finished).size();
        synchronize();
        service->stallCommand(listCommand, std::chrono::milliseconds(0));
        service->clearOverrides();
        APIRequest::setTimeoutOverride(std::chrono::seconds(5));
        EXPECT_EQ(discRows(), 3);
        EXPECT_EQ(settings().synchronizedTimestamp(), storedStamp);
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_EQ(heard(finished).size(), finishes);
        service->addTitleFromAnotherDevice(username, QStringLiteral("G1"));
    }
}

TEST_F(FullSyncTest, ProgressCountsOnlyOperationsThatRan)
{
    const QStringList ids = addAccountTitles(6);
    forgetSynchronization();
    // The fourth title to add loses its connection: the run ends there and the rest is cancelled.
    service->failRequestsNamingTitle(ids.at(3), true);

    synchronize();
    EXPECT_EQ(discRows(), 3);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(heard(finished).isEmpty());
    EXPECT_NE(settings().synchronizedTimestamp(), serviceStamp());
    qint64 highest = 0;
    for (const Progress &p : progress) {
        EXPECT_LE(p.item, p.ofItems);
        highest = std::max(highest, p.item);
    }
    EXPECT_LE(highest, 3);
    EXPECT_GE(highest, 1);
    // The end step resets the counters.
    EXPECT_EQ(manager().runValues().item(), 0);
    EXPECT_EQ(manager().runValues().ofItems(), 0);
}

TEST_F(FullSyncTest, SynchronisedDeviceFetchesTheListOnlyWhenDue)
{
    addAccountTitles(1);
    forgetSynchronization();
    synchronize();
    settings().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);

    struct Case {
        const char *name;
        int minutesSinceLastFetch; // negative: never fetched
        bool fullSync;
        bool fetches;
    };
    const Case cases[] = {
        {"never fetched", -1, false, true},
        {"1 h 59 min ago", 119, false, false},
        {"2 h ago", 120, false, true},
        {"recently, but asked for", 5, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings().setSynchronizationGetElementsInCollectionLastCallDate(
            c.minutesSinceLastFetch < 0 ? QDateTime()
                                        : QDateTime::currentDateTimeUtc().addSecs(-60 * c.minutesSinceLastFetch));
        const qsizetype from = logSize();
        synchronize(false, c.fullSync);
        EXPECT_EQ(commandsSince(from).contains(listCommand), c.fetches);
        EXPECT_EQ(discRows(), 1);
    }
}

// A disc title whose id the service now lists as a movie used to be deleted here without a word:
// the movie's addition failed and the run with it. It is the removal and the addition it is, the
// user's notes come back with the movie, and the user is told.
TEST_F(FullSyncTest, ATitleWhoseIdChangesKindIsRemovedAndAddedAndTheUserTold)
{
    const QStringList ids = addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    ASSERT_EQ(rows(QStringLiteral("disc_items"), ids.at(1)), 1);
    const auto disc = storedDisc(ids.at(1));
    disc->setNotes(QStringLiteral("Lent to Sam"));
    ASSERT_TRUE(offMain([&] { return disc->saveToDatabase(); }).ok());
    ASSERT_FALSE(runOperation(
        manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(storedDisc(ids.at(1)), std::nullopt)));

    service->changeTitleKindToMovieFromAnotherDevice(username, ids.at(1));
    ASSERT_FALSE(service->account(username).discTitles.contains(ids.at(1)));
    ASSERT_TRUE(service->account(username).movies.contains(ids.at(1)));
    alerts.clear();
    alertMessages.clear();
    synchronize();
    EXPECT_EQ(rows(QStringLiteral("disc_items"), ids.at(1)), 0);
    EXPECT_EQ(rows(QStringLiteral("movie_items"), ids.at(1)), 1);
    EXPECT_EQ(rows(QStringLiteral("disc_items"), ids.at(0)), 1);
    auto movie = MovieItem::movieItemWithServiceId(ids.at(1));
    ASSERT_TRUE(offMain([&] { return movie->loadFromDatabase(); }).ok());
    EXPECT_EQ(movie->notes(), QStringLiteral("Lent to Sam"));
    EXPECT_EQ(settings().synchronizedTimestamp().toStdString(), serviceStamp().toStdString());
    ASSERT_EQ(alerts, QStringList{QStringLiteral("Titles Changed Kind")});
    EXPECT_TRUE(alertMessages.first().contains(ids.at(1))) << alertMessages.first().toStdString();

    // The next run finds both sides equal and says nothing more.
    alerts.clear();
    synchronize(true);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Already Synchronized")});
    EXPECT_EQ(rows(QStringLiteral("movie_items"), ids.at(1)), 1);
}

// An upload the service carried out but whose reply came back damaged used to count as nothing
// sent: the next synchronisation read the title back from the service and the watched event
// saved with the edit was gone. An edit stays this device's until the service confirms it.
TEST_F(FullSyncTest, AnEditWhoseUploadWasNotConfirmedIsSentBeforeTheTitleIsReadBack)
{
    using Fault = FakeTitleService::CommandFault;
    const QStringList ids = addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    const QString id = ids.at(1);
    struct Case {
        const char *name;
        Fault fault;
    };
    const Case cases[] = {
        {"carried out, reply cut", Fault::TruncatedBody},
        {"carried out, reply malformed", Fault::MalformedBody},
        {"never arrived", Fault::Drop},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QString notes = QStringLiteral("Notes %1").arg(round);
        const QString seen = QStringLiteral("Seen %1").arg(round);
        auto disc = storedDisc(id);
        disc->setNotes(notes);
        QVariantList events = disc->value(RecordService::watchedEventsKey).toList();
        events.append(QVariantMap{{QStringLiteral("name"), seen},
                                  {QStringLiteral("date"), qint64(1700000000) + round * 86400},
                                  {QStringLiteral("how"), QStringLiteral("Disc")}});
        disc->setDataValue(events, RecordService::watchedEventsKey);
        ASSERT_TRUE(offMain([&] { return disc->saveToDatabase(); }).ok());
        service->setCommandFault(QStringLiteral("PostChangeTitleInCollectionExtended"), c.fault,
                                 std::chrono::milliseconds(50));
        runOperation(
            manager().collectionOperations().uploadToCollectionPersonalDataOperationForItem(storedDisc(id), std::nullopt));
        service->clearOverrides();
        ASSERT_EQ(PendingPersonalUploads::keys().size(), 1);

        synchronize(true);
        const auto account = service->account(username);
        EXPECT_EQ(account.personal.value(id).value(QStringLiteral("Notes")), notes);
        QStringList onService;
        for (const auto &event : account.watched.value(id))
            onService.append(event.value(QStringLiteral("Name")));
        QStringList here;
        for (const QVariant &event : storedDisc(id)->value(RecordService::watchedEventsKey).toList())
            here.append(event.toMap().value(QStringLiteral("name")).toString());
        EXPECT_TRUE(onService.contains(seen)) << onService.join(u',').toStdString();
        EXPECT_EQ(here.size(), round) << here.join(u',').toStdString();
        EXPECT_TRUE(here.contains(seen)) << here.join(u',').toStdString();
        EXPECT_EQ(storedDisc(id)->notes(), notes);
        EXPECT_TRUE(PendingPersonalUploads::keys().isEmpty());
    }
}

// The last good copy used to be taken at start, before the first synchronisation, so a user's
// first day had a copy of nothing; a run that completed is what is worth keeping.
class LastGoodCopyTest : public FullSyncTest {
protected:
    void TearDown() override
    {
        CatalogueCheck::setBackupTurnHookForTesting({});
        CatalogueCheck::waitForLastGoodBackup();
        FullSyncTest::TearDown();
    }

    static qint64 titles()
    {
        return count(QStringLiteral("select (select count(*) from disc_items) + (select count(*) from movie_items) + "
                                    "(select count(*) from serie_items)"));
    }
};

TEST_F(LastGoodCopyTest, ACompletedSynchronisationIsKeptAsTheLastGoodCopy)
{
    QFile::remove(CatalogueCheck::lastGoodBackupPath());
    addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    CatalogueCheck::waitForLastGoodBackup();
    const qint64 held = titles();
    ASSERT_GE(held, 3);
    const auto summary = CatalogueCheck::lastGoodBackupSummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->titles, held);
    EXPECT_TRUE(CatalogueCheck::hasLastGoodBackup());

    // A copy that fails its check never replaces the previous one.
    service->addTitleFromAnotherDevice(username, QStringLiteral("D5001"));
    CatalogueCheck::reportDamageFound(11, QStringLiteral("for the test"));
    EXPECT_FALSE(CatalogueCheck::keepLastGoodBackup().ok());
    EXPECT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, held);
    CatalogueCheck::forget();
    synchronize();
    CatalogueCheck::waitForLastGoodBackup();
    ASSERT_GT(titles(), held);
    EXPECT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, titles());
}

// The copy after a synchronisation used to run in its end step on the main thread. It runs in
// the background now: the run ends and the catalogue answers while the copy waits, the old copy
// stays until the new one is whole, and a catalogue closed meanwhile (a quit) keeps the old one.
TEST_F(LastGoodCopyTest, TheCopyAfterASynchronisationRunsInTheBackground)
{
    addAccountTitles(3);
    forgetSynchronization();
    synchronize();
    CatalogueCheck::waitForLastGoodBackup();
    const qint64 held = titles();
    ASSERT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, held);

    std::latch reached(1);
    std::latch go(1);
    std::atomic<bool> first{true};
    CatalogueCheck::setBackupTurnHookForTesting([&] {
        if (first.exchange(false)) {
            reached.count_down();
            go.wait();
        }
    });
    service->addTitleFromAnotherDevice(username, QStringLiteral("D5001"));
    synchronize();
    reached.wait();
    // The run has ended, and the catalogue answers, while the copy waits.
    EXPECT_FALSE(manager().runValues().isSyncing());
    const qint64 now = titles();
    ASSERT_GT(now, held);
    EXPECT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, held);

    // The program quits: the catalogue closes while the copy is on its way.
    CatalogueCheck::stopLastGoodBackup();
    go.count_down();
    VOVovazuduZeridav::sharedManager().closeSQLiteConnection();
    EXPECT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, held);
    EXPECT_FALSE(QFile::exists(CatalogueCheck::lastGoodBackupPath() + QStringLiteral(".partial")));

    // Left to finish, the new copy takes the old one's place.
    VOVovazuduZeridav::resetSharedManager();
    EXPECT_EQ(titles(), now);
    CatalogueCheck::setBackupTurnHookForTesting({});
    CatalogueCheck::keepLastGoodBackupInBackground();
    CatalogueCheck::waitForLastGoodBackup();
    EXPECT_EQ(CatalogueCheck::lastGoodBackupSummary()->titles, now);
}

} // namespace
} // namespace filvano::test
