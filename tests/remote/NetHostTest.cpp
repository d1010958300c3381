/*
 * Checks the host helpers without needing a real network neighbour. Wake-on-LAN packets are
 * directed to a UDP socket on the loopback address, ARP lookups read a table handed in as text,
 * and the name lookups use inputs whose answer is the same on any machine.
 */
#include "RemoteFixture.h"
#include "remote-control/NetHost.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace filvano::test;

class NetHostTest : public RemoteTest {};

TEST_F(NetHostTest, WakeOnLanSendsTheMagicPacketForBothMacForms)
{
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    // Port 0 let the system choose a free port, so the destination can be set only after the bind.
    RemoteConfiguration::setWakeOnLanDestination(QStringLiteral("127.0.0.1"), listener.localPort());

    // Six 0xFF bytes and then the six-byte MAC sixteen times: 6 + 16 x 6 = 102 bytes.
    QByteArray expected(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        expected += QByteArray::fromHex("001122aabbcc");
    // A bare MAC used to send nothing.
    for (const QString &mac : {QStringLiteral("00:11:22:aa:bb:cc"), QStringLiteral("001122AABBCC")}) {
        SCOPED_TRACE(mac.toStdString());
        ASSERT_TRUE(NetHost::sendWakeOnLanToHostWithMac(mac));
        ASSERT_TRUE(pumpUntil([&] { return listener.hasPendingDatagrams(); }));
        // Reading the datagram empties the socket, so the next form of the MAC has to bring its
        // own.
        QByteArray datagram(int(listener.pendingDatagramSize()), Qt::Uninitialized);
        listener.readDatagram(datagram.data(), datagram.size());
        EXPECT_EQ(datagram.size(), 102);
        EXPECT_EQ(datagram, expected);
    }
    // Empty, too short, and twelve characters of which the last is no hex digit.
    for (const QString &mac : {QStringLiteral(""), QStringLiteral("00:11:22"), QStringLiteral("00112233445G")})
        EXPECT_FALSE(NetHost::sendWakeOnLanToHostWithMac(mac)) << mac.toStdString();
}

TEST_F(NetHostTest, ArpTableAndNameLookups)
{
    const QByteArray table =
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.168.1.20     0x1         0x2         00:11:22:aa:bb:cc     *        eth0\n"
        "192.168.1.21     0x1         0x0         00:00:00:00:00:00     *        eth0\n";
    // The table has the address in lower case, but it is returned in upper case.
    EXPECT_EQ(NetHost::macAdressForHostWithIp(QStringLiteral("192.168.1.20"), table), QStringLiteral("00:11:22:AA:BB:CC"));
    EXPECT_TRUE(NetHost::macAdressForHostWithIp(QStringLiteral("192.168.1.21"), table).isNull()); // incomplete
    EXPECT_TRUE(NetHost::macAdressForHostWithIp(QStringLiteral("192.168.1.22"), table).isNull());
    EXPECT_TRUE(NetHost::macAdressForHostWithIp(QStringLiteral("fe80::1"), table).isNull());
    EXPECT_TRUE(NetHost::macAdressForHostWithIp(QStringLiteral("den-pc"), table).isNull());

    // The .invalid domain is reserved and never resolves.
    EXPECT_TRUE(NetHost::addressForHostname(QStringLiteral("no-such-host.invalid")).isNull());
    EXPECT_EQ(NetHost::addressForHostname(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(NetHost::hostnamesForAddress(QStringLiteral("not an address")));
    // On a machine without a suitable interface the list may be empty, and then this loop checks
    // nothing.
    for (const QString &mac : NetHost::ethernetAddresses())
        EXPECT_NE(mac, QStringLiteral("00:00:00:00:00:00"));
    EXPECT_FALSE(NetHost::ipAddresses().contains(QStringLiteral("127.0.0.1")));
}
