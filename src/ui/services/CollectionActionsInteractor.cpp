/*
 * Runs one add to the collection at a time. addCollectionItems() copies the chosen records into a
 * batch, tells the output which ids are under way and starts the task; taskDidComplete() runs on
 * the main queue, clears that state and reports the outcome. The task and the id queue are filled
 * and cleared together, and the task doubles as the busy flag. The object must be owned by a
 * shared_ptr, because the completion finds it through weak_from_this() and otherwise does nothing.
 */
#include "ui/services/CollectionActionsInteractor.h"

#include "account/LoginManager.h"
#include "database/VOVovazuduZeridav.h"
#include "friends/SocialService.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "homeserver/DownloadsManager.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/FilvanoTaskManager.h"

#include <QtGlobal>
#include <mutex>

namespace {

// Read from a parent's copy and written to the copies of its children.
const QString kGroupKey = QStringLiteral("group_name_internal");

// Guards the sender, which may be installed and read on different threads.
std::mutex &senderMutex()
{
    static std::mutex mutex;
    return mutex;
}

CollectionActionsInteractor::UserPropertySender &userPropertySender()
{
    static CollectionActionsInteractor::UserPropertySender sender;
    return sender;
}

// Records without a service id all count as one.
bool batchHolds(const CollectionItemList &batch, const QString &serviceId)
{
    // Entries need no null check, since makeBatch() appends only copies that exist.
    for (const CollectionItemPtr &item : batch)
        if (item->serviceId() == serviceId)
            return true;
    return false;
}

} // namespace

void CollectionActionsInteractor::setUserPropertySender(UserPropertySender sender)
{
    std::lock_guard lock(senderMutex());
    userPropertySender() = std::move(sender);
}

CollectionActionsInteractor::CollectionActionsInteractor(const std::weak_ptr<CollectionActionsInteractorOutput> &output,
                                                         VOVovazuduZeridav &database, FVNetworkManager &networkManager,
                                                         std::shared_ptr<FilvanoTaskManager> taskManager,
                                                         LoginManager &loginManager, DownloadsManager &downloadsManager,
                                                         UserDefaultsManager &userDefaultsManager, FilvanoSettings &settings)
    : m_output(output),
      m_database(database),
      m_networkManager(networkManager),
      m_taskManager(std::move(taskManager)),
      m_loginManager(loginManager),
      m_downloadsManager(downloadsManager),
      m_userDefaultsManager(userDefaultsManager),
      m_settings(settings)
{
    // Stops here because addCollectionItems() uses the task manager without a check.
    if (!m_taskManager)
        qFatal("CollectionActionsInteractor: no task manager");
}

std::shared_ptr<CollectionActionsInteractor> CollectionActionsInteractor::instantiate(const std::weak_ptr<CollectionActionsInteractorOutput> &output)
{
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    return std::make_shared<CollectionActionsInteractor>(output, VOVovazuduZeridav::sharedManager(), network, network.runValues().taskManager(),
                                                         LoginManager::sharedManager(), DownloadsManager::sharedManager(),
                                                         defaults, defaults.settings());
}

// Builds the batch in request order with children right after their parent: records A, A and B,
// where B has the disc C, give the copies A, B, C.
CollectionItemList CollectionActionsInteractor::makeBatch(const CollectionItemList &collectionItems)
{
    CollectionItemList batch;
    for (const CollectionItemPtr &record : collectionItems) {
        if (!record || batchHolds(batch, record->serviceId()))
            continue;
        const CollectionItemPtr copy = record->copy();
        if (!copy)
            continue;
        // The marks change only once the copy exists, so a record that could not be copied keeps
        // its own.
        record->setIsCloud(false);
        copy->setIsCloud(true);
        batch.append(copy);

        CollectionItemList children = copy->childItemsToAdd();
        // A single child that is not a DiscItem, or is null, drops all the children and leaves the
        // parent alone. The break must follow clear(), which invalidates the loop's iterators.
        for (const CollectionItemPtr &child : children) {
            if (!std::dynamic_pointer_cast<DiscItem>(child)) {
                children.clear();
                break;
            }
        }
        const QVariant group = copy->value(kGroupKey);
        for (const CollectionItemPtr &child : children) {
            // A disc already in the batch is not added again and does not take this parent's
            // group. With C chosen before its set B, C keeps the group it had; with B first, C
            // enters as a child and the later record is skipped.
            if (batchHolds(batch, child->serviceId()))
                continue;
            const CollectionItemPtr childCopy = child->copy();
            // Rejects a failed copy as well as one of another type.
            if (!std::dynamic_pointer_cast<DiscItem>(childCopy))
                continue;
            childCopy->setDataValue(group, kGroupKey);
            child->setIsCloud(false);
            childCopy->setIsCloud(true);
            batch.append(childCopy);
        }
    }
    return batch;
}

void CollectionActionsInteractor::addCollectionItems(const CollectionItemList &collectionItems)
{
    // Dropped without a report to the output; the running add goes on.
    if (m_addToCollectionTask)
        return;
    if (collectionItems.isEmpty()) {
        platform::logLine(QStringLiteral("Add Item Error: Empty array"));
        return;
    }
    if (m_networkManager.checkIsSynchronizingStatus(false))
        return;
    // Placed after the early returns, so a refused request starts no sync.
    m_networkManager.runControl().startSync();

    const CollectionItemList batch = makeBatch(collectionItems);
    // The queue also names the box-set children. Records without an id are in the batch but not in
    // the queue, so the screen's lists of ids may be shorter than the batch.
    for (const CollectionItemPtr &item : batch)
        if (!item->serviceId().isEmpty())
            m_serviceIDsInAddQueue.append(item->serviceId());
    // Told before the task exists, so the start comes ahead of the other reports.
    if (const auto output = m_output.lock())
        output->addToCollectionDidStart(m_serviceIDsInAddQueue);

    m_addToCollectionTask = m_addTaskRunner ? m_addTaskRunner(batch) : m_taskManager->addToCollection(batch);
    // The post is about the batch's copy: the requested record is the search result, which the
    // user may still hold.
    const CollectionItemPtr postedItem = collectionItems.size() == 1 && !batch.isEmpty() ? batch.first() : nullptr;
    // Held weakly so that a pending task does not keep this object alive; once it is gone, the
    // completion reports and posts nothing.
    std::weak_ptr<CollectionActionsInteractor> weakSelf = weak_from_this();
    m_addToCollectionTask->addCompletion(&platform::DispatchQueue::main(),
                                         [weakSelf, postedItem](const AddTask &task, const auto &result) {
                                             if (const auto self = weakSelf.lock())
                                                 self->taskDidComplete(task, result, postedItem);
                                         });
}

void CollectionActionsInteractor::taskDidComplete(const AddTask &task,
                                                  const CancellableAsyncResult<AddToCollectionOperationResult> &result,
                                                  const CollectionItemPtr &postedItem)
{
    // Only the task in flight may end the add: a stale one must not clear a newer batch.
    if (!m_addToCollectionTask || m_addToCollectionTask->operationWrapper() != task.operationWrapper())
        return;
    // The ids are copied and the state cleared before the output is called, so a screen may start
    // the next add from inside a report without disturbing this one.
    const QStringList serviceIDs = m_serviceIDsInAddQueue;
    m_serviceIDsInAddQueue.clear();
    m_addToCollectionTask.reset();

    // Sent for success, failure and cancellation alike; a cancelled add gets no further report.
    if (const auto output = m_output.lock())
        output->addToCollectionDidFinish(serviceIDs);
    if (result.isFailure()) {
        // Locked anew for each report, since the screen may go away during the one before.
        if (const auto output = m_output.lock())
            output->addToCollectionDidFail(serviceIDs, result.error());
        return;
    }
    if (result.isCancelled())
        return;
    // Set only when a single record was asked for, so a larger add is not posted. For a lone box
    // set it is the parent, the first of the batch.
    if (postedItem) {
        // The add stored the title with its name and covers; the post reads them from there.
        if (const platform::Status loaded = postedItem->loadFromDatabase(); !loaded.ok())
            qWarning("Can't read the added title %s for its post: %s", qPrintable(postedItem->serviceId()),
                     qPrintable(loaded.error().localizedDescription()));
        // Also reached when the read above failed: the post then uses what the copy already holds.
        SocialService::postToSocialWithCollectionItem(postedItem, addTitlePostType, {});
    }
    if (const auto output = m_output.lock())
        output->addToCollectionDidSucceed(serviceIDs);
    // Copied under the lock and called outside it, so a sender that installs another one does not
    // deadlock.
    UserPropertySender sender;
    {
        std::lock_guard lock(senderMutex());
        sender = userPropertySender();
    }
    // Something has just been added, so the property "collection is empty" is reported as false.
    if (sender)
        sender(collectionEmptyProperty, Toolbox::serviceStringWithBool(false));
}
