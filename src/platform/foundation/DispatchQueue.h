#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// Queues of blocks, as the design's threading model assumes: the main queue runs on the Qt GUI
// thread, serial queues run one block at a time in order (async blocks on the queue's worker,
// a sync block on its caller once the queue is idle, as the queue's own), and the global queue
// runs blocks concurrently on a thread pool.
class DispatchQueue {
public:
    enum class Kind { Main, Serial, Concurrent };
    using Block = std::function<void()>;

    virtual ~DispatchQueue();

    static DispatchQueue &main();
    static DispatchQueue &global();
    static std::shared_ptr<DispatchQueue> createSerial(const QString &label);

    // The queue whose block is running on this thread, or null (a plain thread).
    static DispatchQueue *current();
    static bool isMainThread();

    QString label() const { return m_label; }
    Kind kind() const { return m_kind; }

    void async(Block block);
    // Runs the block and waits for it. Calling it for the serial or main queue the caller is
    // running on would deadlock: it asserts instead.
    void sync(const Block &block);
    void after(std::chrono::milliseconds delay, Block block);

    // True while the calling thread is running a block of this queue (the main queue: on the
    // GUI thread).
    bool isCurrent() const;
    // Blocks and sync callers waiting their turn on a serial queue (0 for other kinds), so a
    // test can wait for a state instead of sleeping.
    virtual std::size_t queuedCount() const { return 0; }

    // For tests: runs the main queue's pending blocks (and Qt events) until none is left and
    // `until`, when given, holds, or the timeout passes. Returns whether it ended idle/satisfied.
    static bool drainMain(std::chrono::milliseconds timeout = std::chrono::seconds(5),
                          const std::function<bool()> &until = {});

protected:
    DispatchQueue(QString label, Kind kind) : m_label(std::move(label)), m_kind(kind) {}
    virtual void enqueue(Block block) = 0;
    // A queue that can be destroyed calls this first in its destructor, so that a delayed block
    // coming due cannot reach a queue that is going away. Delayed blocks not yet due are dropped.
    void forgetDelayedBlocks();

private:
    QString m_label;
    Kind m_kind;
};

} // namespace platform
