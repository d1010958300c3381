#pragma once

#include "episodes-ui/EpisodesTableContent.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "ui/services/CollectionActionsInteractorOutput.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CollectionActionsInteractor;
class EpisodesWatchedMarking;

namespace platform {
class ViewController;
}

// The episodes list's row buttons behind the locks: adding an episode (and those missing before
// it) through the add interactor, whose output this is, and the watched button. It also knows
// which rows are busy: an episode being added or with a watched upload queued.
class EpisodesRowActions : public CollectionActionsInteractorOutput {
public:
    // What the actions ask of the list's screen.
    struct Host {
        // Navigation, alerts and the locks; guarded: an answer after it went does nothing.
        platform::ViewController *screen = nullptr;
        std::function<CollectionItemPtr()> item;
        // The loaded episodes in list order.
        std::function<EpisodeList()> episodes;
        std::function<std::optional<qint64>()> selectedSeason;
        // The episode of the row under a point of the table; null when none.
        std::function<std::shared_ptr<EpisodeItem>(const QPointF &pointInTable)> episodeAtPoint;
        // Redraws the rows of these episodes.
        std::function<void(const QStringList &serviceIds)> reloadRows;
        // Loads the episodes again and redraws, for each id of the item or one of its episodes.
        std::function<void(const QStringList &serviceIds)> reloadIfConcerned;
    };

    // The interactor holds its output weakly: made shared, so the interactor can hear it.
    static std::shared_ptr<EpisodesRowActions> make(Host host);
    ~EpisodesRowActions() override;
    EpisodesRowActions(const EpisodesRowActions &) = delete;
    EpisodesRowActions &operator=(const EpisodesRowActions &) = delete;

    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }
    // Set from a button's lock check until its answer; rows ignore taps meanwhile.
    bool presentingPinCodeChecker() const { return m_presentingPinCodeChecker; }
    // A lock check that never answered (another screen was on top) must not keep the rows dead.
    void forgetLockCheck() { m_presentingPinCodeChecker = false; }

    // The point is in the table's content.
    void addButtonDidPress(const QPointF &pointInTable);
    void toggleWatchedDidPress(const QPointF &pointInTable);
    // A row action by the name rows carry; an unknown name is logged and does nothing.
    bool performRowAction(const QString &selector, const QPointF &pointInTable);
    // The names a row gives its button.
    static const QString addRowAction;
    static const QString watchedRowAction;

    bool isEpisodeBusy(const EpisodeItem &episode) const;
    // The synchroniser's reports of watched uploads: the episodes queued, and one stopped.
    QStringList uploadsQueued(const QVariantMap &userInfo);
    void uploadStopped(const QString &serviceId);

    void addToCollectionDidStart(const QStringList &serviceIDs) override;
    void addToCollectionDidFinish(const QStringList &serviceIDs) override;
    void addToCollectionDidSucceed(const QStringList &serviceIDs) override;
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;

private:
    explicit EpisodesRowActions(Host host);
    // The episode of the row under the point; none while a lock check runs.
    std::shared_ptr<EpisodeItem> tappedEpisode(const QPointF &pointInTable) const;
    // Asking about earlier episodes, then handing them on.
    void addEpisodes(const std::shared_ptr<EpisodeItem> &tapped);

    Host m_host;
    bool m_presentingPinCodeChecker = false;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    std::unique_ptr<EpisodesWatchedMarking> m_watched;
    // Per episode, the uploads announced as queued and not yet reported stopped. The stop is
    // reported while the upload is still in the synchroniser's queue, so the queue alone would
    // keep a row busy after its upload ended.
    QHash<QString, int> m_uploadsInFlight;
};
