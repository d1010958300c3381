/*
 * Drives the home server connection screen against a fake server and checks what a connection
 * attempt leaves behind. A typical case shows the screen over a root, types into the two address
 * fields, presses connect and pumps the event loop until the screen is popped or an alert appears.
 * The outcome is then read from the stored settings, the fake's count of received commands, the
 * tracker of remote devices and a counter of connection notifications. Building the candidate
 * addresses and choosing among the answers are also tested directly, with no screen. The downloads
 * queue has to exist before addresses are stored, so the setup creates it first.
 */
#include "HomeServerUiFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/TextField.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/RemoteModel.h"
#include "homeserver/DownloadsManager.h"
#include "servers-ui/DownloadsSettings.h"
#include "homeserver/HomeServerTransport.h"
#include "settings/ErrorAlert.h"
#include "ui/services/NotificationObserving.h"

#include <QLineEdit>
#include <QPointF>
#include <QRectF>
#include <QToolButton>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace filvano::test;

// Field row 0 is the internal address and row 1 the external one in all these tests.
class ConnectionScreenTest : public HomeServerUiTest {
protected:
    void SetUp() override
    {
        HomeServerUiTest::SetUp();
        // The queue starts before a test stores addresses, as on a first start, so the ping it
        // sends the stored addresses when it starts never counts among the screen's.
        DownloadsManager::sharedManager();
        // The observer captures this, so its token is kept in a member and not in a local that
        // would end with SetUp.
        m_token = observeWithName(platform::NotificationCenter::defaultCenter(), DownloadsManager::connectionDidChangeNotification,
                                  nullptr, nullptr, [this](const platform::Notification &) { ++connectionChanges; });
    }

    // Each call builds a new root and points navigation at it, so left() answers for the screen of
    // the latest call.
    DownloadsSettings *showConnection(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White)
    {
        // Pushed over a root, as the settings tree does, so leaving pops back to it.
        auto *root = new FVBaseNavigationController(new FVBaseViewController);
        show(root, device, theme);
        auto *screen = new DownloadsSettings;
        root->pushViewController(screen, false);
        harness->settle();
        navigation = root;
        return screen;
    }

    // The text goes through the field's editor and not through setText, so the field's own input
    // filter sees it as it would see a person's typing.
    void type(DownloadsSettings *screen, int row, const QString &text)
    {
        platform::TextField *field = screen->textField(row);
        field->becomeFirstResponder();
        harness->type(field->editor(), text);
    }

    // Compares pointers and does not touch the screen, so it can be asked after a pop may have
    // destroyed it. showConnection must have run, since navigation is null until then.
    bool left(DownloadsSettings *screen) const
    {
        return navigation->topViewController() != screen;
    }

    // Rebuilds the model from the settings archive on each call, so it sees what the screen wrote
    // and not a cached object. The tests read a null result as no address stored.
    static ServerModelPtr stored(bool internal)
    {
        return ServerModel::fromArchive(internal ? settings().internalServer() : settings().externalServer());
    }

    platform::NavigationController *navigation = nullptr;
    // Goes up by one for each connection change posted since SetUp, not since the screen was
    // shown.
    int connectionChanges = 0;
    platform::NotificationToken m_token;
};

TEST_F(ConnectionScreenTest, InternalFieldTakesOnlyDigitsAndDotsFirst)
{
    DownloadsSettings *screen = showConnection();
    platform::TextField *field = screen->textField(0);
    field->becomeFirstResponder();
    harness->type(field->editor(), QStringLiteral("a"));
    EXPECT_EQ(field->text(), QString());
    // insert() hands over the whole string at once, as a paste does, where harness->type above
    // sent the text as typing. Both routes have to pass the filter.
    field->editor()->insert(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(field->text(), QStringLiteral("10.0.0.5"));
    // Emptied first, so a refused insert shows as an empty field and not as the former address.
    // The host name is refused as a whole: not even its dot is kept.
    field->setText({});
    field->editor()->insert(QStringLiteral("server.local"));
    EXPECT_EQ(field->text(), QString());
    // The external field takes host names.
    platform::TextField *external = screen->textField(1);
    external->becomeFirstResponder();
    external->editor()->insert(QStringLiteral("home.example.net"));
    EXPECT_EQ(external->text(), QStringLiteral("home.example.net"));
}

TEST_F(ConnectionScreenTest, CandidatesFromTheTwoTexts)
{
    // With both flags false each text counts. The internal one gives one candidate and the
    // external one, typed without a scheme, gives two with HTTPS ahead of HTTP, so three in all.
    const ServerModelList both = DownloadsSettings::candidates(QStringLiteral("10.0.0.5"), QStringLiteral("home.example.net"), false, false);
    ASSERT_EQ(both.size(), 3);
    EXPECT_EQ(both.at(0)->serverType(), ServerModel::Internal);
    EXPECT_EQ(both.at(1)->serverType(), ServerModel::ExternalHTTPS);
    EXPECT_EQ(both.at(2)->serverType(), ServerModel::ExternalHTTP);
    // Typed with its scheme, the secure address has no plain fallback.
    const ServerModelList secure = DownloadsSettings::candidates({}, QStringLiteral("HTTPS://home.example.net"), false, false);
    // The empty internal text adds no candidate, and the scheme is recognised in capitals too,
    // which leaves the HTTPS entry alone.
    ASSERT_EQ(secure.size(), 1);
    EXPECT_EQ(secure.at(0)->serverType(), ServerModel::ExternalHTTPS);
    EXPECT_TRUE(DownloadsSettings::candidates({}, QStringLiteral("https://"), false, false).isEmpty()) << "a bare scheme has no host";
    // With both flags true neither text yields a candidate, although both are filled in.
    EXPECT_TRUE(DownloadsSettings::candidates(QStringLiteral("10.0.0.5"), QStringLiteral("h"), true, true).isEmpty());
}

// The password travels in the query: the external address kept is HTTPS whenever it answered.
TEST_F(ConnectionScreenTest, ExternalChoicePrefersHttps)
{
    // All the models share one host name, so only type and availability can decide the choice.
    const auto answered = [](qint64 type, bool available) { return ServerModel::create(QStringLiteral("h"), type, available); };
    const ServerModelPtr https = answered(ServerModel::ExternalHTTPS, true);
    const ServerModelPtr http = answered(ServerModel::ExternalHTTP, true);
    EXPECT_EQ(DownloadsSettings::answeringExternal({answered(ServerModel::Internal, true), https, http}), https);
    // An HTTPS entry that did not answer is passed over, and the HTTP entry that did is taken.
    EXPECT_EQ(DownloadsSettings::answeringExternal({answered(ServerModel::ExternalHTTPS, false), http}), http);
    // An internal server that answered does not stand in for an external one. The next check is
    // the reverse: an external answer does not make up for a silent internal server. Both give
    // null.
    EXPECT_FALSE(DownloadsSettings::answeringExternal({answered(ServerModel::Internal, true)}));
    EXPECT_FALSE(DownloadsSettings::answeringInternal({answered(ServerModel::Internal, false), https}));
}

TEST_F(ConnectionScreenTest, InternalAddressAloneIsStoredAndTheMenuHearsOneSecondLater)
{
    DownloadsSettings *screen = showConnection();
    type(screen, 0, server->address());
    // Goes through the bar button, so its link to the connect action is covered too. The other
    // tests call connectPressed directly.
    screen->connectButton()->trigger();
    // Not settled: that would run the clock past the announcement.
    ASSERT_TRUE(pumpUntil([&] { return left(screen); }));
    ASSERT_TRUE(stored(true));
    EXPECT_EQ(stored(true)->addres(), server->address());
    EXPECT_FALSE(stored(false));
    // The screen asks for bridge devices once even here, where none were set up on the fake, and
    // so the tracker stays empty.
    EXPECT_EQ(server->commandCount(QStringLiteral("ListRemoteBridgeDevices")), 1);
    EXPECT_TRUE(FVRemoteDevicesTracker::sharedTracker().remoteServers().isEmpty());
    EXPECT_EQ(connectionChanges, 0);
    // The announcement is due 1000 ms after the connection: at 999 ms the count is still 0, and
    // one more millisecond makes it 1.
    harness->advance(999);
    EXPECT_EQ(connectionChanges, 0);
    harness->advance(1);
    EXPECT_EQ(connectionChanges, 1);
}

TEST_F(ConnectionScreenTest, HttpsWinsWhenBothExternalAddressesAnswer)
{
    // The fake takes an address of its own where another process holds 127.0.0.5:443; only a
    // machine that lets no test bind port 443 leaves the bare address unreachable over HTTPS.
    if (!server->hasStandardHttpsPort())
        GTEST_SKIP() << "no right to bind port 443 here";
    DownloadsSettings *screen = showConnection();
    // The same bare address goes into both fields, so the internal, HTTPS and HTTP candidates all
    // lead to the one fake server.
    type(screen, 0, server->address());
    type(screen, 1, server->address());
    screen->connectPressed();
    ASSERT_TRUE(pumpUntilSettled([&] { return left(screen); }));
    ASSERT_TRUE(stored(false));
    EXPECT_EQ(stored(false)->serverType(), ServerModel::ExternalHTTPS);
    EXPECT_EQ(stored(true)->serverType(), ServerModel::Internal);
}

// An https:// address whose secure connection failed used to be stored as plain HTTP, which then
// carried the password in clear.
TEST_F(ConnectionScreenTest, AnHttpsAddressThatFailsStoresNothingAndNeverTriesPlainHttp)
{
    // The certificate is not trusted, so only the plain port of the same host would answer.
    HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::otherCaFile());
    DownloadsSettings *screen = showConnection();
    // With the scheme typed and the internal field empty, HTTPS is the one candidate.
    type(screen, 1, QStringLiteral("https://") + server->address());
    screen->connectPressed();
    ASSERT_TRUE(pumpUntilSettled([&] { return harness->overlayShows(QStringLiteral("Connection Error")); }));
    EXPECT_TRUE(harness->overlayTexts().join(u' ').contains(QStringLiteral("The secure connection to %1 failed").arg(server->address())));
    EXPECT_FALSE(stored(false));
    EXPECT_FALSE(stored(true));
    EXPECT_FALSE(left(screen));
    // A fallback to plain HTTP would have reached the fake and raised this count, so zero shows
    // that none was tried.
    EXPECT_EQ(server->commandCount(QStringLiteral("ping")), 0);
}

// A reply that is not XML used to close the screen without a word.
TEST_F(ConnectionScreenTest, AReplyThatIsNotXmlIsShownAsAServerError)
{
    QStringList shown;
    // Takes the place of the real alert and records title and message joined by a bar, so that one
    // prefix check covers both.
    ErrorAlert::setPresenter([&shown](const ShownErrorAlertPtr &alert) { shown << alert->title + QLatin1Char('|') + alert->message; });
    server->injectMalformedReply();
    DownloadsSettings *screen = showConnection();
    type(screen, 0, server->address());
    screen->connectPressed();
    // The result is held in a local so that the presenter, which refers to the local list, is
    // removed before the first ASSERT. A failing ASSERT returns at once and would leave it
    // installed.
    const bool said = pumpUntilSettled([&] { return !shown.isEmpty(); });
    ErrorAlert::setPresenter({});
    ASSERT_TRUE(said);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Server Error|The reply is not XML"))) << shown.first().toStdString();
    EXPECT_FALSE(stored(true));
    // One ping means the malformed reply was not followed by another try.
    EXPECT_EQ(server->commandCount(QStringLiteral("ping")), 1);
}

TEST_F(ConnectionScreenTest, WithBothAddressesStoredConnectDoesNothing)
{
    storeServers(ServerModel::create(server->address(), ServerModel::Internal, true),
                 ServerModel::create(server->address(), ServerModel::ExternalHTTP, true));
    DownloadsSettings *screen = showConnection();
    EXPECT_FALSE(screen->textField(0)->isEnabled());
    EXPECT_EQ(screen->textField(1)->text(), server->address());
    screen->connectPressed();
    harness->settle();
    // That nothing was sent can only be seen after waiting, so the main queue gets time to deliver
    // a ping before the count is read.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_EQ(server->commandCount(QStringLiteral("ping")), 0);
    EXPECT_FALSE(left(screen));
}

TEST_F(ConnectionScreenTest, BridgeDevicesOfferACompatibleBridgeAndDisconnectRemovesIt)
{
    server->setBridgeDevices({{QStringLiteral("Living Room"), QStringLiteral("DuneFull")}});
    // Switched off first, so that finding it on after the Yes shows that the answer enabled it.
    settings().setIsRemoteEnabled(false);
    qsizetype downloads = 2;
    bool deleted = false;
    // These hooks stand for a queue of two downloads. Deleting sets the flag and drops the count
    // to 0, so a later itemCount agrees with the deletion.
    DownloadsQueueHooks::shared().itemCount = [&] { return downloads; };
    DownloadsQueueHooks::shared().deleteAllItems = [&] { deleted = true; downloads = 0; };

    DownloadsSettings *screen = showConnection();
    type(screen, 0, server->address());
    screen->connectPressed();
    ASSERT_TRUE(pumpUntilSettled([&] { return harness->overlayShows(QStringLiteral("Add Bridge Devices")); }));
    EXPECT_TRUE(harness->overlayTexts().join(u' ').contains(QStringLiteral("enable remote control")));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Yes")));
    ASSERT_TRUE(pumpUntilSettled([&] { return !FVRemoteDevicesTracker::sharedTracker().remoteServers().isEmpty(); }));
    EXPECT_TRUE(settings().isRemoteEnabled());
    // What the tracker keeps is an entry for the server itself, under a general name. The device
    // called Living Room appears only in the expanded list read further down.
    const RemoteModel bridge = FVRemoteDevicesTracker::sharedTracker().remoteServers().first();
    EXPECT_EQ(bridge.remoteType(), quint64(RemoteType::RemoteTypeBridgeManual));
    EXPECT_EQ(bridge.name(), QStringLiteral("Compatible Bridge Device"));
    EXPECT_TRUE(bridge.isServer());
    EXPECT_TRUE(left(screen));

    // Its player answers the remote through the server: the demo's server used to refuse the
    // remote's first two commands ("Unknown command"), so the Remote opened on an error.
    const RemoteModelList listed = FVRemoteDevicesTracker::sharedTracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
    ASSERT_EQ(listed.size(), 1);
    const RemoteModel device = listed.first();
    EXPECT_EQ(device.remoteType(), quint64(RemoteType::RemoteTypeBridgeDevice));
    const QVariantMap named{{QStringLiteral("device"), device.name()}};
    const auto selected = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Selected, named, device, device.port(), true, 5);
    EXPECT_TRUE(selected.ok()) << selected.error().toString().toStdString();
    QVariantMap status = named;
    // The relayed command carries the device name as well as the command string, since the server
    // has to know which player to pass it to.
    status.insert(QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(0, {}));
    const auto relayed = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::SendRemoteBridgeDeviceCommand, status, device,
                                                                   device.port(), true, 5);
    ASSERT_TRUE(relayed.ok()) << relayed.error().toString().toStdString();
    EXPECT_EQ(relayed.value().toMap().value(QStringLiteral("player_state")).toString(), QStringLiteral("navigator"));

    // A fresh screen over a new root, now with a stored server. Disconnecting takes two
    // confirmations, first the warning and then the removal of the bridge.
    DownloadsSettings *again = showConnection();
    ASSERT_TRUE(harness->tapRow(again->tableView(), 1, 0));
    ASSERT_TRUE(harness->overlayShows(QStringLiteral("Warning")));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Disconnect")));
    ASSERT_TRUE(harness->overlayShows(QStringLiteral("Remove Bridge")));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("OK")));
    EXPECT_TRUE(FVRemoteDevicesTracker::sharedTracker().remoteServers().isEmpty());
    // Disconnecting clears the stored addresses, the bridge and the downloads together, and then
    // leaves the screen.
    EXPECT_FALSE(stored(true));
    EXPECT_FALSE(stored(false));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(left(again));
}

TEST_F(ConnectionScreenTest, OnlyTheInternalAddressAnsweringAsksFirst)
{
    DownloadsSettings *screen = showConnection();
    type(screen, 0, server->address());
    // The external address does not answer, so the screen has one working address out of the two
    // typed and must ask before it goes on.
    type(screen, 1, deadAddress);
    screen->connectPressed();
    ASSERT_TRUE(pumpUntilSettled([&] { return harness->overlayShows(QStringLiteral("Connection Error")); }));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("No")));
    EXPECT_FALSE(stored(true));
    EXPECT_FALSE(left(screen));
    // Answering No keeps the screen and its texts, so a second press repeats the attempt and asks
    // again. Yes then stores the internal address and leaves the external one empty.
    screen->connectPressed();
    ASSERT_TRUE(pumpUntilSettled([&] { return harness->overlayShows(QStringLiteral("Connection Error")); }));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Yes")));
    EXPECT_TRUE(stored(true));
    EXPECT_FALSE(stored(false));
    EXPECT_TRUE(left(screen));
}

TEST_F(ConnectionScreenTest, Screenshots)
{
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet})
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            DownloadsSettings *screen = showConnection(device, theme);
            screen->textField(0)->setText(QStringLiteral("192.168.0.10"));
            harness->settle();
            harness->saveScreenshot(QStringLiteral("server-connection"));
        }
}

// The fields' clear buttons showed while typing, yet a click on one left the text as it was.
TEST_F(ConnectionScreenTest, TheClearButtonEmptiesTheFieldItIsIn)
{
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet}) {
        DownloadsSettings *screen = showConnection(device, Harness::Theme::Black);
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            platform::TextField *field = screen->textField(row);
            // Clicks and keys go in through the window and not straight to the editor, so they
            // land on whatever lies at that point, as a person's would.
            harness->clickInWindow(field);
            harness->typeInWindow(row == 0 ? QStringLiteral("10.0.0.5") : QStringLiteral("home.example.net"));
            ASSERT_FALSE(field->text().isEmpty());
            // Qt builds a line edit's clear button as a QToolButton child of the editor, which is
            // how it is found here.
            const QList<QToolButton *> clear = field->editor()->findChildren<QToolButton *>();
            ASSERT_EQ(clear.size(), 1) << "a clear button shows while the field is edited";
            ASSERT_TRUE(clear.first()->isVisible());
            // clickInWindow takes a point in the field's coordinates, so the button's centre is
            // mapped from the button to the field. mapTo needs the field to be an ancestor of the
            // button.
            const QPointF middle = clear.first()->mapTo(field, QRectF(clear.first()->rect()).center().toPoint());
            harness->clickInWindow(field, middle);
            harness->settle();
            EXPECT_TRUE(field->text().isEmpty());
            EXPECT_TRUE(harness->layoutIsSound());
        }
    }
}
