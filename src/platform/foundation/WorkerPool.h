#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Threads that run submitted tasks in order of submission, at most `maxThreads` at a time.
// Threads are started on demand and end after staying idle for a while. The dispatch and
// operation queues run their work on these.
class WorkerPool {
public:
    using Task = std::function<void()>;

    WorkerPool(QString name, int maxThreads,
               std::chrono::milliseconds idleExpiry = std::chrono::seconds(30));
    // Runs what was submitted, then joins the threads. Safe on one of the pool's own threads:
    // that thread is detached and finishes the remaining tasks on its own.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void submit(Task task);

    int maxThreads() const;
    void setMaxThreads(int maxThreads);
    // Threads started from now on yield to the rest of the process (nice 19, Linux's lowest
    // priority of ordinary threads), so work for later never slows what the main thread draws now.
    void setBackground(bool background);
    // Threads that go idle from now on wait for work however long it takes (endIdleThreads()
    // still ends them): a thread's allocator arena stays its own, where a replacement may be
    // given another's while what this one freed stays in memory unused.
    void setKeepsIdleThreads(bool keep);

    // Waits until every task submitted to any pool has finished; false on timeout.
    static bool waitForAllTasks(std::chrono::milliseconds timeout);

    // Ends the threads that wait for work in every pool, so that what they keep per thread goes
    // while the application object still exists; a later submit starts new ones.
    static void endIdleThreads();

    // True on a thread of this pool.
    bool isPoolThread() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform
