/*
 * Exercises the tracker that holds the remote control targets: adding them by hand, finding them
 * through Bonjour, hiding duplicates, expanding bridges and keeping the current choice. The
 * tracker keeps a full list and derives the visible one from it, so many tests compare both. Fake
 * service browsers announce and withdraw services, and fake peers answer the pings that follow.
 * Discovery and its notifications arrive asynchronously, so tests pump until the expected state
 * shows up. Restarts are imitated by resetting the shared tracker, and in one test the settings
 * store as well.
 */
#include "RemoteFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// Keeps the list order, so comparing names checks the position of each target as well as its
// presence.
QStringList names(const RemoteModelList &servers)
{
    QStringList result;
    for (const RemoteModel &server : servers)
        result.append(server.name());
    return result;
}

// Records the list-change notifications.
struct ServerChanges {
    QList<QVariantMap> changes;
    // Declared after the list it fills, so that list exists before the observer is added and is
    // destroyed after the token. The callback holds this object's address, so an instance must not
    // be copied or moved.
    platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        FVRemoteDevicesTracker::remoteServerDidChangeNotification, nullptr,
        [this](const platform::Notification &note) {
            // Posts without user info are skipped: they announce a changed selection and carry no
            // inserted or deleted rows.
            if (!note.userInfo.isEmpty())
                changes.append(note.userInfo);
        });
};

} // namespace

class FVRemoteDevicesTrackerTest : public RemoteTest {
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // The account is set for every test here, so a ping that lacks it shows a decision of the
        // tracker and not an empty setting.
        settings().setUsername(QStringLiteral("ann"));
        settings().setPassword(QStringLiteral("secret"));
    }

    // Both switches must be on before the scanners are asked to start. The ASSERT leaves only this
    // helper, so a caller continues after a failure.
    void startBonjour()
    {
        settings().setIsRemoteEnabled(true);
        settings().setIsBonjourEnabled(true);
        tracker().startBonjourScannersIfNeeded();
        ASSERT_TRUE(fakeBrowsers().contains(FVRemoteDevicesTracker::mediaCenterServiceType));
    }
    // Valid only after startBonjour(). Before that the map has no browser for this type, and the
    // lookup would give a null pointer to dereference.
    FakeServiceBrowser &mediaCenters() { return *fakeBrowsers().value(FVRemoteDevicesTracker::mediaCenterServiceType); }
    FakeServiceBrowser &trays() { return *fakeBrowsers().value(FVRemoteDevicesTracker::trayServiceType); }
};

TEST_F(FVRemoteDevicesTrackerTest, ManualMediaCentersArePingedAndDuplicatesRefused)
{
    FakePeerMediaCenterPC pc;
    const RemoteModel host = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den"));
    EXPECT_TRUE(add(host).isNull());
    ASSERT_EQ(tracker().remoteServers().size(), 1);
    // Chosen by the user: the ping went to the tray with the account.
    const RecordedRequest ping = pc.tray().lastRequest();
    EXPECT_EQ(ping.query.value(QStringLiteral("command")), QStringLiteral("Ping"));
    EXPECT_EQ(ping.query.value(QStringLiteral("username")), QStringLiteral("ann"));

    // Address, port and extender match the first entry and only the name differs, so a new name
    // does not make a new target.
    const platform::Error duplicate = add(target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Again")));
    EXPECT_EQ(duplicate.code(), 2);
    EXPECT_EQ(duplicate.localizedDescription(), QStringLiteral("You already have same server"));

    // Port 51411 is 51408 + 3 and belongs to extender 3. The same address is therefore accepted
    // again, and the ping goes to that extender's media center, not to the tray.
    const platform::Error extender = add(target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51411, 3, QStringLiteral("Ext")));
    EXPECT_TRUE(extender.isNull()) << extender.toString().toStdString();
    EXPECT_EQ(pc.mediaCenter(3).lastRequest().query.value(QStringLiteral("command")), QStringLiteral("Ping"));
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices()),
              (QStringList{QStringLiteral("Den"), QStringLiteral("Ext")}));
    // Stored, so the next start shows them before anything is found.
    FVRemoteDevicesTracker::resetSharedTracker();
    EXPECT_EQ(tracker().remoteServers().size(), 2);
}

TEST_F(FVRemoteDevicesTrackerTest, ProductAndVersionChecks)
{
    struct Case {
        const char *product;
        const char *version;
        const char *error; // nullptr: accepted
    };
    const char *upgrade = "Please upgrade to Filvano Center 4.05 Build 7 or later.";
    const Case cases[] = {
        {"Filvano Center", "4.0.5.107", nullptr}, {"Filvano Desktop", "4.0.6.1", nullptr},
        {"Filvano Center", "4.0.5.106", upgrade}, {"Filvano Center", "4.0.5", upgrade},
        {"Filvano Center", "4.1", upgrade},       {"Other Center", "5.0.0.0", "The remote control function requires Filvano Center."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.version);
        const platform::Error error = FVRemoteDevicesTracker::checkWMCVersionInResponse(
            {{QStringLiteral("product"), QString::fromLatin1(c.product)}, {QStringLiteral("version"), QString::fromLatin1(c.version)}});
        // An accepted version yields an error without a description, which compares equal to the
        // empty QString().
        EXPECT_EQ(error.localizedDescription(), c.error ? QString::fromLatin1(c.error) : QString());
    }

    // Refused by the version, nothing is added.
    FakePeerMediaCenterPC pc;
    // Runs the same check through a real add: the ping reply reports the old version, and the
    // refusal must leave the list untouched.
    FakePeerMediaCenterPC::State old = pc.state();
    old.version = QStringLiteral("4.0.5.106");
    pc.setState(old);
    EXPECT_EQ(add(target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408)).localizedDescription(),
              QString::fromLatin1(upgrade));
    EXPECT_TRUE(tracker().remoteServers().isEmpty());
}

TEST_F(FVRemoteDevicesTrackerTest, ABridgeListsItsPlayersInItsPlace)
{
    FakePeerRemoteBridge bridge;
    // "Laser" is not a player type the tracker knows, so Printer must drop out while the other
    // three keep their order.
    bridge.setDevices({{QStringLiteral("Living"), QStringLiteral("DuneFull"), {}, {}},
                       {QStringLiteral("Bedroom"), QStringLiteral("DuneSimple"), {}, {}},
                       {QStringLiteral("Printer"), QStringLiteral("Laser"), {}, {}},
                       {QStringLiteral("Kitchen"), QStringLiteral("DuneMedium"), {}, {}}});
    // Hall takes index 0, so the bridge's players start at index 1 in the expanded list.
    tracker().setRemoteServers({target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.0.0.5"), 80, 0, QStringLiteral("Hall"))});
    const RemoteModel server = target(RemoteType::RemoteTypeBridgeManual, bridge.address(), 51415, 0, QStringLiteral("Bridge"));
    EXPECT_TRUE(add(server).isNull());
    const RemoteModelList listed = tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
    // The bridge's own name is absent: its players stand where it would have been.
    EXPECT_EQ(names(listed), (QStringList{QStringLiteral("Hall"), QStringLiteral("Living"), QStringLiteral("Bedroom"),
                                          QStringLiteral("Kitchen")}));
    // Index 2 is Bedroom, and its configuration type 2 is derived from the "DuneSimple" text the
    // bridge sent.
    EXPECT_EQ(listed.at(2).duneRemoteConfigurationType(), 2u);
    EXPECT_EQ(listed.at(3).remoteType(), 4u);
    // A bridged player carries the address of its bridge, so commands for Kitchen are sent there
    // and the device name selects the player.
    EXPECT_EQ(listed.at(3).ipAdres(), bridge.address());
    EXPECT_TRUE(tracker().isDuneServerWithIndex(1));

    // The bridge is refused a second time even though the visible list shows only its players, so
    // the check has to look at the stored entries.
    EXPECT_EQ(add(server).localizedDescription(), QStringLiteral("You already have same server"));

    // The bridge relays a player's command string as one value.
    const auto relayed = MediaCenterAPI::synchronousRequestWithCmd(
        MediaCenterCommand::SendRemoteBridgeDeviceCommand,
        {{QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(0, {})}, {QStringLiteral("device"), QStringLiteral("Kitchen")}},
        listed.at(3), listed.at(3).port(), true, 5);
    ASSERT_TRUE(relayed.ok()) << relayed.error().toString().toStdString();
    EXPECT_EQ(relayed.value().toMap().value(QStringLiteral("player_state")).toString(), QStringLiteral("navigator"));
    // The command text is already escaped when it is handed over and must not be escaped again: a
    // second pass would turn %3D into %253D. The bridge decodes it once, and the player receives
    // cmd=status.
    EXPECT_TRUE(bridge.peer().lastRequest().rawQuery.contains(QStringLiteral("commandstring=cmd%3Dstatus")));
    // Index 3 is Kitchen here because the bridge's own list counts Printer. In the expanded list
    // it is 3 because Hall comes first.
    EXPECT_EQ(bridge.devices().at(3).player.commands, QStringList{QStringLiteral("cmd=status")});
}

TEST_F(FVRemoteDevicesTrackerTest, DunePlayersTakeAutodetectFromTheirProtocolVersion)
{
    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), 8080);
    RemoteConfiguration::setDunePort(player.peer().port());
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        // Emptied on each pass, otherwise the second add would be refused as a duplicate.
        tracker().setRemoteServers({});
        FakeDunePlayerState state = player.state();
        state.protocolVersion = version;
        player.setState(state);
        RemoteModel dune = target(RemoteType::RemoteTypeDunePlayer, player.address(), 80, 0, QStringLiteral("Dune"));
        // Each pass starts from the wrong setting: true for version 2, which must end as false,
        // and false for version 3, which must end as true. A tracker that kept the given value
        // would fail both times.
        dune.setAutodetectMediaType(version == 2);
        EXPECT_TRUE(add(dune).isNull());
        ASSERT_EQ(tracker().duneManualServers().size(), 1);
        EXPECT_EQ(tracker().duneManualServers().first().autodetectMediaType(), version == 3);
    }
    // The player from the last pass is still listed, so the same address is refused, with the
    // error in the Dune domain.
    const platform::Error duplicate = add(target(RemoteType::RemoteTypeDunePlayer, player.address(), 80));
    EXPECT_EQ(duplicate.domain(), QStringLiteral("kFVDuneErrorDomain"));
    EXPECT_EQ(duplicate.localizedDescription(), QStringLiteral("You already have a player configured with this IP address"));
}

TEST_F(FVRemoteDevicesTrackerTest, BonjourTargetsAreHiddenByManualOnesAndComeBack)
{
    FakePeerMediaCenterPC pc;
    startBonjour();
    ServerChanges changes;
    mediaCenters().announce(QStringLiteral("DEN-PC"), pc.address(), 51408);
    ASSERT_TRUE(pumpUntil([&] { return tracker().wmcBonjourServers().size() == 1; }));
    // Announced, not chosen: the discovery ping carries no account.
    EXPECT_FALSE(pc.tray().lastRequest().query.contains(QStringLiteral("username")));
    EXPECT_FALSE(pc.tray().lastRequest().query.contains(QStringLiteral("password")));
    EXPECT_EQ(tracker().wmcBonjourServers().first().extender(), 0);

    // Its own tray entry is not listed beside it; wrong ports are ignored.
    trays().announce(QStringLiteral("DEN-PC tray"), pc.address(), 51414);
    mediaCenters().announce(QStringLiteral("Odd"), pc.address(), 51420);
    // 51407 lies just below the host port 51408 and 51420 lies too far above it. Neither may enter
    // the list.
    mediaCenters().announce(QStringLiteral("Low"), pc.address(), 51407);
    // Two entries remain in the full list, the media center and its tray. They share an address,
    // so the visible list shows just one of them.
    ASSERT_TRUE(pumpUntil([&] { return tracker().remoteServers().size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return logged(QStringLiteral("Wrong WMC port number")); }));
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices()), QStringList{QStringLiteral("DEN-PC")});
    // Bonjour targets are never stored.
    EXPECT_TRUE(settings().remoteServers().isEmpty());

    const RemoteModel manual = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den"));
    ASSERT_TRUE(add(manual).isNull());
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicates()), QStringList{QStringLiteral("Den")});
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices()), QStringList{QStringLiteral("Den")});
    // Hiding does not remove anything: the manual entry, the announced media center and the tray
    // are all still held, ready to reappear.
    EXPECT_EQ(tracker().remoteServers().size(), 3);

    // Drops what discovery and the add have posted, so the rows checked below come from the
    // removal.
    changes.changes.clear();
    tracker().removeServers({manual});
    ASSERT_TRUE(pumpUntil([&] { return !changes.changes.isEmpty(); }));
    // Rows refer to the visible list. Den leaves row 0 and DEN-PC, hidden until now, takes row 0,
    // so one removal reports both a deletion and an insertion.
    EXPECT_EQ(changes.changes.last().value(QStringLiteral("inserted")).toList(), QVariantList{qint64(0)});
    EXPECT_EQ(changes.changes.last().value(QStringLiteral("deleted")).toList(), QVariantList{qint64(0)});
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices()), QStringList{QStringLiteral("DEN-PC")});

    // With the media center withdrawn, nothing covers the tray entry any longer and it becomes
    // visible.
    mediaCenters().withdraw(QStringLiteral("DEN-PC"));
    EXPECT_EQ(names(tracker().remoteServersWithoutDuplicatesAndWithBridgeDevices()), QStringList{QStringLiteral("DEN-PC tray")});
    // Stopping the scanners also has to take out the targets they found; the tray was the last
    // one.
    tracker().stopBonjourScannersIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return tracker().remoteServers().isEmpty(); }));
}

TEST_F(FVRemoteDevicesTrackerTest, WakeOnLanSettingsOfABonjourTargetSurviveARestart)
{
    FakePeerMediaCenterPC pc;
    startBonjour();
    mediaCenters().announce(QStringLiteral("DEN-PC"), pc.address(), 51408);
    ASSERT_TRUE(pumpUntil([&] { return tracker().wmcBonjourServers().size() == 1; }));
    const RemoteModel found = tracker().wmcBonjourServers().first();
    RemoteModel woken = found;
    woken.setIsWakeOnLanEnabled(true);
    woken.setMacAdres(QStringLiteral("00:11:22:AA:BB:CC"));
    woken.setTimeout(120);
    // The old model identifies the entry and the new one takes its place, so both versions are
    // needed.
    tracker().replaceServer(found, woken);
    EXPECT_EQ(tracker().wmcBonjourServers().first(), woken);

    // The order imitates a restart: values are written out first, then the store is dropped, and
    // only then the tracker that will read from it. Without the write, changes still in memory
    // could be lost.
    platform::SettingsStore::standard().synchronize();
    platform::SettingsStore::resetStandard();
    FVRemoteDevicesTracker::resetSharedTracker();
    // Forgets the old browsers, so the check inside startBonjour() proves that the new tracker
    // created its own.
    fakeBrowsers().clear();
    startBonjour();
    mediaCenters().announce(QStringLiteral("DEN-PC"), pc.address(), 51408);
    ASSERT_TRUE(pumpUntil([&] { return tracker().wmcBonjourServers().size() == 1; }));
    // The target is found anew and gets its wake settings back, although Bonjour targets are not
    // part of the stored server list. They must therefore be kept separately and matched on
    // discovery.
    const RemoteModel again = tracker().wmcBonjourServers().first();
    EXPECT_TRUE(again.isWakeOnLanEnabled());
    EXPECT_EQ(again.macAdres(), QStringLiteral("00:11:22:AA:BB:CC"));
    EXPECT_EQ(again.timeout(), 120);
}

TEST_F(FVRemoteDevicesTrackerTest, TheCurrentTargetIsKeptByIdentityAcrossListChanges)
{
    const RemoteModel first = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.0.0.5"), 80, 0, QStringLiteral("Hall"));
    const RemoteModel second = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.0.0.6"), 80, 0, QStringLiteral("Den"));
    tracker().setRemoteServers({first, second});
    int posts = 0;
    // Counts only posts without user info, which mark a changed selection; changes to the list
    // carry rows and are left out.
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        FVRemoteDevicesTracker::remoteServerDidChangeNotification, nullptr,
        [&posts](const platform::Notification &note) { posts += note.userInfo.isEmpty() ? 1 : 0; });

    // With two targets the valid indexes are 0 and 1. Both values are ignored and must not post,
    // as the count of 1 below also covers them.
    for (qint64 ignored : {qint64(-1), qint64(2)})
        tracker().setCurrentServerIndex(ignored);
    EXPECT_EQ(tracker().currentServerIndex(), -1);
    tracker().setCurrentServerIndex(1);
    // Choosing the current target again is no change, so the count stays at 1.
    tracker().setCurrentServerIndex(1);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(tracker().status(), RemoteStatusChecking);

    // A target that arrives before the current one moves it, and keys still go to "Den".
    RemoteModel bonjour = target(RemoteType::RemoteTypeMediaCenterBonjour, QStringLiteral("10.0.0.7"), 51408, 0, QStringLiteral("PC"));
    // Den moves from index 1 to 2. A tracker that remembered only the number would now send keys
    // to Hall.
    tracker().setRemoteServers({bonjour, first, second});
    EXPECT_EQ(tracker().currentServerIndex(), 2);
    ASSERT_TRUE(tracker().currentServer());
    EXPECT_EQ(tracker().currentServer()->name(), QStringLiteral("Den"));

    // Changed settings of the same device keep it current.
    RemoteModel renamed = second;
    renamed.setAutodetectMediaType(true);
    // The replacement differs from the chosen model in a setting, so the current target must be
    // recognised as the same device and not by comparing every field.
    tracker().replaceServer(second, renamed);
    EXPECT_EQ(tracker().currentServerIndex(), 2);
    EXPECT_TRUE(tracker().currentServer()->autodetectMediaType());

    tracker().removeServers({renamed});
    // Removing the current target clears the selection instead of passing it to a neighbour, so
    // keys cannot reach a device nobody chose.
    EXPECT_EQ(tracker().currentServerIndex(), -1);
    EXPECT_FALSE(tracker().currentServer());
    EXPECT_EQ(tracker().status(), RemoteStatusUnreachable);
}

TEST_F(FVRemoteDevicesTrackerTest, NamesIndexesAndRenames)
{
    FakePeerMediaCenterPC pc;
    RemoteModel tray = target(RemoteType::RemoteTypeTrayBonjour, pc.address(), 51408, 0, QStringLiteral("Study"));
    tracker().setRemoteServers({target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.0.0.5"), 80, 0, QStringLiteral("Study")),
                                tray});
    // Both entries are called "Study". Without a second argument the tray at index 1 is found,
    // while 5 selects the player at index 0; an unknown name gives notFound.
    EXPECT_EQ(tracker().serverIndexWithName(QStringLiteral("Study")), 1);
    EXPECT_EQ(tracker().serverIndexWithName(QStringLiteral("Study"), 5), 0);
    EXPECT_EQ(tracker().serverIndexWithName(QStringLiteral("Attic")), FVRemoteDevicesTracker::notFound);
    EXPECT_FALSE(tracker().isWmcServerWithIndex(1)); // a tray entry is type 2
    EXPECT_EQ(FVRemoteDevicesTracker::extenderName(3, false), QStringLiteral("Media Center Extender 3"));
    EXPECT_EQ(FVRemoteDevicesTracker::extenderName(3, true), QStringLiteral("Ext. 3"));
    EXPECT_EQ(tracker().extenders().first(), QStringLiteral("Host PC"));

    // The model passed in already carries the new name, while its address says which computer to
    // rename.
    tray.setName(QStringLiteral("Study PC"));
    bool renamed = false;
    tracker().renameBonjourServer(tray, [&](const platform::Error &error) {
        EXPECT_TRUE(error.isNull());
        renamed = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return renamed; }));
    // The rename must reach the computer itself, so the check reads the peer's state and not the
    // tracker's list.
    EXPECT_EQ(pc.state().computerName, QStringLiteral("Study PC"));
}
