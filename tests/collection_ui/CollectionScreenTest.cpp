// The collection screen and its lists on the fake service: view types, taps, long presses,
// deletion behind the editing lock, badges and covers.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "generator/CatalogueGenerator.h"
#include "model/MovieItem.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVHeaderView.h"
#include "ui/controls/FVMoviesTableView.h"

#include <QImage>
#include <QList>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Device = ScreenHarness::Device;

// Most tests show the small list through showSmallList and then call its data source and editing
// methods directly. The two pointers remember the screens around the list, because a passcode pad
// may be presented by one of them instead of the list.
class CollectionScreenTest : public CollectionUiTest {
protected:
    // Shows the collection screen in its navigation controller.
    FVCollectionViewController *showScreen(ScreenHarness &screen)
    {
        // Only the navigation controller is remembered here; m_collection is left to
        // showSmallList.
        auto *collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(collection);
        screen.show(m_navigation);
        return collection;
    }
    // The small list, shown: stored view type 2.
    FVCollectionItemsListTableViewController *showSmallList(ScreenHarness &screen)
    {
        // The type is stored before the screen is made, because the screen chooses its first
        // controller from this setting.
        settings().setCollectionViewType(2);
        FVCollectionViewController *collection = showScreen(screen);
        m_collection = collection;
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
        // A fatal assertion cannot be used in a function that returns a value, so a failed cast is
        // reported here and null is returned. Callers assert the pointer before they use it.
        EXPECT_TRUE(list);
        return list;
    }
    static FVMoviesTableViewCell *cellAt(FVCollectionItemsListTableViewController *list, int section, int row)
    {
        // Laying out first gives rows changed by a reload their cells. The result can still be
        // null, so callers check it.
        list->tableView()->layoutIfNeeded();
        return dynamic_cast<FVMoviesTableViewCell *>(list->tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row)));
    }
    // The pad the list asked for, wherever up its chain the presentation went.
    PasscodeChecker *shownPad(platform::ViewController *presenter) const
    {
        // The list, the collection screen and the navigation controller are tried in turn. A pad
        // counts only as the top controller of a presented navigation controller, and a null entry
        // is skipped.
        for (platform::ViewController *c : {presenter, static_cast<platform::ViewController *>(m_collection),
                                            static_cast<platform::ViewController *>(m_navigation)}) {
            auto *navigation = c ? dynamic_cast<platform::NavigationController *>(c->presentedViewController()) : nullptr;
            if (auto *pad = navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr)
                return pad;
        }
        // Null means that no pad is up, which the cancel check relies on.
        return nullptr;
    }
    // The lock takes three things together: a passcode, the ban on editing, and protection that is
    // not deactivated. A failed assertion here leaves only this helper, and the calling test goes
    // on.
    static void lockEditing()
    {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.parental().setParentalPincode(QStringLiteral("1234"));
        db.parental().setParentalDisallowCollectionEditing(true);
        db.parental().setParentalDeactivated(false);
        // Unrated titles stay in the list under the lock.
        db.parental().setParentalAllowUnrated(true);
        // The main queue is run down before the getters are read, so work still waiting there
        // cannot change the answer afterwards.
        platform::DispatchQueue::drainMain(std::chrono::seconds(5));
        ASSERT_TRUE(db.parental().parentalEnabled());
        ASSERT_TRUE(db.parental().parentalDisallowCollectionEditing());
        ASSERT_FALSE(db.parental().parentalDeactivated());
    }
    // Where the list shows the title with this id.
    static platform::IndexPath pathOf(FVCollectionItemsListTableViewController *list, const QString &id)
    {
        // The search asks the data source and not the cells, so rows scrolled out of view are
        // found too. The first match wins, and an unknown id gives an invalid path.
        for (int section = 0; section < list->numberOfSections(list->tableView()); ++section)
            for (int row = 0; row < list->numberOfRowsInSection(list->tableView(), section); ++row)
                if (list->itemAtIndexPath(platform::IndexPath(section, row))->serviceId() == id)
                    return platform::IndexPath(section, row);
        return {};
    }
    static int rowCount(FVCollectionItemsListTableViewController *list)
    {
        int rows = 0;
        for (int section = 0; section < list->numberOfSections(list->tableView()); ++section)
            rows += list->numberOfRowsInSection(list->tableView(), section);
        return rows;
    }
    // The start is a log length taken before the action, so earlier commands do not count: with 5
    // entries already logged, entries 0 to 4 are skipped.
    bool removalSent(qsizetype from) const
    {
        return service->commandLog().mid(from).join(' ').contains(QStringLiteral("RemoveTitleFromCollection"));
    }

    platform::NavigationController *m_navigation = nullptr;
    // Stays null in tests that call showScreen directly; shownPad allows for that.
    FVCollectionViewController *m_collection = nullptr;
};

TEST_F(CollectionScreenTest, ViewTypesMapToBrowseControllersPerDevice)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    rebuildList();
    struct Case {
        const char *name;
        Device device;
        // No value means the key is absent, which is a different case from a stored 0.
        std::optional<qint64> stored;
        // A position among the screen's controllers, not a view type: on the tablet, stored type 1
        // is shown at index 2.
        qint64 shownIndex;
        // The type expected in the settings after each switch in turn.
        QList<qint64> storedAfterSwitches;
    };
    // The tablet steps through types 0, 2, 1, 3 and wraps, so from type 1 at index 2 the next two
    // switches store 3 and 0. The phone has only types 0 and 2; stored types 1, 3 and 7 all fall
    // back to index 0 there, and the first switch then stores 2.
    const Case cases[] = {
        {"tablet, first launch", Device::Tablet, std::nullopt, 0, {2, 1, 3, 0}},
        {"tablet, big list stored", Device::Tablet, 1, 2, {3, 0}},
        {"phone, big list stored", Device::Phone, 1, 0, {2, 0}},
        {"phone, cover flow stored", Device::Phone, 3, 0, {2}},
        {"phone, unknown type", Device::Phone, 7, 0, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen(c.device);
        if (c.stored)
            settings().setCollectionViewType(*c.stored);
        else
            platform::SettingsStore::standard().removeValue(QStringLiteral("CollectionViewTypeDefaultsKey"));
        FVCollectionViewController *collection = showScreen(screen);
        EXPECT_EQ(collection->viewControllers().size(), c.device == Device::Tablet ? 4 : 2);
        EXPECT_EQ(collection->currentControllerIndex(), c.shownIndex);
        // The pointers are kept to compare after the switches; a controller made anew on a switch
        // would differ here.
        const QList<platform::ViewController *> made = collection->viewControllers();
        for (qint64 expected : c.storedAfterSwitches) {
            collection->selectNextViewControllerAnimated(true);
            screen.settle();
            EXPECT_EQ(settings().collectionViewType(), expected);
            platform::ViewController *shown = collection->currentMovieController();
            EXPECT_EQ(shown->view()->parentWidget(), collection->view()) << "the shown controller's view is in the screen";
            // Exactly one, because coming back to a controller shown before must not add it as a
            // child a second time.
            EXPECT_EQ(collection->childViewControllers().count(shown), 1);
        }
        EXPECT_EQ(collection->viewControllers(), made) << "browse controllers are made once";
    }
}

// Switched to from the wall, a list's rows stop short of the index strip, every one of them:
// on the tablet the top row's badges once reached under the strip until it was scrolled away.
TEST_F(CollectionScreenTest, ListRowsSwitchedToFromTheWallStopShortOfTheIndexStrip)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    rebuildList();
    settings().setCollectionViewType(0);
    ScreenHarness screen(Device::Tablet);
    FVCollectionViewController *collection = showScreen(screen);
    // From the wall the tablet's next two types are 2 and 1, and both must be list controllers, so
    // each kind of list is reached by a switch.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        // The click goes through the window to the real bar button, so the switch takes the same
        // way as a user's.
        screen.clickInWindow(collection->bar().collectionViewTypeBBI()->view());
        screen.settle();
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
        ASSERT_TRUE(list);
        // With a width of zero the comparison for each row could pass without a strip being there.
        ASSERT_GT(list->indexViewWidth(), 0);
        const QList<platform::TableViewCell *> cells = list->tableView()->visibleCells();
        // Without cells the loop below would check nothing and the test would pass.
        ASSERT_FALSE(cells.isEmpty());
        for (platform::TableViewCell *cell : cells) {
            auto *row = dynamic_cast<FVMoviesTableViewCell *>(cell);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->indexViewWidth(), list->indexViewWidth()) << row->mainLabel()->text().toStdString();
        }
        EXPECT_TRUE(screen.layoutIsSound());
    }
}

TEST_F(CollectionScreenTest, AListPublishedWhileTheWallShowsIsShownWithItsHeadersOnTheFirstSwitch)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    settings().setCollectionViewType(0);
    ScreenHarness screen;
    // The screen is shown before the list is built, with the wall in front. Building the list
    // first would miss the case, since the small list would then find it ready.
    FVCollectionViewController *collection = showScreen(screen);
    // The list arrives while the small list has never been shown, as after a start-up sync.
    const std::shared_ptr<const CollectionItems> items = rebuildList();
    // The last check reads the first section name, so there must be one.
    ASSERT_FALSE(items->sectionSequence.isEmpty());
    screen.settle();
    collection->selectNextViewControllerAnimated(false);
    screen.settle();
    auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
    ASSERT_TRUE(list);
    list->tableView()->layoutIfNeeded();
    // The header is asked for through the delegate method, so the check does not depend on which
    // headers the table has on screen.
    auto *header = dynamic_cast<FVHeaderView *>(list->viewForHeaderInSection(list->tableView(), 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->label()->text(), items->sectionSequence.first());
}

TEST_F(CollectionScreenTest, LoadingOverlayComesWithTheRebuildAndGoesWithIt)
{
    ScreenHarness screen;
    FVCollectionViewController *collection = showScreen(screen);
    auto &center = platform::NotificationCenter::defaultCenter();
    // The notifications are posted by hand, so the overlay is tested without a real rebuild and
    // its timing.
    center.post(CollectionList::loadingDidStartNotification);
    screen.settle();
    EXPECT_TRUE(collection->view()->viewWithTag(FVCollectionViewController::loadingOverlayTag));
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Loading...")) || collection->view()->viewWithTag(902));
    center.post(CollectionList::loadingDidStopNotification);
    screen.settle();
    EXPECT_FALSE(collection->view()->viewWithTag(FVCollectionViewController::loadingOverlayTag));
}

TEST_F(CollectionScreenTest, FirstTapOpensDetailsTheNoticeFollowsOnTheListAndALongPressChecks)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    FVMoviesTableViewCell *cell = cellAt(list, 0, 0);
    ASSERT_TRUE(cell);
    // The item is taken before the tap, so the details screen can be checked for this very object
    // and not just for an equal title.
    const CollectionItemPtr first = list->itemAtIndexPath(platform::IndexPath(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(cell->mainLabel()->text(), first->conclusiveTitle());

    screen.tap(cell);
    auto *details = dynamic_cast<FVCollectionItemDetailsViewController *>(m_navigation->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->itemObj(), first);
    // The notice is about the list: it is shown there once the list is back.
    EXPECT_FALSE(platform::SettingsStore::standard().value(QStringLiteral("SelectionMessageShown")).toBool());
    // Going back without animation brings the list up again, which is the moment the notice is
    // due.
    m_navigation->popViewController(false);
    screen.settle();
    EXPECT_TRUE(platform::SettingsStore::standard().value(QStringLiteral("SelectionMessageShown")).toBool());

    // The cell is fetched again, since the one from before the details screen may no longer stand
    // for this row.
    cell = cellAt(list, 0, 0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(first->isChecked());
    // Holding the press checks the title where a tap would open it. The mark must land both in the
    // item's user info and in the cell's image.
    screen.longPress(cell, cell->bounds().center(), 0.5);
    EXPECT_TRUE(first->userInfo().value(QStringLiteral("_checked")).toBool());
    EXPECT_FALSE(cell->checkedImageView()->isHidden());
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().isValid()) << "the press ends deselected";
}

TEST_F(CollectionScreenTest, DeletingAsksThenRemovesTheTitleFromTheAccount)
{
    // Both devices run on one database, so each gets a title of its own: the phone deletes D5001
    // and the tablet D5002.
    for (Device device : {Device::Phone, Device::Tablet}) {
        SCOPED_TRACE(device == Device::Phone ? "phone" : "tablet");
        const QString id = device == Device::Phone ? QStringLiteral("D5001") : QStringLiteral("D5002");
        storeDisc(id);
        markSynchronized();
        rebuildList();
        ScreenHarness screen(device);
        FVCollectionItemsListTableViewController *list = showSmallList(screen);
        ASSERT_TRUE(list);
        // Counted before the deletion, to compare with the queue of the rebuilt list.
        const int rows = rowCount(list);
        const platform::IndexPath path = pathOf(list, id);
        ASSERT_TRUE(path.isValid());
        // Calling the editing method directly stands in for the delete gesture. It must only ask;
        // the removal waits for the sheet's answer.
        list->commitEditingStyle(list->tableView(), platform::TableViewCell::EditingStyle::Delete, path);
        FVActionSheetViewController *sheet = list->deleteSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->actionTitle(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(sheet->cancelTitle(), QStringLiteral("No"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()),
                  device == Device::Phone ? QStringLiteral("Yes") : QStringLiteral("Delete"));
        // Taken after the sheet is up and before it is answered, so only commands that follow the
        // confirmation count.
        const qsizetype from = logSize();
        sheet->dismissWithClickedButtonIndex(sheet->destructiveButtonIndex(), false);
        // The sheet and the item it was about are both let go as soon as the answer is given,
        // before the removal has reached the service.
        EXPECT_FALSE(list->deleteSheet());
        EXPECT_FALSE(list->deleteItem());
        // The clock is moved on and the service left to finish before the log is read, because the
        // command need not go out in the same turn.
        screen.advance(2000);
        waitForIdle();
        EXPECT_TRUE(removalSent(from));
        const auto after = rebuildList();
        ASSERT_TRUE(after);
        // The test asks for fewer rows and not for exactly one less, since removing a disc can
        // take other titles with it.
        EXPECT_LT(after->queue.size(), rows) << "the disc title goes with the titles only it held";
        EXPECT_FALSE(pathOf(list, id).isValid()) << "the row goes after the rebuild";
    }
}

TEST_F(CollectionScreenTest, EditingLockDeletesAfterTheRightPasscodeAndNothingWhenCancelled)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    markSynchronized();
    // The lock is on before the list is built and shown, so the list works under it from the
    // start.
    lockEditing();
    rebuildList();
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    const platform::IndexPath first = pathOf(list, QStringLiteral("D5001"));
    ASSERT_TRUE(first.isValid());

    // Cancelled: nothing deleted, no sheet.
    qsizetype from = logSize();
    list->commitEditingStyle(list->tableView(), platform::TableViewCell::EditingStyle::Delete, first);
    screen.settle();
    // With editing locked the pad comes up first, in place of the question sheet.
    PasscodeChecker *pad = shownPad(list);
    ASSERT_TRUE(pad);
    pad->cancelButtonPressed();
    screen.settle();
    EXPECT_FALSE(shownPad(list));
    EXPECT_FALSE(list->deleteSheet());
    // The wait is as long as in the confirmed case below, so a removal that was merely late would
    // still be caught here.
    screen.advance(2000);
    waitForIdle();
    EXPECT_FALSE(removalSent(from));

    // The right passcode deletes at once, without the sheet.
    list->commitEditingStyle(list->tableView(), platform::TableViewCell::EditingStyle::Delete, pathOf(list, QStringLiteral("D5001")));
    screen.settle();
    pad = shownPad(list);
    ASSERT_TRUE(pad);
    // Setting the text does not replace the change handler here, so the handler is called by hand
    // as if the last digit had been typed.
    pad->hiddenField()->setText(QStringLiteral("1234"));
    pad->textFieldDidChanged();
    // The pad acts on a full code only after this delay, so the clock has to pass it before the
    // deletion can start.
    screen.advance(PasscodeChecker::codeEnteredDelayMs);
    screen.settle();
    EXPECT_FALSE(list->deleteSheet());
    screen.advance(2000);
    waitForIdle();
    // The log position is still the one from before the cancelled try. That is sound because the
    // check above found no removal up to then.
    EXPECT_TRUE(removalSent(from));
}

TEST_F(CollectionScreenTest, AMovieOnlyOnDiscGetsTheAlertInsteadOfTheSheet)
{
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    // The movie is made on its own and never put in the list; the warning needs only the item.
    const CollectionItemPtr movie = MovieItem::movieItemWithServiceId(QStringLiteral("M77"));
    movie->setDataValue(1, QStringLiteral("_only_on_disc_item"));
    // True tells the caller that the alert has taken over, so no delete sheet may follow.
    EXPECT_TRUE(list->showConnectedTVSerieDeleteWarningIfNeeded(movie));
    screen.settle();
    const QStringList texts = screen.overlayTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Filvano")));
    EXPECT_TRUE(texts.contains(movie->connectedItemDeleteWarning()));
    EXPECT_TRUE(screen.tapOverlayButton());
    EXPECT_FALSE(list->deleteSheet());
    // With the flag back at 0 the same movie gives no alert and false, so the flag alone decides
    // here.
    movie->setDataValue(0, QStringLiteral("_only_on_disc_item"));
    EXPECT_FALSE(list->showConnectedTVSerieDeleteWarningIfNeeded(movie));
}

TEST_F(CollectionScreenTest, EmptyListScrollingAndCompletenessBadges)
{
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    // Built from an empty collection, the list has no sections and no current item.
    rebuildList();
    EXPECT_EQ(list->numberOfSections(list->tableView()), 0);
    EXPECT_FALSE(list->currentCollectionItem());
    // Even index 0 is out of range while there are no sections, and the call must simply do
    // nothing.
    list->scrollToSectionIndex(0);

    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    const auto items = rebuildList();
    ASSERT_TRUE(items && items->sectionSequence.size() > 1);
    const int sections = list->numberOfSections(list->tableView());
    EXPECT_EQ(sections, items->sectionSequence.size());
    // Valid indexes end at sections - 1, so this is the first one beyond them.
    list->scrollToSectionIndex(sections); // past the end: nothing
    const CollectionItemPtr last = items->queue.last();
    list->scrollToCollectionItem(last);
    screen.settle();
    const auto visible = list->tableView()->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.isEmpty());
    // Scrolling to the last title of the queue must bring the last section into view, so queue
    // order and section order have to agree at the end.
    EXPECT_EQ(visible.last().section(), sections - 1);

    list->scrollToSectionIndex(0);
    screen.settle();
    settings().setShowCompletenessInList(true);
    struct Case { qint64 value; bool shown; int image; };
    // A badge belongs to a started or empty set: 95 shows Completeness9 and 0 shows Completeness0.
    // A full 100 and a value of -1 hide it, and the image number is not compared for them.
    for (const Case c : {Case{95, true, 9}, Case{0, true, 0}, Case{100, false, 0}, Case{-1, false, 0}}) {
        SCOPED_TRACE(c.value);
        // The value is changed in the item itself, so the list must be reloaded before the cell
        // can show it.
        list->itemAtIndexPath(platform::IndexPath(0, 0))->setDataValue(c.value, QStringLiteral("completeness"));
        list->reloadData();
        FVMoviesTableViewCell *cell = cellAt(list, 0, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->completenessImageView()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(cell->completenessImageView()->image().image(),
                      platform::Image::named(QStringLiteral("Completeness%1").arg(c.image)).image());
        }
    }
}

// The list used to keep the offset into the old list after a filter was chosen, its first row
// half under the bar; the same filter stored again by a synchronisation moves nothing.
TEST_F(CollectionScreenTest, ANewFilterShowsTheListFromItsTop)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    rebuildList();
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    platform::TableView *table = list->tableView();
    // The top is the table's own smallest offset, which need not be zero when a bar covers part of
    // the table.
    const QPointF top = table->minimumContentOffset();
    // Three and a half rows down, so the table rests in the middle of a row: with rows 80 high
    // that is 280 below the top.
    const QPointF scrolled = top + QPointF(0, 3.5 * table->rowHeight());
    struct Step {
        const char *name;
        QString filter;
        bool toTop;
    };
    // The order matters, since each step is judged against the filter stored by the one before: F1
    // a second time is no change and keeps the offset, while F2 is one and goes to the top.
    const Step steps[] = {{"a filter", QStringLiteral("F1"), true},
                          {"the same filter again", QStringLiteral("F1"), false},
                          {"another filter", QStringLiteral("F2"), true},
                          {"no filter", QString(), true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Set anew in each step, because a step that went to the top would otherwise leave the
        // next with nothing to show.
        table->setContentOffset(scrolled);
        settings().setSelectedFilterUUID(step.filter);
        rebuildList();
        screen.settle();
        EXPECT_EQ(table->contentOffset(), step.toTop ? top : scrolled);
    }
}

TEST_F(CollectionScreenTest, ARebuildDuringAPendingCoverNeverShowsTheOldTitlesCover)
{
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    const CollectionItemPtr old = list->itemAtIndexPath(platform::IndexPath(0, 0));
    ASSERT_TRUE(old);
    // One solid colour lets a single pixel from the middle tell whose cover is shown.
    QImage red(200, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(old->setFrontCover(red).ok());

    platform::OperationQueue &covers = CollectionItem::coversCreateOperationQueue();
    // Holding the queue keeps the cover unmade while the list changes, which makes the order of
    // events certain instead of a race.
    covers.setSuspended(true);
    list->reloadData(); // the row asks for the cover now on file
    list->tableView()->layoutIfNeeded();
    // Proves that a request is really waiting; without one the rest of the test would say nothing.
    EXPECT_GE(list->pendingCoverRequests(), 1);
    // Another title takes the first row before the cover is made.
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(3));
    rebuildList();
    // If the old title still held the first row, its red cover would be right and the last check
    // wrong.
    ASSERT_NE(list->itemAtIndexPath(platform::IndexPath(0, 0)), old);
    // Only now is the old cover made, after the row has passed to another title. The wait and the
    // settling let its result arrive before the cell is read.
    covers.setSuspended(false);
    covers.waitUntilAllOperationsAreFinished();
    screen.settle();
    FVMoviesTableViewCell *cell = cellAt(list, 0, 0);
    ASSERT_TRUE(cell);
    const QImage shown = cell->coverImageView()->image().image();
    // No cover yet is fine, and so is any other picture; only the old title's red one fails.
    EXPECT_TRUE(shown.isNull() || shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(Qt::red));
}

} // namespace
} // namespace filvano::test
