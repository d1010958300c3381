/*
 * Runs the downloads list on the real downloads queue, with files on disk, transfers from the fake
 * home server and titles from a fake catalogue. Files and paused entries are written first, then
 * the queue is started and finds them, and after that a list is shown and driven by taps,
 * deletions and running transfers. Free space is simulated by taking the bytes loaded so far from
 * a fixed amount, so the footer can be checked to the byte count. The queue is shared by the whole
 * process, so each test starts with a fresh one and the teardown stops transfers and screens
 * before it resets it.
 */
#include "HomeServerUiFixture.h"
#include "app/StartupHooks.h"
#include "app/StartupHooksReset.h"
#include "home_server/DownloadsFixture.h"

#include "app/StartupScreens.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "players-ui/CustomMoviePlayerViewController.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/TableView.h"
#include "service/RecordService.h"
#include "servers-ui/DownloadsController.h"
#include "homeserver/DownloadsManager.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "homeserver/HomeServerDownload.h"
#include "servers-ui/WHSSourceController.h"
#include "settings/NumberFormats.h"
#include "settings/SettingsServices.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/TabBarItemBadge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace filvano::test;

namespace {

constexpr qint64 oneMebibyte = 1024 * 1024;

} // namespace

// The downloads list on the real queue, which fetches from the fake home server.
class DownloadsListTest : public HomeServerUiTest {
protected:
    void SetUp() override
    {
        HomeServerUiTest::SetUp();
        // An earlier screen test may have left a queue of another data root.
        DownloadsManager::resetSharedManager();
        // The ids match the ones at the start of the file names the tests write, so the queue can
        // find a title for each file.
        catalogue = std::make_shared<FakeDownloadsCatalogue>();
        catalogue->titles = {{QStringLiteral("D101"), QStringLiteral("The Lantern Keeper")},
                             {QStringLiteral("D121"), QStringLiteral("Sunday Engines")}};
        DownloadsManager::setCatalogue(catalogue);
        // The device fills up as the running download writes.
        DownloadsManager::setFreeMemoryProvider([this] { return freeSpace - loadedNow(); });
        storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
        // Notifications that carry an index concern a single row and are left out. listChanges
        // counts changes of the list as a whole, which is what startQueue waits for.
        tokens.append(platform::NotificationCenter::defaultCenter().addObserver(
            DownloadsManager::itemsChangedNotification, nullptr, [this](const platform::Notification &note) {
                if (!note.userInfo.contains(QStringLiteral("index")))
                    ++listChanges;
            }));
    }

    void TearDown() override
    {
        // The order of the teardown matters. Stalled transfers are released first, since a worker
        // still held by one would keep the wait below from finishing before its limit.
        server->releaseStalls();
        // Destroys the screens while the queue they show still exists.
        harness.reset();
        // Only a test that installed the startup hooks sets this flag, so the others skip undoing
        // them.
        if (hooksInstalled) {
            resetStartupHooks();
            DetailsCollaborators::reset();
            RecordService::setDownloadsRemover({});
            SettingsServices::install(nullptr);
        }
        // Workers finish first, and then the main queue is drained, so that whatever they posted
        // is delivered while the queue is still there to receive it.
        platform::WorkerPool::waitForAllTasks(std::chrono::seconds(20));
        platform::EventSimulator::drainMainQueue();
        // Cleared before the reset, because loadedNow would otherwise follow a pointer to a
        // destroyed queue if free space were asked for.
        existing = nullptr;
        DownloadsManager::resetSharedManager();
        DownloadsManager::setCatalogue(nullptr);
        DownloadsManager::setFreeMemoryProvider({});
        tokens.clear();
        HomeServerUiTest::TearDown();
    }

    static DownloadsManager &manager() { return DownloadsManager::sharedManager(); }

    // Reads the existing pointer and not manager(), because asking for the shared queue creates
    // it, and free space may be wanted before startQueue has stored the pointer. Until then the
    // sum is 0.
    static qint64 loadedNow()
    {
        qint64 loaded = 0;
        if (DownloadsManager *queue = existing)
            for (const DownloadItemPtr &item : queue->items())
                loaded += item->loaded;
        return loaded;
    }

    // Makes the queue from what the folder holds, and waits for the list change its scan posts
    // a moment later, so that change never lands inside a test's measurement.
    void startQueue()
    {
        // Read before the queue is made, so the change its scan posts cannot slip by uncounted.
        const int before = listChanges;
        // First use of manager() in a test creates the queue, so files and paused entries have to
        // be in place by now.
        existing = &manager();
        ASSERT_TRUE(pumpUntil([&] { return listChanges > before; }));
    }

    static QString folderPath(const QString &name) { return QDir(DownloadsManager::downloadsFolder()).filePath(name); }

    // The content is filler and only its size counts. The name carries the identity: D121_Disc
    // 1_1.mp4 is later found as title D121 with play option 1. A failed ASSERT ends this helper,
    // not the test that called it.
    static void writeFile(const QString &name, qint64 size)
    {
        QDir().mkpath(DownloadsManager::downloadsFolder());
        QFile file(folderPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(size, 'v'));
    }

    // A partial file the queue finds paused at its start.
    static void writePaused(const QString &key, const QString &name, qint64 loaded, qint64 size)
    {
        // The key is the title id and the play option, such as D101_1 for D101_Main Movie_1.mp4.
        // Both maps are read, extended and written back, so a second call keeps the entry of the
        // first.
        platform::SettingsStore &defaults = platform::SettingsStore::standard();
        QVariantMap paused = defaults.value(DownloadsManager::pausedRequestsKey).toMap();
        QVariantMap sizes = defaults.value(DownloadsManager::sizeOfRequestsKey).toMap();
        paused.insert(key, true);
        sizes.insert(key, size);
        defaults.setValue(DownloadsManager::pausedRequestsKey, paused);
        defaults.setValue(DownloadsManager::sizeOfRequestsKey, sizes);
        // The partial file holds only the loaded bytes, while the full size is known from the
        // settings alone. With 1200 of 5000, the file is 1200 bytes long.
        writeFile(name + QStringLiteral(".download"), loaded);
    }

    DownloadsController *showList(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White)
    {
        auto *list = new DownloadsController;
        show(new FVBaseNavigationController(list), device, theme);
        return list;
    }

    // Looks the row up by id and play option, so the tests need not assume an order of the list.
    // Gives -1 when no row matches.
    static int rowOf(DownloadsController *list, const QString &id, qint64 option)
    {
        for (int row = 0; row < list->content().size(); ++row)
            if (list->content().at(row)->id == id && list->content().at(row)->playOption == option)
                return row;
        return -1;
    }

    // Throws on a missing cell, which GoogleTest reports as a failure of the test with the row
    // number, where a null pointer would crash the whole run.
    static FVWHSTableViewCell *cellAt(DownloadsController *list, int row)
    {
        auto *cell = dynamic_cast<FVWHSTableViewCell *>(ScreenHarness::cellAt(list->tableView(), 0, row));
        if (!cell)
            throw std::runtime_error("no cell in row " + std::to_string(row));
        return cell;
    }

    // A download that stops sending after `after` bytes of `size` and stays running.
    DownloadItemPtr stalledDownload(qint64 size, qint64 after)
    {
        // The title and its fault are set before addDownload, because the transfer they are meant
        // for starts from there.
        server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), QByteArray(size, 'm')}});
        server->injectFileFault(FakeHomeServer::FileFault::Stall, after);
        manager().addDownload({{QStringLiteral("id"), QStringLiteral("D101")},
                               {QStringLiteral("Number"), QStringLiteral("1")},
                               {QStringLiteral("Name"), QStringLiteral("Main Movie")}});
        DownloadItemPtr item;
        for (const DownloadItemPtr &candidate : manager().items())
            if (candidate->id == QLatin1String("D101") && candidate->playOption == 1)
                item = candidate;
        // An ASSERT cannot be used in a function that returns a value, so a missing item is
        // reported here and returned as null. The callers assert on it before going on.
        EXPECT_TRUE(item);
        return item;
    }

    // Formats through the same NumberFormats call the expectations for the rows use, so the tests
    // do not depend on how sizes are written.
    static QString footer(qint64 free)
    {
        return QStringLiteral("Storage space available: %1").arg(NumberFormats::stringInMemoryFormat(double(free)));
    }

    // Set by startQueue and cleared in TearDown. It is static because loadedNow is, and it does
    // not own the queue.
    static inline DownloadsManager *existing = nullptr;
    // Free space before anything is loaded. A test that has loaded 5 MiB sees 895 MiB left.
    qint64 freeSpace = 900 * oneMebibyte;
    std::shared_ptr<FakeDownloadsCatalogue> catalogue;
    int listChanges = 0;
    bool hooksInstalled = false;
    QList<platform::NotificationToken> tokens;
};

TEST_F(DownloadsListTest, RunningDownloadRefillsOnlyItsRowAndTheFooterFollowsTheFreeSpace)
{
    writeFile(QStringLiteral("D121_Disc 1_1.mp4"), 3 * oneMebibyte);
    startQueue();
    DownloadsController *list = showList();
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("Downloads"));
    // The finished 3 MiB file does not lower the figure: only bytes counted as loaded by an item
    // do.
    EXPECT_EQ(list->freeLabel()->text(), footer(900 * oneMebibyte));

    const DownloadItemPtr item = stalledDownload(8 * oneMebibyte, 5 * oneMebibyte);
    ASSERT_TRUE(item);
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2) << "a new item reloads the list";
    // Both counters are read after the new item's reload and before the transfer's progress is
    // awaited, so whatever they gain from here on comes from progress.
    const int reloads = list->reloads();
    const int refilled = list->refilledRows();
    const int row = rowOf(list, QStringLiteral("D101"), 1);
    // The list has exactly two rows, so 1 - row is the other one: 1 for row 0 and 0 for row 1.
    FVWHSTableViewCell *finished = cellAt(list, 1 - row);
    const QString finishedDetails = finished->detailsLabel()->text();

    // The transfer stalls at this point, so the figures below stay still while they are checked.
    ASSERT_TRUE(pumpUntil([&] { return item->loaded == 5 * oneMebibyte; }));
    EXPECT_EQ(list->reloads(), reloads);
    EXPECT_GT(list->refilledRows(), refilled);
    FVWHSTableViewCell *running = cellAt(list, row);
    // Only the text before the opening bracket is compared, here the loaded and the full size.
    // What stands in the brackets is left open.
    EXPECT_EQ(running->detailsLabel()->text().left(running->detailsLabel()->text().indexOf(QLatin1String(" ("))),
              QStringLiteral("%1 of %2").arg(NumberFormats::stringInMemoryFormat(5.0 * oneMebibyte),
                                             NumberFormats::stringInMemoryFormat(8.0 * oneMebibyte)));
    EXPECT_DOUBLE_EQ(running->progressView()->progress(), 5.0 / 8.0);
    EXPECT_EQ(running->accessoryImageName(), QStringLiteral("ServerPauseIcon"));
    // 900 MiB less the 5 MiB written so far gives 895 MiB, which the footer shows without a reload
    // of the list.
    EXPECT_EQ(list->freeLabel()->text(), footer(900 * oneMebibyte - 5 * oneMebibyte));
    EXPECT_EQ(finished->detailsLabel()->text(), finishedDetails);

    // A running row is not selectable.
    EXPECT_TRUE(harness->tapRow(list->tableView(), 0, row));
    EXPECT_FALSE(list->presentedViewController());
}

TEST_F(DownloadsListTest, TheAccessoryPausesAndResumesTheDownload)
{
    startQueue();
    DownloadsController *list = showList();
    // Stalls after 256 KiB of 1 MiB, so the download is surely still running when it is paused.
    const DownloadItemPtr item = stalledDownload(oneMebibyte, oneMebibyte / 4);
    ASSERT_TRUE(item);
    ASSERT_TRUE(pumpUntil([&] { return item->loaded == oneMebibyte / 4; }));
    FVWHSTableViewCell *cell = cellAt(list, 0);

    harness->tap(cell->accessoryButton());
    // The pause shows at once: the item is marked and lets go of its request before the stalled
    // transfer has ended.
    EXPECT_TRUE(item->isPaused);
    EXPECT_FALSE(item->request);
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerRepeatIcon"));
    EXPECT_TRUE(cell->detailsLabel()->text().endsWith(QStringLiteral("(paused)")));
    // Lets the cancelled transfer run out, waits for its worker and then delivers what it posted,
    // so a late change to the item would show in the next check.
    server->releaseStalls();
    ASSERT_TRUE(platform::WorkerPool::waitForAllTasks(std::chrono::seconds(20)));
    platform::DispatchQueue::drainMain();
    ASSERT_TRUE(item->isPaused) << "the cancelled transfer's late bytes change nothing";

    harness->tap(cellAt(list, 0)->accessoryButton());
    EXPECT_FALSE(item->isPaused);
    ASSERT_TRUE(pumpUntil([&] { return !item->isLoading; }));
    cell = cellAt(list, 0);
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerInfoIcon"));
    EXPECT_EQ(cell->detailsLabel()->text(), NumberFormats::stringInMemoryFormat(double(oneMebibyte)));
    EXPECT_TRUE(cell->progressView()->isHidden());
    // The resumed transfer must complete the partial file exactly. Adding the whole body to the
    // 256 KiB already there would give 1.25 MiB.
    EXPECT_EQ(QFileInfo(folderPath(QStringLiteral("D101_Main Movie_1.mp4"))).size(), oneMebibyte);
}

TEST_F(DownloadsListTest, AFailedDownloadShowsTheRetryImageAndItsAccessoryResumesIt)
{
    startQueue();
    DownloadsController *list = showList();
    server->addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), QByteArray(oneMebibyte, 'm')}});
    // The connection breaks off after half the file, which, unlike a stall, ends the transfer with
    // an error.
    server->injectFileFault(FakeHomeServer::FileFault::Drop, oneMebibyte / 2);
    manager().addDownload({{QStringLiteral("id"), QStringLiteral("D101")},
                           {QStringLiteral("Number"), QStringLiteral("1")},
                           {QStringLiteral("Name"), QStringLiteral("Main Movie")}});
    // value(0) gives null on an empty list, which the ASSERT then reports.
    const DownloadItemPtr item = manager().items().value(0);
    ASSERT_TRUE(item);
    // Waits for both signs, the error and the released request, so that the accessory is tapped
    // only after the failed transfer has let go.
    ASSERT_TRUE(pumpUntil([&] { return item->error && !item->request; }));
    FVWHSTableViewCell *cell = cellAt(list, 0);
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerRepeatIcon"));
    // The error takes the place of the details and the progress bar, so exactly one of the two
    // texts is visible.
    EXPECT_FALSE(cell->errorLabel()->isHidden());
    EXPECT_TRUE(cell->detailsLabel()->isHidden());
    EXPECT_TRUE(cell->progressView()->isHidden());

    harness->tap(cell->accessoryButton());
    ASSERT_TRUE(pumpUntil([&] { return !item->isLoading; }));
    EXPECT_FALSE(item->error);
    EXPECT_EQ(cellAt(list, 0)->accessoryImageName(), QStringLiteral("ServerInfoIcon"));
}

// From the browser, as the app wires it: the list is kept, deleting removes the row and the
// partial file, and the browser's badge follows the count.
TEST_F(DownloadsListTest, DeletingAPausedItemRemovesItsRowAndPartialFileAndTheBadgeFollows)
{
    writePaused(QStringLiteral("D101_1"), QStringLiteral("D101_Main Movie_1.mp4"), 1200, 5000);
    writePaused(QStringLiteral("D121_2"), QStringLiteral("D121_Disc 2_2.mp4"), 300, 4000);
    startQueue();
    StartupHooks::install();
    // Tells TearDown to undo the hooks, which would otherwise stay in place for the tests that
    // follow.
    hooksInstalled = true;
    // The device idiom is set before the controller is made, so the browser is built for a phone.
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    platform::ViewController *root = platform::Registry::shared().makeController(WHSSourceController::navigationIdentifier);
    show(root);
    auto *navigation = dynamic_cast<platform::NavigationController *>(root);
    ASSERT_TRUE(navigation);
    auto *browser = dynamic_cast<WHSSourceController *>(navigation->viewControllers().value(0));
    ASSERT_TRUE(browser);
    // The downloads are the browser's last row, whatever lists stand above them.
    const int downloadsRow = int(browser->content().size()) - 1;
    ASSERT_TRUE(harness->tapRow(browser->tableView(), 0, downloadsRow));
    // A QPointer turns null when its object is destroyed, so the check after the pop can tell a
    // kept list from a deleted one without touching freed memory.
    QPointer<DownloadsController> list = dynamic_cast<DownloadsController *>(navigation->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);

    const int row = rowOf(list, QStringLiteral("D101"), 1);
    ASSERT_EQ(list->editingStyleForRowAtIndexPath(list->tableView(), {0, row}), platform::TableViewCell::EditingStyle::Delete);
    // Calls the table's delete action directly, in place of the swipe and the button that would
    // lead to it.
    list->commitEditingStyle(list->tableView(), platform::TableViewCell::EditingStyle::Delete, {0, row});
    harness->settle();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->content().size(), 1);
    EXPECT_EQ(list->content().first()->id, QStringLiteral("D121"));
    EXPECT_FALSE(QFileInfo::exists(folderPath(QStringLiteral("D101_Main Movie_1.mp4.download"))));
    EXPECT_TRUE(QFileInfo::exists(folderPath(QStringLiteral("D121_Disc 2_2.mp4.download"))));
    // One download is left, so the badge reads 1. When the last one goes, the badge is empty and
    // does not show a zero.
    EXPECT_EQ(TabBarItemBadge::badgeValue(navigation), QStringLiteral("1"));

    // Back in the browser the list lives on, and opens again as it was.
    navigation->popViewController(false);
    harness->settle();
    ASSERT_TRUE(list);
    ASSERT_TRUE(harness->tapRow(browser->tableView(), 0, downloadsRow));
    // The same object is on top again, so the browser reused its list and did not build a second
    // one.
    EXPECT_EQ(navigation->topViewController(), list.data());

    // After the first deletion the remaining item is in row 0.
    list->commitEditingStyle(list->tableView(), platform::TableViewCell::EditingStyle::Delete, {0, 0});
    harness->settle();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(TabBarItemBadge::badgeValue(navigation), QString());
}

TEST_F(DownloadsListTest, AFinishedFilePlaysInTheVideoPlayerWithItsFileUrl)
{
    writeFile(QStringLiteral("D121_Disc 1_1.mp4"), 2048);
    writePaused(QStringLiteral("D101_1"), QStringLiteral("D101_Main Movie_1.mp4"), 1200, 5000);
    startQueue();
    DownloadsController *list = showList();
    const int paused = rowOf(list, QStringLiteral("D101"), 1);
    const int finished = rowOf(list, QStringLiteral("D121"), 1);

    EXPECT_TRUE(harness->tapRow(list->tableView(), 0, paused));
    EXPECT_FALSE(list->presentedViewController()) << "a paused download does not play";

    EXPECT_TRUE(harness->tapRow(list->tableView(), 0, finished));
    // The player may be presented by the navigation controller or by the list itself, and either
    // is accepted.
    auto *player = qobject_cast<CustomMoviePlayerViewController *>(list->navigationController()->presentedViewController());
    if (!player)
        player = qobject_cast<CustomMoviePlayerViewController *>(list->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->videoURL(), QUrl::fromLocalFile(folderPath(QStringLiteral("D121_Disc 1_1.mp4"))));
    // The address must also be the one the queue gives for this item, so the list and the queue
    // agree on where the file is.
    EXPECT_EQ(manager().urlForItem(list->content().at(finished)), player->videoURL());
}

TEST_F(DownloadsListTest, Screenshots)
{
    writeFile(QStringLiteral("D121_Disc 1_1.mp4"), 3 * oneMebibyte);
    writePaused(QStringLiteral("D121_2"), QStringLiteral("D121_Disc 2_2.mp4"), 2 * oneMebibyte, 6 * oneMebibyte);
    startQueue();
    // Together with the two files above, the list shows a finished, a paused and a running
    // download. The stall holds the last at 3 of 4 MiB, so all four pictures show the same state.
    const DownloadItemPtr running = stalledDownload(4 * oneMebibyte, 3 * oneMebibyte);
    ASSERT_TRUE(running);
    ASSERT_TRUE(pumpUntil([&] { return running->loaded == 3 * oneMebibyte; }));
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet})
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            DownloadsController *list = showList(device, theme);
            EXPECT_EQ(list->tableView()->contentOffset(), QPointF()) << "the first row shows whole";
            harness->saveScreenshot(QStringLiteral("server-downloads"));
        }
}

// A finished file's accessory opens its title: pushed on a phone, full screen on a tablet.
TEST_F(DownloadsListTest, AFinishedFilesAccessoryOpensItsTitle)
{
    registerStartupScreens();
    writeFile(QStringLiteral("D121_Disc 1_1.mp4"), 2048);
    startQueue();
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet}) {
        // The queue stays the same for both devices and only the list is built anew.
        DownloadsController *list = showList(device);
        harness->tap(cellAt(list, 0)->accessoryButton());
        harness->settle();
        FVCollectionItemDetailsViewController *details = nullptr;
        if (device == Harness::Device::Phone) {
            details = dynamic_cast<FVCollectionItemDetailsViewController *>(list->navigationController()->topViewController());
        } else {
            // On the tablet the title sits inside a navigation controller of its own, which may be
            // presented by the list's navigation controller or by the list.
            auto *modal = dynamic_cast<platform::NavigationController *>(list->navigationController()->presentedViewController());
            if (!modal)
                modal = dynamic_cast<platform::NavigationController *>(list->presentedViewController());
            ASSERT_TRUE(modal);
            EXPECT_EQ(modal->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
            details = dynamic_cast<FVCollectionItemDetailsViewController *>(modal->topViewController());
        }
        ASSERT_TRUE(details);
        EXPECT_FALSE(details->allowSelectPersons());
        ASSERT_TRUE(details->itemObj());
        // The id comes from the name of the file on disk, as no download was requested in this
        // test.
        EXPECT_EQ(details->itemObj()->serviceId(), QStringLiteral("D121"));
    }
}

// On a tablet the browser's appearance chose the first list every time: closing the video or the
// title that a finished download opens full screen threw the person back to the movie disc copies.
TEST_F(DownloadsListTest, OnATabletTheDownloadsStayChosenAfterAFullScreenScreenCloses)
{
    storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
    startQueue();
    // Set before the split controller is made, for the same reason as on the phone: the idiom has
    // to be known while the screens are built.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    platform::ViewController *root = platform::Registry::shared().makeController(WHSSourceController::splitIdentifier);
    show(root, Harness::Device::Tablet, Harness::Theme::Black);
    auto *split = dynamic_cast<platform::SplitViewController *>(root);
    ASSERT_TRUE(split);
    // The master pane holds the browser, and the detail pane shows the list chosen in it.
    auto *master = dynamic_cast<platform::NavigationController *>(split->masterViewController());
    auto *detail = dynamic_cast<platform::NavigationController *>(split->detailViewController());
    ASSERT_TRUE(master && detail);
    auto *browser = dynamic_cast<WHSSourceController *>(master->viewControllers().value(0));
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->tableView()->indexPathForSelectedRow(), platform::IndexPath(0, 0)) << "the first list fills the pane";

    const int downloadsRow = int(browser->content().size()) - 1;
    // A click through the window selects the row as a person would, which is the selection that
    // has to last.
    harness->clickInWindow(ScreenHarness::cellAt(browser->tableView(), 0, downloadsRow));
    harness->settle();
    auto *list = dynamic_cast<DownloadsController *>(detail->topViewController());
    ASSERT_TRUE(list);
    // Stands for the video player or the title, which reach the network to show anything.
    auto *fullScreen = new platform::ViewController;
    fullScreen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    // Presenting full screen and dismissing again is what makes the browser appear a second time,
    // the moment at which the choice could be lost.
    list->present(fullScreen, true);
    harness->settle();
    ASSERT_EQ(list->presentedViewController(), fullScreen);
    fullScreen->dismiss(true);
    harness->settle();

    EXPECT_EQ(detail->topViewController(), list) << "the downloads are still shown";
    // Both halves have to hold: the detail pane keeps the same list object, and the browser still
    // marks the downloads row and not row 0.
    EXPECT_EQ(browser->tableView()->indexPathForSelectedRow(), platform::IndexPath(0, downloadsRow));
    EXPECT_TRUE(harness->layoutIsSound());
}
