#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Name resolution, the machine's own addresses, the ARP table and wake-on-LAN. Stateless and
// synchronous: lookups block for as long as the resolver takes.
class NetHost {
public:
    // Numeric addresses in the resolver's order; nullopt when resolution fails.
    static std::optional<QStringList> addressesForHostname(const QString &hostname);
    static QString addressForHostname(const QString &hostname);
    // Nullopt when the text is not a numeric address or has no name.
    static std::optional<QStringList> hostnamesForAddress(const QString &address);
    static QString hostnameForAddress(const QString &address);
    // The IPv4 addresses of the machine's interfaces, without 127.0.0.1.
    static QStringList ipAddresses();
    // The link-layer addresses of the interfaces, "XX:XX:XX:XX:XX:XX", without the all-zero one
    // and 00:00:00:00:00:FF.
    static QStringList ethernetAddresses();
    // The MAC address of a host in the ARP table; a null text for anything but an IPv4 address
    // or a host the table does not know.
    static QString macAdressForHostWithIp(const QString &ip);
    // `arpTable`: the text of /proc/net/arp; tests hand their own.
    static QString macAdressForHostWithIp(const QString &ip, const QByteArray &arpTable);
    // Sends the magic packet to the configured wake-on-LAN destination. Takes the MAC as 12 bare
    // hexadecimal digits or six colon-separated pairs; false when it is neither or the packet
    // could not be handed to the network.
    static bool sendWakeOnLanToHostWithMac(const QString &mac);
    // The 102 bytes: six 0xFF, then the MAC's six bytes sixteen times; empty for a bad MAC.
    static QByteArray magicPacketForMac(const QString &mac);
};
