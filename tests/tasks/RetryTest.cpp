/*
 * Exercises rerunning an operation after an attempt ends, driven either by a RetryPolicy with a
 * limit and delays or by a hand-written RetryHandler. Each test starts a ProbeOperation, whose
 * outcome depends on its call number, waits for the one result and compares the probe's call count
 * with what the callbacks recorded. Callbacks may run on other threads, so they record under a
 * mutex or into an atomic. A closed gate holds an attempt open while a test cancels the task or
 * drops the manager.
 */
#include "ProbeOperation.h"

#include "service/tasks/RetryPolicy.h"
#include "service/tasks/TaskManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

std::shared_ptr<TaskManager> makeRetryManager()
{
    return std::make_shared<TaskManager>(QStringLiteral("RetryManager"), TaskManager::QualityOfService::Utility, 2);
}

// The call number becomes the error code, so an error equal to attemptError(2) must come from the
// third attempt.
platform::Error attemptError(int call)
{
    return platform::Error(QStringLiteral("Test"), call, QStringLiteral("attempt %1 failed").arg(call));
}

// Fails the first `failures` calls, then succeeds with the call number.
std::function<CancellableAsyncResult<int>(int)> failingFirst(int failures)
{
    // Calls count from 0: with failures = 1, call 0 fails and call 1 succeeds with the value 1.
    return [failures](int call) {
        return call < failures ? CancellableAsyncResult<int>::failure(attemptError(call))
                               : CancellableAsyncResult<int>::success(call);
    };
}

// Filled by the callbacks under the mutex; the tests read the lists without it, but only after the
// task's result has arrived.
struct Recorder {
    std::mutex mutex;
    QList<int> asked, willRetry, didRetry;
    QList<std::chrono::milliseconds> slept;
};

Task<int> retryingTask(TaskManager &manager, const std::shared_ptr<Probe> &probe,
                       std::shared_ptr<RetryHandler<int>> handler)
{
    return manager.task(makeOperationGroup<ProbeOperation>(ProbeOptions{QStringLiteral("retry"), probe}),
                        std::move(handler));
}

CancellableAsyncResult<int> onlyResult(const Task<int> &task)
{
    ResultCollector<int> collector;
    task.addCompletion(nullptr, [&](const Task<int> &, const CancellableAsyncResult<int> &r) { collector.add(r); });
    const auto results = collector.wait(1);
    EXPECT_EQ(results.size(), 1u);
    // With no result, a failure with an empty error is returned so that front() is not called on
    // an empty container; the expectation above has already failed the test.
    return results.empty() ? CancellableAsyncResult<int>::failure({}) : results.front();
}

TEST(RetryTest, PolicyRerunsFailuresWithItsDelaysAndStopsAtTheFirstSuccess)
{
    struct Case {
        const char *name;
        int failures;
        int expectedAttempts;
        bool expectSuccess;
        QList<std::chrono::milliseconds> expectedSleeps;
    };
    using std::chrono::milliseconds;
    // The policy allows 3 attempts. With 100 failures, calls 0, 1 and 2 run, with 10 ms before the
    // second and 20 ms before the third; no pause follows the last one.
    const Case cases[] = {
        {"always fails", 100, 3, false, {milliseconds(10), milliseconds(20)}},
        {"succeeds on the second attempt", 1, 2, true, {milliseconds(10)}},
        {"succeeds at once", 0, 1, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = makeRetryManager();
        auto probe = std::make_shared<Probe>();
        probe->outcome = failingFirst(c.failures);
        Recorder recorder;
        // The callback takes the place of the real pause and only notes the delay.
        RetryPolicy policy{3, {milliseconds(10), milliseconds(20)}, [&](milliseconds delay) {
                               std::lock_guard lock(recorder.mutex);
                               recorder.slept.append(delay);
                           }};
        const auto result = onlyResult(retryingTask(*manager, probe, policy.handler<int>()));
        EXPECT_EQ(probe->mainCallCount(), c.expectedAttempts);
        EXPECT_EQ(recorder.slept, c.expectedSleeps);
        if (c.expectSuccess) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value(), c.expectedAttempts - 1);
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.error(), attemptError(c.expectedAttempts - 1));
        }
    }
}

TEST(RetryTest, HandlerIsAskedWithRetryNumbersAndToldAroundEachRetry)
{
    struct Case {
        const char *name;
        QList<bool> answers;
        QList<int> expectedAsked;
        QList<int> expectedTold;
    };
    // The probe succeeds each time, so the answers alone cause reruns. With true, true, false the
    // handler is asked with 0, 1 and 2, told about retries 0 and 1, and the final value is 2.
    const Case cases[] = {
        {"never retries", {false}, {0}, {}},
        {"retries twice", {true, true, false}, {0, 1, 2}, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = makeRetryManager();
        auto probe = std::make_shared<Probe>();
        probe->outcome = [](int call) { return CancellableAsyncResult<int>::success(call); };
        Recorder recorder;
        auto handler = std::make_shared<RetryHandler<int>>(
            [&](int retryNumber, const AsyncResult<int> &result) {
                std::lock_guard lock(recorder.mutex);
                EXPECT_EQ(result.value(), retryNumber);
                recorder.asked.append(retryNumber);
                // Past the end of the list the answer is false, so an unexpected extra question
                // ends the retries.
                return c.answers.value(retryNumber, false);
            },
            [&](int retryNumber, const AsyncResult<int> &) {
                std::lock_guard lock(recorder.mutex);
                recorder.willRetry.append(retryNumber);
            },
            [&](int retryNumber, const AsyncResult<int> &) {
                std::lock_guard lock(recorder.mutex);
                recorder.didRetry.append(retryNumber);
            });
        const auto task = retryingTask(*manager, probe, handler);
        const auto result = onlyResult(task);
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.value(), c.expectedAsked.size() - 1);
        EXPECT_EQ(recorder.asked, c.expectedAsked);
        EXPECT_EQ(recorder.willRetry, c.expectedTold);
        EXPECT_EQ(recorder.didRetry, c.expectedTold);
        // Counts retries made, not questions asked: three questions with two yes answers leave 2.
        EXPECT_EQ(std::static_pointer_cast<RetryTaskOperationWrapper<int>>(task.operationWrapper())->retryNumber(),
                  c.expectedTold.size());
        // Served after the end with the final result.
        EXPECT_EQ(onlyResult(task).value(), result.value());
    }
}

TEST(RetryTest, ACancelledTaskNeverRetries)
{
    // Cancelled while an attempt runs.
    {
        const auto manager = makeRetryManager();
        auto probe = std::make_shared<Probe>();
        probe->closeGate();
        std::atomic<int> asked{0};
        auto handler = std::make_shared<RetryHandler<int>>([&](int, const AsyncResult<int> &) { return ++asked, true; });
        auto task = retryingTask(*manager, probe, handler);
        ASSERT_TRUE(probe->waitForStarted(1));
        task.cancel();
        EXPECT_TRUE(onlyResult(task).isCancelled());
        // The handler would have said yes, so 0 shows that a cancelled attempt is not put to it.
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(probe->mainCallCount(), 1);
    }
    // Cancelled between two attempts, while the policy pauses: the cancel used to reach only
    // the finished attempt, and the next one ran.
    {
        const auto manager = makeRetryManager();
        auto probe = std::make_shared<Probe>();
        probe->outcome = failingFirst(100);
        std::optional<Task<int>> task;
        std::mutex taskMutex;
        // Held until `task` is assigned. The first attempt can fail and reach the pause callback
        // before that, and the callback then waits at its own lock instead of dereferencing an
        // empty optional.
        std::unique_lock taskLock(taskMutex);
        RetryPolicy policy{5, {std::chrono::milliseconds(1)}, [&](std::chrono::milliseconds) {
                               std::lock_guard lock(taskMutex);
                               task->cancel();
                           }};
        task = retryingTask(*manager, probe, policy.handler<int>());
        taskLock.unlock();
        EXPECT_TRUE(onlyResult(*task).isCancelled());
        EXPECT_TRUE(task->isCancelled());
        EXPECT_EQ(probe->mainCallCount(), 1);
    }
}

TEST(RetryTest, TaskEndsWithTheAttemptsResultWhenTheManagerIsGone)
{
    auto manager = makeRetryManager();
    auto probe = std::make_shared<Probe>();
    probe->outcome = failingFirst(100);
    probe->closeGate();
    const auto task = retryingTask(*manager, probe, RetryPolicy{5, {}, {}}.handler<int>());
    ASSERT_TRUE(probe->waitForStarted(1));
    // The attempt may end only once the manager is gone: its last reference is released below.
    std::thread release([&, gone = std::weak_ptr<TaskManager>(manager)] {
        // The weak pointer expires as the last strong reference goes, before the manager's
        // destructor has finished, so the gate can open while reset() is still blocked.
        while (!gone.expired())
            std::this_thread::yield();
        probe->openGate();
    });
    manager.reset();
    release.join();
    const auto result = onlyResult(task);
    ASSERT_TRUE(result.isFailure());
    // The policy allowed five attempts, but with no manager left to run a retry the first
    // attempt's error becomes the final result.
    EXPECT_EQ(result.error(), attemptError(0));
    EXPECT_EQ(probe->mainCallCount(), 1);
}

} // namespace
