#pragma once

#include <QString>
#include <QVariantList>

// The one tracker of the user's media-center PCs and players. What the shell needs of it for
// now: starting and stopping the Bonjour browsers with the application's life cycle, and the
// current target. The browsers themselves come with the remote-control screens.
class FVRemoteDevicesTracker {
public:
    static FVRemoteDevicesTracker &sharedTracker();

    // Only when remote control and Bonjour are both enabled in the settings.
    void startBonjourScannersIfNeeded();
    void stopBonjourScannersIfNeeded();
    bool isBrowsing() const { return m_browsing; }

    QVariantList remoteServersWithoutDuplicatesAndWithBridgeDevices() const;
    // The largest integer when no target has that name.
    qint64 serverIndexWithName(const QString &name) const;
    void setCurrentServerIndex(qint64 index) { m_currentServerIndex = index; }
    qint64 currentServerIndex() const { return m_currentServerIndex; }

private:
    FVRemoteDevicesTracker() = default;

    bool m_browsing = false;
    qint64 m_currentServerIndex = 0;
};
