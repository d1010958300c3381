/*
 * Runs the tracker and the key sender together against fake PCs, players and bridges, covering
 * power sequences, status checks, key repetition, routing and alerts. A key goes to the sender,
 * which acts on the tracker's status and current target. The effects are read back from the
 * requests the peers recorded and from the notifications that Announcements collects. Waits run on
 * the controlled event clock and pass only when a test advances it, while network replies arrive
 * in real time and need pumpUntil. A target must be made current before counting starts, because
 * that alone sets off a check with requests of its own.
 */
#include "RemoteFixture.h"
#include "platform/views/EventClock.h"
#include "remote-control/NetHost.h"
#include "settings/Presenter.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <chrono>

using namespace filvano::test;

namespace {

// What the tracker and the sender announce, in order.
struct Announcements {
    // The "action" value tells what is being waited for. In these tests 0 follows waking the PC, 1
    // starting the Media Center, 3 suspending it, and 4 comes when a wake-up is given up.
    QList<QVariantMap> started;
    int stopped = 0;
    int serversChanged = 0;
    QList<qint64> keySends; // event-clock times of "RemoteWillSendKey"
    QList<platform::NotificationToken> tokens;

    // Counting starts at construction, so where a test declares this decides what it sees. The
    // observers capture this, so the object must stay where it was built.
    Announcements()
    {
        auto &center = platform::NotificationCenter::defaultCenter();
        tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteActionDidStartNotification, nullptr,
                                         [this](const platform::Notification &n) { started.append(n.userInfo); }));
        tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteActionDidStopNotification, nullptr,
                                         [this](const platform::Notification &) { ++stopped; }));
        tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteServerDidChangeNotification, nullptr,
                                         [this](const platform::Notification &) { ++serversChanged; }));
        tokens.append(center.addObserver(KeySender::remoteWillSendKeyNotification, nullptr,
                                         [this](const platform::Notification &) {
                                             // Stamped with the event clock, so under a controlled
                                             // clock the gaps between sends are exact and can be
                                             // compared for equality.
                                             keySends.append(platform::EventClock::now());
                                         }));
    }
};

// Port 51414 is the PC's tray program and 51408 its Media Center. Order and duplicates are kept,
// so the tests can count tries.
QStringList commandsOn(FakePeerMediaCenterPC &pc, quint16 port)
{
    QStringList commands;
    for (const auto &[where, request] : pc.requests())
        if (where == port)
            commands.append(request.query.value(QStringLiteral("command")));
    return commands;
}

} // namespace

class PowerSequenceTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        platform::EventClock::setControlled(true);
        // Drops a key still held by an earlier test, whose repetition would otherwise send into
        // this one.
        KeySender::sharedSender().reset();
    }
    void TearDown() override
    {
        KeySender::sharedSender().reset();
        // A hook may refer to local variables of the test that set it, and these are gone by now.
        Presenter::setHooks({});
        platform::EventClock::setControlled(false);
        RemoteTest::TearDown();
    }

    // Makes `server` the only and current target and waits for the check that follows.
    void makeCurrent(const RemoteModel &server)
    {
        tracker().setRemoteServers({server});
        tracker().setCurrentServerIndex(0);
        // Waits for the status to leave Checking, not for a certain value, because callers expect
        // Ready or Standby depending on the fake they set up.
        ASSERT_TRUE(pumpUntil([] { return tracker().status() != RemoteStatusChecking; }));
        // Lets announcements that trail the status change go by before the test begins to count.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    }

    // Runs a sequence to its end: each wait between tries passes on the event clock at once.
    static bool runSequence(const std::function<bool()> &done, int maxTries = 40)
    {
        // With the default limit the clock can move 41 times by 1000 ms, which is enough for a
        // sequence of 32 tries to run out by itself.
        for (int i = 0; i <= maxTries; ++i) {
            // The pump also stops when the next try is merely scheduled, so done() is asked again
            // to tell the two apart. If it is not done, advancing the clock starts that try.
            if (pumpUntil([&] { return done() || tracker().isSequenceTryPending(); }) && done())
                return true;
            platform::EventClock::advance(1000);
        }
        return done();
    }

    // The MAC address and the enabled Wake-on-LAN are what allow an unreachable PC to be woken.
    RemoteModel pcTarget(const FakePeerMediaCenterPC &pc) const
    {
        RemoteModel server = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), RemoteModel::mediaCenterPort);
        server.setMacAdres(QStringLiteral("00:11:22:33:44:55"));
        server.setIsWakeOnLanEnabled(true);
        return server;
    }
};

TEST_F(PowerSequenceTest, PowerKeyWakesThePcSendsTheMagicPacketAndEndsReadyOnce)
{
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    RemoteConfiguration::setWakeOnLanDestination(QStringLiteral("127.0.0.1"), listener.localPort());
    FakePeerMediaCenterPC pc;
    makeCurrent(pcTarget(pc));
    // The fake PC answered the check, so the unreachable state has to be set by hand.
    tracker().setStatus(RemoteStatusUnreachable);
    // The next four requests to the tray get no reply, so the fifth ping is the first to succeed.
    pc.tray().injectFault(Fault::DropBeforeResponse, 4);
    // Removes the requests of the check in makeCurrent, which would spoil the ping count.
    pc.clearRequests();
    Announcements seen;

    KeySender::sharedSender().wmcPowerButtonPressed(8);
    ASSERT_TRUE(pumpUntil([&] { return listener.hasPendingDatagrams(); }));
    const QNetworkDatagram packet = listener.receiveDatagram();
    EXPECT_EQ(packet.data().size(), 102);
    EXPECT_EQ(packet.data(), NetHost::magicPacketForMac(QStringLiteral("00:11:22:33:44:55")));

    ASSERT_TRUE(runSequence([] { return tracker().status() == RemoteStatusReady; }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    // However many tries it takes, the whole sequence is announced as one start and one stop.
    EXPECT_EQ(seen.stopped, 1);
    ASSERT_EQ(seen.started.size(), 1);
    EXPECT_EQ(seen.started.first().value(QStringLiteral("action")).toInt(), 0);
    const QStringList tray = commandsOn(pc, 51414);
    // Four unanswered pings and the answered one make 5, while pingCounter stands at 4.
    EXPECT_EQ(tray.count(QStringLiteral("Ping")), 5);
    EXPECT_TRUE(tray.contains(QStringLiteral("PoweredOn")));
    EXPECT_EQ(tracker().pingCounter(), 4);
}

TEST_F(PowerSequenceTest, ATrayThatNeverAnswersGivesUpAfter32TriesAndForcesACheck)
{
    FakePeerMediaCenterPC pc;
    makeCurrent(pcTarget(pc));
    tracker().setStatus(RemoteStatusUnreachable);
    // Far more faults than the sequence has tries, so the tray stays silent in the forced check as
    // well.
    pc.tray().injectFault(Fault::DropBeforeResponse, 1000);
    pc.clearRequests();
    Announcements seen;

    KeySender::sharedSender().wmcPowerButtonPressed(8);
    // The first start is the wake-up itself, the second is the notice that it was given up.
    ASSERT_TRUE(runSequence([&] { return seen.started.size() == 2; }));
    EXPECT_EQ(seen.started.at(1).value(QStringLiteral("action")).toInt(), 4);
    EXPECT_EQ(seen.started.at(1).value(QStringLiteral("removeAfter")).toInt(), 5);
    // The notice carries its own removeAfter value, and no stop has been announced by then.
    EXPECT_EQ(seen.stopped, 0);
    // The forced check settles the status: the tray still does not answer.
    ASSERT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusUnreachable; }));
    // 32 tries and the ping of the forced check make 33.
    EXPECT_EQ(commandsOn(pc, 51414).count(QStringLiteral("Ping")), 33);
}

TEST_F(PowerSequenceTest, HomeKeyAtStandbyStartsTheMediaCenter)
{
    FakePeerMediaCenterPC pc;
    auto state = pc.state();
    // The tray still answers while the Media Center is not running, which is what makes the status
    // Standby and not Unreachable.
    state.mediaCenterRunning = false;
    pc.setState(state);
    makeCurrent(pcTarget(pc));
    ASSERT_EQ(tracker().status(), RemoteStatusStandby);
    Announcements seen;

    KeySender::sharedSender().wmcHomeButtonPressed(20);
    ASSERT_TRUE(runSequence([] { return tracker().status() == RemoteStatusReady; }));
    EXPECT_TRUE(commandsOn(pc, 51414).contains(QStringLiteral("StartWindowsMediaCenter")));
    // Stops the test before first() is called on an empty list.
    ASSERT_FALSE(seen.started.isEmpty());
    EXPECT_EQ(seen.started.first().value(QStringLiteral("action")).toInt(), 1);
}

TEST_F(PowerSequenceTest, DunePowerKeyAtStandbySendsTheCodeOfTag183AndWaitsForTheNavigator)
{
    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), quint16(8080));
    // The port is read back from the peer, so the player, the configuration and the target agree
    // on it whatever it turned out to be.
    RemoteConfiguration::setDunePort(player.peer().port());
    FakeDunePlayerState state;
    state.playerState = QStringLiteral("standby");
    // Taken from the same key table the sender uses, so the test holds no matter which code the
    // table gives for this tag.
    state.powerCode = KeySender::duneIrCodeForTag(183);
    player.setState(state);
    makeCurrent(target(RemoteType::RemoteTypeDunePlayer, player.address(), player.peer().port()));
    ASSERT_EQ(tracker().status(), RemoteStatusStandby);

    KeySender::sharedSender().dunePowerButtonPressed(183);
    ASSERT_TRUE(runSequence([] { return tracker().status() == RemoteStatusReady; }));
    EXPECT_TRUE(player.state().commands.join(QLatin1Char('\n')).contains(QStringLiteral("ir_code=") + state.powerCode));
}

TEST_F(PowerSequenceTest, CustomButtonsAreStoredOnlyWhenTheyChangeAndClearedWhenNoLongerReported)
{
    FakePeerMediaCenterPC pc;
    auto state = pc.state();
    state.customButtons = {QVariantMap{{QStringLiteral("Name"), QStringLiteral("lights")},
                                       {QStringLiteral("Label"), QStringLiteral("Lights")},
                                       {QStringLiteral("Group"), QStringLiteral("Room")}}};
    // Must come before makeCurrent, whose check is the one that fetches the buttons.
    pc.setState(state);
    makeCurrent(pcTarget(pc));
    ASSERT_TRUE(pumpUntil([] { return tracker().currentServer()->customButtons().has_value(); }));
    EXPECT_EQ(tracker().currentServer()->customButtons()->size(), 1);
    // The first store's announcement is behind us.
    ASSERT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusReady; }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));

    Announcements seen;
    tracker().updateCurrentServerStatusForced(true);
    // The requests were not cleared, so the first of the two belongs to the check in makeCurrent
    // and the second to the forced one.
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51414).count(QStringLiteral("ListCustomButtons")) == 2; }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    // The same list came back, so it was not stored again and no server change was announced.
    EXPECT_EQ(seen.serversChanged, 0);

    state.customButtons.clear();
    pc.setState(state);
    // A check whose request meets its time-out on a loaded machine stores nothing: it is asked
    // again, as the periodic check would.
    bool cleared = false;
    for (int attempt = 0; attempt < 5 && !cleared; ++attempt) {
        tracker().updateCurrentServerStatusForced(true);
        // An empty report resets the optional altogether and does not leave an empty list in it.
        cleared = pumpUntil([] { return !tracker().currentServer()->customButtons().has_value(); }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(cleared);
    // Lets the check finish while the fake PC still exists.
    ASSERT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusReady; }));
}

TEST_F(PowerSequenceTest, PlayerStatesGiveTheirStatusAndAPeriodicCheckWaitsWhileChecking)
{
    // Standby gives 2, and a black screen or running playback gives 1. A player that is loading, a
    // reply without a state and no reply at all give 0.
    const QList<QPair<QVariant, int>> cases = {
        {QVariantMap{{QStringLiteral("player_state"), QStringLiteral("standby")}}, 2},
        {QVariantMap{{QStringLiteral("player_state"), QStringLiteral("black_screen")}}, 1},
        {QVariantMap{{QStringLiteral("player_state"), QStringLiteral("bluray_playback")}}, 1},
        {QVariantMap{{QStringLiteral("player_state"), QStringLiteral("loading")}}, 0},
        {QVariantMap(), 0},
        {QVariant(), 0},
    };
    for (const auto &[reply, status] : cases)
        EXPECT_EQ(FVRemoteDevicesTracker::statusForPlayerState(reply), status) << reply.toMap().value(QStringLiteral("player_state")).toString().toStdString();

    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), quint16(8080));
    RemoteConfiguration::setDunePort(player.peer().port());
    makeCurrent(target(RemoteType::RemoteTypeDunePlayer, player.address(), player.peer().port()));
    EXPECT_EQ(tracker().status(), RemoteStatusReady);
    // Taken after makeCurrent, so the requests of its check are already in the number.
    const int before = player.peer().requestCount();
    tracker().setStatus(RemoteStatusChecking);
    // Without the forced flag a check that finds the status at Checking sends nothing, which keeps
    // periodic checks from piling up on a slow target.
    tracker().updateCurrentServerStatus();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(player.peer().requestCount(), before);
}

// --- The key sender -----------------------------------------------------------------------------

TEST_F(PowerSequenceTest, AHeldKeyRepeatsOnTheClockAndOtherPressesWaitForItsRelease)
{
    FakePeerMediaCenterPC pc;
    makeCurrent(pcTarget(pc));
    Announcements seen;
    KeySender &sender = KeySender::sharedSender();
    // The event clock need not start at zero, so the send times are compared relative to this one.
    const qint64 start = platform::EventClock::now();
    sender.keyPressed(11); // Up repeats
    platform::EventClock::advance(300);
    sender.keyPressed(9); // ignored while Up is held
    sender.keyReleased(9); // another button's release leaves the repetition running
    platform::EventClock::advance(700);
    sender.keyReleased(11);
    // The next repeat would fall at 1100, after the release at 1000, so this further second must
    // add no send.
    platform::EventClock::advance(1000);
    QList<qint64> at;
    for (qint64 time : seen.keySends)
        at.append(time - start);
    // The press sends at once, the first repeat follows after 500 ms and the others at intervals
    // of 150 ms: 500, 650, 800, 950.
    EXPECT_EQ(at, (QList<qint64>{0, 500, 650, 800, 950}));
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51408).count(QStringLiteral("SendKey")) == 5; }));
    // If the press of tag 9 had got through, a key other than Up would be among these.
    for (const auto &[port, request] : pc.requests()) {
        if (request.query.value(QStringLiteral("command")) == QLatin1String("SendKey")) {
            EXPECT_EQ(request.query.value(QStringLiteral("key")), QStringLiteral("Up"));
        }
    }

    // A key that does not repeat sends once and holds nothing.
    sender.keyPressed(9);
    // A held tag of -1 means that no key is held. If this one were, it would lock out the presses
    // that follow.
    EXPECT_EQ(sender.heldTag(), -1);
    platform::EventClock::advance(1000);
    // Five sends of the held key and one of this key. The second that passed added none.
    EXPECT_EQ(seen.keySends.size(), 6);
}

TEST_F(PowerSequenceTest, SendsGoWhereTheStatusAndTargetKindSay)
{
    FakePeerMediaCenterPC pc;
    auto pcState = pc.state();
    pcState.customButtons = {QVariantMap{{QStringLiteral("Name"), QStringLiteral("lamp")}}};
    pc.setState(pcState);
    makeCurrent(pcTarget(pc));
    ASSERT_EQ(tracker().status(), RemoteStatusReady);
    pc.clearRequests();
    KeySender &sender = KeySender::sharedSender();

    // At Ready a key goes straight to the Media Center on port 51408.
    sender.sendKeyWithTag(10);
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51408).contains(QStringLiteral("SendKey")); }));
    tracker().setStatus(RemoteStatusStandby);
    // At Standby the same tag goes to the tray on port 51414 instead.
    sender.sendKeyWithTag(10);
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51414).contains(QStringLiteral("SendKey")); }));
    // A PC's custom button goes to the tray without a device.
    sender.sendKeyWithTag(100000);
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51414).contains(QStringLiteral("SendCustomButton")); }));
    for (const auto &[port, request] : pc.requests()) {
        if (request.query.value(QStringLiteral("command")) == QLatin1String("SendCustomButton")) {
            EXPECT_EQ(request.query.value(QStringLiteral("button")), QStringLiteral("lamp"));
            EXPECT_FALSE(request.query.contains(QStringLiteral("device")));
        }
    }

    // An unknown tag is announced and sends nothing.
    Announcements seen;
    const int before = pc.requests().size();
    sender.sendKeyWithTag(99);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    // The announcement does not depend on the tag being found in the key table.
    EXPECT_EQ(seen.keySends.size(), 1);
    EXPECT_EQ(pc.requests().size(), before);

    // A bridge device's custom button goes to the bridge with its device name.
    FakePeerRemoteBridge bridgePeer;
    FakePeerRemoteBridge::Device device{QStringLiteral("Lounge"), QStringLiteral("DuneFull"), {}, {}};
    bridgePeer.setDevices({device});
    RemoteModel bridged = target(RemoteType::RemoteTypeBridgeDevice, bridgePeer.address(), bridgePeer.peer().port(), 0,
                                 QStringLiteral("Lounge"));
    bridged.setCustomButtons(QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("fan")}}});
    RemoteModel bridge = target(RemoteType::RemoteTypeBridgeManual, bridgePeer.address(), bridgePeer.peer().port());
    // Just the bridge is handed to the tracker, with its device nested inside. Index 0 still ends
    // at the device, as the name Lounge in the request below shows.
    bridge.setBridgeDevices(RemoteModelList{bridged});
    tracker().setRemoteServers({bridge});
    tracker().setCurrentServerIndex(0);
    // The fake bridge does not report the device's buttons, so its check would clear them.
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
    // The check that would have settled the status is cancelled, so it is set by hand.
    tracker().setStatus(RemoteStatusReady);
    sender.sendKeyWithTag(100000);
    // The cancelled check may still have reached the bridge: look for the button's request.
    RecordedRequest custom;
    // The query of custom stays empty until the button's request is found, so the presence of
    // "command" tells that the search succeeded.
    ASSERT_TRUE(pumpUntil([&] {
        for (const RecordedRequest &request : bridgePeer.peer().requests())
            if (request.query.value(QStringLiteral("command")) == QLatin1String("SendCustomButton"))
                custom = request;
        return custom.query.contains(QStringLiteral("command"));
    }));
    EXPECT_EQ(custom.query.value(QStringLiteral("device")), QStringLiteral("Lounge"));
    EXPECT_EQ(custom.query.value(QStringLiteral("button")), QStringLiteral("fan"));
}

TEST_F(PowerSequenceTest, UsableKeysFollowTheStatusTable)
{
    // Usable at status 1 and 2 on any target, and at 0 only where Wake-on-LAN is enabled.
    QVariantMap wake{{QStringLiteral("tag"), 1}, {QStringLiteral("name"), QStringLiteral("Power")},
                     {QStringLiteral("enabledStatuses"), QVariantList{1, 2}},
                     {QStringLiteral("wakeOnLanRequiredStatuses"), QVariantList{0}}};
    QVariantMap plain{{QStringLiteral("tag"), 2}, {QStringLiteral("name"), QStringLiteral("A0")},
                      {QStringLiteral("enabledStatuses"), QVariantList{1}}};
    KeySender::setRemoteKeys(QVariantMap{{QStringLiteral("wmcKeys"), QVariantList{wake}},
                                         {QStringLiteral("duneKeys"), QVariantList{plain}}});
    RemoteModel withWake = target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("127.0.0.1"), 9);
    withWake.setIsWakeOnLanEnabled(true);
    RemoteModel withoutWake = withWake;
    withoutWake.setIsWakeOnLanEnabled(false);
    withoutWake.setName(QStringLiteral("Other"));
    tracker().setRemoteServers({withWake, withoutWake});

    struct Case {
        int index;
        int status;
        int tag;
        bool enabled;
    };
    // The first two cases differ only in the target and show that Wake-on-LAN decides at status 0.
    // Status 4 turns off tag 1, and tag 3 has no entry at all. Custom button tags are usable at 1
    // and 2 but not at 0 or 4, and the index is not looked at: 100007 passes although no buttons
    // were set on either target.
    const Case cases[] = {
        {0, 0, 1, true},  {1, 0, 1, false},       {0, 2, 1, true},       {0, 4, 1, false},
        {0, 1, 2, true},  {0, 2, 2, false},       {0, 1, 3, false},      {0, 1, 100000, true},
        {0, 2, 100007, true}, {0, 0, 100000, false}, {0, 4, 100000, false},
    };
    for (const Case &c : cases) {
        FVRemoteDevicesTracker::cancelServerTrackerOperations();
        tracker().setCurrentServerIndex(c.index);
        // Changing the index can start a check, whose result would overwrite the status set on the
        // next line. The call before the change does the same for a check left from the pass
        // before.
        FVRemoteDevicesTracker::cancelServerTrackerOperations();
        tracker().setStatus(c.status);
        EXPECT_EQ(KeySender::isKeyEnabled(c.tag), c.enabled) << c.index << " " << c.status << " " << c.tag;
    }
}

TEST_F(PowerSequenceTest, AFailedKeyForcesACheckUnlessItsEntrySaysNotTo)
{
    FakePeerMediaCenterPC pc;
    makeCurrent(pcTarget(pc));
    ASSERT_EQ(tracker().status(), RemoteStatusReady);
    KeySender &sender = KeySender::sharedSender();

    // Mute (30) leaves everything as it was.
    pc.mediaCenter().injectFault(Fault::Status, 1, 500);
    sender.sendKeyWithTag(30);
    // The request is gone once its failure has been handled, so the status can be judged from here
    // on.
    ASSERT_TRUE(pumpUntil([&] { return !sender.request(); }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(tracker().status(), RemoteStatusReady);

    // Ok (10) shows the error and checks again.
    QStringList statuses;
    // Registered after the Mute part, so the list holds the changes caused by the Ok key alone.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        FVRemoteDevicesTracker::remoteStatusDidChangeNotification, nullptr,
        [&](const platform::Notification &) { statuses.append(QString::number(tracker().status())); });
    pc.mediaCenter().injectFault(Fault::Status, 1, 500);
    sender.sendKeyWithTag(10);
    ASSERT_TRUE(pumpUntil([&] { return statuses.size() == 2; }));
    // Checking (4) and then Ready (1): the key used up the one fault, so the forced check finds
    // the PC in order.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
}

TEST_F(PowerSequenceTest, SuspendAsksFirstAndAnnouncesTheWait)
{
    FakePeerMediaCenterPC pc;
    makeCurrent(pcTarget(pc));
    QList<Presenter::Alert> alerts;
    Presenter::Hooks hooks;
    // Records the alert in place of showing it and leaves the choice to the test, which later runs
    // an action's handler itself.
    hooks.alert = [&](const Presenter::Alert &alert) {
        alerts.append(alert);
        return Presenter::Dismiss();
    };
    Presenter::setHooks(hooks);
    Announcements seen;
    KeySender::sharedSender().wmcPowerButtonPressed(8);
    // There is no pumping in between, so the question has to be raised within the key press
    // itself.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().message, QStringLiteral("This will suspend your Media Center. Would you like to do that?"));
    ASSERT_EQ(alerts.first().actions.size(), 2);
    // The second action is the one that goes ahead, and running its handler stands for the user
    // choosing it.
    alerts.first().actions.at(1).handler();
    EXPECT_EQ(tracker().status(), RemoteStatusChecking);
    // The suspend key goes to the tray on port 51414, although the status was Ready and ordinary
    // keys would go to port 51408.
    ASSERT_TRUE(pumpUntil([&] { return commandsOn(pc, 51414).contains(QStringLiteral("SendKey")); }));
    ASSERT_EQ(seen.started.size(), 1);
    EXPECT_EQ(seen.started.first().value(QStringLiteral("action")).toInt(), 3);
    // The wait lasts 30 seconds: after 29000 ms it is still on, and the next 1000 ms end it.
    platform::EventClock::advance(29000);
    EXPECT_EQ(seen.stopped, 0);
    platform::EventClock::advance(1000);
    EXPECT_EQ(seen.stopped, 1);
    // The fake PC goes on answering after the suspend key, so the status settles at Ready again.
    ASSERT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusReady; }));
}
