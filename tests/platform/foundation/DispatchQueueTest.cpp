#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

using platform::DispatchQueue;
using namespace std::chrono_literals;

namespace {

// Kept per thread as a thread_local: counts the thread's end.
struct ThreadEnd {
    std::atomic<int> *ended = nullptr;
    ~ThreadEnd()
    {
        if (ended)
            ++*ended;
    }
};

// A list that blocks on any thread may append to.
class Log {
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
    qsizetype size() const { return entries().size(); }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

} // namespace

TEST(DispatchQueue, SerialQueueRunsBlocksInOrderOneAtATime)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.serial"));
    std::vector<int> order; // touched only by the queue's blocks
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<bool> sawItselfCurrent{true};
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            const int now = ++running;
            mostRunning = std::max(mostRunning.load(), now);
            if (DispatchQueue::current() != queue.get() || !queue->isCurrent())
                sawItselfCurrent = false;
            order.push_back(i);
            --running;
        });
    }
    queue->sync([] {}); // queued after the others, so it returns once they ran

    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(mostRunning.load(), 1);
    EXPECT_TRUE(sawItselfCurrent.load());
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_EQ(DispatchQueue::current(), &DispatchQueue::main()); // the test runs on the GUI thread
}

TEST(DispatchQueue, SyncFromAnotherThreadRunsOnTheQueueAndWaits)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.sync"));
    std::atomic<bool> done{false};
    bool ranOnQueue = false;
    int value = 0;
    std::thread caller([&] {
        queue->async([] { std::this_thread::sleep_for(20ms); });
        queue->sync([&] {
            ranOnQueue = queue->isCurrent();
            value = 42;
        });
        EXPECT_EQ(value, 42); // sync returned only after the block ran
        done = true;
    });
    caller.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(ranOnQueue);
}

TEST(DispatchQueue, SyncOnMainFromWorkerWaitsForTheMainThread)
{
    std::atomic<bool> workerDone{false};
    bool ranOnMainThread = false;
    std::thread worker([&] {
        DispatchQueue::main().sync([&] { ranOnMainThread = DispatchQueue::isMainThread(); });
        workerDone = true;
    });
    EXPECT_TRUE(DispatchQueue::drainMain(10s, [&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMainThread);
}

TEST(DispatchQueue, MainAsyncDefersEvenOnTheMainThread)
{
    Log log;
    DispatchQueue::main().async([&] {
        log.add(QStringLiteral("first"));
        // Posted from a main-queue block: still after the blocks already queued.
        DispatchQueue::main().async([&] { log.add(QStringLiteral("nested")); });
    });
    DispatchQueue::main().async([&] { log.add(QStringLiteral("second")); });
    EXPECT_EQ(log.size(), 0);

    EXPECT_TRUE(DispatchQueue::drainMain());
    EXPECT_EQ(log.entries(), QStringList({"first", "second", "nested"}));
}

TEST(DispatchQueue, AfterRunsInDelayOrder)
{
    auto serial = DispatchQueue::createSerial(QStringLiteral("test.after"));
    for (DispatchQueue *queue : {&DispatchQueue::main(), serial.get(), &DispatchQueue::global()}) {
        SCOPED_TRACE(queue->label().toStdString());
        Log log;
        queue->after(300ms, [&] { log.add(QStringLiteral("late")); });
        queue->after(60ms, [&] { log.add(QStringLiteral("early")); });
        queue->async([&] { log.add(QStringLiteral("now")); });
        EXPECT_TRUE(DispatchQueue::drainMain(10s, [&] { return log.size() == 3; }));
        EXPECT_EQ(log.entries(), QStringList({"now", "early", "late"}));
    }
}

TEST(DispatchQueue, DelayedBlockOfADestroyedQueueIsDropped)
{
    std::atomic<bool> ran{false};
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.dropped"));
    queue->after(30ms, [&] { ran = true; });
    queue.reset();

    // Delayed blocks come due in deadline order, so once this one ran the other one was due.
    std::atomic<bool> later{false};
    DispatchQueue::global().after(120ms, [&] { later = true; });
    EXPECT_TRUE(DispatchQueue::drainMain(10s, [&] { return later.load(); }));
    EXPECT_FALSE(ran.load());
}

TEST(DispatchQueue, DestroyingASerialQueueDrainsWhatWasQueued)
{
    std::atomic<int> ran{0};
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.drain"));
    for (int i = 0; i < 20; ++i) {
        queue->async([&] {
            std::this_thread::sleep_for(1ms);
            ++ran;
        });
    }
    queue.reset();
    EXPECT_EQ(ran.load(), 20);
}

TEST(DispatchQueue, QueueReleasedByItsOwnBlockEndsCleanly)
{
    std::atomic<bool> finished{false};
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.self"));
    queue->async([held = queue, &finished]() mutable {
        held.reset(); // the last owner: the queue is destroyed on its own thread
        finished = true;
    });
    queue.reset();
    EXPECT_TRUE(DispatchQueue::drainMain(10s, [&] { return finished.load(); }));
}

TEST(DispatchQueue, ThrowingBlockDoesNotStopTheQueue)
{
    auto serial = DispatchQueue::createSerial(QStringLiteral("test.throw"));
    for (DispatchQueue *queue : {&DispatchQueue::main(), serial.get(), &DispatchQueue::global()}) {
        SCOPED_TRACE(queue->label().toStdString());
        std::atomic<bool> ranAfter{false};
        queue->async([] { throw std::runtime_error("broken block"); });
        queue->async([] { throw 7; });
        queue->async([&] { ranAfter = true; });
        EXPECT_TRUE(DispatchQueue::drainMain(10s, [&] { return ranAfter.load(); }));
    }
}

TEST(DispatchQueue, GlobalQueueRunsBlocksConcurrently)
{
    // Two blocks that each wait for the other can only both finish if they run at once.
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    std::atomic<int> metTheOther{0};
    for (int i = 0; i < 2; ++i) {
        DispatchQueue::global().async([&] {
            std::unique_lock lock(mutex);
            ++count;
            arrived.notify_all();
            const bool met = arrived.wait_for(lock, 10s, [&] { return count == 2; });
            lock.unlock(); // the test's stack may go as soon as the counter says so
            if (met)
                ++metTheOther;
        });
    }
    EXPECT_TRUE(DispatchQueue::drainMain(15s, [&] { return metTheOther.load() == 2; }));
}

TEST(DispatchQueueDeathTest, SyncBackOntoAWaitingQueueAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.deadlock"));
    EXPECT_DEATH(queue->sync([&] { queue->sync([] {}); }), "would deadlock");
    // Through another queue: A waits for B, whose block waits for A.
    auto other = DispatchQueue::createSerial(QStringLiteral("test.other"));
    EXPECT_DEATH(queue->sync([&] { other->sync([&] { queue->sync([] {}); }); }),
                 "would deadlock");
    EXPECT_DEATH(other->sync([] { DispatchQueue::main().sync([] {}); }), "would deadlock");
}

// Ending idle threads before the application object goes lets what each thread keeps (Qt's font
// caches, say) be freed; after it the pool starts threads again.
TEST(WorkerPool, EndingIdleThreadsRunsTheirThreadCleanupAndThePoolGoesOn)
{
    static std::atomic<int> ended{0};
    platform::WorkerPool pool(QStringLiteral("idle"), 2, std::chrono::hours(1));
    std::atomic<int> ran{0};
    for (int i = 0; i < 2; ++i)
        pool.submit([&ran] {
            thread_local ThreadEnd kept;
            kept.ended = &ended;
            ++ran;
        });
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(30)));
    platform::WorkerPool::endIdleThreads();
    EXPECT_EQ(ran, 2);
    EXPECT_GE(ended, 1) << "an idle thread ended and ran its thread-local destructors";
    EXPECT_FALSE(pool.isPoolThread());

    pool.submit([&ran] { ++ran; });
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(30)));
    EXPECT_EQ(ran, 3);
}

// A pool that keeps its idle threads (the list's rebuilds keep their allocator arena so) still
// ends them when the process asks, rather than waiting for work forever.
TEST(WorkerPool, KeptIdleThreadsStillEndWhenAsked)
{
    static std::atomic<int> ended{0};
    platform::WorkerPool pool(QStringLiteral("kept"), 1, std::chrono::milliseconds(1));
    pool.setKeepsIdleThreads(true);
    std::atomic<int> ran{0};
    pool.submit([&ran] {
        thread_local ThreadEnd kept;
        kept.ended = &ended;
        ++ran;
    });
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(30)));
    platform::WorkerPool::endIdleThreads();
    EXPECT_EQ(ended, 1) << "the kept thread ended and ran its thread-local destructors";

    pool.submit([&ran] { ++ran; });
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(30)));
    EXPECT_EQ(ran, 2);
}
