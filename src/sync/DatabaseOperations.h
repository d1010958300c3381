#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <memory>

class FVNetworkManager;
class FVNetworkOperation;
class SyncLoadAhead;

// The operations that bring the local catalogue in line with the service for one item: add,
// remove and update a stored title, and add the movie a disc title connects to. Made, not queued.
class DatabaseOperations {
public:
    explicit DatabaseOperations(FVNetworkManager &manager) : m_manager(manager) {}
    DatabaseOperations(const DatabaseOperations &) = delete;
    DatabaseOperations &operator=(const DatabaseOperations &) = delete;

    // The add of a full synchronisation passes the load-ahead that loads and stores its title;
    // without one the operation loads and stores it itself.
    std::shared_ptr<FVNetworkOperation> addToDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                     std::shared_ptr<SyncLoadAhead> ahead = nullptr);
    std::shared_ptr<FVNetworkOperation> addToCollectionOperationForMovieItem(const CollectionItemPtr &movie,
                                                                            const CollectionItemPtr &disc);
    std::shared_ptr<FVNetworkOperation> removeFromDatabaseOperationForItem(const CollectionItemPtr &item);
    std::shared_ptr<FVNetworkOperation> updateInDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                        bool checkSyncState, bool silent,
                                                                        LoadDataSource source);
    // What an add loads of its title.
    static platform::Status loadTitleToAdd(const CollectionItemPtr &item);

private:
    FVNetworkManager &m_manager;
};
