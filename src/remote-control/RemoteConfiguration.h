#pragma once

#include <QString>

// Deployment values of the remote control, read once from "ServiceConfiguration.plist"; each
// can be replaced by an environment variable, and by tests until reset().
class RemoteConfiguration {
public:
    static inline const char *clientTextVariable = "FILVANO_MEDIA_CENTER_CLIENT_TEXT";
    static inline const char *wakeOnLanAddressVariable = "FILVANO_WAKE_ON_LAN_ADDRESS";
    static inline const char *wakeOnLanPortVariable = "FILVANO_WAKE_ON_LAN_PORT";
    static inline const char *dunePortVariable = "FILVANO_DUNE_PORT";

    // The fixed text that "clientcheck" digests together with "clientdate"; the media-center
    // edition and the home server know the same text. Never logged.
    static QString mediaCenterClientText();
    // Where wake-on-LAN packets go: 255.255.255.255, port 9 unless configured.
    static QString wakeOnLanAddress();
    static quint16 wakeOnLanPort();
    // The Dune players' HTTP port: 80 unless configured.
    static quint16 dunePort();

    static void setMediaCenterClientText(const QString &text);
    static void setWakeOnLanDestination(const QString &address, quint16 port);
    static void setDunePort(quint16 port);
    static void reset();
};
