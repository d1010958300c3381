/*
 * Makes requests for single titles and lists of them, and follows an accepted one from the queue
 * to its effect at the service or in the local database, a refused one to its log line, alert or
 * completion. SetUp taps four outlets that the tests read back: the queue notification, the
 * idle-timer switch, the synchronisation prompt and the log. Tests that need a synchronised device
 * store their titles first and call markSynchronized() after that. waitForIdle() comes before the
 * results of a run are read.
 */
#include "SyncAlerts.h"
#include "SyncFixture.h"

#include "platform/foundation/Log.h"
#include "service/PosterModel.h"
#include "settings/ConfConstants.h"

namespace filvano::test {
namespace {

// The per-item requests, with what they queue, log and announce.
class RequestsTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // The token keeps the observation alive, so it is held in a member until TearDown. One
        // notification can carry several titles, as pairs of service id and operation type.
        m_addedToken = platform::NotificationCenter::defaultCenter().addObserver(
            FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr, [this](const platform::Notification &n) {
                // The same mutex guards the readers below, so a notification or log line from
                // another thread cannot clash with a test reading the lists.
                QMutexLocker lock(&m_mutex);
                for (auto it = n.userInfo.cbegin(); it != n.userInfo.cend(); ++it)
                    m_queued.append({it.key(), it.value().toLongLong()});
            });
        // The switch also reports when the timer is enabled again; counting just the disabling
        // gives one per run.
        SyncPrompts::setIdleTimerSwitch([this](bool disabled) {
            if (disabled)
                ++runsStarted;
        });
        SyncPrompts::setSynchronizationNeededAlertPresenter([this] { ++syncPrompts; });
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_log << line;
        });
    }

    // The hooks capture this fixture, so they are cleared before it goes; the token is reset by
    // assigning an empty one.
    void TearDown() override
    {
        platform::setLogSink({});
        SyncPrompts::setIdleTimerSwitch({});
        SyncPrompts::setSynchronizationNeededAlertPresenter({});
        m_addedToken = {};
        SyncTest::TearDown();
    }

    // Returns a copy made under the lock, so the caller can go through it while more is being
    // queued.
    QList<QPair<QString, qint64>> queued() const
    {
        QMutexLocker lock(&m_mutex);
        return m_queued;
    }
    bool logged(const QString &line) const
    {
        QMutexLocker lock(&m_mutex);
        return m_log.contains(line);
    }

    // Builds a new record from the database on each call, so two calls for one id give separate
    // objects and an unsaved change in one does not show in the other.
    static CollectionItemPtr storedDisc(const QString &id)
    {
        auto disc = DiscItem::discTitleWithServiceId(id);
        EXPECT_TRUE(disc->loadFromDatabase().ok());
        return disc;
    }

    // A whole-collection job holds the synchroniser while `during` runs.
    void whileBusy(const std::function<void()> &during)
    {
        // When the job cannot begin, the assertion leaves just this function, and during is not
        // run.
        ASSERT_TRUE(manager().runControl().beginWholeCollectionJob(true));
        during();
        manager().runControl().endWholeCollectionJobWithError(std::nullopt);
        waitForIdle();
    }

    AlertWindow alertWindow;
    int runsStarted = 0;
    int syncPrompts = 0;

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, qint64>> m_queued;
    QStringList m_log;
    platform::NotificationToken m_addedToken;
};

const qint64 removal = qint64(FVNetworkOperationType::RemoveFromCollection);
const qint64 personalUpload = qint64(FVNetworkOperationType::UploadPersonalData);

TEST_F(RequestsTest, RemovingQueuesEachTitleOnceInTheOrderGiven)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    markSynchronized();
    const auto d5002 = storedDisc(QStringLiteral("D5002"));
    // D5002 comes in twice, the second time as a copy, so doubles have to be found by service id
    // and not by object. Three records give two operations, in the order D5002, D5001.
    manager().itemRequests().removeCollectionItems({d5002, storedDisc(QStringLiteral("D5001")), d5002->copy()});
    waitForIdle();
    EXPECT_EQ(heard(started), (QList<Heard>{{started, QStringLiteral("D5002"), 0, false}, {started, QStringLiteral("D5001"), 0, false}}));
    EXPECT_EQ(queued().size(), 2);
    for (const auto &[id, type] : queued())
        EXPECT_EQ(type, removal) << id.toStdString();
    EXPECT_TRUE(service->account(username).discTitles.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 0);
    EXPECT_TRUE(d5002->isCloud() == false); // the caller's record is never the one worked on
}

TEST_F(RequestsTest, AnEmptyRemovalOnlyLogs)
{
    manager().itemRequests().removeCollectionItems({});
    // Refused within the call, so nothing has to be waited for.
    EXPECT_TRUE(logged(QStringLiteral("Remove Item Error: Empty array")));
    EXPECT_EQ(runsStarted, 0);
}

TEST_F(RequestsTest, ReloadingOnlyLockedTitlesStartsNothing)
{
    storeDisc(QStringLiteral("D5001"));
    auto locked = storedDisc(QStringLiteral("D5001"));
    // Set on this record in memory; the one loaded from the database further down is not locked.
    locked->setDataValue(qint64(1), QStringLiteral("data_locked"));
    manager().itemRequests().reloadCollectionItems({locked});
    // With no run expected there is no end to wait for; the 100 milliseconds give an unwanted one
    // time to show up.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(runsStarted, 0);

    // Two records of one title, the first locked: the lock drops that record and not the title, so
    // D5001 is queued once and one run starts.
    manager().itemRequests().reloadCollectionItems({locked, storedDisc(QStringLiteral("D5001"))});
    waitForIdle();
    EXPECT_EQ(queued(), (QList<QPair<QString, qint64>>{{QStringLiteral("D5001"), qint64(FVNetworkOperationType::UpdateInDatabase)}}));
    EXPECT_EQ(runsStarted, 1);
}

TEST_F(RequestsTest, PersonalDataGoesUpOnlyForStoredOnlineTitles)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    markSynchronized();
    // The first two have no record in the database and are passed over with a log line; they do
    // not stop the two stored ones behind them.
    const CollectionItemList items{DiscItem::discTitleWithServiceId(QStringLiteral("OFFLINE-1")),
                                   DiscItem::discTitleWithServiceId(QStringLiteral("D9999")),
                                   storedDisc(QStringLiteral("D5001")), storedDisc(QStringLiteral("D5002"))};
    items.at(2)->setNotes(QStringLiteral("shelf 2"));
    manager().itemRequests().uploadPersonalDataKeys(QStringList{QStringLiteral("_notes")}, items);
    waitForIdle();
    EXPECT_TRUE(logged(QStringLiteral("Item does not have serviceID or not in database or offline.")));
    EXPECT_EQ(queued(), (QList<QPair<QString, qint64>>{{QStringLiteral("D5001"), personalUpload},
                                                        {QStringLiteral("D5002"), personalUpload}}));
    // The request names the key _notes while the account files the value as Notes.
    EXPECT_EQ(service->account(username).personal.value(QStringLiteral("D5001")).value(QStringLiteral("Notes")), u"shelf 2");
    EXPECT_TRUE(alerts.isEmpty());

    const auto before = queued().size();
    // The form for a single item refuses in the same way: the count stays at 2.
    manager().itemRequests().uploadPersonalDataKeys(QStringList{QStringLiteral("_notes")}, items.first());
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(queued().size(), before);
}

// Refusals come before the busy check, so a refused request never shows the busy alert.
TEST_F(RequestsTest, RefusedRequestsOnlyLogEvenWhileBusy)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    auto disc = storedDisc(QStringLiteral("D5001"));
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    int posterCompletions = 0;
    QList<qint64> refusals;
    // Each request has its own ground for refusal: no keys, null images, a kind without a data
    // country, both flags false, an empty poster, a title without a service id, and a movie that
    // is already there.
    whileBusy([&] {
        manager().itemRequests().contributeDataKeys({}, disc, QStringLiteral("please"));
        manager().itemRequests().contributeFrontCover(QImage(), QImage(), QImage(), disc, {});
        manager().itemRequests().updateCountryData(true, true, disc); // a disc title has no data country
        manager().itemRequests().updateCountryData(false, false, movie);
        manager().itemRequests().updateMovieUserSelectedImageForMovieItem(movie, PosterModel(), QStringLiteral("1"),
                                                           [&] { ++posterCompletions; });
        // The refusal still completes, with the not-queued error, once the main queue runs.
        manager().itemRequests().uploadPersonalTitleDataAndCovers(
            DiscItem::discTitleWithServiceId(QString()), QImage(), {},
            [&](const std::optional<platform::Error> &error, const QString &) {
                // 0 marks a completion without an error, so the code checked at the end proves
                // that one was passed.
                refusals.append(error ? error->code() : 0);
            });
        // The stored disc's movie is in the catalogue already.
        manager().itemRequests().addToCollectionConnectedMovieItemForDiscItem(storedDisc(QStringLiteral("D5002")));
        EXPECT_FALSE(alertWindow.top());
    });
    for (const char *line : {"Can't contribute data", "Can't contribute covers", "Can't update language and country",
                             "Can't update movie user selected image", "Connected movies already in database."})
        EXPECT_TRUE(logged(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(logged(QStringLiteral("Can't upload personalTitleData DiscItem()")));
    EXPECT_TRUE(queued().isEmpty());
    // A refused poster choice does not call its completion, unlike the refused title upload
    // checked below.
    EXPECT_EQ(posterCompletions, 0);
    platform::DispatchQueue::drainMain(std::chrono::seconds(2), [&] { return !refusals.isEmpty(); });
    EXPECT_EQ(refusals, QList<qint64>{FVNetworkManager::notQueuedErrorCode});
}

TEST_F(RequestsTest, APosterChoiceCompletesOnceItsOperationHasRunAndNeverWhenRefusedAsBusy)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    markSynchronized();
    int completions = 0;
    const PosterModel poster(QStringLiteral("m7001h1"), {}, {}, QStringLiteral("m7001h1"));
    whileBusy([&] {
        // This request is valid, so it gets as far as the busy check and shows the alert instead
        // of a refusal line. Its completion is not made up for later: the count is still 0 once
        // the job has ended.
        manager().itemRequests().updateMovieUserSelectedImageForMovieItem(movie, poster, QStringLiteral("1"), [&] { ++completions; });
        const auto busy = alertWindow.top();
        ASSERT_TRUE(busy);
        EXPECT_EQ(busy->title, u"Database is busy");
        alertWindow.dismissAll();
    });
    EXPECT_EQ(completions, 0);

    manager().itemRequests().updateMovieUserSelectedImageForMovieItem(movie, poster, QStringLiteral("1"), [&] { ++completions; });
    waitForIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(service->account(username).userSelectedImages.value(QStringLiteral("M7001/1")), u"m7001h1");
}

TEST_F(RequestsTest, ConnectedMoviesAreAddedOnlyWhenMissingAndSilentlyDroppedWhileBusy)
{
    storeDisc(QStringLiteral("D5002"));
    // Storing the disc can bring its movie along, so the rows are deleted to make M7002 missing.
    ASSERT_TRUE(exec(QStringLiteral("delete from movie_items")).ok());
    markSynchronized();
    // Missing but busy: the request is dropped with a log line and is not taken up after the job
    // ends, which is why it is made again below.
    whileBusy([&] { manager().itemRequests().addToCollectionConnectedMovieItemForDiscItem(storedDisc(QStringLiteral("D5002"))); });
    EXPECT_TRUE(logged(QStringLiteral("Database should be synchronized to add connected movie item.")));
    EXPECT_FALSE(alertWindow.top());
    EXPECT_TRUE(queued().isEmpty());

    manager().itemRequests().addToCollectionConnectedMovieItemForDiscItem(storedDisc(QStringLiteral("D5002")));
    waitForIdle();
    EXPECT_EQ(queued(), (QList<QPair<QString, qint64>>{{QStringLiteral("M7002"), qint64(FVNetworkOperationType::AddConnectedMovie)}}));
    EXPECT_EQ(rows(QStringLiteral("movie_items"), QStringLiteral("M7002")), 1);
}

TEST_F(RequestsTest, APersonalTitleUploadReportsTypeEightAndCompletesWhateverTheOutcome)
{
    storeDisc(QStringLiteral("D5002"));
    if (rows(QStringLiteral("movie_items"), QStringLiteral("M7002")) == 0) {
        auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
        ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    }
    markSynchronized();
    const qint64 type = personalUpload;
    int completions = 0;
    // One entry per completion: empty for success, otherwise the error code.
    QList<std::optional<qint64>> outcomes;
    const auto completion = [&](const std::optional<platform::Error> &error, const QString &) {
        ++completions;
        outcomes.append(error ? std::optional<qint64>(error->code()) : std::nullopt);
    };

    // A kind that uploads no personal titles answers nothing: a clean stop, nothing sent.
    const qsizetype from = logSize();
    manager().itemRequests().uploadPersonalTitleDataAndCovers(MovieItem::movieItemWithServiceId(QStringLiteral("M7002")), QImage(),
                                               QStringLiteral("mine"), completion);
    waitForIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(outcomes.last(), std::nullopt);
    EXPECT_EQ(heard(), (QList<Heard>{{started, QStringLiteral("M7002"), type, false}, {stopped, QStringLiteral("M7002"), type, false}}));
    EXPECT_EQ(commandsSince(from), QStringList{QStringLiteral("CheckCollectionSyncDate")});
    EXPECT_TRUE(alerts.isEmpty());

    // A catalogue title is none of the account's own: the service refuses it.
    manager().itemRequests().uploadPersonalTitleDataAndCovers(storedDisc(QStringLiteral("D5002")), QImage(), {}, completion);
    waitForIdle();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(outcomes.last().has_value());
    // The last field is true when the operation stopped with an error; the first upload above
    // ended with false.
    EXPECT_EQ(heard().last(), (Heard{stopped, QStringLiteral("D5002"), type, true}));
    EXPECT_EQ(alerts.size(), 1);

    // A preference document waiting for upload makes the device unsynchronised.
    settings().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, true);
    manager().itemRequests().uploadPersonalTitleDataAndCovers(storedDisc(QStringLiteral("D5002")), QImage(), {}, completion);
    waitForIdle();
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(outcomes.last(), std::optional<qint64>(FVNetworkManager::notSyncedErrorCode));
    EXPECT_EQ(heard().last(), (Heard{stopped, QStringLiteral("D5002"), type, true}));
    // This failure goes to the synchronisation prompt and not to an alert, so the alert count
    // stays at 1 from the refused upload.
    EXPECT_EQ(syncPrompts, 1);
    EXPECT_EQ(alerts.size(), 1);
}

} // namespace
} // namespace filvano::test
