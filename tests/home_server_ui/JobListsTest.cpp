/*
 * Drives the server browser, its job lists and the properties screen against the fake home server.
 * A test opens the browser from the registry, taps through to a list and waits for its rows; what
 * it does there is checked on the screen and in the commands the server has counted. The clock of
 * the harness decides when a list refreshes, so the tests separate waiting for a reply from
 * letting time pass. Jobs are found by their ID, because rows can move when a list reloads.
 */
#include "HomeServerUiFixture.h"

#include "app/StartupScreens.h"
#include "platform/views/Label.h"
#include "servers-ui/DownloadsSettings.h"
#include "platform/views/SplitViewController.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "homeserver/WHSData.h"
#include "servers-ui/WHSListController.h"
#include "servers-ui/WHSPropertiesController.h"
#include "servers-ui/WHSSourceController.h"
#include "ui/services/TabBarItemBadge.h"

#include <gtest/gtest.h>

using namespace filvano::test;

// Adds the steps from the browser to an open list or sheet, and keeps the containers they pass
// through.
class JobListsTest : public HomeServerUiTest {
protected:
    void SetUp() override
    {
        HomeServerUiTest::SetUp();
        // Stores the address of the fake server, which exists only after the base SetUp, so that
        // the screens have a server to ask.
        storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
    }

    WHSSourceController *showBrowser(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White)
    {
        // show sets the idiom too, but only after the controller has been made. It is set here
        // first so that the controller is also created under the right one.
        platform::Device::setIdiom(device == Harness::Device::Tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        const QString identifier = device == Harness::Device::Tablet ? WHSSourceController::splitIdentifier
                                                                      : WHSSourceController::navigationIdentifier;
        platform::ViewController *root = platform::Registry::shared().makeController(identifier);
        show(root, device, theme);
        // What the registry returned decides the layout: in a split view the browser's navigation
        // controller is the master pane, otherwise it is the root itself. split is written only in
        // this branch, so read it only after a tablet call.
        if (auto *split = dynamic_cast<platform::SplitViewController *>(root)) {
            this->split = split;
            navigation = dynamic_cast<platform::NavigationController *>(split->masterViewController());
        } else {
            navigation = dynamic_cast<platform::NavigationController *>(root);
        }
        return dynamic_cast<WHSSourceController *>(navigation->viewControllers().first());
    }

    // Opens a list from the phone browser and waits for its first load.
    WHSListController *openList(WHSSourceController *browser, int row)
    {
        // Callers pass a WHSData list type as the row, so the browser's rows must keep the order
        // of those constants.
        EXPECT_TRUE(harness->tapRow(browser->tableView(), 0, row));
        auto *list = dynamic_cast<WHSListController *>(navigation->topViewController());
        EXPECT_TRUE(list);
        // The checks above do not stop the test, so a wrong top screen must not be dereferenced
        // here.
        if (list) {
            // Not settled: that would run the clock into the next refresh.
            EXPECT_TRUE(pumpUntil([list] { return !list->content().isEmpty(); }));
        }
        return list;
    }

    // Gives -1 when no row has this ID, which the removal test uses as the sign that the job is
    // gone.
    static int rowWithId(const WHSListController *list, const QString &id)
    {
        for (int row = 0; row < list->content().size(); ++row)
            if (list->content().at(row).toMap().value(QStringLiteral("ID")).toString() == id)
                return row;
        return -1;
    }

    // Taps the job's row and returns the sheet the list reports, which may be null; callers assert
    // it before reading its titles.
    FVActionSheetViewController *openSheet(WHSListController *list, const QString &id)
    {
        EXPECT_TRUE(harness->tapRow(list->tableView(), 0, rowWithId(list, id)));
        return list->currentActionSheet();
    }

    // Both point into the screens that showBrowser put up last.
    platform::NavigationController *navigation = nullptr;
    platform::SplitViewController *split = nullptr;
};

TEST_F(JobListsTest, RefreshRefillsOnlyChangedRowsAndStopsWhenLeft)
{
    // One refresh is followed from timer to cell, then the screen is left to see that the timer
    // stops.
    WHSSourceController *browser = showBrowser();
    WHSListController *list = openList(browser, WHSData::VideoConversions);
    ASSERT_EQ(list->content().size(), 4);
    ASSERT_TRUE(pumpUntil([list] { return list->isRefreshPending(); })) << "each load sets the next one up";
    // Conversion 401 is the running one, so its details are expected to change between two loads.
    const int running = rowWithId(list, QStringLiteral("401"));
    auto *runningCell = dynamic_cast<FVWHSTableViewCell *>(list->tableView()->cellForRowAtIndexPath({0, running}));
    ASSERT_TRUE(runningCell);
    const QString before = runningCell->detailsLabel()->text();
    // The counters only grow, so the values from before the refresh are the baseline for the
    // checks below.
    const int reloads = list->reloads();
    const int refilled = list->refilledRows();
    const int loads = server->commandCount(QStringLiteral("GetVideoConverterList"));

    harness->advance(WHSListController::refreshMilliseconds);
    // The server counts a command before the list has handled the reply, so the test also waits
    // for a refilled row.
    ASSERT_TRUE(pumpUntil([&] { return server->commandCount(QStringLiteral("GetVideoConverterList")) > loads && list->refilledRows() > refilled; }));
    EXPECT_EQ(list->reloads(), reloads) << "a refresh of as many jobs does not reload the table";
    EXPECT_EQ(list->refilledRows(), refilled + 1) << "only the running conversion changed";
    // The same cell object must still be there: the row was filled again in place, not replaced.
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, running}), runningCell);
    EXPECT_NE(runningCell->detailsLabel()->text(), before);

    navigation->popViewController(false);
    harness->settle();
    EXPECT_FALSE(list->isRefreshPending());
    const int afterLeaving = server->commandCount(QStringLiteral("GetVideoConverterList"));
    // Three intervals would be enough for several refreshes if the timer still ran. The drain then
    // gives a late request 200 milliseconds to reach the server before the count is compared.
    harness->advance(3 * WHSListController::refreshMilliseconds);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_EQ(server->commandCount(QStringLiteral("GetVideoConverterList")), afterLeaving);

    // The browser kept the screen; coming back loads at once, without waiting for the timer.
    ASSERT_TRUE(harness->tapRow(browser->tableView(), 0, WHSData::VideoConversions));
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_TRUE(pumpUntil([&] { return server->commandCount(QStringLiteral("GetVideoConverterList")) > afterLeaving; }));
}

TEST_F(JobListsTest, ConversionActionsFollowTheirStatus)
{
    WHSListController *list = openList(showBrowser(), WHSData::VideoConversions);
    // Conversion 402 can be restarted and removed, while the running 401 further down can only be
    // cancelled.
    FVActionSheetViewController *sheet = openSheet(list, QStringLiteral("402"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheetTitles(sheet).contains(QStringLiteral("Restart Job")));
    EXPECT_TRUE(sheetTitles(sheet).contains(QStringLiteral("Remove")));
    ASSERT_TRUE(chooseInSheet(sheet, QStringLiteral("Restart Job")));
    ASSERT_TRUE(pumpUntilSettled([&] { return server->commandCount(QStringLiteral("VideoConverterRestartItem")) == 1; }));

    sheet = openSheet(list, QStringLiteral("401"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheetTitles(sheet).contains(QStringLiteral("Cancel Conversion")));
    EXPECT_FALSE(sheetTitles(sheet).contains(QStringLiteral("Remove")));
    // Cancel may be a row of the sheet or a button of the overlay. The button is tried only when
    // the row could not be tapped, and either way the sheet is dismissed before the table is
    // swiped.
    ASSERT_TRUE(chooseInSheet(sheet, QStringLiteral("Cancel")) || tapOverlayButton(QStringLiteral("Cancel")));

    platform::TableView *table = list->tableView();
    // The rows are looked up only now, because the restart above may have changed the list.
    const platform::IndexPath running(0, rowWithId(list, QStringLiteral("401")));
    const platform::IndexPath cancelled(0, rowWithId(list, QStringLiteral("403")));
    EXPECT_EQ(list->editingStyleForRowAtIndexPath(table, running), platform::TableViewCell::EditingStyle::None);
    EXPECT_EQ(list->editingStyleForRowAtIndexPath(table, cancelled), platform::TableViewCell::EditingStyle::Delete);
    EXPECT_EQ(list->titleForDeleteConfirmationButtonForRowAtIndexPath(table, cancelled), QStringLiteral("Remove"));

    // A swipe on the cancelled conversion offers "Remove"; confirming it removes the job.
    const QRectF rect = table->rectForRowAtIndexPath(cancelled);
    // The row's rectangle is in content coordinates and the fling wants those of the visible
    // table, hence the subtracted offset. With a row ending at 390 the finger goes from 370 to
    // 170, far enough to the left to uncover the button.
    const QPointF start(rect.right() - 20, rect.center().y());
    harness->fling(table, start - table->contentOffset(), start - table->contentOffset() - QPointF(200, 0));
    // Fetched after the fling, because the confirmation is state of the cell that is on screen
    // now.
    auto *cell = table->cellForRowAtIndexPath(cancelled);
    ASSERT_TRUE(cell && cell->isShowingDeleteConfirmation());
    EXPECT_EQ(cell->deleteConfirmationTitle(), QStringLiteral("Remove"));
    harness->tap(cell, cell->deleteConfirmationRect().center());
    // Removal is complete when a load no longer brings the ID. The four conversions are then
    // three, both on the server and in the table.
    ASSERT_TRUE(pumpUntilSettled([&] { return rowWithId(list, QStringLiteral("403")) < 0; }));
    EXPECT_EQ(server->commandCount(QStringLiteral("VideoConverterRemoveItem")), 1);
    EXPECT_EQ(server->jobs(QStringLiteral("GetVideoConverterList")).size(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

TEST_F(JobListsTest, TheInfoButtonOpensThePropertiesWithoutTheActions)
{
    WHSListController *list = openList(showBrowser(), WHSData::MonitoredFolders);
    auto *cell = dynamic_cast<FVWHSTableViewCell *>(ScreenHarness::cellAt(list->tableView(), 0, 0));
    ASSERT_TRUE(cell);
    // Taps the button inside the cell, not the row: a row tap would open the action sheet, which
    // must stay absent here.
    harness->tap(cell->accessoryButton());
    harness->settle();
    auto *properties = dynamic_cast<WHSPropertiesController *>(navigation->topViewController());
    ASSERT_TRUE(properties);
    EXPECT_FALSE(list->currentActionSheet());
    EXPECT_EQ(properties->data().value(QStringLiteral("ID")).toString(), QStringLiteral("301"));
    // The item handed over by the list is there at once, but the rows of the properties are filled
    // later and have to be waited for.
    ASSERT_TRUE(pumpUntil([properties] { return !properties->content().isEmpty(); }));
    EXPECT_TRUE(properties->content().first().toMap().value(QStringLiteral("value")) == QStringLiteral("Kestrel Bay"));
}

TEST_F(JobListsTest, AddingAFinishedCopyThatExistsAsksToOverwrite)
{
    WHSListController *list = openList(showBrowser(), WHSData::MovieDiscCopies);
    FVActionSheetViewController *sheet = openSheet(list, QStringLiteral("102"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheetTitles(sheet).contains(QStringLiteral("Add to Converter")));
    // The first add is refused with a question, because the server already has a job for this
    // path.
    ASSERT_TRUE(chooseInSheet(sheet, QStringLiteral("Add to Converter")));
    ASSERT_TRUE(pumpUntilSettled([&] { return harness->overlayShows(QStringLiteral("Server")); }));
    EXPECT_TRUE(harness->overlayTexts().contains(QStringLiteral("There is already a job from the path of the disc. Do you wish to overwrite it?")));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Overwrite")));
    // Two commands in all: the add that raised the question and the one sent after Overwrite.
    ASSERT_TRUE(pumpUntil([&] { return server->commandCount(QStringLiteral("MovieDiscCopierAddItemToConverter")) == 2; }));
    // The list's refresh may have come in between: the last add is the one to read.
    RecordedRequest last;
    for (const RecordedRequest &request : server->requests())
        if (request.query.value(QStringLiteral("command")) == QLatin1String("MovieDiscCopierAddItemToConverter"))
            last = request;
    // The repeated add must carry the override flag and still name the same copy.
    EXPECT_EQ(last.query.value(QStringLiteral("override")), QStringLiteral("true"));
    EXPECT_EQ(last.query.value(QStringLiteral("id")), QStringLiteral("102"));
}

TEST_F(JobListsTest, TabletShowsTheFirstListInTheDetailPaneAndPropertiesAsAFormSheet)
{
    WHSSourceController *browser = showBrowser(Harness::Device::Tablet);
    // The detail pane has a navigation controller of its own, separate from the browser's in the
    // master pane.
    auto *detail = dynamic_cast<platform::NavigationController *>(split->detailViewController());
    ASSERT_TRUE(detail);
    auto *list = dynamic_cast<WHSListController *>(detail->topViewController());
    ASSERT_TRUE(list);
    // Nothing has been tapped yet: the movie copies are shown by default.
    EXPECT_EQ(list->listType(), WHSData::MovieDiscCopies);
    EXPECT_EQ(detail->viewControllers().size(), 1);
    ASSERT_TRUE(pumpUntilSettled([list] { return !list->content().isEmpty(); }));

    ASSERT_TRUE(harness->tapRow(browser->tableView(), 0, WHSData::MonitoredFolders));
    auto *folders = dynamic_cast<WHSListController *>(detail->topViewController());
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->listType(), WHSData::MonitoredFolders);
    // Still one controller, so choosing another list replaces the shown one instead of pushing
    // onto it. The earlier list pointer is not used after this.
    EXPECT_EQ(detail->viewControllers().size(), 1);
    ASSERT_TRUE(pumpUntilSettled([folders] { return !folders->content().isEmpty(); }));

    // Calls the handler of the info button directly; the phone test covers the tap itself.
    folders->accessoryButtonTappedForRowWithIndexPath(folders->tableView(), {0, 0});
    harness->settle();
    // On the tablet the properties are presented over the list in a navigation controller of their
    // own, where the phone pushes them.
    auto *sheet = dynamic_cast<platform::NavigationController *>(folders->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_TRUE(dynamic_cast<WHSPropertiesController *>(sheet->topViewController()));
}

// The main menu's Server row and the settings' Home Server row reach these screens.
TEST_F(JobListsTest, StartUpRegistersTheBrowserInPlaceOfThePlaceholders)
{
    // Runs after the fixture has registered its screens, so what is made below reflects the
    // registrations as start-up leaves them.
    registerStartupScreens();
    platform::Registry &registry = platform::Registry::shared();
    // These controllers are never shown, so the test owns and destroys them itself.
    std::unique_ptr<platform::ViewController> phone(registry.makeController(WHSSourceController::navigationIdentifier));
    auto *stack = dynamic_cast<platform::NavigationController *>(phone.get());
    ASSERT_TRUE(stack);
    // value(0) gives null for an empty stack, which fails the check instead of reading past the
    // end.
    EXPECT_TRUE(dynamic_cast<WHSSourceController *>(stack->viewControllers().value(0)));
    std::unique_ptr<platform::ViewController> tablet(registry.makeController(WHSSourceController::splitIdentifier));
    auto *split = dynamic_cast<platform::SplitViewController *>(tablet.get());
    ASSERT_TRUE(split);
    auto *master = dynamic_cast<platform::NavigationController *>(split->masterViewController());
    ASSERT_TRUE(master);
    EXPECT_TRUE(dynamic_cast<WHSSourceController *>(master->viewControllers().value(0)));
    // The delegate must be the very browser in the master pane. The cast to the interface is
    // needed to compare the two as the same pointer type.
    EXPECT_EQ(split->delegate(), dynamic_cast<platform::SplitViewControllerDelegate *>(master->viewControllers().value(0)));
    std::unique_ptr<platform::ViewController> connection(registry.makeController(QStringLiteral("DownloadsSettings")));
    EXPECT_TRUE(dynamic_cast<DownloadsSettings *>(connection.get()));
}

TEST_F(JobListsTest, DownloadCountBecomesTheContainersBadge)
{
    WHSSourceController *browser = showBrowser();
    // The badge belongs to the navigation controller around the browser, not to the browser. A
    // count of 3 reads "3", and a count of 0 clears the badge rather than showing a zero.
    platform::NotificationCenter::defaultCenter().post(WHSSourceController::countChangedNotification, nullptr,
                                                       {{QStringLiteral("count"), 3}});
    EXPECT_EQ(TabBarItemBadge::badgeValue(navigation), QStringLiteral("3"));
    platform::NotificationCenter::defaultCenter().post(WHSSourceController::countChangedNotification, nullptr,
                                                       {{QStringLiteral("count"), 0}});
    EXPECT_EQ(TabBarItemBadge::badgeValue(navigation), QString());
    EXPECT_TRUE(browser);
}

TEST_F(JobListsTest, Screenshots)
{
    // Set before the loop, so that the properties screens of all four combinations of device and
    // theme get a picture.
    server->setThumbnail(samplePng());
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet})
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            WHSSourceController *browser = showBrowser(device, theme);
            WHSListController *list = nullptr;
            if (device == Harness::Device::Phone) {
                // Taken before a list is opened, because on the phone the list covers the browser.
                harness->saveScreenshot(QStringLiteral("server-sources"));
                list = openList(browser, WHSData::MovieDiscCopies);
            } else {
                // The browser beside the first list, once that has loaded.
                list = dynamic_cast<WHSListController *>(
                    dynamic_cast<platform::NavigationController *>(split->detailViewController())->topViewController());
                ASSERT_TRUE(pumpUntilSettled([list] { return !list->content().isEmpty(); }));
                harness->saveScreenshot(QStringLiteral("server-sources"));
            }
            ASSERT_TRUE(list);
            harness->saveScreenshot(QStringLiteral("server-jobs"));
            // The server keeps counting through the whole loop, so each round compares with its
            // own starting value.
            const int thumbnails = server->commandCount(QStringLiteral("MovieDiscCopierItemThumbnail"));
            list->accessoryButtonTappedForRowWithIndexPath(list->tableView(), {0, 0});
            harness->settle();
            ASSERT_TRUE(pumpUntilSettled([&] { return server->commandCount(QStringLiteral("MovieDiscCopierItemThumbnail")) > thumbnails; }));
            // The count rises when the request arrives, not when the picture is on screen. The
            // extra drain lets the reply come in before the screenshot is taken.
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
            harness->settle();
            harness->saveScreenshot(QStringLiteral("server-properties"));
        }
}
