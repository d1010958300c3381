/*
 * Tests how messages from the service are shown one at a time, answered and confirmed. A test
 * queues messages on the fake service, runs check to have one shown, then presses a button through
 * answer, which needs that alert to be up. Results are read from the service's account and command
 * log, from the ids stored in the settings while their confirmation is outstanding, and from the
 * list of URLs handed to the desktop. The fixture puts its own URL opener in place, so those URLs
 * are recorded and not opened.
 */
#include "ShellFixture.h"

#include "app/ServiceMessages.h"
#include "service/APIRequest.h"
#include "settings/UserDefaultsManager.h"
#include "players-ui/TrailerPlayers.h"
#include "platform/foundation/Device.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/containers/FVPopupContainerController.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Attributes = QList<QPair<QString, QString>>;

class ServiceMessagesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launchToMainView();
        FVExternalLaunchManager::setURLOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The opener installed in SetUp captures this fixture, so it is replaced before the
        // fixture goes; a later call would otherwise write to a list that no longer exists.
        FVExternalLaunchManager::setURLOpener({});
        ShellTest::TearDown();
    }
    // One check as a foreground entry makes it, with its replies in.
    void check()
    {
        delegate->serviceMessages().showServiceMessageIfNeeded();
        waitForRequests();
    }
    // Presses the button and waits for what it sets off, a confirmation included. ASSERT_TRUE
    // leaves only this helper, so without such a button the failure is recorded and the calling
    // test runs on.
    void answer(const QString &title)
    {
        platform::Button *button = alertButton(title);
        ASSERT_TRUE(button) << title.toStdString();
        harness.tap(button);
        drain();
        waitForRequests();
    }
    // Counts over the whole log and not since the last check, so tests compare against an earlier
    // count or a running total.
    int sent(const QString &command) const { return int(service->commandLog().count(command)); }
    // Ids of messages already answered whose confirmation the service has not yet acknowledged.
    QVariantList pending() const { return settings().serviceMessagesIds(); }

    QList<QUrl> opened;
};

TEST_F(ServiceMessagesTest, OneMessagePerCheckUntilAnswered)
{
    service->addMessage(username, {{"ID", "m1"}}, QStringLiteral("First news"));
    service->addMessage(username, {{"ID", "m2"}}, QStringLiteral("Second news"));
    check();
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("First news")));
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Second news")));
    answer(QStringLiteral("OK"));
    EXPECT_EQ(service->account(username).displayedMessages, QStringList{"m1"});
    EXPECT_TRUE(pending().isEmpty());

    // m1 was confirmed and is off the service's list, so this check comes to m2.
    check();
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Second news")));
    answer(QStringLiteral("OK"));
    EXPECT_TRUE(service->account(username).messages.isEmpty());
}

TEST_F(ServiceMessagesTest, QuestionsAnsweredNoNeverComeBackAndLaterDoes)
{
    // The service takes no confirmation, so it keeps listing the message.
    service->setStatusOverride(QStringLiteral("MessageDisplayed"), QStringLiteral("failed"), QStringLiteral("Busy"));
    // The value is "TRUE" here and "True" in the screenshot test; both bring up the question's
    // buttons, so its case doesn't matter.
    service->addMessage(username, {{"ID", "q1"}, {"Question", "TRUE"}}, QStringLiteral("Do you like it?"));
    check();
    ASSERT_TRUE(alertButton(QStringLiteral("Later")));
    ASSERT_TRUE(alertButton(QStringLiteral("Yes")));
    answer(QStringLiteral("Later"));
    // Later stores no id, and so the next check asks again. No stores q1, which keeps the question
    // from being shown although the service still lists it.
    EXPECT_TRUE(pending().isEmpty());

    check();
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Do you like it?")));
    answer(QStringLiteral("No"));
    EXPECT_EQ(pending(), QVariantList{QStringLiteral("q1")});
    EXPECT_TRUE(opened.isEmpty());

    // Taken after the answer, so that the difference measures only what the next check sends.
    const int before = sent(QStringLiteral("MessageDisplayed"));
    check();
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Do you like it?")));
    // The failed confirmation is sent again at every check.
    EXPECT_EQ(sent(QStringLiteral("MessageDisplayed")), before + 1);
}

TEST_F(ServiceMessagesTest, EveryPendingConfirmationIsSentUntilAcknowledged)
{
    // The ids go straight into the settings and no message is queued, so the confirmations counted
    // here come from the stored list. The first check sends three, which fail and stay. The second
    // sends three more, making six, and the acknowledged ids are removed. The third has nothing
    // left to send, so the total remains six.
    settings().setServiceMessagesIds({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    service->setStatusOverride(QStringLiteral("MessageDisplayed"), QStringLiteral("failed"), QStringLiteral("Busy"));
    check();
    EXPECT_EQ(sent(QStringLiteral("MessageDisplayed")), 3);
    EXPECT_EQ(pending().size(), 3);

    service->clearOverrides();
    check();
    EXPECT_EQ(sent(QStringLiteral("MessageDisplayed")), 6);
    EXPECT_TRUE(pending().isEmpty());
    check();
    EXPECT_EQ(sent(QStringLiteral("MessageDisplayed")), 6);
}

TEST_F(ServiceMessagesTest, PositiveAnswersOpenWhatTheMessagePointsTo)
{
    struct Case {
        Attributes attributes;
        QString external;   // what the desktop was asked to open
        QString youtube;    // the video a player was given
        bool browser = false;
    };
    // External hands the URL to the desktop and goes before YouTube: the first case sets both and
    // no player appears. With External false, YouTube makes ConfirmUrl a video id instead of an
    // address. With neither, the page opens in a presented controller, and an empty ConfirmUrl
    // opens nothing.
    const QList<Case> cases{
        {{{"External", "True"}, {"YouTube", "True"}, {"ConfirmUrl", "https://example.invalid/a"}},
         QStringLiteral("https://example.invalid/a"), {}},
        {{{"External", "False"}, {"YouTube", "true"}, {"ConfirmUrl", "dQw4w9WgXcQ"}}, {}, QStringLiteral("dQw4w9WgXcQ")},
        {{{"ConfirmUrl", "https://example.invalid/page"}}, {}, {}, true},
        // A file of this machine never goes to the desktop.
        {{{"External", "True"}, {"ConfirmUrl", "file:///etc/passwd"}}, {}, {}},
        {{{"ConfirmUrl", ""}}, {}, {}},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index);
        opened.clear();
        Attributes attributes = c.attributes;
        // Each case gets its own id, p1 to p5. The trace above shows the index before this
        // increment, so trace 0 belongs to message p1.
        attributes.prepend({QStringLiteral("ID"), QStringLiteral("p%1").arg(++index)});
        service->addMessage(username, attributes, QStringLiteral("Look at this"));
        check();
        answer(QStringLiteral("OK"));
        // A null and an empty QString compare equal, so cases that expect no URL match either.
        EXPECT_EQ(opened.isEmpty() ? QString() : opened.first().toString(), c.external);
        auto *player = window()->rootViewController()->findChild<YoutubeViewController *>();
        EXPECT_EQ(player ? player->youtubeID() : QString(), c.youtube);
        // Left in place, this player would be found again by the next case. Deleting null does
        // nothing, which covers the cases without one.
        delete player;
        platform::ViewController *presented = window()->rootViewController()->presentedViewController();
        EXPECT_EQ(presented != nullptr, c.browser);
        if (presented) {
            window()->rootViewController()->dismiss(false);
            drain();
        }
    }
}

TEST_F(ServiceMessagesTest, TheTabletShowsTheVideoInAPopup)
{
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    service->addMessage(username, {{"ID", "v"}, {"YouTube", "True"}, {"ConfirmUrl", "abc"}}, QStringLiteral("Watch"));
    check();
    answer(QStringLiteral("OK"));
    auto *popup = dynamic_cast<FVPopupContainerController *>(delegate->serviceMessages().popupContainerController());
    ASSERT_TRUE(popup);
    // On the tablet the player is a VideoViewController inside the popup, while the test above
    // looks for a YoutubeViewController below the root controller.
    auto *video = dynamic_cast<VideoViewController *>(popup->containerController());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->youtubeID(), QStringLiteral("abc"));
    // Closed, the popup and its player go: nothing is left holding them.
    QPointer<FVPopupContainerController> shown = popup;
    QPointer<VideoViewController> player = video;
    harness.tap(popup->closeButton());
    // The harness's clock moves first and the main queue runs after it, so both have had their
    // turn at finishing the close before the checks.
    harness.advance(1000);
    drain();
    EXPECT_FALSE(delegate->serviceMessages().popupContainerController());
    // A QPointer turns null once its object is deleted, so these checks prove destruction and not
    // mere hiding. popup and video are plain pointers and must not be used after this.
    EXPECT_FALSE(shown);
    EXPECT_FALSE(player);
    platform::Device::resetIdiom();
}

TEST_F(ServiceMessagesTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness.setDevice(device);
            harness.setTheme(theme);
            window()->applyDeviceSize();
            service->addMessage(username, {{"ID", "s"}, {"Question", "True"}},
                                QStringLiteral("A new version of the title data is available. Would you like to read about it?"));
            check();
            const QImage shot = window()->grab().toImage();
            EXPECT_TRUE(shot.save(ScreenHarness::screenshotPath(QStringLiteral("service-message"), device, theme)));
            // Closes the alert before the device or theme changes. Later stores no id, so "s" can
            // be shown again in the next of the four rounds.
            answer(QStringLiteral("Later"));
        }
    }
}

} // namespace
} // namespace filvano::test
