#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkerPool.h"

#include <QDebug>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

namespace {

int defaultWidth()
{
    return std::max(2, QThread::idealThreadCount());
}

// The queue (its private part) whose operation this thread is running.
thread_local const void *t_currentQueue = nullptr;

} // namespace

struct OperationQueue::Private : std::enable_shared_from_this<OperationQueue::Private> {
    enum class Place { Waiting, Ready, Dispatched };
    struct Entry {
        std::shared_ptr<Operation> operation;
        Place place = Place::Waiting;
        int priority = 0; // as filed among the ready ones
    };
    // Larger priority first, then the earliest added: the first element starts next.
    using ReadyKey = std::pair<int, quint64>;

    mutable std::mutex mutex;
    std::condition_variable emptied;
    QString name;
    int width = DefaultMaxConcurrentOperationCount;
    bool suspended = false;
    bool onMainThread = false;
    std::atomic<bool> finishesCancelledOnItsThreads{false};
    int executing = 0;
    // Every add, cancel and finish touches one entry: none of them may look through all the
    // others while holding the lock a scrolling main thread waits on.
    std::map<quint64, Entry> entries; // by the order added
    std::unordered_map<const Operation *, quint64> orderOf;
    std::set<ReadyKey> ready;
    quint64 nextOrder = 0;
    // Set when cancelled operations may have stayed in the queue (suspended, or width 0): the
    // next schedule lets them all leave.
    bool cancelledMayWait = false;
    // Cancelled before they started: out of the queue, finishing elsewhere without a slot.
    std::unordered_set<const Operation *> leaving;
    std::unique_ptr<WorkerPool> pool;
    // Leaving operations not yet finished: one task finishes all that gather while it waits.
    std::mutex releaseMutex;
    std::vector<std::shared_ptr<Operation>> releasing;

    int effectiveWidth() const { return width < 0 ? defaultWidth() : width; }
    // Cancelled operations leave at once only while the queue could start them itself.
    bool releasesCancelled() const { return !suspended && effectiveWidth() > 0; }
    void schedule();
    // What can start now, under `mutex`; dispatch() then starts it outside.
    void pick(std::vector<std::shared_ptr<Operation>> &toStart, std::vector<std::shared_ptr<Operation>> &cancelled);
    void dispatch(std::vector<std::shared_ptr<Operation>> toStart, std::vector<std::shared_ptr<Operation>> cancelled);
    void readinessChanged(const Operation *operation);
    void release(std::vector<std::shared_ptr<Operation>> cancelled);
    bool releaseOnItsThreads(std::vector<std::shared_ptr<Operation>> &cancelled);
    void finishReleased();
    void run(const std::shared_ptr<Operation> &operation);
    void operationFinished(const Operation *operation);

    // Under `mutex`, all of them.
    Entry *find(const Operation *operation, quint64 *order = nullptr);
    // A new entry, last in the order added, filed at once.
    void insert(std::shared_ptr<Operation> operation, std::vector<std::shared_ptr<Operation>> &cancelled);
    // Files an undispatched entry by what its operation says now; a cancelled one that may leave
    // is taken out into `cancelled` (false: the entry is gone).
    bool file(quint64 order, Entry &entry, std::vector<std::shared_ptr<Operation>> &cancelled);
    void unfile(quint64 order, Entry &entry);
    void erase(const Operation *operation);
    void leaveCancelled(std::vector<std::shared_ptr<Operation>> &cancelled);
    void fileReadyWaiting(std::vector<std::shared_ptr<Operation>> &cancelled);
};

OperationQueue::Private::Entry *OperationQueue::Private::find(const Operation *operation, quint64 *order)
{
    const auto found = orderOf.find(operation);
    if (found == orderOf.end())
        return nullptr;
    if (order)
        *order = found->second;
    return &entries.at(found->second);
}

void OperationQueue::Private::insert(std::shared_ptr<Operation> operation,
                                     std::vector<std::shared_ptr<Operation>> &cancelled)
{
    const quint64 order = nextOrder++;
    orderOf.emplace(operation.get(), order);
    file(order, entries.emplace(order, Entry{std::move(operation)}).first->second, cancelled);
}

void OperationQueue::Private::unfile(quint64 order, Entry &entry)
{
    if (entry.place == Place::Ready)
        ready.erase({-entry.priority, order});
    entry.place = Place::Waiting;
}

bool OperationQueue::Private::file(quint64 order, Entry &entry, std::vector<std::shared_ptr<Operation>> &cancelled)
{
    unfile(order, entry);
    const std::shared_ptr<Operation> &operation = entry.operation;
    if (!operation->isReady())
        return true;
    if (operation->isCancelled()) {
        if (releasesCancelled()) {
            leaving.insert(operation.get());
            cancelled.push_back(std::move(entry.operation));
            orderOf.erase(cancelled.back().get());
            entries.erase(order);
            return false;
        }
        cancelledMayWait = true;
    }
    entry.place = Place::Ready;
    entry.priority = int(operation->queuePriority());
    ready.insert({-entry.priority, order});
    return true;
}

void OperationQueue::Private::erase(const Operation *operation)
{
    const auto found = orderOf.find(operation);
    const quint64 order = found->second;
    unfile(order, entries.at(order));
    orderOf.erase(found);
    entries.erase(order);
}

void OperationQueue::Private::leaveCancelled(std::vector<std::shared_ptr<Operation>> &cancelled)
{
    for (auto it = entries.begin(); it != entries.end();) {
        const auto next = std::next(it);
        if (it->second.place != Place::Dispatched && it->second.operation->isCancelled())
            file(it->first, it->second, cancelled);
        it = next;
    }
}

// Operations waiting for others are asked again before each pick: a dependency's finish may be
// heard by the queue before its dependants hear it, and a subclass may not say it got ready.
// Queues of operations without dependencies never look through their entries.
void OperationQueue::Private::fileReadyWaiting(std::vector<std::shared_ptr<Operation>> &cancelled)
{
    if (ready.size() == entries.size() - std::size_t(executing))
        return;
    for (auto it = entries.begin(); it != entries.end();) {
        const auto next = std::next(it);
        if (it->second.place == Place::Waiting)
            file(it->first, it->second, cancelled);
        it = next;
    }
}

void OperationQueue::Private::pick(std::vector<std::shared_ptr<Operation>> &toStart,
                                   std::vector<std::shared_ptr<Operation>> &cancelled)
{
    if (suspended)
        return;
    if (cancelledMayWait && releasesCancelled()) {
        cancelledMayWait = false;
        leaveCancelled(cancelled);
    }
    if (executing < effectiveWidth())
        fileReadyWaiting(cancelled);
    while (executing < effectiveWidth() && !ready.empty()) {
        const quint64 order = ready.begin()->second;
        Entry &best = entries.at(order);
        // A priority changed or a dependency added since it was filed: filed again.
        if (int(best.operation->queuePriority()) != best.priority || !best.operation->isReady()) {
            if (!file(order, best, cancelled) || best.place != Place::Ready || ready.begin()->second != order)
                continue;
        }
        unfile(order, best);
        best.place = Place::Dispatched;
        ++executing;
        toStart.push_back(best.operation);
    }
}

void OperationQueue::Private::dispatch(std::vector<std::shared_ptr<Operation>> toStart,
                                       std::vector<std::shared_ptr<Operation>> cancelled)
{
    for (auto &operation : toStart) {
        auto task = [self = shared_from_this(), operation] {
            self->run(operation);
            if (self->finishesCancelledOnItsThreads)
                self->finishReleased();
        };
        if (onMainThread)
            DispatchQueue::main().async(std::move(task));
        else
            pool->submit(std::move(task));
    }
    release(std::move(cancelled));
}

void OperationQueue::Private::schedule()
{
    std::vector<std::shared_ptr<Operation>> toStart;
    std::vector<std::shared_ptr<Operation>> cancelled;
    {
        std::lock_guard lock(mutex);
        pick(toStart, cancelled);
    }
    dispatch(std::move(toStart), std::move(cancelled));
}

void OperationQueue::Private::readinessChanged(const Operation *operation)
{
    std::vector<std::shared_ptr<Operation>> toStart;
    std::vector<std::shared_ptr<Operation>> cancelled;
    {
        // A cancelled operation that has not started leaves at once instead of waiting for a
        // slot: a long fling cancels thousands of requests behind the few that run. Leaving
        // frees no slot and readies nothing yet, so nothing else needs scheduling.
        std::lock_guard lock(mutex);
        quint64 order = 0;
        Entry *entry = find(operation, &order);
        if (entry && entry->place != Place::Dispatched)
            file(order, *entry, cancelled);
        if (!cancelled.empty() && releaseOnItsThreads(cancelled))
            return;
        if (cancelled.empty())
            pick(toStart, cancelled);
    }
    dispatch(std::move(toStart), std::move(cancelled));
}
// Called under `mutex`: while an operation runs, its thread finishes the cancelled ones after it
// (the task that runs it drains `releasing`, and it cannot have passed that point yet, as it
// still counts in `executing`).
bool OperationQueue::Private::releaseOnItsThreads(std::vector<std::shared_ptr<Operation>> &cancelled)
{
    if (!finishesCancelledOnItsThreads || onMainThread || executing == 0)
        return false;
    std::lock_guard lock(releaseMutex);
    for (auto &operation : cancelled)
        releasing.push_back(std::move(operation));
    cancelled.clear();
    return true;
}

// Finishes operations cancelled before they started off the calling thread: the canceller may
// hold locks their completion blocks take. A fling cancels hundreds one by one; they share one
// task rather than waking a thread each.
void OperationQueue::Private::release(std::vector<std::shared_ptr<Operation>> cancelled)
{
    if (cancelled.empty())
        return;
    bool post = false;
    {
        std::lock_guard lock(releaseMutex);
        post = releasing.empty();
        for (auto &operation : cancelled)
            releasing.push_back(std::move(operation));
    }
    if (!post)
        return;
    auto task = [self = shared_from_this()] { self->finishReleased(); };
    if (onMainThread)
        DispatchQueue::main().async(std::move(task));
    else
        DispatchQueue::global().async(std::move(task));
}

void OperationQueue::Private::finishReleased()
{
    for (;;) {
        std::vector<std::shared_ptr<Operation>> batch;
        {
            std::lock_guard lock(releaseMutex);
            batch.swap(releasing);
        }
        if (batch.empty())
            return;
        for (const auto &operation : batch)
            run(operation);
    }
}

void OperationQueue::Private::run(const std::shared_ptr<Operation> &operation)
{
    const auto *saved = t_currentQueue;
    t_currentQueue = this;
    operation->start();
    t_currentQueue = saved;
    if (operation->isExecuting() || operation->isFinished())
        return;
    // start() declined (a dependency was added after the operation was picked, or a subclass
    // is not ready though cancelled): give the slot back, or take a leaving operation back in,
    // and let readiness bring it round again.
    std::vector<std::shared_ptr<Operation>> cancelled;
    {
        std::lock_guard lock(mutex);
        quint64 order = 0;
        if (auto *entry = find(operation.get(), &order); entry && entry->place == Place::Dispatched) {
            entry->place = Place::Waiting;
            --executing;
            file(order, *entry, cancelled);
        } else if (leaving.erase(operation.get()) > 0) {
            insert(operation, cancelled);
        }
    }
    schedule();
    release(std::move(cancelled));
}

void OperationQueue::Private::operationFinished(const Operation *operation)
{
    std::shared_ptr<Operation> forgotten; // released outside the lock
    std::vector<std::shared_ptr<Operation>> toStart;
    std::vector<std::shared_ptr<Operation>> cancelled;
    {
        std::lock_guard lock(mutex);
        Entry *entry = find(operation);
        if (!entry) {
            if (leaving.erase(operation) > 0 && entries.empty() && leaving.empty())
                emptied.notify_all();
            return;
        }
        if (entry->place == Place::Dispatched)
            --executing;
        forgotten = std::move(entry->operation);
        erase(operation);
        if (entries.empty() && leaving.empty())
            emptied.notify_all();
        // The next one is picked under the same lock: a worker preempted between two
        // acquisitions would keep the main thread waiting twice as often.
        pick(toStart, cancelled);
    }
    dispatch(std::move(toStart), std::move(cancelled));
}

OperationQueue::OperationQueue(const QString &name) : OperationQueue(name, false) {}

OperationQueue::OperationQueue(const QString &name, bool onMainThread)
    : d(std::make_shared<Private>())
{
    d->name = name;
    d->onMainThread = onMainThread;
    if (onMainThread)
        d->width = 1;
    else
        d->pool = std::make_unique<WorkerPool>(name, d->effectiveWidth());
}

void OperationQueue::setFinishesCancelledOnItsThreads(bool onItsThreads)
{
    d->finishesCancelledOnItsThreads = onItsThreads;
}

void OperationQueue::setKeepsIdleThreads(bool keep)
{
    if (d->pool)
        d->pool->setKeepsIdleThreads(keep);
}

void OperationQueue::setBackground(bool background)
{
    if (d->pool)
        d->pool->setBackground(background);
}

OperationQueue::~OperationQueue()
{
    std::vector<std::shared_ptr<Operation>> waiting;
    {
        std::lock_guard lock(d->mutex);
        if (d->suspended) {
            for (const auto &[order, entry] : d->entries) {
                if (entry.place != Private::Place::Dispatched)
                    waiting.push_back(entry.operation);
            }
            d->suspended = false;
        }
        // With no slot a cancelled operation could not even finish.
        if (d->width == 0)
            d->width = 1;
    }
    for (const auto &operation : waiting)
        operation->cancel();
    d->schedule();
    // On one of its own threads the queue cannot wait for itself; the pool then finishes the
    // remaining work on that thread.
    if (t_currentQueue != d.get())
        waitUntilAllOperationsAreFinished();
}

OperationQueue &OperationQueue::mainQueue()
{
    // Never destroyed, like the main dispatch queue it runs on.
    static auto *queue = new OperationQueue(QStringLiteral("main"), true);
    return *queue;
}

QString OperationQueue::name() const
{
    std::lock_guard lock(d->mutex);
    return d->name;
}

void OperationQueue::setName(const QString &name)
{
    std::lock_guard lock(d->mutex);
    d->name = name;
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(d->mutex);
    return d->width;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    if (d->onMainThread) {
        qWarning() << "OperationQueue: the main queue always runs one operation at a time";
        return;
    }
    {
        std::lock_guard lock(d->mutex);
        d->width = count < 0 ? DefaultMaxConcurrentOperationCount : count;
        d->pool->setMaxThreads(std::max(1, d->effectiveWidth()));
    }
    d->schedule();
}

bool OperationQueue::addOperation(const std::shared_ptr<Operation> &operation)
{
    if (!operation) {
        qWarning() << "OperationQueue" << name() << ": cannot add a null operation";
        return false;
    }
    if (operation->isExecuting() || operation->isFinished()) {
        qWarning() << "OperationQueue" << name() << ": operation" << operation->name()
                   << "is already running or finished";
        return false;
    }
    if (!operation->markEnqueued()) {
        qWarning() << "OperationQueue" << name() << ": operation" << operation->name()
                   << "is already in a queue";
        return false;
    }
    const std::weak_ptr<Private> weakQueue = d;
    operation->addReadinessObserver([weakQueue, raw = operation.get()] {
        if (const auto queue = weakQueue.lock())
            queue->readinessChanged(raw);
    });
    std::vector<std::shared_ptr<Operation>> cancelled;
    {
        std::lock_guard lock(d->mutex);
        d->insert(operation, cancelled);
    }
    operation->addFinishedObserver([weakQueue, raw = operation.get()] {
        if (const auto queue = weakQueue.lock())
            queue->operationFinished(raw);
    });
    d->release(std::move(cancelled));
    d->schedule();
    return true;
}

std::shared_ptr<Operation> OperationQueue::addOperation(Operation::Block block)
{
    auto operation = Operation::fromBlock(std::move(block));
    addOperation(operation);
    return operation;
}

void OperationQueue::addOperations(const QList<std::shared_ptr<Operation>> &operations,
                                   bool waitUntilFinished)
{
    QList<std::shared_ptr<Operation>> added;
    for (const auto &operation : operations) {
        if (addOperation(operation))
            added.append(operation);
    }
    if (!waitUntilFinished)
        return;
    for (const auto &operation : added)
        operation->waitUntilFinished();
}

QList<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(d->mutex);
    QList<std::shared_ptr<Operation>> result;
    result.reserve(static_cast<qsizetype>(d->entries.size()));
    for (const auto &[order, entry] : d->entries)
        result.append(entry.operation);
    return result;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(d->mutex);
    return static_cast<int>(d->entries.size());
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(d->mutex);
        d->suspended = suspended;
    }
    if (!suspended)
        d->schedule();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(d->mutex);
    return d->suspended;
}

void OperationQueue::cancelAllOperations()
{
    for (const auto &operation : operations())
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (t_currentQueue == d.get() || (d->onMainThread && DispatchQueue::isMainThread())) {
        // A deadlock in waiting: a programming error no data can cause.
        qFatal("OperationQueue::waitUntilAllOperationsAreFinished: \"%s\" waited for itself; "
               "this would deadlock", qPrintable(name()));
    }
    std::unique_lock lock(d->mutex);
    d->emptied.wait(lock, [this] { return d->entries.empty() && d->leaving.empty(); });
}

} // namespace platform
