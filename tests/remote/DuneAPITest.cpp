/*
 * Checks DuneAPI against fake HTTP peers: the request texts it builds, the errors it reports and
 * the limits of its command queue. The fixture starts a fake player and points the shared Dune
 * port setting at it, so a test that needs a fixed URL or another peer sets that port again first.
 * Synchronous requests hand back reply and error together, while queued ones answer through a
 * callback, so those tests pump until it has run. The last test follows a successful playback
 * command into the external launch manager, whose opener and hooks outlive a single test and must
 * be put back.
 */
#include "RemoteFixture.h"
#include "remote-control/PlaybackHooks.h"
#include "ui/services/FVExternalLaunchManager.h"

#include <gtest/gtest.h>
#include <atomic>

using namespace filvano::test;

class DuneAPITest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // Port 80 may be taken on a developer's machine; the Dune port is configuration.
        player = std::make_unique<FakePeerDunePlayer>(QStringLiteral("127.0.0.4"), quint16(8080));
        RemoteConfiguration::setDunePort(player->peer().port());
        // The model says port 80, yet requests reach the fake player on its own port, because the
        // configured Dune port decides where they go.
        server = target(RemoteType::RemoteTypeDunePlayer, player->address(), 80);
    }
    void TearDown() override
    {
        // The player goes before the base fixture is torn down, the reverse of the order in SetUp.
        player.reset();
        RemoteTest::TearDown();
    }

    std::unique_ptr<FakePeerDunePlayer> player;
    RemoteModel server;
};

TEST_F(DuneAPITest, CommandTextsAndTheRelayForm)
{
    // SetUp left the fake player's port in the configuration. With 80 restored, the expected URLs
    // carry no port part.
    RemoteConfiguration::setDunePort(80);
    RemoteModel dune = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("192.168.1.30"), 80);
    EXPECT_EQ(DuneAPI::URLStringWithCommand(0, {}, &dune, false, true),
              QStringLiteral("http://192.168.1.30/cgi-bin/do?cmd=status"));
    // The slashes and the space in this value show the escaping: "/" becomes %2F and " " becomes
    // %20, while the colon after "smb" stays as it is.
    const QVariantMap file{{QStringLiteral("media_url"), QStringLiteral("smb://nas/films/a b.mkv")}};
    EXPECT_EQ(DuneAPI::URLStringWithCommand(2, file, &dune, false, true),
              QStringLiteral("http://192.168.1.30/cgi-bin/do?cmd=start_file_playback&media_url=smb:%2F%2Fnas%2Ffilms%2Fa%20b.mkv"));
    // Autodetection changes only the command word for the same command number 2; the media_url
    // parameter stays identical.
    dune.setAutodetectMediaType(true);
    EXPECT_EQ(DuneAPI::URLStringWithCommand(2, file, &dune, false, true),
              QStringLiteral("http://192.168.1.30/cgi-bin/do?cmd=launch_media_url&media_url=smb:%2F%2Fnas%2Ffilms%2Fa%20b.mkv"));
    // An unknown command number gives a null string and a log entry, not a URL with an empty
    // command.
    EXPECT_TRUE(DuneAPI::URLStringWithCommand(7, {}, &dune, false, true).isNull());
    EXPECT_TRUE(logged(QStringLiteral("DuneAPI: Unsupported command")));

    // The relay form escapes the separators too, "=" as %3D and "&" as %26, so the whole command
    // fits into one query value of another request.
    EXPECT_EQ(DuneAPI::commandStringForCommand(0, {}), QStringLiteral("cmd%3Dstatus"));
    EXPECT_EQ(DuneAPI::commandStringForCommand(1, {{QStringLiteral("ir_code"), QStringLiteral("A0B7BF00")}}),
              QStringLiteral("cmd%3Dir_code%26ir_code%3DA0B7BF00"));
    // Without a target the relay keeps the player's own playback texts.
    EXPECT_TRUE(DuneAPI::commandStringForCommand(4, file).startsWith(QStringLiteral("cmd%3Dstart_bluray_playback%26")));
}

TEST_F(DuneAPITest, StatusRequestAndFailedCommands)
{
    platform::Error error;
    QVariant reply = DuneAPI::synchronousRequestWithCmd(DuneCommand::Status, {}, server, true, 5, &error);
    ASSERT_TRUE(error.isNull()) << error.toString().toStdString();
    EXPECT_EQ(reply.toMap().value(QStringLiteral("player_state")).toString(), QStringLiteral("navigator"));
    EXPECT_EQ(player->peer().lastRequest().path, QStringLiteral("/cgi-bin/do"));
    EXPECT_EQ(player->peer().lastRequest().rawQuery, QStringLiteral("cmd=status"));

    // The state is read, changed and written back so its other fields survive. "standby" differs
    // from the "navigator" seen above, which proves that the later reply belongs to the failed
    // command.
    FakeDunePlayerState state = player->state();
    state.failNext = true;
    state.playerState = QStringLiteral("standby");
    player->setState(state);
    reply = DuneAPI::synchronousRequestWithCmd(DuneCommand::IRCode, {{QStringLiteral("ir_code"), QStringLiteral("00")}},
                                               server, true, 5, &error);
    EXPECT_EQ(error.domain(), QStringLiteral("kFVDuneErrorDomain"));
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unknown error"));
    // The error carries the same map that the call returns, so a handler that receives only the
    // error can still read the reply.
    EXPECT_EQ(error.userInfo().value(QStringLiteral("FVXMLParserFullResponce")).toMap(), reply.toMap());
    // The reply still comes back, so the player's state can be read.
    EXPECT_EQ(reply.toMap().value(QStringLiteral("player_state")).toString(), QStringLiteral("standby"));

    // A lost connection must stay distinguishable from a command the player refused: code 4 here,
    // code 1 above.
    player->peer().injectFault(Fault::DropBeforeResponse);
    DuneAPI::synchronousRequestWithCmd(DuneCommand::Status, {}, server, true, 5, &error);
    EXPECT_EQ(error.code(), 4);
}

TEST_F(DuneAPITest, AutodetectFollowsTheProtocolVersion)
{
    RemoteModel on = server;
    on.setAutodetectMediaType(true);
    struct Case {
        QVariantMap reply;
        const RemoteModel *server;
        bool expected;
    };
    const auto version = [](const char *v) { return QVariantMap{{QStringLiteral("protocol_version"), QString::fromLatin1(v)}}; };
    // Versions 1 and 2 switch autodetection off even though the model has it on, and version 3
    // switches it on without a model. With version 0 or no version the model's own setting counts,
    // and with no model either the answer is false.
    const Case cases[] = {{version("2"), &on, false}, {version("1"), &on, false}, {version("3"), nullptr, true},
                          {version("0"), &on, true},  {QVariantMap{{QStringLiteral("x"), 1}}, &on, true},
                          {{}, nullptr, false}};
    for (const Case &c : cases)
        EXPECT_EQ(DuneAPI::shouldAutodetectMediaType(c.reply, c.server), c.expected)
            << c.reply.value(QStringLiteral("protocol_version")).toString().toStdString();
}

TEST_F(DuneAPITest, QueuedCommandsAreBoundedAndNeedAnAddress)
{
    FakePeer held;
    RequestGate gate;
    // Held before the first request is sent, so no reply can free a place in the queue while it is
    // being filled.
    gate.hold();
    held.setFallback([&gate](const RecordedRequest &) {
        gate.pass();
        FakeResponse response;
        response.body = "<command_result><param name=\"command_status\" value=\"ok\"/></command_result>";
        return response;
    });
    RemoteConfiguration::setDunePort(held.port());
    RemoteModel local = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("127.0.0.1"), 80);

    std::atomic<int> completed = 0;
    const auto count = [&](const QVariant &, const platform::Error &) { ++completed; };
    QList<std::shared_ptr<DuneAPI>> requests;
    // Requests 0 to 4 are accepted and the sixth, at index 5, comes back as a null pointer.
    for (int i = 0; i < 6; ++i)
        requests.append(DuneAPI::requestWithCmd(DuneCommand::Status, {}, local, true, 0, count));
    EXPECT_FALSE(requests.at(5));
    EXPECT_TRUE(logged(QStringLiteral("DuneAPI: Queue length limit")));
    // The queue is still full at this point, but the empty address is reported under its own
    // message.
    EXPECT_FALSE(DuneAPI::requestWithCmd(DuneCommand::Status, {}, target(RemoteType::RemoteTypeDunePlayer, {}, 80), true, 0, count));
    EXPECT_TRUE(logged(QStringLiteral("DuneAPI: No server")));
    gate.release();
    ASSERT_TRUE(pumpUntil([&] { return completed == 5; }));
    // Five completions have arrived already. Draining a little longer would expose a late callback
    // from one of the two refused requests, which must never complete.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_EQ(completed, 5);
    // The peer's handler refers to the gate, which is declared later and so destroyed first.
    // Stopping the peer here ends its work while the gate still exists.
    held.stop();
}

TEST_F(DuneAPITest, OnlySuccessfulPlaybackReturnsToTheCallingApplication)
{
    QList<QUrl> opened;
    // Replaces the real opener with a recorder; returning true reports the URL as opened.
    FVExternalLaunchManager::setURLOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    FVExternalLaunchManager::installPlaybackHooks();
    FVExternalLaunchManager &launches = FVExternalLaunchManager::sharedManager();
    const auto launch = [&launches] {
        ASSERT_TRUE(launches.handleOpenURLText(launches.shemes().value(0)
                                               + QStringLiteral("://trailers?returnOnPlay=true&returnURL=caller%3A%2F%2Fback"
                                                                "&callerName=Caller")));
    };
    bool done = false;
    const auto finish = [&done](const QVariant &, const platform::Error &error) {
        EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
        done = true;
    };
    launch();
    ASSERT_TRUE(DuneAPI::requestWithCmd(DuneCommand::Status, {}, server, true, 5, finish));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // A status query succeeds but is no playback, so the pending return stays armed. The next
    // command relies on that, as launch() is not called again before it.
    EXPECT_TRUE(opened.isEmpty());

    done = false;
    ASSERT_TRUE(DuneAPI::requestWithCmd(DuneCommand::StartFilePlayback,
                                        {{QStringLiteral("media_url"), QStringLiteral("/films/a.mkv")}}, server, true, 5,
                                        finish));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("caller://back"))});
    // A return is used up once it has happened, which is why the media center part below needs a
    // launch of its own.
    EXPECT_FALSE(launches.canReturnToCallerApp());

    // Any media-center command that succeeds returns.
    FakePeerMediaCenterPC pc;
    launch();
    done = false;
    ASSERT_TRUE(MediaCenterAPI::requestWithCmd(MediaCenterCommand::PlayFilvanoMovie,
                                               {{QStringLiteral("webserviceid"), QStringLiteral("M1")}},
                                               target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408),
                                               51408, true, 0, finish));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The list was not cleared, so 2 means one more return after the player's.
    EXPECT_EQ(opened.size(), 2);
    // The opener refers to the local list "opened" and must be replaced before this test returns.
    FVExternalLaunchManager::setURLOpener({});
    FVExternalLaunchManager::resetForTesting();
    PlaybackHooks::setHooks({});
}
