#pragma once

#include "service/tasks/BaseOperation.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Shared state of a test's operations: a gate that holds main() until opened, the order in
// which main() began, how many ran at once, and what each attempt returns.
struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = true;
    QStringList started;
    int running = 0;
    int maxRunning = 0;
    int mainCalls = 0;
    std::atomic<int> didCancelCalls{0};
    // Operations of this probe still alive.
    std::atomic<int> live{0};
    // Outcome of the n-th main() call (0-based); default: success with the options' value.
    std::function<CancellableAsyncResult<int>(int call)> outcome;

    void closeGate()
    {
        std::lock_guard lock(mutex);
        gateOpen = false;
    }
    void openGate()
    {
        {
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }
    bool waitForStarted(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
    }
    QStringList startedSnapshot()
    {
        std::lock_guard lock(mutex);
        return started;
    }
    int mainCallCount()
    {
        std::lock_guard lock(mutex);
        return mainCalls;
    }
};

struct ProbeOptions {
    QString key;
    std::shared_ptr<Probe> probe;
    int value = 0;
    qint64 priority = 0;
    OperationPriorityType priorityType = OperationPriorityType::Fifo;
    std::chrono::microseconds work{0};

    QString optionsHash() const { return key; }
};

class ProbeOperation : public BaseOperation<int, ProbeOptions> {
public:
    explicit ProbeOperation(ProbeOptions options) : BaseOperation(std::move(options)) { ++this->options().probe->live; }
    ~ProbeOperation() override { --options().probe->live; }

    qint64 priority() const override { return options().priority; }
    OperationPriorityType priorityType() const override { return options().priorityType; }

protected:
    void didCancel() override
    {
        if (const auto &probe = options().probe)
            ++probe->didCancelCalls;
    }

    void main() override
    {
        const auto &probe = options().probe;
        int call = 0;
        {
            std::unique_lock lock(probe->mutex);
            call = probe->mainCalls++;
            probe->started.append(options().key);
            probe->maxRunning = std::max(probe->maxRunning, ++probe->running);
            probe->changed.notify_all();
            // Polls the cancel flag: cancellation is cooperative.
            while (!probe->gateOpen && !isCancelled())
                probe->changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        if (options().work.count() > 0)
            std::this_thread::sleep_for(options().work);
        {
            std::lock_guard lock(probe->mutex);
            --probe->running;
        }
        if (isCancelled())
            finish(CancellableAsyncResult<int>::cancelled());
        else if (probe->outcome)
            finish(probe->outcome(call));
        else
            finish(CancellableAsyncResult<int>::success(options().value));
    }
};

// An operation of another class with the same options, to show that hashes lead with the class.
class OtherProbeOperation : public ProbeOperation {
public:
    using ProbeOperation::ProbeOperation;
};

// Collects results delivered to callbacks.
template <typename T>
class ResultCollector {
public:
    std::function<void(const CancellableAsyncResult<T> &)> callback()
    {
        return [this](const CancellableAsyncResult<T> &result) { add(result); };
    }
    void add(const CancellableAsyncResult<T> &result)
    {
        {
            std::lock_guard lock(m_mutex);
            m_results.push_back(result);
        }
        m_changed.notify_all();
    }
    // Waits for `count` results, then a little longer to catch a wrong extra one.
    std::vector<CancellableAsyncResult<T>> wait(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_results.size() >= count; });
        m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_results.size() > count; });
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CancellableAsyncResult<T>> m_results;
};
