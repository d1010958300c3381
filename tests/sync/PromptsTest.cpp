/*
 * Drives the synchronise question, the check made after start and the rating request, then reads
 * the outcome from the alert window, the service's command log and the stored settings. Questions
 * are answered by tapping a button by its label, and the completion or a new run shows what the
 * answer did. A test notes logSize() before the step it looks at, so commands sent earlier do not
 * count. Installed prompts and rating hooks are global, so tests that set them rely on TearDown to
 * take them away.
 */
#include "SyncAlerts.h"
#include "SyncFixture.h"

#include "app/StartupSynchronizationCheck.h"

#include "platform/foundation/Log.h"
#include "service/ServiceConfiguration.h"
#include "settings/UserDefaultsManager.h"
#include "sync/RatePrompt.h"
#include "sync/SynchronizationPrompts.h"
#include "ui/containers/CustomAlertController.h"

namespace filvano::test {
namespace {

class PromptsTest : public SyncTest {
protected:
    // Whether the answer started a full synchronisation (on a synchronised device it ends with
    // "Already Synchronized").
    bool synchronisationRan(qsizetype from)
    {
        // The run goes on after the tap returns, so the log and the events are read once the
        // synchroniser is idle.
        waitForIdle();
        return commandsSince(from).contains(QStringLiteral("CheckCollectionSyncDate")) && !heard(finished).isEmpty();
    }
    void TearDown() override
    {
        // Clears leftover alerts while the prompts are still installed, then removes the hooks.
        // The rating hooks can capture a test's local counters by reference, so they must not
        // outlive that test.
        alertWindow.dismissAll();
        SynchronizationPrompts::uninstall();
        RatePrompt::setClock({});
        RatePrompt::setReviewPageOpener({});
        RatePrompt::setSystemReviewRequest({});
        SyncTest::TearDown();
    }

    AlertWindow alertWindow;
};

TEST_F(PromptsTest, TheSynchronizeQuestionAsksWithTheCollectionTextAndAnswersThroughItsCompletion)
{
    QList<bool> answers;
    // Empty title and message select the default texts checked below; the completion receives true
    // when the user declines.
    manager().prompts().showSynchronizeRequestAlertWithTitle({}, {}, [&](bool cancelled) { answers << cancelled; });
    auto shown = alertWindow.top();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, u"Synchronize?");
    EXPECT_EQ(shown->message, u"Changes have been made to your collection, would you like to synchronize now?");
    EXPECT_EQ(shown->buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_TRUE(manager().prompts().customAlertController());

    const qsizetype from = logSize();
    ASSERT_TRUE(alertWindow.tap(QStringLiteral("No")));
    EXPECT_EQ(answers, QList<bool>{true});
    EXPECT_FALSE(manager().runValues().isSyncing());
    EXPECT_FALSE(alertWindow.top());
    EXPECT_FALSE(synchronisationRan(from));

    // Texts that are passed in replace the defaults. The list then reads true, false: one entry
    // for each answer, so neither completes twice.
    manager().prompts().showSynchronizeRequestAlertWithTitle(QStringLiteral("Copy done"), QStringLiteral("Synchronize the copy?"),
                                                   [&](bool cancelled) { answers << cancelled; });
    shown = alertWindow.top();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, u"Copy done");
    ASSERT_TRUE(alertWindow.tap(QStringLiteral("Yes")));
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    EXPECT_TRUE(synchronisationRan(from));
}

TEST_F(PromptsTest, AfterStartAnUnsynchronisedDeviceAsksUnlessItSynchronisesAutomatically)
{
    auto &defaults = UserDefaultsManager::sharedManager().defs();
    struct Case {
        bool changedElsewhere;
        bool automatic;
        bool synchronized;
        bool asks;
        bool runs;
    };
    // In order: equal dates give true with no alert and no run; a newer date at the service gives
    // false and the question; the same difference with the automatic setting gives false and a run
    // instead of the question.
    for (const Case &c : {Case{false, false, true, false, false}, Case{true, false, false, true, false},
                          Case{true, true, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "changed elsewhere " << c.changedElsewhere << ", automatic " << c.automatic);
        markSynchronized();
        // Moves the date at the service alone by 60 seconds, so the device's own date no longer
        // matches.
        if (c.changedElsewhere)
            service->setSynchronizedDate(username, service->account(username).synchronizedDate.addSecs(60));
        defaults.setValue(QStringLiteral("SyncAutomaticSynchronization"), c.automatic);
        const qsizetype from = logSize();
        std::optional<bool> answer;
        StartupSynchronizationCheck::checkSynchronizedStateWithAlertIfNeeded([&](bool synchronized) { answer = synchronized; });
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.synchronized);
        const auto shown = alertWindow.top();
        EXPECT_EQ(bool(shown), c.asks);
        if (shown) {
            EXPECT_EQ(shown->message, u"Changes have been made to your collection, would you like to synchronize now?");
        }
        alertWindow.dismissAll();
        waitForIdle();
        // The second case expects a count of zero although the check has answered, so the start-up
        // check does not send this command itself; it marks a run.
        EXPECT_EQ(commandsSince(from).count(QStringLiteral("CheckCollectionSyncDate")) > 0, c.runs);
    }
}

TEST_F(PromptsTest, HidingTheQuestionClosesItAndDoesNothingWithoutOne)
{
    // Hiding is tried before a question exists and again after it is closed; neither may have an
    // effect or start a run.
    manager().prompts().hideSynchronizeRequestAlert();
    manager().prompts().showSynchronizeRequestAlert();
    ASSERT_TRUE(alertWindow.top());
    manager().prompts().hideSynchronizeRequestAlert();
    EXPECT_FALSE(alertWindow.top());
    manager().prompts().hideSynchronizeRequestAlert();
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(PromptsTest, ARunEndingWithTheSynchronisationRequestAsksToSynchroniseUnlessSilent)
{
    SynchronizationPrompts::install();
    // Far from the first run: a rating request would show if the end took that branch.
    settings().defs().setValue(RatePrompt::firstRunKey, QDateTime::currentDateTimeUtc().addDays(-1));

    // The arguments are no error, synchronisation requested and not silent.
    manager().runControl().endSyncWithError(std::nullopt, true, false);
    waitForIdle();
    const auto shown = alertWindow.top();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, u"Synchronization Required");
    EXPECT_EQ(shown->message, u"Database must be syncronized to perform this action, would you like to synchronize now?");
    const qsizetype from = logSize();
    ASSERT_TRUE(alertWindow.tap(QStringLiteral("Yes")));
    EXPECT_TRUE(synchronisationRan(from));
    const qsizetype shownErrors = alerts.size(); // "Already Synchronized"

    manager().runControl().endSyncWithError(std::nullopt, true, true);
    waitForIdle();
    EXPECT_FALSE(alertWindow.top());
    // With an error present the request asks nothing, even when not silent; the error is reported
    // through alerts, which grows by one.
    manager().runControl().endSyncWithError(FVNetworkManager::notSyncedError(), true, false);
    waitForIdle();
    EXPECT_FALSE(alertWindow.top()); // the error alert only
    EXPECT_EQ(alerts.size(), shownErrors + 1);
}

// One rating situation: the stored state, what the user answers, what is stored afterwards.
struct RateCase {
    const char *name;
    int firstRunDaysAgo;
    // Empty when no date is stored; the wait then counts from the first run.
    std::optional<int> lastRatedDaysAgo;
    qint64 delay;
    qint64 laterCount;
    // Three states: no entry while undecided, false once declined, true once rated or handed to
    // the system's request.
    std::optional<bool> versionEntry; // this version's entry in "kRateAppVersions"
    QString expectedMessageStart;     // empty: no alert
    QString answer;                   // button pressed, empty for none
    std::optional<bool> entryAfter;
    qint64 delayAfter;
    qint64 laterCountAfter;
    bool lastDateIsNowAfter;
    bool systemReview;
};

TEST_F(PromptsTest, TheRatingRequestIsPacedByDaysDelayAndAnswers)
{
    SynchronizationPrompts::install();
    // A fixed time makes the day counts exact and lets the stored date be compared for equality
    // with now.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    RatePrompt::setClock([now] { return now; });
    int reviewPages = 0;
    int systemReviews = 0;
    RatePrompt::setReviewPageOpener([&] { ++reviewPages; });
    RatePrompt::setSystemReviewRequest([&] { ++systemReviews; });
    const QString first = QStringLiteral("By rating the app");
    const QString prior = QStringLiteral("Prior version ratings");
    const QString version = ServiceConfiguration::appVersion();

    // Several rows sit on either side of a limit. With no date and no delay, 4 days is too early
    // and 6 is enough; a delay of 6 moves that to 11 and 12. A declined version with a delay of 20
    // still waits on day 30, and on day 31 the system is asked without an alert. Later stores the
    // days since the first run as the delay, 6 and then 12, while the third one, at a count of 2,
    // also stores false. After an earlier rating, 7 days is too early and 8 is enough.
    const QList<RateCase> cases = {
        {"4 days after the first run", 4, {}, 0, 0, {}, {}, {}, {}, 0, 0, false, false},
        {"6 days after the first run, later", 6, {}, 0, 0, {}, first, QStringLiteral("Later"), {}, 6, 1, false, false},
        {"11 days after a later of 6", 11, {}, 6, 1, {}, {}, {}, {}, 6, 1, false, false},
        {"12 days after a later of 6, later", 12, {}, 6, 1, {}, first, QStringLiteral("Later"), {}, 12, 2, false, false},
        {"a third later declines", 20, {}, 12, 2, {}, first, QStringLiteral("Later"), false, 20, 2, false, false},
        {"declined, not yet due", 30, {}, 20, 2, false, {}, {}, false, 20, 2, false, false},
        {"declined and due: the system asks", 31, {}, 20, 2, false, {}, {}, true, 0, 0, true, true},
        {"rated 7 days ago for an older version", 400, 7, 0, 0, {}, {}, {}, {}, 0, 0, false, false},
        {"rated 8 days ago, no thanks", 400, 8, 0, 0, {}, prior, QStringLiteral("No Thanks"), false, 10, 0, false, false},
        {"no thanks answered by the system after 20 days", 400, 21, 10, 0, false, {}, {}, true, 0, 0, true, true},
        {"rated 9 days ago, later", 400, 9, 0, 0, {}, prior, QStringLiteral("Later"), {}, 7, 1, false, false},
        {"rate it", 400, 30, 0, 1, {}, prior, QStringLiteral("Rate It!"), true, 0, 0, true, false},
        {"this version rated", 400, 1000, 0, 0, true, {}, {}, true, 0, 0, false, false},
    };
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto &defs = settings().defs();
        defs.setValue(RatePrompt::firstRunKey, now.addDays(-c.firstRunDaysAgo));
        // Writing an empty variant wipes the date stored by the previous case.
        defs.setValue(RatePrompt::lastDateKey, c.lastRatedDaysAgo ? QVariant(now.addDays(-*c.lastRatedDaysAgo)) : QVariant());
        defs.setValue(RatePrompt::delayKey, c.delay);
        defs.setValue(RatePrompt::laterCountKey, c.laterCount);
        // The entry of another version must survive, so an answer has to add to the map and not
        // replace it.
        QVariantMap versions{{QStringLiteral("0.1"), true}};
        if (c.versionEntry)
            versions.insert(version, *c.versionEntry);
        defs.setValue(RatePrompt::versionsKey, versions);
        // The counters run on through all cases, so the difference is what this case added.
        const int reviewPagesBefore = reviewPages;
        const int systemReviewsBefore = systemReviews;

        // Without a requested synchronisation the end of a run leads to the rating check, and the
        // silent flag does not hold it back.
        manager().runControl().endSyncWithError(std::nullopt, false, true);
        waitForIdle();
        const auto shown = alertWindow.top();
        EXPECT_EQ(bool(shown), !c.expectedMessageStart.isEmpty());
        if (shown) {
            EXPECT_EQ(shown->title, u"Do you enjoy Filvano?");
            EXPECT_TRUE(shown->message.startsWith(c.expectedMessageStart)) << shown->message.toStdString();
            EXPECT_EQ(shown->buttons, (QStringList{QStringLiteral("No Thanks"), QStringLiteral("Rate It!"), QStringLiteral("Later")}));
            ASSERT_TRUE(alertWindow.tap(c.answer));
        }
        const QVariantMap after = defs.value(RatePrompt::versionsKey).toMap();
        EXPECT_EQ(after.value(QStringLiteral("0.1")), QVariant(true));
        // Checked apart from the value, since toBool() gives false for a missing entry too.
        EXPECT_EQ(after.contains(version), c.entryAfter.has_value());
        if (c.entryAfter) {
            EXPECT_EQ(after.value(version).toBool(), *c.entryAfter);
        }
        EXPECT_EQ(defs.value(RatePrompt::delayKey).toLongLong(), c.delayAfter);
        EXPECT_EQ(defs.value(RatePrompt::laterCountKey).toLongLong(), c.laterCountAfter);
        EXPECT_EQ(defs.value(RatePrompt::lastDateKey).toDateTime() == now, c.lastDateIsNowAfter);
        EXPECT_EQ(systemReviews - systemReviewsBefore, c.systemReview ? 1 : 0);
        EXPECT_EQ(reviewPages - reviewPagesBefore, c.answer == u"Rate It!" ? 1 : 0);
    }
}

TEST_F(PromptsTest, ARatedVersionOnlyLogsThatItIsRated)
{
    settings().defs().setValue(RatePrompt::versionsKey, QVariantMap{{ServiceConfiguration::appVersion(), true}});
    QStringList log;
    platform::setLogSink([&](const QString &line) { log << line; });
    RatePrompt::askForRateIfNeeded();
    // Removed before the checks, because the sink writes to a local list.
    platform::setLogSink({});
    EXPECT_EQ(log, QStringList{QStringLiteral("Application already rated")});
    EXPECT_FALSE(alertWindow.top());
}

} // namespace
} // namespace filvano::test
