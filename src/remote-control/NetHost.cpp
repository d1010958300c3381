/*
 * Resolves host names and addresses, lists this machine's IPv4 and hardware addresses, finds a
 * neighbour's MAC in the kernel's ARP table and broadcasts wake-up packets. The work is done with
 * blocking system calls on the caller's thread, and no state is kept between calls. Lists obtained
 * from the system are copied into Qt strings before being freed. MACs leave here in one form,
 * upper-case pairs joined by colons, which formatMac produces for both the local and the ARP
 * lookup.
 */
#include "remote-control/NetHost.h"

#include "platform/foundation/Log.h"
#include "remote-control/RemoteConfiguration.h"
#include "settings/StringCustoms.h"

#include <QFile>
#include <QHostAddress>
#include <QList>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives the address as digits without asking a name server; a null string means it could not be
// formatted.
QString numericHost(const sockaddr *address, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return QString::fromLatin1(host);
}

// Reads exactly six bytes, so callers must check the length first.
QString formatMac(const unsigned char *bytes)
{
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                             bytes[5]);
}

// The six bytes of a MAC in either form the editor accepts.
std::optional<QByteArray> macBytes(const QString &mac)
{
    // fromHex skips characters that are not hex digits instead of failing, which is why the size
    // is checked both before and after decoding. "00:1A:2B:3C:4D:5E" becomes 12 digits, then 6
    // bytes.
    if (!StringCustoms::isMacAdress(mac))
        return std::nullopt;
    QString digits = mac;
    digits.remove(QLatin1Char(':'));
    if (digits.size() != 12)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    if (bytes.size() != 6)
        return std::nullopt;
    return bytes;
}

} // namespace

// No value means the lookup failed or the name was empty, which differs from an empty list, where
// no address could be formatted. The order of the resolver is kept.
std::optional<QStringList> NetHost::addressesForHostname(const QString &hostname)
{
    addrinfo hints = {};
    // Without a socket type getaddrinfo returns each address once per type. The family stays
    // unspecified, so IPv6 addresses can appear too.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (hostname.isEmpty() || getaddrinfo(hostname.toUtf8().constData(), nullptr, &hints, &list) != 0)
        return std::nullopt;
    QStringList addresses;
    for (addrinfo *entry = list; entry; entry = entry->ai_next) {
        const QString text = numericHost(entry->ai_addr, entry->ai_addrlen);
        if (!text.isEmpty() && !addresses.contains(text))
            addresses.append(text);
    }
    freeaddrinfo(list);
    return addresses;
}

QString NetHost::addressForHostname(const QString &hostname)
{
    const auto addresses = addressesForHostname(hostname);
    return addresses && !addresses->isEmpty() ? addresses->first() : QString();
}

std::optional<QStringList> NetHost::hostnamesForAddress(const QString &address)
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    // Accepts only a literal address; a host name fails here without a lookup.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *list = nullptr;
    if (address.isEmpty() || getaddrinfo(address.toUtf8().constData(), nullptr, &hints, &list) != 0)
        return std::nullopt;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name an error; otherwise the digits would come back
    // as if they were a name. The list must outlive this call, because the address lies inside it.
    const int result = getnameinfo(list->ai_addr, list->ai_addrlen, host, sizeof host, nullptr, 0, NI_NAMEREQD);
    freeaddrinfo(list);
    if (result != 0)
        return std::nullopt;
    return QStringList{QString::fromUtf8(host)};
}

QString NetHost::hostnameForAddress(const QString &address)
{
    const auto names = hostnamesForAddress(address);
    return names && !names->isEmpty() ? names->first() : QString();
}

QStringList NetHost::ipAddresses()
{
    QStringList result;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before the family. The
        // family test also justifies the sockaddr_in size used below.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const QString address = numericHost(entry->ifa_addr, sizeof(sockaddr_in));
        if (address.isEmpty() || address == QLatin1String("127.0.0.1"))
            continue;
        platform::logf("%@ ip: %@", QString::fromUtf8(entry->ifa_name), address);
        result.append(address);
    }
    freeifaddrs(list);
    return result;
}

QStringList NetHost::ethernetAddresses()
{
    QStringList result;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // On Linux the AF_PACKET entries of this list carry the hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        // formatMac reads six bytes, so links with shorter addresses are skipped.
        if (link->sll_halen < 6)
            continue;
        const QString mac = formatMac(link->sll_addr);
        if (mac == QLatin1String("00:00:00:00:00:00") || mac == QLatin1String("00:00:00:00:00:FF"))
            continue;
        platform::logf("%@ mac: %@", QString::fromUtf8(entry->ifa_name), mac);
        result.append(mac);
    }
    freeifaddrs(list);
    return result;
}

// Finds only hosts that the kernel currently has in its ARP table; others give a null string. A
// malformed IPv4 address is turned away before the file is opened.
QString NetHost::macAdressForHostWithIp(const QString &ip)
{
    in_addr parsed = {};
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &parsed) != 1)
        return {};
    QFile table(QStringLiteral("/proc/net/arp"));
    if (!table.open(QIODevice::ReadOnly)) {
        platform::logLine(QStringLiteral("Error retrieving mac adress"));
        return {};
    }
    return macAdressForHostWithIp(ip, table.readAll());
}

QString NetHost::macAdressForHostWithIp(const QString &ip, const QByteArray &arpTable)
{
    in_addr wanted = {};
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &wanted) != 1)
        return {};
    // "IP address  HW type  Flags  HW address  Mask  Device", a header line first.
    const QList<QByteArray> lines = arpTable.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 4)
            continue;
        in_addr address = {};
        if (inet_pton(AF_INET, fields.at(0).constData(), &address) != 1 || address.s_addr != wanted.s_addr)
            continue;
        const QByteArray hardware = QByteArray::fromHex(QByteArray(fields.at(3)).replace(':', ""));
        // An incomplete entry (flags without ATF_COM) has no address yet.
        if (hardware.size() < 6 || (fields.at(2).toInt(nullptr, 16) & ATF_COM) == 0)
            continue;
        return formatMac(reinterpret_cast<const unsigned char *>(hardware.constData()));
    }
    return {};
}

QByteArray NetHost::magicPacketForMac(const QString &mac)
{
    const auto bytes = macBytes(mac);
    if (!bytes)
        return {};
    // Six 0xFF bytes, then the MAC sixteen times: 6 + 16 * 6 = 102 bytes. An empty result
    // therefore always means a malformed MAC.
    QByteArray packet(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        packet.append(*bytes);
    return packet;
}

// False means the MAC, the socket or the configured address was unusable. True does not say that
// the host woke up.
bool NetHost::sendWakeOnLanToHostWithMac(const QString &mac)
{
    const QByteArray packet = magicPacketForMac(mac);
    if (packet.isEmpty()) {
        platform::logLine(QStringLiteral("Error sending wake on lan packet"));
        return false;
    }
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    // Sending to a broadcast address is refused by the system unless SO_BROADCAST is set. If no
    // socket was created, setsockopt is not reached and there is nothing to close.
    if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        if (socket >= 0)
            ::close(socket);
        platform::logLine(QStringLiteral("Error sending wake on lan packet"));
        return false;
    }
    // The port stays 0, which lets the system choose the local one.
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local);

    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(RemoteConfiguration::wakeOnLanPort());
    // The configured address must be dotted IPv4; a host name is not resolved here.
    if (inet_pton(AF_INET, RemoteConfiguration::wakeOnLanAddress().toLatin1().constData(), &destination.sin_addr) != 1) {
        ::close(socket);
        platform::logLine(QStringLiteral("Error sending wake on lan packet"));
        return false;
    }
    // Handed to the network is all that counts: nothing answers a wake-up packet.
    ::sendto(socket, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&destination),
             sizeof destination);
    ::close(socket);
    return true;
}
