/*
 * Drives the whole details screen, and in two tests the list it is opened from, against the fake
 * service and the catalogue. Many tests store a disc or leave it on the service only, open it, and
 * check the commands sent since a noted log position, the content sections, the top cell or the
 * toolbar. Opening waits for the loads, so these checks need no waiting of their own; a test that
 * changes the record or posts a notification later must wait again. The list tests use RatingList,
 * which has its own harness, in place of the fixture's open().
 */
#include "DetailsScreenFixture.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "details/DetailsRecordLoader.h"
#include "details/DetailsSection.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "details/DetailsTopViewModel.h"
#include "model/DetailsRow.h"
#include "model/SerieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/foundation/Device.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "ui/services/DetailsPlayMenu.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/TextMeasure.h"
#include "personal/PersonalScreens.h"
#include "personal/RateCollectionItemViewController.h"
#include "service/User.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "settings/ListViewSettings.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/RatingView.h"
#include "ui/theme/ThemeKeys.h"
#include "support/JpegBytes.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QScopeGuard>
#include <QSize>
#include <QWidget>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

// Keeps, in the order sent, the commands that start with "Load" or have "Cover" anywhere in their
// name, so that other traffic does not disturb a comparison.
QStringList loadCommands(const QStringList &commands)
{
    QStringList loads;
    for (const QString &command : commands)
        if (command.startsWith(QLatin1String("Load")) || command.contains(QLatin1String("Cover")))
            loads.append(command);
    return loads;
}

// An item with this user counts as somebody else's copy, even when the same id is in the user's
// own catalogue.
std::shared_ptr<User> friendUser()
{
    auto user = User::create();
    user->setPermissions(UserPermissionFriend);
    return user;
}

// The record itself comes from the catalogue, so the list of load commands must hold exactly the
// trailer and the rating, in that order. A command for the title itself or its covers would make
// the comparison fail.
TEST_F(DetailsScreenTest, AStoredDiscOpensFromTheCatalogueAndAskesOnlyForItsTrailerAndRating)
{
    storeDisc(QStringLiteral("D5001"));
    service->setTrailerId(username, QStringLiteral("D5001"), QStringLiteral("yt-42"));
    const qsizetype from = logSize();
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    EXPECT_TRUE(details->recordLoader().isInCollection());
    EXPECT_EQ(loadCommands(commandsSince(from)),
              (QStringList{QStringLiteral("LoadDiscTitleMobileTrailer"), QStringLiteral("LoadElementRating")}));
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("youtube_trailer_id")).toString(), QStringLiteral("yt-42"));
    DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->playButton()->titleForSegment(0), QStringLiteral("TRAILER"));
    // Tag 1 belongs to the trailer button and tag 2 to the player, as the play menu cases further
    // down show.
    EXPECT_EQ(top->playButton()->tag(), 1);
    EXPECT_EQ(top->playButton()->alpha(), 1);
    EXPECT_FALSE(details->mediaLoader().frontCoverBoxed().isNull());

    // The same record again reloads nothing.
    const qsizetype again = logSize();
    details->setItemObj(details->itemObj());
    waitForLoads(details);
    // This looks at the whole log and not just the load commands, so any request at all fails the
    // test.
    EXPECT_TRUE(commandsSince(again).isEmpty());

    // A stored trailer id is not asked for again.
    auto withTrailer = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    // The id is put on the new record before the screen gets it, because the screen decides from
    // the record whether to ask.
    withTrailer->setDataValue(QStringLiteral("stored"), QStringLiteral("youtube_trailer_id"));
    const qsizetype stored = logSize();
    details->setItemObj(withTrailer);
    waitForLoads(details);
    EXPECT_FALSE(commandsSince(stored).contains(QStringLiteral("LoadDiscTitleMobileTrailer")));
}

// Beside ten stars the phone's text column used to cut "9.0 (7.8)" to "9.0 …": the service
// rating was never seen.
TEST_F(DetailsScreenTest, TheTopViewShowsBothRatingFiguresWhole)
{
    storeDisc(QStringLiteral("D5001"));
    auto rated = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    rated->setDataValue(7.8, QStringLiteral("rating"));
    // The figure under "_rating" comes first and the one under "rating" follows in brackets: 9 and
    // 7.8 give "9.0 (7.8)".
    rated->setDataValue(9, QStringLiteral("_rating"));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), device);
        DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
        ASSERT_TRUE(top);
        // The rated model goes into the cell by hand after the loads are over. Opening asks the
        // service for the rating and stores it, so a record opened with 7.8 could lose that figure
        // before it is checked.
        top->configure(DetailsTopViewModel(*rated));
        screen().settle();
        platform::Label *label = top->ratingLabel();
        ASSERT_EQ(label->text(), QStringLiteral("9.0 (7.8)"));
        EXPECT_FALSE(label->isHidden());
        // text() stays whole even when the drawing is cut short. The lines are therefore measured
        // with the label's real font, width and line limit, then joined and compared with the full
        // text.
        const QStringList shown = platform::TextMeasure::lines(label->attributedText(), label->effectiveFont(),
                                                               label->bounds().width(), label->numberOfLines());
        EXPECT_EQ(shown.join(QString()).toStdString(), label->text().toStdString());
        EXPECT_FALSE(label->frame().intersects(top->ratingView()->frame()));
        EXPECT_FALSE(label->frame().intersects(top->playButton()->frame()));
        EXPECT_TRUE(label->frame().intersects(top->ratingContainerView()->frame())) << "a tap on the figures rates";
        EXPECT_TRUE(screen().layoutIsSound());
    }
}

// There are two reasons to ask the service: the title is not in the catalogue, or it is there but
// the record at hand belongs to a friend. In the second case isInCollection() is still true, so
// that flag alone does not tell where the data came from.
TEST_F(DetailsScreenTest, ASearchResultAndAFriendsCopyLoadFromTheServiceWithoutPersonalData)
{
    // Owned on another device only: not in the catalogue, so the service answers.
    addOnServiceOnly(QStringLiteral("D5002"));
    const qsizetype from = logSize();
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    EXPECT_FALSE(details->recordLoader().isInCollection());
    EXPECT_TRUE(details->itemObj()->isCloud());
    // A stored disc needs two load commands, trailer and rating. Three or more mean that the
    // record itself was fetched as well.
    EXPECT_GE(loadCommands(commandsSince(from)).size(), 3) << commandsSince(from).join(u',').toStdString();
    EXPECT_EQ(details->itemObj()->conclusiveTitle(), QStringLiteral("Quiet Water"))
        << alerts.join(u',').toStdString();

    // A friend's copy of a title the user owns: the service's data, no personal section, and
    // a changed rating never saved over the user's own row.
    storeDisc(QStringLiteral("D5001"));
    // The figure is one the user's own row must not hold, so the count at the end finds any write
    // that lands there.
    service->setElementRating(username, QStringLiteral("D5001"), QStringLiteral("9.5"));
    auto friendsCopy = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    friendsCopy->setUser(friendUser());
    const qsizetype friendFrom = logSize();
    details = open(friendsCopy);
    EXPECT_TRUE(details->recordLoader().isInCollection());
    // The filter matches part of a name, so LoadDiscTitleMobileTrailer counts too. More than one
    // match is needed to show that the title was loaded and not just its trailer.
    EXPECT_FALSE(loadCommands(commandsSince(friendFrom)).filter(QStringLiteral("LoadDiscTitle")).size() <= 1)
        << commandsSince(friendFrom).join(u',').toStdString();
    EXPECT_FALSE(details->detailsContentProvider().sectionIndex(DetailsSectionType::Case::personalData));
    EXPECT_EQ(details->itemObj()->serviceRating().toDouble(), 9.5);
    // Read from the table itself, because the record in memory does carry 9.5.
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where id_on_server = 'D5001' and rating = 9.5")), 0);
}

// A friend's title as the demo service names it, opened on a tablet of scale 1, which asks for
// the big thumbnail: the demo's titles offered no such size and showed the placeholder where
// their friends' list had shown the cover.
TEST_F(DetailsScreenTest, AFriendsTitleShowsItsCoverOnTheTablet)
{
    const double scale = platform::Device::scale();
    // The scale is process-wide, and a failed ASSERT leaves the test early; the guard puts the old
    // value back either way.
    const auto restore = qScopeGuard([scale] { platform::Device::setScale(scale); });
    const QString id = service->addGeneratedDiscTitles(QStringLiteral("DJ"), 1).first();
    const QColor red(220, 30, 30);
    // A cover of one plain colour lets a single pixel tell it from the placeholder.
    service->renameDiscTitle(id, QStringLiteral("Amber 1"),
                             service->addImage(QStringLiteral("dj1s.jpg"), plainJpeg(QSize(280, 400), red)));
    auto friendsTitle = DiscItem::discTitleWithServiceId(id);
    friendsTitle->setUser(friendUser());
    // Set once the harness has taken its device's scale.
    auto *details = open(friendsTitle, ScreenHarness::Device::Tablet, ScreenHarness::Theme::White,
                         [](FVCollectionItemDetailsViewController &) { platform::Device::setScale(1); });
    ASSERT_FALSE(details->recordLoader().isInCollection());
    DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
    ASSERT_TRUE(top);
    platform::ImageView *cover = top->coverBoxedImageView();
    // The picture is taken of the window, so the cover's rectangle must be in window coordinates
    // before its centre can be looked up.
    const QRect drawn = cover->convertRectTo(cover->bounds(), &screen().window()).toRect();
    const QColor middle = screen().shownOnScreen().pixelColor(drawn.center());
    // The differences of the three channels are added up, leaving room for JPEG and scaling
    // losses: a pixel of (224, 27, 33) is 4 + 3 + 3 = 10 away from the red and passes.
    EXPECT_LT(qAbs(middle.red() - red.red()) + qAbs(middle.green() - red.green()) + qAbs(middle.blue() - red.blue()), 40)
        << "the cover, not the placeholder: " << middle.name().toStdString();
    EXPECT_TRUE(screen().layoutIsSound());
}

// The phone's list of stored discs, each row's second line showing the rating the list shows.
struct RatingList {
    // The settings are written before the controllers are built, so the first layout already uses
    // them. View type 2 gives the table list that row() looks for. The two controller pointers do
    // not own anything and are good only as long as the screen member shows them.
    explicit RatingList(const QString &serviceId) : id(serviceId)
    {
        platform::SettingsStore::standard().setValue(QStringLiteral("DiscItemUpperRow1"), QString());
        platform::SettingsStore::standard().setValue(QStringLiteral("DiscItemUpperRow2"), QStringLiteral("conclusiveRating"));
        ListViewSettings::shared().setCollectionViewType(2);
        navigation = new FVBaseNavigationController(new FVCollectionViewController);
        screen.show(navigation);
        collection = dynamic_cast<FVCollectionViewController *>(navigation->topViewController());
    }
    // Finds the cell anew on each call, since a rebuilt list may use another one; do not keep the
    // pointer across rebuildList(). Only visible rows are searched. The result is null when the
    // list is not a table, the title is not in view or the cell has another type, so callers
    // assert it first.
    FVMoviesTableViewCell *row() const
    {
        auto *list = collection ? dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController()) : nullptr;
        if (!list)
            return nullptr;
        for (const platform::IndexPath &path : list->tableView()->indexPathsForVisibleRows())
            if (list->itemAtIndexPath(path)->serviceId() == id)
                return dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(list->tableView(), path.section(), path.row()));
        return nullptr;
    }
    // Opens the details by a click on the row, as a user would, and waits for the media queue
    // alone, not for the friends' collection queue. Null means that there was no row, that
    // something else came on top, or that the loads did not end within 20 seconds.
    FVCollectionItemDetailsViewController *openDetails()
    {
        if (!row())
            return nullptr;
        screen.clickInWindow(row());
        auto *details = dynamic_cast<FVCollectionItemDetailsViewController *>(navigation->topViewController());
        if (!details || !platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details] {
                return details->mediaLoader().queue().operationCount() == 0;
            }))
            return nullptr;
        screen.settle();
        return details;
    }

    QString id;
    ScreenHarness screen;
    FVBaseNavigationController *navigation = nullptr;
    FVCollectionViewController *collection = nullptr;
};

// Opening the details asks the service for the title's current rating and stores it: a rating
// the service still gives stays in the list row, a changed or withdrawn one replaces it. The
// demo's titles used to lose theirs, the service answering as if it had none.
TEST_F(DetailsScreenTest, TheListRowKeepsTheServiceRatingOfATitleWhoseDetailsWereOpened)
{
    // The rating joins the title's "Load" part before the disc is stored, so the catalogue row and
    // the list start out with 6.1.
    service->changeTitle(QStringLiteral("D5002"), [](FakeTitleService::Node &title) {
        for (FakeTitleService::Node &part : title.children)
            if (part.name == QLatin1String("Load"))
                part.children.append({QStringLiteral("Rating"), {{QStringLiteral("Decimal"), QStringLiteral("6.1")}}, {}, {}});
    });
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    RatingList list(QStringLiteral("D5002"));
    ASSERT_TRUE(list.row());
    EXPECT_EQ(list.row()->subLabel1()->text(), QStringLiteral("6.1"));

    struct Case {
        const char *name;
        const char *onService; // what the service says now; null: the title's own rating
        const char *shown;
    };
    // The cases share one list and one catalogue and build on each other, so their order matters:
    // the first leaves 6.1 alone, 7.4 then replaces it, and "0" counts as no rating and empties
    // the label.
    const Case cases[] = {{"unchanged", nullptr, "6.1"}, {"rated anew", "7.4", "7.4"}, {"no longer rated", "0", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onService)
            service->setElementRating(username, QStringLiteral("D5002"), QString::fromLatin1(c.onService));
        ASSERT_TRUE(list.openDetails());
        // Going back without animation puts the list on top at once.
        list.navigation->popViewController(false);
        list.screen.settle();
        EXPECT_TRUE(list.screen.layoutIsSound());

        // The list as the next start reads it from the catalogue.
        rebuildList();
        list.screen.settle();
        ASSERT_TRUE(list.row());
        EXPECT_EQ(list.row()->subLabel1()->text(), QString::fromLatin1(c.shown));
    }
}

// The row used to keep the rating it was configured with until the list was built again.
TEST_F(DetailsScreenTest, ARatingChosenOnTheDetailsShowsInTheListRowWhenTheListIsBack)
{
    registerPersonalScreens();
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    RatingList list(QStringLiteral("D5002"));
    ASSERT_TRUE(list.row());
    const QString before = list.row()->subLabel1()->text();

    FVCollectionItemDetailsViewController *details = list.openDetails();
    ASSERT_TRUE(details);
    // The upload waits until the list is back: the row shows what the record holds, not what
    // the catalogue gives the next rebuild.
    platform::OperationQueue &uploads = FVNetworkManager::sharedManager().queue();
    uploads.setSuspended(true);
    details->presentRatingViewFromRect({});
    list.screen.settle();
    // On the phone the rating screen is pushed onto the same navigation controller, so it is found
    // as the top one.
    auto *rating = dynamic_cast<RateCollectionItemViewController *>(list.navigation->topViewController());
    ASSERT_TRUE(rating);
    // The middle of the seventh of ten stars.
    RatingView *stars = rating->firstRatingView();
    const QRectF strip = stars->bwStars()->frame();
    // Each of ten equal stars takes a tenth of the strip, so the seventh runs from 0.6 to 0.7 of
    // its width; a click at 0.65 is well inside it and gives 7.0.
    list.screen.clickInWindow(stars, QPointF(strip.left() + strip.width() * 0.65, strip.center().y()));
    ASSERT_EQ(stars->rating(), 7.0);
    list.screen.clickInWindow(rating->navigationItem()->rightBarButtonItem()->view());
    list.screen.settle();
    // The button must have closed the rating screen, otherwise the pop below would remove that
    // screen and not the details.
    ASSERT_EQ(list.navigation->topViewController(), details);
    list.navigation->popViewController(true);
    list.screen.settle();

    ASSERT_TRUE(list.row());
    // If the row had shown 7 from the start, the next check would pass without any update.
    EXPECT_NE(before, QStringLiteral("7"));
    EXPECT_EQ(list.row()->subLabel1()->text(), QStringLiteral("7"));
    EXPECT_TRUE(list.screen.layoutIsSound());

    // The queue is shared by the whole process, so it is let go again here. The row is then
    // checked once more, because the finished upload must not bring the earlier figure back.
    uploads.setSuspended(false);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&uploads] { return uploads.operationCount() == 0; }));
    list.screen.settle();
    ASSERT_TRUE(list.row());
    EXPECT_EQ(list.row()->subLabel1()->text(), QStringLiteral("7"));
}

// The first opening is the control: the same record with the default flag has a personal section,
// so its absence in the second one comes from the flag. The second open() destroys the first
// screen, which is why that one is checked before.
TEST_F(DetailsScreenTest, FlagsSetAfterTheRecordBeforeTheViewLoadsApply)
{
    storeDisc(QStringLiteral("D5001"));
    auto *withPersonal = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    EXPECT_TRUE(withPersonal->detailsContentProvider().sectionIndex(DetailsSectionType::Case::personalData));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), ScreenHarness::Device::Phone,
                         ScreenHarness::Theme::White,
                         [](FVCollectionItemDetailsViewController &screen) { screen.setAllowPersonalData(false); });
    EXPECT_FALSE(details->detailsContentProvider().sectionIndex(DetailsSectionType::Case::personalData));
}

// Posts the stop of an unrelated id and then that of the shown record, and tells them apart by
// what lands in the load queue: nothing for D9999, at least one operation for D5001.
TEST_F(DetailsScreenTest, OnlyASyncStopOfTheRecordOrARelatedTitleReloads)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Held, so a reload is still queued when counted however fast a worker would run it.
    platform::OperationQueue &loads = details->mediaLoader().queue();
    loads.setSuspended(true);
    center.post(FVNetworkManager::syncOperationDidStopNotification, nullptr, {{QStringLiteral("id"), QStringLiteral("D9999")}});
    EXPECT_EQ(loads.operationCount(), 0);

    // Progress is put up by hand, so that the reload has something to take down; the last check
    // looks for it by its tag.
    details->showProgressWithText(QStringLiteral("Syncing"));
    center.post(FVNetworkManager::syncOperationDidStopNotification, nullptr, {{QStringLiteral("id"), QStringLiteral("D5001")}});
    EXPECT_GT(loads.operationCount(), 0);
    // The queue must run again before the wait: a suspended one keeps its operations, and
    // waitForLoads() would end in a timeout.
    loads.setSuspended(false);
    waitForLoads(details);
    EXPECT_FALSE(details->view()->viewWithTag(ProgressView::defaultTag));
}

// Checks two separate things on one open screen: what the play button becomes for different menus,
// and that an animation asked for during a drag is held until the drag ends.
TEST_F(DetailsScreenTest, ThePlayButtonFollowsThePlayMenuAndTheBackdropWaitsForScrolling)
{
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    struct Case {
        const char *name;
        QList<int> types;
        const char *title;
        int tag;
        double alpha;
    };
    // Type 3 alone gives TRAILER with tag 1. As soon as a type 1 item is present the button reads
    // PLAY with tag 2, also beside a trailer. An empty menu hides the button through its alpha;
    // the null title then skips the checks of text and tag.
    const Case cases[] = {{"one trailer", {3}, "TRAILER", 1, 1}, {"a player", {1}, "PLAY", 2, 1},
                          {"trailer and player", {3, 1}, "PLAY", 2, 1}, {"nothing", {}, nullptr, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The types are copied into the lambda because the provider stays installed after its
        // case, until the next one replaces it or TearDown clears it.
        DetailsPlayMenu::setProvider([types = c.types](const CollectionItem &) {
            PlayMenuSection section;
            for (int type : types)
                section.items.append(FVPlayItem{type, {}, {}});
            return QList<PlayMenuSection>{section};
        });
        // Changing the provider does not by itself alter the button, so the update is asked for.
        // Without animation the alpha has its final value at once and can be compared exactly.
        details->mediaLoader().updateTrailerButtonAnimated(false);
        DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->playButton()->alpha(), c.alpha);
        if (c.title) {
            EXPECT_EQ(top->playButton()->titleForSegment(0), QLatin1String(c.title));
            EXPECT_EQ(top->playButton()->tag(), c.tag);
        }
    }

    details->collectionContent().scrollViewWillBeginDragging(details->collectionView());
    details->mediaLoader().addAnimationWithType(1);
    EXPECT_EQ(details->mediaLoader().animationsQueue(), QList<unsigned>{1}) << "the backdrop waits while the user scrolls";
    // False says that the list does not glide on after the finger is lifted, so scrolling is over
    // here and the waiting entry leaves the queue within this call.
    details->collectionContent().scrollViewDidEndDragging(details->collectionView(), false);
    EXPECT_TRUE(details->mediaLoader().animationsQueue().isEmpty());
}

// Relies on SetUp, which switches DisplayBackdrops off. The log is read after the loads have
// finished, so a request made late in the loading is found too.
TEST_F(DetailsScreenTest, NoBackdropIsAskedForWithTheSettingOff)
{
    const qsizetype from = logSize();
    open(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    EXPECT_TRUE(commandsSince(from).filter(QStringLiteral("Backdrop")).isEmpty());
}

// Turns the toolbar into words that a table can hold. The three items the toolbar gives access to
// are recognised by identity first, ahead of the general checks that might call them "image"; then
// come system items, button titles and plain titles. Spaces are left out, and a tag other than 0
// is appended, so a "Watched" button with tag 4 becomes "Watched:4".
QStringList toolbarNames(FVCollectionItemDetailsViewController &details)
{
    QStringList names;
    for (platform::BarButtonItem *item : details.toolbar().currentToolbarItems()) {
        QString name;
        if (item == details.toolbar().configureBarButtonItem())
            name = QStringLiteral("configure");
        else if (item == details.toolbar().inFriendsCollectionBarButtonItem())
            name = QStringLiteral("friends");
        else if (item == details.toolbar().addToCollectionBarButtonItem())
            name = QStringLiteral("add");
        else if (item->systemItem() == platform::BarButtonItem::SystemItem::Trash)
            name = QStringLiteral("trash");
        else if (item->systemItem() == platform::BarButtonItem::SystemItem::Done)
            name = QStringLiteral("done");
        else if (item->isSpace())
            continue;
        else if (auto *button = dynamic_cast<platform::Button *>(item->customView()))
            name = button->titleForState(platform::Control::Normal);
        else if (!item->title().isEmpty())
            name = item->title();
        else
            name = QStringLiteral("image");
        if (item->tag() != 0)
            name += QLatin1Char(':') + QString::number(item->tag());
        names.append(name);
    }
    return names;
}

// Each row opens a fresh screen and compares the complete toolbar, order included, so an item
// added to the toolbar in any of these situations needs a change in the table.
TEST_F(DetailsScreenTest, ToolbarByDeviceCollectionPermissionsFlagsAndMode)
{
    storeDisc(QStringLiteral("D5001"));
    using D = ScreenHarness::Device;
    struct Case {
        const char *name;
        D device;
        bool stored;
        bool friendOwner;
        bool modal;
        unsigned mode;
        QStringList expected;
    };
    // stored chooses between D5001, which is in the catalogue, and D5002, which is not.
    // friendOwner gives the record a friend as its user, which takes away the items for changing
    // the collection even when the title is stored. Mode 1 is the fields edit mode.
    const Case cases[] = {
        {"tablet, collection", D::Tablet, true, false, false, 0,
         {"Watched:4", "Lent:1", "Share:2", "configure:6", "friends", "trash"}},
        {"phone, collection", D::Phone, true, false, false, 0, {"Watched", "friends", "image"}},
        {"phone, search", D::Phone, false, false, false, 0, {"friends", "add"}},
        {"tablet, search", D::Tablet, false, false, false, 0, {"configure:6", "add"}},
        {"tablet, friend's copy", D::Tablet, true, true, false, 0, {"configure:6"}},
        {"phone, modal friend's search", D::Phone, false, true, true, 0, {"Back"}},
        {"phone, fields edit mode", D::Phone, true, false, false, 1, {"image", "done"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = DiscItem::discTitleWithServiceId(QLatin1String(c.stored ? "D5001" : "D5002"));
        if (c.friendOwner)
            item->setUser(friendUser());
        // Marked as shown, so that the help does not open over the screen in the edit mode case.
        settings().setIsDetailsFieldsConfigHelpShown(true);
        auto *details = open(item, c.device, ScreenHarness::Theme::White, [&c](FVCollectionItemDetailsViewController &screen) {
            screen.setModal(c.modal);
            screen.setContentMode(c.mode);
        });
        QStringList expected = c.expected;
        // The friends item belongs between the two names in the table: inserting it at index 1
        // makes the full list "configure:6", "friends", "add".
        if (c.name == QLatin1String("tablet, search"))
            expected.insert(1, QStringLiteral("friends"));
        EXPECT_EQ(toolbarNames(*details), expected);
    }
}

// The setting starts as not shown, the edit mode opens the help after its delay, and the setting
// must then read as shown. What is counted are the requests for the help, not the windows on the
// screen.
TEST_F(DetailsScreenTest, TheEditModeHelpOpensOnceAfterASecond)
{
    settings().setIsDetailsFieldsConfigHelpShown(false);
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")), ScreenHarness::Device::Phone,
                         ScreenHarness::Theme::White, [](FVCollectionItemDetailsViewController &screen) { screen.setContentMode(1); });
    // The loads took the clock past the second; what matters is one help and no more.
    screen().advance(DetailsToolbar::helpDelayMilliseconds);
    EXPECT_EQ(details->fieldsEditMode().helpRequests(), 1);
    // Building the buttons again is what could start a second delay; waiting twice its length
    // gives such a delay time to run out.
    details->toolbar().createButtons();
    screen().advance(2 * DetailsToolbar::helpDelayMilliseconds);
    EXPECT_EQ(details->fieldsEditMode().helpRequests(), 1);
    EXPECT_TRUE(settings().isDetailsFieldsConfigHelpShown());
}

// The rows are all alike and hold a location field whatever the section's type, which is enough
// for tests that look at counts, headers and sizes and not at the rows' content.
DetailsSectionPtr sectionOfRows(DetailsSectionType type, int rows)
{
    QList<DetailsSectionRowPtr> list;
    for (int i = 0; i < rows; ++i)
        list.append(std::make_shared<DetailsRow<PersonalDataFieldType>>(PersonalDataFieldType::Case::location, QStringLiteral("Shelf")));
    return std::make_shared<DetailsSection>(type, QStringLiteral("Section"), list);
}

// Puts made-up sections into an open screen and asks the collection content directly for counts,
// titles and sizes, on both devices, because the tablet sets details in pairs and adds a filler
// where one is left over.
TEST_F(DetailsScreenTest, ItemsHeadersAndSizesOfTheGrid)
{
    settings().setHidePersonal(true);
    for (auto device : {ScreenHarness::Device::Tablet, ScreenHarness::Device::Phone}) {
        const bool tablet = device == ScreenHarness::Device::Tablet;
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5002"));
        auto *details = open(disc, device);
        DetailsContentProvider &provider = details->detailsContentProvider();
        // The fixed indexes 1, 2 and 3 are the section numbers used in the checks below, so the
        // order of these insertions matters.
        provider.insertSection(sectionOfRows(DetailsSectionType::Case::details, 5), 1);
        provider.insertSection(sectionOfRows(DetailsSectionType::Case::description, 5), 2);
        provider.insertSection(sectionOfRows(DetailsSectionType::Case::personalData, 3), 3);
        platform::CollectionView *collection = details->collectionView();
        // Five rows leave a gap in the last pair on the tablet, so a sixth item, index 5, fills
        // it. The phone keeps the five and has no filler. The description section below is not
        // padded on either device.
        EXPECT_EQ(details->collectionContent().numberOfItemsInSection(collection, 1), tablet ? 6 : 5);
        EXPECT_EQ(details->collectionContent().isFillerItem(platform::IndexPath(1, 5)), tablet);
        EXPECT_EQ(details->collectionContent().numberOfItemsInSection(collection, 2), 5);
        EXPECT_TRUE(details->collectionContent().isPersonalDataCollapsed());
        // Follows from setHidePersonal(true): the section is collapsed, and on the tablet its
        // third item, index 2, is the "more" item whose width is checked at the end.
        EXPECT_EQ(details->collectionContent().numberOfItemsInSection(collection, 3), 3);

        // The header is made from the record when it is asked for, so changing the record after
        // the section was inserted is enough. Without a country name the general word takes its
        // place.
        disc->setDataValue(QStringLiteral("Germany"), QStringLiteral("country_country_name"));
        provider.insertSection(sectionOfRows(DetailsSectionType::Case::detailsCountry, 2), 4);
        EXPECT_EQ(details->collectionContent().sectionHeaderTitle(4), QStringLiteral("DETAILS (GERMANY)"));
        disc->setDataValue({}, QStringLiteral("country_country_name"));
        EXPECT_EQ(details->collectionContent().sectionHeaderTitle(4), QStringLiteral("DETAILS (COUNTRY)"));

        const int top = *provider.sectionIndex(DetailsSectionType::Case::topView);
        // The top view goes without a header, hence the empty size, while an ordinary section such
        // as number 1 has one.
        EXPECT_EQ(details->collectionContent().referenceSizeForHeaderInSection(collection, collection->collectionViewLayout(), top), QSizeF(0, 0));
        EXPECT_GT(details->collectionContent().referenceSizeForHeaderInSection(collection, collection->collectionViewLayout(), 1)->height(), 0);
        if (tablet) {
            // Width and spacing are fixed here so that the sizes can be worked out: two items
            // share a row with one gap of 10, and (768 - 10) / 2 = 379.
            collection->setFrame(QRectF(0, 0, 768, 1000));
            static_cast<platform::CollectionViewFlowLayout *>(collection->collectionViewLayout())->setMinimumInteritemSpacing(10);
            EXPECT_EQ(details->collectionContent().sizeForItemAtIndexPath(collection, collection->collectionViewLayout(), platform::IndexPath(1, 0)),
                      QSizeF(379, 45));
            EXPECT_EQ(details->collectionContent().sizeForItemAtIndexPath(collection, collection->collectionViewLayout(), platform::IndexPath(3, 2)),
                      QSizeF(768, 45)) << "the more item spans the row";
        }
    }
}

// Every image and registry identifier the details screen names is present, so a missing
// resource fails here instead of stopping the program in front of a user.
TEST_F(DetailsScreenTest, EveryNamedResourceExists)
{
    const QStringList images{
        "ActionMenuIcon",   "HelpIcon",         "DetailsIMDBIcon",      "DetailsDiscIcon",        "DetailsDiscDoubleSidedIcon",
        "DetailsDiscBonusIcon", "DetailsDiscDigitalCopyIcon", "folder", "other",                  "owned",
        "StarsGrayImage",   "StarsYellowImage", "StarsRedImage",        "StarsGrayImageBig",      "StarsYellowImageBig",
        "StarsRedImageBig", "StarsGrayImageSmall", "StarsYellowImageSmall", "StarsRedImageSmall",
    };
    for (const QString &name : images)
        EXPECT_FALSE(platform::Image::named(name).isNull()) << name.toStdString();
    // The numbers run from 0 to 10 inclusive, so eleven pictures are needed in each of the two
    // sizes.
    for (int tens = 0; tens <= 10; ++tens) {
        EXPECT_FALSE(platform::Image::named(QStringLiteral("Completeness%1").arg(tens)).isNull()) << tens;
        EXPECT_FALSE(platform::Image::named(QStringLiteral("CompletenessBig%1").arg(tens)).isNull()) << tens;
    }
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    // Both themes are asked for by name, so a key missing from the one not in use is found as
    // well.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        for (const char *key : {"kFVMovieDetailsDisclosureImage", "kFVMovieDetailsDownDisclosureImage"})
            EXPECT_FALSE(themes.imageForKey(QLatin1String(key), theme).isNull()) << key;
        EXPECT_FALSE(themes.identifierForKey(ThemeKey::CellIdentifier, theme).isEmpty());
        EXPECT_FALSE(themes.identifierForKey(ThemeKey::ReusableViewIdentifier, theme).isEmpty());
    }
    // Cells are reused by identifier. If both themes shared one, a cell made for the first could
    // come back after a change to the second.
    EXPECT_NE(DetailsCollectionContent::cellIdentifier(QStringLiteral("DetailsMoreCell"), FVThemeManager::whiteTheme),
              DetailsCollectionContent::cellIdentifier(QStringLiteral("DetailsMoreCell"), FVThemeManager::blackTheme));
    registerDetailsScreens();
    EXPECT_TRUE(platform::Registry::shared().hasController(FVCollectionItemDetailsViewController::storyboardIdentifier,
                                                           QStringLiteral("Main")));
    QStringList nibs = DetailsCollectionContent::cellClassNames();
    // The section header and the table cell are made from the registry too but are not among the
    // collection's cell classes, so they are added by hand.
    nibs << QStringLiteral("DetailsSectionHeaderView") << QStringLiteral("DetailsTableViewCell");
    for (const QString &nib : nibs) {
        // makeView hands over a raw pointer, and the unique_ptr deletes each view after its check.
        std::unique_ptr<platform::View> made(platform::Registry::shared().makeView(nib));
        EXPECT_TRUE(made) << nib.toStdString();
    }
}


// While something was cast, the details opened with the title under the cast bar: the bar had
// no height yet when the screen made room for it.
TEST_F(DetailsScreenTest, WhileCastingTheDetailsOpenBelowTheCastBar)
{
    storeDisc(QStringLiteral("D5002"));
    // Installed before open(), because the room for the bar is made while the screen is being set
    // up. TearDown removes it again.
    DetailsCastState::setProvider([] { return DetailsCastState::State{true, true, false}; });
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")));
    platform::View *bar = details->chromecastBarContainer();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->alpha(), 1);
    DetailsTopViewCollectionViewCell *top = details->collectionContent().findDetailsTopViewCollectionViewCell();
    ASSERT_TRUE(top);
    QWidget *window = &screen().window();
    // The bar and the top cell have different parents, so both edges are taken to window
    // coordinates before they are compared.
    const double barBottom = bar->mapTo(window, QPointF(0, bar->bounds().height())).y();
    // Makes sure that the bar has a height at all; with a flat bar the next check could pass
    // although nothing had been moved down.
    EXPECT_GT(barBottom, bar->mapTo(window, QPointF()).y());
    EXPECT_GE(top->mapTo(window, QPointF()).y(), barBottom) << "the top of the cover shows whole";
    EXPECT_TRUE(screen().layoutIsSound());
}

} // namespace
} // namespace filvano::test
