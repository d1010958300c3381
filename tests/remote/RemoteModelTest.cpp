/*
 * Checks that a remote record survives archiving, comparison, hashing and copying, and that an
 * absent value stays distinct from one that was set. The plain tests work on records in memory,
 * mostly on a bridge that contains a device, so nested data is exercised along with top-level
 * data. The last test needs the fixture because it goes through the shared settings and the
 * tracker, which are reset between writing and reading.
 */
#include "RemoteFixture.h"
#include "remote-control/RemoteModel.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// The nested device has a custom button of its own, so archiving and comparing the bridge have to
// descend two levels. The bridge's own buttons are left unset and therefore absent.
RemoteModel bridgeWithDevices()
{
    RemoteModel device;
    device.setRemoteType(RemoteType::RemoteTypeBridgeDevice);
    device.setName(QStringLiteral("Bedroom Dune"));
    device.setIpAdres(QStringLiteral("10.0.0.9"));
    device.setPort(51415);
    device.setDuneRemoteConfigurationType(2);
    device.setCustomButtons(QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("b1")},
                                                     {QStringLiteral("Label"), QStringLiteral("Lights")},
                                                     {QStringLiteral("Group"), QStringLiteral("Room")}}});
    RemoteModel bridge;
    bridge.setRemoteType(RemoteType::RemoteTypeBridgeManual);
    bridge.setName(QStringLiteral("Compatible Bridge Device"));
    bridge.setIpAdres(QStringLiteral("10.0.0.9"));
    bridge.setPort(51415);
    bridge.setMacAdres(QStringLiteral("00:11:22:AA:BB:CC"));
    bridge.setTimeout(120);
    bridge.setIsWakeOnLanEnabled(true);
    bridge.setIsServer(true);
    bridge.setBridgeDevices(RemoteModelList{device});
    return bridge;
}

} // namespace

TEST(RemoteModelTest, ArchiveRoundTripKeepsEqualityAndHashAlsoForNestedDevices)
{
    const RemoteModel bridge = bridgeWithDevices();
    const RemoteModel read = RemoteModel::fromVariant(bridge.toVariant());
    EXPECT_EQ(read, bridge);
    EXPECT_EQ(read.hash(), bridge.hash());
    // Stops the test here if the device list got lost, as the next line dereferences it.
    ASSERT_TRUE(read.bridgeDevices());
    EXPECT_EQ(read.bridgeDevices()->first().customButtons(), bridge.bridgeDevices()->first().customButtons());

    // An older list without most keys reads them as absent, 0 or off.
    const RemoteModel old = RemoteModel::fromVariant(QVariantMap{{QStringLiteral("name"), QStringLiteral("Den")}});
    EXPECT_EQ(old.name(), QStringLiteral("Den"));
    EXPECT_TRUE(old.ipAdres().isNull());
    EXPECT_TRUE(old.macAdres().isNull());
    EXPECT_FALSE(old.customButtons());
    EXPECT_FALSE(old.bridgeDevices());
    EXPECT_EQ(old.port(), 0);
    EXPECT_FALSE(old.isWakeOnLanEnabled());
}

TEST(RemoteModelTest, AbsentDiffersFromEmptyAndEveryFieldCounts)
{
    RemoteModel absent;
    RemoteModel empty;
    empty.setMacAdres(QStringLiteral(""));
    EXPECT_FALSE(absent == empty);
    RemoteModel noButtons;
    // An empty list is a value that was set, and must not compare equal to a list that was never
    // set.
    noButtons.setCustomButtons(QVariantList());
    EXPECT_FALSE(absent == noButtons);

    const RemoteModel base = bridgeWithDevices();
    // Each entry gives one field a value that the bridge does not have, such as port 51416 for
    // 51415 or timeout 0 for 120. If the comparison skipped that field, both records would count
    // as equal.
    const QList<std::function<void(RemoteModel &)>> changes = {
        [](RemoteModel &m) { m.setName(QStringLiteral("Other")); },
        [](RemoteModel &m) { m.setPort(51416); },
        [](RemoteModel &m) { m.setExtender(1); },
        [](RemoteModel &m) { m.setTimeout(0); },
        [](RemoteModel &m) { m.setAutodetectMediaType(true); },
        [](RemoteModel &m) { m.setIsServer(false); },
        [](RemoteModel &m) { m.setDuneRemoteConfigurationType(1); },
        [](RemoteModel &m) { m.setCustomButtons(QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("x")}}}); },
        [](RemoteModel &m) { m.setBridgeDevices(RemoteModelList{}); },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each round, so that one difference alone has to be enough. The trace
        // names the index of the change that went unnoticed.
        RemoteModel changed = base;
        changes.at(i)(changed);
        EXPECT_FALSE(changed == base);
    }
}

TEST(RemoteModelTest, EmptyRecordHashAndSharedDevicesOfACopy)
{
    // Thirteen steps of "times 31, plus the field's value", starting at 1, give 31^13 when the
    // values are 0. The last three steps add 1237 each, which contributes 1237 * (961 + 31 + 1) =
    // 1237 * 993. 31^13 exceeds 64 bits, but unsigned arithmetic wraps in a defined way, so the
    // result is still exact to compare.
    quint64 expected = 1;
    for (int i = 0; i < 13; ++i)
        expected *= 31;
    expected += quint64(1237) * 993;
    EXPECT_EQ(RemoteModel().hash(), expected);

    const RemoteModel source = bridgeWithDevices();
    RemoteModel copy = source;
    EXPECT_EQ(copy, source);
    // A copy shares the device list instead of cloning it, so both pointers are the same.
    // Top-level fields are separate, as the renaming below shows.
    EXPECT_EQ(copy.bridgeDevices().get(), source.bridgeDevices().get());
    copy.setName(QStringLiteral("Changed"));
    EXPECT_EQ(source.name(), QStringLiteral("Compatible Bridge Device"));
}

class RemoteModelStoreTest : public RemoteTest {};

TEST_F(RemoteModelStoreTest, AListStoredByTheSettingsLoadsUnchanged)
{
    // As the settings store holds it today: value trees under the thirteen keys.
    const QVariantList stored{
        QVariantMap{{QStringLiteral("name"), QStringLiteral("Den")},
                    {QStringLiteral("remoteType"), qint64(0)},
                    {QStringLiteral("ipAdres"), QStringLiteral("192.168.1.20")},
                    {QStringLiteral("port"), qint64(51411)},
                    {QStringLiteral("duneRemoteConfigurationType"), qint64(0)},
                    {QStringLiteral("autodetectMediaType"), false},
                    {QStringLiteral("macAdres"), QStringLiteral("00:11:22:AA:BB:CC")},
                    {QStringLiteral("extender"), qint64(3)},
                    {QStringLiteral("timeout"), qint64(120)},
                    {QStringLiteral("isWakeOnLanEnabled"), true},
                    {QStringLiteral("isServer"), false}},
        bridgeWithDevices().toVariant()};
    settings().setRemoteServers(stored);
    // Dropping both shared objects makes the list come back from the store and not from an
    // instance that still remembers it.
    UserDefaultsManager::resetSharedManager();
    FVRemoteDevicesTracker::resetSharedTracker();

    const RemoteModelList servers = tracker().remoteServers();
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers.at(0).extender(), 3);
    EXPECT_EQ(servers.at(0).macAdres(), QStringLiteral("00:11:22:AA:BB:CC"));
    // The first record has eleven of the keys, without buttons or devices. Writing it back has to
    // leave those two out again, since adding them even with empty values would make the lists
    // differ.
    EXPECT_EQ(RemoteModel::toVariantList(servers), stored);
}
