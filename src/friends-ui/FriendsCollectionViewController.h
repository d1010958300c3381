/*
 * Declares a screen where its parts meet: the provider, the container, the children, the phone's
 * strip, the search bar and the profile report to it as their delegate, and it passes data and
 * control between them. Children ask it, rather than the provider, for sections and items. It owns
 * the provider and the menu outright and watches its views and controllers through pointers that
 * turn null when the object is destroyed. setServerFriend brings in the data; before the first
 * call dataProvider() is null and requests for sections or items come back empty.
 */
#pragma once

#include "account-ui/AccountScreens.h"
#include "friends-ui/FriendsCollectionChild.h"
#include "friends-ui/FriendsCollectionMenu.h"
#include "friends-ui/FriendsFriendTitleView.h"
#include "friends-ui/FriendsViewController.h"
#include "friends/FriendsCollectionDataProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SearchBar.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/ContainerViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/controls/FVInfinityScrollView.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace platform {
class BarButtonItem;
class NavigationController;
} // namespace platform

// A friend's collection: three feeds (Recently Added, Recently Watched, Collection) as a cover
// wall or a list, with a section index, a search over the friend's titles, sort type and
// direction for the Collection feed and the friend's profile. Opened from the friends screen
// with the friend, by a segue on the phone and as the split's detail column on the tablet. The
// titles come page by page from the screen's data provider; the drop-down menu is
// FriendsCollectionMenu.
class FriendsCollectionViewController : public FVBaseViewController,
                                        public FriendsViewControllerDelegate,
                                        public FriendsCollectionDataProviderDelegate,
                                        public FriendsCollectionChildDelegate,
                                        public ContainerViewControllerDelegate,
                                        public FVinfinityScrollViewDataSource,
                                        public FVinfinityScrollViewDelegate,
                                        public platform::SearchBarDelegate,
                                        public ProfileViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FriendsCollectionViewControllerStoryboardIdentifier");
    // The identifiers under which loadView registers the children; the container finds a child's
    // factory by them.
    static inline const QString wallSegue = QStringLiteral("FriendWallCollectionViewControllerSegueId");
    static inline const QString listSegue = QStringLiteral("FriendListCollectionViewControllerSegueId");
    // Also the height of the tablet's segmented control bar, since topBarHeight returns it for
    // both devices.
    static constexpr double feedStripHeight = 44;
    // The visible child is told this width while the index shows and 0 while it is hidden.
    static constexpr double sectionIndexViewWidth = 24;
    // Fewer titles than this show no section index.
    static constexpr qint64 sectionIndexMinimumCount = 25;
    // Showing and removing the progress view must use the same tag, or the view stays on screen.
    static constexpr int progressTag = 965;

    explicit FriendsCollectionViewController(QObject *parent = nullptr);
    ~FriendsCollectionViewController() override;

    FriendUserPtr serverFriend() const { return m_serverFriend; }
    // A null friend clears the screen (the tablet's detail without a friend).
    void setServerFriend(const FriendUserPtr &serverFriend);
    // Null until setServerFriend first runs. A new friend replaces the object, so the pointer must
    // not be kept across that call.
    FriendsCollectionDataProvider *dataProvider() const { return m_dataProvider.get(); }
    FriendsFriendTitleView *titleView() const { return m_titleView; }
    ContainerViewController *containerViewController() const { return m_containerViewController; }
    // Null before loadView has made the container.
    platform::ViewController *currentChild() const;
    FriendsCollectionMenu &menu() const { return *m_menu; }
    // The menu object of FriendsCollectionMenu comes and goes, so this can be null although m_menu
    // is set.
    DropdownMenuViewController *dropdownMenuViewController() const { return m_menu->menu(); }
    // Not one lasting object: if the control is destroyed with a child, a new one is made when the
    // next child is shown.
    platform::RefreshControl *refreshControl() const { return m_refreshControl; }
    FVSectionIndexView *sectionIndexView() const { return m_sectionIndexView; }
    FVSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    FVInfinityScrollView *infinityScrollView() const { return m_infinityScrollView; }
    platform::SearchBar *searchBar() const { return m_searchBar; }
    platform::BarButtonItem *dropdownMenuButton() const { return m_dropdownMenuButton; }
    platform::BarButtonItem *searchButton() const { return m_searchButton; }
    platform::BarButtonItem *collectionViewTypeBarButton() const { return m_collectionViewTypeBarButton; }
    platform::BarButtonItem *toggleButton() const { return m_toggleButton; }
    bool isSearchBarActive() const { return m_isSearchBarActive; }
    bool isKeyboardOnScreen() const { return m_isKeyboardOnScreen; }
    bool shouldOpenMasterViewController() const { return m_shouldOpenMasterViewController; }
    double sectionIndexViewBottomConstraint() const { return m_sectionIndexViewBottomConstraint; }
    // The error alert on screen, if any.
    ShownErrorAlertPtr customAlertController() const { return m_customAlertController; }

    static QString friendCollectionFeedTitleForFeedType(qint64 feedType);
    // Container index and view type, both ways; anything else maps to the wall.
    static int controllerIndexForViewType(qint64 viewType);
    // Index 1 is the small list and 2 the big one. On the phone the container has no index 2,
    // although the mapping still accepts it.
    static qint64 viewTypeForControllerIndex(int index);
    // Flat positions and (section, row) by the sections' running totals.
    static qint64 indexForIndexPath(const FriendsCollectionSectionList &sections, const platform::IndexPath &path);
    // Gives a default path for a negative position or one at or past the last total, so check
    // isValid before use.
    static platform::IndexPath indexPathForIndex(const FriendsCollectionSectionList &sections, qint64 index);
    qint64 currentCollectionViewType() const;

    // Actions.
    void actionButtonPressed(platform::BarButtonItem *sender) { m_menu->actionButtonPressed(sender); }
    void searchButtonDidPress();
    void searchBarCancelButtonDidPress();
    void segmentChanged();
    void collectionViewTypeBarButtonDidPress();
    void viewModeButtonDidPress();
    void openUserProfileDidTap(platform::View *sender);
    void showSearchBarAnimated(bool animated);
    void hideSearchBarAnimated(bool animated);
    void updateUI();
    // Has to run when the sections or the shown child change, since titles, visibility and the tap
    // target depend on both. It does nothing before the view is loaded.
    void updateSectionIndexView();

    // Provider.
    void friendsCollectionDataProviderDidLoadSections(FriendsCollectionDataProvider &provider,
                                                      const std::optional<FriendsCollectionSectionList> &sections) override;
    // Takes flat positions and reloads just those rows in the visible child; it does nothing while
    // there is no child or no sections.
    void friendsCollectionDataProviderDidLoadDataAtIndexes(FriendsCollectionDataProvider &provider,
                                                           const QList<qint64> &indexes) override;
    void friendsCollectionDataProviderDidFailLoadDataWithError(FriendsCollectionDataProvider &provider,
                                                               const platform::Error &error) override;
    // Children.
    std::optional<FriendsCollectionSectionList> friendCollectionSections() const override;
    // Null while the provider or its sections are missing, so children must cope with an item that
    // is not there yet.
    CollectionItemPtr collectionItemAtIndexPath(const platform::IndexPath &path) override;
    void childViewControllerDidSelectItemAtIndexPath(platform::ViewController *child, const platform::IndexPath &path) override;
    // Container.
    void containerViewControllerWillSelectViewController(ContainerViewController *, platform::ViewController *next) override;
    void containerViewControllerDidSelectViewController(ContainerViewController *, platform::ViewController *shown) override;
    // Phone feed strip.
    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) override { return 3; }
    platform::View *scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index) override;
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) override;
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int index) override;
    // Search.
    void searchBarTextDidChange(platform::SearchBar *, const QString &text) override;
    void searchBarSearchButtonClicked(platform::SearchBar *) override;
    void searchBarCancelButtonClicked(platform::SearchBar *) override { searchBarCancelButtonDidPress(); }
    // Profile and friends screen.
    void profileViewControllerDidCancelFriendship(ProfileViewController *controller) override;
    bool friendsViewControllerShouldStartGestureRecognzer(FriendsViewController *, platform::GestureRecognizer *) override
    {
        // While the search bar is active the friends screen is told not to start its gesture.
        return !m_isSearchBarActive;
    }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Null when there is no child, and also when the child does not implement the interface.
    FriendsCollectionChildInterface *currentChildInterface() const;
    void makeBarButtonItems();
    void updateBarButtonItems();
    void makeTitleView();
    void selectNextViewType();
    void applyFeedType(qint64 feedType, bool showProgress);
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);
    void layoutSectionIndexView();
    // The container and the section index both start at this height, so a change here moves them
    // together.
    double topBarHeight() const;
    platform::SplitViewController *friendsSplit() const;

    FriendUserPtr m_serverFriend;
    // Its delegate is this screen, so it is set to null before the provider is replaced or
    // destroyed.
    std::unique_ptr<FriendsCollectionDataProvider> m_dataProvider;
    QPointer<ContainerViewController> m_containerViewController;
    // Made in the constructor and not reset afterwards; menu() and the action button dereference
    // it unchecked.
    std::unique_ptr<FriendsCollectionMenu> m_menu;
    // Without a parent it is deleted by the destructor. Once a child's scroll view has taken it,
    // it lives and dies with that view.
    QPointer<platform::RefreshControl> m_refreshControl;
    // While this is set, further load errors end the progress display but open no second alert.
    ShownErrorAlertPtr m_customAlertController;
    bool m_isSearchBarActive = false;
    // Whether the search field had the keyboard when a title was opened, which viewWillAppear
    // reads on return.
    bool m_isSearchBarFirstResponder = false;
    bool m_isKeyboardOnScreen = false;
    // True from the moment a chosen title hides the open master column until the next
    // viewWillAppear.
    bool m_shouldOpenMasterViewController = false;
    QPointer<FriendsFriendTitleView> m_titleView;
    QPointer<platform::BarButtonItem> m_dropdownMenuButton;
    QPointer<platform::BarButtonItem> m_searchButton;
    QPointer<platform::BarButtonItem> m_collectionViewTypeBarButton;
    QPointer<platform::BarButtonItem> m_toggleButton;
    QPointer<platform::View> m_searchBarContainerView;
    QPointer<platform::SearchBar> m_searchBar;
    QPointer<FVSectionIndexView> m_sectionIndexView;
    // Taken off the section index's height at the bottom; layoutSectionIndexView has to run for a
    // new value to show.
    double m_sectionIndexViewBottomConstraint = 0;
    // Set on the tablet and null on the phone, which is how viewDidLoad chooses between this
    // control and the strip.
    QPointer<FVSegmentedControl> m_segmentedControl;
    QPointer<platform::View> m_segmentedControlContainerView;
    QPointer<platform::View> m_segmentedControlLineView;
    // The phone's counterpart of the segmented control, null on the tablet; code that uses it must
    // first have ruled the tablet out.
    QPointer<FVInfinityScrollView> m_infinityScrollView;
    QPointer<FVInfinityScrollViewDecoration> m_infinityScrollViewDecoration;
    platform::NotificationToken m_keyboardShowToken;
    platform::NotificationToken m_keyboardHideToken;
};
