#pragma once

#include "ui/services/CollectionActionsInteractorOutput.h"
#include "model/CollectionItem.h"
#include "service/tasks/Task.h"
#include "sync/AddToCollectionOperationOptions.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DownloadsManager;
class FVNetworkManager;
class FilvanoSettings;
class FilvanoTaskManager;
class LoginManager;
class UserDefaultsManager;
class VOVovazuduZeridav;

// Adds the records a screen chose to the user's collection: a batch of copies marked for
// adding, one add task on the task manager, and the reports to the screen on the main thread.
// One add at a time; a request while adding is dropped.
class CollectionActionsInteractor : public std::enable_shared_from_this<CollectionActionsInteractor> {
public:
    static inline const QString addTitlePostType = QStringLiteral("SocialPostTypeAddTitle");
    static inline const QString collectionEmptyProperty = QStringLiteral("CollectionEmpty");
    // Sets an analytics user property; the application installs it at start-up.
    using UserPropertySender = std::function<void(const QString &name, const QString &value)>;
    static void setUserPropertySender(UserPropertySender sender);

    CollectionActionsInteractor(const std::weak_ptr<CollectionActionsInteractorOutput> &output, VOVovazuduZeridav &database,
                                FVNetworkManager &networkManager, std::shared_ptr<FilvanoTaskManager> taskManager,
                                LoginManager &loginManager, DownloadsManager &downloadsManager,
                                UserDefaultsManager &userDefaultsManager, FilvanoSettings &settings);
    // The shared managers, as every adding screen makes it; a missing task manager stops the program.
    static std::shared_ptr<CollectionActionsInteractor> instantiate(const std::weak_ptr<CollectionActionsInteractorOutput> &output);

    void addCollectionItems(const CollectionItemList &collectionItems);
    bool serviceIDInAddQueue(const QString &serviceID) const { return m_serviceIDsInAddQueue.contains(serviceID); }
    const QStringList &serviceIDsInAddQueue() const { return m_serviceIDsInAddQueue; }
    bool isAdding() const { return m_addToCollectionTask.has_value(); }

    std::weak_ptr<CollectionActionsInteractorOutput> output() const { return m_output; }
    VOVovazuduZeridav &database() const { return m_database; }
    FVNetworkManager &networkManager() const { return m_networkManager; }
    const std::shared_ptr<FilvanoTaskManager> &taskManager() const { return m_taskManager; }
    LoginManager &loginManager() const { return m_loginManager; }
    DownloadsManager &downloadsManager() const { return m_downloadsManager; }
    UserDefaultsManager &userDefaultsManager() const { return m_userDefaultsManager; }
    FilvanoSettings &settings() const { return m_settings; }

    // The copies to add: one per service id (records without one count as equal), each followed
    // by its box-set children carrying the parent copy's group. Marks the given records and
    // their children local and the copies cloud.
    static CollectionItemList makeBatch(const CollectionItemList &collectionItems);

    using AddTask = Task<AddToCollectionOperationResult>;
    // Starts the add task of a batch; the task manager's add unless a test holds the task.
    using AddTaskRunner = std::function<AddTask(const CollectionItemList &batch)>;
    void setAddTaskRunner(AddTaskRunner runner) { m_addTaskRunner = std::move(runner); }

private:
    void taskDidComplete(const AddTask &task, const CancellableAsyncResult<AddToCollectionOperationResult> &result,
                         const CollectionItemPtr &postedItem);

    std::weak_ptr<CollectionActionsInteractorOutput> m_output;
    VOVovazuduZeridav &m_database;
    FVNetworkManager &m_networkManager;
    std::shared_ptr<FilvanoTaskManager> m_taskManager;
    LoginManager &m_loginManager;
    DownloadsManager &m_downloadsManager;
    UserDefaultsManager &m_userDefaultsManager;
    FilvanoSettings &m_settings;
    AddTaskRunner m_addTaskRunner;
    std::optional<AddTask> m_addToCollectionTask;
    QStringList m_serviceIDsInAddQueue;
};
