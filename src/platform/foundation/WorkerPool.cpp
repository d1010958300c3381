#include "platform/foundation/WorkerPool.h"

#include <QDebug>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// Tasks submitted to any pool and not yet finished, so the process can wait for them before its
// static objects, which they may use, are destroyed.
struct Outstanding {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

Outstanding &outstanding()
{
    // Never destroyed: a detached worker may finish after the exit handlers ran.
    static auto *state = new Outstanding;
    return *state;
}

// Every live pool, so the process can end their idle threads while the application still runs.
struct Pools {
    std::mutex mutex;
    std::vector<std::weak_ptr<WorkerPool::State>> states;
};

Pools &pools()
{
    static auto *registry = new Pools;
    return *registry;
}

void taskSubmitted()
{
    std::lock_guard lock(outstanding().mutex);
    ++outstanding().count;
}

void taskFinished()
{
    std::lock_guard lock(outstanding().mutex);
    if (--outstanding().count == 0)
        outstanding().done.notify_all();
}

} // namespace

struct WorkerPool::State {
    QString name;
    std::chrono::milliseconds idleExpiry;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    int maxThreads = 1;
    bool background = false;
    bool keepIdle = false;
    int threadCount = 0;
    int idleCount = 0;
    bool stopping = false;
    // Idle threads end now rather than on expiry.
    bool retiring = false;
    std::list<std::thread> threads;
    // Threads that ended on expiry; joined by the next submit or the destructor.
    std::list<std::thread::id> ended;

    static void workerLoop(const std::shared_ptr<State> &state);
    void reapEnded(std::unique_lock<std::mutex> &lock);
};

void WorkerPool::State::workerLoop(const std::shared_ptr<State> &state)
{
    std::unique_lock lock(state->mutex);
    // The lowest nice value: on a busy machine a nice-10 worker still took a tenth of the core
    // it shared with the drawing thread.
    if (state->background)
        (void)setpriority(PRIO_PROCESS, id_t(gettid()), 19);
    for (;;) {
        if (state->tasks.empty()) {
            if (state->stopping)
                break;
            ++state->idleCount;
            const auto ready = [&] { return !state->tasks.empty() || state->stopping || state->retiring; };
            bool woken = true;
            if (state->keepIdle)
                state->wake.wait(lock, ready);
            else
                woken = state->wake.wait_for(lock, state->idleExpiry, ready);
            --state->idleCount;
            if (!woken || (state->retiring && state->tasks.empty() && !state->stopping)) {
                state->ended.push_back(std::this_thread::get_id());
                break;
            }
            continue;
        }
        Task task = std::move(state->tasks.front());
        state->tasks.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception &e) {
            qWarning().noquote() << "WorkerPool" << state->name << ": task threw:" << e.what();
        } catch (...) {
            qWarning().noquote() << "WorkerPool" << state->name << ": task threw";
        }
        // Captures must die outside the lock: their destructors may submit more work.
        task = nullptr;
        taskFinished();
        lock.lock();
    }
    --state->threadCount;
    state->wake.notify_all();
}

void WorkerPool::State::reapEnded(std::unique_lock<std::mutex> &lock)
{
    std::list<std::thread> finished;
    for (const auto id : ended) {
        for (auto it = threads.begin(); it != threads.end(); ++it) {
            if (it->get_id() == id) {
                finished.splice(finished.end(), threads, it);
                break;
            }
        }
    }
    ended.clear();
    if (finished.empty())
        return;
    lock.unlock();
    for (auto &thread : finished)
        thread.join();
    lock.lock();
}

WorkerPool::WorkerPool(QString name, int maxThreads, std::chrono::milliseconds idleExpiry)
    : m_state(std::make_shared<State>())
{
    m_state->name = std::move(name);
    m_state->idleExpiry = idleExpiry;
    m_state->maxThreads = std::max(1, maxThreads);
    std::lock_guard lock(pools().mutex);
    auto &states = pools().states;
    states.erase(std::remove_if(states.begin(), states.end(), [](const auto &state) { return state.expired(); }),
                 states.end());
    states.push_back(m_state);
}

WorkerPool::~WorkerPool()
{
    std::list<std::thread> threads;
    {
        std::unique_lock lock(m_state->mutex);
        m_state->stopping = true;
        threads.swap(m_state->threads);
        m_state->ended.clear();
    }
    m_state->wake.notify_all();
    const auto self = std::this_thread::get_id();
    for (auto &thread : threads) {
        if (thread.get_id() == self)
            thread.detach(); // keeps the shared state alive and drains the rest itself
        else
            thread.join();
    }
}

void WorkerPool::submit(Task task)
{
    taskSubmitted();
    std::unique_lock lock(m_state->mutex);
    while (!m_state->ended.empty())
        m_state->reapEnded(lock);
    m_state->tasks.push_back(std::move(task));
    const auto waiting = static_cast<int>(m_state->tasks.size());
    if (waiting > m_state->idleCount && m_state->threadCount < m_state->maxThreads
        && !m_state->stopping) {
        ++m_state->threadCount;
        m_state->threads.emplace_back(&State::workerLoop, m_state);
    }
    // A busy worker takes the task when it is done: waking nobody spares the submitter a
    // condition variable signal, which can wait for a low-priority worker to run. One that
    // ends idle threads waits for new work too.
    const bool wakeOne = m_state->idleCount > 0 && !m_state->retiring;
    const bool wakeAll = m_state->retiring;
    lock.unlock();
    if (wakeAll)
        m_state->wake.notify_all();
    else if (wakeOne)
        m_state->wake.notify_one();
}

int WorkerPool::maxThreads() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxThreads;
}

void WorkerPool::setBackground(bool background)
{
    std::lock_guard lock(m_state->mutex);
    m_state->background = background;
}

void WorkerPool::setKeepsIdleThreads(bool keep)
{
    std::lock_guard lock(m_state->mutex);
    m_state->keepIdle = keep;
}

void WorkerPool::setMaxThreads(int maxThreads)
{
    std::lock_guard lock(m_state->mutex);
    m_state->maxThreads = std::max(1, maxThreads);
}

bool WorkerPool::waitForAllTasks(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(outstanding().mutex);
    return outstanding().done.wait_for(lock, timeout, [] { return outstanding().count == 0; });
}

void WorkerPool::endIdleThreads()
{
    std::vector<std::shared_ptr<State>> states;
    {
        std::lock_guard lock(pools().mutex);
        for (const auto &weak : pools().states)
            if (auto state = weak.lock())
                states.push_back(std::move(state));
    }
    const auto self = std::this_thread::get_id();
    for (const auto &state : states) {
        std::unique_lock lock(state->mutex);
        const bool own = std::any_of(state->threads.begin(), state->threads.end(),
                                     [&](const std::thread &thread) { return thread.get_id() == self; });
        if (own || state->stopping)
            continue;
        state->retiring = true;
        state->wake.notify_all();
        // Threads still busy end after their task; new work keeps the threads it needs.
        state->wake.wait(lock, [&] { return state->threadCount == 0 || !state->tasks.empty(); });
        state->retiring = false;
        state->reapEnded(lock);
    }
}

bool WorkerPool::isPoolThread() const
{
    std::lock_guard lock(m_state->mutex);
    const auto self = std::this_thread::get_id();
    for (const auto &thread : m_state->threads) {
        if (thread.get_id() == self)
            return true;
    }
    return false;
}

} // namespace platform
