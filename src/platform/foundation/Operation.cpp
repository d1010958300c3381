/*
 * Carries an operation from idle to finished and tells those who wait for it. start() claims the
 * operation through beginExecuting(), runs main() and, for synchronous work, calls finish(), which
 * fires the completion block and finished observers. addDependency() hangs such an observer on the
 * dependency, and through it the dependent's readiness observers are called. Callbacks are taken
 * out under the mutex but run after it is released, so they may call back into the operation.
 */
#include "platform/foundation/Operation.h"

#include <QDebug>

namespace platform {

namespace {

class BlockOperation final : public Operation {
public:
    explicit BlockOperation(Block block) : m_block(std::move(block)) {}

protected:
    void main() override
    {
        if (m_block)
            m_block();
    }

private:
    Block m_block;
};

// Exceptions are logged and swallowed, so one throwing observer keeps neither the others nor the
// end of finish() from running.
void runGuarded(const QString &name, const char *what, const Operation::Block &block)
{
    try {
        block();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Operation" << name << ":" << what << "threw:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Operation" << name << ":" << what << "threw";
    }
}

} // namespace

Operation::Operation() = default;

Operation::~Operation() = default;

std::shared_ptr<Operation> Operation::fromBlock(Block block)
{
    return std::make_shared<BlockOperation>(std::move(block));
}

QString Operation::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Operation::setName(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_name = name;
}

void Operation::setQueuePriority(QueuePriority priority)
{
    // exchange() gives the old value, so setting the same priority again, or setting one before
    // the operation is enqueued, notifies nobody.
    if (m_priority.exchange(priority) != priority && m_enqueued && !isFinished())
        notifyReadinessChanged();
}

void Operation::addDependency(const std::shared_ptr<Operation> &operation)
{
    Q_ASSERT_X(operation && operation.get() != this, "Operation::addDependency",
               "an operation cannot depend on nothing or on itself");
    if (!operation || operation.get() == this)
        return;
    Q_ASSERT_X(!weak_from_this().expired(), "Operation::addDependency",
               "operations must be owned by std::shared_ptr");
    {
        // Released before the observer is added: a dependency that has already finished runs it at
        // once, and notifyReadinessChanged() takes this same mutex.
        std::lock_guard lock(m_mutex);
        if (m_dependencies.contains(operation))
            return;
        m_dependencies.append(operation);
        m_hasDependencies = true;
    }
    // Weak: the dependency must not keep its dependents alive.
    operation->addFinishedObserver([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->notifyReadinessChanged();
    });
}

void Operation::removeDependency(const std::shared_ptr<Operation> &operation)
{
    bool removed = false;
    {
        std::lock_guard lock(m_mutex);
        removed = m_dependencies.removeOne(operation);
        m_hasDependencies = !m_dependencies.isEmpty();
    }
    if (removed)
        notifyReadinessChanged();
}

QList<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

bool Operation::isReady() const
{
    if (isCancelled() || !m_hasDependencies)
        return true;
    std::lock_guard lock(m_mutex);
    for (const auto &dependency : m_dependencies) {
        if (!dependency->isFinished())
            return false;
    }
    return true;
}

void Operation::cancel()
{
    if (isFinished() || m_cancelled.exchange(true))
        return;
    notifyReadinessChanged();
}

void Operation::start()
{
    if (!beginExecuting())
        return;
    // Passing through executing matters: finish() ignores an idle operation, and the completion
    // block and observers must run for a cancelled one too.
    if (isCancelled()) {
        finish();
        return;
    }
    // Cleared only once main() has returned, because runGuarded() does not report an exception to
    // its caller.
    bool threw = true;
    runGuarded(name(), "main", [&] {
        main();
        threw = false;
    });
    // An asynchronous operation whose main() threw will never call finish() itself.
    if (!isAsynchronous() || threw)
        finish();
}

bool Operation::beginExecuting()
{
    // Asked before locking, as isReady() may take the same non-recursive mutex. The state check
    // under the lock lets just one of two concurrent callers through.
    if (!isReady())
        return false;
    std::lock_guard lock(m_mutex);
    if (m_state != State::Idle)
        return false;
    m_state = State::Executing;
    return true;
}

void Operation::finish()
{
    Block completion;
    std::vector<Block> observers;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Executing)
            return;
        m_state = State::Finished;
        completion = std::move(m_completionBlock);
        m_completionBlock = nullptr;
        observers.swap(m_finishedObservers);
        m_readinessObservers.clear();
    }
    const QString operationName = name();
    if (completion)
        runGuarded(operationName, "completion block", completion);
    for (const auto &observer : observers)
        runGuarded(operationName, "finished observer", observer);
    {
        std::lock_guard lock(m_mutex);
        // Set after the callbacks, so isFinished() is already true while waitUntilFinished() still
        // blocks. A callback that waits for its own operation would never return.
        m_done = true;
    }
    m_doneChanged.notify_all();
}

void Operation::notifyReadinessChanged()
{
    std::vector<Block> observers;
    {
        std::lock_guard lock(m_mutex);
        observers = m_readinessObservers;
    }
    for (const auto &observer : observers)
        observer();
}

void Operation::setCompletionBlock(Block block)
{
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

Operation::Block Operation::completionBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_completionBlock;
}

void Operation::addFinishedObserver(Block observer)
{
    {
        std::lock_guard lock(m_mutex);
        // Checked under the lock with which finish() takes the list, so an observer is either in
        // that list or run below, never lost or run twice.
        if (m_state != State::Finished) {
            m_finishedObservers.push_back(std::move(observer));
            return;
        }
    }
    runGuarded(name(), "finished observer", observer);
}

void Operation::addReadinessObserver(Block observer)
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Finished)
        m_readinessObservers.push_back(std::move(observer));
}

void Operation::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_doneChanged.wait(lock, [this] { return m_done; });
}

} // namespace platform
