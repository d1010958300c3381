#pragma once

#include "platform/foundation/OperationQueue.h"
#include "sync/FVNetworkOperation.h"

#include <QList>
#include <functional>
#include <memory>
#include <mutex>

// The synchroniser's queue of sync operations. It announces every operation added to it
// ("nCollectionItemDidAddToSyncQueue", on the adding thread) and tells its observer each time
// its count of unfinished operations changes.
class FVNetworkOperationQueue : public platform::OperationQueue {
public:
    static inline const QString didAddToSyncQueueNotification = QStringLiteral("nCollectionItemDidAddToSyncQueue");

    // Runs on the thread that changed the count, one call at a time, in the order of the changes.
    using CountObserver = std::function<void(int operationCount)>;

    explicit FVNetworkOperationQueue(const QString &name = QStringLiteral("FVNetworkOperationQueue"));
    ~FVNetworkOperationQueue();

    void setOperationCountObserver(CountObserver observer);

    // userInfo: the operation's service id to its type; none when it has no service id.
    bool addOperation(const std::shared_ptr<FVNetworkOperation> &operation);
    // userInfo: each service id to its type; an operation without one contributes the null key
    // (the empty text), and operations sharing an id keep one entry.
    void addOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations, bool waitUntilFinished);

    // The unfinished operations, waiting or running, in the order added.
    QList<std::shared_ptr<FVNetworkOperation>> networkOperations() const;
    // The count the observer was last told.
    int observedOperationCount() const;
    // Runs `block` with the observed count while no count change can be reported.
    void withObservedCount(const std::function<void(int operationCount)> &block) const;

private:
    bool track(const std::shared_ptr<FVNetworkOperation> &operation);

    // Shared with the finished observers, which may outlive the queue.
    struct CountState {
        std::recursive_mutex mutex;
        int count = 0;
        CountObserver observer;
        void changed(int delta);
    };
    std::shared_ptr<CountState> m_countState;
};
