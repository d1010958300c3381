#pragma once

#include "sync/CollectionComparison.h"
#include "sync/RemovalConfirmation.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class FVNetworkManager;

// The full synchronisation: compare the service's collection list with the catalogue and queue
// one operation per difference, with the preference documents that changed on either side.
class FullSynchronization {
public:
    explicit FullSynchronization(FVNetworkManager &manager) : m_manager(manager) {}
    FullSynchronization(const FullSynchronization &) = delete;
    FullSynchronization &operator=(const FullSynchronization &) = delete;

    void synchronizeCollection() { synchronizeCollectionSilent(false); }
    void synchronizeCollectionSilent(bool silent);
    // Blocks its thread until the operations are queued or the run has ended; neither checks nor
    // sets isSyncing. Silent only silences "Already Synchronized" after a compared list.
    void synchronousSynchronizeCollection() { synchronousSynchronizeCollectionSilent(false); }
    void synchronousSynchronizeCollectionSilent(bool silent);
    // The next run removes what the service lacks without asking: the user emptied the account.
    void approveRemovalsOfNextRun() { m_removals.approveNextRun(); }

private:
    // Takes the removals out of `changes` and asks the user when they would empty the catalogue
    // or most of a larger one; true when it did.
    bool holdMassRemoval(QList<CollectionComparison::Change> &changes, qsizetype held);
    // Titles of `local` whose personal-data upload was never confirmed get an update that sends
    // it again; the keys of those held here join `held`.
    static void updatePendingUploads(QList<CollectionComparison::Change> &changes, CollectionComparison::Kind kind,
                                     const CollectionComparison::LocalRows &local, const QStringList &pending,
                                     QSet<QString> &held);

    FVNetworkManager &m_manager;
    RemovalConfirmation m_removals;
};
