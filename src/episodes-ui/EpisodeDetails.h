#pragma once

#include "episodes-ui/EpisodeDetailsScreen.h"
#include "episodes-ui/EpisodeDetailsTopView.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/IndexPath.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class CollectionActionsInteractor;
class EpisodeDetailsActions;
class EpisodeDetailsTable;
class EpisodeItem;

namespace platform {
class BarButtonItem;
class OperationQueue;
class TableView;
} // namespace platform

// The screen of one episode of a series: a header with the episode's image and step buttons, a
// grouped table of its details content and bar items to add, play, mark watched, share and
// remove it. It keeps no data of its own: the record loads itself from the catalogue or the
// service, changes go to the synchroniser, and the screen reloads the record when the
// synchroniser finishes an operation on the episode or its series.
class EpisodeDetails : public FVBaseViewController, public EpisodeDetailsScreen, public EpisodeDetailsTopViewDelegate {
    Q_OBJECT
public:
    // Tags of the bar items, by which they are found again.
    enum BarItemTag : int { spaceTag = 0, playTag = 1, watchedTag = 2, shareTag = 3, actionTag = 4, addTag = 5, trashTag = 6 };

    explicit EpisodeDetails(QObject *parent = nullptr);
    ~EpisodeDetails() override;

    // EpisodeDetailsScreen. A new episode replaces the shown one; once the screen has been laid
    // out it loads at once.
    void setEpisode(const std::shared_ptr<EpisodeItem> &episode) override;
    void setDelegate(EpisodeDetailsDelegate *delegate) override;
    std::shared_ptr<EpisodeItem> episode() const { return m_episode; }
    EpisodeDetailsDelegate *delegate() const { return m_delegate.get(); }

    EpisodeDetailsTopView *topViewController() const { return m_topViewController; }
    const QVariantMap &tableContent() const { return m_tableContent; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    void setCurrentActionSheet(FVActionSheetViewController *sheet) { m_currentActionSheet = sheet; }
    const std::shared_ptr<CollectionActionsInteractor> &interactor() const;
    EpisodeDetailsActions &actions() const { return *m_actions; }
    // The table's data source and delegate.
    EpisodeDetailsTable &table() const { return *m_table; }

    void reloadEpisode();
    void reloadData();
    void loadCoverFromServer();
    void createButtons();
    platform::BarButtonItem *spaceBarButtonItem();
    // The right-hand bar item with the tag, or null.
    platform::BarButtonItem *buttonWithTag(int tag);
    // Same count and the same tag at every index.
    static bool isEqualItems(const QList<platform::BarButtonItem *> &items, const QList<platform::BarButtonItem *> &toItems);
    // False for no error; else shows it (removing a progress overlay first) and answers true.
    // Any thread.
    bool finalizeWithError(const std::optional<platform::Error> &error);
    void sendScreenPresentedAnalyticsEvent();

    // The owner of the episode's series holds every bit of the mask (nobody signed in: the
    // device's own catalogue, which the user owns).
    bool ownerSupports(qint64 permission) const;
    // The episode is part of the collection: owned, or on a stored disc title.
    bool isEpisodeOwned() const;
    // A service load of the episode or of its image is running.
    bool isLoading() const { return m_serviceLoads > 0; }

    // A row's Action names one of the screen's actions; an unknown name is logged and skipped.
    void performRowAction(const QString &selector, const QVariantMap &info);
    // EpisodeDetailsTopViewDelegate.
    void topViewDidPressSwitchButtonWithDirection(EpisodeDetailsTopView *topView, bool next) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void observeNotifications();
    void collectionItemSyncOperationDidStart(const QVariantMap &userInfo);
    void collectionItemSyncOperationDidStop(const QVariantMap &userInfo);
    bool concernsEpisode(const QVariantMap &userInfo) const;
    // Background service work on the screen's serial queue; `done` runs on the main queue when
    // the screen is still there, then a reload that waited for the load runs.
    void runServiceLoad(std::function<std::optional<platform::Error>(const std::shared_ptr<EpisodeItem> &)> load,
                        std::function<void(bool failed)> done);
    void serviceLoadDidEnd();
    void showProgress(const QString &text);
    void hideProgress();
    QList<platform::BarButtonItem *> makeButtons();
    platform::BarButtonItem *textItem(const QString &title, int tag, void (EpisodeDetailsActions::*action)(platform::BarButtonItem *));
    platform::BarButtonItem *watchedItem(bool selected);

    std::shared_ptr<EpisodeItem> m_episode;
    // A list screen as delegate reads as none once it is gone.
    WeakDelegate<EpisodeDetailsDelegate> m_delegate;
    QPointer<EpisodeDetailsTopView> m_topViewController;
    QVariantMap m_tableContent;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    std::unique_ptr<EpisodeDetailsActions> m_actions;
    std::unique_ptr<EpisodeDetailsTable> m_table;
    bool m_isInitialLayoutPerformed = false;
    std::unique_ptr<platform::OperationQueue> m_queue;
    int m_serviceLoads = 0;
    // A synchroniser stop came while a service load ran: the reload waits for the load.
    bool m_reloadAfterLoad = false;
    std::vector<platform::NotificationToken> m_observers;
    QList<QPointer<platform::BarButtonItem>> m_madeItems;
};
