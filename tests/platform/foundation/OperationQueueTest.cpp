/*
 * Checks how operations move through a queue: waiting for dependencies and a free slot, starting
 * by priority, running, finishing or being cancelled, and leaving. Many tests hold a queue still,
 * by suspending it or by parking an operation at a gate, so that the states in between can be
 * checked before everything is released. Atomics and small locked helpers carry results from the
 * queues' threads back to the main thread. Operations capture test locals by reference, so a test
 * has to wait for them before those locals go.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using platform::DispatchQueue;
using platform::Operation;
using platform::OperationQueue;
using Priority = platform::Operation::QueuePriority;
using namespace std::chrono_literals;

namespace {

// Polls on the main thread (so main-queue work keeps running) until `condition` holds.
bool waitFor(const std::function<bool()> &condition)
{
    // The ten-second limit turns a condition that never comes true into a failed expectation
    // instead of a hang.
    return DispatchQueue::drainMain(10s, condition);
}

// A gate that operations wait at until the test opens it.
class Gate {
public:
    // The gate never shuts again, so it does not matter whether an operation arrives before or
    // after this call.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wakeups and a gate that is already open. A timeout is not
        // reported: after ten seconds the operation carries on as if the gate had opened.
        m_changed.wait_for(lock, 10s, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Keeps entries in the order in which operations on different threads add them. entries() hands
// out a copy made under the lock, so the caller can compare it while others still append.
class EventLog {
public:
    void add(const QString &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    // Mutable so that the const entries() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

// Counts how many operations run at once.
class Concurrency {
public:
    void enter()
    {
        const int now = ++m_running;
        int most = m_most;
        // Raises the peak to the count just reached. A failed exchange reloads most, so the loop
        // ends when this thread has stored its value or another has stored one at least as high.
        // With now at 2 and a peak of 1 it stores 2; if another thread stores 2 first, 2 > 2 is
        // false and it stops.
        while (now > most && !m_most.compare_exchange_weak(most, now)) {
        }
    }
    // Has to pair with enter() in the same block, or the running count stays too high for every
    // later operation.
    void leave() { --m_running; }
    int most() const { return m_most; }

private:
    std::atomic<int> m_running{0};
    std::atomic<int> m_most{0};
};

// Stays executing after main() returns until the test releases it.
class AsyncOperation : public Operation {
public:
    // Keeps the return of main() from counting as the end, so the operation holds its slot until
    // finish() is called.
    bool isAsynchronous() const override { return true; }
    // Marks the moment at which an ordinary operation would be done, which lets a test check that
    // this one is not.
    std::atomic<bool> mainReturned{false};
    void complete() { finish(); }

protected:
    void main() override { mainReturned = true; }
};

} // namespace

TEST(OperationQueue, WidthTwoHonoursDependenciesAndCancellation)
{
    OperationQueue queue(QStringLiteral("test.width2"));
    queue.setMaxConcurrentOperationCount(2);
    Concurrency concurrency;
    Gate gate;

    // Occupies one of the two slots until the gate opens, leaving the other for the dependent and
    // the fillers.
    auto a = Operation::fromBlock([&] {
        concurrency.enter();
        gate.pass();
        concurrency.leave();
    });
    std::atomic<bool> bSawAFinished{false};
    auto b = Operation::fromBlock([&] {
        concurrency.enter();
        // Sampled while B runs, because by the end of the test both are finished and the order
        // could no longer be seen.
        bSawAFinished = a->isFinished();
        concurrency.leave();
    });
    b->addDependency(a);
    // Waits for A as well, but is cancelled while waiting: it must finish without running,
    // and so let its own dependent run while A still holds its slot.
    std::atomic<bool> cancelledRan{false};
    auto cancelled = Operation::fromBlock([&] { cancelledRan = true; });
    cancelled->addDependency(a);
    std::atomic<bool> dependentRan{false};
    auto dependent = Operation::fromBlock([&] {
        concurrency.enter();
        dependentRan = true;
        concurrency.leave();
    });
    dependent->addDependency(cancelled);

    // B is listed before A, and the dependent before the operation it waits for, so the order of
    // adding cannot give the right result by luck. With false the call returns without waiting for
    // them, which matters here because A is stuck until the gate opens.
    queue.addOperations({b, a, dependent, cancelled}, false);
    std::vector<std::shared_ptr<Operation>> fillers;
    // Thirty short operations compete for the slots, and the 1 ms sleep gives them time to
    // overlap, so a width that is not respected would push the peak above 2.
    for (int i = 0; i < 30; ++i) {
        fillers.push_back(queue.addOperation([&] {
            concurrency.enter();
            std::this_thread::sleep_for(1ms);
            concurrency.leave();
        }));
    }
    cancelled->cancel();

    EXPECT_TRUE(waitFor([&] { return dependent->isFinished(); }));
    // These checks hold only while the gate is shut. B has not started although the second slot
    // has been in use by others, because A is unfinished.
    EXPECT_FALSE(a->isFinished());
    EXPECT_FALSE(b->isExecuting() || b->isFinished());
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_TRUE(cancelled->isCancelled());

    gate.open();
    // The blocks refer to locals declared after the queue, which are destroyed before it, so all
    // of them must have ended by the time the test returns.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(bSawAFinished.load());
    EXPECT_FALSE(cancelledRan.load());
    EXPECT_TRUE(dependentRan.load());
    EXPECT_LE(concurrency.most(), 2);
    EXPECT_EQ(queue.operationCount(), 0);
    for (const auto &filler : fillers)
        EXPECT_TRUE(filler->isFinished());
}

TEST(OperationQueue, ReadyOperationsStartByPriorityThenInOrder)
{
    OperationQueue queue(QStringLiteral("test.priority"));
    queue.setMaxConcurrentOperationCount(1);
    // Without this, normal1 would start as soon as it was added and never compete with the rest.
    // With a width of 1 the log then shows the exact starting order.
    queue.setSuspended(true);
    EventLog log;
    struct Case { const char *name; Priority priority; };
    const Case cases[] = {
        {"normal1", Priority::Normal}, {"veryLow", Priority::VeryLow}, {"high", Priority::High},
        {"normal2", Priority::Normal}, {"veryHigh", Priority::VeryHigh}, {"low", Priority::Low},
    };
    std::shared_ptr<Operation> veryLow;
    for (const auto &c : cases) {
        auto operation = Operation::fromBlock([&log, name = QString::fromUtf8(c.name)] {
            log.add(name);
        });
        operation->setQueuePriority(c.priority);
        if (c.priority == Priority::VeryLow)
            veryLow = operation;
        queue.addOperation(operation);
    }
    // Highest priority of all, but not ready until the very last one has run.
    auto waiting = Operation::fromBlock([&] { log.add(QStringLiteral("waiting")); });
    waiting->setQueuePriority(Priority::VeryHigh);
    waiting->addDependency(veryLow);
    queue.addOperation(waiting);

    // Six from the table plus the waiting one: an operation counts even while its dependency keeps
    // it from being ready.
    EXPECT_EQ(queue.operationCount(), 7);
    EXPECT_TRUE(log.entries().isEmpty());
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // Equal priorities keep the order of adding, so normal1 runs before normal2, while high and
    // veryHigh overtake normal1 although they were added later.
    EXPECT_EQ(log.entries(), QStringList({"veryHigh", "high", "normal1", "normal2", "low",
                                          "veryLow", "waiting"}));
}

// The queue keeps its ready operations in order as they are added: what changes afterwards
// must still count.
TEST(OperationQueue, PriorityAndDependencyChangesAfterAddingStillCount)
{
    OperationQueue queue(QStringLiteral("test.changedAfterAdding"));
    queue.setMaxConcurrentOperationCount(1);
    queue.setSuspended(true);
    EventLog log;
    const auto logged = [&](const char *name) {
        // The name is copied into a QString owned by the block, so the caller's pointer is not
        // needed when the block runs.
        return Operation::fromBlock([&log, name = QString::fromUtf8(name)] { log.add(name); });
    };
    auto first = logged("first");
    auto raised = logged("raised");
    auto lowered = logged("lowered");
    auto last = logged("last");
    auto held = logged("held");
    lowered->setQueuePriority(Priority::High);
    queue.addOperations({first, raised, lowered, last, held}, false);
    // All changes are made while the queue is suspended, so none of the five can start before they
    // are in place.
    raised->setQueuePriority(Priority::VeryHigh);
    lowered->setQueuePriority(Priority::Low);
    // Ready when added, then made to wait for the last one.
    held->setQueuePriority(Priority::VeryHigh);
    held->addDependency(last);

    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // raised goes first as VeryHigh. first and last are both Normal and follow in the order of
    // adding. Finishing last makes held ready, and as VeryHigh it overtakes lowered, which has
    // dropped from High to Low.
    EXPECT_EQ(log.entries(), QStringList({"raised", "first", "last", "held", "lowered"}));
}

TEST(OperationQueue, AsynchronousOperationHoldsItsSlotUntilItFinishes)
{
    OperationQueue queue(QStringLiteral("test.async"));
    queue.setMaxConcurrentOperationCount(1);
    auto async = std::make_shared<AsyncOperation>();
    std::atomic<bool> nextRan{false};
    queue.addOperation(async);
    auto next = queue.addOperation([&] { nextRan = true; });

    EXPECT_TRUE(waitFor([&] { return async->mainReturned.load(); }));
    EXPECT_TRUE(async->isExecuting());
    // next has no dependency, so only the slot that the asynchronous operation still holds can
    // keep it waiting.
    EXPECT_FALSE(next->isExecuting() || next->isFinished());

    // Comes from the main thread and not from the operation's own main(): the end of an
    // asynchronous operation may be signalled from elsewhere.
    async->complete();
    async->complete(); // a second finish changes nothing
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(async->isFinished());
    EXPECT_TRUE(nextRan.load());
}

TEST(OperationQueue, CompletionBlockAndObserversRunOnceAfterFinishing)
{
    OperationQueue queue(QStringLiteral("test.completion"));
    std::atomic<int> completions{0};
    std::atomic<int> observed{0};
    std::atomic<bool> finishedWhenCompleted{false};
    // An exception thrown by the block must end the operation like a normal return: it still
    // finishes, and its completion block and observers still run.
    auto operation = Operation::fromBlock([] { throw std::runtime_error("broken operation"); });
    // Captures the local by reference and not the shared pointer by value, so the operation does
    // not own itself through its own block. The local must then live until the block has run,
    // which the wait below ensures.
    operation->setCompletionBlock([&] {
        finishedWhenCompleted = operation->isFinished();
        ++completions;
    });
    operation->addFinishedObserver([&] { ++observed; });
    queue.addOperation(operation);
    operation->waitUntilFinished(); // returns once the completion block has run

    EXPECT_EQ(completions.load(), 1);
    EXPECT_TRUE(finishedWhenCompleted.load());
    EXPECT_FALSE(operation->completionBlock()); // dropped after running
    operation->addFinishedObserver([&] { ++observed; }); // runs at once
    // One call from the observer added before the run and one from the late one. Calling the first
    // observer again would make it 3.
    EXPECT_EQ(observed.load(), 2);
}

TEST(OperationQueue, AddOperationRefusesWhatCannotBeQueued)
{
    OperationQueue queue(QStringLiteral("test.refuse"));
    OperationQueue other(QStringLiteral("test.other"));
    // Keeps the queued operation unfinished, so that it is refused for being in a queue and not
    // for being done.
    queue.setSuspended(true);
    auto queued = Operation::fromBlock([] {});
    ASSERT_TRUE(queue.addOperation(queued));
    auto finished = Operation::fromBlock([] {});
    // start() runs an operation without any queue, and it has finished by the time the call
    // returns.
    finished->start();
    ASSERT_TRUE(finished->isFinished());

    // The refused cases are an operation already in this queue, one held by another queue, a
    // finished one and a null one. The list check after them shows that no refusal changes the
    // queue.
    EXPECT_FALSE(queue.addOperation(queued));
    EXPECT_FALSE(other.addOperation(queued));
    EXPECT_FALSE(queue.addOperation(finished));
    // The typed null selects the overload for operations and not the one that takes a callable.
    EXPECT_FALSE(queue.addOperation(std::shared_ptr<Operation>()));
    EXPECT_EQ(queue.operations(), QList<std::shared_ptr<Operation>>({queued}));
    // Lets the queued operation run before the queue goes, since a queue destroyed while suspended
    // cancels what it holds.
    queue.setSuspended(false);
}

TEST(OperationQueue, CancelAllFinishesWaitingOperationsWithoutRunningThem)
{
    OperationQueue queue(QStringLiteral("test.cancelAll"));
    queue.setSuspended(true);
    std::atomic<int> ran{0};
    std::atomic<int> completed{0};
    QList<std::shared_ptr<Operation>> operations;
    for (int i = 0; i < 5; ++i) {
        auto operation = Operation::fromBlock([&] { ++ran; });
        operation->setCompletionBlock([&] { ++completed; });
        operations.append(operation);
    }
    queue.addOperations(operations, false);
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 5); // still waiting: the queue is suspended

    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // Cancelled operations still pass through to finished: their own blocks are skipped, but each
    // completion block runs, giving 0 and 5.
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(completed.load(), 5);
    // A finished operation is not marked cancelled afterwards.
    auto done = Operation::fromBlock([] {});
    done->start();
    done->cancel();
    EXPECT_FALSE(done->isCancelled());
}

TEST(OperationQueue, CancelledWaitingOperationsLeaveTheQueueAtOnce)
{
    OperationQueue queue(QStringLiteral("test.cancelLeaves"));
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> runningStarted{false};
    auto running = queue.addOperation([&] {
        runningStarted = true;
        gate.pass();
    });
    // Makes sure that this operation has the only slot before the others are added, so none of
    // them can start.
    ASSERT_TRUE(waitFor([&] { return runningStarted.load(); }));

    std::atomic<int> ran{0};
    std::atomic<int> completed{0};
    std::atomic<int> observed{0};
    QList<std::shared_ptr<Operation>> waiting;
    for (int i = 0; i < 50; ++i) {
        auto operation = Operation::fromBlock([&] { ++ran; });
        operation->setCompletionBlock([&] { ++completed; });
        operation->addFinishedObserver([&] { ++observed; });
        waiting.append(operation);
    }
    // Depends on a cancelled one: it waits until that one has finished, then runs.
    std::atomic<bool> dependentRan{false};
    auto dependent = Operation::fromBlock([&] { dependentRan = true; });
    dependent->addDependency(waiting.first());
    queue.addOperations(waiting, false);
    queue.addOperation(dependent);
    // 1 running, 50 waiting and 1 dependent.
    EXPECT_EQ(queue.operationCount(), 52);

    // Gone from the queue when cancel() returns, though the only slot is still taken.
    for (const auto &operation : waiting)
        operation->cancel();
    EXPECT_EQ(queue.operationCount(), 2);
    EXPECT_TRUE(queue.operations() == (QList<std::shared_ptr<Operation>>{running, dependent}));
    // They finish while the slot is still taken and its thread is parked at the gate, so finishing
    // a cancelled operation must not need a free slot.
    for (const auto &operation : waiting)
        operation->waitUntilFinished();
    EXPECT_EQ(completed.load(), 50);
    EXPECT_EQ(observed.load(), 50);
    // Its dependency has finished, so it lacks nothing but the slot.
    EXPECT_FALSE(dependent->isFinished());

    // A running operation is only flagged: it keeps its place and runs to its end.
    running->cancel();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_EQ(queue.operationCount(), 2);
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(running->isFinished());
    EXPECT_TRUE(dependentRan.load());
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(completed.load(), 50); // once each, never again
}

// A queue of short operations cancelled by the hundred (a scrolled grid's covers) wakes no
// other thread per cancel: its own thread finishes them after the operation it runs.
TEST(OperationQueue, CancelledOperationsFinishOnTheQueuesOwnThreadWhileOneRuns)
{
    OperationQueue queue(QStringLiteral("test.cancelOnItsThreads"));
    queue.setMaxConcurrentOperationCount(1);
    // Changes where cancelled operations finish. In the test above, without this setting, they
    // finish while the slot is still taken.
    queue.setFinishesCancelledOnItsThreads(true);
    Gate gate;
    std::atomic<bool> runningStarted{false};
    std::thread::id runningThread;
    auto running = queue.addOperation([&] {
        // Set before the flag: the main thread reads the plain id only after it has seen the
        // atomic flag, so it gets the complete value.
        runningThread = std::this_thread::get_id();
        runningStarted = true;
        gate.pass();
    });
    ASSERT_TRUE(waitFor([&] { return runningStarted.load(); }));

    std::atomic<int> ran{0};
    std::mutex mutex;
    // Guarded by the mutex while completion blocks may run, and read without it once the queue has
    // been waited for.
    std::vector<std::thread::id> finishedOn;
    QList<std::shared_ptr<Operation>> waiting;
    for (int i = 0; i < 20; ++i) {
        auto operation = Operation::fromBlock([&] { ++ran; });
        operation->setCompletionBlock([&] {
            std::lock_guard lock(mutex);
            finishedOn.push_back(std::this_thread::get_id());
        });
        waiting.append(operation);
    }
    queue.addOperations(waiting, false);
    for (const auto &operation : waiting)
        operation->cancel();
    EXPECT_EQ(queue.operationCount(), 1) << "they leave the queue at once";
    // Off the queue but not finished: whatever waits for or depends on one of these goes on only
    // after the running operation ends.
    for (const auto &operation : waiting)
        EXPECT_FALSE(operation->isFinished()) << "the queue's only thread is still busy";

    gate.open();
    // The queue lists just the running operation by now, yet this wait must also cover the twenty
    // cancelled ones, since the checks below read their results straight away.
    queue.waitUntilAllOperationsAreFinished();
    for (const auto &operation : waiting)
        EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(ran.load(), 0);
    ASSERT_EQ(finishedOn.size(), 20u);
    for (const std::thread::id &thread : finishedOn)
        EXPECT_EQ(thread, runningThread);

    // With nothing running, a cancelled one still finishes at once elsewhere.
    auto never = Operation::fromBlock([] {});
    auto blocked = Operation::fromBlock([&] { ++ran; });
    // The dependency is neither queued nor started, so this operation can never become ready and
    // cancellation is its only way to end.
    blocked->addDependency(never);
    queue.addOperation(blocked);
    blocked->cancel();
    blocked->waitUntilFinished();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, DestroyingAQueue)
{
    // Declared outside the block because operations may still be writing to it while the queue's
    // destructor runs.
    std::atomic<int> ran{0};
    {
        OperationQueue queue(QStringLiteral("test.drain"));
        queue.setMaxConcurrentOperationCount(1);
        for (int i = 0; i < 10; ++i) {
            queue.addOperation([&] {
                std::this_thread::sleep_for(1ms);
                ++ran;
            });
        }
    }
    EXPECT_EQ(ran.load(), 10); // a running queue finishes its work before it goes

    // A suspended queue cancels what waits, so work elsewhere that depends on it goes on.
    OperationQueue survivor(QStringLiteral("test.survivor"));
    auto dependent = Operation::fromBlock([] {});
    std::atomic<bool> waitingRan{false};
    {
        OperationQueue queue(QStringLiteral("test.suspended"));
        queue.setSuspended(true);
        auto waiting = queue.addOperation([&] { waitingRan = true; });
        dependent->addDependency(waiting);
        // The dependency reaches across queues: this operation waits in one for an operation that
        // sits in the other.
        survivor.addOperation(dependent);
    }
    // Returns only if the destroyed queue really finished its cancelled operation. Dropping it
    // unfinished would leave the dependent waiting for good.
    dependent->waitUntilFinished();
    EXPECT_FALSE(waitingRan.load());
}

TEST(OperationQueue, WidthZeroStartsNothingUntilWidened)
{
    OperationQueue queue(QStringLiteral("test.zero"));
    queue.setMaxConcurrentOperationCount(0);
    std::atomic<bool> ran{false};
    auto operation = queue.addOperation([&] { ran = true; });
    // Poll briefly: nothing may start.
    DispatchQueue::drainMain(50ms, [] { return false; });
    EXPECT_FALSE(ran.load());
    // Widening alone has to start what already waits, as nothing else is added to set the queue
    // going.
    queue.setMaxConcurrentOperationCount(1);
    operation->waitUntilFinished();
    EXPECT_TRUE(ran.load());
}

TEST(OperationQueue, MainQueueRunsOperationsOnTheMainThreadInOrder)
{
    EventLog log;
    std::atomic<bool> allOnMain{true};
    std::thread producer([&] {
        for (int i = 0; i < 5; ++i) {
            // i is copied because the loop has moved on by the time the block runs.
            OperationQueue::mainQueue().addOperation([&, i] {
                if (!DispatchQueue::isMainThread())
                    allOnMain = false;
                log.add(QString::number(i));
            });
        }
    });
    // Holds up the main thread until all five are added. That works because adding only queues
    // them, and they run later, when waitFor drains the main queue.
    producer.join();
    EXPECT_TRUE(waitFor([&] { return OperationQueue::mainQueue().operationCount() == 0; }));
    EXPECT_EQ(log.entries(), QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(allOnMain.load());
}

TEST(OperationQueue, MainQueueFinishesACancelledOperationLaterOnTheMainThread)
{
    OperationQueue &queue = OperationQueue::mainQueue();
    // The main queue is shared by the whole process, so work left by an earlier test must drain
    // first or the counts below would be off.
    ASSERT_TRUE(waitFor([&] { return queue.operationCount() == 0; }));
    std::atomic<bool> ran{false};
    std::atomic<int> completedOnMain{0};
    auto operation = Operation::fromBlock([&] { ran = true; });
    operation->setCompletionBlock([&] {
        // A completion on another thread is not counted and would leave the total at 0.
        if (DispatchQueue::isMainThread())
            ++completedOnMain;
    });
    // The first one holds the main queue's only slot until the main thread runs it.
    auto first = queue.addOperation([] {});
    queue.addOperation(operation);
    EXPECT_EQ(queue.operationCount(), 2);
    operation->cancel();
    EXPECT_TRUE(queue.operations() == QList<std::shared_ptr<Operation>>{first});
    EXPECT_TRUE(waitFor([&] { return operation->isFinished() && first->isFinished(); }));
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(completedOnMain.load(), 1);
}

// Cover creation at nice 10 still took a tenth of the core it shared with the drawing thread.
TEST(OperationQueue, ABackgroundQueueRunsAtTheLowestPriorityAndAnOrdinaryOneAtTheProcesss)
{
    // On Linux the nice value belongs to a thread, and an id of 0 means the calling one, so this
    // is the value an ordinary queue is compared with.
    const int own = getpriority(PRIO_PROCESS, 0);
    for (const bool background : {true, false}) {
        OperationQueue queue(background ? QStringLiteral("background") : QStringLiteral("ordinary"));
        queue.setBackground(background);
        // Outside the nice range of -20 to 19, so a value that was never written cannot pass for a
        // reading.
        std::atomic<int> seen{-100};
        // Passes the worker's own thread id, because the process id would give the main thread's
        // value.
        queue.addOperation([&seen] { seen = getpriority(PRIO_PROCESS, id_t(gettid())); });
        queue.waitUntilAllOperationsAreFinished();
        // 19 is the highest nice value, which is the weakest claim to the processor.
        EXPECT_EQ(seen.load(), background ? 19 : own) << (background ? "background" : "ordinary");
    }
}
