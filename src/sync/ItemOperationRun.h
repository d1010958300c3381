#pragma once

#include "platform/foundation/Error.h"
#include "sync/FVNetworkOperation.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FVNetworkManager;

// One run of the item-operation pattern inside an operation's body: start report, optional
// state check, steps skipped once cancelled and stopping at the first error, then the finish
// that reports the stop and ends the synchronisation on an error.
class ItemOperationRun {
public:
    // How a failure ends the synchronisation, and the type the stop reports carry then.
    struct FailureEnd {
        quint64 stopType = 0;
        bool silent = false;
        // Whether a device found not synchronised gets the synchronisation prompt.
        bool promptWhenNotSynchronized = true;
    };

    ItemOperationRun(FVNetworkManager &manager, std::weak_ptr<FVNetworkOperation> operation, QString serviceId,
                     FailureEnd failureEnd);

    bool isCancelled() const;
    // Did-start, always with type 0.
    void start();
    // False when the check ended the run (it has reported and ended the synchronisation).
    bool checkSyncState();
    // Records an error found outside a step (the offline check); later steps are skipped.
    void fail(const platform::Error &error);
    void step(const std::function<platform::Status()> &step);
    // Leaves the title out of this run without ending the synchronisation: later steps are
    // skipped, and the finish reports a stop without error and runs no success actions.
    void skip();
    // Cancelled: did-stop without error. Error: did-stop with it and the end of the
    // synchronisation. Otherwise the success actions run, then did-stop with `successType` and
    // the message they leave in `message`.
    void finish(quint64 successType, const std::function<void(QString &message)> &onSuccess);

private:
    FVNetworkManager &m_manager;
    std::weak_ptr<FVNetworkOperation> m_operation;
    QString m_serviceId;
    FailureEnd m_failureEnd;
    std::optional<platform::Error> m_error;
    bool m_skipped = false;
};

// An operation of `type` whose body reports its start and then runs `body`; the block keeps
// the synchroniser alive until it has run.
std::shared_ptr<FVNetworkOperation> makeItemOperation(FVNetworkManager &manager, const QString &serviceId,
                                                     FVNetworkOperationType type,
                                                     ItemOperationRun::FailureEnd failureEnd,
                                                     std::function<void(ItemOperationRun &run)> body);
