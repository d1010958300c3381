#pragma once

#include "episodes-ui/EpisodesTableContent.h"
#include "model/CollectionItem.h"

#include <QObject>
#include <functional>
#include <memory>

namespace platform {
class OperationQueue;
}

// Loads the episodes of a series, or of a disc title's series that lie on the disc, one load at
// a time on a serial queue: the account's own stored series from the catalogue, any other from
// the service. A newer load cancels one still waiting; after stop() no load runs or arrives.
class EpisodesLoader : public QObject {
    Q_OBJECT
public:
    struct Loaded {
        // The series was in the catalogue once loaded.
        bool serieInDatabase = false;
        EpisodeList episodes;
    };

    // `ownCatalogue`: the item's owner is the signed-in account (its stored series is current).
    EpisodesLoader(CollectionItemPtr item, bool ownCatalogue);
    ~EpisodesLoader() override;

    // `arrived` runs on the main thread, unless a newer load or stop() came first.
    void load(std::function<void(const Loaded &)> arrived);
    // 1 while a load was asked for whose episodes have not arrived yet, 0 once stopped.
    int pendingLoads() const;
    void stop();

private:
    CollectionItemPtr m_item;
    bool m_ownCatalogue = false;
    std::unique_ptr<platform::OperationQueue> m_queue;
    bool m_stopped = false;
    // Loads asked for and the newest that arrived, numbered in order.
    quint64 m_asked = 0;
    quint64 m_applied = 0;
};
