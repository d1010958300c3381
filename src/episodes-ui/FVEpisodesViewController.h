#pragma once

#include "episodes-ui/EpisodeDetailsScreen.h"
#include "episodes-ui/EpisodesRowActions.h"
#include "episodes-ui/EpisodesTableContent.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class APIRequest;
class EpisodesControllerCell;
class EpisodesLoader;

// The episodes of a TV series, or those of its episodes that lie on one disc title, by season:
// all of them or only those in the collection. More than 150 episodes open as a list of
// seasons, each pushing a screen of its own. Rows open the episode details screen, which steps
// through this list; row buttons add episodes or mark them watched (EpisodesRowActions).
// Episodes load one at a time through EpisodesLoader and arrive on the main thread.
class FVEpisodesViewController : public FVBaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public EpisodeDetailsDelegate {
    Q_OBJECT
public:
    explicit FVEpisodesViewController(const CollectionItemPtr &item, QObject *parent = nullptr);
    ~FVEpisodesViewController() override;

    CollectionItemPtr itemObject() const { return m_itemObject; }
    const EpisodeList &episodesList() const { return m_episodesList; }
    const EpisodesTableContent &tableContent() const { return m_tableContent; }
    bool seasonsMode() const { return m_seasonsMode; }
    void setSeasonsMode(bool seasonsMode) { m_seasonsMode = seasonsMode; }
    std::optional<qint64> selectedSeason() const { return m_selectedSeason; }
    void setSelectedSeason(std::optional<qint64> season) { m_selectedSeason = season; }
    bool showOwned() const { return m_showOwned; }
    void setShowOwned(bool showOwned) { m_showOwned = showOwned; }
    bool forceShowAll() const { return m_forceShowAll; }
    bool isSerieInDatabase() const { return m_isSerieInDatabase; }
    bool needEpisodesSyncCheck() const { return m_needEpisodesSyncCheck; }
    void setNeedEpisodesSyncCheck(bool need) { m_needEpisodesSyncCheck = need; }
    bool presentingPinCodeChecker() const { return m_rowActions->presentingPinCodeChecker(); }
    void setShowOwnedModeChangedCallback(std::function<void(bool showOwned)> callback)
    {
        m_showOwnedModeChangedCallback = std::move(callback);
    }
    platform::Label *noOwnedLabel() const { return m_noOwnedLabel; }
    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_rowActions->interactor(); }
    // The row buttons, and the add interactor's output.
    EpisodesRowActions &rowActions() const { return *m_rowActions; }
    // 1 while a load was asked for whose episodes have not reached the list yet (0 once the
    // screen has left): the load's end on the worker is not yet the list on screen.
    int pendingLoads() const;
    // Whether the check for changed episodes was sent and its answer has not been handled yet.
    bool episodesChangeCheckPending() const { return m_episodesChangeCheckPending; }

    // Neighbours in table order for the episode details screen.
    std::shared_ptr<EpisodeItem> previousEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) override;
    std::shared_ptr<EpisodeItem> nextEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) override;
    std::shared_ptr<EpisodeItem> neighboringEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode, bool next) const;

    void loadEpisodesWithCompletion(std::function<void()> completion);
    void reloadData();
    void updateUI();
    void showOwnedToggle();
    void toggleOwned();
    void scrollToUnwatchedEpisodeIfNeeded();
    void cancelPressed();
    void addEpisodeBarButtonItemDidPress();

    // Row buttons; the point is in the table's content.
    void addButtonDidPress(const QPointF &pointInTable) { m_rowActions->addButtonDidPress(pointInTable); }
    void toggleWatchedDidPress(const QPointF &pointInTable) { m_rowActions->toggleWatchedDidPress(pointInTable); }
    bool performRowAction(const QString &selector, const QPointF &pointInTable)
    {
        return m_rowActions->performRowAction(selector, pointInTable);
    }

    // Notification handlers.
    void collectionItemDidAddToSyncQueue(const QVariantMap &userInfo);
    void collectionItemSyncOperationDidStart(const QVariantMap &userInfo);
    void collectionItemSyncOperationDidStop(const QVariantMap &userInfo);

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    QStringList sectionIndexTitles(platform::TableView *tableView) override;
    int sectionForSectionIndexTitle(platform::TableView *tableView, const QString &title, int index) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void observeNotifications();
    void checkLastEpisodesChange();
    double rowTrailingInset(platform::TableView *tableView) const;
    void updateRowTrailingInsets();
    bool ownerSupports(qint64 permission) const;
    // The episode of the row under a point of the table; null when none.
    std::shared_ptr<EpisodeItem> episodeAtPoint(const QPointF &pointInTable) const;
    void configureEpisodeRow(EpisodesControllerCell *cell, const EpisodeItem &episode) const;
    void reloadRowsOfEpisodes(const QStringList &serviceIds);
    // Loads the episodes again and redraws, when one of the ids is the item's or an episode's.
    void reloadIfConcerned(const QStringList &serviceIds);
    void setShowOwnedButton();

    CollectionItemPtr m_itemObject;
    EpisodeList m_episodesList;
    EpisodesTableContent m_tableContent;
    bool m_seasonsMode = false;
    std::optional<qint64> m_selectedSeason;
    bool m_showOwned = false;
    bool m_forceShowAll = false;
    bool m_isSerieInDatabase = false;
    bool m_needEpisodesSyncCheck = false;
    // Decided once, on the main thread: whether the item's owner holds each permission bit.
    qint64 m_ownerPermissions = 0;
    qsizetype m_itemEpisodeCount = 0;
    platform::IndexPath m_selectedIndexPath;
    QPointer<platform::Label> m_noOwnedLabel;
    std::function<void(bool)> m_showOwnedModeChangedCallback;
    std::unique_ptr<EpisodesLoader> m_loader;
    bool m_episodesChangeCheckPending = false;
    std::weak_ptr<APIRequest> m_episodesTimestampsRequest;
    std::shared_ptr<EpisodesRowActions> m_rowActions;
    std::vector<platform::NotificationToken> m_observers;
};
