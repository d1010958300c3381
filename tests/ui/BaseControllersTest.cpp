/*
 * Tests the base classes that screens derive from: how they follow theme changes, size themselves
 * for popovers, rotate, and fold a split view's master column. Small subclasses count their theme
 * applications, so a test can tell one re-theming from two or none. Themes are switched through
 * the shared defaults and colours read back afterwards; only the open-popover test drains the main
 * queue in between. The device idiom is global state, set before the behaviour that depends on it
 * is exercised.
 */
#include "UiTestFixture.h"

#include "platform/views/CollectionView.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/PopoverView.h"
#include "platform/views/SearchBar.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/Window.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseCollectionViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseSearchDisplayController.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

namespace {

// Screens as the program writes them: apply the theme at the end of viewDidLoad, count
// every application.
class CountingScreen : public FVBaseViewController {
public:
    // Reaches 1 on loading, by way of viewDidLoad(), and goes up by one with each later
    // application.
    int themed = 0;
    void applicationThemeDidChange() override
    {
        // The base does the colouring; a count without this call would leave the colour checks
        // nothing to see.
        FVBaseViewController::applicationThemeDidChange();
        ++themed;
    }

protected:
    void viewDidLoad() override
    {
        FVBaseViewController::viewDidLoad();
        applicationThemeDidChange();
    }
};

// Brings its own rows by also being a RowsSource: 5 of 44 points, so the content is 220 high.
class CountingTableScreen : public FVBaseTableViewController, public RowsSource {
public:
    CountingTableScreen() : RowsSource(5, 44) {}
    int themed = 0;
    void applicationThemeDidChange() override
    {
        FVBaseTableViewController::applicationThemeDidChange();
        ++themed;
    }

protected:
    void viewDidLoad() override
    {
        FVBaseTableViewController::viewDidLoad();
        applicationThemeDidChange();
    }
};

// Counts without calling the base, so it shows that the notice arrived but not that colours were
// applied. Loading does not raise the count, which is why it ends at 1 where the others end at 2.
class CountingCollectionScreen : public FVBaseCollectionViewController {
public:
    int themed = 0;
    void applicationThemeDidChange() override { ++themed; }
};

} // namespace

// The controllers stand for different states: one covered by the pushed table, one loaded but in
// no window, one without a loaded view, one already deleted. Being on screen does not matter for
// re-theming; having a loaded view does.
TEST_F(UiTest, ThemeChangeRethemesEveryLiveBaseControllerOnce)
{
    platform::Window window;
    auto *screen = new CountingScreen;
    auto *navigation = new FVBaseNavigationController(screen);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    auto *table = new CountingTableScreen;
    navigation->pushViewController(table, false);
    auto *collection = new CountingCollectionScreen;
    collection->loadViewIfNeeded();
    CountingScreen neverLoaded;
    auto *gone = new CountingScreen;
    gone->loadViewIfNeeded();
    delete gone; // a destroyed screen hears nothing more

    // Loading has themed both once, so the 2 expected after the switch means exactly one more
    // application.
    ASSERT_EQ(screen->themed, 1);
    ASSERT_EQ(table->themed, 1);
    EXPECT_EQ(screen->view()->backgroundColor(), themeColor("kFVMainBackgroundColor", FVThemeManager::whiteTheme));

    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    EXPECT_EQ(screen->themed, 2);
    EXPECT_EQ(table->themed, 2);
    EXPECT_EQ(collection->themed, 1);
    EXPECT_EQ(neverLoaded.themed, 0);
    const QString black = FVThemeManager::blackTheme;
    EXPECT_EQ(screen->view()->backgroundColor(), themeColor("kFVMainBackgroundColor", black));
    EXPECT_EQ(table->tableView()->separatorColor(), themeColor("kFVLineSeparatorColor", black));
    EXPECT_EQ(navigation->navigationBar()->tintColor(), themeColor("kFVMainTintColor", black));
    // QImage::pixel() returns a QRgb, hence rgba() on the expected colour.
    EXPECT_EQ(navigation->navigationBar()->backgroundImage().image().pixel(0, 0),
              themeColor("kFVAdditionalMainBackgroundColor", black).rgba());
    EXPECT_EQ(navigation->navigationBar()->shadowImage().image().pixel(0, 0), themeColor("kFVLineShadowColor", black).rgba());
    EXPECT_EQ(navigation->navigationBar()->barStyle(), platform::NavigationBar::BarStyle::Black);
    // The reload makes rows anew under the black theme's identifier.
    ASSERT_FALSE(table->tableView()->visibleCells().isEmpty());
    EXPECT_EQ(table->tableView()->visibleCells().first()->reuseIdentifier(), u"kFVCellIdentifierBlack");
    EXPECT_EQ(table->tableView()->visibleCells().first()->backgroundColor(), themeColor("kFVTableViewCellBackgroundColor", black));

    // The same name again is no change.
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    EXPECT_EQ(screen->themed, 2);
    // No container took this controller over, so the test deletes it itself.
    delete collection;
}

TEST_F(UiTest, OwnThemeOverridesTheApplicationTheme)
{
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    CountingScreen screen;
    screen.setApplicationTheme(FVThemeManager::whiteTheme); // not loaded: only stored
    EXPECT_EQ(screen.themed, 0);
    screen.loadViewIfNeeded();
    EXPECT_EQ(screen.themed, 1);
    // The application theme is black by now, so white can only come from the screen's own setting.
    EXPECT_EQ(screen.view()->backgroundColor(), themeColor("kFVMainBackgroundColor", FVThemeManager::whiteTheme));
    // The name already stored causes no re-theming. A different one on a loaded screen applies at
    // once and brings the count to 2.
    screen.setApplicationTheme(FVThemeManager::whiteTheme);
    EXPECT_EQ(screen.themed, 1);
    screen.setApplicationTheme(FVThemeManager::blackTheme);
    EXPECT_EQ(screen.themed, 2);
    EXPECT_EQ(screen.preferredStatusBarStyle(), FVThemeManager::StatusBarStyle::LightContent);

    // The table base differs from the plain one above: its setter does not re-theme a loaded view,
    // so the separator stays black although white has been stored.
    CountingTableScreen table;
    table.loadViewIfNeeded();
    table.setApplicationTheme(FVThemeManager::whiteTheme);
    EXPECT_EQ(table.themed, 1); // stored only, applied on the next change
    EXPECT_EQ(table.tableView()->separatorColor(), themeColor("kFVLineSeparatorColor", FVThemeManager::blackTheme));
}

TEST_F(UiTest, PreferredContentSizeComesFromTheTableOnTheTablet)
{
    // Width 0 counts as not set and becomes 320, while 400 is kept. The height is rows times row
    // height or the minimum, whichever is larger.
    struct Case { double width; int rows; double rowHeight; double minHeight; QSizeF expected; };
    const Case cases[] = {
        {0, 4, 45, 250, {320, 250}},   // content 180 < minimum
        {0, 6, 50, 250, {320, 300}},   // content 300 wins
        {400, 5, 50, 250, {400, 250}}, // equal content: the minimum
    };
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        FVBaseViewController screen;
        RowsSource rows(c.rows, c.rowHeight);
        auto *table = new platform::TableView(QRectF(0, 0, 320, 600), platform::TableView::Style::Plain, screen.view());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        screen.setTableView(table);
        screen.setPreferredContentSize(QSizeF(c.width, 0));
        screen.setShouldComputePreferredContentSize(true);
        screen.setMinPreferredContentSizeHeight(c.minHeight);
        EXPECT_EQ(screen.preferredContentSize(), c.expected);
        // Same object, other idiom: the size that was set comes back unchanged, so the computed
        // one is worked out when asked for and does not overwrite it. The idiom then goes back to
        // the tablet for the next case.
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        EXPECT_EQ(screen.preferredContentSize(), QSizeF(c.width, 0));
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
    }
}

namespace {

// A tablet window with a themed root that presents popovers anchored at its corner.
struct TabletWindow {
    TabletWindow()
    {
        // Set before the window is filled and shown. The root already exists at this point, made
        // by its member initialiser before the constructor body runs.
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    // Anchor and fill are in place before present(), so the popover opens with them. No size is
    // given here; that is left to the content.
    platform::PopoverPresentation *presentPopover(platform::ViewController *content, const QColor &fill = {})
    {
        content->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = content->popoverPresentationController();
        popover->setSourceView(root->view());
        popover->setSourceRect(QRectF(10, 10, 40, 40));
        popover->setBackgroundColor(fill);
        root->present(content, false);
        return popover;
    }
    platform::Window window;
    FVBaseViewController *root = new FVBaseViewController;
};

} // namespace

TEST_F(UiTest, PopoverAsksTheTableScreenForItsSize)
{
    TabletWindow tablet;
    auto *list = new CountingTableScreen; // 5 rows of 44 points, no width set: 320
    // Asks for a size worked out from the rows. With nothing else setting one, the 5 x 44 = 220
    // below can only come from the content.
    list->setShouldComputePreferredContentSize(true);
    tablet.presentPopover(list);
    EXPECT_EQ(list->view()->frame().size(), QSizeF(320, 5 * 44));
}

// An open popover used to keep the fill of the theme it was shown in.
TEST_F(UiTest, OpenPopoverTakesTheNewThemesFill)
{
    TabletWindow tablet;
    const char *key = "kFVPopoverControllerBackgroundColor";
    // If both themes shared this colour, the final check would pass without any update having
    // happened.
    ASSERT_NE(themeColor(key, FVThemeManager::whiteTheme), themeColor(key, FVThemeManager::blackTheme));
    // The casts give the list a single element type. Its three controllers are made before the
    // first pass, so the later two already live through theme changes before they are presented.
    for (auto *content : {static_cast<platform::ViewController *>(new FVBaseNavigationController(new CountingScreen)),
                          static_cast<platform::ViewController *>(new CountingScreen),
                          static_cast<platform::ViewController *>(new CountingTableScreen)}) {
        SCOPED_TRACE(content->metaObject()->className());
        // The pass before left black behind; going back to white makes the switch further down a
        // real change.
        defaults().setApplicationTheme(FVThemeManager::whiteTheme);
        platform::EventSimulator::drainMainQueue();
        tablet.presentPopover(content, themeColor(key, FVThemeManager::whiteTheme));
        auto *bubble = qobject_cast<platform::PopoverView *>(tablet.window.topOverlay());
        ASSERT_TRUE(bubble);
        defaults().setApplicationTheme(FVThemeManager::blackTheme);
        // Running the queue first lets a fill that is updated later than the setter call arrive
        // before the bubble is read.
        platform::EventSimulator::drainMainQueue();
        EXPECT_EQ(bubble->fillColor(), themeColor(key, FVThemeManager::blackTheme));
        // Closes this popover so that the next pass finds its own bubble on top.
        tablet.root->dismiss(false);
    }
}

TEST_F(UiTest, SearchResultsAreThemedWhenMadeAndOnEveryThemeChange)
{
    FVBaseViewController screen;
    auto *bar = new platform::SearchBar(screen.view());
    RowsSource rows(3, 44);
    auto *search = new FVBaseSearchDisplayController(bar, &screen);
    search->setSearchResultsDataSource(&rows);
    // The table is coloured as soon as it is asked for, without a search having begun. The same
    // object is read again after the switch with no queue run between, so it must be recoloured
    // within the setter call.
    platform::TableView *results = search->searchResultsTableView();
    const QString white = FVThemeManager::whiteTheme, black = FVThemeManager::blackTheme;
    EXPECT_EQ(results->backgroundColor(), themeColor("kFVMainBackgroundColor", white));
    EXPECT_EQ(results->separatorColor(), themeColor("kFVLineSeparatorColor", white));
    defaults().setApplicationTheme(black);
    EXPECT_EQ(results->backgroundColor(), themeColor("kFVMainBackgroundColor", black));
    EXPECT_EQ(results->separatorColor(), themeColor("kFVLineSeparatorColor", black));
}

TEST_F(UiTest, NavigationAutorotatesOnlyOnTheTablet)
{
    // Questioned before the idiom changes, with a new controller made for the tablet, so the test
    // holds whether the idiom is read at construction or at the call.
    FVBaseNavigationController phone;
    EXPECT_FALSE(phone.shouldAutorotate());
    EXPECT_EQ(phone.supportedInterfaceOrientations(), FVBaseNavigationController::OrientationPortrait);
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    FVBaseNavigationController pad;
    EXPECT_TRUE(pad.shouldAutorotate());
    EXPECT_EQ(pad.supportedInterfaceOrientations(), FVBaseNavigationController::OrientationAll);
    pad.loadViewIfNeeded();
    // Guards the check after it: had the loaded bar no shadow image, finding none later would
    // prove nothing.
    ASSERT_FALSE(pad.navigationBar()->shadowImage().isNull());
    pad.removeShadowLine();
    EXPECT_TRUE(pad.navigationBar()->shadowImage().isNull());
}

TEST_F(UiTest, SplitMasterColumnTogglesBetweenOpenAndHairline)
{
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    BaseSplitViewController split;
    split.setViewControllers(new FVBaseViewController, new FVBaseViewController);
    split.view()->setFrame(QRectF(0, 0, 1024, 768));
    // A split view starts open, so the first toggle closes the column and the second opens it
    // again.
    ASSERT_TRUE(split.isMasterViewControllerOpened());
    ASSERT_TRUE(split.separatorView());
    EXPECT_EQ(split.view()->subviews().first(), split.separatorView());
    EXPECT_EQ(split.separatorView()->backgroundColor(), themeColor("kFVLineShadowColor", FVThemeManager::whiteTheme));

    split.toggleMasterViewControllerAnimated(false);
    EXPECT_FALSE(split.isMasterViewControllerOpened());
    // Closed means 1 point wide, not 0, and the master's view really shrinks to that width.
    EXPECT_EQ(split.masterColumnWidth(), 1);
    EXPECT_EQ(split.masterViewController()->view()->frame().width(), 1);
    // Asked for with animation, yet the state and the width are read at once: both give the
    // target, 320, and not a value on the way.
    split.toggleMasterViewControllerAnimated(true);
    EXPECT_TRUE(split.isMasterViewControllerOpened());
    EXPECT_EQ(split.masterColumnWidth(), 320);
}
