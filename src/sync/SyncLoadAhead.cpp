#include "sync/SyncLoadAhead.h"

#include "platform/foundation/OperationQueue.h"
#include "service/RecordService.h"

#include <algorithm>

std::shared_ptr<SyncLoadAhead> SyncLoadAhead::create(const CollectionItemList &items, Load load, Stopped stopped)
{
    std::shared_ptr<SyncLoadAhead> ahead(new SyncLoadAhead(std::move(load), std::move(stopped)));
    ahead->m_entries.reserve(items.size());
    for (const CollectionItemPtr &item : items) {
        ahead->m_index.insert(item.get(), int(ahead->m_entries.size()));
        ahead->m_entries.push_back(Entry{item, State::Waiting, {}});
    }
    return ahead;
}

void SyncLoadAhead::start()
{
    std::unique_lock lock(m_mutex);
    startLoads(lock);
}

namespace {

// The loads wait on the network, not on a core: a queue of their own keeps maxInFlight going
// however few cores the process may use (the global queue is as wide as those).
platform::OperationQueue &syncLoadQueue()
{
    // Kept until the process ends, as the other class-wide queues.
    static platform::OperationQueue *queue = [] {
        auto *made = new platform::OperationQueue(QStringLiteral("sync loads"));
        made->setMaxConcurrentOperationCount(SyncLoadAhead::maxInFlight);
        return made;
    }();
    return *queue;
}

} // namespace

int SyncLoadAhead::indexOf(const CollectionItemPtr &item) const
{
    return m_index.value(item.get(), -1);
}

// Keeps up to maxInFlight loads going, no further ahead of the queue than two transactions'
// worth, and none after a failure or once the run stopped.
void SyncLoadAhead::startLoads(std::unique_lock<std::mutex> &)
{
    const int limit = std::min<int>(int(m_entries.size()), m_taken + 1 + 2 * titlesPerTransaction);
    while (m_inFlight < maxInFlight && m_nextToStart < limit && !m_failed && !m_stopped()) {
        const int index = m_nextToStart++;
        Entry &entry = m_entries[size_t(index)];
        if (entry.state != State::Waiting)
            continue;
        entry.state = State::Loading;
        m_peakInFlight = std::max(m_peakInFlight, ++m_inFlight);
        syncLoadQueue().addOperation([self = shared_from_this(), index, item = entry.item] {
            self->loaded(index, self->m_load(item));
        });
    }
}

void SyncLoadAhead::loaded(int index, platform::Status status)
{
    std::unique_lock lock(m_mutex);
    Entry &entry = m_entries[size_t(index)];
    entry.status = std::move(status);
    entry.state = State::Loaded;
    m_failed = m_failed || !entry.status.ok();
    --m_inFlight;
    startLoads(lock);
    m_changed.notify_all();
}

platform::Status SyncLoadAhead::take(const CollectionItemPtr &item)
{
    const int index = indexOf(item);
    if (index < 0)
        return m_load(item);
    std::unique_lock lock(m_mutex);
    m_taken = std::max(m_taken, index);
    startLoads(lock);
    Entry &entry = m_entries[size_t(index)];
    // A title not started yet comes round once earlier loads end, unless the run stopped.
    m_changed.wait(lock, [&] {
        return entry.state == State::Loaded || entry.state == State::Stored
            || (entry.state == State::Waiting && (m_inFlight == 0 || m_failed || m_stopped()));
    });
    if (entry.state == State::Waiting) {
        entry.state = State::Loading;
        lock.unlock();
        platform::Status status = m_load(item);
        lock.lock();
        entry.status = std::move(status);
        entry.state = State::Loaded;
    }
    return entry.status;
}

platform::Status SyncLoadAhead::store(const CollectionItemPtr &item)
{
    const int index = indexOf(item);
    if (index < 0)
        return item->saveToDatabase();
    CollectionItemList group;
    {
        std::unique_lock lock(m_mutex);
        if (m_entries[size_t(index)].state == State::Stored)
            return {};
        const int end = std::min<int>(int(m_entries.size()), index + titlesPerTransaction);
        // The titles after this one that make its transaction: waits for their loads unless
        // one failed, the run stopped or no load can end any more.
        const auto loadedUpTo = [&] {
            int next = index + 1;
            while (next < end && m_entries[size_t(next)].state == State::Loaded && m_entries[size_t(next)].status.ok())
                ++next;
            return next;
        };
        m_changed.wait(lock, [&] {
            const int next = loadedUpTo();
            return next == end || m_entries[size_t(next)].state == State::Loaded || m_failed || m_inFlight == 0
                || m_stopped();
        });
        group.append(item);
        if (!m_stopped()) {
            for (int next = index + 1, last = loadedUpTo(); next < last; ++next)
                group.append(m_entries[size_t(next)].item);
        }
    }
    // A cancelled run stores nothing after the title at hand.
    const platform::Status status = group.size() == 1 ? item->saveToDatabase() : RecordService::writeAll({}, group);
    if (!status.ok())
        return status;
    std::unique_lock lock(m_mutex);
    for (int i = 0; i < group.size(); ++i)
        m_entries[size_t(index + i)].state = State::Stored;
    return status;
}

int SyncLoadAhead::peakInFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_peakInFlight;
}
