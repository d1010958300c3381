/*
 * Drives the play screen in a ScreenHarness against fake peers on loopback addresses: a media
 * center, a Dune player, a bridge and a home server. A test opens the screen with a hand-made
 * menu, taps an entry and pumps events until the screen calls back, which the fixture records in
 * answers. It then compares the requests the peer logged with the entry that was tapped. While a
 * request is under way the screen keeps its entry locked, and many tests check that the lock is
 * gone afterwards, whether playback began or an alert came up.
 */
#include "FakePeerHomeServer.h"
#include "ScreenHarness.h"
#include "remote/RemoteFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/CollectionView.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "remote-ui/FVPlayViewCell.h"
#include "remote-ui/FVPlayViewController.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-ui/PlayMenuContent.h"
#include "cast/FVChromecastsManager.h"
#include "homeserver/HomeServerTransport.h"
#include "homeserver/ServerModel.h"
#include "homeserver/WHSRequest.h"
#include "platform/foundation/SettingsStore.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVPlayHeaderViewBlack.h"
#include "ui/controls/FVPlayHeaderViewDefault.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace filvano::test;

namespace {

// Every entry gets the service id 4711, which the tests look for again in the requests that reach
// the peers.
FVPlayItem entry(qint32 type, const QString &title, const QString &icon, const std::optional<RemoteModel> &server = {})
{
    FVPlayItem item;
    item.playItemType = type;
    item.title = title;
    item.serviceId = QStringLiteral("4711");
    item.iconImage = PlayMenuContent::iconNamed(icon);
    item.server = server;
    return item;
}

QVariantMap path(const QString &name, const QString &type, const QString &location)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), type}, {QStringLiteral("path"), location}};
}

class PlayScreenTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        // The manager is shared by the whole process. Resetting it here and in TearDown keeps its
        // state from passing from one test to another.
        FVChromecastsManager::resetSharedManager();
        settings().setUsername(QStringLiteral("ann"));
        settings().setPassword(QStringLiteral("secret"));
    }
    void TearDown() override
    {
        // The screen goes first, then the queue is drained, so that work it left behind runs
        // before the shared state is reset and the base fixture is taken down.
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        FVChromecastsManager::resetSharedManager();
        // The stream test sets a certificate authority for the whole process, so it is cleared
        // here for whichever test comes next.
        HomeServerTransport::setCertificateAuthorityFile({});
        platform::Device::resetIdiom();
        RemoteTest::TearDown();
    }

    FVPlayViewController *open(const QList<PlayMenuSection> &content, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                               ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Destroys the old screen before the new one is built. The assignment alone would build
        // the second harness while the first still existed.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        // Cleared once the old screen is gone, so that nothing it answered counts for the new one.
        answers.clear();
        auto *play = new FVPlayViewController([this](const std::optional<FVPlayItem> &item) { answers.append(item); });
        play->setPlayMenyContent(content);
        screen->show(new FVBaseNavigationController(play));
        screen->settle();
        return play;
    }

    void tapEntry(FVPlayViewController *play, int section, int item)
    {
        platform::CollectionViewCell *cell = play->collectionView()->cellForItemAtIndexPath(platform::IndexPath(section, item));
        // A failed ASSERT leaves only this helper. The calling test runs on to its own checks.
        ASSERT_NE(cell, nullptr);
        screen->tap(cell);
        screen->settle();
    }

    // The chooser on top of the play screen's stack, once pushed; null when none came.
    Chooser *chooser(FVPlayViewController *play)
    {
        Chooser *found = nullptr;
        const bool pushed = pumpUntil([&] {
            // Runs again and again while events are pumped. The cast gives null as long as the
            // play screen itself is on top, so the wait ends only when a Chooser has been pushed.
            found = play->navigationController() ? dynamic_cast<Chooser *>(play->navigationController()->topViewController()) : nullptr;
            return found != nullptr;
        });
        return pushed ? found : nullptr;
    }

    // A cancel counts as an answer too, since it adds an empty optional to the list.
    bool answered() const { return !answers.isEmpty(); }

    // Compares the command name exactly, including case, so callers must spell it as it is sent:
    // playfilvanomovie, but PlayFilvanoDisc.
    static QList<RecordedRequest> commands(FakePeerMediaCenterPC &pc, const QString &command)
    {
        QList<RecordedRequest> found;
        for (const auto &[port, request] : pc.requests())
            if (request.query.value(QStringLiteral("command")) == command)
                found.append(request);
        return found;
    }

    std::unique_ptr<ScreenHarness> screen;
    // One element per callback, in order: the chosen entry, or an empty optional when the screen
    // was cancelled.
    QList<std::optional<FVPlayItem>> answers;
};

TEST_F(PlayScreenTest, AMovieOnAMediaCenterIsPlayedAndReturned)
{
    FakePeerMediaCenterPC pc;
    const RemoteModel den = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"));
    FVPlayViewController *play = open({{QStringLiteral("Remote"), {entry(PlayItemTypeMediaCenterMovie, "Den PC", "PlayMenuWMCIcon", den)}}});
    tapEntry(play, 0, 0);
    // The answer comes only after the media center has replied, so once it is here the request is
    // in the log.
    ASSERT_TRUE(pumpUntil([&] { return answered(); }));
    const auto sent = commands(pc, QStringLiteral("playfilvanomovie"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().query.value(QStringLiteral("webserviceid")), QStringLiteral("4711"));
    ASSERT_TRUE(answers.first());
    EXPECT_EQ(answers.first()->playItemType, PlayItemTypeMediaCenterMovie);
    // entry() sets no index path, so this one was filled in by the screen from the tapped cell.
    EXPECT_EQ(answers.first()->indexPath, platform::IndexPath(0, 0));
    EXPECT_FALSE(play->lockedPlayItem());
}

TEST_F(PlayScreenTest, ADiscTitleWithTwoDiscsAsksWhichOne)
{
    FakePeerMediaCenterPC pc;
    const RemoteModel den = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"));
    FVPlayViewController *play = open({{QStringLiteral("Remote"), {entry(PlayItemTypeMediaCenterDisc, "Den PC", "PlayMenuWMCIcon", den)}}});
    tapEntry(play, 0, 0);
    Chooser *list = chooser(play);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("Select play option"));
    // The lock is already gone when the chooser is up: the screen now waits for the user and not
    // for a reply.
    EXPECT_FALSE(play->lockedPlayItem());
    screen->settle();
    // Rows count from 0, so row 1 is the second disc, and the command must carry discid 2.
    ASSERT_TRUE(screen->tapRow(list->tableView(), 0, 1));
    ASSERT_TRUE(pumpUntil([&] { return answered(); }));
    const auto discs = commands(pc, QStringLiteral("PlayFilvanoDisc"));
    ASSERT_EQ(discs.size(), 1);
    EXPECT_EQ(discs.first().query.value(QStringLiteral("discid")), QStringLiteral("2"));
    EXPECT_EQ(discs.first().query.value(QStringLiteral("webserviceid")), QStringLiteral("4711"));
    // Choosing a disc also takes the chooser off the stack again.
    EXPECT_EQ(play->navigationController()->topViewController(), play);
}

TEST_F(PlayScreenTest, PlaybackPathsDecideTheDuneCommand)
{
    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), quint16(8080));
    // The port is read back from the fake player instead of being repeated here, so requests go
    // where it really listens.
    RemoteConfiguration::setDunePort(player.peer().port());
    RemoteModel dune = target(RemoteType::RemoteTypeDunePlayer, player.address(), 80, 0, QStringLiteral("Lounge Dune"));
    // With autodetection off, the type stored in the path has to pick the command: BluRay gives
    // start_bluray_playback.
    dune.setAutodetectMediaType(false);
    // Each case fills either alert or command. An empty alert means that playback is expected to
    // start.
    const struct {
        const char *name;
        QVariantList paths;
        QString alert;
        QString command;
    } cases[] = {
        {"no paths", {}, "Playback path is not available", {}},
        {"blu-ray", {path("Disc 1", "BluRay", "smb://nas/films/Lantern Keeper")}, {}, "start_bluray_playback"},
        {"offline", {path("Disc 1", "offline", "")}, "Please insert the disc into the drive of the player", {}},
        {"unsupported", {path("Disc 1", "Unsupported", "")}, "This playback setting is not supported by the player", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves all the cases, so the log is emptied before each. Otherwise the
        // "offline" case would still find the command sent for "blu-ray".
        FakeDunePlayerState state = player.state();
        state.commands.clear();
        player.setState(state);
        FVPlayItem item = entry(PlayItemTypeDunePlayer, "Lounge Dune", "PlayMenuDuneIcon", dune);
        item.dunePaths = c.paths;
        FVPlayViewController *play = open({{QStringLiteral("Remote"), {item}}});
        tapEntry(play, 0, 0);
        // These cases end on the screen: the alert shows, the entry is unlocked, the callback is
        // not called and no command reaches the player.
        if (!c.alert.isEmpty()) {
            EXPECT_TRUE(screen->overlayShows(c.alert)) << screen->overlayTexts().join('|').toStdString();
            EXPECT_FALSE(play->lockedPlayItem());
            EXPECT_FALSE(answered());
            EXPECT_TRUE(player.state().commands.isEmpty());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return answered(); }));
        QString sent;
        // The log may hold other commands as well, so only one that starts playback is picked. If
        // there is none, sent stays empty and the checks below fail.
        for (const QString &command : player.state().commands)
            if (command.startsWith(QStringLiteral("cmd=start_")))
                sent = command;
        EXPECT_TRUE(sent.startsWith("cmd=" + c.command)) << player.state().commands.join('|').toStdString();
        // The log holds the path in decoded form, with its space.
        EXPECT_TRUE(sent.contains("media_url=smb://nas/films/Lantern Keeper")) << sent.toStdString();
    }
}

TEST_F(PlayScreenTest, ABridgePlayerGetsTheRelayedCommand)
{
    FakePeerRemoteBridge bridge;
    // The device has the same name as the target below, and that name is what the request passes
    // on to the bridge.
    bridge.setDevices({{QStringLiteral("Lounge Dune"), QStringLiteral("DuneFull"), FakeDunePlayerState(), {}}});
    RemoteModel player = target(RemoteType::RemoteTypeBridgeDevice, bridge.address(), 51415, 0, QStringLiteral("Lounge Dune"));
    FVPlayItem item = entry(PlayItemTypeBridgeDevice, "Lounge Dune", "PlayMenuBridgeIcon", player);
    item.dunePaths = {path("Main Feature", "file", "/media/films/lantern.mkv")};
    FVPlayViewController *play = open({{QStringLiteral("Remote"), {item}}});
    tapEntry(play, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return answered(); }));
    RecordedRequest sent;
    // Keeps the last relay request. Without one, sent stays empty and the checks below fail.
    for (const RecordedRequest &request : bridge.peer().requests())
        if (request.query.value(QStringLiteral("command")) == QLatin1String("SendRemoteBridgeDeviceCommand"))
            sent = request;
    EXPECT_TRUE(sent.query.value(QStringLiteral("commandstring")).contains(QStringLiteral("start_file_playback")));
    EXPECT_EQ(sent.query.value(QStringLiteral("device")), QStringLiteral("Lounge Dune"));
    EXPECT_EQ(sent.query.value(QStringLiteral("titleid")), QStringLiteral("4711"));
    // The play option is the name of the path, not the path itself.
    EXPECT_EQ(sent.query.value(QStringLiteral("playoption")), QStringLiteral("Main Feature"));
    // The player behind the bridge got the playback command with the path as its one value.
    const QStringList relayed = bridge.devices().first().player.commands;
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_TRUE(relayed.first().startsWith(QStringLiteral("cmd=start_file_playback"))) << relayed.first().toStdString();
    EXPECT_TRUE(relayed.first().contains(QStringLiteral("media_url=/media/films/lantern.mkv"))) << relayed.first().toStdString();
}

TEST_F(PlayScreenTest, AStreamTakesTheInternalAddressWhenItAnswers)
{
    FakeHomeServer server;
    server.addTitle(QStringLiteral("4711"), {{QStringLiteral("1"), QStringLiteral("Disc 1"), QByteArray("film")}});
    // The external address uses https, so the client must know the test authority before it
    // accepts the fake server's certificate.
    HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::testCaFile());
    const struct {
        const char *name;
        QString internal;
        QString expectedStart;
    } cases[] = {
        {"both answered", server.address(), QStringLiteral("http://%1:%2").arg(server.address()).arg(FakeHomeServer::httpPort)},
        {"only the external one", QStringLiteral("127.0.0.9"), QStringLiteral("https://") + server.httpsAddress()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ServerModelPtr internal = ServerModel::create(c.internal, ServerModel::Internal);
        settings().setInternalServer(internal->toArchive());
        // The client tries the address that answered last first; here the internal one.
        platform::SettingsStore::standard().setValue(WHSRequest::serverKeyDefaultsKey, internal->serverKey());
        settings().setExternalServer(ServerModel::create(server.httpsAddress(), ServerModel::ExternalHTTPS)->toArchive());
        FVPlayViewController *play = open({{QStringLiteral("On this device"), {entry(PlayItemTypeStream, "Play Directly", "PlayMenuStreamIcon")}}});
        tapEntry(play, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return answered(); }));
        ASSERT_TRUE(answers.first());
        const QString url = answers.first()->url.toString();
        EXPECT_TRUE(url.startsWith(c.expectedStart)) << url.toStdString();
        EXPECT_TRUE(url.contains(QStringLiteral("GetPlayOptionFile"))) << url.toStdString();
        EXPECT_FALSE(play->lockedPlayItem());
    }
}

TEST_F(PlayScreenTest, CastingWithoutDevicesSaysSoAndUnlocks)
{
    // No cast device is set up in this test, so the tap must end in an alert and leave the menu
    // usable.
    FVPlayViewController *play = open({{QStringLiteral("On Chromecast Devices"), {entry(PlayItemTypeCastTrailer, "Trailer", "PlayMenuTrailerIcon")}}});
    tapEntry(play, 0, 0);
    EXPECT_TRUE(screen->overlayShows(QStringLiteral("Filvano")));
    EXPECT_TRUE(screen->overlayTexts().contains(QStringLiteral("No chromecast devices found")));
    EXPECT_FALSE(play->lockedPlayItem());
    EXPECT_FALSE(answered());
}

TEST_F(PlayScreenTest, ALockedEntryIgnoresOtherChoicesAndAFullQueueFreesIt)
{
    FakePeerMediaCenterPC pc;
    const RemoteModel den = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"));
    FVPlayViewController *play = open({{QStringLiteral("Remote"),
                                        {entry(PlayItemTypeMediaCenterMovie, "Den PC", "PlayMenuWMCIcon", den),
                                         entry(PlayItemTypeAddTarget, "Add", "PlayMenuAddIcon")}}});
    // Holding back the reply keeps the first entry locked for as long as the test needs.
    pc.gate().hold();
    tapEntry(play, 0, 0);
    ASSERT_TRUE(play->lockedPlayItem());
    auto *cell = static_cast<FVPlayViewCellDefault *>(play->collectionView()->cellForItemAtIndexPath(platform::IndexPath(0, 0)));
    EXPECT_TRUE(cell->showActivity());
    // Add would normally answer at once, without a peer, so its silence here can only come from
    // the lock.
    tapEntry(play, 0, 1);
    EXPECT_FALSE(answered()) << "a choice while an entry is locked does nothing";
    pc.gate().release();
    ASSERT_TRUE(pumpUntil([&] { return answered(); }));
    EXPECT_FALSE(cell->showActivity());

    // With the media centers' queue full the request is refused outright: no reply will come.
    // The answered command may still hold its place in the queue; filling beside it would
    // leave a free place once it goes.
    MediaCenterAPI::waitUntilQueueIsIdle();
    answers.clear();
    pc.gate().hold();
    // The loop includes queueLimit, so it sends one ping more than the limit. The gate is held and
    // none can finish, so the queue is full when the entry is tapped.
    for (int index = 0; index <= MediaCenterAPI::queueLimit; ++index)
        MediaCenterAPI::requestWithCmd(MediaCenterCommand::Ping, {}, den, 51408, true, 0, {});
    tapEntry(play, 0, 0);
    // A refused request must free the entry by itself. If the screen waited for a reply, it would
    // stay locked for good.
    EXPECT_FALSE(play->lockedPlayItem());
    EXPECT_TRUE(screen->overlayShows(QStringLiteral("Request could not be sent")));
    // Removes the pings before the gate opens, so that none is left in the shared queue for a
    // later test.
    MediaCenterAPI::cancelAllRequests();
    pc.gate().release();
}

TEST_F(PlayScreenTest, CancelAndAddAnswerAtOnce)
{
    FVPlayViewController *play = open({{QStringLiteral("Remote"), {entry(PlayItemTypeAddTarget, "Add", "PlayMenuAddIcon")}}});
    EXPECT_EQ(play->title(), QStringLiteral("Play"));
    tapEntry(play, 0, 0);
    // No pumping for an answer is needed, because Add involves no peer and calls back during the
    // tap.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first()->playItemType, PlayItemTypeAddTarget);
    play->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(answers.size(), 2);
    // Cancel is told apart from a choice by the empty optional. It arrives as a second callback
    // from the same screen.
    EXPECT_FALSE(answers.last());
}

TEST_F(PlayScreenTest, CellsShowActivityAndDrawHairlines)
{
    // The scale is global, so it is kept here and put back at the end.
    const double scale = platform::Device::scale();
    platform::Device::setScale(3);
    FVPlayViewCellBlack cell;
    // A hairline is one device pixel, so at scale 3 it is 1/3 of a point wide.
    EXPECT_DOUBLE_EQ(cell.imageView()->borderWidth(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(cell.activityIndicator()->borderWidth(), 1.0 / 3);
    cell.setShowActivity(true);
    EXPECT_EQ(cell.imageView()->alpha(), 0.0);
    EXPECT_TRUE(cell.activityIndicator()->isAnimating());
    // Switched on twice and off once: the calls are not counted, so a single false must end the
    // activity.
    cell.setShowActivity(true);
    cell.setShowActivity(false);
    EXPECT_EQ(cell.imageView()->alpha(), 1.0);
    EXPECT_FALSE(cell.activityIndicator()->isAnimating());

    FVPlayHeaderViewDefault light(QRectF(0, 0, 320, 20));
    FVPlayHeaderViewBlack dark(QRectF(0, 0, 320, 20));
    // The line gets its frame during layout, and these headers are in no window that would lay
    // them out.
    light.layoutIfNeeded();
    dark.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(light.bottomLine()->frame().height(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(dark.bottomLine()->frame().height(), 1.0 / 3);
    EXPECT_NE(light.titleLabel()->textColor(), dark.titleLabel()->textColor());
    platform::Device::setScale(scale);
}

TEST_F(PlayScreenTest, Screenshots)
{
    FakePeerMediaCenterPC pc;
    const RemoteModel den = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"));
    // No player runs at this address. The entry is only drawn, never tapped.
    const RemoteModel dune = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("127.0.0.4"), 80, 0, QStringLiteral("Lounge Dune"));
    FVPlayItem cast = entry(PlayItemTypeCastStream, "Play Title", "PlayMenuStreamIcon");
    const QList<PlayMenuSection> content{
        {QStringLiteral("On this device"),
         {entry(PlayItemTypeDownloaded, "Play Downloaded", "PlayMenuDownloadedIcon"),
          entry(PlayItemTypeStream, "Play Directly", "PlayMenuStreamIcon"),
          entry(PlayItemTypeTrailer, "Play Trailer", "PlayMenuTrailerIcon")}},
        {QStringLiteral("Remote"),
         {entry(PlayItemTypeMediaCenterMovie, "Den PC", "PlayMenuWMCIcon", den),
          entry(PlayItemTypeDunePlayer, "Lounge Dune", "PlayMenuDuneIcon", dune),
          entry(PlayItemTypeBridgeDevice, "Bedroom Player", "PlayMenuBridgeIcon", dune),
          entry(PlayItemTypeAddTarget, "Add", "PlayMenuAddIcon")}},
        {QStringLiteral("On Chromecast Devices"), {cast}}};
    // Two devices and two themes give four rounds, each with a new screen but the same fake PC.
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            FVPlayViewController *play = open(content, device, theme);
            // With the reply held, the Den PC entry (section 1, item 0) is still locked and
            // showing activity when the screenshot is taken.
            pc.gate().hold();
            tapEntry(play, 1, 0);
            ASSERT_TRUE(play->lockedPlayItem());
            const QString shot = screen->saveScreenshot(QStringLiteral("play"));
            EXPECT_FALSE(shot.isEmpty());
            // The round is finished before the next open() destroys this screen, so no request is
            // left running into the next one.
            pc.gate().release();
            ASSERT_TRUE(pumpUntil([&] { return answered(); }));
        }
}

} // namespace
