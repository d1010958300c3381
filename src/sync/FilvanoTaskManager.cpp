/*
 * Builds the application's tasks and decides when a new request shares an operation that is still
 * unfinished. create supplies the shared services, and addToCollection packs them with the records
 * into the options of one operation. resolveOperation then chooses between a new operation and the
 * registered ones, first by type name and then by hash.
 */
#include "sync/FilvanoTaskManager.h"

#include "database/VOVovazuduZeridav.h"
#include "sync/AddToCollectionOperation.h"
#include "settings/UserDefaultsManager.h"

#include <QSet>

// The services are kept as plain pointers and are not deleted here, so they must outlive the
// manager. The queue's name derives from the manager's: "FilvanoTaskManager" gives
// "FilvanoTaskManager.utilityQueue".
FilvanoTaskManager::FilvanoTaskManager(const QString &name, QualityOfService qualityOfService,
                                       int maxConcurrentOperationCount, FVNetworkManager *networkManager,
                                       VOVovazuduZeridav *databaseManager, UserDefaultsManager *userDefaultsManager)
    : TaskManager(name, qualityOfService, maxConcurrentOperationCount),
      m_networkManager(networkManager),
      m_databaseManager(databaseManager),
      m_userDefaultsManager(userDefaultsManager),
      m_utilityQueue(platform::DispatchQueue::createSerial(name + QStringLiteral(".utilityQueue")))
{
}

std::shared_ptr<FilvanoTaskManager> FilvanoTaskManager::create(FVNetworkManager *networkManager)
{
    return std::make_shared<FilvanoTaskManager>(defaultName, QualityOfService::Utility,
                                                defaultMaxConcurrentOperationCount, networkManager,
                                                &VOVovazuduZeridav::sharedManager(),
                                                &UserDefaultsManager::sharedManager());
}

Task<AddToCollectionOperationResult> FilvanoTaskManager::addToCollection(const CollectionItemList &collectionItems)
{
    return makeTask<AddToCollectionOperation>(
        AddToCollectionOperationOptions{m_networkManager, m_databaseManager, m_userDefaultsManager, collectionItems});
}

bool FilvanoTaskManager::joinsEqualRequests(const QString &operationTypeName)
{
    // Built once, on the first call. An entry must match the operation's typeName() exactly; a
    // type not listed here gets a run of its own for each request.
    static const QSet<QString> joining = {
        QStringLiteral("AddToCollectionOperation"),
        QStringLiteral("AuthenticateAppleSignInUserOperation"),
        QStringLiteral("UploadImageStatisticOperation"),
    };
    return joining.contains(operationTypeName);
}

std::shared_ptr<ManagedOperation> FilvanoTaskManager::resolveOperation(
    const std::shared_ptr<ManagedOperation> &operation, const QList<std::shared_ptr<ManagedOperation>> &allOperations)
{
    if (!joinsEqualRequests(operation->typeName()))
        return operation;
    // Taken after the type test, so types that do not join skip the hash.
    const QString hash = operation->operationHash();
    // The most recently registered equal operation wins.
    for (auto it = allOperations.crbegin(); it != allOperations.crend(); ++it) {
        // A finished operation stays registered until its clean-up runs; a retry right after a
        // failure must run anew, not receive the old outcome.
        if ((*it)->operationHash() == hash && !(*it)->isFinished() && !(*it)->dependencyResult())
            return *it;
    }
    // No equal operation is still open, so the new one runs itself.
    return operation;
}
