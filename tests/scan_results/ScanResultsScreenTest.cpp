// The scan results screen: marks and toolbar counts, the ways to add, the cache of unprocessed
// results and the refresh after an add.
#include "ScanResultsFixture.h"

#include "adding/AddingScreens.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "ui/cells/FVScanResultsTableViewCell.h"
#include "adding/FVScannerHelpViewController.h"
#include "adding/ScanResultsViewController.h"
#include "app/StartupScreens.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QScopeGuard>

namespace filvano::test {
namespace {

// Opens the screen on a navigation stack and checks four things against each other: the flags on
// its items, the marks in its cells, the toolbar titles, and the cache of unprocessed results in
// the settings. Tests that add titles also hold back the fake service, so that the state in the
// middle of an add can be seen.
class ScanResultsScreenTest : public ScanResultsTest {
protected:
    // The results pushed over a stand-in scanner, as the scanners open them.
    ScanResultsViewController *openFromScanner(const CollectionItemList &items, bool save)
    {
        scanner = new platform::ViewController;
        auto *navigation = new FVBaseNavigationController(scanner);
        auto *results = new ScanResultsViewController;
        results->setShouldSaveScanResults(save);
        results->setDiscItems(items);
        navigation->pushViewController(results, false);
        harness->show(navigation);
        return results;
    }
    static platform::Image markOf(ScanResultsViewController *screen, int row)
    {
        auto *cell = qobject_cast<FVScanResultsTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, row));
        // A missing cell gives an empty image, so the caller's comparison with a mark fails
        // instead of reading through a null pointer.
        return cell ? cell->checkButton()->imageForState(platform::Control::Normal) : platform::Image();
    }
    static QStringList ids(const CollectionItemList &items)
    {
        // Order and repeats are kept, so comparing the result also catches a title cached twice or
        // in the wrong place.
        QStringList list;
        for (const CollectionItemPtr &item : items)
            list << item->serviceId();
        return list;
    }

    platform::ViewController *scanner = nullptr;
};

} // namespace

TEST_F(ScanResultsScreenTest, ToolbarCountsOpenCheckedRowsAndTogglesEveryRow)
{
    // Only D1 and D2 are both checked and open, hence "Add (2)": D3 is checked but stored. D4 is
    // open and unchecked, so the toggle still offers "Check All".
    auto *screen = openFromScanner({scanned("D1", "New checked", false, false, true),
                                    scanned("D2", "Second edition checked", false, true, true),
                                    scanned("D3", "Stored checked", true, false, true),
                                    scanned("D4", "New unchecked")},
                                   false);
    platform::BarButtonItem *add = screen->addDiscItemsBarButtonItem();
    platform::BarButtonItem *toggle = screen->toggleCheckBarButtonItem();
    EXPECT_EQ(add->title(), QStringLiteral("Add (2)"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(toggle->title(), QStringLiteral("Check All"));
    EXPECT_EQ(toggle->tag(), ScanResultsViewController::checkAllTag);
    // A checked second edition warns on the Add and help items.
    EXPECT_EQ(add->tintColor(), ResultMarks::warningColor());
    EXPECT_EQ(screen->helpBarButton()->tintColor(), ResultMarks::warningColor());

    // The first toggle adds D4 to the count and makes it 3; the second clears all the rows, and
    // with them the warning tint.
    screen->toggleCheckDidPress();
    EXPECT_EQ(add->title(), QStringLiteral("Add (3)"));
    EXPECT_EQ(toggle->title(), QStringLiteral("Uncheck All"));
    EXPECT_EQ(toggle->tag(), ScanResultsViewController::uncheckAllTag);
    screen->toggleCheckDidPress();
    EXPECT_EQ(add->title(), QStringLiteral("Add"));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_NE(add->tintColor(), ResultMarks::warningColor());
    // "Check All" marks stored rows too; they stay denied and are never counted.
    EXPECT_FALSE(ResultMarks::flag(*screen->discItems().at(2), ResultMarks::isChecked));

    // The row's own button flips an open row and leaves a stored one alone.
    for (const int row : {0, 2}) {
        auto *cell = qobject_cast<FVScanResultsTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, row));
        ASSERT_TRUE(cell);
        harness->tap(cell->checkButton());
    }
    EXPECT_TRUE(ResultMarks::flag(*screen->discItems().at(0), ResultMarks::isChecked));
    EXPECT_FALSE(ResultMarks::flag(*screen->discItems().at(2), ResultMarks::isChecked));
    // Of the two taps only the one on D1 counted.
    EXPECT_EQ(add->title(), QStringLiteral("Add (1)"));
}

TEST_F(ScanResultsScreenTest, AllRowsStoredLeaveNothingToAddOrToggle)
{
    // B is stored and checked at once, so a checked flag by itself must not enable Add. With no
    // open row the toggle has nothing to act on either.
    auto *screen = openFromScanner({scanned("D1", "A", true), scanned("D2", "B", true, false, true)}, false);
    EXPECT_FALSE(screen->addDiscItemsBarButtonItem()->isEnabled());
    EXPECT_EQ(screen->addDiscItemsBarButtonItem()->title(), QStringLiteral("Add"));
    EXPECT_FALSE(screen->toggleCheckBarButtonItem()->isEnabled());
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(markOf(screen, row).image(), ResultMarks::markImage(ResultMarks::deniedImage).image());
    }
}

TEST_F(ScanResultsScreenTest, DefaultsAddHandsCheckedOpenRowsWithBoxSetChildrenAndClosesToTheScanner)
{
    settings().setPersonalizationType(0);
    // A box set whose unstored part comes right after it; the part is a title of the service.
    auto boxSet = scanned("D5001", "Harbour Lights: Season 1", false, false, true);
    auto part = DiscItem::discTitleWithServiceId("D5002");
    // The part travels inside the box set's user info and is not a row of its own, so the add has
    // to unpack it.
    boxSet->setUserInfoValue(recordListValue({part}), QStringLiteral("child_disc_items"));
    // Of the three rows only the box set is both checked and open. With its part unpacked behind
    // it, the add is handed D5001 and then D5002.
    auto *screen = openFromScanner({scanned("D9", "Stored", true, false, true), boxSet, scanned("D8", "Unchecked")}, true);
    // Closing may delete the screen. The guarded pointer then turns null, where the plain one
    // would dangle, so screen is not used once the add has closed it.
    QPointer<ScanResultsViewController> guard(screen);
    // Sharing ownership keeps the interactor alive after the screen has gone, so its progress can
    // still be polled.
    const std::shared_ptr<CollectionActionsInteractor> interactor = screen->interactor();

    // The add stores titles on its own thread and each stored title leaves the cache: held at
    // the service, the first title is still unstored when the cache is read.
    const QString addCommand = QStringLiteral("PostAddTitleToCollectionExtended");
    service->stallCommand(addCommand, std::chrono::seconds(30));
    screen->addDiscItemsDidPress();
    harness->settle();
    // What was handed to the add is what the cache keeps until each title is stored.
    EXPECT_EQ(ids(settings().cachedMultiscanResults()), (QStringList{"D5001", "D5002"}));
    // Either outcome counts as closed: the screen is already deleted, or it has left the
    // navigation stack and awaits deletion.
    EXPECT_TRUE(guard.isNull() || guard->navigationController() == nullptr);
    // Lifts the hold, so the add can finish well within the wait below.
    service->stallCommand(addCommand, std::chrono::milliseconds(0));
    // The add must have ended before the account and the cache are read, as titles are stored and
    // dropped from the cache one at a time.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return !interactor->isAdding(); }));
    waitForIdle();
    // The account holds the titles in the order they were added, with the box set ahead of its
    // part.
    EXPECT_EQ(service->account(username).discTitles, (QStringList{"D5001", "D5002"}));
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
}

TEST_F(ScanResultsScreenTest, TheCacheGrowsOnlyWhenAskedAndNeverTwiceForOneTitle)
{
    auto first = scanned("D1", "A");
    // Another object with another title but the same service id, so a repeat has to be recognised
    // by id.
    auto again = scanned("D1", "A copy");
    auto other = scanned("D2", "B");
    auto *screen = openFromScanner({first, other}, false);
    // With saving off the call must leave the cache empty, even for a title it has not seen.
    screen->saveScanResultsIfNeeded({first});
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());

    screen->setShouldSaveScanResults(true);
    screen->saveScanResultsIfNeeded({first});
    // Covers both kinds of repeat: a title already in the cache, and one given twice in the same
    // call. Only D2 is new, and it goes in behind D1.
    screen->saveScanResultsIfNeeded({again, other, other});
    EXPECT_EQ(ids(settings().cachedMultiscanResults()), (QStringList{"D1", "D2"}));
}

TEST_F(ScanResultsScreenTest, AnAddedRowIsBusyWhileQueuedThenStoredAndUnchecked)
{
    auto *screen = openFromScanner({scanned("D5001", "Harbour Lights: Season 1", false, false, true),
                                    scanned("D5002", "Quiet Water", false, false, true)},
                                   false);
    // Holding the pointer keeps the first item alive, so it can be compared with whatever takes
    // its place.
    const CollectionItemPtr original = screen->discItems().at(0);
    // The stalled command keeps D5001 in the queue long enough for its busy row to be looked at.
    service->stallCommand(QStringLiteral("PostAddTitleToCollectionExtended"), std::chrono::seconds(30));
    // Only the first title is handed over, past the Add button, so the second checked row shows
    // whether the refresh disturbs its neighbours.
    screen->interactor()->addCollectionItems({original});
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] {
        return screen->interactor()->serviceIDInAddQueue(QStringLiteral("D5001"));
    }));
    // The title is in the queue by now, but the row shows it only after the pending updates have
    // run, so the cell is fetched after this.
    harness->settle();
    auto *busy = qobject_cast<FVScanResultsTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, 0));
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->activityView()->isAnimating());
    EXPECT_TRUE(busy->checkButton()->isHidden());

    service->stallCommand(QStringLiteral("PostAddTitleToCollectionExtended"), std::chrono::milliseconds(0));
    // Reads the item from the screen afresh each time. The flag appears on the replacement, and
    // polling original would run into the timeout.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        return ResultMarks::flag(*screen->discItems().at(0), ResultMarks::isInDatabase);
    }));
    harness->settle();
    // The refresh swapped in a fresh copy; the row the table read was never changed under it.
    const CollectionItemPtr refreshed = screen->discItems().at(0);
    // Compares the pointers and not the contents: the row must hold a different object.
    EXPECT_NE(refreshed, original);
    // The title is stored now, so its check is cleared and it drops out of the count; D5002 alone
    // makes "Add (1)".
    EXPECT_FALSE(ResultMarks::flag(*refreshed, ResultMarks::isChecked));
    EXPECT_FALSE(ResultMarks::flag(*original, ResultMarks::isInDatabase));
    EXPECT_EQ(markOf(screen, 0).image(), ResultMarks::markImage(ResultMarks::deniedImage).image());
    // The other checked row keeps its mark.
    EXPECT_TRUE(ResultMarks::flag(*screen->discItems().at(1), ResultMarks::isChecked));
    EXPECT_EQ(screen->addDiscItemsBarButtonItem()->title(), QStringLiteral("Add (1)"));
}

TEST_F(ScanResultsScreenTest, OfferedAtStartItIsModalAndClosesItself)
{
    registerAddingScreens();
    // The registry is shared by the whole process. The guard clears it on every way out, including
    // an early return from a failed assertion.
    const auto unregister = qScopeGuard([] { platform::Registry::shared().clear(); });
    platform::ViewController *made =
        platform::Registry::shared().makeController(QStringLiteral("ScanResultsViewControllerStoryboardIdentifier"), QStringLiteral("Main"));
    // The registry returns a plain controller, so the cast asks whether it also offers the
    // start-up interface; null fails the next check.
    auto *offered = dynamic_cast<StartupScanResults *>(made);
    ASSERT_TRUE(offered);
    // Saving is switched on, so the empty cache expected at the end is not simply the result of
    // saving being off.
    offered->setShouldSaveScanResults(true);
    offered->setDiscItems({scanned("D1", "A", false, false, true)});
    auto *root = new platform::ViewController;
    harness->show(root);
    // Presented in a navigation controller of its own and not pushed, so there is no scanner to go
    // back to and the screen needs its own "Close" item.
    auto *navigation = new FVBaseNavigationController(made);
    root->present(navigation, false);
    harness->settle();
    // This cast is not checked at run time; it relies on the identifier above being registered for
    // this class.
    auto *screen = static_cast<ScanResultsViewController *>(made);
    EXPECT_TRUE(screen->isModal());
    platform::BarButtonItem *close = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->title(), QStringLiteral("Close"));
    screen->closeButtonDidPress();
    harness->settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
}

TEST_F(ScanResultsScreenTest, Screenshots)
{
    // One row for each look of the list: checked, checked second edition, unchecked second
    // edition, stored, and plain unchecked.
    auto *screen = openFromScanner({scanned("D1", "The Long Night", false, false, true),
                                    scanned("D2", "The Long Night", false, true, true),
                                    scanned("D3", "Quiet Water", false, true, false),
                                    scanned("D4", "Harbour Lights: Season 1", true),
                                    scanned("D5", "C++ in Action")},
                                   false);
    // Matched to the rows by index, so all five need a pair. The last one is blank and shows a row
    // without kind or edition.
    const QList<QPair<const char *, const char *>> details{{"Blu-ray", "Steelbook"}, {"DVD", "Special Edition"},
                                                           {"DVD", ""}, {"Blu-ray", ""}, {"", ""}};
    // Fills in the items after the screen has opened; saveListScreenshots reloads the table, and
    // the rows pick the details up then.
    describeResults(screen->discItems(), details, QStringLiteral("United States"));
    saveListScreenshots(screen->tableView(), int(screen->discItems().size()), QStringLiteral("scan-results"));

    // The legend of the marks, over the list (opened on each device, as a person meets it); a
    // tap anywhere closes it.
    const auto presented = [screen] {
        // The legend may be presented by the screen itself or by its navigation controller, so
        // both are asked, and anew on each call.
        platform::ViewController *shown = screen->presentedViewController();
        return shown ? shown : screen->navigationController()->presentedViewController();
    };
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        harness->setDevice(device);
        harness->settle();
        screen->helpBarButtonItemDidPress();
        harness->settle();
        // The cast gives null both when nothing is presented and when it is some other controller,
        // so one check covers the two.
        auto *legend = qobject_cast<FVScannerHelpViewController *>(presented());
        ASSERT_TRUE(legend);
        // The legend stays open while the theme changes, so both pictures show the same one
        // following the theme.
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness->setTheme(theme);
            harness->settle();
            EXPECT_FALSE(harness->saveScreenshot(QStringLiteral("scanner-help")).isEmpty());
        }
        // The legend may be deleted once it closes, so its pointer is not used after this tap and
        // the check asks presented again.
        harness->tap(legend->view());
        harness->settle();
        EXPECT_FALSE(presented());
    }
}

} // namespace filvano::test
