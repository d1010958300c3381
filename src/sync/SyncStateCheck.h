#pragma once

#include <QVariantMap>
#include <functional>
#include <memory>

// Whether the device holds the collection as the service last saw it. The results carry
// "synchronized", the stamps "LocalSynchronizedDate" and "syncTimestamp" where known, the
// counters where asked for, or "error". The synchronous forms block for one service request:
// never on the main thread.
class SyncStateCheck {
public:
    static QVariantMap synchronousSyncStateCheck() { return synchronousSyncStateCheckWithIgnoreUnuploaded(false); }
    static QVariantMap synchronousSyncStateCheckWithIgnoreUnuploaded(bool ignoreUnuploaded);
    static QVariantMap synchronousSyncStateCheckWithCounters();
    // Runs the check on a background queue; the completion gets the result on the main queue.
    // `keepAlive` is held until the check has run.
    static void checkSyncState(std::function<void(const QVariantMap &result)> completion, bool checkCounters,
                               std::shared_ptr<void> keepAlive);
    // Checks started and not yet answered on the main queue; whoever takes the settings or the
    // catalogue away waits for none to be left.
    static int checksInFlight();
};
