/*
 * Checks how the task manager lets equal requests share one operation. A request is matched by its
 * operation's hash, the class name followed by the options' hash, and a match gives the new task
 * the operation already registered. The tests hold operations at a closed gate so that they stay
 * registered while more requests arrive, then open it and compare what each task received. The
 * remaining tests cover the names derived from the manager's name and the class names that are
 * allowed to join.
 */
#include "ProbeOperation.h"

#include "sync/FilvanoTaskManager.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the add operation: the records' service ids, empty ones skipped.
struct AddOptions {
    QStringList serviceIds;
    std::shared_ptr<Probe> probe;

    QString optionsHash() const
    {
        // Order is kept and only empty ids are dropped: {"1", "2"} gives "1-2", {"2", "1"} gives
        // "2-1", and {"", ""} gives the same text as {"", "", ""}.
        QStringList present;
        for (const auto &id : serviceIds) {
            if (!id.isEmpty())
                present.append(id);
        }
        return present.join(u'-');
    }
};

// The name matters: it leads the hash and is one that joinsEqualRequests() accepts. Renaming the
// class would stop its requests from joining.
class AddToCollectionOperation : public BaseOperation<int, AddOptions> {
public:
    using BaseOperation::BaseOperation;
    qint64 priority() const override { return 100; }

protected:
    void main() override
    {
        const auto &probe = options().probe;
        int call = 0;
        {
            std::unique_lock lock(probe->mutex);
            // Numbered under the lock, so no two runs share a value. Since the number is also the
            // result, tasks with equal results were served by the same run.
            call = probe->mainCalls++;
            probe->started.append(operationHash());
            probe->changed.notify_all();
            // Waits in 1 ms steps because a cancel doesn't notify this condition variable; the
            // flag has to be polled for the operation to leave a closed gate.
            while (!probe->gateOpen && !isCancelled())
                probe->changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        finish(isCancelled() ? CancellableAsyncResult<int>::cancelled() : CancellableAsyncResult<int>::success(call));
    }
};

std::shared_ptr<FilvanoTaskManager> makeManager()
{
    // Built from the defaults, from which the names and the limit of 5 checked below follow.
    return std::make_shared<FilvanoTaskManager>(FilvanoTaskManager::defaultName,
                                                TaskManager::QualityOfService::Utility,
                                                FilvanoTaskManager::defaultMaxConcurrentOperationCount, nullptr,
                                                nullptr, nullptr);
}

TEST(FilvanoTaskManagerTest, NamesItsQueuesAfterTheManager)
{
    const auto manager = makeManager();
    EXPECT_EQ(manager->accessLockName(), QStringLiteral("FilvanoTaskManager.accessLock"));
    EXPECT_EQ(manager->operationQueue().name(), QStringLiteral("FilvanoTaskManager.workQueue"));
    EXPECT_EQ(manager->cleanupQueue().label(), QStringLiteral("FilvanoTaskManager.cleanupQueue"));
    EXPECT_EQ(manager->utilityQueue().label(), QStringLiteral("FilvanoTaskManager.utilityQueue"));
    EXPECT_EQ(manager->operationQueue().maxConcurrentOperationCount(), 5);
}

TEST(FilvanoTaskManagerTest, EqualRequestsJoinTheRegisteredOperation)
{
    const auto manager = makeManager();
    auto probe = std::make_shared<Probe>();
    // With an open gate the first operation could finish and leave the registry before its equal
    // request arrives, and that request would get a new one.
    probe->closeGate();
    const auto add = [&](QStringList ids) { return manager->makeTask<AddToCollectionOperation>({ids, probe}); };

    QList<Task<int>> tasks = {
        add({"1", "2"}),
        add({"1", "2"}),   // joins the first
        add({"2", "1"}),   // another order: another hash
        add({"", ""}),     // no ids at all...
        add({"", "", ""}), // ...join each other
    };
    // Another class with the same hash text is never substituted.
    const auto other = manager->makeTask<ProbeOperation>({QStringLiteral("1-2"), probe});
    EXPECT_EQ(tasks[3].operationHash(), QStringLiteral("AddToCollectionOperation-"));

    const auto operations = manager->allOperations();
    QStringList hashes;
    for (const auto &operation : operations)
        hashes.append(operation->operationHash());
    // Six requests leave four operations, listed in the order they were first asked for.
    EXPECT_EQ(hashes, QStringList({"AddToCollectionOperation-1-2", "AddToCollectionOperation-2-1",
                                   "AddToCollectionOperation-", "ProbeOperation-1-2"}));

    ResultCollector<int> first, second;
    tasks[0].addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { first.add(r); });
    tasks[1].addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { second.add(r); });
    probe->openGate();
    const auto a = first.wait(1);
    const auto b = second.wait(1);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a.front().value(), b.front().value());
    // Each task's wrapper is asked for its main operation, and both must point to the same object,
    // not just to equal results.
    EXPECT_EQ(std::static_pointer_cast<TaskOperationWrapper<int>>(tasks[0].operationWrapper())->mainOperation(),
              std::static_pointer_cast<TaskOperationWrapper<int>>(tasks[1].operationWrapper())->mainOperation());

    // Once the operation has left the registry, an equal request makes a new one.
    for (int i = 0; i < 2000 && !manager->allOperations().isEmpty(); ++i) {
        // The empty block lets the test take its turn on the cleanup queue between looks at the
        // registry. The loop gives up after 2000 rounds of at least 2 ms, and the assertion below
        // reports it.
        manager->cleanupQueue().sync([] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(manager->allOperations().isEmpty());
    // Read only once the registry is empty, so that a straggler from above can't be mistaken for
    // the new run. The gate is still open, so the new operation runs without further help.
    const int callsBefore = probe->mainCallCount();
    ResultCollector<int> again;
    add({"1", "2"}).addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { again.add(r); });
    ASSERT_EQ(again.wait(1).size(), 1u);
    EXPECT_EQ(probe->mainCallCount(), callsBefore + 1);
}

TEST(FilvanoTaskManagerTest, JoinsOnlyTheApplicationsOperationClasses)
{
    for (const char *name : {"AddToCollectionOperation", "AuthenticateAppleSignInUserOperation",
                             "UploadImageStatisticOperation"})
        EXPECT_TRUE(FilvanoTaskManager::joinsEqualRequests(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(FilvanoTaskManager::joinsEqualRequests(QStringLiteral("ProbeOperation")));
    // Differs from an accepted name only in its first letter: the match is case-sensitive.
    EXPECT_FALSE(FilvanoTaskManager::joinsEqualRequests(QStringLiteral("addToCollectionOperation")));
}

} // namespace
