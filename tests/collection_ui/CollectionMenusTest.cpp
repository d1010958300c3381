// The collection screen's bar, search, index strip, menu and actions on checked titles, on the
// fake service and a fake report site.
#include "CollectionUiFixture.h"
#include "support/CatalogueTestFixture.h"

#include "FakePeer.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "collection-ui/CollectionNumbering.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionMenuActions.h"
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVCollectionViewController.h"
#include "generator/CatalogueGenerator.h"
#include "model/MovieItem.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "service/ServiceConfiguration.h"
#include "service/User.h"
#include "account/LoginManager.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/PersonalScreens.h"
#include "platform/views/Registry.h"
#include "ui/containers/PasscodeChecker.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "groups/GroupChooser.h"
#include "ui/controls/Chooser.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/controls/NoticeView.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <QLineEdit>
#include <QList>
#include <QMutex>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

namespace Row = CollectionDropdownMenuRow;
using Device = ScreenHarness::Device;

// Fixture for the whole collection screen. A test normally fills the catalogue, shows the screen,
// marks records with check() and then drives the bar or the menu. The records come from the list
// built last, so after rebuildList() they have to be looked up and marked again. m_rebuildsAsked
// counts the list's loading-start notifications, and tests compare it with an earlier value rather
// than with zero.
class CollectionMenusTest : public CollectionUiTest {
protected:
    // The base set-up runs first, then the shared and personal screens are registered, and the
    // observer is added last. The observer's lambda keeps this fixture's pointer, so its token
    // must be given up before the fixture goes.
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerPersonalScreens();
        m_loadingToken = platform::NotificationCenter::defaultCenter().addObserver(
            CollectionList::loadingDidStartNotification, nullptr, [this](const platform::Notification &) { ++m_rebuildsAsked; });
    }
    // The token is emptied before the base tears down, so notifications sent during that no longer
    // reach the counter. The log sink is cleared here too, because a test that stops at a failed
    // ASSERT would otherwise leave behind a sink that refers to its local variables.
    void TearDown() override
    {
        m_loadingToken = {};
        platform::setLogSink({});
        CollectionUiTest::TearDown();
    }
    // Puts a new collection screen into a navigation and shows it without settling, so callers
    // settle when they depend on finished layout or animation. Each call overwrites m_collection
    // and m_navigation; helpers such as openSortChooser() and shownPad() therefore work on the
    // screen shown last.
    FVCollectionViewController *showScreen(ScreenHarness &screen)
    {
        m_collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(m_collection);
        screen.show(m_navigation);
        return m_collection;
    }
    static QList<platform::BarButtonItem *> left(FVCollectionViewController *c) { return c->navigationItem()->leftBarButtonItems(); }
    static QList<platform::BarButtonItem *> right(FVCollectionViewController *c) { return c->navigationItem()->rightBarButtonItems(); }
    static VOVovazuduZeridav &db() { return VOVovazuduZeridav::sharedManager(); }
    // Marks the list's own records in memory and writes nothing to the catalogue. It does not tell
    // the bar either, so tests that need the bar or the menu to notice call updateBarButtonItems()
    // or go through the screen afterwards.
    static void check(const CollectionItemList &items)
    {
        for (const CollectionItemPtr &item : items)
            item->setUserInfoValue(1, QStringLiteral("_checked"));
    }
    // Returns the first match in the current queue, or null when the title is not listed. A title
    // can be listed under several sections, and then the other entries are passed over.
    static CollectionItemPtr listed(const QString &id)
    {
        for (const CollectionItemPtr &item : db().collectionList().collectionItemsQueue())
            if (item->serviceId() == id)
                return item;
        return {};
    }
    // Stores a record's change straight in the catalogue, as an earlier session did.
    static void storeChange(const QString &id, const QString &key, const QVariant &value)
    {
        // The change goes into a copy that is first loaded from the database, so the listed record
        // stays as it was until the next rebuildList(). A failed ASSERT leaves only this helper
        // and not the calling test, which is why tests check the effect of the change themselves.
        const CollectionItemPtr item = listed(id);
        ASSERT_TRUE(item);
        const CollectionItemPtr stored = item->copy();
        ASSERT_TRUE(stored->loadFromDatabase().ok());
        stored->setDataValue(value, key);
        const auto saved = stored->saveToDatabase();
        ASSERT_TRUE(saved.ok()) << saved.error().toString().toStdString();
    }
    // Two disc titles and a movie on the service and in the catalogue; the list also holds the
    // discs' connected titles.
    void storeAndCheckThree()
    {
        // In spite of the method's name nothing is marked as checked here; tests call check() for
        // that. The catalogue is marked as synchronized after the additions, so they do not count
        // as a difference from the service, and the list is rebuilt last to contain them.
        storeDisc(QStringLiteral("D5001"));
        storeDisc(QStringLiteral("D5002"));
        const auto added = offMain([] { return MovieItem::movieItemWithServiceId(QStringLiteral("M7002"))->addToCollection(); });
        ASSERT_TRUE(added.ok());
        markSynchronized();
        rebuildList();
    }
    // The shot in the white theme, then in the black one; the screen goes back to white.
    static void shootBothThemes(ScreenHarness &screen, const QString &name)
    {
        screen.saveScreenshot(name);
        screen.setTheme(ScreenHarness::Theme::Black);
        screen.saveScreenshot(name);
        screen.setTheme(ScreenHarness::Theme::White);
        screen.settle();
    }
    // Opens the menu's sort chooser on the collection screen's navigation.
    Chooser *openSortChooser(ScreenHarness &screen, FVCollectionViewController *c)
    {
        // The menu is opened first, since the row belongs to it, and settle() lets the chooser
        // arrive on the navigation. The cast gives null when something else is on top, so callers
        // assert the result before using it.
        c->bar().actionBBI()->trigger();
        c->menu().menuRowSelected(Row::sortByType);
        screen.settle();
        return dynamic_cast<Chooser *>(m_navigation->topViewController());
    }
    // Answers the reset's question with its destructive button and lets the uploads finish.
    bool confirmReset(ScreenHarness &screen, FVCollectionViewController *c)
    {
        // A reset that is refused shows an alert and no action sheet, in which case this returns
        // false. Otherwise the sheet is dismissed through its destructive button without
        // animation, and the uploads that follow are given time to run.
        c->menuActions().resetCollectionNumbers();
        screen.settle();
        FVActionSheetViewController *sheet = c->currentActionSheet();
        if (!sheet)
            return false;
        sheet->dismissWithClickedButtonIndex(sheet->destructiveButtonIndex(), false);
        finishUploads(screen);
        return true;
    }
    void finishUploads(ScreenHarness &screen)
    {
        // The screen's clock is moved on by 2000 ms first, so that work waiting on it can start,
        // and only then does the test wait for the background work to end.
        screen.advance(2000);
        waitForIdle();
    }
    qsizetype numberCommandsSince(qsizetype from) const
    {
        // Matching the start and the end of the name counts both ChangeTitleCollectionNumber, sent
        // for discs, and ChangeMovieCollectionNumber, sent for movies. Commands logged before the
        // given position are left out.
        const QStringList sent = commandsSince(from);
        return std::count_if(sent.cbegin(), sent.cend(), [](const QString &command) {
            return command.startsWith(QLatin1String("Change")) && command.endsWith(QLatin1String("CollectionNumber"));
        });
    }
    // The uploads reach the fake from its own thread, after the numbering ran on a worker and
    // the menu closed on the screen's clock: that clock moves on while the wait lasts, which
    // ends only on the state or on a deadline far past any loaded run.
    static void waitForService(ScreenHarness &screen, const std::function<bool()> &reached, const std::string &what,
                               const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Each turn moves the screen's clock by one frame and runs the main queue for up to 5 ms,
        // so both the clock and the queue make progress. The condition is evaluated once more
        // after the loop, and a timeout is reported with the given text at the caller's line,
        // because the default argument is evaluated where the call is written.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!reached() && std::chrono::steady_clock::now() < deadline) {
            screen.advance(platform::EventClock::frameMs);
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(5));
        }
        filvano::test::requireReached(reached(), what, where);
    }
    PasscodeChecker *shownPad() const
    {
        // The pad may be presented by the collection screen, by its navigation or by the open
        // menu, so all three are asked in that order. The menu's controller can be null and is
        // then skipped. The pad itself is the top controller of a presented navigation, not the
        // presented controller.
        for (platform::ViewController *c : {static_cast<platform::ViewController *>(m_collection),
                                            static_cast<platform::ViewController *>(m_navigation),
                                            static_cast<platform::ViewController *>(m_collection->menu().dropdownMenuViewController())}) {
            auto *navigation = c ? dynamic_cast<platform::NavigationController *>(c->presentedViewController()) : nullptr;
            if (auto *pad = navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr)
                return pad;
        }
        return nullptr;
    }

    FVCollectionViewController *m_collection = nullptr;
    platform::NavigationController *m_navigation = nullptr;
    int m_rebuildsAsked = 0;

private:
    platform::NotificationToken m_loadingToken;
};

TEST_F(CollectionMenusTest, BarItemsForBrowsingCheckingAndSearching)
{
    storeAndCheckThree();
    // Both devices use the same catalogue and list, so each pass has to leave no check mark and no
    // active search behind for the next one.
    for (Device device : {Device::Phone, Device::Tablet}) {
        SCOPED_TRACE(device == Device::Phone ? "phone" : "tablet");
        ScreenHarness screen(device);
        FVCollectionViewController *c = showScreen(screen);
        EXPECT_EQ(c->navigationItem()->title(), QStringLiteral("Collection"));
        EXPECT_EQ(left(c), QList<platform::BarButtonItem *>{c->bar().menuBBI()});
        // The order counts as well as the content: action and search come first on both devices,
        // and the tablet adds the view type and group buttons after them.
        QList<platform::BarButtonItem *> browsing{c->bar().actionBBI(), c->bar().searchBBI()};
        if (device == Device::Tablet)
            browsing << c->bar().collectionViewTypeBBI() << c->bar().groupBBI();
        EXPECT_EQ(right(c), browsing);

        check(db().collectionList().collectionItemsQueue().mid(0, 3));
        // The touched title is one of the three that are already checked. The title still says 3
        // afterwards, so the touch neither unchecks it nor counts it twice, and it brings the bar
        // into its checking state.
        c->collectionMovieLongTouched(db().collectionList().collectionItemsQueue().first());
        EXPECT_EQ(c->navigationItem()->title(), QStringLiteral("3 Titles Selected"));
        EXPECT_EQ(left(c), QList<platform::BarButtonItem *>{c->bar().cancelCheckedBBI()});
        EXPECT_EQ(right(c), (QList<platform::BarButtonItem *>{c->bar().actionBBI(), c->bar().searchBBI()}));
        // Cancelling clears the marks of all checked titles, not just the bar's state, which also
        // restores the list for the second device.
        c->bar().cancelCheckedBBI()->trigger();
        EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
        EXPECT_EQ(c->navigationItem()->title(), QStringLiteral("Collection"));

        // Showing and hiding an empty search bar asks for no rebuild.
        const int asked = m_rebuildsAsked;
        c->bar().searchBBI()->trigger();
        EXPECT_TRUE(c->bar().isSearchBarActive());
        // While searching, the buttons on both sides give way to the search bar, which sits inside
        // the navigation item's title view. Cancelling removes that title view again.
        EXPECT_TRUE(right(c).isEmpty());
        EXPECT_TRUE(left(c).isEmpty());
        ASSERT_TRUE(c->bar().searchBar());
        EXPECT_EQ(c->navigationItem()->titleView()->findChild<platform::SearchBar *>(), c->bar().searchBar());
        EXPECT_TRUE(c->bar().searchBar()->textField()->isFirstResponder());
        c->bar().searchBarCancelButtonDidPress();
        EXPECT_FALSE(c->bar().isSearchBarActive());
        EXPECT_EQ(m_rebuildsAsked, asked);
        EXPECT_FALSE(c->navigationItem()->titleView());
    }
}

TEST_F(CollectionMenusTest, TypingSearchesAndTheKeyboardStaysAndComesBackAfterDetails)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    rebuildList();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    c->bar().searchBarButtonDidPress();
    platform::TextField *field = c->bar().searchBar()->textField();
    // The search text is stored as the keys arrive. The rebuildList() below builds the narrowed
    // list at once, so this test does not depend on the typing pause.
    screen.type(field->editor(), QStringLiteral("Title 1"));
    EXPECT_EQ(db().collectionList().searchString(), std::optional<QString>(QStringLiteral("Title 1")));
    const auto found = rebuildList();
    ASSERT_TRUE(found && !found->queue.isEmpty());
    screen.settle();
    EXPECT_TRUE(field->isFirstResponder()) << "the loading overlay came and went";
    EXPECT_TRUE(c->bar().isSearchBarActive());
    shootBothThemes(screen, QStringLiteral("collection-search"));
    // The add button and the filter notice follow a theme change like the rest of the screen.
    for (const auto theme : {ScreenHarness::Theme::Black, ScreenHarness::Theme::White}) {
        screen.setTheme(theme);
        screen.settle();
        const FVThemeManager &themes = FVThemeManager::sharedManager();
        EXPECT_EQ(c->addPanel().addToCollectionView()->addToCollectionButton()->fillColor(), themes.colorForKey(ThemeKey::MainTintColor));
        EXPECT_EQ(c->noticeView()->backgroundColor(), themes.colorForKey(ThemeKey::NoticeViewBackgroundColor));
    }

    // Opening the details takes the keyboard from the field. The search is still active
    // underneath, so popping back to the list has to give the focus to the same field again.
    c->openDetailsForItem(db().collectionList().collectionItemsQueue().first());
    screen.settle();
    EXPECT_FALSE(field->isFirstResponder());
    m_navigation->popViewController(false);
    screen.settle();
    EXPECT_TRUE(field->isFirstResponder());

    // Emptying the field by keystrokes leaves no search text and the whole list comes back.
    for (int i = 0; i < 6; ++i)
        screen.pressKey(field->editor(), Qt::Key_Backspace);
    // "Title 1" has 7 characters, so six backspaces leave "T". The seventh must leave no search
    // text at all, which is std::nullopt and not an empty string.
    EXPECT_EQ(db().collectionList().searchString(), std::optional<QString>(QStringLiteral("T")));
    screen.pressKey(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(db().collectionList().searchString(), std::nullopt);
    const auto all = rebuildList();
    EXPECT_GT(all->count, 12);
}

TEST_F(CollectionMenusTest, KeysTypedTogetherBuildOneListOnceTheyPause)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    const auto all = rebuildList();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    // The reload queue without operations means that no list is being built. It says nothing about
    // a rebuild still waiting for the typing pause, so the notifications are counted as well.
    const auto idle = [] { return VOVovazuduZeridav::sharedManager().collectionList().reloadQueue().operationCount() == 0; };
    // Rebuilds the screen asked for on its way up end first, so only the typed ones count.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), idle));
    int built = 0;
    // The lambda writes to the local counter. The counter is declared before the token and
    // therefore outlives it when the test ends.
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStopNotification, nullptr, [&](const platform::Notification &) { ++built; });

    c->bar().searchBarButtonDidPress();
    QLineEdit *editor = c->bar().searchBar()->textField()->editor();
    screen.type(editor, QStringLiteral("Title"));
    // The gap of 40 ms is shorter than the pause that the search waits for, so the second burst
    // joins the first and no list is built for "Title" alone.
    screen.advance(40);
    screen.type(editor, QStringLiteral(" 1"));
    EXPECT_EQ(db().collectionList().searchString(), std::optional<QString>(QStringLiteral("Title 1"))) << "stored at once";
    // Draining the main queue does not move the screen's clock. The typing pause is therefore
    // still running here, however long the drain takes in real time.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), idle));
    EXPECT_EQ(built, 0) << "no list while the keys come";

    // With no further key, 80 ms on the screen's clock are enough for the pause to end and the
    // rebuild to start.
    screen.advance(80);
    // Waiting for a finished list and an empty queue together means that a second rebuild already
    // queued would also be counted, and the check for exactly 1 would fail.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return built > 0 && idle(); }));
    EXPECT_EQ(built, 1);
    const qint64 found = db().collectionList().collectionItems()->count;
    EXPECT_GT(found, 0);
    EXPECT_LT(found, all->count);

    // Emptying the field brings the whole list back without waiting for a pause.
    for (int i = 0; i < 7; ++i)
        screen.pressKey(editor, Qt::Key_Backspace);
    // Seven backspaces remove all of "Title 1". The test does not advance the clock before the
    // wait below, so a rebuild that was still tied to the pause would not bring the full count
    // back.
    EXPECT_EQ(db().collectionList().searchString(), std::nullopt);
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        return idle() && db().collectionList().collectionItems()->count == all->count;
    }));
}

TEST_F(CollectionMenusTest, IndexStripOnlyForLongListsSortedByTitle)
{
    // The view type is set before the screen is shown, so that it comes up with the table list
    // whose cells are examined further down.
    settings().setCollectionViewType(2);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    // From a longer list, take one disc title away at a time, down to 25 titles.
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(21));
    auto items = rebuildList();
    // The list must start above 26, because the loop below removes a title before it checks
    // anything. Starting at 26 it would go straight to 25 and miss the last count that still shows
    // the strip.
    ASSERT_GT(items->count, 26);
    EXPECT_FALSE(c->bar().sectionIndexView()->isHidden());
    // The strip follows the list that was built, not the setting alone, so every change of the
    // sorting is followed by a rebuild before the strip is looked at.
    settings().setCollectionSortByType(3);
    rebuildList();
    EXPECT_TRUE(c->bar().sectionIndexView()->isHidden()) << "sorted by year";
    settings().setCollectionSortByType(0);
    items = rebuildList();

    {
        // The block limits the tablet screen's life to this part. showScreen() points m_collection
        // and m_navigation at the tablet's controllers, so after the block the test keeps to its
        // own pointer c.
        ScreenHarness tablet(Device::Tablet);
        settings().setCollectionViewType(3);
        FVCollectionViewController *t = showScreen(tablet);
        t->bar().updateSectionIndexView();
        EXPECT_TRUE(t->bar().sectionIndexView()->isHidden()) << "the tablet cover flow has no strip";
        // Moving on from the cover flow to the next view brings the strip back for the same long
        // list, so it was the view and not the list that hid it.
        t->selectNextViewControllerAnimated(false);
        EXPECT_FALSE(t->bar().sectionIndexView()->isHidden());
    }
    // The phone is set again after the tablet part, and the bar is refreshed so that its items and
    // the strip match the device.
    screen.setDevice(Device::Phone);
    c->bar().updateBarButtonItems(false);

    bool saw26 = false;
    // Each pass removes one disc, rebuilds the list and compares the strip with the new count, so
    // the limit is approached one step at a time: 26 titles show the strip and 25 do not.
    while (items->count > 25) {
        CollectionItemPtr disc;
        for (const CollectionItemPtr &item : items->queue)
            if (auto d = std::dynamic_pointer_cast<DiscItem>(item); d && d->movieItemId().isEmpty()
                                                                      && d->tvSerieId().isEmpty())
                disc = item;
        // Only discs without a connected movie or series qualify, since removing one of those
        // takes a single entry off the list. When none is left the test stops here instead of
        // looping without end.
        ASSERT_TRUE(disc);
        ASSERT_TRUE(disc->removeFromDatabase().ok());
        items = rebuildList();
        screen.settle();
        SCOPED_TRACE(items->count);
        const bool shown = !c->bar().sectionIndexView()->isHidden();
        EXPECT_EQ(shown, items->count > 25);
        // The width reserved for the strip must agree with its visibility: the bar's constant
        // while it is shown and 0 once it is hidden.
        EXPECT_EQ(c->currentBrowseController()->indexViewWidth(), shown ? CollectionNavigationBar::sectionIndexViewWidth : 0);
        // Rows already on screen stop short of the strip, or take its room back, at once.
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(c->currentMovieController());
        ASSERT_TRUE(list);
        // The cells on screen were laid out for the earlier count, so this checks that they are
        // updated in place and not just when they are next reused. Cells of other kinds have no
        // such width and are skipped.
        for (platform::TableViewCell *cell : list->tableView()->visibleCells()) {
            if (auto *row = dynamic_cast<FVMoviesTableViewCell *>(cell)) {
                EXPECT_EQ(row->indexViewWidth(), c->currentBrowseController()->indexViewWidth());
            }
        }
        if (items->count == 26) {
            saw26 = true;
            EXPECT_EQ(c->bar().sectionIndexView()->indexes(), items->sectionSequence);
            shootBothThemes(screen, QStringLiteral("collection-index"));
        }
    }
    // Guards the test itself: had one removal taken two entries off, 26 could have been jumped
    // over and the index letters would not have been compared.
    EXPECT_TRUE(saw26);
    EXPECT_EQ(items->count, 25);
}

TEST_F(CollectionMenusTest, MenuOpensClosesAndFollowsTheCheckMarks)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    c->bar().actionBBI()->trigger();
    screen.settle();
    ASSERT_TRUE(c->menu().dropdownMenuViewController());
    EXPECT_TRUE(c->menu().dropdownMenuViewController()->isShown());
    // With nothing checked the menu uses the plain model. The rows for checked titles are compared
    // in the second half, after marks have been set.
    EXPECT_EQ(c->menu().dropdownMenuViewController()->menuRows(), CollectionDropdownMenuModel::menuRows());
    shootBothThemes(screen, QStringLiteral("collection-menu"));
    c->bar().actionBBI()->trigger();
    screen.settle();
    EXPECT_FALSE(c->menu().isMenuShown());

    check(db().collectionList().collectionItemsQueue().mid(0, 2));
    // check() sets marks without telling the bar, so the bar is refreshed before its action button
    // is pressed again.
    c->bar().updateBarButtonItems(false);
    c->bar().actionBBI()->trigger();
    screen.settle();
    // Only two titles are checked and the list holds more, since the discs bring their connected
    // titles, so there is still something left to select and that row comes first.
    EXPECT_EQ(c->menu().dropdownMenuViewController()->menuRows().first(), Row::selectAll);
    EXPECT_TRUE(c->menu().dropdownMenuViewController()->menuRows().contains(Row::deleteChecked));
    shootBothThemes(screen, QStringLiteral("collection-checked-menu"));

    c->menu().menuRowSelected(Row::selectAll);
    screen.settle();
    // The expected number is taken from the queue and not written as 3, because connected titles
    // are listed and checked too. The same number has to appear in the screen's title.
    const qsizetype all = db().collectionList().collectionItemsQueue().size();
    EXPECT_EQ(db().favourites().checkedItems().size(), all);
    EXPECT_FALSE(c->menu().isMenuShown());
    EXPECT_EQ(c->navigationItem()->title(), QStringLiteral("%1 Titles Selected").arg(all));
}

// The phone's add button was brought over the open menu's shade whenever the screen laid out
// again, and showed undimmed as if it could be pressed.
TEST_F(CollectionMenusTest, TheOpenMenuShadesTheAddButtonAcrossALayout)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    // The press goes through the window at the button's place instead of calling trigger(), so
    // what lies on top at that point decides who receives it. The same holds for the press on the
    // add button below.
    screen.clickInWindow(c->bar().actionBBI()->view());
    screen.settle();
    DropdownMenuViewController *menu = c->menu().dropdownMenuViewController();
    ASSERT_TRUE(menu && menu->isShown());
    platform::View *add = c->addPanel().addToCollectionView();
    ASSERT_TRUE(add && !add->isHidden());
    // The screen lays out again while the menu is open (its bounds or a notice changed).
    c->view()->setNeedsLayout();
    screen.settle();
    const QList<platform::View *> &order = c->view()->subviews();
    // Subviews are drawn in list order, so the larger index lies on top. If the menu is at 5 and
    // the add view at 4, the shade covers the button.
    EXPECT_GT(order.indexOf(menu->view()), order.indexOf(add)) << "the add button stands over the menu's shade";
    EXPECT_TRUE(screen.layoutIsSound());
    // A press where the button shows is the shade's: the menu closes and nothing is added.
    screen.clickInWindow(add);
    screen.settle();
    EXPECT_FALSE(c->menu().isMenuShown());
    // Had the press reached the add button, the screen would now be presenting something.
    EXPECT_EQ(c->presentedViewController(), nullptr);
}

TEST_F(CollectionMenusTest, MenuScreenshotsOnTheTablet)
{
    storeAndCheckThree();
    ScreenHarness screen(Device::Tablet);
    FVCollectionViewController *c = showScreen(screen);
    c->bar().actionBBI()->trigger();
    screen.settle();
    EXPECT_TRUE(c->menu().isMenuShown());
    shootBothThemes(screen, QStringLiteral("collection-menu"));
    c->menu().closeMenuAnimated(true);
    screen.settle();
    EXPECT_FALSE(c->menu().isMenuShown());
    // Here the whole queue is checked, unlike the phone test, which checks two titles. Nothing is
    // left to select, so the menu drops the row that selects all while the other rows for checked
    // titles can still be shown.
    check(db().collectionList().collectionItemsQueue());
    c->bar().updateBarButtonItems(false);
    c->bar().actionBBI()->trigger();
    screen.settle();
    EXPECT_FALSE(c->menu().dropdownMenuViewController()->menuRows().contains(Row::selectAll));
    shootBothThemes(screen, QStringLiteral("collection-checked-menu"));
}

TEST_F(CollectionMenusTest, SortChooserStoresTheTypeWithItsDefaultDirection)
{
    storeAndCheckThree();
    // A known direction is set first, so that the direction compared below is the one that the
    // chooser's choice stored.
    settings().setCollectionSortDirection(0);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    Chooser *chooser = openSortChooser(screen, c);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), QStringLiteral("Sort titles by"));
    EXPECT_EQ(chooser->choosed().size(), 1);
    // Row 3 of section 0 stands for sort type 3, as the setting shows afterwards.
    ASSERT_TRUE(screen.tapRow(chooser->tableView(), 0, 3));
    screen.settle();
    EXPECT_EQ(settings().collectionSortByType(), 3);
    // The direction left by the chooser is kept, then the same type is stored again directly. An
    // unchanged direction proves that the chooser went through the same rule and did not leave the
    // earlier direction in place.
    const qint64 direction = settings().collectionSortDirection();
    settings().setCollectionSortByType(3); // the store's own rule for the type's direction
    EXPECT_EQ(settings().collectionSortDirection(), direction);
    EXPECT_FALSE(c->menu().isMenuShown());
    // One tap is enough: it stores the choice, closes the menu and takes the chooser off the
    // navigation, so the collection screen is on top again.
    EXPECT_EQ(m_navigation->topViewController(), c);
}

TEST_F(CollectionMenusTest, FavouritesRowAddsAllCheckedThenRemovesThem)
{
    storeAndCheckThree();
    // D5001 also carries the mark in its stored record, while the other titles get it just in
    // memory through check() below.
    storeChange(QStringLiteral("D5001"), QStringLiteral("_checked"), 1);
    rebuildList();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check(db().collectionList().collectionItemsQueue());
    c->menu().menuRowSelected(Row::favourites);
    rebuildList();
    EXPECT_EQ(db().favourites().favouriteItems().size(), db().collectionList().collectionItemsQueue().size());
    // The marks were set on the records of the earlier list, so the rebuilt list is checked anew.
    // The same row now finds that all checked titles are favourites and removes them, where the
    // first time it added them.
    check(db().collectionList().collectionItemsQueue());
    c->menu().menuRowSelected(Row::favourites);
    rebuildList();
    EXPECT_TRUE(db().favourites().favouriteItems().isEmpty());
}

TEST_F(CollectionMenusTest, CancelledPinAfterTheSettingsButtonLeavesTheWallPanelClosed)
{
    rebuildList();
    // View type 0 makes the wall the current controller, which the cast below relies on. The wall
    // has a settings panel, so its menu row gets a settings button while the filters row gets
    // none.
    settings().setCollectionViewType(0);
    // All three values are needed for the question: a PIN, the ban on editing settings, and
    // parental control not deactivated. They are set before the screen is shown.
    db().parental().setParentalPincode(QStringLiteral("1234"));
    db().parental().setParentalDisallowSettingsEditing(true);
    db().parental().setParentalDeactivated(false);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    auto *wall = dynamic_cast<FVCollectionItemsWallViewController *>(c->currentMovieController());
    ASSERT_TRUE(wall);
    EXPECT_TRUE(c->menu().shouldShowSettingsButtonForRow(Row::collectionViewType));
    EXPECT_FALSE(c->menu().shouldShowSettingsButtonForRow(Row::filters));
    c->bar().actionBBI()->trigger();
    screen.settle();
    c->menu().menuRowSettingsButtonDidPress(Row::collectionViewType);
    screen.settle();
    // The pad can be presented by the menu or by the screen beneath it, so it is looked for
    // through shownPad() instead of on one fixed controller.
    PasscodeChecker *pad = shownPad();
    ASSERT_TRUE(pad);
    pad->cancelButtonPressed();
    screen.settle();
    // The panel may open only after a correct PIN. Cancelling has to drop the pending request, or
    // the wall would still switch to its settings mode.
    EXPECT_FALSE(wall->isSettingsModeActive());
    // The parental settings belong to the shared manager and outlive this screen, so the control
    // is switched off again.
    db().parental().setParentalDeactivated(true);
}

TEST_F(CollectionMenusTest, DeleteOfTwoCheckedTitlesRemovesBothOnTheService)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check({listed(QStringLiteral("D5001")), listed(QStringLiteral("D5002"))});
    // The position in the service's log is taken before the action, so the additions made by the
    // set-up are not among the commands counted below.
    const qsizetype from = logSize();
    c->menu().menuRowSelected(Row::deleteChecked);
    screen.settle();
    FVActionSheetViewController *sheet = c->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actionTitle(), QStringLiteral("Are you sure?"));
    EXPECT_EQ(sheet->cancelTitle(), QStringLiteral("No"));
    // The sheet is answered without animation, so the screen has already let go of it on the next
    // line. The removals themselves run in the background and are waited for after that.
    sheet->dismissWithClickedButtonIndex(sheet->destructiveButtonIndex(), false);
    EXPECT_FALSE(c->currentActionSheet());
    finishUploads(screen);
    // One command for each checked disc makes 2. The fake account is looked at as well, since a
    // command could have been sent with the wrong title.
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("RemoveTitleFromCollection")), 2);
    EXPECT_FALSE(service->account(username).discTitles.contains(QStringLiteral("D5001")));
    EXPECT_FALSE(service->account(username).discTitles.contains(QStringLiteral("D5002")));
}

TEST_F(CollectionMenusTest, LendWithOneLentTitleReturnsOnlyIt)
{
    storeAndCheckThree();
    // The loan is written to the catalogue, and the rebuild that follows brings it into the list.
    // Without that rebuild the listed record would not count as lent out.
    storeChange(QStringLiteral("D5001"), QStringLiteral("_lent_to"), QStringLiteral("Bob"));
    storeChange(QStringLiteral("D5001"), QStringLiteral("_lent_due"), 1735776000.0);
    rebuildList();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check(db().collectionList().collectionItemsQueue());
    const CollectionItemPtr lent = listed(QStringLiteral("D5001"));
    ASSERT_TRUE(lent->isLentOut());
    // A copy of the personal data on the service before the action. It lets the test show that the
    // titles which were not lent stayed exactly as they were.
    const auto before = service->account(username).personal;
    c->bar().actionBBI()->trigger();
    // The selection mixes one lent title with others that are not. The row then returns the lent
    // one and does not ask for a borrower for the rest.
    c->menu().menuRowSelected(Row::loan);
    screen.settle();
    finishUploads(screen);
    const auto personal = service->account(username).personal;
    // The fake records the fields that were sent, so the presence of the key means that an update
    // for the loan reached the service. That the loan is over is checked on the rebuilt list
    // below.
    EXPECT_TRUE(personal.value(QStringLiteral("D5001")).contains(QStringLiteral("LentTo")));
    EXPECT_EQ(personal.value(QStringLiteral("D5002")), before.value(QStringLiteral("D5002")));
    EXPECT_EQ(personal.value(QStringLiteral("M7002")), before.value(QStringLiteral("M7002")));
    rebuildList();
    // The record is looked up again, because the pointer taken before the action belongs to the
    // earlier list.
    EXPECT_FALSE(listed(QStringLiteral("D5001"))->isLentOut());
}

TEST_F(CollectionMenusTest, WatchedGivesMeOnlyToTitlesWithoutStoredEvents)
{
    storeAndCheckThree();
    // D5002 was watched before; the list record does not carry the events.
    storeChange(QStringLiteral("D5002"), QStringLiteral("watched_events"),
                QVariantList{QVariantMap{{QStringLiteral("date"), 1.6e9}, {QStringLiteral("name"), QStringLiteral("Ann")}}});
    rebuildList();
    // This makes sure that the stored event can be read through loadWatchedEvents(). Without it
    // the title would count as unwatched and the test would prove nothing.
    ASSERT_FALSE(listed(QStringLiteral("D5002"))->loadWatchedEvents().isEmpty());
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check(db().collectionList().collectionItemsQueue());
    const qsizetype from = logSize();
    c->bar().actionBBI()->trigger();
    c->menu().menuRowSelected(Row::watched);
    screen.settle();
    finishUploads(screen);
    const QStringList sent = commandsSince(from);
    EXPECT_FALSE(sent.contains(QStringLiteral("RemoveTitleWatched")));
    const auto watched = service->account(username).watched;
    // D5001 had no event and gets exactly one, under the name "Me". The event of D5002 was stored
    // locally without an upload, so an empty entry on the service means that the action left this
    // title out.
    ASSERT_EQ(watched.value(QStringLiteral("D5001")).size(), 1);
    EXPECT_EQ(watched.value(QStringLiteral("D5001")).first().value(QStringLiteral("Name")), QStringLiteral("Me"));
    EXPECT_TRUE(watched.value(QStringLiteral("D5002")).isEmpty()) << "nothing sent for the title already watched";
}

TEST_F(CollectionMenusTest, ResetNumbersFollowsTheListOrderAndRefusesWithAFilter)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);

    // A filter hides titles, and numbers given to the visible part alone would clash with those of
    // the hidden ones, so the reset answers with an alert and does not open its question.
    db().collectionList().setCollectionContentFilters(QVariantMap{{QStringLiteral("_checked"), QVariantList{true}}});
    c->menuActions().resetCollectionNumbers();
    screen.settle();
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Reset Collection Numbers")));
    EXPECT_TRUE(screen.overlayTexts().contains(QStringLiteral("This function cannot be used when you have a filter applied")));
    // The alert is closed before the next part, so that its text cannot be taken for that of the
    // following refusal.
    EXPECT_TRUE(screen.tapOverlayButton());
    EXPECT_FALSE(c->currentActionSheet());
    db().collectionList().setCollectionContentFilters(std::nullopt);

    // One group shown while every other group is empty: nothing is hidden.
    const QVariantList groups = db().groups().getAllGroupsWithCount(false, false, false);
    // Two groups are needed: one that is shown and another one to hide a title in.
    ASSERT_GE(groups.size(), 2);
    db().collectionList().setCollectionContentGroups(QVariantList{groups.first()});
    EXPECT_FALSE(c->menuActions().hasInvisibleItemsInInactiveGroup());
    // A title in another group, set by its group's internal name as the synchronisation does.
    db().collectionList().setCollectionContentGroups(std::nullopt);
    // storeChange() finds its title through the current list, so the restriction to one group is
    // lifted and the full list is built before M7002 is moved.
    rebuildList();
    storeChange(QStringLiteral("M7002"), QStringLiteral("group_name_internal"),
                groups.at(1).toMap().value(QStringLiteral("name")));
    db().collectionList().setCollectionContentGroups(QVariantList{groups.first()});
    // The same choice of groups as before now gives true, because M7002 lies in the second group
    // and that group is not displayed. It is the hidden title that counts, not the number of
    // groups left out.
    EXPECT_TRUE(c->menuActions().hasInvisibleItemsInInactiveGroup());
    c->menuActions().resetCollectionNumbers();
    screen.settle();
    EXPECT_TRUE(screen.overlayTexts().contains(
        QStringLiteral("Since you have titles in one or more groups which are currently not displayed, you must change group "
                       "to \"All Groups\" before using this function")))
        << screen.overlayTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(screen.tapOverlayButton());
    EXPECT_FALSE(c->currentActionSheet());
    db().collectionList().setCollectionContentGroups(std::nullopt);
    EXPECT_FALSE(c->menuActions().hasInvisibleItemsInInactiveGroup());

    // With the filter and the groups cleared, this list fixes the expected order. It is kept in a
    // local variable and compared with what arrives on the service.
    const auto items = rebuildList();
    const qsizetype from = logSize();
    ASSERT_TRUE(confirmReset(screen, c));
    // A title listed under several sections takes one number, so the expected order holds each
    // title once.
    const CollectionItemList order = CollectionNumbering::distinctTitles(items->queue);
    // Waits for the commands, not for the numbers: a wrong number fails below, not as a timeout.
    waitForService(screen, [&] { return numberCommandsSince(from) >= order.size(); }, "a number for every title");
    // Numbers start at 1, so the title at index 0 must have 1, the one at index 1 must have 2, and
    // so on in list order.
    const auto numbers = service->account(username).collectionNumbers;
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_EQ(numbers.value(order[i]->serviceId()), i + 1) << order[i]->serviceId().toStdString();
    // Discs and movies are numbered through different commands, and the set-up stored both kinds,
    // so both must appear in the log.
    const QStringList sent = commandsSince(0);
    EXPECT_TRUE(sent.contains(QStringLiteral("ChangeTitleCollectionNumber")));
    EXPECT_TRUE(sent.contains(QStringLiteral("ChangeMovieCollectionNumber")));
}

TEST_F(CollectionMenusTest, ResetNumbersABoxSetWithItsPartsAndEachTitleOnce)
{
    // D5101 is the box set, and D5102 and D5103 are its parts. With the movie added below there
    // are four titles to number.
    for (const QString &id : {QStringLiteral("D5101"), QStringLiteral("D5102"), QStringLiteral("D5103")})
        storeDisc(id);
    const auto added = offMain([] { return MovieItem::movieItemWithServiceId(QStringLiteral("M7002"))->addToCollection(); });
    ASSERT_TRUE(added.ok());
    markSynchronized();
    // By genre: each part of the box set is listed under both of its genres.
    settings().setCollectionSortByType(9);
    // The direction is set after the type, because storing a type also sets its default direction.
    settings().setCollectionSortDirection(0);
    rebuildList();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    const qsizetype from = logSize();
    ASSERT_TRUE(confirmReset(screen, c));
    // Four is the number of titles, not of list entries: the parts appear under two genres each
    // and must not be sent again for the second one.
    waitForService(screen, [&] { return numberCommandsSince(from) >= 4; }, "all four numbers on the service");

    const auto numbers = service->account(username).collectionNumbers;
    QList<int> given;
    // The numbers are collected in a fixed order, box set, parts and movie, so that the positions
    // in the list can be compared below.
    for (const QString &id : {QStringLiteral("D5101"), QStringLiteral("D5102"), QStringLiteral("D5103"), QStringLiteral("M7002")})
        given.append(numbers.value(id));
    // The sorted copy checks that 1 to 4 are each used once, wherever the movie stands in the
    // list. Both 1, 2, 3 with the movie at 4 and 2, 3, 4 with the movie at 1 would pass. A title
    // left without a number would break the sequence.
    QList<int> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QList<int>{1, 2, 3, 4})) << "one number each, the box set's included";
    EXPECT_EQ(given[1], given[0] + 1) << "the parts follow their box set";
    EXPECT_EQ(given[2], given[0] + 2);
    const QStringList sent = commandsSince(from);
    // The wait above ends at four commands or more. These exact counts are what would reveal a
    // part that was numbered twice.
    EXPECT_EQ(sent.count(QStringLiteral("ChangeTitleCollectionNumber")), 3);
    EXPECT_EQ(sent.count(QStringLiteral("ChangeMovieCollectionNumber")), 1);
}

TEST_F(CollectionMenusTest, AnEmptySortChoiceChangesNothing)
{
    storeAndCheckThree();
    // A stored sorting the list does not offer: the chooser opens with nothing chosen.
    settings().setCollectionSortByType(99);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    Chooser *chooser = openSortChooser(screen, c);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(chooser->choosed().isEmpty());
    // Opening the chooser can ask for rebuilds of its own, so the counter is read just before the
    // choice is confirmed.
    const int asked = m_rebuildsAsked;
    // Confirming with nothing chosen must not store anything. The sort type stays at 99, no
    // rebuild is asked for, and the menu stays open because no choice was made that would close
    // it.
    chooser->doneAction();
    screen.settle();
    EXPECT_EQ(settings().collectionSortByType(), 99);
    EXPECT_EQ(m_rebuildsAsked, asked);
    EXPECT_TRUE(c->menu().isMenuShown());
    // The settings are shared, so a sorting that the list offers is put back.
    settings().setCollectionSortByType(0);
}

TEST_F(CollectionMenusTest, TabletGroupButtonOpensTheGroupChooserInAPopover)
{
    storeAndCheckThree();
    ScreenHarness screen(Device::Tablet);
    FVCollectionViewController *c = showScreen(screen);
    ASSERT_TRUE(c->bar().groupBBI());
    c->bar().groupBBI()->trigger();
    screen.settle();
    auto *navigation = dynamic_cast<platform::NavigationController *>(c->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    // The popover is tied to the group button itself, which gives it the place it points to.
    EXPECT_EQ(navigation->popoverPresentationController()->barButtonItem(), c->bar().groupBBI());
    auto *chooser = dynamic_cast<GroupChooser *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    // Row 1 is tapped below, so there must be at least two rows.
    ASSERT_GE(chooser->tableContent().size(), 2);
    // Choosing a group sets the grouping and closes the popover.
    ASSERT_TRUE(screen.tapRow(chooser->tableView(), 1, 0));
    screen.settle();
    EXPECT_TRUE(db().collectionList().collectionContentGroups().has_value());
    EXPECT_FALSE(c->presentedViewController());
    // The grouping belongs to the shared list and would still narrow it after this screen is gone.
    db().collectionList().setCollectionContentGroups(std::nullopt);
}

TEST_F(CollectionMenusTest, EditPersonalDataAsksTheSyncStateFirst)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check(db().collectionList().collectionItemsQueue());
    // The editor is looked for on top of the navigation, since the menu pushes it there and does
    // not present it.
    const auto editorShown = [&] { return dynamic_cast<PersonalDataEditorViewController *>(m_navigation->topViewController()) != nullptr; };

    // Another device changed the collection: the synchronise question instead of the editor.
    addOnServiceOnly(QStringLiteral("D5101"));
    c->bar().actionBBI()->trigger();
    screen.settle();
    // The state is asked from the service and the answer arrives later on the main queue. The
    // queue is therefore run until the question shows, for at most 20 seconds.
    c->menu().menuRowSelected(Row::editPersonalData);
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                   [&] { return screen.overlayShows(QStringLiteral("Synchronize?")); }));
    EXPECT_FALSE(editorShown());
    // The question is taken down before the second half. Otherwise the last check, which expects
    // no such alert, would find this one.
    FVNetworkManager::sharedManager().prompts().hideSynchronizeRequestAlert();
    screen.settle();

    // In step with the service: the editor goes onto the menu.
    markSynchronized();
    // The menu is still open after the question, so the same row can be chosen again without
    // pressing the action button.
    c->menu().menuRowSelected(Row::editPersonalData);
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), editorShown));
    EXPECT_FALSE(screen.overlayShows(QStringLiteral("Synchronize?")));
}

TEST_F(CollectionMenusTest, ThrowAwayAccountGetsTheAccountAlertInsteadOfAReport)
{
    // The user is marked as anonymous and made the logged-in one before the screen is shown. The
    // shared login manager keeps it until it is cleared at the end.
    auto user = User::create();
    user->setIsAnonymousUser(true);
    LoginManager::sharedManager().setLoggedInUser(user);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    // Both forms of the report are refused in the same way. No title is checked here, so the
    // account is looked at before the selection, as the account alert also comes for the checked
    // titles.
    for (bool onlyChecked : {false, true}) {
        c->menuActions().createPDFReportIncludingOnlyCheckedItems(onlyChecked);
        screen.settle();
        EXPECT_TRUE(screen.overlayTexts().contains(QStringLiteral(
            "Creating a PDF report requires a user account. Would you like to create a user account now?")));
        EXPECT_FALSE(c->presentedViewController());
    }
    LoginManager::sharedManager().setLoggedInUser(nullptr);
}

TEST_F(CollectionMenusTest, ReportGoesToTheSiteWithEncodedCredentialsAndNeverToTheLog)
{
    storeAndCheckThree();
    // A local server plays the report site. It answers the login path with a small page and keeps
    // the request for the checks below.
    FakePeer site;
    site.route(QStringLiteral("POST"), QStringLiteral("/users/login"), [](const RecordedRequest &) {
        FakeResponse page;
        page.body = "<html><body>Report</body></html>";
        page.contentType = QStringLiteral("text/html");
        return page;
    });
    QStringList logged;
    QMutex logMutex;
    // Log lines may come from more than one thread, so the list is guarded by a mutex. The sink
    // refers to local variables and has to be removed before they go.
    platform::setLogSink([&](const QString &line) {
        QMutexLocker lock(&logMutex);
        logged.append(line);
    });
    // The plus sign and the ampersand have meanings of their own in a query. Unencoded, "&c" would
    // start another item and "+" could be read as a space, so the value arrives whole only if it
    // was percent-encoded.
    const QString secret = QStringLiteral("a+b&c");
    settings().setPassword(secret);
    // Type 5 and direction 1 are the values that the request body below must name as
    // PARENTAL_RATING and DESCENDING.
    settings().setCollectionSortByType(5);
    settings().setCollectionSortDirection(1);
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);

    // The refusals are tried first, each ending without a presented browser or without an address:
    // no site, then a plain http site on another host. The local server also uses plain http but
    // runs on loopback, and is accepted.
    ServiceConfiguration::setReportSite(QUrl());
    c->menuActions().createPDFReportIncludingOnlyCheckedItems(false);
    EXPECT_FALSE(c->presentedViewController()) << "no report site configured";
    ServiceConfiguration::setReportSite(QUrl(QStringLiteral("http://reports.example.com")));
    EXPECT_FALSE(c->menuActions().urlStringForPDFReport()) << "plain http off loopback";
    ServiceConfiguration::setReportSite(QUrl(site.baseUrl()));

    c->menuActions().createPDFReportIncludingOnlyCheckedItems(true);
    EXPECT_FALSE(c->presentedViewController()) << "nothing checked";

    const auto items = db().collectionList().collectionItemsQueue();
    // The first three records end up checked, with the middle one marked last. The ids in the
    // request must still follow the order of the list and not the order in which the marks were
    // set.
    check({items[0], items[2]});
    items[1]->setUserInfoValue(1, QStringLiteral("_checked"));
    c->menuActions().createPDFReportIncludingOnlyCheckedItems(true);
    auto *navigation = dynamic_cast<platform::NavigationController *>(c->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *browser = dynamic_cast<FVWebBrowserViewController *>(navigation->topViewController());
    ASSERT_TRUE(browser);
    // The page is opened with credentials in its address, so the web view has to use a profile of
    // its own that does not share stored data with others.
    EXPECT_TRUE(browser->webView()->usesPrivateProfile());
    ASSERT_TRUE(site.waitForRequests(1, std::chrono::seconds(30)));
    const RecordedRequest request = site.lastRequest();
    EXPECT_EQ(request.path, QStringLiteral("/users/login"));
    // The server sees the decoded query, so the password is compared in its plain form. Exactly
    // three items also shows that the ampersand did not split it.
    ASSERT_EQ(request.queryItems.size(), 3);
    EXPECT_EQ(request.queryItems[0], qMakePair(QStringLiteral("username"), username));
    EXPECT_EQ(request.queryItems[1], qMakePair(QStringLiteral("password"), secret));
    EXPECT_EQ(request.queryItems[2], qMakePair(QStringLiteral("locale"), QStringLiteral("1033")));
    const QStringList ids{items[0]->serviceId(), items[1]->serviceId(), items[2]->serviceId()};
    EXPECT_EQ(request.body, (QStringLiteral("ItemIds=") + ids.join(';') + QStringLiteral("&SortBy=PARENTAL_RATING&SortDirection=DESCENDING")).toUtf8());

    // A title without a service id leaves its place empty between the separators.
    const CollectionItemPtr unsaved = items[1]->copy();
    unsaved->setDataValue({}, QStringLiteral("id_on_server"));
    EXPECT_EQ(c->menuActions().generatePDFReportPostDataRepresentationForCheckedItems({items[0], unsaved, items[2]}),
              QStringLiteral("ItemIds=") + ids[0] + QStringLiteral(";;") + ids[2]
                  + QStringLiteral("&SortBy=PARENTAL_RATING&SortDirection=DESCENDING"));
    // No titles give no body at all, which differs from a body with an empty id list.
    EXPECT_EQ(c->menuActions().generatePDFReportPostDataRepresentationForCheckedItems({}), std::nullopt);

    browser->closePressed();
    screen.settle();
    // With the sink removed, the lines can be read without taking the mutex.
    platform::setLogSink({});
    for (const QString &line : logged) {
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // The encoded form is searched for as well, because a logged address would contain the
        // password as a%2Bb%26c and the plain search would miss it. Case is ignored, since the
        // hexadecimal digits may be written either way.
        EXPECT_FALSE(line.contains(QStringLiteral("a%2Bb%26c"), Qt::CaseInsensitive)) << line.toStdString();
    }
    ServiceConfiguration::reset();
}

TEST_F(CollectionMenusTest, BatchEditSetUpAndFinish)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    check(db().collectionList().collectionItemsQueue());
    // The editor is made but not shown, so the test owns it and deletes it at the end.
    auto *editor = dynamic_cast<PersonalDataEditorViewController *>(c->menuActions().makeBatchEditor(db().favourites().checkedItems()));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->options().rawValue, 14);
    // The batch edit keeps its choice of fields under a key of its own, apart from the one for
    // editing a single title.
    EXPECT_EQ(editor->personalDataFieldTypesUserDefaultsKey(), std::optional<QString>(QStringLiteral("PersonalDataFieldTypesBatchEditDefaultsKey")));
    EXPECT_EQ(editor->collectionItems().size(), db().collectionList().collectionItemsQueue().size());

    c->bar().actionBBI()->trigger();
    screen.settle();
    const qsizetype from = logSize();
    // D5002 is checked but is not passed to the second call below. Its unchanged data shows that
    // the upload follows the titles handed over and not the check marks.
    const auto untouched = service->account(username).personal.value(QStringLiteral("D5002"));
    c->menuActions().batchEditDidFinish(editor->collectionItems(), {});
    EXPECT_TRUE(c->menu().isMenuShown()) << "no field: nothing uploaded, the menu stays";
    // Display-only field types have no key and are left out.
    c->menuActions().batchEditDidFinish({listed(QStringLiteral("D5001"))},
                                        {PersonalDataFieldType::Case::notes, PersonalDataFieldType::Case::purchased});
    // One field with a key is enough for an upload, and the menu closes with it, unlike after the
    // empty call above.
    EXPECT_FALSE(c->menu().isMenuShown());
    finishUploads(screen);
    EXPECT_TRUE(service->account(username).personal.value(QStringLiteral("D5001")).contains(QStringLiteral("Notes")));
    EXPECT_EQ(service->account(username).personal.value(QStringLiteral("D5002")), untouched);
    EXPECT_FALSE(commandsSince(from).isEmpty());
    delete editor;
}

TEST_F(CollectionMenusTest, AddFailureShowsOneAlertAndAGroupChangeOnAWorkerReloadsOnTheMainQueue)
{
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    ASSERT_TRUE(c->interactor());
    // Alerts from showing the screen are dropped, so that the count below belongs to the failure
    // alone.
    alerts.clear();
    c->addToCollectionDidFail({QStringLiteral("D1")}, platform::Error(QStringLiteral("Test"), 5, QStringLiteral("Adding failed")));
    screen.settle();
    EXPECT_EQ(alerts.size(), 1);

    const int asked = m_rebuildsAsked;
    std::thread worker([] { platform::NotificationCenter::defaultCenter().post(QStringLiteral("GroupsConfigurationsDidChangeNotification")); });
    // Joining the thread guarantees that post() has returned before the counter is read. The
    // unchanged count then shows that the observer did not start the reload on the worker.
    worker.join();
    EXPECT_EQ(m_rebuildsAsked, asked) << "nothing on the worker";
    // The reload was handed to the main queue and runs as soon as that queue is drained. The exact
    // count after it also rules out a second reload.
    platform::DispatchQueue::drainMain(std::chrono::seconds(5), [&] { return m_rebuildsAsked > asked; });
    EXPECT_EQ(m_rebuildsAsked, asked + 1);
}

TEST_F(CollectionMenusTest, ShownMenuTakesTheCheckedModelWhenASynchronisationFinishes)
{
    storeAndCheckThree();
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    c->bar().actionBBI()->trigger();
    screen.settle();
    // A chooser is opened above the menu first, so that the notification below finds the menu open
    // but covered.
    c->menu().menuRowSelected(Row::sortDirection);
    screen.settle();
    ASSERT_TRUE(dynamic_cast<Chooser *>(m_navigation->topViewController()));
    check(db().collectionList().collectionItemsQueue().mid(0, 1));
    EXPECT_EQ(c->menu().dropdownMenuViewController()->menuRows(), CollectionDropdownMenuModel::menuRows()) << "checking keeps the model";
    // The end of a synchronisation makes the open menu choose its model again. One title is
    // checked by now, so the rows for checked titles appear, and a chooser opened from the earlier
    // rows is taken off.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("FVSynchronizationDidFinishNotification"));
    screen.settle();
    EXPECT_TRUE(c->menu().dropdownMenuViewController()->menuRows().contains(Row::deleteChecked));
    EXPECT_EQ(m_navigation->topViewController(), c) << "the chooser went back to the menu";
}

TEST_F(CollectionMenusTest, LaunchedFromAnotherApplicationTheReturnButtonOffersToGoBack)
{
    // The launch manager is shared, so data from an earlier launch is cleared before this one is
    // parsed. It is cleared again at the end, or later screens would show the return button too.
    FVExternalLaunchManager::resetForTesting();
    QList<QUrl> opened;
    // The opener notes the address instead of starting another application, and returning true
    // reports success. It refers to a local list and is therefore replaced before the test ends.
    FVExternalLaunchManager::setURLOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // The parameters are in place before the screen is built, so the return button is there from
    // the start, after the menu button. The return address is percent-encoded, as it is itself a
    // value within a query.
    FVExternalLaunchManager::sharedManager().parseURLParams(QStringLiteral("callerName=Remote&returnURL=remote%3A%2F%2Fback"));
    ScreenHarness screen;
    FVCollectionViewController *c = showScreen(screen);
    EXPECT_EQ(left(c), (QList<platform::BarButtonItem *>{c->bar().menuBBI(), c->bar().returnBBI()}));
    // The first pass cancels and the second chooses the return, so the number of opened addresses
    // goes from 0 to 1. The second pass also shows that the button can be used again after a
    // cancel.
    for (bool choose : {false, true}) {
        c->bar().returnBBI()->trigger();
        screen.settle();
        FVActionSheetViewController *sheet = c->currentActionSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->cancelTitle(), QStringLiteral("Cancel"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("Return to Remote"));
        sheet->dismissWithClickedButtonIndex(choose ? 0 : sheet->cancelButtonIndex(), false);
        screen.settle();
        EXPECT_FALSE(c->currentActionSheet());
        EXPECT_EQ(opened.size(), choose ? 1 : 0);
    }
    FVExternalLaunchManager::setURLOpener({});
    FVExternalLaunchManager::resetForTesting();
}

// Records look their box sets up in the catalogue.
class CollectionNumberingTest : public CatalogueTestFixture {};

TEST_F(CollectionNumberingTest, BoxSetsNumberTheirChildrenAndEachTitleOnce)
{
    // The records are made by id and not saved by this test, so the numbering works from the
    // values set here and from the loader.
    const auto disc = [](const QString &id) { return DiscItem::discTitleWithServiceId(id); };
    const auto boxSet = disc(QStringLiteral("B1"));
    boxSet->setDataValue(1, QStringLiteral("is_box_set"));
    const auto childA = disc(QStringLiteral("C1"));
    const auto childB = disc(QStringLiteral("C2"));
    const auto childOut = disc(QStringLiteral("C3")); // not in the collection
    childA->setDataValue(1, QStringLiteral("is_box_set_parent_in_collection"));
    childB->setDataValue(1, QStringLiteral("is_box_set_parent_in_collection"));
    const auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M1"));
    int loads = 0;
    // Stands in for reading a box set's parts on demand. It lists C3 between C1 and C2, so leaving
    // C3 out must not leave a gap in the numbers.
    const auto loader = [&](const CollectionItemPtr &record) {
        ++loads;
        record->setDataValue(recordListValue({childA, childOut, childB}), QStringLiteral("child_disc_items"));
    };
    // The box set, a child also listed alone, and the movie under two sections.
    const CollectionItemList numbered =
        CollectionNumbering::numberCollectionItems({boxSet, movie->copy(), childA, movie}, loader);
    QStringList order;
    QList<qint64> numbers;
    for (const CollectionItemPtr &record : numbered) {
        order << record->serviceId();
        numbers << record->value(QStringLiteral("_collection_num")).toLongLong();
    }
    // The input is B1, a copy of M1, C1 and M1. B1 takes 1 and its parts C1 and C2 follow with 2
    // and 3, while C3 lacks the mark that its box set is in the collection. M1 takes 4, and the
    // later C1 and M1 are skipped. As one M1 is a copy, titles are told apart by their id and not
    // by their pointer.
    EXPECT_EQ(order, (QStringList{"B1", "C1", "C2", "M1"}));
    EXPECT_EQ(numbers, (QList<qint64>{1, 2, 3, 4}));
    // Only the box set needs its parts loaded; a second call would mean that a part or the movie
    // was treated as one too.
    EXPECT_EQ(loads, 1);
    // The stored type is checked besides the value, because a QVariant holding a plain int would
    // pass the comparison of numbers above after its conversion.
    EXPECT_EQ(numbered.first()->value(QStringLiteral("_collection_num")).typeId(), QMetaType::LongLong);
}

} // namespace
} // namespace filvano::test
