/*
 * Loads a title's episodes in the background and hands them over on the main thread. Each load
 * becomes an operation on a queue that the loader owns; it fills the series, collects the
 * episodes, then posts the result. The operation works on its own copies of the item and flags,
 * and the loader's members are touched only on the main thread, which is also where load and stop
 * should be called.
 */
#include "episodes-ui/EpisodesLoader.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"

#include <QPointer>
#include <algorithm>

namespace {

EpisodeList episodesOf(const CollectionItemList &records)
{
    EpisodeList episodes;
    episodes.reserve(records.size());
    for (const CollectionItemPtr &record : records)
        if (auto episode = std::dynamic_pointer_cast<EpisodeItem>(record))
            episodes.append(std::move(episode));
    return episodes;
}

} // namespace

EpisodesLoader::EpisodesLoader(CollectionItemPtr item, bool ownCatalogue)
    : m_item(std::move(item)), m_ownCatalogue(ownCatalogue),
      m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("FVEpisodesViewController")))
{
    // One at a time, so two loads never fill the same series object at once.
    m_queue->setMaxConcurrentOperationCount(1);
}

EpisodesLoader::~EpisodesLoader()
{
    // An operation already running is not interrupted; it notices the cancellation at its next
    // check and drops its result.
    m_queue->cancelAllOperations();
}

int EpisodesLoader::pendingLoads() const
{
    // Only the newest load counts: a newer one cancels those still waiting.
    return m_stopped || m_applied >= m_asked ? 0 : 1;
}

void EpisodesLoader::stop()
{
    m_stopped = true;
    m_queue->cancelAllOperations();
}

void EpisodesLoader::load(std::function<void(const Loaded &)> arrived)
{
    if (m_stopped || !m_item)
        return;
    // Numbers this load. A load that is already executing is left alone and may still arrive: if
    // load 1 runs when load 2 is asked for, load 1 sets m_applied to 1 and pendingLoads stays 1
    // until load 2 arrives.
    const quint64 generation = ++m_asked;
    // A newer load makes one still waiting pointless.
    for (const std::shared_ptr<platform::Operation> &waiting : m_queue->operations())
        if (!waiting->isExecuting())
            waiting->cancel();
    const CollectionItemPtr item = m_item;
    const bool ownCatalogue = m_ownCatalogue;
    QPointer<EpisodesLoader> self(this);
    // The block must ask its own operation whether it was cancelled, yet the operation exists only
    // once the block does. The reference is weak because the operation holds the block, and a
    // strong one would keep both alive for ever. It has to be filled before the operation is
    // queued, since the block treats an empty reference as cancelled.
    auto operationRef = std::make_shared<std::weak_ptr<platform::Operation>>();
    auto operation = platform::Operation::fromBlock([operationRef, item, ownCatalogue, self, arrived, generation] {
        const std::shared_ptr<platform::Operation> running = operationRef->lock();
        const auto cancelled = [running] { return !running || running->isCancelled(); };
        if (cancelled())
            return;
        std::shared_ptr<SerieItem> serie = std::dynamic_pointer_cast<SerieItem>(item);
        if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
            serie = disc->connectedTvSerie();
        Loaded loaded;
        if (serie) {
            // What either load gives is what the list shows; a failure leaves it as it was.
            if (ownCatalogue && serie->isInDatabase())
                (void)serie->loadFromDatabase();
            else
                (void)serie->loadDataFromServer({{QStringLiteral("LoadEpisodesKey"), true}}, LoadDataSource::OnlineTitle);
            loaded.serieInDatabase = serie->isInDatabase();
        }
        // Taken from the item, not from the series just loaded, so a disc title answers with its
        // own list.
        loaded.episodes = episodesOf(item->episodesList());
        if (cancelled())
            return;
        // The loader may be stopped or deleted while this waits on the main queue, hence the
        // repeated checks there before any member is used.
        platform::DispatchQueue::main().async([self, running, cancelled, loaded, arrived, generation] {
            if (!self || cancelled() || self->m_stopped)
                return;
            // The maximum keeps the number from going backwards.
            self->m_applied = std::max(self->m_applied, generation);
            if (arrived)
                arrived(loaded);
        });
    });
    *operationRef = operation;
    m_queue->addOperation(operation);
}
