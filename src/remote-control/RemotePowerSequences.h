#pragma once

#include "remote-control/RemoteModel.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The power sequences of the current target: wake a sleeping media-centre PC, start the media
// centre from its tray program, bring a Dune player out of standby. Each starter enters with
// true and sends the first command; further tries re-enter with false, one second apart on the
// event clock, until the device answers (ready) or the tries run out (a fresh status check).
class RemotePowerSequences {
public:
    // `work` runs on the tracker's queue and can ask whether the tracker's operations were
    // cancelled meanwhile; what it returns runs on the main thread.
    using Work = std::function<std::function<void()>(const std::function<bool()> &cancelled)>;

    // What the sequences ask of the tracker.
    struct Host {
        std::function<std::optional<RemoteModel>()> currentServer;
        std::function<void(int status)> setStatus;
        // A status check of the current target that runs even while one is under way.
        std::function<void()> forceStatusCheck;
        std::function<void(Work work)> enqueueCancellable;
        // Drops every queued and running operation of the tracker.
        std::function<void()> cancelOperations;
    };

    explicit RemotePowerSequences(Host host);
    ~RemotePowerSequences();
    RemotePowerSequences(const RemotePowerSequences &) = delete;
    RemotePowerSequences &operator=(const RemotePowerSequences &) = delete;

    void startWMCFromSleepStateIfResponds(bool first);
    void startWMCFromTrayStateIfResponds(bool first);
    void startDuneFromStandByState(bool first);

    // Whether the next try of a sequence waits on the event clock.
    bool isTryPending() const { return m_tryPending; }
    int pingCounter() const { return m_pingCounter; }

private:
    using Sequence = void (RemotePowerSequences::*)(bool first);
    void scheduleTry(Sequence sequence);
    void giveUp(int action);
    // What a try does next: another try while tries are left, else give up.
    std::function<void()> tryAgainOrGiveUp(Sequence sequence, int action);
    std::function<void()> becomeReady();

    Host m_host;
    std::atomic<int> m_pingCounter{0};
    std::atomic<bool> m_tryPending{false};
    std::unique_ptr<QObject> m_timerContext;
};
