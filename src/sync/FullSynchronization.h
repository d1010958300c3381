#pragma once

class FVNetworkManager;

// The full synchronisation: compare the service's collection list with the catalogue and queue
// one operation per difference, with the preference documents that changed on either side.
class FullSynchronization {
public:
    explicit FullSynchronization(FVNetworkManager &manager) : m_manager(manager) {}
    FullSynchronization(const FullSynchronization &) = delete;
    FullSynchronization &operator=(const FullSynchronization &) = delete;

    void synchronizeCollectionSilent(bool silent);
    void synchronousSynchronizeCollectionSilent(bool silent);

private:
    FVNetworkManager &m_manager;
};
