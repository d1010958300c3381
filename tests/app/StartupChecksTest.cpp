/*
 * Checks what the app delegate asks or reports around startup: whether the collection is
 * synchronized, whether earlier multi-scan results wait, and whether a group is hidden from the
 * list. Each test launches the app signed in, lets the launch's own work run out, then calls one
 * delegate check directly. Results are read from the callback's answer, the alerts, the settings,
 * the service's command log and a recording analytics client.
 */
#include "AppFixture.h"

#include "app/StartupSynchronizationCheck.h"
#include "model/DiscItem.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"

#include "RecordingAnalyticsClient.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {


class StartupChecksTest : public AppTest {
protected:
    void launchSignedIn()
    {
        delegate->didFinishLaunchingWithOptions({});
        waitForListLoaded();
        // The launch's own state check ends before a test makes its own.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] {
            return service->commandLog().contains(QStringLiteral("CheckCollection"));
        }));
        // The command is logged when it reaches the service, which can be before the app has dealt
        // with the reply, so the queue has to empty as well.
        APIRequest::waitUntilQueueIsIdle();
        waitForIdle();
    }
    // Turns the callback into a return value. An empty result means that no answer came within ten
    // seconds, and it equals neither true nor false in the tests' comparisons.
    std::optional<bool> check()
    {
        std::optional<bool> answer;
        delegate->checkSynchronizedStateWithAlertIfNeeded([&](bool synchronized) { answer = synchronized; });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return answer.has_value(); }));
        return answer;
    }
    // Looks for the question in the log, so an alert that has already gone still counts.
    bool asked() const
    {
        const QStringList lines = log();
        return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.contains(QLatin1String("would you like to synchronize now?"));
        });
    }
};

TEST_F(StartupChecksTest, ACheckWhileASyncRunsNeitherSynchronisesNorAsks)
{
    launchSignedIn();
    // Moves the account's date at the service a minute ahead, so that the two sides differ when
    // the check is made.
    service->setSynchronizedDate(username, service->account(username).synchronizedDate.addSecs(60));
    settings().defs().setValue(QStringLiteral("SyncAutomaticSynchronization"), false);
    // The run holds at its list request until the check has answered.
    const QString list = QStringLiteral("GetElementsInCollectionSimpleV2");
    // Sixty seconds is well beyond the ten that check() waits, so the run is still going when the
    // answer comes.
    service->stallCommand(list, std::chrono::seconds(60));
    // Counted from before the run starts: its list request may reach the service at once.
    const qsizetype from = logSize();
    manager().fullSynchronization().synchronizeCollectionSilent(true);
    ASSERT_TRUE(manager().runValues().isSyncing());
    // A run in progress counts as not synchronized, and the answer comes without waiting for its
    // end.
    EXPECT_EQ(check(), false);
    EXPECT_FALSE(asked());
    // A stall of zero lets the held request go on, so that the run can finish.
    service->stallCommand(list, std::chrono::milliseconds(0));
    waitForIdle();
    // Only the run that was going: one list request.
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("GetElementsInCollectionSimpleV2")), 1);
}

TEST_F(StartupChecksTest, AnEmptyAccountSetsTheCollectionEmptyProperty)
{
    auto client = std::make_shared<RecordingAnalyticsClient>();
    // Client and key table must be in place before the launch, because the session starts during
    // it. The test keeps its own pointer to read the records.
    AnalyticsHelper::setClient(client);
    AnalyticsHelper::setKeyTableForTesting({{ServiceConfiguration::bundleIdentifier(), QStringLiteral("ABCDEFGHIJ0123456789")}});
    launchSignedIn();
    // The key, then crash reporting as 1 for true, then log level 1. Comparing the whole list also
    // shows that the session started just once.
    EXPECT_EQ(client->sessions, QStringList{QStringLiteral("ABCDEFGHIJ0123456789 1 1")});
    EXPECT_EQ(check(), true);
    EXPECT_EQ(client->properties.value(QStringLiteral("CollectionEmpty")), QStringLiteral("True"));
    // One stored disc is enough to turn the property to False at the next check.
    storeDisc(QStringLiteral("D5001"));
    EXPECT_EQ(check(), true);
    EXPECT_EQ(client->properties.value(QStringLiteral("CollectionEmpty")), QStringLiteral("False"));
}

TEST_F(StartupChecksTest, LaterKeepsTheMultiScanResultsAndShowHandsThemOn)
{
    launchSignedIn();
    settings().setCachedMultiscanResults({DiscItem::discTitleWithServiceId(QStringLiteral("D5001"))});

    const QString offer =
        QStringLiteral("You have a prior multi-scan result that was not processed. Would you like to show that?");
    delegate->checkCachedMultiscanResultsWithAlertIfNeeded();
    EXPECT_TRUE(alertTexts().contains(offer));
    ASSERT_TRUE(alertButton(QStringLiteral("Later")));
    harness.tap(alertButton(QStringLiteral("Later")));
    harness.settle();
    // Later leaves the cached results alone, so the next check can make the same offer again.
    EXPECT_EQ(settings().cachedMultiscanResults().size(), 1);

    delegate->checkCachedMultiscanResultsWithAlertIfNeeded();
    ASSERT_TRUE(alertButton(QStringLiteral("Show")));
    harness.tap(alertButton(QStringLiteral("Show")));
    harness.settle();
    // Show empties the cache; from here on the results screen holds the items.
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
    RecordingStartupScreen *results = nullptr;
    // Entries can be null, hence the test before the identifier is read. as_const keeps the loop
    // from detaching the list.
    for (const auto &screen : std::as_const(screens))
        if (screen && screen->identifier == StartupIdentifiers::scanResults)
            results = screen;
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->shouldSave);
    ASSERT_EQ(results->discItems.size(), 1);
    // The items arrive ticked and no longer marked as part of the multi-scan list.
    EXPECT_EQ(results->discItems.first()->userInfo().value(QStringLiteral("isChecked")).toBool(), true);
    EXPECT_EQ(results->discItems.first()->userInfo().value(QStringLiteral("isInMultiscanList")).toBool(), false);

    // Nothing cached: no offer.
    ASSERT_FALSE(alertTexts().contains(offer));
    delegate->checkCachedMultiscanResultsWithAlertIfNeeded();
    harness.settle();
    EXPECT_FALSE(alertTexts().contains(offer)) << alertTexts().join(u'|').toStdString();
}

TEST_F(StartupChecksTest, TheGroupsAlertComesUntilDoNotShowAgain)
{
    launchSignedIn();
    const QVariantList groups = VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false);
    // One group has to be on show and another one not, so fewer than two would prove nothing.
    ASSERT_GE(groups.size(), 2);
    const QString shown = groups.at(0).toMap().value(QStringLiteral("name")).toString();
    const QString other = groups.at(1).toMap().value(QStringLiteral("name")).toString();
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentGroups(QVariantList{groups.at(0)});
    int calls = 0;

    delegate->showGroupsAlertIfNeededWithGroup(shown, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1); // the group is on show: no alert

    // Both buttons run the callback, so two rounds raise the count from 1 to 3. The order matters:
    // after Do not show again there would be no alert left for OK.
    for (const QString &button : {QStringLiteral("OK"), QStringLiteral("Do not show again")}) {
        delegate->showGroupsAlertIfNeededWithGroup(other, [&calls] { ++calls; });
        ASSERT_TRUE(alertButton(button)) << button.toStdString();
        harness.tap(alertButton(button));
        harness.settle();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(settings().isGroupsAlertConfirmed());
    delegate->showGroupsAlertIfNeededWithGroup(other, [&calls] { ++calls; });
    // With the alert confirmed the callback still runs, at once and without a tap, so the caller's
    // work goes on either way.
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(alertButton(QStringLiteral("OK")));
}

} // namespace
} // namespace filvano::test
