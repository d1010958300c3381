/*
 * Tests how a TaskManager takes operations in, orders them, runs them and lets them go. The
 * manager keeps pending operations in a list of its own and hands its queue no more than the set
 * width. Several tests therefore use a width of 1 and a blocker held at the probe's closed gate:
 * what is added meanwhile stays pending, and its order can be read. Once the gate opens, the
 * probe's list of started keys shows the real order. Results reach the tests through completions,
 * while finished operations are released by way of the cleanup queue, so the two are waited for
 * separately.
 */
#include "ProbeOperation.h"

#include "service/tasks/TaskManager.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

std::shared_ptr<TaskManager> makeManager(int width)
{
    return std::make_shared<TaskManager>(QStringLiteral("TestManager"), TaskManager::QualityOfService::Utility, width);
}

// Cuts each hash after its first '-' and keeps the rest, so the lists can be compared with plain
// keys such as "blocker".
QStringList hashesOf(const QList<std::shared_ptr<ManagedOperation>> &operations)
{
    QStringList hashes;
    for (const auto &operation : operations)
        hashes.append(operation->operationHash().section(u'-', 1));
    return hashes;
}

ProbeOptions probeOptions(const std::shared_ptr<Probe> &probe, const QString &key, qint64 priority = 0,
                          OperationPriorityType type = OperationPriorityType::Fifo)
{
    return ProbeOptions{key, probe, 0, priority, type};
}

// Waits until the manager has forgotten every operation and wrapper.
bool waitUntilForgotten(TaskManager &manager)
{
    // Sleeps 5 ms in each of up to 2000 rounds, so at least ten seconds pass before it gives up
    // and returns false.
    for (int i = 0; i < 2000; ++i) {
        // The empty block is there for the wait alone: cleanup queued earlier gets its turn before
        // the lists are read.
        manager.cleanupQueue().sync([] {});
        if (manager.allOperations().isEmpty() && manager.operationWrapperCount() == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(TaskManagerTest, NamesItsLockAndQueuesAfterItself)
{
    const auto manager = makeManager(3);
    EXPECT_EQ(manager->accessLockName(), QStringLiteral("TestManager.accessLock"));
    EXPECT_EQ(manager->operationQueue().name(), QStringLiteral("TestManager.workQueue"));
    EXPECT_EQ(manager->cleanupQueue().label(), QStringLiteral("TestManager.cleanupQueue"));
    EXPECT_EQ(manager->operationQueue().maxConcurrentOperationCount(), 3);
}

TEST(TaskManagerTest, PriorityOrdersPendingOperationsWithFifoAndLifoAmongEquals)
{
    const auto manager = makeManager(1);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    const auto blocker = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("blocker")));
    // Only after the blocker has started is the single slot surely taken. Operations added from
    // here on cannot be handed to the queue and stay in the pending list.
    ASSERT_TRUE(probe->waitForStarted(1));

    QList<Task<int>> tasks;
    const auto add = [&](const char *key, qint64 priority, OperationPriorityType type) {
        tasks.append(manager->task<ProbeOperation>(probeOptions(probe, QString::fromLatin1(key), priority, type)));
    };
    add("A", 100, OperationPriorityType::Fifo);
    add("B", 100, OperationPriorityType::Fifo);
    // A Lifo operation goes ahead of pending ones with the same priority, a Fifo operation behind
    // them, so C passes A and B.
    add("C", 100, OperationPriorityType::Lifo);
    EXPECT_EQ(hashesOf(manager->notEnqueuedOperations()), QStringList({"C", "A", "B"}));
    add("D", 200, OperationPriorityType::Fifo);
    add("E", 50, OperationPriorityType::Lifo);
    add("F", 100, OperationPriorityType::Fifo);
    // D leads with 200 and E comes last with 50. F has 100 and is Fifo, so it goes behind B, the
    // last of its equals, but ahead of E, although E was added earlier.
    EXPECT_EQ(hashesOf(manager->notEnqueuedOperations()), QStringList({"D", "C", "A", "B", "F", "E"}));
    // Only the blocker has been handed over; the six others are still held by the manager.
    EXPECT_EQ(manager->operationQueue().operationCount(), 1);

    ResultCollector<int> collector;
    for (const auto &task : tasks)
        task.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    probe->openGate();
    EXPECT_EQ(collector.wait(6).size(), 6u);
    // With a width of 1 the operations start one after another, so the start order has to match
    // the pending order read above.
    EXPECT_EQ(probe->startedSnapshot(), QStringList({"blocker", "D", "C", "A", "B", "F", "E"}));
}

TEST(TaskManagerTest, WidthIsNeverExceededUnderABurst)
{
    const auto manager = makeManager(2);
    auto probe = std::make_shared<Probe>();
    ResultCollector<int> collector;
    for (int i = 0; i < 100; ++i) {
        auto options = probeOptions(probe, QString::number(i));
        options.value = i;
        options.work = std::chrono::microseconds(300);
        manager->task<ProbeOperation>(options).addCompletion(
            nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
        // This counts what was handed to the queue, whether running or not, so it asks more than
        // the queue's own concurrency limit: the manager itself must hold the surplus back.
        EXPECT_LE(manager->operationQueue().operationCount(), 2);
    }
    const auto results = collector.wait(100);
    ASSERT_EQ(results.size(), 100u);
    for (const auto &result : results)
        EXPECT_TRUE(result.isSuccess());
    // The operations update these counters from their own threads, so they are read under the
    // probe's mutex.
    std::lock_guard lock(probe->mutex);
    EXPECT_LE(probe->maxRunning, 2);
    EXPECT_EQ(probe->mainCalls, 100);
}

TEST(TaskManagerTest, ANotReadyOperationKeepsItsPlaceAndDoesNotBlockReadyOnes)
{
    const auto manager = makeManager(1);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    const auto blocker = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("blocker")));
    ASSERT_TRUE(probe->waitForStarted(1));

    // Outside the manager: nothing runs it until the test does.
    auto outside = std::make_shared<ProbeOperation>(probeOptions(probe, QStringLiteral("outside")));
    // Priority 100 puts "waiting" ahead of "ready" with 10, so only the unfinished dependency can
    // explain why "ready" starts first.
    auto group = makeOperationGroup<ProbeOperation>(probeOptions(probe, QStringLiteral("waiting"), 100));
    const auto waiting = manager->task(group);
    const auto ready = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("ready"), 10));
    // The dependency is added after registration, which works because the blocker still holds the
    // only slot. With the gate already open, "waiting" could start before it had anything to wait
    // for.
    std::static_pointer_cast<TaskOperationWrapper<int>>(waiting.operationWrapper())
        ->mainOperation()
        ->addDependency(outside, false);

    probe->openGate();
    ResultCollector<int> collector;
    ready.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    ASSERT_EQ(collector.wait(1).size(), 1u);
    EXPECT_EQ(probe->startedSnapshot(), QStringList({"blocker", "ready"}));
    manager->cleanupQueue().sync([] {});
    // The operation was passed over, not dropped: it is still listed as pending.
    EXPECT_EQ(hashesOf(manager->notEnqueuedOperations()), QStringList({"waiting"}));

    // A dependency outside the manager does not trigger a look by itself; the next
    // registration does.
    platform::OperationQueue other;
    other.addOperation(outside);
    // The dependency must have finished before "later" is registered, because that registration is
    // what makes the manager look through its pending operations again.
    outside->waitUntilFinished();
    waiting.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("later")));
    // The collector already holds the result of "ready", so the second one is that of "waiting";
    // "later" has no completion and does not count.
    EXPECT_EQ(collector.wait(2).size(), 2u);
    // Looks for the one key only, since "outside" and "later" report to the same probe and "later"
    // may or may not have started by now.
    EXPECT_TRUE(probe->startedSnapshot().contains(QStringLiteral("waiting")));
}

TEST(TaskManagerTest, CancellingBeforeAndDuringTheRunGivesOneCancelled)
{
    const auto manager = makeManager(1);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    auto running = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("running")));
    auto pending = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("pending")));
    ASSERT_TRUE(probe->waitForStarted(1));

    ResultCollector<int> runningResults;
    ResultCollector<int> pendingResults;
    running.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { runningResults.add(r); });
    pending.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { pendingResults.add(r); });

    // The gate is closed and `running` holds the only slot, so this cancel reaches an operation
    // that has not started.
    pending.cancel();
    EXPECT_TRUE(pending.isCancelled());
    running.cancel();
    // A second cancel must change nothing: the task still gives one result, and two cancelled
    // operations make two didCancel calls, not three.
    running.cancel();

    for (auto *collector : {&runningResults, &pendingResults}) {
        const auto results = collector->wait(1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results.front().isCancelled());
    }
    // The pending one went through the queue but never ran its work.
    EXPECT_EQ(probe->startedSnapshot(), QStringList({"running"}));
    EXPECT_EQ(probe->didCancelCalls, 2);

    // A late cancel leaves a finished task's result alone.
    auto done = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("done")));
    // "done" was registered behind the closed gate, so it can finish only from here on.
    probe->openGate();
    ResultCollector<int> doneResults;
    done.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { doneResults.add(r); });
    ASSERT_EQ(doneResults.wait(1).size(), 1u);
    done.cancel();
    // A completion added after the end is still served. A new collector shows what it gets after
    // the late cancel, which must be the success from before.
    ResultCollector<int> lateResults;
    done.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { lateResults.add(r); });
    const auto late = lateResults.wait(1);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_TRUE(late.front().isSuccess());
}

TEST(TaskManagerTest, CancelAllOperationsCancelsRunningAndPending)
{
    const auto manager = makeManager(2);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    ResultCollector<int> collector;
    for (int i = 0; i < 5; ++i) {
        manager->task<ProbeOperation>(probeOptions(probe, QString::number(i)))
            .addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    }
    // Two of the five are now running and three are pending, so the cancel meets both kinds. The
    // gate stays closed throughout, so no operation gets to finish normally first.
    ASSERT_TRUE(probe->waitForStarted(2));
    manager->cancelAllOperations();
    const auto results = collector.wait(5);
    ASSERT_EQ(results.size(), 5u);
    for (const auto &result : results)
        EXPECT_TRUE(result.isCancelled());
    // The three pending operations reported a cancelled result without starting their work.
    EXPECT_EQ(probe->startedSnapshot().size(), 2);
}

TEST(TaskManagerTest, GroupsRegisterSecondaryOperationsFirstAndCancelOnlyTheMainOne)
{
    const auto manager = makeManager(1);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    const auto blocker = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("blocker")));
    ASSERT_TRUE(probe->waitForStarted(1));

    auto group = makeOperationGroup<ProbeOperation>(probeOptions(probe, QStringLiteral("main")));
    group.addSecondaryOperation<OtherProbeOperation>(probeOptions(probe, QStringLiteral("second")));
    group.addSecondaryOperation<OtherProbeOperation>(probeOptions(probe, QStringLiteral("third")));
    auto task = manager->task(group);
    EXPECT_EQ(hashesOf(manager->allOperations()), QStringList({"blocker", "second", "third", "main"}));

    // Cancelled while the blocker still holds the only slot, so no operation of the group has
    // started yet.
    task.cancel();
    probe->openGate();
    ResultCollector<int> collector;
    task.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    const auto results = collector.wait(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().isCancelled());
    // The task's result speaks for the main operation alone. Waiting until the manager has
    // forgotten everything makes sure that the secondary operations have run before the list of
    // starts is read.
    ASSERT_TRUE(waitUntilForgotten(*manager));
    EXPECT_EQ(probe->startedSnapshot(), QStringList({"blocker", "second", "third"}));
}

// Joins every new operation to a registered one with the same hash.
class JoiningManager : public TaskManager {
public:
    using TaskManager::TaskManager;

protected:
    // What this returns is the operation the new task is tied to. Returning a registered one lets
    // the task share its run and its result; returning `operation` itself registers it as usual.
    std::shared_ptr<ManagedOperation> resolveOperation(const std::shared_ptr<ManagedOperation> &operation,
                                                       const QList<std::shared_ptr<ManagedOperation>> &all) override
    {
        for (const auto &registered : all) {
            if (registered->operationHash() == operation->operationHash())
                return registered;
        }
        return operation;
    }
};

TEST(TaskManagerTest, AResolvedOperationIsSharedAndTheNewOneNeverStarts)
{
    const auto manager = std::make_shared<JoiningManager>(QStringLiteral("Joining"), TaskManager::QualityOfService::Utility, 2);
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    auto options = probeOptions(probe, QStringLiteral("same"));
    options.value = 7;
    auto first = std::make_optional(manager->task<ProbeOperation>(options));
    // The first operation must still be registered when the second task is made, or there would be
    // nothing to join. The closed gate keeps it running until then.
    ASSERT_TRUE(probe->waitForStarted(1));
    auto second = manager->task<ProbeOperation>(options);
    EXPECT_EQ(manager->allOperations().size(), 1);
    // The substituted new operation is already gone.
    EXPECT_EQ(probe->live, 1);

    ResultCollector<int> collector;
    for (const auto *task : {&*first, &second})
        task->addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    first.reset(); // a dropped task still reports
    probe->openGate();
    const auto results = collector.wait(2);
    ASSERT_EQ(results.size(), 2u);
    for (const auto &result : results)
        EXPECT_EQ(result.value(), 7);
    // One run served both tasks, though both completions received the value 7.
    EXPECT_EQ(probe->mainCallCount(), 1);
}

TEST(TaskManagerTest, FinishedOperationsAndWrappersAreReleased)
{
    const auto manager = makeManager(5);
    auto probe = std::make_shared<Probe>();
    std::atomic<int> delivered{0};
    // Each returned Task is a temporary that is gone at the end of its statement, so the test
    // itself keeps no operation or wrapper alive.
    for (int i = 0; i < 10000; ++i) {
        manager->task<ProbeOperation>(probeOptions(probe, QString::number(i)))
            .addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &) { ++delivered; });
    }
    ASSERT_TRUE(waitUntilForgotten(*manager));
    // An operation can leave the manager's lists before its completion has been delivered and its
    // last reference dropped, so both counts are polled on their own.
    for (int i = 0; i < 2000 && (delivered < 10000 || probe->live != 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(delivered, 10000);
    EXPECT_EQ(probe->live, 0);
    EXPECT_EQ(manager->operationQueue().operationCount(), 0);
    EXPECT_TRUE(manager->notEnqueuedOperations().isEmpty());
}

TEST(TaskManagerTest, BookkeepingAfterTheManagerIsGoneDoesNothing)
{
    auto probe = std::make_shared<Probe>();
    probe->closeGate();
    // The deleter counts down as the last reference goes, before the manager starts waiting for
    // its running operation; only then is the operation let finish.
    std::latch resetIsWaiting(1);
    std::shared_ptr<TaskManager> manager(
        new TaskManager(QStringLiteral("TestManager"), TaskManager::QualityOfService::Utility, 1), [&](TaskManager *gone) {
            resetIsWaiting.count_down();
            // With a custom deleter the shared pointer no longer frees the object itself, so the
            // deleter has to.
            delete gone;
        });
    const auto task = manager->task<ProbeOperation>(probeOptions(probe, QStringLiteral("orphan")));
    ASSERT_TRUE(probe->waitForStarted(1));
    ResultCollector<int> collector;
    task.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    // A second thread must open the gate, because reset() blocks this one until the operation
    // ends. Opening it beforehand would let the operation finish while the manager was still
    // alive.
    std::thread release([&] {
        resetIsWaiting.wait();
        probe->openGate();
    });
    manager.reset(); // waits for the running operation
    release.join();
    const auto results = collector.wait(1);
    ASSERT_EQ(results.size(), 1u);
    // Destroying the manager waited for the running operation and did not cancel it.
    EXPECT_TRUE(results.front().isSuccess());
}

} // namespace
