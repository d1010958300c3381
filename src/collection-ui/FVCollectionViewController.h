#pragma once

#include "ui/services/CollectionActionsInteractorOutput.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class CollectionAddPanel;
class CollectionChrome;
class CollectionMenu;
class CollectionMenuActions;
class CollectionNavigationBar;
class CollectionActionsInteractor;
class NoticeView;
class InfoView;
class KeyboardHandler;
class NotificationToken;

namespace platform {
class BarButtonItem;
class Button;
class Control;
class GestureRecognizer;
class GestureRecognizerDelegate;
class NavigationController;
class ProgressBar;
class Registry;
class View;
class ViewControllerAnimatedTransitioning;
class ViewControllerTransitioningDelegate;
}

// The collection screen: shows the current collection list through one of its browse
// controllers (cover wall and small list; on tablets also big list and cover flow), made once
// and switched with a cross-dissolve. The chosen one persists as the collection view type.
// Its bar carries the search bar, the menu of list settings and of actions on checked titles,
// and the index strip at the right edge.
class FVCollectionViewController : public FVBaseViewController,
                                   public FVCollectionParentViewControllerPublicInterface,
                                   public CollectionActionsInteractorOutput {
    Q_OBJECT
public:
    static constexpr int loadingOverlayTag = 902;
    static inline const QString selectionMessageShownKey = QStringLiteral("SelectionMessageShown");

    explicit FVCollectionViewController(QObject *parent = nullptr);
    ~FVCollectionViewController() override;

    // View type <-> controller index; the table is its own inverse, unknown values give 0.
    static qint64 indexForViewType(qint64 type);
    qint64 currentControllerIndexFromUsersDefaults() const;
    qint64 currentCollectionViewType() const;
    qint64 currentControllerIndex() const { return m_currentControllerIndex; }
    platform::ViewController *currentMovieController() const { return m_currentMovieController; }
    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const;
    const QList<platform::ViewController *> &viewControllers() const { return m_viewControllers; }
    InfoView *infoView() const { return m_infoView; }

    void showCurrentViewControllerAnimated(bool animated);
    void selectNextViewControllerAnimated(bool animated);
    void setCurrentControllerVisible(bool visible);
    void reloadCurrentControllerData();
    void openDetailsForItem(const CollectionItemPtr &item);
    // The one-time selection notice; true when it was shown now.
    // In `over`, the screen's own view when none.
    bool showSelectionAndLongTouchHelpIfNeeded(platform::View *over = nullptr);

    // The navigation bar, the search bar and the index strip (CollectionNavigationBar.h).
    CollectionNavigationBar &bar() const { return *m_bar; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    void updateUI();

    // The drop-down menu (CollectionMenu.h).
    CollectionMenu &menu() const { return *m_menu; }
    void selectedFilterDidChange();

    // What the menu's rows do (CollectionMenuActions.h).
    CollectionMenuActions &menuActions() const { return *m_menuActions; }

    // --- Services (FVCollectionViewControllerServices.cpp) ---
    std::shared_ptr<CollectionActionsInteractor> instantiateInteractor();
    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;
    void setupKeyboardHandler();
    void setKeyboardHandlerActive(bool active);
    KeyboardHandler *keyboardHandler() const { return m_keyboardHandler.get(); }
    double keyboardHeight() const { return m_keyboardHeight; }
    void updateCurrentMovieControllerMainViewInset();
    void addGroupsConfigurationsObserverToNotificationCenter();
    void sendScreenPresentedAnalyticsEvent();

    // Parent side of the browse-controller contract.
    void collectionMovieTouched(const CollectionItemPtr &item) override;
    void collectionMovieLongTouched(const CollectionItemPtr &item) override;
    void deleteCollectionItem(const CollectionItemPtr &item) override;
    void currentControllerViewDidScroll(platform::ScrollView *) override {}

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void registerObservers();
    void buildBrowseControllers();
    void collectionItemsLoadingDidStart();
    void collectionItemsLoadingDidStop();
    void collectionItemsDidChange();
    void syncActivityDidChange();
    void deviceScaleDidChange();
    // Kept in currentActionSheet; `choice` hears a chosen row (not Cancel), and whether it was
    // the destructive one. Cancel reads "No" on a sheet with a destructive row, else "Cancel".
    void showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others,
                         platform::View *source, std::function<void(bool destructive)> choice);
    void dismissKeptActionSheetOnTablet();

    qint64 m_currentControllerIndex = 0;
    QPointer<platform::ViewController> m_currentMovieController;
    // The saved filter the shown list was made with.
    QString m_shownFilterUUID;
    QList<platform::ViewController *> m_viewControllers;
    InfoView *m_infoView = nullptr;
    std::vector<platform::NotificationToken> m_observers;

    bool m_isViewOnScreen = false;
    // The first tap's tip, shown once the screen is back on screen.
    bool m_selectionHelpWaits = false;
    QPointer<FVActionSheetViewController> m_currentActionSheet;

    // The interactor holds its output weakly; this does not own the screen and expires with it.
    std::shared_ptr<CollectionActionsInteractorOutput> m_asInteractorOutput;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    std::unique_ptr<KeyboardHandler> m_keyboardHandler;
    double m_keyboardHeight = 0;
    std::unique_ptr<NotificationToken> m_groupsConfigurationsDidChangeToken;

public:
    // The floating add panel with its help bubbles (CollectionAddPanel.h).
    CollectionAddPanel &addPanel() const { return *m_addPanel; }
    void currentControllerViewDidScrollToTop(platform::ScrollView *scrollView) override;
    void currentControllerViewWillBeginDragging(platform::ScrollView *scrollView) override;
    void currentControllerViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                              QPointF *targetContentOffset) override;

    // --- State notice and info views (FVCollectionViewControllerStateViews.cpp) ---
    static inline const QString filteredCollectionNoticeDisabledKey = QStringLiteral("FilteredCollectionNoticeDisabled");
    NoticeView *noticeView() const { return m_noticeView; }
    double sectionIndexViewBottomConstraint() const { return m_sectionIndexViewBottomConstraint; }
    void updateCollectionStateViews();
    void disableFilteredCollectionNotice();
    void resetButtonClicked();

private:
    // Answers the parts' questions about the screen.
    class PartsHost;

    void loadStateViews(platform::View *view);
    void layoutStateViews();

    std::unique_ptr<PartsHost> m_partsHost;
    std::unique_ptr<CollectionAddPanel> m_addPanel;
    std::unique_ptr<CollectionMenuActions> m_menuActions;
    std::unique_ptr<CollectionChrome> m_chrome;
    std::unique_ptr<CollectionNavigationBar> m_bar;
    std::unique_ptr<CollectionMenu> m_menu;
    NoticeView *m_noticeView = nullptr;
    double m_sectionIndexViewBottomConstraint = 0;

    // --- Progress and cast bars, shake, landscape cover flow, transitions (CollectionChrome.h) ---
public:
    CollectionChrome &chrome() const { return *m_chrome; }
    bool isViewOnScreen() const { return m_isViewOnScreen; }
    // The room the add panel and the notice banner take at the bottom; 0 without them.
    double addPanelBottomRoom();
    double noticeViewBottomRoom() const;
    // The notice banner or the safe area, and the keyboard: what covers the screen's bottom.
    double bottomBarsRoom() const;
    double sectionIndexBottomRoom() const;
};
