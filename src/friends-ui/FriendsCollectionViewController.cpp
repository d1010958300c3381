/*
 * Runs the screen that shows one friend's titles. setServerFriend builds a data provider from the
 * friend and the saved settings and starts it loading; the provider's callbacks then refresh the
 * visible child, which gets its sections and items through this screen. loadView makes a feed
 * selector, a container for the wall and list children, and a section index; the selector is a
 * segmented control on the tablet and a scrolling strip on the phone. The provider counts titles
 * by flat position while the children use section and row, so the two index mappings sit between
 * them. Callbacks may come before the view is loaded, hence the isViewLoaded checks.
 */
#include "friends-ui/FriendsCollectionViewController.h"

#include "account-ui/AccountScreens.h"
#include "details/DetailsScreen.h"
#include "friends-ui/FriendsListViewController.h"
#include "friends-ui/FriendsWallViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <utility>

using platform::IndexPath;

// The menu and the refresh control exist from construction on, and the rest of the class uses
// m_menu without a null check.
FriendsCollectionViewController::FriendsCollectionViewController(QObject *parent) : FVBaseViewController(parent)
{
    FriendsCollectionMenu::Host menu;
    // These functions look up their value when the menu asks, so a button or provider made or
    // replaced later is still found. They capture a bare this, and the menu that keeps them is
    // owned by this screen.
    menu.actionButton = [this] { return m_dropdownMenuButton.data(); };
    menu.popoverBackground = [this] { return screenThemeColor(ThemeKey::PopoverControllerBackgroundColor); };
    menu.dataProvider = [this] { return m_dataProvider.get(); };
    menu.selectNextViewType = [this] { selectNextViewType(); };
    m_menu = std::make_unique<FriendsCollectionMenu>(*this, std::move(menu));
    // It has no parent yet: containerViewControllerDidSelectViewController hands it to the child
    // being shown.
    m_refreshControl = new platform::RefreshControl;
    makeBarButtonItems();
}

FriendsCollectionViewController::~FriendsCollectionViewController()
{
    // Detached first, so that the provider cannot call back into a screen that is being torn down.
    if (m_dataProvider)
        m_dataProvider->setDelegate(nullptr);
    // Until a child's scroll view takes it, the control is the screen's own.
    if (m_refreshControl && !m_refreshControl->parent())
        delete m_refreshControl.data();
}

// ---- mappings

QString FriendsCollectionViewController::friendCollectionFeedTitleForFeedType(qint64 feedType)
{
    // Feed types double as segment positions: loadView builds the tablet's titles by counting from
    // 0 to 2 through this method, so the numbers must stay consecutive. An unknown type gives a
    // null string.
    switch (feedType) {
    case 0:
        return platform::localized(QStringLiteral("Recently Added"));
    case 1:
        return platform::localized(QStringLiteral("Recently Watched"));
    case 2:
        return platform::localized(QStringLiteral("Collection"));
    default:
        return {};
    }
}

int FriendsCollectionViewController::controllerIndexForViewType(qint64 viewType)
{
    // The view type comes from a stored setting, so a value that is neither of the lists falls to
    // index 0, the wall.
    switch (viewType) {
    case FriendsCollectionChildInterface::SmallList:
        return 1;
    case FriendsCollectionChildInterface::BigList:
        return 2;
    default:
        return 0;
    }
}

qint64 FriendsCollectionViewController::viewTypeForControllerIndex(int index)
{
    switch (index) {
    case 1:
        return FriendsCollectionChildInterface::SmallList;
    case 2:
        return FriendsCollectionChildInterface::BigList;
    default:
        return FriendsCollectionChildInterface::Wall;
    }
}

// The running total of the section before is the flat position at which this section starts. With
// totals 10, 25 and 30, section 1 row 3 gives 10 + 3 = 13, while section 0 adds nothing. The row
// is not checked against the section's size.
qint64 FriendsCollectionViewController::indexForIndexPath(const FriendsCollectionSectionList &sections, const IndexPath &path)
{
    qint64 index = path.row();
    if (path.section() > 0 && path.section() <= sections.size())
        index += sections.at(path.section() - 1).lastSectionIndex();
    return index;
}

// The reverse of indexForIndexPath. With totals 10, 25 and 30, position 13 stops at the total 25,
// which gives section 1 and row 13 - 10 = 3. Position 10 does not stop at the equal total 10, so
// it is section 1 row 0. A section without titles repeats the total before it and is passed over.
IndexPath FriendsCollectionViewController::indexPathForIndex(const FriendsCollectionSectionList &sections, qint64 index)
{
    // Running totals grow: the first section whose total passes the position holds it.
    const auto found = std::upper_bound(sections.cbegin(), sections.cend(), index,
                                        [](qint64 value, const FriendsCollectionSection &s) { return value < s.lastSectionIndex(); });
    // Positions at or past the last total have no section. Negative ones need their own test,
    // because the search would put them in the first section.
    if (found == sections.cend() || index < 0)
        return {};
    const int section = int(found - sections.cbegin());
    const qint64 row = section > 0 ? index - sections.at(section - 1).lastSectionIndex() : index;
    return IndexPath(section, int(row));
}

qint64 FriendsCollectionViewController::currentCollectionViewType() const
{
    // Before the container exists index 0 is used, which reads as the wall.
    return viewTypeForControllerIndex(m_containerViewController ? m_containerViewController->currentControllerIndex() : 0);
}

// ---- the friend

void FriendsCollectionViewController::setServerFriend(const FriendUserPtr &serverFriend)
{
    // The same friend again changes nothing, but only once a provider exists: a first call with a
    // null friend equals the initial m_serverFriend and must still go through.
    if (serverFriend == m_serverFriend && m_dataProvider)
        return;
    m_serverFriend = serverFriend;
    // The loaded and failed callbacks of the provider take this view away again by the same tag.
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")), progressTag);

    // The old provider is silenced before it is replaced, so a late answer about the previous
    // friend cannot reach this screen.
    if (m_dataProvider)
        m_dataProvider->setDelegate(nullptr);
    const ListViewSettings &defaults = ListViewSettings::shared();
    m_dataProvider = std::make_unique<FriendsCollectionDataProvider>(serverFriend, defaults.friendCollectionFeedType(),
                                                                     defaults.friendCollectionSortByType(),
                                                                     defaults.friendCollectionSortDirection());
    // Set before reloadData, so that an answer given during the call is not lost.
    m_dataProvider->setDelegate(this);
    m_dataProvider->reloadData();

    if (m_titleView)
        m_titleView->setServerFriend(serverFriend);
}

platform::ViewController *FriendsCollectionViewController::currentChild() const
{
    return m_containerViewController ? m_containerViewController->currentViewController() : nullptr;
}

FriendsCollectionChildInterface *FriendsCollectionViewController::currentChildInterface() const
{
    return dynamic_cast<FriendsCollectionChildInterface *>(currentChild());
}

// ---- view

void FriendsCollectionViewController::loadView()
{
    auto *view = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    if (platform::Device::isPad()) {
        m_segmentedControlContainerView = new platform::View(view);
        QStringList titles;
        for (qint64 feed = 0; feed < 3; ++feed)
            titles << friendCollectionFeedTitleForFeedType(feed);
        m_segmentedControl = new FVSegmentedControl(titles, m_segmentedControlContainerView);
        m_segmentedControl->addAction(platform::Control::ValueChanged, [this](platform::Control *) { segmentChanged(); });
        m_segmentedControlLineView = new platform::View(m_segmentedControlContainerView);
    } else {
        m_infinityScrollViewDecoration = new FVInfinityScrollViewDecoration(view);
        // Sized before its first reload: pages are made as high as the strip is then.
        m_infinityScrollView = new FVInfinityScrollView(QRectF(0, 0, view->bounds().width(), feedStripHeight), view);
        m_infinityScrollView->setContainerView(new platform::View(QRectF(0, 0, 6000, feedStripHeight)));
    }

    auto *container = new ContainerViewController;
    container->registerChild(wallSegue, [] { return new FriendsWallViewController; });
    container->registerChild(listSegue, [] { return new FriendsListViewController; });
    // Positions in this list are the container indexes that controllerIndexForViewType returns.
    // The tablet names the list twice, index 1 for the small list and index 2 for the big one,
    // while the phone has just the wall and one list.
    QStringList identifiers{wallSegue, listSegue};
    if (platform::Device::isPad())
        identifiers << listSegue;
    container->setControllersIdentifiers(identifiers);
    const int start = controllerIndexForViewType(ListViewSettings::shared().friendCollectionViewType());
    // A stored big list asks for index 2, which lies outside the phone's two identifiers, so the
    // phone opens the wall instead.
    container->setCurrentControllerIndex(start < identifiers.size() ? start : 0);
    // Set before the container's view is asked for, so that a selection reported while that view
    // loads reaches this screen.
    container->setDelegate(this);
    m_containerViewController = container;
    // This is the usual order of view controller containment: the child is added, its view is
    // inserted, and then the child is told that the move is complete.
    addChildViewController(container);
    view->addSubview(container->view());
    container->didMoveToParentViewController(this);

    m_sectionIndexView = new FVSectionIndexView(view);
    m_sectionIndexView->setHidden(true);
    // The view is set last because other methods use m_sectionIndexView unchecked once
    // isViewLoaded is true, and the container may call back before the index view is made.
    setView(view);
}

void FriendsCollectionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // Observers and actions can fire after the screen is gone, so the callbacks below check a
    // pointer that turns null.
    QPointer<FriendsCollectionViewController> self(this);
    m_keyboardShowToken = center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                                             [self](const platform::Notification &n) {
                                                 if (self)
                                                     self->keyboardWillShow(n);
                                             });
    m_keyboardHideToken = center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                                             [self](const platform::Notification &n) {
                                                 if (self)
                                                     self->keyboardWillHide(n);
                                             });
    if (m_segmentedControl) {
        m_segmentedControl->setSelectedSegmentIndex(int(ListViewSettings::shared().friendCollectionFeedType()));
    } else {
        m_infinityScrollView->setInfinityScrollViewDataSource(this);
        m_infinityScrollView->setInfinityScrollViewDelegate(this);
    }
    m_refreshControl->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self && self->m_dataProvider)
            self->m_dataProvider->reloadData();
    });
    hideSearchBarAnimated(false);
    updateUI();
    // Colours come after the set-up above, since this method does nothing until the view is
    // loaded. On the phone it also reloads the strip, which needs its data source by then.
    applicationThemeDidChange();
}

void FriendsCollectionViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // Gives the keyboard back to the search field if the field had it when a title was opened.
    if (m_isSearchBarActive && m_isSearchBarFirstResponder && m_searchBar)
        m_searchBar->textField()->becomeFirstResponder();
    // Cleared before use, so the master column is reopened once and later appearances leave it as
    // it is.
    if (m_shouldOpenMasterViewController) {
        m_shouldOpenMasterViewController = false;
        if (auto *split = dynamic_cast<BaseSplitViewController *>(friendsSplit()))
            split->showMasterViewControllerAnimated(animated);
    }
}

double FriendsCollectionViewController::topBarHeight() const
{
    return feedStripHeight;
}

void FriendsCollectionViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double top = topBarHeight();
    if (m_segmentedControlContainerView) {
        m_segmentedControlContainerView->setFrame(QRectF(0, 0, bounds.width(), top));
        // At most 420 wide, with 20 kept free on each side: bounds 1024 wide give 420 at x 302,
        // and bounds 400 wide give 360 at x 20. With a top of 44 the control is 28 high.
        const double width = std::min(420.0, bounds.width() - 40);
        m_segmentedControl->setFrame(QRectF((bounds.width() - width) / 2, 8, width, top - 16));
        m_segmentedControlLineView->setFrame(QRectF(0, top - 1, bounds.width(), 1));
    } else {
        m_infinityScrollView->setFrame(QRectF(0, 0, bounds.width(), top));
        // The decoration is 6 higher than the strip and reaches over the container below. Raising
        // it first and the strip second puts it above the container but under the strip, so its
        // lower edge stays uncovered.
        m_infinityScrollViewDecoration->setFrame(QRectF(0, 0, bounds.width(), top + 6));
        m_infinityScrollViewDecoration->raise();
        m_infinityScrollView->raise();
    }
    m_containerViewController->view()->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    layoutSectionIndexView();
    // The steps above raise the strip and the section index, so an open menu has to be raised
    // after them to stay on top.
    if (DropdownMenuViewController *menu = m_menu->menu(); menu && menu->isShown())
        menu->view()->raise();
}

void FriendsCollectionViewController::layoutSectionIndexView()
{
    if (!m_sectionIndexView)
        return;
    const QRectF bounds = view()->bounds();
    const double top = topBarHeight();
    // The bottom constraint is taken off the height, with 0 as the floor: bounds 600 high, a top
    // of 44 and a constraint of 216 leave 340.
    const double height = std::max(0.0, bounds.height() - top - m_sectionIndexViewBottomConstraint);
    m_sectionIndexView->setFrame(QRectF(bounds.width() - sectionIndexViewWidth, top, sectionIndexViewWidth, height));
    m_sectionIndexView->raise();
}

void FriendsCollectionViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change that comes before the view exists is not lost, because viewDidLoad calls this
    // method again.
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_sectionIndexView->setupThemeColors();
    if (m_segmentedControlContainerView) {
        m_segmentedControlContainerView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
        m_segmentedControlLineView->setBackgroundColor(screenThemeColor(ThemeKey::LineShadowColor));
        m_segmentedControl->setTintColor(screenThemeColor(ThemeKey::MainTintColor));
        if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
            navigation->removeShadowLine();
    } else {
        const QColor strip = screenThemeColor(ThemeKey::InfinityScrollViewBackgroundColor);
        m_infinityScrollView->setBackgroundColor(strip);
        m_infinityScrollViewDecoration->setBackgroundColor(strip);
        m_infinityScrollViewDecoration->setLineColor(screenThemeColor(ThemeKey::InfinityScrollViewDecorationLineColor));
        m_infinityScrollView->reloadData();
    }
    if (m_refreshControl)
        m_refreshControl->setTintColor(screenThemeColor(ThemeKey::MainDetailColor));
    if (m_titleView)
        m_titleView->setupThemeColors(applicationTheme());
}

// ---- provider

void FriendsCollectionViewController::friendsCollectionDataProviderDidLoadSections(
    FriendsCollectionDataProvider &, const std::optional<FriendsCollectionSectionList> &)
{
    if (m_refreshControl)
        m_refreshControl->endRefreshing();
    if (!isViewLoaded())
        return;
    ProgressView::removeFromView(view(), progressTag);
    // The sections passed in are ignored. This call and the child read them through
    // friendCollectionSections, so the provider must already hold the new ones when it reports.
    updateSectionIndexView();
    if (FriendsCollectionChildInterface *child = currentChildInterface()) {
        // The old scroll position belongs to the previous sections, so the child starts again from
        // the top.
        child->scrollToTopAnimated(false);
        child->reloadData();
    }
}

void FriendsCollectionViewController::friendsCollectionDataProviderDidLoadDataAtIndexes(FriendsCollectionDataProvider &,
                                                                                        const QList<qint64> &indexes)
{
    FriendsCollectionChildInterface *child = currentChildInterface();
    const std::optional<FriendsCollectionSectionList> sections = friendCollectionSections();
    if (!child || !sections)
        return;
    QList<IndexPath> paths;
    paths.reserve(indexes.size());
    // Positions that fall in no current section are dropped, so the child gets valid paths.
    for (qint64 index : indexes)
        if (const IndexPath path = indexPathForIndex(*sections, index); path.isValid())
            paths.append(path);
    child->reloadDataForIndexPaths(paths);
}

void FriendsCollectionViewController::friendsCollectionDataProviderDidFailLoadDataWithError(FriendsCollectionDataProvider &,
                                                                                           const platform::Error &error)
{
    if (m_refreshControl)
        m_refreshControl->endRefreshing();
    if (isViewLoaded())
        ProgressView::removeFromView(view(), progressTag);
    // One alert at a time: failures while it is on screen show nothing more.
    if (m_customAlertController)
        return;
    QPointer<FriendsCollectionViewController> self(this);
    // The member keeps the alert and blocks further ones; the callback empties it so that the next
    // failure can show again.
    m_customAlertController = ErrorAlert::showInAlertViewWithTitle(error, {}, {}, {}, [self] {
        if (self)
            self->m_customAlertController.reset();
    });
}

// ---- children

std::optional<FriendsCollectionSectionList> FriendsCollectionViewController::friendCollectionSections() const
{
    return m_dataProvider ? m_dataProvider->friendCollectionSections() : std::nullopt;
}

CollectionItemPtr FriendsCollectionViewController::collectionItemAtIndexPath(const IndexPath &path)
{
    // Without sections a path cannot be turned into a flat position, so the answer is null until
    // they are loaded.
    if (!m_dataProvider || !m_dataProvider->friendCollectionSections())
        return nullptr;
    return m_dataProvider->collectionItemAtIndex(indexForIndexPath(*m_dataProvider->friendCollectionSections(), path));
}

void FriendsCollectionViewController::childViewControllerDidSelectItemAtIndexPath(platform::ViewController *, const IndexPath &path)
{
    // Focus is noted before it is given up, for viewWillAppear to restore on return. In the other
    // order the flag would be read after the field had let go.
    if (m_isSearchBarActive && m_searchBar) {
        m_isSearchBarFirstResponder = m_searchBar->textField()->isFirstResponder();
        m_searchBar->textField()->resignFirstResponder();
    }
    const CollectionItemPtr item = collectionItemAtIndexPath(path);
    platform::NavigationController *navigation = navigationController();
    if (!item || !navigation)
        return;
    if (platform::Device::isPad())
        if (auto *split = dynamic_cast<BaseSplitViewController *>(friendsSplit()); split && split->isMasterViewControllerOpened()) {
            // An open master column is hidden while the details show, and the flag makes the next
            // viewWillAppear open it again.
            split->hideMasterViewControllerAnimated(true);
            m_shouldOpenMasterViewController = true;
        }
    openDetails(*this, {.item = item});
}

void FriendsCollectionViewController::containerViewControllerWillSelectViewController(ContainerViewController *container,
                                                                                      platform::ViewController *next)
{
    // One list class serves both list types, so the class of the next child cannot tell small from
    // big and the container's index decides: 1 is the small list, 2 the big one. The index must
    // already belong to the next child when this is called.
    if (auto *child = dynamic_cast<FriendsCollectionChildInterface *>(next))
        child->setViewType(quint64(viewTypeForControllerIndex(container->currentControllerIndex())));
}

void FriendsCollectionViewController::containerViewControllerDidSelectViewController(ContainerViewController *,
                                                                                     platform::ViewController *shown)
{
    auto *child = dynamic_cast<FriendsCollectionChildInterface *>(shown);
    if (!child)
        return;
    // The delegate comes first, because the reload at the end gets its sections and items through
    // it.
    child->setChildDelegate(this);
    updateSectionIndexView();
    // The refresh control went with a child the container let go.
    if (!m_refreshControl) {
        m_refreshControl = new platform::RefreshControl;
        QPointer<FriendsCollectionViewController> self(this);
        m_refreshControl->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
            if (self && self->m_dataProvider)
                self->m_dataProvider->reloadData();
        });
    }
    child->addRefreshControl(m_refreshControl);
    child->reloadData();
}

void FriendsCollectionViewController::updateSectionIndexView()
{
    if (!isViewLoaded())
        return;
    FriendsCollectionChildInterface *child = currentChildInterface();
    const std::optional<FriendsCollectionSectionList> sections = friendCollectionSections();
    // More than one section and more titles than the minimum are both needed: totals 10 and 25
    // show no index, totals 10 and 26 do. The last running total is the number of titles, and the
    // size test before it keeps last() from being called on an empty list.
    const bool shown = sections && sections->size() > 1 && sections->last().lastSectionIndex() > sectionIndexMinimumCount;
    if (!shown) {
        // A width of 0 tells the child that no room is taken by the index.
        if (child)
            child->updateIndexViewWidth(0);
        m_sectionIndexView->setHidden(true);
        return;
    }
    QStringList titles;
    for (const FriendsCollectionSection &section : *sections)
        titles << section.title();
    m_sectionIndexView->setHidden(false);
    m_sectionIndexView->setIndexes(titles);
    m_sectionIndexView->setIsWallMode(dynamic_cast<FriendsWallViewController *>(currentChild()) != nullptr);
    // The callback is bound to the child shown now, not to whichever is current later, so this
    // method has to run again when the container shows another. If the child is destroyed the
    // pointer turns null, the cast gives null and a tap does nothing.
    QPointer<platform::ViewController> current = currentChild();
    m_sectionIndexView->setCallback([current](int index) {
        if (auto *target = dynamic_cast<FriendsCollectionChildInterface *>(current.data()))
            target->scrollToSectionIndex(index);
    });
    if (child)
        child->updateIndexViewWidth(sectionIndexViewWidth);
    layoutSectionIndexView();
}

// ---- profile

platform::SplitViewController *FriendsCollectionViewController::friendsSplit() const
{
    return splitViewController();
}

void FriendsCollectionViewController::openUserProfileDidTap(platform::View *sender)
{
    auto *navigation = dynamic_cast<platform::NavigationController *>(makeProfileNavigation(Storyboard::mainForDevice().name()));
    if (!navigation)
        return;
    // A popover needs a view to point at, so a tap without a sender is presented in the plain way
    // even on the tablet.
    const bool inPopover = platform::Device::isPad() && sender;
    setUpProfileScreen(navigation, {.user = m_serverFriend, .inPopover = inPopover, .delegate = this});
    if (inPopover) {
        // The style is set before the popover controller is asked for, and the anchor is in place
        // before the profile is presented.
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setSourceView(sender);
        popover->setSourceRect(sender->bounds());
        popover->setBackgroundColor(screenThemeColor(ThemeKey::PopoverControllerBackgroundColor));
    }
    present(navigation, true);
}

void FriendsCollectionViewController::profileViewControllerDidCancelFriendship(ProfileViewController *)
{
    dismiss(true);
    // On the tablet the friends list sits in the master column beside this screen, so it is
    // refreshed in place. On the phone it lies below this screen in the stack, so the stack is
    // popped back to it.
    if (platform::Device::isPad()) {
        platform::SplitViewController *split = friendsSplit();
        auto *master = split ? dynamic_cast<platform::NavigationController *>(split->masterViewController()) : nullptr;
        // The test for an empty stack must come before first(). A root of another class casts to
        // null, and nothing is updated.
        if (auto *friends = master && !master->viewControllers().isEmpty()
                                ? dynamic_cast<FriendsViewController *>(master->viewControllers().first())
                                : nullptr)
            friends->updateData();
        return;
    }
    if (platform::NavigationController *navigation = navigationController())
        for (platform::ViewController *controller : navigation->viewControllers())
            if (dynamic_cast<FriendsViewController *>(controller)) {
                // The first friends screen from the bottom of the stack is the target; if there is
                // none, nothing is popped.
                navigation->popToViewController(controller, true);
                return;
            }
}
