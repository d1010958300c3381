#include "platform/foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::DispatchQueue;
using namespace std::chrono_literals;

// sync() on a serial queue runs its block on the calling thread once the queue is idle; these
// pin that it still behaves, to the block and to everyone else, as a block of the queue.

TEST(DispatchQueueSync, SerialSyncRunsOnTheCallerAsABlockOfTheQueue)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.inline"));
    auto other = DispatchQueue::createSerial(QStringLiteral("test.inline.other"));
    const auto caller = std::this_thread::get_id(); // the GUI thread
    std::thread::id ranOn;
    bool current = false, isCurrent = false, mainCurrent = true, mainThread = true;
    bool otherCurrentInside = true, mainThreadInGlobal = true;
    other->sync([&] {
        queue->sync([&] {
            ranOn = std::this_thread::get_id();
            current = DispatchQueue::current() == queue.get();
            isCurrent = queue->isCurrent();
            otherCurrentInside = other->isCurrent(); // as on the queue's own thread: no
            mainCurrent = DispatchQueue::main().isCurrent();
            mainThread = DispatchQueue::isMainThread();
            DispatchQueue::global().sync([&] { mainThreadInGlobal = DispatchQueue::isMainThread(); });
        });
    });
    EXPECT_EQ(ranOn, caller);
    EXPECT_TRUE(current);
    EXPECT_TRUE(isCurrent);
    EXPECT_FALSE(otherCurrentInside);
    EXPECT_FALSE(mainCurrent);
    EXPECT_FALSE(mainThread);
    EXPECT_FALSE(mainThreadInGlobal);

    // Restored afterwards, also when the block threw.
    queue->sync([] { throw std::runtime_error("broken block"); });
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_TRUE(DispatchQueue::isMainThread());
    EXPECT_EQ(DispatchQueue::current(), &DispatchQueue::main());
    bool ranAfterThrow = false;
    queue->sync([&] { ranAfterThrow = queue->isCurrent(); }); // the throw did not keep the queue held
    EXPECT_TRUE(ranAfterThrow);
}

TEST(DispatchQueueSync, SyncKeepsQueueOrderWithAsyncBlocks)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.order"));
    std::vector<QString> log; // touched only by the queue's blocks
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool open = false;
    std::latch firstRuns(1);
    // Hold the worker so the sync below must queue behind the earlier blocks.
    queue->async([&] {
        firstRuns.count_down();
        std::unique_lock lock(gateMutex);
        gateChanged.wait(lock, [&] { return open; });
        log.push_back(QStringLiteral("first"));
    });
    queue->async([&] { log.push_back(QStringLiteral("second")); });
    std::thread syncer([&] {
        queue->sync([&] {
            log.push_back(QStringLiteral("sync"));
            // A block queued while the sync block runs waits for it.
            queue->async([&] { log.push_back(QStringLiteral("after")); });
            log.push_back(QStringLiteral("sync end"));
        });
    });
    // The gate opens once the sync is in line behind "second" (the running "first" is out of line).
    firstRuns.wait();
    while (queue->queuedCount() < 2)
        std::this_thread::yield();
    {
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateChanged.notify_all();
    syncer.join();
    queue->sync([] {});
    EXPECT_EQ(QStringList(log.begin(), log.end()),
              QStringList({"first", "second", "sync", "sync end", "after"}));
}

TEST(DispatchQueueSync, ConcurrentSyncsNeverOverlapOnASerialQueue)
{
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.burst"));
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<bool> sawItselfCurrent{true};
    int total = 0; // touched only by the queue's blocks
    const auto block = [&] {
        const int now = ++running;
        mostRunning = std::max(mostRunning.load(), now);
        if (!queue->isCurrent())
            sawItselfCurrent = false;
        ++total;
        std::this_thread::yield();
        --running;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if ((i + t) % 5 == 0)
                    queue->async(block);
                else
                    queue->sync(block);
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    queue->sync([] {});
    EXPECT_EQ(total, 8 * 2000);
    EXPECT_EQ(mostRunning.load(), 1);
    EXPECT_TRUE(sawItselfCurrent.load());
}

TEST(DispatchQueueSyncDeathTest, InlineSyncBackOntoItsQueueAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::createSerial(QStringLiteral("test.inline.deadlock"));
    // From a plain thread too: the marker, not the thread, tells the block where it runs.
    EXPECT_DEATH(
        {
            std::thread([&] { queue->sync([&] { queue->sync([] {}); }); }).join();
        },
        "would deadlock");
}
