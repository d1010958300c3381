/*
 * Checks which sessions the analytics helper starts, which events it sends and what it logs, with
 * a recording client on the receiving end. The helper keeps its state in statics, so the fixture
 * resets it around each test and installs the client, the key table and a log sink. A session
 * needs a key for the running bundle and at least one of the two settings switched on before
 * startSession. Events go to the client only with a started session and tracking on; otherwise
 * they leave just a log line marked as disabled. The last test sends from several threads while
 * the client is being swapped.
 */
#include "ui/services/AnalyticsHelper.h"
#include "platform/foundation/Log.h"
#include "service/ServiceConfiguration.h"
#include "settings/UserDefaultsManager.h"
#include "support/TestEnvironment.h"

#include "RecordingAnalyticsClient.h"

#include <QSizeF>
#include <QUrl>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {


class AnalyticsTest : public TestEnvironment {
protected:
    static inline const QString key = QStringLiteral("ABCDEFGHIJ0123456789");

    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        // The reset comes first and the client and key table are installed after it, the same
        // order in which the settings test prepares each of its rows.
        AnalyticsHelper::resetForTesting();
        AnalyticsHelper::setClient(client);
        AnalyticsHelper::setKeyTableForTesting({{ServiceConfiguration::bundleIdentifier(), key}});
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override
    {
        // The sink captures the fixture and writes to its list, so it is removed before anything
        // else is taken down.
        platform::setLogSink({});
        AnalyticsHelper::resetForTesting();
        AnalyticsHelper::setKeyTableForTesting({});
        UserDefaultsManager::resetSharedManager();
        TestEnvironment::TearDown();
    }
    // Call it before startSession, which decides from these two values whether a session begins.
    static void settingsAtLaunch(bool tracking, bool crashes)
    {
        AnalyticsHelper::settings().eventsTrackingEnabled.setValue(tracking);
        AnalyticsHelper::settings().crashReportingEnabled.setValue(crashes);
    }
    QStringList sentNames() const
    {
        QStringList names;
        for (const auto &event : client->events)
            names << event.first;
        return names;
    }

    // The same recorder stays in use across resets of the helper, so a test that runs several
    // launches has to clear its lists itself.
    std::shared_ptr<RecordingAnalyticsClient> client = std::make_shared<RecordingAnalyticsClient>();
    QStringList lines;
};

TEST_F(AnalyticsTest, TheTwoSettingsDecideSessionAndSending)
{
    struct Case {
        bool tracking, crashes;
        QString session; // empty: none started
        bool sends;
    };
    // Either setting is enough to start a session. The first number after the key follows the
    // crash setting, 1 or 0, while the second is 1 in each started session. Tracking alone decides
    // whether the event is sent.
    for (const Case &c : {Case{true, true, key + QStringLiteral(" 1 1"), true},
                          Case{false, true, key + QStringLiteral(" 1 1"), false},
                          Case{true, false, key + QStringLiteral(" 0 1"), true}, Case{false, false, {}, false}}) {
        SCOPED_TRACE(testing::Message() << "tracking " << c.tracking << ", crashes " << c.crashes);
        // Each row plays a launch of its own, so the session and client left by the previous row
        // are cleared away first.
        AnalyticsHelper::resetForTesting();
        AnalyticsHelper::setClient(client);
        AnalyticsHelper::setKeyTableForTesting({{ServiceConfiguration::bundleIdentifier(), key}});
        client->sessions.clear();
        client->events.clear();
        settingsAtLaunch(c.tracking, c.crashes);
        AnalyticsHelper::startSession();
        EXPECT_EQ(client->sessions, c.session.isEmpty() ? QStringList() : QStringList{c.session});
        AnalyticsHelper::GeneralEvent::memoryWarningOccured().send();
        EXPECT_EQ(sentNames(), c.sends ? QStringList{QStringLiteral("Memory.Ended")} : QStringList());
        // Tracking switched on later sends only where a session started at launch.
        AnalyticsHelper::settings().eventsTrackingEnabled.setValue(true);
        AnalyticsHelper::GeneralEvent::sessionStarted().send();
        // With tracking off and crashes on, the first event is held back and the second one sent,
        // 0 + 1 = 1. With both on it is 1 + 1 = 2, and with both off no session exists, so
        // switching tracking on later still gives 0.
        EXPECT_EQ(client->events.size(), (c.sends ? 1 : 0) + (c.session.isEmpty() ? 0 : 1));
    }
    // The lines of all rows are collected together. The two forms differ in spacing too: the
    // disabled one has no space after "eventName:".
    EXPECT_TRUE(lines.contains(QStringLiteral("Analytics [disabled]: eventName:Memory.Ended; parameters: {}")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Analytics: eventName: Memory.Ended; parameters: {}")));
}

TEST_F(AnalyticsTest, AnUnknownBundleStartsNoSessionAndWritesNoSessionLine)
{
    // The table has a key, but for another bundle, so the lookup for the running one finds
    // nothing.
    AnalyticsHelper::setKeyTableForTesting({{QStringLiteral("some.other.bundle"), key}});
    AnalyticsHelper::startSession();
    EXPECT_FALSE(AnalyticsHelper::isSessionStarted());
    EXPECT_TRUE(client->sessions.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::statistic);
    // Without a session the event is still logged as disabled, and being the only line it confirms
    // that startSession wrote none.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Analytics [disabled]: eventName:Screen.Open; parameters: {name = statistic}")});
}

TEST_F(AnalyticsTest, EventsCarryTheirNamesAndParameters)
{
    AnalyticsHelper::startSession();
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceMovies);
    AnalyticsHelper::GeneralEvent::coverLoaded(QUrl(QStringLiteral("https://img.example/a b.jpg")), QSizeF(140, 200)).send();
    AnalyticsHelper::GeneralEvent::memoryWarningOccured().send();
    // An ASSERT, because the at() calls below need three entries.
    ASSERT_EQ(client->events.size(), 3);
    EXPECT_EQ(client->events.at(0).first, QStringLiteral("Screen.Open"));
    EXPECT_EQ(client->events.at(0).second, (QVariantMap{{QStringLiteral("name"), QStringLiteral("searchInServiceMovies")}}));
    EXPECT_EQ(client->events.at(1).first, QStringLiteral("Cover.Loaded"));
    // The address is recorded in its encoded form, with the space written as %20.
    EXPECT_EQ(client->events.at(1).second.value(QStringLiteral("url")), QStringLiteral("https://img.example/a%20b.jpg"));
    EXPECT_EQ(client->events.at(1).second.value(QStringLiteral("size")).toSizeF(), QSizeF(140, 200));
    EXPECT_EQ(client->events.at(2).second, QVariantMap());
}

TEST_F(AnalyticsTest, EveryScreenValueConvertsBackAndOnlyExactly)
{
    QStringList names;
    // Walks the enum by number, which relies on its values running from 0 to screenCount - 1
    // without gaps.
    for (int i = 0; i < AnalyticsHelper::screenCount; ++i) {
        const auto screen = AnalyticsHelper::Screen(i);
        names << AnalyticsHelper::rawValue(screen);
        EXPECT_EQ(AnalyticsHelper::screenFromRawValue(names.last()), screen);
    }
    // The count and the fixed positions make an added, removed or moved screen fail here, so these
    // numbers have to change along with the enum.
    EXPECT_EQ(names.size(), 63);
    EXPECT_EQ(names.first(), QStringLiteral("collection"));
    EXPECT_EQ(names.at(8), QStringLiteral("searchInServiceDiscs"));
    EXPECT_EQ(names.last(), QStringLiteral("statistic"));
    // Returns how many entries it removed, so 0 means that no two screens share a name. It alters
    // the list, so it comes after the position checks.
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The lookup is case-sensitive: "statistic" is known and "Statistic" is not.
    EXPECT_FALSE(AnalyticsHelper::screenFromRawValue(QStringLiteral("Statistic")));
}

// Covers report their loads from worker threads while the main thread swaps the client: an
// unguarded client used to be appended to from several threads at once and corrupted the heap.
TEST_F(AnalyticsTest, EventsFromWorkerThreadsAllArriveWhileTheClientChanges)
{
    // The fixture's sink appends to a plain list without a lock, and the workers would call it
    // from several threads, so it is replaced by one that keeps nothing.
    platform::setLogSink([](const QString &) {});
    settingsAtLaunch(true, false);
    AnalyticsHelper::startSession();
    constexpr int senders = 4;
    constexpr int each = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < senders; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < each; ++i)
                AnalyticsHelper::GeneralEvent::coverLoaded(QUrl(QStringLiteral("https://covers.test/c.jpg")), QSizeF(2, 3)).send();
        });
    const auto other = std::make_shared<RecordingAnalyticsClient>();
    // Odd rounds install the fixture's client and even ones the other, so events land in both in a
    // split that changes from run to run.
    for (int i = 0; i < 500; ++i)
        AnalyticsHelper::setClient(i % 2 ? client : other);
    // All workers must have ended before the lists are read, and a std::thread that is still
    // joinable ends the program when destroyed.
    for (std::thread &thread : threads)
        thread.join();
    // Only the sum is fixed: 4 senders with 400 events each make 1600, with none lost or doubled
    // during a swap.
    EXPECT_EQ(client->events.size() + other->events.size(), senders * each);
    for (const auto &event : std::as_const(client->events))
        ASSERT_EQ(event.first, u"Cover.Loaded");
}

} // namespace
} // namespace filvano::test
