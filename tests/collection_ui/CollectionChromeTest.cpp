// The collection screen's chrome: the landscape titles flow on phones, shake to open, the
// insets handed to the list, the cast and progress bars, the pan gate and the fade animators.
#include "CollectionUiFixture.h"
#include "LayoutCheck.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/CollectionChrome.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionViewController.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "ui/services/DetailsPlayMenu.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionView.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/Keyboard.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "settings/CollectionViewType.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"
#include "ui/transitions/MotionWindow.h"

#include <QPointF>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Orientation = platform::DeviceOrientation::Value;

// These tests run the real collection screen in a navigation controller and reach the chrome
// through it. Much of what they steer is shared by the whole process: settings, device
// orientation, screen metrics, the random source and the cast provider. Showing the screen does
// not settle it, so a test settles before it looks at the layout.
class CollectionChromeTest : public CollectionUiTest {
protected:
    // The random source and the cast provider set by the tests refer to local variables of the
    // test body. They are replaced by empty ones here, so that nothing calls them after those
    // variables are gone.
    void TearDown() override
    {
        CollectionChrome::setRandomSource({});
        DetailsCastState::setProvider({});
        platform::ScreenMetrics::reset();
        CollectionUiTest::TearDown();
    }
    // The view type is stored before the controller is created, so the screen comes up in that
    // mode. The default brings up the controller that list() casts to; 0 brings up the wall.
    FVCollectionViewController *showScreen(ScreenHarness &screen, qint64 viewType = 2)
    {
        settings().setCollectionViewType(viewType);
        m_collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(m_collection);
        screen.show(m_navigation);
        return m_collection;
    }
    // Null in a mode whose controller is not the list table, so it is of use only after showScreen
    // with a list type.
    FVCollectionItemsListTableViewController *list() const
    {
        return dynamic_cast<FVCollectionItemsListTableViewController *>(m_collection->currentMovieController());
    }
    // The flow sits at the top of its own navigation controller, which is null while the flow is
    // closed; this is then null too.
    FVCoverFlowViewController *openFlow() const
    {
        platform::NavigationController *nc = m_collection->chrome().coverFlowNC();
        return nc ? dynamic_cast<FVCoverFlowViewController *>(nc->topViewController()) : nullptr;
    }
    FVCollectionItemDetailsViewController *pushedDetails() const
    {
        return dynamic_cast<FVCollectionItemDetailsViewController *>(m_navigation->topViewController());
    }

    // Scrolled to the end, the last row or the last covers' captions stand clear of the "+".
    void checkLastCellsClearOfTheAddButton(ScreenHarness &screen);

    FVCollectionViewController *m_collection = nullptr;
    platform::NavigationController *m_navigation = nullptr;
};

// The two directions are checked in one go: the title at the top of the list is handed to the flow
// on opening, and the title last seen in the flow is handed back to the list on closing.
TEST_F(CollectionChromeTest, LandscapeOpensTheFlowAtTheTitleInViewAndPortraitClosesItAtItsLast)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(60));
    rebuildList();
    platform::SettingsStore::standard().setValue(CollectionChrome::enableCoverFlowKey, true);
    ScreenHarness screen;
    showScreen(screen);
    const CollectionItemList queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    list()->scrollToCollectionItem(queue.at(20));
    screen.settle();
    // What the list itself reports is the yardstick, not queue.at(20), since the row on top after
    // the scroll may be a neighbour.
    const CollectionItemPtr inView = list()->currentCollectionItem();
    ASSERT_TRUE(inView);

    // The window turning wider than high is the turn to landscape.
    screen.window().setSize(QSizeF(844, 390));
    screen.settle();
    FVCoverFlowViewController *flow = openFlow();
    ASSERT_TRUE(flow);
    EXPECT_EQ(m_collection->presentedViewController(), m_collection->chrome().coverFlowNC());
    // The flag must have dropped once the screen has settled, or the chrome would still count as
    // being in mid-transition.
    EXPECT_FALSE(m_collection->chrome().isCoverFlowAnimationRunning());
    EXPECT_EQ(flow->currentCollectionItem(), inView);
    EXPECT_EQ(flow->visibleCollectionItem(), inView);

    // Face up changes nothing, open or closed.
    platform::DeviceOrientation::setOrientation(Orientation::FaceUp);
    screen.settle();
    EXPECT_EQ(openFlow(), flow);

    // Without animation, and well away from the title the flow opened at.
    flow->collectionView()->scrollToItemAtIndexPath(platform::IndexPath(0, 32), platform::CollectionView::ScrollPosition::Left,
                                                    false);
    screen.settle();
    const CollectionItemPtr last = flow->visibleCollectionItem();
    ASSERT_TRUE(last);
    // If both were the same title, a list that had never moved would pass the checks after
    // closing.
    ASSERT_NE(last, inView);
    screen.window().setSize(QSizeF(390, 844));
    screen.settle();
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
    EXPECT_EQ(m_collection->presentedViewController(), nullptr);
    EXPECT_FALSE(m_collection->chrome().isCoverFlowAnimationRunning());
    // The list puts it at the top, where the row before may still peek out under the header.
    const qsizetype top = queue.indexOf(list()->currentCollectionItem());
    // If the last title is at index 32, the list may report 32 or 31; 30 or 33 fails.
    EXPECT_TRUE(top == queue.indexOf(last) || top == queue.indexOf(last) - 1) << top << " " << queue.indexOf(last);
    platform::DeviceOrientation::setOrientation(Orientation::FaceDown);
    screen.settle();
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
}

// Turned to landscape the flow used to be drawn over part of the wall, the wall's title cut
// ("ollection") beside it: the flow fills the turned window alone.
TEST_F(CollectionChromeTest, LandscapeShowsTheFlowAloneLaidOutToTheTurnedWindow)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    giveCovers(rebuildList());
    platform::SettingsStore::standard().setValue(CollectionChrome::enableCoverFlowKey, true);
    // Each theme gets a harness and a screen of its own, so the second pass does not start from
    // the first one's state.
    for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        ScreenHarness screen(ScreenHarness::Device::Phone, theme);
        showScreen(screen, 0);
        screen.window().setSize(QSizeF(844, 390));
        screen.settle();
        FVCoverFlowViewController *flow = openFlow();
        ASSERT_TRUE(flow);
        const QRectF window(0, 0, 844, 390);
        platform::View *shown = m_collection->chrome().coverFlowNC()->view();
        // The bounds are converted to window coordinates and compared with the whole turned
        // window, so a flow that is shifted, or covers only part of it, fails.
        EXPECT_EQ(shown->convertRectTo(shown->bounds(), nullptr), window);
        EXPECT_EQ(flow->collectionView()->frame().width(), 844);
        EXPECT_FALSE(flow->collectionView()->indexPathsForVisibleItems().isEmpty());
        // The covers on screen, loaded then drawn, before the picture is taken.
        for (platform::OperationQueue *queue : {&CoverDisplay::coversLoadOperationQueue(), &CoverDisplay::coversCreateOperationQueue()}) {
            // Once a queue is empty, the main queue runs for 50 milliseconds, so that what its
            // operations hand to the main thread is done before the next queue is waited for.
            queue->waitUntilAllOperationsAreFinished();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        }
        screen.settle();
        screen.saveScreenshot(QStringLiteral("collection-landscape"));

        screen.window().setSize(QSizeF(390, 844));
        screen.settle();
        EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
        // The collection must be laid out again to the upright width of 390, not left at 844.
        EXPECT_EQ(m_collection->view()->convertRectTo(m_collection->view()->bounds(), nullptr).width(), 390);
    }
}

// The orientation is set directly here and the window keeps its size, the other way into the flow
// besides a resize. Each guard is tried with a fresh turn: the setting off, a screen presented on
// top, and at the end the details pushed over the collection.
TEST_F(CollectionChromeTest, APickClosesTheFlowThenOpensTheDetailsAndGuardsKeepItShut)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(10));
    rebuildList();
    platform::SettingsStore &store = platform::SettingsStore::standard();
    // Tapping titles opens details only once the notice has been shown.
    store.setValue(FVCollectionViewController::selectionMessageShownKey, true);
    ScreenHarness screen;
    showScreen(screen);

    // The setting off: nothing.
    store.setValue(CollectionChrome::enableCoverFlowKey, false);
    platform::DeviceOrientation::setOrientation(Orientation::LandscapeRight);
    screen.settle();
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
    // Back to portrait while the setting is still off, so that the next landscape is a real change
    // with the setting on.
    platform::DeviceOrientation::setOrientation(Orientation::Portrait);
    store.setValue(CollectionChrome::enableCoverFlowKey, true);

    // Another screen presented over the collection (an adding scene): nothing.
    m_collection->present(new FVBaseNavigationController, false);
    screen.settle();
    platform::DeviceOrientation::setOrientation(Orientation::LandscapeLeft);
    screen.settle();
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
    // Turned back before the presented screen goes, so the collection does not reappear in
    // landscape and the next turn is a new one.
    platform::DeviceOrientation::setOrientation(Orientation::Portrait);
    m_collection->dismiss(false);
    screen.settle();

    platform::DeviceOrientation::setOrientation(Orientation::LandscapeLeft);
    screen.settle();
    FVCoverFlowViewController *flow = openFlow();
    ASSERT_TRUE(flow);
    const CollectionItemPtr picked = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue().at(3);
    // The selection is reported straight to the flow's delegate method, without a tap. Item 3 of
    // the flow is expected to be the title at index 3 of the queue.
    flow->didSelectItemAtIndexPath(flow->collectionView(), platform::IndexPath(0, 3));
    screen.settle();
    // The pick has to take the flow down as well as push the details; a flow left open would still
    // cover them.
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
    EXPECT_FALSE(m_collection->chrome().isCoverFlowAnimationRunning());
    ASSERT_TRUE(pushedDetails());
    EXPECT_EQ(pushedDetails()->itemObj(), picked);

    // The collection is not on screen under the details: turning opens nothing.
    platform::DeviceOrientation::setOrientation(Orientation::Portrait);
    platform::DeviceOrientation::setOrientation(Orientation::LandscapeLeft);
    screen.settle();
    EXPECT_EQ(m_collection->chrome().coverFlowNC(), nullptr);
}

// Each shake before the last two is held back by one cause at a time: no titles, the setting off,
// a screen presented on top. Then one shake opens a title, and another shows that the details on
// top block it.
TEST_F(CollectionChromeTest, ShakeOpensADistinctRandomTitleOnlyOnTheTopScreen)
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    quint32 random = 0;
    // The number is read through a reference at each call, so the test can change it between
    // shakes.
    CollectionChrome::setRandomSource([&random] { return random; });
    const auto shake = [](ScreenHarness &screen) {
        platform::NotificationCenter::defaultCenter().post(MotionWindow::deviceShakenNotification);
        screen.settle();
    };
    ScreenHarness screen;
    showScreen(screen);
    store.setValue(CollectionChrome::shakeToOpenKey, true);
    shake(screen); // an empty list
    EXPECT_EQ(pushedDetails(), nullptr);

    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(7));
    rebuildList();
    const CollectionItemList queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    // Titles exist now, so only the setting can be what stops this shake.
    store.setValue(CollectionChrome::shakeToOpenKey, false);
    shake(screen);
    EXPECT_EQ(pushedDetails(), nullptr);
    store.setValue(CollectionChrome::shakeToOpenKey, true);
    m_collection->present(new FVBaseNavigationController, false);
    screen.settle();
    shake(screen);
    EXPECT_EQ(pushedDetails(), nullptr);
    m_collection->dismiss(false);
    screen.settle();

    random = 7u * 1000u + 5u; // r mod 7 = 5
    shake(screen);
    ASSERT_TRUE(pushedDetails());
    // The source gives 7005; with seven titles the remainder is 5, hence index 5.
    EXPECT_EQ(pushedDetails()->itemObj(), queue.at(5));
    // With the details on top the collection opens nothing more.
    const qsizetype depth = m_navigation->viewControllers().size();
    shake(screen);
    // The depth of the stack is compared because pushedDetails() would be set either way, with one
    // details screen or with two.
    EXPECT_EQ(m_navigation->viewControllers().size(), depth);

    // A title filed under two sections counts once.
    const CollectionItemList twice{queue.at(0), queue.at(1), queue.at(0), queue.at(2), queue.at(0)};
    // The order of first appearance is kept and five entries become three. Counted as filed, the
    // first title would come up three times in five instead of once in three.
    EXPECT_EQ(CollectionChrome::shakeCandidates(twice), (CollectionItemList{queue.at(0), queue.at(1), queue.at(2)}));
}

// The inset is followed through its sources in turn: safe area and add panel, then the keyboard,
// then the panel sliding away and back.
TEST_F(CollectionChromeTest, BottomInsetCoversSafeAreaAndKeyboard)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    rebuildList();
    ScreenHarness screen;
    // Set before the screen is shown, so the first layout already has it; TearDown resets the
    // metrics.
    platform::ScreenMetrics::setBottomSafeAreaInset(34);
    showScreen(screen);
    platform::ScrollView *main = list()->mainView();
    ASSERT_TRUE(main);
    // The add panel's "+" may reach higher than the safe area.
    const double panel = m_collection->addPanelBottomRoom();
    EXPECT_GT(panel, 0);
    // The larger of the two counts, not their sum: a panel of 80 would give 80, one of 20 would
    // give 34.
    EXPECT_EQ(main->contentInset().bottom(), std::max(34.0, panel));
    EXPECT_EQ(main->contentInset().top(), 0);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(platform::Keyboard::willShowNotification(), nullptr,
                {{platform::Keyboard::frameEndUserInfoKey(), QRectF(0, 844 - 300, 390, 300)},
                 {platform::Keyboard::animationDurationUserInfoKey(), 0.25}});
    screen.settle();
    // The keyboard's 300 takes the place of the other room and is not added to it; 334 would fail
    // here.
    EXPECT_EQ(main->contentInset().bottom(), 300);
    // The frame keeps its height of 300 but begins at 844, the window's lower edge, so nothing of
    // it covers the screen. The inset has to follow that overlap, not the height alone.
    center.post(platform::Keyboard::willHideNotification(), nullptr,
                {{platform::Keyboard::frameEndUserInfoKey(), QRectF(0, 844, 390, 300)},
                 {platform::Keyboard::animationDurationUserInfoKey(), 0.25}});
    screen.settle();
    EXPECT_EQ(main->contentInset().bottom(), std::max(34.0, panel));

    // The inset follows the panel as it slides away and back.
    m_collection->currentControllerViewWillEndDragging(main, QPointF(0, 1.0), nullptr);
    screen.settle();
    // With the panel away only the safe area is left, so the list gains the room the button had
    // taken.
    EXPECT_EQ(main->contentInset().bottom(), 34);
    // The sign of the vertical velocity decides: 1.0 sent the panel away, -1.0 brings it back.
    m_collection->currentControllerViewWillEndDragging(main, QPointF(0, -1.0), nullptr);
    screen.settle();
    EXPECT_EQ(main->contentInset().bottom(), std::max(34.0, panel));
}

// Two devices and three view types make six passes, each with a harness of its own. The mode is
// already stored when the screen is made, unlike in the test that switches modes on a live screen.
TEST_F(CollectionChromeTest, ScrolledToTheEndTheLastRowsAndCoversStandClearOfTheAddButton)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    rebuildList();
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (qint64 viewType : {qint64(CollectionViewType::wall), qint64(CollectionViewType::list),
                                qint64(CollectionViewType::smallList)}) {
            SCOPED_TRACE(testing::Message() << (device == ScreenHarness::Device::Tablet ? "tablet" : "phone") << " view type "
                                            << viewType);
            ScreenHarness screen(device);
            showScreen(screen, viewType);
            screen.settle();
            checkLastCellsClearOfTheAddButton(screen);
            screen.close();
        }
    }
}

// The mode chosen from the menu, as a person does: its list has the room at once, not only
// after the next layout of the screen.
TEST_F(CollectionChromeTest, AModeChosenFromTheMenuLeavesTheLastRowsClearOfTheAddButton)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    rebuildList();
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Tablet ? "tablet" : "phone");
        ScreenHarness screen(device);
        showScreen(screen, CollectionViewType::wall);
        screen.settle();
        // Asked after the harness for the device is made, as the number of modes to step through
        // depends on the device.
        const int modes = platform::Device::isPad() ? 4 : 2;
        // Starts at 1 because the wall is already showing: one switch on a phone, three on a
        // tablet.
        for (int i = 1; i < modes; ++i) {
            m_collection->selectNextViewControllerAnimated(true);
            screen.settle();
            // The titles flow uses up a step but is not measured, since the check looks for last
            // rows at the end of a downward scroll.
            if (settings().collectionViewType() == CollectionViewType::titlesFlow)
                continue;
            SCOPED_TRACE(testing::Message() << "view type " << settings().collectionViewType());
            checkLastCellsClearOfTheAddButton(screen);
        }
        screen.close();
    }
}

// Scrolls the current list to its end, collects the cells found there and compares each with the
// "+" in window coordinates, the one system that the cells and the button share.
void CollectionChromeTest::checkLastCellsClearOfTheAddButton(ScreenHarness &screen)
{
    platform::ScrollView *main = m_collection->currentBrowseController()->mainView();
    ASSERT_TRUE(main);
    // An offset of the full content height lies past the end; the clamp brings it back to the
    // furthest the view allows, so no sizes have to be worked out here.
    main->setContentOffset(main->clampedContentOffset(QPointF(0, main->contentSize().height())));
    // The cells at the end must be laid out before they are looked up.
    screen.settle();
    platform::View *plus = m_collection->addPanel().addToCollectionView()->addToCollectionButton();
    const QRectF button = plus->convertRectTo(plus->bounds(), &screen.window());
    // The last row or the last covers' captions, where a person reads and clicks them.
    QList<platform::View *> last;
    if (auto *table = qobject_cast<platform::TableView *>(main)) {
        const int section = table->numberOfSections() - 1;
        last << ScreenHarness::cellAt(table, section, table->numberOfRowsInSection(section) - 1);
    } else if (auto *grid = qobject_cast<platform::CollectionView *>(main)) {
        const int section = grid->numberOfSections() - 1;
        // The last row's covers, of those the section holds.
        for (int item = grid->numberOfItemsInSection(section) - 1; item >= 0; --item)
            if (platform::View *cell = grid->cellForItemAtIndexPath(platform::IndexPath(section, item)))
                last << cell;
    }
    // Empty if the main view is neither a table nor a grid, so a new kind of list cannot pass
    // unmeasured.
    ASSERT_FALSE(last.isEmpty());
    // The table branch adds its entry even when no cell was found, so a list that is not empty may
    // still hold null.
    ASSERT_TRUE(last.first());
    for (platform::View *cell : last) {
        const QRectF drawn = cell->convertRectTo(cell->bounds(), &screen.window());
        // Half a point of overlap is allowed for rounding: a cell ending at 700 passes with the
        // button's top at 699.7 and fails with it at 699. A cover beside the button does not meet
        // it at all, and the empty intersection has height 0.
        EXPECT_LE(drawn.intersected(button).height(), 0.5)
            << "cell " << drawn.top() << "-" << drawn.bottom() << " under the button from " << button.top();
    }
    EXPECT_TRUE(filvano::test::layoutIsSound(screen.window()));
}

// The cast bar is driven by a state the test owns, and the progress bar by the run values of the
// shared network manager. In both cases the change of a value is followed by the notification that
// makes the chrome look again.
TEST_F(CollectionChromeTest, CastBarHidesWhileTheWallPanelIsOpenAndProgressFollowsTheSync)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(10));
    rebuildList();
    DetailsCastState::State cast;
    DetailsCastState::setProvider([&cast] { return cast; });
    ScreenHarness screen;
    showScreen(screen, 0);
    auto *wall = dynamic_cast<FVCollectionItemsWallViewController *>(m_collection->currentMovieController());
    ASSERT_TRUE(wall);
    // Announces the state, lets the bar move, then tells whether it is fully out: at offset 0 and
    // opaque. A change to the state has no checked effect until this is called.
    const auto castChanged = [&] {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("nChromecastManagerMediaInformationDidChange"));
        screen.settle();
        return m_collection->chrome().chromecastBarTopOffset() == 0 && m_collection->chrome().chromecastBarContainer()->alpha() == 1;
    };
    EXPECT_FALSE(castChanged());
    cast = {true, true, false};
    EXPECT_TRUE(castChanged());
    EXPECT_EQ(m_collection->chrome().chromecastBarContainer()->frame().top(), 0);
    // Only this value changes from the state that showed the bar, so it alone must hide it.
    cast.isChromecastControlVisible = true;
    EXPECT_FALSE(castChanged());
    cast.isChromecastControlVisible = false;
    wall->showWallSettingsPanelAnimated(false);
    screen.settle();
    // Makes sure that the panel really is open, so the hidden bar below can be put down to it.
    ASSERT_TRUE(wall->isSettingsModeActive());
    EXPECT_FALSE(castChanged());
    // The bar has moved above the view's top edge and has not merely faded.
    EXPECT_LT(m_collection->chrome().chromecastBarContainer()->frame().top(), 0);
    wall->hideWallSettingsPanelAnimated(false);
    screen.settle();
    EXPECT_TRUE(castChanged());

    FVNetworkManager &sync = FVNetworkManager::sharedManager();
    struct Case { const char *activity; qint64 item; qint64 of; bool shown; double progress; };
    // 3 of 4 gives 0.75. A total of 0 must give 0 and not a division by zero, with the bar still
    // shown. An empty activity hides the bar even though 3 of 4 is set.
    const Case cases[] = {{"Syncing", 3, 4, true, 0.75}, {"Syncing", 3, 0, true, 0}, {"", 3, 4, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.activity);
        sync.runValues().setActivity(QString::fromLatin1(c.activity));
        sync.runValues().setItem(c.item);
        sync.runValues().setOfItems(c.of);
        platform::NotificationCenter::defaultCenter().post(FVNetworkManager::activityChangedNotification);
        screen.settle();
        EXPECT_EQ(!m_collection->chrome().progressView()->isHidden(), c.shown);
        // Progress is compared only for a visible bar, so the 0 in the last case is never checked.
        if (c.shown) {
            EXPECT_DOUBLE_EQ(m_collection->chrome().progressView()->progress(), c.progress);
        }
    }
}

// The gate is tried with real drags through a recogniser whose delegate is the chrome, and the
// animators are asked for directly. No title is needed for either, so no catalogue is saved.
TEST_F(CollectionChromeTest, PanBeginsOnlyRightwardsAwayFromTheEdgeAndPresentationsFade)
{
    ScreenHarness screen;
    showScreen(screen);
    int began = 0;
    auto *pan = new platform::PanGestureRecognizer([&began](platform::GestureRecognizer *g) {
        if (g->state() == platform::GestureRecognizer::State::Began)
            ++began;
    });
    pan->setDelegate(m_collection->chrome().chromeGestureDelegate());
    m_collection->view()->addGestureRecognizer(pan);
    struct Case { double fromX; double toX; bool begins; };
    // The first drag is allowed. The second starts 10 from the left edge and is refused, though it
    // goes the right way; the third starts well inside but runs leftwards. The cases leave the
    // exact width of the edge open, somewhere from 10 up to 60.
    const Case cases[] = {{60, 200, true}, {10, 200, false}, {200, 60, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fromX);
        began = 0;
        screen.drag(m_collection->view(), QPointF(c.fromX, 400), QPointF(c.toX, 400));
        EXPECT_EQ(began > 0, c.begins);
    }
    // Any recogniser of another class is refused.
    platform::TapGestureRecognizer tap;
    EXPECT_FALSE(m_collection->chrome().chromeGestureDelegate()->gestureRecognizerShouldBegin(&tap));

    // The calls hand over new animators, which the smart pointers delete at the end of the test.
    std::unique_ptr<platform::ViewControllerAnimatedTransitioning> in(m_collection->chrome().animationControllerForPresentedController());
    std::unique_ptr<platform::ViewControllerAnimatedTransitioning> out(m_collection->chrome().animationControllerForDismissedController());
    ASSERT_TRUE(dynamic_cast<FVViewControllerTransitionFade *>(in.get()));
    ASSERT_TRUE(dynamic_cast<FVViewControllerTransitionFade *>(out.get()));
    // Both animators are of the same class, so this flag is what tells fading in from fading out.
    EXPECT_TRUE(static_cast<FVViewControllerTransitionFade *>(in.get())->presenting());
    EXPECT_FALSE(static_cast<FVViewControllerTransitionFade *>(out.get())->presenting());
}

// One sequence runs on both devices: select a row, present a screen, unwind. The tablet must lose
// both the presented screen and the selection, the phone neither.
TEST_F(CollectionChromeTest, UnwindOnATabletDismissesAndDeselectsAndOnAPhoneDoesNothing)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(5));
    rebuildList();
    for (auto device : {ScreenHarness::Device::Tablet, ScreenHarness::Device::Phone}) {
        const bool tablet = device == ScreenHarness::Device::Tablet;
        SCOPED_TRACE(tablet);
        ScreenHarness screen(device);
        showScreen(screen);
        platform::TableView *table = list()->tableView();
        table->selectRowAtIndexPath(platform::IndexPath(0, 1), false, platform::TableView::ScrollPosition::None);
        m_collection->present(new FVBaseNavigationController, false);
        screen.settle();
        // Read after the presentation, so that on the phone the comparison covers the unwind alone
        // and not what presenting did to the selection.
        const bool selectedBefore = table->indexPathForSelectedRow().isValid();
        m_collection->chrome().unwindToThisViewController();
        screen.settle();
        // True on the tablet, where the screen is gone, and false on the phone, where it must
        // still be up.
        EXPECT_EQ(m_collection->presentedViewController() == nullptr, tablet);
        // A phone leaves the selection as it was; a tablet clears it.
        EXPECT_EQ(table->indexPathForSelectedRow().isValid(), tablet ? false : selectedBefore);
    }
}

} // namespace
} // namespace filvano::test
