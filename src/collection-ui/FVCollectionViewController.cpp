/*
 * Runs the collection screen: it owns the browse controllers, shows one of them at a time, and
 * ties them to the navigation bar, menu, chrome and add panel. Those parts call back through one
 * shared host object instead of knowing each other. Notifications about loading, filters, the
 * parental lock and synchronisation are turned into updates of the bar, the state views and the
 * shown controller. The index of the shown controller and the saved view type are converted into
 * each other by one mapping. Insets are measured from the laid-out parts, so they are renewed
 * after layout and after a mode change.
 */
#include "collection-ui/FVCollectionViewController.h"

#include "settings/ListViewSettings.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/CollectionChrome.h"
#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionMenuActions.h"
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection/WholeCollectionList.h"
#include "ui/services/SuggestCoverSizeHelper.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreen.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "service/NotificationToken.h"
#include "settings/CollectionViewType.h"
#include "sync/FVNetworkManager.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/controls/InfoView.h"
#include "ui/services/KeyboardHandler.h"
#include "ui/controls/NoticeView.h"
#include "ui/services/NotificationObserving.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <utility>

namespace {

// Between the tablet's "+" button and the first cover of the flow beside it.
constexpr double addButtonGap = 8;

// The browse interface is not a base of ViewController, so this is a cast across to another base
// and needs dynamic_cast. It gives null for a null controller or one without the interface, and
// callers test for that.
FVCollectionChildViewControllerPublicInterface *asBrowse(platform::ViewController *controller)
{
    return dynamic_cast<FVCollectionChildViewControllerPublicInterface *>(controller);
}

} // namespace

// One object implements the host interfaces of all five parts, so a single override such as
// currentBrowseController() can serve several of them. Each call looks the answer up in the screen
// at that moment and nothing is cached. A part must not call its host from its own constructor,
// because the other parts may not exist yet.
class FVCollectionViewController::PartsHost : public CollectionAddPanel::Host,
                                                public CollectionMenuActions::Host,
                                                public CollectionChrome::Host,
                                                public CollectionNavigationBar::Host,
                                                public CollectionMenu::Host {
public:
    explicit PartsHost(FVCollectionViewController &screen) : m_screen(screen) {}

    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const override
    {
        return m_screen.currentBrowseController();
    }
    qint64 currentCollectionViewType() const override { return m_screen.currentCollectionViewType(); }
    double noticeLabelRoom() const override
    {
        // This is the height of the notice's label, whereas noticeViewBottomRoom() gives that of
        // the whole notice view. Both are 0 while the notice is absent or hidden.
        return m_screen.m_noticeView && !m_screen.m_noticeView->isHidden() ? m_screen.m_noticeView->calculatedNoticeLabelHeight() : 0;
    }
    bool isViewOnScreen() const override { return m_screen.m_isViewOnScreen; }

    platform::ViewController *menuOrScreen() override { return m_screen.m_menu->menuOrScreen(); }
    DropdownMenuViewController *dropdownMenu() const override { return m_screen.m_menu->dropdownMenuViewController(); }
    void pushOntoMenu(platform::ViewController *controller) override { m_screen.m_menu->pushOntoMenu(controller); }
    void closeMenuAnimated(bool animated) override { m_screen.m_menu->closeMenuAnimated(animated); }
    void showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others, platform::View *source,
                         std::function<void(bool destructive)> choice) override
    {
        m_screen.showActionSheet(title, destructiveTitle, others, source, std::move(choice));
    }
    void dismissKeptActionSheetOnTablet() override { m_screen.dismissKeptActionSheetOnTablet(); }

    platform::ViewController *currentMovieController() const override { return m_screen.m_currentMovieController; }
    bool isSearchBarActive() const override { return m_screen.m_bar->isSearchBarActive(); }
    void openDetailsForItem(const CollectionItemPtr &item) override { m_screen.openDetailsForItem(item); }

    void openMenu(platform::BarButtonItem *sender) override { m_screen.m_menu->actionBarButtonDidPress(sender); }
    void selectNextViewControllerAnimated(bool animated) override { m_screen.selectNextViewControllerAnimated(animated); }
    void reloadCurrentControllerData() override { m_screen.reloadCurrentControllerData(); }
    void updateUI() override { m_screen.updateUI(); }
    double sectionIndexBottomRoom() const override { return m_screen.sectionIndexBottomRoom(); }
    CollectionMenuActions &menuActions() override { return *m_screen.m_menuActions; }
    platform::BarButtonItem *actionBarButtonItem() const override { return m_screen.m_bar->actionBBI(); }
    void updateBarButtonItems() override { m_screen.m_bar->updateBarButtonItems(true); }
    void updateViewTypeIcon() override { m_screen.m_bar->updateIPadCollectionViewTypeBBIIcon(); }
    void dismissVisibleActionSheet() override
    {
        // Dismissing by the cancel index makes the sheet's callback take its cancel path, so no
        // choice is carried out. A sheet that is kept but not visible is left alone here.
        if (m_screen.m_currentActionSheet && m_screen.m_currentActionSheet->isVisible()) {
            m_screen.m_currentActionSheet->dismissWithClickedButtonIndex(m_screen.m_currentActionSheet->cancelButtonIndex(), true);
            m_screen.m_currentActionSheet = nullptr;
        }
    }

private:
    FVCollectionViewController &m_screen;
};

// The interactor output points at this screen with a deleter that does nothing, so letting go of
// that pointer never destroys the screen. The host is made from a reference to the screen and
// handed to each part, so it has to exist before them and outlive them.
FVCollectionViewController::FVCollectionViewController(QObject *parent)
    : FVBaseViewController(parent),
      m_asInteractorOutput(this, [](CollectionActionsInteractorOutput *) {}),
      m_partsHost(std::make_unique<PartsHost>(*this)),
      m_addPanel(std::make_unique<CollectionAddPanel>(*this, *m_partsHost)),
      m_menuActions(std::make_unique<CollectionMenuActions>(*this, *m_partsHost)),
      m_chrome(std::make_unique<CollectionChrome>(*this, *m_partsHost)),
      m_bar(std::make_unique<CollectionNavigationBar>(*this, *m_partsHost)),
      m_menu(std::make_unique<CollectionMenu>(*this, *m_partsHost))
{
    setTitle(platform::localized(QStringLiteral("Collection")));
    // Remembers the filter already in use, so that a later notification carrying the same filter
    // does not scroll the list to its top.
    m_shownFilterUUID = ListViewSettings::shared().selectedFilterUUID();
    m_interactor = instantiateInteractor();
    // Observing starts before the view is loaded, which is why the loading handlers test
    // isViewLoaded() before they touch view().
    registerObservers();
    addGroupsConfigurationsObserverToNotificationCenter();
}

FVCollectionViewController::~FVCollectionViewController()
{
    platform::logLine(QStringLiteral("FVCollectionViewController ~FVCollectionViewController"));
}

// The result is a position in m_viewControllers, so the cases must match the order in
// buildBrowseControllers(). currentCollectionViewType() also feeds an index back through this
// switch, so a new or changed type must keep the mapping its own inverse. An unknown type falls
// back to the wall at 0.
qint64 FVCollectionViewController::indexForViewType(qint64 type)
{
    // The browse controllers stand in the order wall, small list, list, titles flow.
    switch (type) {
    case CollectionViewType::wall: return 0;
    case CollectionViewType::list: return 2;
    case CollectionViewType::smallList: return 1;
    case CollectionViewType::titlesFlow: return 3;
    default: return 0;
    }
}

qint64 FVCollectionViewController::currentControllerIndexFromUsersDefaults() const
{
    // The saved type may name a mode this device does not have: a phone holds two controllers, yet
    // list gives index 2. The caller has to check the range, as viewDidLoad() does.
    return indexForViewType(ListViewSettings::shared().collectionViewType());
}

qint64 FVCollectionViewController::currentCollectionViewType() const
{
    // The mapping is its own inverse.
    return indexForViewType(m_currentControllerIndex);
}

double FVCollectionViewController::addPanelBottomRoom()
{
    // What the panel takes below the top of its "+" button.
    FVAddToCollectionView *panel = m_addPanel->addToCollectionView();
    // Without a panel, a button or a loaded view there is nothing to measure, and the panel then
    // claims no room.
    platform::View *plus = panel ? panel->addToCollectionButton() : nullptr;
    if (!plus || !isViewLoaded())
        return 0;
    // From the model frames: the drawn ones lag behind while the panel slides, and the widget
    // geometry under them is rounded to whole points.
    double plusTop = plus->frame().top();
    // Climbs from the button to the screen's view, turning the button's top into the view's
    // coordinates. Subtracting each ancestor's bounds origin accounts for content that is scrolled
    // inside it.
    for (const platform::View *above = plus->superview(); above && above != view(); above = above->superview())
        plusTop += above->frame().top() - above->bounds().top();
    // The gap below the button inside its panel is added once more, as clearance above the button.
    // With a view 800 high, the button's top at 700, a panel 80 high and the button's bottom at 70
    // in it, the room is 800 - 700 + (80 - 70) = 110.
    return view()->frame().height() - plusTop + (panel->bounds().height() - plus->frame().bottom());
}

double FVCollectionViewController::noticeViewBottomRoom() const
{
    return m_noticeView && !m_noticeView->isHidden() ? m_noticeView->calculatedNoticeViewHeight() : 0;
}

double FVCollectionViewController::bottomBarsRoom() const
{
    // These overlap at the bottom edge, so the largest counts and not their sum. A notice of 60
    // replaces a safe area of 34 and gives 60; with a keyboard of 300 up, the result is 300.
    const double notice = noticeViewBottomRoom();
    const double b = notice > 0 ? notice : platform::ScreenMetrics::bottomSafeAreaInset();
    return std::max(b, m_keyboardHeight);
}

double FVCollectionViewController::sectionIndexBottomRoom() const
{
    // The "+" panel keeps to the left edge, so unlike the list the strip at the right runs down
    // past it; a phone in landscape has no height to spare.
    return std::max(m_sectionIndexViewBottomConstraint, bottomBarsRoom());
}

// Called after each layout and after a mode change. It builds a whole new set of insets for the
// shown controller, so a side not filled in here ends up as 0.
void FVCollectionViewController::updateCurrentMovieControllerMainViewInset()
{
    FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    if (!browse)
        return;
    QMarginsF insets;
    // Left and right are carried over from the main view, because the insets set below replace all
    // four sides at once.
    if (platform::ScrollView *main = browse->mainView()) {
        insets.setLeft(main->contentInset().left());
        insets.setRight(main->contentInset().right());
    }
    // A shown cast bar sits over the list's top.
    if (m_chrome->chromecastBarTopOffset() == 0 && m_chrome->chromecastBarContainer())
        insets.setTop(m_chrome->chromecastBarContainer()->frame().height());
    // The bars and the add panel cover the same strip, so the taller one counts: bars of 34 and a
    // panel of 110 give 110, not 144.
    insets.setBottom(std::max({bottomBarsRoom(), addPanelBottomRoom()}));
    // The tablet's flow runs under the "+" button: its first cover starts right of it.
    FVAddToCollectionView *panel = m_addPanel->addToCollectionView();
    // Replaces the left inset carried over above. With the panel at 0 and the button's right edge
    // at 60 in it, the first cover starts at 0 + 60 + 8 = 68.
    if (platform::Device::isPad() && currentCollectionViewType() == CollectionViewType::titlesFlow && panel && isViewLoaded())
        if (platform::View *plus = panel->addToCollectionButton())
            insets.setLeft(panel->frame().left() + plus->frame().right() + addButtonGap);
    // Whether the list rests at its top has to be read before the insets change, since a list at
    // rest there has an offset of minus its top inset. When a cast bar 50 high appears, the top
    // inset goes from 0 to 50 and the offset from 0 to -50, so the first row stays visible below
    // the bar. A list scrolled further down keeps its offset.
    platform::ScrollView *main = browse->mainView();
    const double oldTop = main ? main->contentInset().top() : 0;
    const bool atTop = main && main->contentOffset().y() <= -oldTop;
    browse->updateContentInset(insets);
    // A list at its top stays there as the cast bar comes or goes.
    if (atTop && main->contentInset().top() != oldTop)
        main->setContentOffset(QPointF(main->contentOffset().x(), -main->contentInset().top()));
}

FVCollectionChildViewControllerPublicInterface *FVCollectionViewController::currentBrowseController() const
{
    return asBrowse(m_currentMovieController);
}

void FVCollectionViewController::registerObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Each callback checks this guarded pointer before it calls into the screen, so a notification
    // that arrives late does nothing.
    QPointer<FVCollectionViewController> self(this);
    // Subscribes one parameterless method of the screen to one notification name. The stored
    // callback copies the guarded pointer and the method pointer, because the locals taken by
    // reference here are gone once this function returns. The tokens are collected in m_observers.
    const auto on = [&](const QString &name, void (FVCollectionViewController::*handler)()) {
        m_observers.push_back(observeWithName(center, name, nullptr, nullptr, [self, handler](const platform::Notification &) {
            if (self)
                (self.data()->*handler)();
        }));
    };
    on(CollectionList::loadingDidStartNotification, &FVCollectionViewController::collectionItemsLoadingDidStart);
    on(CollectionList::loadingDidStopNotification, &FVCollectionViewController::collectionItemsLoadingDidStop);
    on(CollectionList::itemsDidChangeNotification, &FVCollectionViewController::collectionItemsDidChange);
    on(QStringLiteral("DatabaseParentalLockChanged"), &FVCollectionViewController::updateUI);
    on(CollectionList::filtersChangedNotification, &FVCollectionViewController::updateUI);
    // Written out in full because it calls the menu rather than a method of the screen, which is
    // what the helper above expects.
    m_observers.push_back(observeWithName(center, FVNetworkManager::synchronizationDidFinishNotification, nullptr, nullptr,
                                          [self](const platform::Notification &) {
                                              if (self)
                                                  self->m_menu->synchronizationDidFinish();
                                          }));
    on(ListViewSettings::selectedFilterDidChangeNotification, &FVCollectionViewController::selectedFilterDidChange);
    on(FVNetworkManager::activityChangedNotification, &FVCollectionViewController::syncActivityDidChange);
    on(platform::Device::scaleDidChangeNotification, &FVCollectionViewController::deviceScaleDidChange);
}

void FVCollectionViewController::deviceScaleDidChange()
{
    // The cache's keys hold the cover's size in points, not its pixels.
    CollectionItem::clearCoversCache();
    // Must follow the clearing. The keys are the same at either scale, so an earlier reload would
    // find the covers drawn for the old one.
    reloadCurrentControllerData();
}

void FVCollectionViewController::loadView()
{
    // The parts get this local pointer, since the screen's own view is not set until the last
    // line. The info view goes in first and so lies at the bottom. Browse views are later inserted
    // directly above it, which keeps them beneath everything added here after it.
    auto *view = new platform::View;
    m_infoView = new InfoView(view);
    m_infoView->setFrame(view->bounds());
    m_infoView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_infoView->setHidden(true);
    m_chrome->loadInView(view);
    m_bar->loadInView(view);
    loadStateViews(view);
    m_addPanel->loadInView(view);
    setView(view);
}

void FVCollectionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_bar->hideSearchBarAnimated(false);
    // The controllers must exist before the saved index is checked against their number and one of
    // them is shown.
    buildBrowseControllers();
    m_chrome->setup();
    // The index strip takes no room yet (see updateSectionIndexView).
    SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(CollectionNavigationBar::sectionIndexViewWidth);
    m_currentControllerIndex = currentControllerIndexFromUsersDefaults();
    // A phone has two controllers, so a saved index of 2 or 3 falls back to the wall at 0. The
    // saved setting itself is not changed by this.
    if (m_currentControllerIndex >= m_viewControllers.size())
        m_currentControllerIndex = 0;
    showCurrentViewControllerAnimated(true);
    setupKeyboardHandler();
    m_bar->updateBarButtonItems(false);
    updateUI();
    m_bar->updateSectionIndexView();
    applicationThemeDidChange();
    m_addPanel->showAddToCollectionViewAnimated(false);
}

void FVCollectionViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_bar->restoreSearchFocus();
    // The handler is switched off again in viewWillDisappear(), so it is active only around the
    // time this screen is shown.
    setKeyboardHandlerActive(true);
    m_addPanel->showAddTocollectionViewIfNeededWithDuration(0.3);
}

void FVCollectionViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent();
    m_isViewOnScreen = true;
    // A tap on a title sets this flag while the tip has not been shown yet. Reading and clearing
    // it in one step keeps a later return to the screen from asking again.
    if (std::exchange(m_selectionHelpWaits, false))
        showSelectionAndLongTouchHelpIfNeeded();
}

void FVCollectionViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // Cleared before the chrome is updated below, so the host already answers that the screen is
    // not shown.
    m_isViewOnScreen = false;
    // A tip still showing belongs to this screen: it does not stay for the next one.
    if (auto *notice = qobject_cast<ProgressView *>(view()->viewWithTag(ProgressView::defaultTag)); notice && notice->isNotice())
        ProgressView::removeFromView(view());
    setKeyboardHandlerActive(false);
    m_chrome->updateHidesBarsOnSwipe();
}

void FVCollectionViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The shown browse controller fills the screen, edge to edge.
    if (m_currentMovieController)
        m_currentMovieController->view()->setFrame(view()->bounds());
    m_infoView->setFrame(view()->bounds());
    layoutStateViews();
    m_addPanel->layout();
    m_menu->keepMenuOverScreen();
    // Has to come after the add panel is laid out, because the bottom inset is measured from the
    // "+" button's frame.
    updateCurrentMovieControllerMainViewInset();
    m_bar->layoutSectionIndexView();
}

void FVCollectionViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded. viewDidLoad() calls this method again,
    // so the colour is set then.
    if (isViewLoaded())
        view()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor, applicationTheme()));
    // The bar's own tints, the search field and the index strip do not follow the appearance.
    if (m_bar->actionBBI())
        updateUI();
    m_bar->applyTheme();
    m_chrome->applyTheme(applicationTheme());
    if (FVAddToCollectionView *panel = m_addPanel->addToCollectionView())
        panel->setupThemeColors();
    if (m_noticeView)
        m_noticeView->setupThemeColors();
}

// The order of the list is the order indexForViewType() counts on: wall 0, small list 1 and, on a
// tablet only, list 2 and titles flow 3. Adding or moving a controller means changing that mapping
// too.
void FVCollectionViewController::buildBrowseControllers()
{
    platform::Registry &registry = platform::Registry::shared();
    // The registry is shared, so the wall's screens are registered only if an earlier instance has
    // not done it already.
    if (!registry.hasController(FVCollectionItemsWallViewController::storyboardIdentifier,
                                FVCollectionItemsWallViewController::storyboardName))
        FVCollectionItemsWallViewController::registerScreens(registry);
    auto *wall = registry.make<FVCollectionItemsWallViewController>(FVCollectionItemsWallViewController::storyboardIdentifier,
                                                                    FVCollectionItemsWallViewController::storyboardName);
    // If the registry makes no wall, one is constructed directly, so index 0 always holds a
    // controller.
    if (!wall)
        wall = new FVCollectionItemsWallViewController;
    // The wall is made without a parent. Setting one here has Qt delete it together with this
    // screen, as happens with the lists, which get theirs in the constructor.
    wall->setParent(this);
    auto *smallList = new FVCollectionItemsListTableViewController(this);
    smallList->setTableType(2);
    m_viewControllers = {wall, smallList};
    if (platform::Device::isPad()) {
        auto *bigList = new FVCollectionItemsListTableViewController(this);
        bigList->setTableType(1);
        auto *coverFlow = new FVCollectionItemsCoverFlowViewController(this);
        coverFlow->view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        m_viewControllers << bigList << coverFlow;
    }
}

void FVCollectionViewController::showCurrentViewControllerAnimated(bool animated)
{
    // The old controller may be destroyed before the animated transition completes, so it is held
    // by a guarded pointer and tested again there.
    QPointer<platform::ViewController> old = m_currentMovieController;
    // value() gives null for an index out of range, so a bad index leaves the present controller
    // showing. Asking for the controller already shown does nothing either.
    platform::ViewController *next = m_viewControllers.value(int(m_currentControllerIndex));
    if (!next || next == old)
        return;
    platform::View *nextView = next->view();
    nextView->setFrame(view()->bounds());
    // Set before the section index is updated, so that parts asking the host for the current
    // controller already get the new one.
    m_currentMovieController = next;
    addChildViewController(next);
    m_bar->updateSectionIndexView();
    // Puts the new view in and takes the old one out in one step, shared by both branches.
    // Inserting it directly above the info view, not on top, keeps the bars, state views and add
    // panel in front of it.
    const auto place = [this, nextView, old] {
        view()->insertSubviewAbove(nextView, m_infoView);
        nextView->setFrame(view()->bounds());
        nextView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        if (old)
            old->view()->removeFromSuperview();
    };
    if (animated) {
        // The old controller leaves its parent only when the cross-fade has ended. The flag passed
        // to the completion is ignored, so this happens even after an interrupted fade.
        platform::View::transition(view(), 0.3, platform::View::Transition::CrossDissolve, place, [old](bool) {
            if (old)
                old->removeFromParentViewController();
        });
    } else {
        place();
        if (old)
            old->removeFromParentViewController();
    }
}

void FVCollectionViewController::selectNextViewControllerAnimated(bool animated)
{
    // Steps through the modes and wraps round: 0, 1, 0 on a phone and 0, 1, 2, 3, 0 on a tablet.
    ++m_currentControllerIndex;
    if (m_currentControllerIndex >= m_viewControllers.size())
        m_currentControllerIndex = 0;
    // The type is worked out from the index, so it can be saved only after the index has moved on.
    ListViewSettings::shared().setCollectionViewType(currentCollectionViewType());
    platform::SettingsStore::standard().synchronize();
    showCurrentViewControllerAnimated(animated);
    // The add panel moves first, because the insets updated below are measured from its button.
    m_addPanel->updateAddToCollectionViewOrigin();
    // The new mode's list gets its room for the add button now, not at the next layout.
    updateCurrentMovieControllerMainViewInset();
}

void FVCollectionViewController::setCurrentControllerVisible(bool visible)
{
    if (m_currentMovieController)
        m_currentMovieController->view()->setHidden(!visible);
}

void FVCollectionViewController::reloadCurrentControllerData()
{
    if (auto *browse = currentBrowseController())
        browse->reloadData();
}

void FVCollectionViewController::openDetailsForItem(const CollectionItemPtr &item)
{
    // The search field gives up its focus before the details open; viewWillAppear() asks the bar
    // to restore it when the person comes back.
    m_bar->resignSearchFocus();
    openDetails(*this, {.item = item});
}

// Shows the tip once and then keeps a flag in the settings store, so later calls return false at
// once. True means that the tip was shown by this very call. A null view puts it over the screen's
// own.
bool FVCollectionViewController::showSelectionAndLongTouchHelpIfNeeded(platform::View *over)
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    if (store.value(selectionMessageShownKey).toBool())
        return false;
    ProgressView::showNoticeInView(over ? over : view(),
                                   platform::localized(QStringLiteral(
                                       "Notice!\nYou can click and hold titles in your collection to select specific titles. "
                                       "You can add selected titles to favorites, mark them watched or loan to.")),
                                   5);
    store.setValue(selectionMessageShownKey, true);
    return true;
}

void FVCollectionViewController::collectionMovieTouched(const CollectionItemPtr &item)
{
    // The tap opens the details, never the tip instead. The tip is about this screen: it waits
    // until the person is back here, not over the screen just opened.
    if (!platform::SettingsStore::standard().value(selectionMessageShownKey).toBool())
        m_selectionHelpWaits = true;
    openDetailsForItem(item);
}

void FVCollectionViewController::collectionMovieLongTouched(const CollectionItemPtr &)
{
    // Unlike a tap, a long touch leaves the person on this screen, so the tip can be shown
    // straight away once the bar and state views are up to date.
    m_bar->updateBarButtonItems(true);
    updateUI();
    showSelectionAndLongTouchHelpIfNeeded();
}

void FVCollectionViewController::deleteCollectionItem(const CollectionItemPtr &item)
{
    // A null item is ignored. The removal is only requested here; neither the list nor the shown
    // controller is touched by this method.
    if (item)
        FVNetworkManager::sharedManager().itemRequests().removeCollectionItems({item});
}

void FVCollectionViewController::syncActivityDidChange()
{
    m_bar->updateBarButtonItems(true);
}

void FVCollectionViewController::updateUI()
{
    m_bar->updateItems();
    updateCollectionStateViews();
}

void FVCollectionViewController::collectionItemsLoadingDidStart()
{
    // The box has its own tag, so taking it away later does not remove a tip shown under the
    // default tag.
    if (isViewLoaded())
        ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")), loadingOverlayTag);
}

void FVCollectionViewController::collectionItemsDidChange()
{
    // A start shows the stored list's first titles while the list is still loading: neither the
    // box nor the reason for an empty list covers them. (A whole list ends its loading at once.)
    const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    // Only a partial list gets past this point. With no list the loading box stays, and a whole
    // one is left to collectionItemsLoadingDidStop(), which takes the box away itself.
    if (!items || WholeCollectionList::isWhole(items) || !isViewLoaded())
        return;
    ProgressView::removeFromView(view(), loadingOverlayTag);
    m_bar->updateSectionIndexView();
    updateUI();
}

void FVCollectionViewController::collectionItemsLoadingDidStop()
{
    m_bar->updateSectionIndexView();
    if (isViewLoaded())
        ProgressView::removeFromView(view(), loadingOverlayTag);
    m_bar->updateBarButtonItems(true);
    updateUI();
    // Comes last, so that the loading box is gone and the bar is up to date before the add panel
    // may show its help.
    m_addPanel->showAddHelpAfterRebuildIfNeeded();
}

// The shown browse controller reports its scrolling to this and the next two methods, and they
// pass it on to the add panel.
void FVCollectionViewController::currentControllerViewDidScrollToTop(platform::ScrollView *scrollView)
{
    m_addPanel->browseViewDidScrollToTop(scrollView);
}

void FVCollectionViewController::currentControllerViewWillBeginDragging(platform::ScrollView *scrollView)
{
    m_addPanel->browseViewWillBeginDragging(scrollView);
}

void FVCollectionViewController::currentControllerViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                                                      QPointF *)
{
    // The target offset is left unnamed and unchanged: where the scroll stops is up to the browse
    // controller. From the wall, the velocity arrives already contracted.
    m_addPanel->browseViewWillEndDragging(scrollView, velocity);
}

void FVCollectionViewController::dismissKeptActionSheetOnTablet()
{
    if (!platform::Device::isPad() || !m_currentActionSheet)
        return;
    // The member is cleared before the sheet is dismissed. If the dismissal runs the sheet's
    // callback, that finds no kept sheet and returns without making a choice.
    const QPointer<FVActionSheetViewController> kept = m_currentActionSheet;
    m_currentActionSheet = nullptr;
    kept->dismissWithClickedButtonIndex(kept->cancelButtonIndex(), false);
}

void FVCollectionViewController::showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others,
                                                 platform::View *source, std::function<void(bool destructive)> choice)
{
    // The sheet may answer after the screen is gone; the callback then returns without calling
    // choice, whose captures might refer to the screen.
    QPointer<FVCollectionViewController> self(this);
    auto callback = [self, choice = std::move(choice)](qint64 index) {
        if (!self)
            return;
        // The kept sheet is taken and cleared before choice runs. If choice opens another sheet,
        // that one then stays in the member and is not wiped afterwards.
        const QPointer<FVActionSheetViewController> sheet = self->m_currentActionSheet;
        self->m_currentActionSheet = nullptr;
        // Nothing is chosen when the sheet is gone, when it closed without a button, or when
        // cancel was pressed.
        if (!sheet || index == FVActionSheetViewController::NSNotFound || index == sheet->cancelButtonIndex())
            return;
        // The caller learns only whether the destructive button was pressed. All the other choices
        // arrive as false, without telling which one it was.
        choice(index == sheet->destructiveButtonIndex());
    };
    // The cancel button reads "Cancel" only when both title and destructive title are empty. As
    // soon as either is given, the sheet poses a question and the button reads "No".
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        title, platform::localized(title.isEmpty() && destructiveTitle.isEmpty() ? QStringLiteral("Cancel") : QStringLiteral("No")),
        destructiveTitle, others, this, source, QRectF(), callback);
}

void FVCollectionViewController::selectedFilterDidChange()
{
    // The menu is reloaded on each notification, even when the filter turns out to be the same
    // one.
    m_menu->reloadData();
    // A newly chosen filter shows its list from the top; the offset into the old list means
    // nothing in the new one. A synchronisation storing the same filter again moves nothing.
    const QString uuid = ListViewSettings::shared().selectedFilterUUID();
    if (uuid == m_shownFilterUUID)
        return;
    // Stored before scrolling, so that a repeated notification for this filter stops at the test
    // above. With no browse controller shown yet, the filter is still remembered.
    m_shownFilterUUID = uuid;
    if (FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController())
        browse->scrollToTop();
}
