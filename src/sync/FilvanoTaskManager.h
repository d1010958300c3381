#pragma once

#include "sync/AddToCollectionOperationOptions.h"
#include "service/tasks/TaskManager.h"

#include <memory>

class FVNetworkManager;
class VOVovazuduZeridav;
class UserDefaultsManager;

// The application's one task manager, made by the synchroniser. It holds the services its
// operations need, and joins a request for adding titles, signing in with Apple or uploading a
// statistics image to an equal operation still registered, so a double tap does not send the
// same work to the service twice.
class FilvanoTaskManager : public TaskManager {
public:
    static inline const QString defaultName = QStringLiteral("FilvanoTaskManager");
    static constexpr int defaultMaxConcurrentOperationCount = 5;

    FilvanoTaskManager(const QString &name, QualityOfService qualityOfService, int maxConcurrentOperationCount,
                       FVNetworkManager *networkManager, VOVovazuduZeridav *databaseManager,
                       UserDefaultsManager *userDefaultsManager);

    // The application's manager: "FilvanoTaskManager", utility, 5 at once, with the shared
    // catalogue database and settings store.
    static std::shared_ptr<FilvanoTaskManager> create(FVNetworkManager *networkManager);

    FVNetworkManager *networkManager() const { return m_networkManager; }
    VOVovazuduZeridav *databaseManager() const { return m_databaseManager; }
    UserDefaultsManager *userDefaultsManager() const { return m_userDefaultsManager; }
    platform::DispatchQueue &utilityQueue() { return *m_utilityQueue; }

    // Builds one of the application's tasks: the operation runs once (no retry policy).
    template <typename Op>
    Task<typename Op::ResultType> makeTask(typename Op::OptionsType options)
    {
        std::shared_ptr<OperationWrapper<typename Op::ResultType>> wrapper;
        {
            std::lock_guard lock(accessLock());
            wrapper = instantiateOperationWrapperNoLock(makeOperationGroup<Op>(std::move(options)), {});
        }
        return Task<typename Op::ResultType>(std::move(wrapper));
    }

    // Adds the records to the user's collection, in order; joins an equal add still registered.
    Task<AddToCollectionOperationResult> addToCollection(const CollectionItemList &collectionItems);

    // Operation classes whose requests join an equal registered operation.
    static bool joinsEqualRequests(const QString &operationTypeName);

protected:
    std::shared_ptr<ManagedOperation> resolveOperation(const std::shared_ptr<ManagedOperation> &operation,
                                                       const QList<std::shared_ptr<ManagedOperation>> &allOperations) override;

private:
    FVNetworkManager *const m_networkManager;
    VOVovazuduZeridav *const m_databaseManager;
    UserDefaultsManager *const m_userDefaultsManager;
    std::shared_ptr<platform::DispatchQueue> m_utilityQueue;
};
