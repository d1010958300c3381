#pragma once

#include "FakePeer.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace filvano::test {

// Holds every request of a fake device until released, so a test can fill a client's queue
// without timing anything.
class RequestGate {
public:
    void hold();
    void release();
    // Called by handlers: waits while held.
    void pass();
    // How many requests wait at the gate now.
    int waiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_waiting = 0;
};

// Told of every request a fake device receives, with the port it came to, on the peer's thread.
using DeviceRequestObserver = std::function<void(quint16 port, const RecordedRequest &request)>;

// Scripted state of one Dune player, standing alone or behind a bridge.
struct FakeDunePlayerState {
    QString playerState = QStringLiteral("navigator");
    int protocolVersion = 3; // 0: no "protocol_version" in the replies
    QString powerCode;       // the infrared code that toggles standby
    // The next command fails ("command_status" "failed"); with an empty description none is sent.
    bool failNext = false;
    QString failDescription;
    QStringList commands; // every command, "cmd=..." then "&name=value" pairs as decoded
};

// A media-center PC of the desktop media-center edition: its tray service (51414), its media
// center (51408) and extenders (51408 + n), all on one loopback address of its own. Replies take
// the shapes of the command protocol; a Ping reply carries no status. A request whose
// "clientcheck" is not the digest of the configured client text and its "clientdate" is refused.
class FakePeerMediaCenterPC {
public:
    struct State {
        QString product = QStringLiteral("Filvano Center");
        QString version = QStringLiteral("4.0.6.1");
        bool mediaCenterRunning = true;
        QVariantList customButtons; // maps of "Name", "Label", "Group"; sent when not empty
        QString computerName = QStringLiteral("Den PC");
    };

    // Tries `address`, then 127.N.0.2 for growing N, until every port binds (other processes may
    // run the same fakes).
    explicit FakePeerMediaCenterPC(const QString &address = QStringLiteral("127.0.0.2"), QList<int> extenders = {3});
    ~FakePeerMediaCenterPC();

    QString address() const;
    FakePeer &tray();
    FakePeer &mediaCenter(int extender = 0);
    State state() const;
    void setState(const State &state);
    RequestGate &gate();
    // Every request to any of its ports, oldest first, with "port" in each.
    QList<QPair<quint16, RecordedRequest>> requests() const;
    void clearRequests();
    void setRequestObserver(DeviceRequestObserver observer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A remote bridge (51415) relaying Dune command strings to the players it knows by name.
class FakePeerRemoteBridge {
public:
    struct Device {
        QString name;
        QString type; // "DuneFull", "DuneMedium", "DuneSimple", "Dune", or another kind
        FakeDunePlayerState player;
        QVariantList customButtons;
    };

    explicit FakePeerRemoteBridge(const QString &address = QStringLiteral("127.0.0.3"));
    ~FakePeerRemoteBridge();

    QString address() const;
    FakePeer &peer();
    QList<Device> devices() const;
    void setDevices(const QList<Device> &devices);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// How a remote bridge answers a command for one of its devices (`device` null when the name
// matched none): "Selected", "SendCustomButton", "ListCustomButtons" and
// "SendRemoteBridgeDeviceCommand", whose command string runs on the device's player. Null for
// any other command. Shared by the bridge above and the home server's own bridge.
std::optional<FakeResponse> answerBridgeDeviceCommand(const QString &command, const RecordedRequest &request,
                                                      FakePeerRemoteBridge::Device *device);

// A Dune player answering "/cgi-bin/do" on its port (80 unless the configured Dune port says
// otherwise).
class FakePeerDunePlayer {
public:
    explicit FakePeerDunePlayer(const QString &address = QStringLiteral("127.0.0.4"), quint16 port = 0);
    ~FakePeerDunePlayer();

    QString address() const;
    FakePeer &peer();
    FakeDunePlayerState state() const;
    void setState(const FakeDunePlayerState &state);
    void setRequestObserver(DeviceRequestObserver observer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace filvano::test
