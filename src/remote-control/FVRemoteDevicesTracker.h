#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "remote-control/RemoteModel.h"
#include "remote-control/RemoteStatusCheck.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class OperationQueue;
}
class RemoteBonjourDiscovery;
class RemotePowerSequences;

// The state of the current target.
enum RemoteStatus : int {
    RemoteStatusUnreachable = 0,
    RemoteStatusReady = 1,
    RemoteStatusStandby = 2,
    RemoteStatusChecking = 4,
};

// The one keeper of the user's remote targets: those entered by hand (stored in the settings)
// and those found by Bonjour (kept while announced), the list the screens index (duplicates
// hidden, bridges replaced by their players), the current target and its status. New targets
// are checked against the device on the tracker's serial queue before they join the list.
//
// The current target is kept by identity, not by position: its index is worked out again after
// every change of the list, so a key never goes to another device; when it is gone there is
// no current target and the status is 0.
class FVRemoteDevicesTracker {
public:
    static inline const QString remoteStatusDidChangeNotification = QStringLiteral("RemoteStatusDidChange");
    static inline const QString remoteServerDidChangeNotification = QStringLiteral("RemoteServerDidChange");
    static inline const QString remoteActionDidStartNotification = QStringLiteral("RemoteActionDidStart");
    static inline const QString remoteActionDidStopNotification = QStringLiteral("RemoteActionDidStop");
    static inline const QString bonjourServersConfigKey = QStringLiteral("BonjourServersConfig");
    static inline const QString mediaCenterServiceType = QStringLiteral("_filvanoremote._tcp");
    static inline const QString trayServiceType = QStringLiteral("_filvanodata._tcp");
    static constexpr qint64 notFound = std::numeric_limits<qint64>::max();

    using ErrorCallback = std::function<void(const platform::Error &error)>;
    using DevicesCallback = std::function<void(const RemoteModelList &devices, const platform::Error &error)>;

    static FVRemoteDevicesTracker &sharedTracker();
    // Tests: the next sharedTracker() is a new tracker that reads the stored list again.
    static void resetSharedTracker();
    // Cancels every operation of the tracker's queue; a running one drops its result.
    static void cancelServerTrackerOperations();
    static QString extenderName(qint64 index, bool shorten);
    static QString nameForDuneRemoteConfigurationType(quint64 type);

    ~FVRemoteDevicesTracker();

    int status() const { return m_status; }
    void setStatus(int status);

    RemoteModelList remoteServers() const;
    void setRemoteServers(const RemoteModelList &servers);
    RemoteModelList wmcBonjourServers() const;
    RemoteModelList wmcManualServers() const;
    RemoteModelList bridgeManualServers() const;
    RemoteModelList duneManualServers() const;
    RemoteModelList remoteServersWithoutDuplicates() const;
    RemoteModelList remoteServersWithoutDuplicatesAndWithBridgeDevices() const;
    bool isServersFound() const;

    qint64 currentServerIndex() const;
    void setCurrentServerIndex(qint64 index);
    std::optional<RemoteModel> currentServer() const;
    std::optional<RemoteModel> serverWithIndex(qint64 index) const;
    // The last entry of the expanded list with the name (and type); notFound when none.
    qint64 serverIndexWithName(const QString &name) const;
    qint64 serverIndexWithName(const QString &name, quint64 remoteType) const;
    bool isWmcServerWithIndex(qint64 index) const;
    bool isDuneServerWithIndex(qint64 index) const;
    QStringList extenders() const;

    // Checks the target against the device and adds it; the completion (main thread) gets a
    // null error on success. A Bonjour target already listed and a bridge device are ignored
    // without a completion.
    // Setting the returned flag drops that one add (and its completion) if it has not finished.
    using CancelToken = std::shared_ptr<std::atomic<bool>>;
    CancelToken addServer(const RemoteModel &server, ErrorCallback callback);
    void replaceServer(const RemoteModel &oldServer, const RemoteModel &newServer);
    void removeServers(const RemoteModelList &servers);
    void renameBonjourServer(const RemoteModel &server, ErrorCallback callback);
    void resetNameForBonjourServer(const RemoteModel &server, ErrorCallback callback);
    void reloadBridgeDevicesForServer(const RemoteModel &bridge, DevicesCallback callback);
    platform::Result<RemoteModelList> reloadBridgeDevicesForServer(const RemoteModel &bridge) const;
    static RemoteModelList bridgeDevicesFromResponse(const QVariant &response, const RemoteModel &bridge);
    // A null error when the ping reply names an acceptable product and version.
    static platform::Error checkWMCVersionInResponse(const QVariantMap &response);

    void startBonjourScannersIfNeeded();
    void stopBonjourScannersIfNeeded();
    // Whether the tracker keeps its browsers running (they may still fail to reach the daemon).
    bool isBrowsing() const;
    void remoteEnabledDidChange();
    void bonjourEnabledDidChange();
    void postServersChanged(const QVariantMap &userInfo);

    // Status checks of the current target. `showErrorWithCodes` is a mask of error codes shown.
    void updateCurrentServerStatus();
    void updateCurrentServerStatusForced(bool forced);
    void updateCurrentServerStatusForced(bool forced, bool sendSelected);
    void updateCurrentServerStatusForced(bool forced, bool sendSelected, int showErrorWithCodes);
    // Command "Selected": tells a media center which target the remote now drives. Synchronous.
    static void sendSelectedToPort(qint64 port, const RemoteModel &server);
    // The power sequences; each starter enters with true, further tries re-enter with false.
    void startWMCFromSleepStateIfResponds(bool first);
    void startWMCFromTrayStateIfResponds(bool first);
    void startDuneFromStandByState(bool first);
    // The status a Dune "player_state" gives.
    static int statusForPlayerState(const QVariant &reply);
    // Whether the next try of a sequence waits on the event clock.
    bool isSequenceTryPending() const;
    int pingCounter() const;

    QStringList mediaCenterNetServices() const;
    QStringList noMediaCenterNetServices() const;

private:
    FVRemoteDevicesTracker();
    void ensureLoaded() const;
    // Runs `work` on the tracker's queue; its outcome reaches `finish` on the main thread unless
    // the tracker's operations were cancelled meanwhile.
    void enqueue(std::function<std::function<void()>()> work);
    // The same, and `work` can ask whether the tracker's operations were cancelled meanwhile.
    void enqueueCancellable(std::function<std::function<void()>(const std::function<bool()> &cancelled)> work);
    RemoteStatusCheck::Host statusCheckHost();
    platform::Error checkAndPrepare(RemoteModel &server) const;
    void appendServer(const RemoteModel &server);
    void updateCurrentAfterListChange();
    static RemoteModelList withoutDuplicates(const RemoteModelList &servers);
    static RemoteModelList expanded(const RemoteModelList &servers);

    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable RemoteModelList m_remoteServers;
    std::optional<RemoteModel> m_currentServer;
    qint64 m_currentServerIndex = -1;
    std::atomic<int> m_status{RemoteStatusUnreachable};
    std::unique_ptr<RemotePowerSequences> m_power;

    std::unique_ptr<RemoteBonjourDiscovery> m_bonjour;
    platform::NotificationToken m_remoteEnabledToken;
    platform::NotificationToken m_bonjourEnabledToken;
};
