/*
 * Drives the screen for a friend's collection through a harness, as a phone and as a tablet: index
 * conversions and menu rows without a screen first, then wall, list, search, alerts and the
 * tablet's friends column. A screen test gives anna titles, writes the settings, and calls
 * showCollection(), which builds the screen and settles it. It then acts on the views and compares
 * what the cells and bars show with the requests the fake service logged. The order matters,
 * because the screen takes its feed, sort and view type from the settings when it is shown. The
 * alert presenter and the cover queues are shared beyond one test, so TearDown() clears them.
 */
#include "FriendsTestFixture.h"

#include "ui/cells/WallCollectionViewCell.h"
#include "details/DetailsScreens.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "account-ui/AccountScreens.h"
#include "account-ui/ProfileViewController.h"
#include "friends-ui/FriendsCollectionDropdownMenuModel.h"
#include "friends-ui/FriendsCollectionViewController.h"
#include "friends-ui/FriendsListViewController.h"
#include "friends-ui/FriendsScreens.h"
#include "friends-ui/FriendsViewController.h"
#include "friends-ui/FriendsWallViewController.h"
#include "friends-ui/FriendsWallViewFlowLayout.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Keyboard.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "settings/ErrorAlert.h"
#include "model/CoverDisplay.h"
#include "ui/cells/FVMenuStandartTableViewCell.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/controls/ProgressView.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <chrono>
#include <cstdlib>

using namespace filvano::test;
using platform::IndexPath;

namespace {

// Builds sections the way the index conversion needs them: lastSectionIndex is the running total,
// so it is one past the section's last flat position. Counts of 3, 2 and 5 give 3, 5 and 10.
FriendsCollectionSectionList sectionsWithCounts(std::initializer_list<std::pair<const char *, qint64>> counts)
{
    FriendsCollectionSectionList sections;
    qint64 total = 0;
    for (const auto &[title, count] : counts) {
        FriendsCollectionSection section;
        section.setTitle(QString::fromLatin1(title));
        section.setCount(count);
        total += count;
        section.setLastSectionIndex(total);
        sections.append(section);
    }
    return sections;
}

// Encodes a one-coloured JPEG in memory. The buffer writes straight into the byte array, so no
// file is involved, and the bytes can be handed to the fake's image host.
QByteArray coverPicture(const QColor &color)
{
    QImage image(140, 200, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

TEST(FriendCollectionIndexes, FlatPositionsAndIndexPathsConvertBothWays)
{
    const FriendsCollectionSectionList sections = sectionsWithCounts({{"A", 3}, {"B", 2}, {"C", 5}});
    struct Case {
        qint64 index;
        IndexPath path;
    };
    // The sections start at flat positions 0, 3 and 5. Index 4 is in the second one, at 4 - 3 = 1,
    // which gives {1, 1}, and index 9 is in the third, at 9 - 5 = 4. Both ends of each section are
    // covered, where an error by one would show.
    const Case cases[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {4, {1, 1}}, {5, {2, 0}}, {9, {2, 4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(FriendsCollectionViewController::indexPathForIndex(sections, c.index), c.path);
        EXPECT_EQ(FriendsCollectionViewController::indexForIndexPath(sections, c.path), c.index);
    }
    EXPECT_FALSE(FriendsCollectionViewController::indexPathForIndex(sections, 10).isValid()) << "past the last title";
    EXPECT_FALSE(FriendsCollectionViewController::indexPathForIndex(sections, -1).isValid());
    // An empty list has no position 0, so even the first index gives an invalid path.
    EXPECT_FALSE(FriendsCollectionViewController::indexPathForIndex({}, 0).isValid());

    // View types and child controllers are numbered differently: type 2 is controller 1 and type 1
    // is controller 2. An unknown type such as 7 falls back to controller 0.
    for (const auto &[viewType, index] : {std::pair{0, 0}, {2, 1}, {1, 2}, {7, 0}}) {
        EXPECT_EQ(FriendsCollectionViewController::controllerIndexForViewType(viewType), index) << viewType;
        // Type 7 cannot make the way back, since controller 0 stands for type 0.
        if (viewType != 7) {
            EXPECT_EQ(FriendsCollectionViewController::viewTypeForControllerIndex(index), viewType);
        }
    }
    EXPECT_EQ(FriendsCollectionViewController::viewTypeForControllerIndex(5), 0);
    EXPECT_EQ(FriendsCollectionViewController::friendCollectionFeedTitleForFeedType(1), QStringLiteral("Recently Watched"));
    EXPECT_TRUE(FriendsCollectionViewController::friendCollectionFeedTitleForFeedType(3).isNull());
}

class FriendCollectionScreenTest : public FriendsTest {
protected:
    void SetUp() override
    {
        FriendsTest::SetUp();
        // The screens are registered before one is shown: on the tablet, showCollection() makes
        // its split view from the registry by identifier.
        registerFriendsScreens();
        registerAccountScreens();
        registerDetailsScreens();
        seedAlice();
        ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
        // Collects alerts in place of showing them. The lambda holds this fixture's address, so
        // TearDown() has to remove it before the fixture is gone.
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts << alert; });
        // The Collection feed sorted by title: one section per starting letter.
        settings().setFriendCollectionFeedType(2);
        // In these tests 0 is the wall, 2 the small list and 1 the big list. Tests that want a
        // list overwrite this before they call showCollection().
        settings().setFriendCollectionViewType(0);
        // As the start-up's cover-size check leaves it on a phone.
        settings().setFlatWallCoversPerRowCount(4);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, perhaps with a stall still on. Both are
        // lifted first, so held requests do not hold up the rest of the teardown.
        service->stallCommand(QStringLiteral("GetFriendUserCollection"), std::chrono::milliseconds(0));
        service->stallCommand(QStringLiteral("GetFriendUserCollectionSections"), std::chrono::milliseconds(0));
        ErrorAlert::setPresenter({});
        // The cover queues belong to CoverDisplay and outlive the fixture. Cancelling drops what
        // still waits, and the wait lets running work end, so no cover work runs on while the
        // fixture is torn down.
        for (platform::OperationQueue *queue : {&CoverDisplay::coversCreateOperationQueue(), &CoverDisplay::coversLoadOperationQueue()}) {
            queue->cancelAllOperations();
            queue->waitUntilAllOperationsAreFinished();
        }
        FriendsTest::TearDown();
    }

    // `count` titles for anna, named after the words in turn so they spread over the letters,
    // each with a cover on the fake's image host.
    void giveAnnaTitles(int count, const QStringList &words = {"Amber", "Cinder", "Echo", "Granite", "Kestrel", "Silver"})
    {
        // The counter gives each call its own id prefix, FC1x and then FC2x, so a second call in
        // the same test adds new titles and does not meet the ids of the first.
        const QStringList ids = service->addGeneratedDiscTitles(QStringLiteral("FC%1x").arg(++generated), count);
        for (int i = 0; i < ids.size(); ++i) {
            // The words repeat in turn and the number has three digits: with the default words, i
            // = 7 gives "Cinder 007". The padding keeps text order equal to number order. i starts
            // at 0 in each call, so names may repeat between calls while ids do not.
            const QString name = QStringLiteral("%1 %2").arg(words.at(i % words.size())).arg(i, 3, 10, QLatin1Char('0'));
            // The hue moves on by 37 degrees for each title, so titles next to each other get
            // covers of clearly different colours.
            const QString cover = service->addImage(ids.at(i).toLower() + QStringLiteral(".jpg"),
                                                    coverPicture(QColor::fromHsv((i * 37) % 360, 120, 200)));
            service->renameDiscTitle(ids.at(i), name, cover);
            service->addTitleFromAnotherDevice(QStringLiteral("anna"), ids.at(i));
        }
    }

    static FriendUserPtr anna()
    {
        auto user = std::make_shared<FriendUser>();
        user->setUsername(QStringLiteral("anna"));
        user->setIsConfirmed(true);
        return user;
    }

    // With `pagesStalled` the page requests hang, so the queue is not waited for: only until the
    // sections are in.
    FriendsCollectionViewController *showCollection(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                                    ScreenHarness::Theme theme = ScreenHarness::Theme::White,
                                                    bool pagesStalled = false)
    {
        // Tests that loop over the themes come here once per round, and the harness of the round
        // before goes first. Callers take their pointers again from the screen returned here.
        harness.reset();
        auto &h = screen(device, theme);
        if (device == ScreenHarness::Device::Tablet) {
            // Kept in a member so that a test can look at the friends column afterwards. No friend
            // is set on this path: the split view is expected to have chosen one by the time it
            // has settled.
            split = platform::Registry::shared().make<platform::SplitViewController>(QStringLiteral("FVFriendsSCStoryboardIdentifier"));
            h.show(split);
            settleAll();
            // Gives null when the detail side shows another screen, so the caller has to check the
            // result.
            return dynamic_cast<FriendsCollectionViewController *>(
                static_cast<platform::NavigationController *>(split->detailViewController())->topViewController());
        }
        auto *collection = new FriendsCollectionViewController;
        auto *navigation = new FVBaseNavigationController(new FriendsViewController);
        h.show(navigation);
        // Settles the friends screen before the collection is pushed, so its own requests are
        // finished by then.
        settleAll();
        // The friend is set before the push and after the test has written its settings, so the
        // first sections request already carries the stored feed and sort.
        collection->setServerFriend(anna());
        navigation->pushViewController(collection, false);
        if (pagesStalled)
            EXPECT_TRUE(settleUntil([collection] { return collection->dataProvider()->friendCollectionSections().has_value(); }));
        else
            settleAll();
        return collection;
    }

    // Replies may start further requests (covers, a reload): settle until none is left.
    void settleAll()
    {
        // A round waits in the order in which work is handed on: friends replies, other requests,
        // cover loading, then cover creation. What one round starts is picked up by the next, up
        // to four times.
        for (int round = 0; round < 4; ++round) {
            settleFriendsQueue();
            settleRequests();
            CoverDisplay::coversLoadOperationQueue().waitUntilAllOperationsAreFinished();
            CoverDisplay::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        }
        harness->settle();
    }

    QStringList pageLog() const
    {
        QStringList pages;
        for (const RecordedRequest &r : service->peer().requests())
            if (r.query.value(QStringLiteral("command")) == QLatin1String("GetFriendUserCollection"))
                pages << r.query.value(QStringLiteral("from")) + QLatin1Char('_') + r.query.value(QStringLiteral("to"));
        return pages;
    }
    // Counts over the whole log. showCollection() does not clear it, so a test that shows the
    // screen more than once, or looks at later reloads, takes the count first and compares the
    // difference.
    int sectionRequests() const { return int(service->commandLog().count(QStringLiteral("GetFriendUserCollectionSections"))); }
    int coverRequests() const
    {
        int count = 0;
        for (const RecordedRequest &r : service->peer().requests())
            count += r.path.startsWith(QLatin1String("/images/"));
        return count;
    }

    // Null when the current child is not the wall, so a test can use it to check which mode is
    // shown. list() works the same way for both list sizes.
    static FriendsWallViewController *wall(FriendsCollectionViewController *screen)
    {
        return dynamic_cast<FriendsWallViewController *>(screen->currentChild());
    }
    static FriendsListViewController *list(FriendsCollectionViewController *screen)
    {
        return dynamic_cast<FriendsListViewController *>(screen->currentChild());
    }
    // Visible wall cells showing a title and a cover, and those showing a placeholder.
    static std::pair<int, int> wallCells(FriendsWallViewController *w)
    {
        int loaded = 0;
        int placeholders = 0;
        for (platform::CollectionViewCell *cell : w->wallCollectionView()->visibleCells()) {
            auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell);
            // A cell that the view still holds but that lies wholly outside its bounds is not on
            // screen and is not counted.
            if (!wallCell || !cell->frame().intersects(w->wallCollectionView()->bounds()))
                continue;
            // A cell with a title but still the placeholder picture counts in neither number, so
            // the two need not add up to the cells on screen. The cache keys tell the pictures
            // apart without comparing pixels.
            if (!wallCell->label()->text().isEmpty() && !wallCell->imageView()->image().isNull()
                && wallCell->imageView()->image().image().cacheKey() != wallCell->placeholder().image().cacheKey())
                ++loaded;
            else if (wallCell->label()->text().isEmpty())
                ++placeholders;
        }
        return {loaded, placeholders};
    }
    // Five minutes stands for "until switched off". A test that turns a stall on must not call
    // settleAll() before turning it off again, as that waits for the held requests.
    void stall(const char *command, bool on)
    {
        service->stallCommand(QString::fromLatin1(command), on ? std::chrono::minutes(5) : std::chrono::milliseconds(0));
    }

    QList<ShownErrorAlertPtr> alerts;
    // Set by the tablet path of showCollection() and replaced each time that path runs. It stays
    // null in phone tests.
    platform::SplitViewController *split = nullptr;
    int generated = 0;
};

TEST_F(FriendCollectionScreenTest, MenuRowsFollowDeviceFeedAndViewType)
{
    namespace Row = FriendsCollectionDropdownMenuRow;
    struct Case {
        bool tablet;
        qint64 feed;
        QStringList rows;
    };
    // The sort rows belong to feed 2. The view-type row belongs to the phone, so a tablet on feed
    // 1 has an empty menu; it changes the view with a bar button instead.
    const Case cases[] = {
        {false, 0, {Row::collectionViewType}},
        {false, 1, {Row::collectionViewType}},
        {false, 2, {Row::collectionViewType, Row::sortByType, Row::sortDirection}},
        {true, 1, {}},
        {true, 2, {Row::sortByType, Row::sortDirection}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tablet << "/" << c.feed);
        // The menu model reads the idiom and the settings directly, so its rows can be checked
        // without building a screen.
        platform::Device::setIdiom(c.tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        settings().setFriendCollectionFeedType(c.feed);
        EXPECT_EQ(FriendsCollectionDropdownMenuModel::menuRows(), c.rows);
    }
    // The idiom is global and would stay forced for later tests. The EXPECT in the loop does not
    // leave the test on failure, so this line is reached in that case too.
    platform::Device::resetIdiom();

    struct Title {
        qint64 viewType;
        const char *title;
    };
    // The row names the mode a tap leads to, not the present one: on the wall (0) it reads "List
    // Mode". Type 1, the big list, has neither title nor icon here.
    for (const Title &t : {Title{0, "List Mode"}, Title{2, "Wall Mode"}, Title{1, nullptr}}) {
        settings().setFriendCollectionViewType(t.viewType);
        EXPECT_EQ(FriendsCollectionDropdownMenuModel::titleByRow(Row::collectionViewType),
                  t.title ? QString::fromLatin1(t.title) : QString());
        EXPECT_EQ(FriendsCollectionDropdownMenuModel::iconByRow(Row::collectionViewType).isNull(), t.title == nullptr);
    }
    settings().setFriendCollectionSortByType(3);
    settings().setFriendCollectionSortDirection(1);
    EXPECT_EQ(FriendsCollectionDropdownMenuModel::titleByRow(Row::sortByType), QStringLiteral("Production Year"));
    EXPECT_EQ(FriendsCollectionDropdownMenuModel::titleByRow(Row::sortDirection), QStringLiteral("Descending"));
    EXPECT_EQ(FriendsCollectionDropdownMenuModel::accessoryTypeForRow(Row::collectionViewType),
              platform::TableViewCell::AccessoryType::None);
    QStringList sortTypes;
    for (const QVariant &item : FriendsCollectionDropdownMenuModel::sortByItems())
        sortTypes << item.toMap().value(QStringLiteral("sortByType")).toString();
    // Sort types 1 and 5 are not offered. The order matters as well, since it is the order of the
    // choices.
    EXPECT_EQ(sortTypes, (QStringList{"0", "2", "3", "4", "6", "7", "8"}));
}

TEST_F(FriendCollectionScreenTest, PhoneWallLoadsOnlyVisiblePagesAndCoversAndShowsTheIndex)
{
    giveAnnaTitles(250);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        // Cleared in each round, so the page list and the cover count below belong to one theme.
        service->peer().clearRequests();
        // Has to come before the screen is shown, or the first pages could arrive before the
        // placeholders are looked at.
        stall("GetFriendUserCollection", true);
        FriendsCollectionViewController *collection = showCollection(ScreenHarness::Device::Phone, theme, true);
        FriendsWallViewController *w = wall(collection);
        ASSERT_TRUE(w);
        // Sections are in, no page yet: the wall shows placeholders under its letter headers.
        EXPECT_EQ(w->wallCollectionView()->numberOfSections(), 6);
        EXPECT_EQ(w->wallLayout()->wallHeaderHeight(), 20);
        EXPECT_FALSE(collection->sectionIndexView()->isHidden());
        EXPECT_EQ(collection->sectionIndexView()->indexes(), (QStringList{"A", "C", "E", "G", "K", "S"}));
        EXPECT_GT(wallCells(w).second, 0);
        EXPECT_EQ(w->pendingCoverRequests(), 0) << "placeholders ask for no cover";
        harness->saveScreenshot(QStringLiteral("friend-collection-wall"));

        // A placeholder cannot be opened.
        harness->tap(w->wallCollectionView()->visibleCells().first());
        EXPECT_EQ(collection->navigationController()->topViewController(), collection);

        stall("GetFriendUserCollection", false);
        settleAll();
        const auto [loaded, placeholders] = wallCells(w);
        EXPECT_GT(loaded, 8);
        EXPECT_EQ(placeholders, 0);
        QStringList pages = pageLog();
        pages.sort();
        // The top of the wall lies on page 1, which brings its neighbour, page 2. The third page,
        // 201_250, has to stay unasked until the wall is scrolled.
        EXPECT_EQ(pages, (QStringList{"101_200", "1_100"})) << "only the pages around what is visible";
        // Each title has its own cover file, so at least one request per loaded cell is due. The
        // margin of 4 above that equals one row at the four covers set in SetUp().
        EXPECT_GE(coverRequests(), loaded) << "covers come from the image host";
        EXPECT_LE(coverRequests(), loaded + 4) << "covers only for the cells on screen";
        harness->saveScreenshot(QStringLiteral("friend-collection-wall-loaded"));
    }
}

TEST_F(FriendCollectionScreenTest, PhoneListScrolledToItsMiddleAsksThosePagesOnceAndOpensATitle)
{
    settings().setFriendCollectionViewType(2);
    giveAnnaTitles(250);
    FriendsCollectionViewController *collection = showCollection();
    FriendsListViewController *l = list(collection);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->viewType(), FriendsCollectionChildInterface::SmallList);
    // The stored feed and sort come with the friend: one sections request, not one per setting.
    EXPECT_EQ(sectionRequests(), 1);
    ASSERT_TRUE(collection->dataProvider()->friendCollectionSections());
    // Flat index 150 is on page 2, which came with page 1 when the screen opened. Scrolling there
    // adds its other neighbour, 201_250, and must not ask page 2 again.
    const IndexPath middle = FriendsCollectionViewController::indexPathForIndex(*collection->dataProvider()->friendCollectionSections(), 150);
    l->tableView()->scrollToRowAtIndexPath(middle, platform::TableView::ScrollPosition::Top, false);
    settleAll();
    QStringList pages = pageLog();
    EXPECT_TRUE(pages.contains(QStringLiteral("101_200")));
    EXPECT_TRUE(pages.contains(QStringLiteral("201_250")));
    // removeDuplicates() returns how many entries it took out, so 0 means that the log held no
    // page twice. It changes the list, which is why the other checks on it come first.
    EXPECT_EQ(pages.removeDuplicates(), 0) << "no page asked twice";
    auto *row = dynamic_cast<FVMoviesTableViewCell *>(l->tableView()->cellForRowAtIndexPath(middle));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->mainLabel()->text().isEmpty());
    EXPECT_TRUE(row->textPlaceholderImageView()->isHidden());
    EXPECT_FALSE(row->coverImageView()->image().isNull());
    harness->saveScreenshot(QStringLiteral("friend-collection-list"));
    // Here the theme changes on the living screen, with its loaded rows in place; other tests
    // build a new screen for each theme.
    harness->setTheme(ScreenHarness::Theme::Black);
    harness->settle();
    harness->saveScreenshot(QStringLiteral("friend-collection-list"));

    ASSERT_TRUE(harness->tapRow(l->tableView(), middle.section(), middle.row()));
    settleAll();
    auto *details = dynamic_cast<FVCollectionItemDetailsViewController *>(collection->navigationController()->topViewController());
    ASSERT_TRUE(details);
}

TEST_F(FriendCollectionScreenTest, TheIndexNeedsTwentySixTitlesInTwoSectionsAndPullToRefreshReloads)
{
    giveAnnaTitles(25);
    FriendsCollectionViewController *collection = showCollection();
    EXPECT_TRUE(collection->sectionIndexView()->isHidden()) << "25 titles";
    // The wall's right offset makes room for the index, so it has to be 0 while the index is
    // hidden.
    EXPECT_EQ(wall(collection)->wallLayout()->rightOffset(), 0);

    giveAnnaTitles(1);
    // Stands in for the pull: the control is put into its refreshing state and then reports the
    // change. The reload has to end that state, which is checked after settling.
    collection->refreshControl()->beginRefreshing();
    collection->refreshControl()->sendActions(platform::Control::ValueChanged);
    settleAll();
    EXPECT_FALSE(collection->refreshControl()->isRefreshing());
    EXPECT_FALSE(collection->sectionIndexView()->isHidden()) << "26 titles";
    EXPECT_GT(wall(collection)->wallLayout()->rightOffset(), 0);

    // One section, however long, has neither index nor headers.
    collection->dataProvider()->setSearchFilter(QStringLiteral("Amber"));
    settleAll();
    // The search matches six of the 26 titles: numbers 0, 6, 12, 18 and 24 of the first call and
    // the single one of the second. They share the letter A, so one section is left.
    ASSERT_EQ(collection->dataProvider()->friendCollectionSections()->size(), 1);
    EXPECT_TRUE(collection->sectionIndexView()->isHidden());
    EXPECT_EQ(wall(collection)->wallLayout()->wallHeaderHeight(), 0);

    // A section index past the end does nothing.
    const QPointF offset = wall(collection)->wallCollectionView()->contentOffset();
    wall(collection)->scrollToSectionIndex(7);
    EXPECT_EQ(wall(collection)->wallCollectionView()->contentOffset(), offset);
}

TEST_F(FriendCollectionScreenTest, PhoneMenuSwitchesTheViewAndItsRowReadsTheOtherMode)
{
    giveAnnaTitles(40);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        // Set again in each round, because the round before ends in list mode and leaves 2 in the
        // settings.
        settings().setFriendCollectionViewType(0);
        FriendsCollectionViewController *collection = showCollection(ScreenHarness::Device::Phone, theme);
        collection->actionButtonPressed(collection->dropdownMenuButton());
        harness->settle();
        DropdownMenuViewController *menu = collection->dropdownMenuViewController();
        ASSERT_TRUE(menu && menu->isShown());
        auto *first = dynamic_cast<FVMenuStandartTableViewCell *>(ScreenHarness::cellAt(menu->tableView(), 0, 0));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->mainLabel()->text(), QStringLiteral("List Mode"));
        // A phone on feed 2 has the view-type row and both sort rows.
        EXPECT_EQ(menu->menuRows().size(), 3);
        harness->saveScreenshot(QStringLiteral("friend-collection-menu"));

        ASSERT_TRUE(harness->tapRow(menu->tableView(), 0, 0));
        settleAll();
        EXPECT_FALSE(menu->isShown());
        ASSERT_TRUE(list(collection));
        EXPECT_EQ(settings().friendCollectionViewType(), 2);
        // Opened a second time from list mode, the same row has to offer the way back to the wall.
        collection->actionButtonPressed(collection->dropdownMenuButton());
        harness->settle();
        auto *again = dynamic_cast<FVMenuStandartTableViewCell *>(
            ScreenHarness::cellAt(collection->dropdownMenuViewController()->tableView(), 0, 0));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->mainLabel()->text(), QStringLiteral("Wall Mode"));
    }
}

// The sort direction chooser draws its arrows in the theme's title colour: they were black on
// the black theme.
TEST_F(FriendCollectionScreenTest, SortDirectionArrowsTakeTheThemesTitleColour)
{
    giveAnnaTitles(10);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        FriendsCollectionViewController *collection = showCollection(ScreenHarness::Device::Phone, theme);
        collection->actionButtonPressed(collection->dropdownMenuButton());
        harness->settle();
        DropdownMenuViewController *menu = collection->dropdownMenuViewController();
        ASSERT_TRUE(menu && menu->isShown());
        // The row is looked up by its key because its position depends on device and feed.
        // indexOf() gives -1 when it is missing, which the next line catches before the tap.
        const int directionRow = int(menu->menuRows().indexOf(FriendsCollectionDropdownMenuRow::sortDirection));
        ASSERT_GE(directionRow, 0);
        ASSERT_TRUE(harness->tapRow(menu->tableView(), 0, directionRow));
        settleAll();
        auto *chooser = dynamic_cast<Chooser *>(collection->navigationController()->topViewController());
        ASSERT_TRUE(chooser) << "the direction chooser is pushed";
        const QImage shot(harness->saveScreenshot(QStringLiteral("friend-collection-sort-direction")));
        // Turns window coordinates into pixels of the picture, which may be larger than the
        // window: a picture twice as wide gives 2.
        const double scale = shot.width() / harness->window().bounds().width();
        const QColor title = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, chooser->applicationTheme());
        for (int row = 0; row < chooser->tableView()->numberOfRowsInSection(0); ++row) {
            SCOPED_TRACE(row);
            platform::TableViewCell *cell = ScreenHarness::cellAt(chooser->tableView(), 0, row);
            ASSERT_TRUE(cell && !cell->imageView()->image().isNull());
            // Converted to window coordinates, because the screenshot shows the whole window and
            // not the cell.
            const QRectF icon = cell->imageView()->convertRectTo(cell->imageView()->bounds(), nullptr);
            // The icon's most opaque-looking pixel: the one farthest from the cell's background.
            const QRgb background = shot.pixel(int((icon.left() - 4) * scale), int(icon.center().y() * scale));
            // Starts at the background with distance 0, so an icon that left no visible pixel
            // would be compared as background colour.
            QRgb drawn = background;
            // Sums the differences of red, green and blue, so the result runs from 0 for equal
            // colours to 3 * 255 = 765 for black against white.
            const auto distance = [](QRgb a, QRgb b) {
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            };
            for (int y = int(icon.top() * scale); y < int(icon.bottom() * scale); ++y)
                for (int x = int(icon.left() * scale); x < int(icon.right() * scale); ++x)
                    if (distance(shot.pixel(x, y), background) > distance(drawn, background))
                        drawn = shot.pixel(x, y);
            // A difference of up to 40 of the possible 765 is accepted. A black arrow where the
            // title colour is white would be off by 765.
            EXPECT_LE(distance(drawn, title.rgb()), 40) << "drawn " << QColor(drawn).name().toStdString();
        }
    }
}

TEST_F(FriendCollectionScreenTest, SearchReloadsOnEveryChangeAndCancelReloadsOnlyWithText)
{
    giveAnnaTitles(60);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        FriendsCollectionViewController *collection = showCollection(ScreenHarness::Device::Phone, theme);
        // The log runs on from theme to theme, so the counts below are compared with this start
        // value.
        const int before = sectionRequests();
        collection->searchButtonDidPress();
        harness->settle();
        ASSERT_TRUE(collection->isSearchBarActive());
        ASSERT_TRUE(collection->searchBar());
        EXPECT_TRUE(collection->navigationItem()->rightBarButtonItems().isEmpty());
        harness->type(collection->searchBar()->textField()->editor(), QStringLiteral("K"));
        // Settled after each key, so the first reload has ended before the second letter starts
        // its own and both are counted.
        settleAll();
        harness->type(collection->searchBar()->textField()->editor(), QStringLiteral("e"));
        settleAll();
        EXPECT_EQ(sectionRequests(), before + 2) << "a reload per keystroke";
        EXPECT_EQ(service->lastRequestOf(QStringLiteral("GetFriendUserCollectionSections")).query.value(QStringLiteral("searchfilter")),
                  QStringLiteral("Ke"));
        // Only "Kestrel" contains "Ke", and every sixth of the 60 titles has that word, which
        // leaves 10.
        EXPECT_EQ(collection->dataProvider()->pagedArray()->count(), 10);
        harness->saveScreenshot(QStringLiteral("friend-collection-search"));

        // The keyboard lifts the child's content and the index by its height, and gives it back.
        const double bottom = wall(collection)->scrollViewInsets().bottom();
        const QRectF screenRect = harness->window().bounds();
        platform::Keyboard::postWillShow(QRectF(0, screenRect.height() - 300, screenRect.width(), 300), 0.25);
        // Sent a second time on purpose: the inset has to grow by 300 from the value read before,
        // not by 600.
        platform::Keyboard::postWillShow(QRectF(0, screenRect.height() - 300, screenRect.width(), 300), 0.25);
        harness->settle();
        EXPECT_TRUE(collection->isKeyboardOnScreen());
        EXPECT_EQ(wall(collection)->scrollViewInsets().bottom(), bottom + 300) << "once, however often it is told";
        EXPECT_EQ(collection->sectionIndexViewBottomConstraint(), 300);
        platform::Keyboard::postWillHide(QRectF(0, screenRect.height(), screenRect.width(), 300), 0.25);
        harness->settle();
        EXPECT_EQ(wall(collection)->scrollViewInsets().bottom(), bottom);
        EXPECT_EQ(collection->sectionIndexViewBottomConstraint(), 0);

        collection->searchBarCancelButtonDidPress();
        settleAll();
        // Two keystrokes and one cancel make three. This cancel reloads because a filter was set,
        // and the request after it carries no filter.
        EXPECT_EQ(sectionRequests(), before + 3);
        EXPECT_FALSE(service->lastRequestOf(QStringLiteral("GetFriendUserCollectionSections")).query.contains(QStringLiteral("searchfilter")));
        EXPECT_EQ(collection->dataProvider()->pagedArray()->count(), 60);
        ASSERT_TRUE(collection->titleView());
        EXPECT_EQ(collection->titleView()->usernameLabel()->text(), QStringLiteral("anna"));
        EXPECT_EQ(collection->navigationItem()->rightBarButtonItems().size(), 2);

        // Opens and closes the search without text. No filter was set, so the sections on screen
        // are still right and the count must not move.
        collection->searchButtonDidPress();
        collection->searchBarCancelButtonDidPress();
        settleAll();
        EXPECT_EQ(sectionRequests(), before + 3) << "an empty search reloads nothing";
    }
}

// Escape in the search field used to do nothing: the field lets the key pass and a pushed
// screen has no Cancel of its own, so only a click on the bar's Cancel left the search.
TEST_F(FriendCollectionScreenTest, EscapeInTheSearchFieldCancelsTheSearch)
{
    giveAnnaTitles(60);
    FriendsCollectionViewController *collection = showCollection();
    // The search button is the second item on the right. value(1) gives null when there are fewer,
    // so the ASSERT fails in place of a read past the end.
    platform::BarButtonItem *search = collection->navigationItem()->rightBarButtonItems().value(1);
    ASSERT_TRUE(search && search->view());
    harness->clickInWindow(search->view());
    settleAll();
    ASSERT_TRUE(collection->isSearchBarActive());
    // The keys below are sent to the window and not to the field, so they reach it just because it
    // has the focus.
    ASSERT_EQ(ScreenHarness::focusWidget(), collection->searchBar()->textField()->editor());
    harness->typeInWindow(QStringLiteral("Ke"));
    settleAll();
    EXPECT_EQ(collection->dataProvider()->pagedArray()->count(), 10);
    EXPECT_TRUE(harness->layoutIsSound());

    // Goes to the focused editor first. The field does not use the key, so it has to travel on to
    // something that ends the search.
    harness->pressKeyInWindow(Qt::Key_Escape);
    settleAll();
    EXPECT_FALSE(collection->isSearchBarActive());
    EXPECT_EQ(collection->dataProvider()->pagedArray()->count(), 60);
    // The title bar has to return to its normal state as well, with the two buttons that the
    // search had replaced.
    EXPECT_EQ(collection->navigationItem()->rightBarButtonItems().size(), 2);
    EXPECT_TRUE(harness->layoutIsSound());
}

TEST_F(FriendCollectionScreenTest, RepeatedPageFailuresRaiseOneAlertAtATime)
{
    giveAnnaTitles(350);
    settings().setFriendCollectionViewType(2);
    // Set before the screen is shown, so the very first pages fail. The sections request is not
    // affected, and the list still has its rows to scroll.
    service->setStatusOverride(QStringLiteral("GetFriendUserCollection"), QStringLiteral("failed"), QStringLiteral("Down"));
    FriendsCollectionViewController *collection = showCollection();
    // A copy, so the positions below can be worked out without going back to the provider.
    const auto sections = *collection->dataProvider()->friendCollectionSections();
    auto *table = list(collection)->tableView();
    // With 100 titles to a page, these indexes are on pages 2, 4 and 1, so the list keeps asking
    // for pages that fail.
    for (qint64 index : {150, 320, 10}) {
        table->scrollToRowAtIndexPath(FriendsCollectionViewController::indexPathForIndex(sections, index),
                                      platform::TableView::ScrollPosition::Top, false);
        settleAll();
    }
    // The first alert has not been answered, so the failures that follow add none. Its message is
    // the text the service sent.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->message, QStringLiteral("Down"));
    EXPECT_TRUE(collection->view()->viewWithTag(FriendsCollectionViewController::progressTag) == nullptr);

    // Once its button is pressed, the next failure alerts again.
    alerts.first()->pressButton();
    // Index 200 is the first title of page 3. That page failed before and was not kept, so it is
    // asked again and fails again.
    table->scrollToRowAtIndexPath(FriendsCollectionViewController::indexPathForIndex(sections, 200),
                                  platform::TableView::ScrollPosition::Top, false);
    settleAll();
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(FriendCollectionScreenTest, AChangedCollectionBetweenPagesReloadsOnce)
{
    giveAnnaTitles(250);
    settings().setFriendCollectionViewType(2);
    FriendsCollectionViewController *collection = showCollection();
    // Counted after the screen has settled, so the first sections request is not part of the
    // difference.
    const int before = sectionRequests();
    const qint64 stamp = *collection->dataProvider()->currentTimestamp();
    service->setSynchronizedDate(QStringLiteral("anna"), QDateTime::fromSecsSinceEpoch(stamp + 60, QTimeZone::utc()));
    const auto sections = *collection->dataProvider()->friendCollectionSections();
    // Index 240 is on page 3, which the opening of the list did not ask. Its reply is the first to
    // carry the new date, and that starts the reload.
    list(collection)->tableView()->scrollToRowAtIndexPath(FriendsCollectionViewController::indexPathForIndex(sections, 240),
                                                          platform::TableView::ScrollPosition::Top, false);
    settleAll();
    EXPECT_EQ(sectionRequests(), before + 1);
    EXPECT_EQ(collection->dataProvider()->currentTimestamp(), stamp + 60);
    // A changed collection is handled by the reload alone and is not shown to the user as an
    // error.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FriendCollectionScreenTest, TabletFeedsSegmentsLoadingAndTheFriendsColumn)
{
    giveAnnaTitles(120);
    for (const auto theme : {ScreenHarness::Theme::Black, ScreenHarness::Theme::White}) {
        // Written again in each round, because the round before ends on feed 0 in the big list.
        settings().setFriendCollectionFeedType(2);
        settings().setFriendCollectionViewType(0);
        // As the start-up's cover-size check leaves it on a tablet.
        settings().setFlatWallCoversPerRowCount(7);
        FriendsCollectionViewController *collection = showCollection(ScreenHarness::Device::Tablet, theme);
        ASSERT_TRUE(collection);
        ASSERT_TRUE(collection->serverFriend());
        ASSERT_TRUE(wall(collection));
        // The segments are numbered like the feed types, so feed 2 selects segment 2.
        EXPECT_EQ(collection->segmentedControl()->selectedSegmentIndex(), 2);
        EXPECT_TRUE(collection->dropdownMenuButton()->isEnabled());
        // The column is narrower than the screen: fewer covers a row, none bigger than full-screen ones.
        EXPECT_LT(wall(collection)->wallLayout()->coversPerRowCount(), 7);
        // Compares the cover width in the narrower column with what the layout works out for seven
        // covers across a width of 1024.
        EXPECT_LE(wall(collection)->wallLayout()->wallCoverSize().width(),
                  FriendsWallViewFlowLayout::metrics(true, 7, FriendsCollectionViewController::sectionIndexViewWidth, 1024, 1024)
                      .coverSize.width());
        harness->saveScreenshot(QStringLiteral("friend-collection-wall"));

        // The menu in a popover holding a navigation controller, without the view-type row.
        collection->actionButtonPressed(collection->dropdownMenuButton());
        harness->settle();
        auto *menuNavigation = dynamic_cast<platform::NavigationController *>(collection->presentedViewController());
        ASSERT_TRUE(menuNavigation);
        EXPECT_EQ(menuNavigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
        EXPECT_EQ(menuNavigation->topViewController(), collection->dropdownMenuViewController());
        // Feed 2 has three rows on the phone. The view-type row is missing here, which leaves the
        // two for sorting.
        EXPECT_EQ(collection->dropdownMenuViewController()->menuRows().size(), 2);
        harness->saveScreenshot(QStringLiteral("friend-collection-menu"));
        // Closed before the profile opens, because the next check reads presentedViewController()
        // again and must not find the menu.
        collection->dismiss(false);
        harness->settle();

        // The friend's profile in a popover from the title view.
        collection->openUserProfileDidTap(collection->titleView());
        harness->settle();
        auto *profileNavigation = dynamic_cast<platform::NavigationController *>(collection->presentedViewController());
        ASSERT_TRUE(profileNavigation);
        EXPECT_EQ(profileNavigation->popoverPresentationController()->sourceView(), collection->titleView());
        EXPECT_TRUE(dynamic_cast<ProfileViewController *>(profileNavigation->topViewController()));
        collection->dismiss(false);
        harness->settle();

        // The big list, through the view-type button.
        collection->collectionViewTypeBarButtonDidPress();
        // Two presses are needed to get from the wall to the big list, and the screen settles
        // after the first so that the second starts from a finished change.
        settleAll();
        collection->collectionViewTypeBarButtonDidPress();
        settleAll();
        ASSERT_TRUE(list(collection));
        EXPECT_TRUE(list(collection)->isBig());
        EXPECT_EQ(settings().friendCollectionViewType(), 1);

        // Another feed shows "Loading..." until its sections arrive.
        stall("GetFriendUserCollectionSections", true);
        collection->segmentedControl()->setSelectedSegmentIndex(0);
        // The handler is called directly after the new index is set, as a tap on the segment would
        // do both.
        collection->segmentChanged();
        // Settles the harness alone: settleAll() would wait for the sections request that is being
        // held, and the loading state could not be seen.
        harness->settle();
        EXPECT_TRUE(collection->view()->viewWithTag(FriendsCollectionViewController::progressTag));
        EXPECT_FALSE(collection->dropdownMenuButton()->isEnabled());
        stall("GetFriendUserCollectionSections", false);
        settleAll();
        EXPECT_FALSE(collection->view()->viewWithTag(FriendsCollectionViewController::progressTag));
        EXPECT_EQ(settings().friendCollectionFeedType(), 0);
        harness->saveScreenshot(QStringLiteral("friend-collection-list"));

        // A title opens with the friends column closed; coming back opens it once.
        auto *base = dynamic_cast<BaseSplitViewController *>(split);
        ASSERT_TRUE(base);
        // The column has to be open at the start, or finding it closed after the tap would prove
        // nothing.
        ASSERT_TRUE(base->isMasterViewControllerOpened());
        ASSERT_TRUE(harness->tapRow(list(collection)->tableView(), 0, 0));
        settleAll();
        EXPECT_FALSE(base->isMasterViewControllerOpened());
        // The screen remembers that it closed the column, so that coming back knows to open it
        // again.
        EXPECT_TRUE(collection->shouldOpenMasterViewController());
        collection->navigationController()->popViewController(false);
        settleAll();
        EXPECT_TRUE(base->isMasterViewControllerOpened());
        // The mark is cleared once it has been used, so a later return does not open a column that
        // was closed in the meantime.
        EXPECT_FALSE(collection->shouldOpenMasterViewController());
    }
}
