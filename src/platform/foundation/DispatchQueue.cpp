#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

using QueueList = std::vector<const DispatchQueue *>;

// Queues whose blocks this thread is running, innermost last.
thread_local QueueList t_running;
// Queues whose callers wait in sync() for the block this thread is running; a sync back onto
// any of them would deadlock.
thread_local QueueList t_waitingOnUs;
// Set while a serial queue's block runs inline on a caller's thread: the block is on that
// queue, not on the main queue, even when the caller is the GUI thread.
thread_local bool t_offMainQueue = false;

class ScopedQueues {
public:
    ScopedQueues(QueueList &slot, QueueList value) : m_slot(slot), m_saved(std::move(slot))
    {
        m_slot = std::move(value);
    }
    ~ScopedQueues() { m_slot = std::move(m_saved); }
    ScopedQueues(const ScopedQueues &) = delete;
    ScopedQueues &operator=(const ScopedQueues &) = delete;

private:
    QueueList &m_slot;
    QueueList m_saved;
};

class ScopedOffMainThread {
public:
    ScopedOffMainThread() : m_saved(t_offMainQueue) { t_offMainQueue = true; }
    ~ScopedOffMainThread() { t_offMainQueue = m_saved; }
    ScopedOffMainThread(const ScopedOffMainThread &) = delete;
    ScopedOffMainThread &operator=(const ScopedOffMainThread &) = delete;

private:
    bool m_saved;
};

bool contains(const QueueList &list, const DispatchQueue *queue)
{
    return std::find(list.begin(), list.end(), queue) != list.end();
}

void runGuarded(const QString &label, const DispatchQueue::Block &block)
{
    try {
        block();
    } catch (const std::exception &e) {
        qWarning().noquote() << "DispatchQueue" << label << ": block threw:" << e.what();
    } catch (...) {
        qWarning().noquote() << "DispatchQueue" << label << ": block threw";
    }
}

// Runs a block as a block of `queue` on the calling thread.
void runBlock(const DispatchQueue *queue, const QString &label, const DispatchQueue::Block &block)
{
    QueueList running = t_running;
    running.push_back(queue);
    ScopedQueues scope(t_running, std::move(running));
    runGuarded(label, block);
}

// One thread that hands delayed blocks to their queues when they come due. It and its state
// live until the process ends, so blocks scheduled late in shutdown never touch freed memory.
class DelayedBlocks {
public:
    using Clock = std::chrono::steady_clock;

    static DelayedBlocks &instance()
    {
        static auto *timer = new DelayedBlocks;
        return *timer;
    }

    void schedule(Clock::time_point due, const DispatchQueue *owner, std::function<void()> fire)
    {
        {
            std::lock_guard lock(m_mutex);
            m_entries.emplace(Key{due, m_nextSequence++}, Entry{owner, std::move(fire)});
            if (!m_started) {
                m_started = true;
                std::thread([this] { run(); }).detach();
            }
        }
        m_wake.notify_one();
    }

    void forget(const DispatchQueue *owner)
    {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if (it->second.owner == owner) {
                    dropped.push_back(std::move(it->second.fire));
                    it = m_entries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Captured values are released here, outside the lock.
    }

private:
    using Key = std::pair<Clock::time_point, quint64>;
    struct Entry {
        const DispatchQueue *owner;
        std::function<void()> fire;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto first = m_entries.begin();
            if (first->first.first > Clock::now()) {
                m_wake.wait_until(lock, first->first.first);
                continue;
            }
            auto fire = std::move(first->second.fire);
            m_entries.erase(first);
            // Fired under the lock: forget() must not return while a block is being handed
            // to the queue it guards.
            fire();
            lock.unlock();
            fire = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, Entry> m_entries;
    quint64 m_nextSequence = 0;
    bool m_started = false;
};

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue(QStringLiteral("main"), Kind::Main) {}

    // Runs the oldest pending block; false when none was pending.
    bool runOne()
    {
        Block block;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                return false;
            block = std::move(m_pending.front());
            m_pending.pop_front();
        }
        runBlock(this, label(), block);
        return true;
    }

    std::size_t pendingCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

    void waitForWork(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait_for(lock, timeout, [this] { return !m_pending.empty(); });
    }

protected:
    void enqueue(Block block) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(block));
        }
        m_posted.notify_all();
        // One posted call per block; the blocks themselves are taken in order from m_pending,
        // so drainMain() may also run them directly without breaking the order.
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [this] { runOne(); }, Qt::QueuedConnection);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Block> m_pending;
};

// A serial queue keeps its own list of blocks so that sync() can run a block on the calling
// thread, as dispatch_sync does: a hand-off to the worker and back costs two thread switches,
// which the database queue pays for every statement. Whoever holds the queue (the worker
// draining async blocks, or a sync caller) passes it on when done, in queue order.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(const QString &label)
        : DispatchQueue(label, Kind::Serial), m_state(std::make_shared<State>()), m_pool(label, 1)
    {
        m_state->queue = this;
        m_state->label = label;
        m_state->pool = &m_pool;
    }
    // m_pool's destructor then lets the worker run what is queued and ends the thread.
    ~SerialQueue() override
    {
        forgetDelayedBlocks();
        std::lock_guard lock(m_state->mutex);
        m_state->pool = nullptr;
    }

    std::size_t queuedCount() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->items.size();
    }

    // Runs the block on the calling thread once the blocks queued ahead of it have run.
    void syncOnCaller(const Block &block, QueueList blocked)
    {
        // Held here too: the block may release the last owner of the queue.
        const std::shared_ptr<State> state = m_state;
        acquire(*state);
        struct Release {
            const std::shared_ptr<State> &state;
            ~Release() { passOn(state); }
        } release{state};
        ScopedQueues running(t_running, QueueList{this});
        ScopedQueues waiting(t_waitingOnUs, std::move(blocked));
        ScopedOffMainThread offMain;
        runGuarded(state->label, block);
    }

protected:
    void enqueue(Block block) override
    {
        std::unique_lock lock(m_state->mutex);
        m_state->items.push_back(Item{std::move(block), nullptr});
        if (m_state->held)
            return;
        m_state->held = true;
        startDraining(m_state, lock);
    }

private:
    // A sync caller waiting for its turn.
    struct Ticket {
        std::condition_variable granted;
        bool isGranted = false;
    };
    struct Item {
        Block block;
        Ticket *ticket;
    };
    struct State {
        const DispatchQueue *queue = nullptr;
        QString label;
        std::mutex mutex;
        std::deque<Item> items;
        // Someone runs or is about to run a block of the queue; nothing is queued otherwise.
        bool held = false;
        // Null once the queue is being destroyed.
        WorkerPool *pool = nullptr;
    };

    static void acquire(State &state)
    {
        std::unique_lock lock(state.mutex);
        if (!state.held) {
            state.held = true;
            return;
        }
        Ticket ticket;
        state.items.push_back(Item{{}, &ticket});
        ticket.granted.wait(lock, [&] { return ticket.isGranted; });
    }

    // Called by the holder when its block is done: the next in line gets the queue.
    static void passOn(const std::shared_ptr<State> &state)
    {
        std::unique_lock lock(state->mutex);
        if (state->items.empty()) {
            state->held = false;
        } else if (Ticket *ticket = state->items.front().ticket) {
            state->items.pop_front();
            grant(ticket);
        } else {
            startDraining(state, lock);
        }
    }

    static void grant(Ticket *ticket)
    {
        // Under the mutex: the ticket lives on its caller's stack until it sees the grant.
        ticket->isGranted = true;
        ticket->granted.notify_one();
    }

    static void startDraining(const std::shared_ptr<State> &state, std::unique_lock<std::mutex> &lock)
    {
        // Submitted under the mutex, so the destructor cannot take the pool away meanwhile.
        if (state->pool)
            state->pool->submit([state] { drain(*state); });
        else
            drainLocked(*state, lock); // the queue is going away: finish its blocks here
    }

    // The queue's own blocks, in order, until the queue is empty or a sync caller's turn comes.
    static void drain(State &state)
    {
        std::unique_lock lock(state.mutex);
        drainLocked(state, lock);
    }

    static void drainLocked(State &state, std::unique_lock<std::mutex> &lock)
    {
        for (;;) {
            if (state.items.empty()) {
                state.held = false;
                return;
            }
            Item item = std::move(state.items.front());
            state.items.pop_front();
            if (item.ticket) {
                grant(item.ticket);
                return;
            }
            lock.unlock();
            runBlock(state.queue, state.label, item.block);
            // Captures die outside the lock: their destructors may queue more blocks.
            item.block = nullptr;
            lock.lock();
        }
    }

    std::shared_ptr<State> m_state;
    WorkerPool m_pool;
};

class ConcurrentQueue final : public DispatchQueue {
public:
    ConcurrentQueue()
        : DispatchQueue(QStringLiteral("global"), Kind::Concurrent),
          m_pool(QStringLiteral("global"), std::max(2, QThread::idealThreadCount()))
    {
    }

protected:
    void enqueue(Block block) override
    {
        m_pool.submit([this, label = label(), block = std::move(block)] {
            runBlock(this, label, block);
        });
    }

private:
    WorkerPool m_pool;
};

MainQueue &mainQueue()
{
    // Never destroyed: blocks may still be posted while the process shuts down.
    static auto *queue = new MainQueue;
    return *queue;
}

} // namespace

DispatchQueue::~DispatchQueue() = default;

DispatchQueue &DispatchQueue::main()
{
    return mainQueue();
}

DispatchQueue &DispatchQueue::global()
{
    // Never destroyed: joining a pool that runs long network calls would hang the exit.
    static auto *queue = new ConcurrentQueue;
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(const QString &label)
{
    return std::make_shared<SerialQueue>(label);
}

DispatchQueue *DispatchQueue::current()
{
    if (!t_running.empty())
        return const_cast<DispatchQueue *>(t_running.back());
    return isMainThread() ? &main() : nullptr;
}

bool DispatchQueue::isMainThread()
{
    if (t_offMainQueue)
        return false;
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool DispatchQueue::isCurrent() const
{
    if (m_kind == Kind::Main)
        return isMainThread();
    return contains(t_running, this);
}

void DispatchQueue::async(Block block)
{
    enqueue(std::move(block));
}

void DispatchQueue::sync(const Block &block)
{
    if (m_kind == Kind::Concurrent) {
        runBlock(this, m_label, block);
        return;
    }

    // Every queue that cannot make progress while this caller waits.
    QueueList blocked = t_waitingOnUs;
    blocked.insert(blocked.end(), t_running.begin(), t_running.end());
    if (isMainThread())
        blocked.push_back(&main());
    if (contains(blocked, this)) {
        // A deadlock in waiting: a programming error no data can cause.
        qFatal("DispatchQueue::sync: \"%s\" called from its own queue; this would deadlock",
               qPrintable(m_label));
    }
    if (auto *serial = dynamic_cast<SerialQueue *>(this)) {
        serial->syncOnCaller(block, std::move(blocked));
        return;
    }

    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    enqueue([&, blocked = std::move(blocked)]() mutable {
        {
            ScopedQueues scope(t_waitingOnUs, std::move(blocked));
            runGuarded(m_label, block);
        }
        std::lock_guard lock(mutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
}

void DispatchQueue::after(std::chrono::milliseconds delay, Block block)
{
    if (delay <= std::chrono::milliseconds::zero()) {
        async(std::move(block));
        return;
    }
    DelayedBlocks::instance().schedule(
        DelayedBlocks::Clock::now() + delay, this,
        [this, block = std::move(block)]() mutable { enqueue(std::move(block)); });
}

void DispatchQueue::forgetDelayedBlocks()
{
    DelayedBlocks::instance().forget(this);
}

bool DispatchQueue::drainMain(std::chrono::milliseconds timeout, const std::function<bool()> &until)
{
    Q_ASSERT_X(isMainThread(), "DispatchQueue::drainMain", "must be called on the main thread");
    auto &queue = mainQueue();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Blocks whose posted call has not been delivered yet (or that were queued before the
        // application object existed). Bounded, so a block that requeues itself cannot keep
        // this loop from reaching its deadline.
        for (auto count = queue.pendingCount(); count > 0 && queue.runOne(); --count) {
        }
        if (queue.pendingCount() == 0 && (!until || until()))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        queue.waitForWork(std::chrono::milliseconds(2));
    }
}

} // namespace platform
