#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QHash>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The titles a synchronisation adds: loaded from the service a few at a time ahead of the
// serial queue that stores them, and stored several to a transaction.
//
// Each title's operation still takes its own title's result in its turn, so the queue's rules
// hold: a failed load fails that title's operation (which ends the run before anything after it
// is stored), and once the run stops no further load starts. A transaction never waits on the
// network: only titles already loaded are stored together.
class SyncLoadAhead : public std::enable_shared_from_this<SyncLoadAhead> {
public:
    // More loads at once made the first sync slower on a loaded machine, not faster.
    static constexpr int maxInFlight = 4;
    // Fifty to a commit halves the commits of twenty-five and measured a little faster.
    static constexpr int titlesPerTransaction = 50;
    using Load = std::function<platform::Status(const CollectionItemPtr &item)>;
    using Stopped = std::function<bool()>;

    static std::shared_ptr<SyncLoadAhead> create(const CollectionItemList &items, Load load, Stopped stopped);
    SyncLoadAhead(const SyncLoadAhead &) = delete;
    SyncLoadAhead &operator=(const SyncLoadAhead &) = delete;

    // Starts the first loads.
    void start();
    // The result of the title's load, waiting for it; a title no load has started for (the
    // run stopped) is loaded here.
    platform::Status take(const CollectionItemPtr &item);
    // Stores the title in one transaction with the titles that follow it, up to
    // titlesPerTransaction, waiting for their loads unless one fails or the run stops; a title
    // already stored that way is not stored again.
    platform::Status store(const CollectionItemPtr &item);

    // The most loads that were in flight at once, for figures.
    int peakInFlight() const;

private:
    SyncLoadAhead(Load load, Stopped stopped) : m_load(std::move(load)), m_stopped(std::move(stopped)) {}

    enum class State { Waiting, Loading, Loaded, Stored };
    struct Entry {
        CollectionItemPtr item;
        State state = State::Waiting;
        platform::Status status;
    };

    void startLoads(std::unique_lock<std::mutex> &lock);
    void loaded(int index, platform::Status status);
    int indexOf(const CollectionItemPtr &item) const;

    const Load m_load;
    const Stopped m_stopped;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    QHash<const CollectionItem *, int> m_index;
    int m_nextToStart = 0;
    int m_taken = -1;
    int m_inFlight = 0;
    int m_peakInFlight = 0;
    bool m_failed = false;
};
