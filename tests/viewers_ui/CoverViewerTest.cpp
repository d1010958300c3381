/*
 * Puts the tablet and phone cover viewers on a simulated screen and checks what they load,
 * display, report and hide. Titles are stored, the collection list is rebuilt, and the items read
 * back from that list are handed to the viewers, so a viewer and its test look at the same item. A
 * viewer is pushed with showOver, driven by taps and flings, and given time to finish with
 * waitForLoad before anything is compared. Loads are judged by the fake service's command log and
 * image requests. The search for the next title to swipe to is also tested directly, without a
 * screen.
 */
#include "ViewersFixture.h"

#include "app/CoverViewerHooks.h"
#include "artwork-ui/CoverView.h"
#include "artwork-ui/CoverView_iPhone.h"
#include "artwork-ui/CoverViewerSupport.h"
#include "model/CoverFiles.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ScrollView.h"
#include "ui/services/DetailsCollaborators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Keeps the service ids in the order they were reported. A report with a null item still adds an
// entry, an empty one, so it cannot pass unnoticed.
class RecordingCoverDelegate : public FVCoverViewDelegate {
public:
    QStringList told;
    void collectionItemChanged(const CollectionItemPtr &item) override { told << (item ? item->serviceId() : QString()); }
};

class CoverViewerTest : public ViewersTest {
protected:
    void SetUp() override
    {
        ViewersTest::SetUp();
        // tabletViewer and phoneViewer ask DetailsCollaborators for their viewers, so the hooks
        // must be in place before a test calls either.
        installCoverViewerHooks();
    }
    void TearDown() override
    {
        ViewersTest::TearDown();
        // The collaborators are shared between tests. They are reset after the base class has
        // destroyed the screen, so the viewers on it are taken down first.
        DetailsCollaborators::reset();
    }

    // The stored titles, as the collection list holds them.
    CollectionItemPtr stored(const QString &id)
    {
        // An id that is not in the list records a failure but does not end the test, because the
        // helper returns a value. The caller then receives null.
        for (const CollectionItemPtr &item : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
            if (item->serviceId() == id)
                return item;
        ADD_FAILURE() << "not in the list: " << id.toStdString();
        return nullptr;
    }
    void storeAll(const QStringList &ids)
    {
        for (const QString &id : ids)
            storeDisc(id);
        // Storing comes first and the list is rebuilt once afterwards, since stored and listIds
        // read the list and not the store.
        rebuildList();
    }
    static QStringList listIds()
    {
        QStringList ids;
        for (const CollectionItemPtr &item : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
            ids << item->serviceId();
        return ids;
    }

    // The result is null if the collaborators supply something other than a CoverView, as the cast
    // is checked at run time.
    CoverView *tabletViewer(const CollectionItemPtr &item, bool front = true)
    {
        return dynamic_cast<CoverView *>(DetailsCollaborators::shared().coverView(item, front));
    }
    // With the default neededSize of 0 the phone shows a medium cover as it is. A test passes 3 to
    // ask for the full size from the start.
    CoverView_iPhone *phoneViewer(const CollectionItemPtr &item, bool front = true, int neededSize = 0)
    {
        return dynamic_cast<CoverView_iPhone *>(DetailsCollaborators::shared().phoneCoverView(item, front, neededSize));
    }

    void swipe(platform::View *view, bool toLeft)
    {
        // The fling is centred on the view. To the left, offset is -150, so it runs from 75 right
        // of the middle to 75 left of it. Left leads forwards in the list, right leads back.
        const QPointF middle = view->bounds().center();
        const QPointF offset(toLeft ? -150 : 150, 0);
        screen().fling(view, middle - offset / 2, middle + offset / 2);
        screen().settle();
    }
};

// ---- what a swipe leads to

CollectionItemPtr titleWithCovers(const QString &id, qint64 front, qint64 back)
{
    auto item = DiscItem::discTitleWithServiceId(id);
    // One small picture serves both sides. The sizes passed in are recorded on the item and have
    // nothing to do with the picture's 30 x 40 pixels.
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A negative size leaves this side without a cover. Zero still stores one, which is how "C"
    // gets a front cover of size 0.
    if (front >= 0) {
        item->setFrontCoverSize(front);
        EXPECT_TRUE(item->setFrontCover(image).ok());
    }
    if (back >= 0) {
        item->setBackCoverSize(back);
        EXPECT_TRUE(item->setBackCover(image).ok());
    }
    return item;
}

TEST_F(ViewersTest, SwipesPassOverTitlesWithoutAFrontCoverAndOfflineThumbnails)
{
    // "E" has a front cover file that is no picture.
    const CollectionItemPtr garbled = titleWithCovers(QStringLiteral("E"), -1, -1);
    const QString garbledPath = CoverFiles::coverPathForServiceId(QStringLiteral("E"), CoverImageType::Front, 2);
    // Opening a file for writing does not create missing folders, so the cover's folder has to
    // exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(garbledPath).path()));
    QFile file(garbledPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    // The order decides the expected results. Between "A" and "C" stand a title with a back cover
    // alone and an offline one with size 1; between "C" and "OFFLINE-2" stands the garbled file.
    const QList<CollectionItemPtr> queue{
        titleWithCovers(QStringLiteral("A"), 2, -1),          titleWithCovers(QStringLiteral("B"), -1, 2),
        titleWithCovers(QStringLiteral("OFFLINE-1"), 1, -1), titleWithCovers(QStringLiteral("C"), 0, -1),
        garbled,                                              titleWithCovers(QStringLiteral("OFFLINE-2"), 2, -1),
        titleWithCovers(QStringLiteral("D"), 3, 1)};
    struct Case {
        const char *from;
        bool forward;
        bool front;
        const char *expected;
    };
    // From "A" forwards the search passes "B" and "OFFLINE-1" and ends at "C". For back covers,
    // "C" leads on to "D", the one later title that has any. Running off either end, or starting
    // from an id that is not in the queue, such as "X", gives no title.
    for (const Case &c : {Case{"A", true, true, "C"}, Case{"C", true, true, "OFFLINE-2"}, Case{"C", true, false, "D"},
                          Case{"D", true, true, ""}, Case{"C", false, true, "A"}, Case{"A", false, true, ""},
                          Case{"OFFLINE-2", false, true, "C"}, Case{"X", true, true, ""}}) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " forwards" : " backwards") << (c.front ? " front" : " back"));
        const CollectionItemPtr found =
            CoverViewerSupport::neighbour(queue, QString::fromLatin1(c.from), c.forward, c.front);
        // No title found becomes a null string, which compares equal to the empty expected text.
        EXPECT_EQ(found ? found->serviceId() : QString(), QString::fromLatin1(c.expected));
    }
}

// ---- tablet

TEST_F(CoverViewerTest, TheTabletLoadsTheFullSizeCoverOfAMediumOneOnceAndShowsIt)
{
    storeAll({QStringLiteral("D5001")});
    const CollectionItemPtr item = stored(QStringLiteral("D5001"));
    // The starting point is a medium cover, size 2. Without it there would be no step up to size 3
    // for the viewer to load.
    ASSERT_EQ(item->frontCoverSize(), 2);
    // Loads are compared with this count and not with zero, so commands sent while the titles were
    // being stored do not matter.
    const int loadsBefore = commandCount(QStringLiteral("LoadDiscTitleCovers"));

    CoverView *viewer = tabletViewer(item);
    ASSERT_TRUE(viewer);
    showOver(viewer, ScreenHarness::Device::Tablet);
    waitForLoad(viewer->view());

    EXPECT_EQ(commandCount(QStringLiteral("LoadDiscTitleCovers")), loadsBefore + 1);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadDiscTitleCovers")).query.value(QStringLiteral("loadtype")),
              CollectionItem::loadDataSourceDescription(13));
    // The side on display is fetched and the hidden back cover is left alone until the viewer is
    // flipped.
    EXPECT_EQ(imageRequests(QStringLiteral("d5001-front-3.jpg")), 1);
    EXPECT_EQ(imageRequests(QStringLiteral("d5001-back-3.jpg")), 0);
    EXPECT_EQ(item->frontCoverSize(), 3);
    EXPECT_EQ(viewer->frontCover(), item->frontCoverData());
    // Scaled to fit the screen, at the cover's proportions.
    const QSizeF shown = viewer->imageView()->image().size();
    const QSizeF bounds = viewer->imageView()->bounds().size();
    // Fitting at fixed proportions fills the height or the width, depending on the shape of the
    // screen, so a match on one of them is enough.
    EXPECT_TRUE(qFuzzyCompare(shown.height(), bounds.height()) || qFuzzyCompare(shown.width(), bounds.width()));
    EXPECT_EQ(viewer->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("Show Back Cover"));
    EXPECT_EQ(screenEvents(), QStringList{QStringLiteral("coverPreview")});

    // Flipping to the medium back cover loads that side once too.
    viewer->flipPressed();
    waitForLoad(viewer->view());
    EXPECT_EQ(imageRequests(QStringLiteral("d5001-back-3.jpg")), 1);
    EXPECT_EQ(imageRequests(QStringLiteral("d5001-front-3.jpg")), 1);
    EXPECT_EQ(item->backCoverSize(), 3);
    EXPECT_EQ(viewer->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("Show Front Cover"));
}

TEST_F(CoverViewerTest, LockedCoversAreShownAsStoredAndNeverLoaded)
{
    storeAll({QStringLiteral("D5001")});
    const CollectionItemPtr item = stored(QStringLiteral("D5001"));
    // The lock is set on the list's own item before either viewer is made, so both see it from the
    // start.
    item->setDataValue(qint64(1), QStringLiteral("covers_locked"));
    const int loadsBefore = commandCount(QStringLiteral("LoadDiscTitleCovers"));

    CoverView *tablet = tabletViewer(item);
    showOver(tablet, ScreenHarness::Device::Tablet);
    // No load is expected, so there is no progress box to wait for. Draining the queue for 50 ms
    // gives a load started by mistake the chance to appear in the counts below.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_FALSE(tablet->queue());
    EXPECT_EQ(tablet->frontCover(), item->frontCoverData());
    EXPECT_FALSE(tablet->imageView()->image().isNull());

    // The phone asked for the full size (the details screen's sheet) marks the cover instead.
    CoverView_iPhone *phone = phoneViewer(item, true, 3);
    // showOver replaces the whole screen, so the tablet viewer must not be used from here on.
    showOver(phone);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_FALSE(phone->queue());
    ASSERT_TRUE(phone->lockedView());
    EXPECT_FALSE(phone->lockedView()->isHidden());
    EXPECT_EQ(commandCount(QStringLiteral("LoadDiscTitleCovers")), loadsBefore);
    // The cover still has its medium size after both viewers, which shows that neither replaced
    // it.
    EXPECT_EQ(item->frontCoverSize(), 2);
}

TEST_F(CoverViewerTest, SwipesWalkTheCollectionListAndStopAtItsEnds)
{
    storeAll({QStringLiteral("D5001"), QStringLiteral("D5102"), QStringLiteral("D5002")});
    // The disc titles bring their series and movies along; the movie Quiet Water ends the list
    // with a cover of its own.
    ASSERT_EQ(listIds(), (QStringList{QStringLiteral("S6001"), QStringLiteral("D5001"), QStringLiteral("M7001"),
                                      QStringLiteral("D5102"), QStringLiteral("D5002"), QStringLiteral("M7002")}));
    // These titles have to lack a front cover, or the swipes below would stop at them. -1 stands
    // for no cover.
    for (const QString &id : {QStringLiteral("S6001"), QStringLiteral("M7001"), QStringLiteral("D5102")})
        ASSERT_EQ(stored(id)->frontCoverSize(), -1) << id.toStdString();
    ASSERT_EQ(stored(QStringLiteral("M7002"))->frontCoverSize(), 2);

    for (const auto device : {ScreenHarness::Device::Tablet, ScreenHarness::Device::Phone}) {
        const bool tablet = device == ScreenHarness::Device::Tablet;
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        platform::ViewController *viewer = nullptr;
        // The two viewers have itemObj on their own classes and are held here as a plain view
        // controller, so each branch supplies its own way to read the title on show.
        std::function<QString()> shown;
        if (tablet) {
            CoverView *cover = tabletViewer(stored(QStringLiteral("D5001")));
            cover->setDelegate(nullptr);
            viewer = cover;
            shown = [cover] { return cover->itemObj()->serviceId(); };
        } else {
            CoverView_iPhone *cover = phoneViewer(stored(QStringLiteral("D5001")));
            cover->setDelegate(nullptr);
            viewer = cover;
            shown = [cover] { return cover->itemObj()->serviceId(); };
        }
        showOver(viewer, device);
        waitForLoad(viewer->view());
        // The title is read after the load has finished, so a swipe is complete before the next
        // one begins.
        const auto walk = [&](bool toLeft, const char *expected, const char *why) {
            swipe(viewer->view(), toLeft);
            waitForLoad(viewer->view());
            EXPECT_EQ(shown(), QString::fromLatin1(expected)) << why;
        };
        // From D5001 the walk passes M7001 and D5102, neither of which has a front cover, and
        // lands on D5002.
        walk(true, "D5002", "over a movie and a disc title without covers");
        walk(true, "M7002", "");
        walk(true, "M7002", "the end of the list");
        walk(false, "D5002", "");
        walk(false, "D5001", "");
        // Before D5001 stands S6001 alone, which has no cover, so the viewer stays where it is.
        walk(false, "D5001", "nothing before has a cover");
    }

    // A title shown from outside the collection does not walk it.
    const auto outside = DiscItem::discTitleWithServiceId(QStringLiteral("D5103"));
    CoverView_iPhone *phone = phoneViewer(outside);
    showOver(phone);
    waitForLoad(phone->view());
    EXPECT_FALSE(phone->inCollection());
    swipe(phone->view(), true);
    EXPECT_EQ(phone->itemObj(), outside);
}

TEST_F(CoverViewerTest, ThePhoneTellsItsDelegateOnlyAfterASwipeTheTabletAlways)
{
    storeAll({QStringLiteral("D5001"), QStringLiteral("D5002")});
    RecordingCoverDelegate delegate;

    CoverView_iPhone *phone = phoneViewer(stored(QStringLiteral("D5001")));
    phone->setDelegate(&delegate);
    // Opened and closed without a swipe: the details screen already shows this title and the phone
    // has nothing to report.
    close(showOver(phone));
    EXPECT_TRUE(delegate.told.isEmpty());

    phone = phoneViewer(stored(QStringLiteral("D5001")));
    phone->setDelegate(&delegate);
    auto *navigation = showOver(phone);
    swipe(phone->view(), true);
    waitForLoad(phone->view());
    close(navigation);
    // The title swiped to is reported once, and the one the viewer was opened with is not reported
    // at all.
    EXPECT_EQ(delegate.told, QStringList{QStringLiteral("D5002")});

    // The recorder keeps adding to its list, so the phone's entry is removed before the tablet's
    // turn.
    delegate.told.clear();
    CoverView *tablet = tabletViewer(stored(QStringLiteral("D5001")));
    tablet->setDelegate(&delegate);
    navigation = showOver(tablet, ScreenHarness::Device::Tablet);
    waitForLoad(tablet->view());
    close(navigation);
    // The tablet was not swiped either, yet it reports the title it was opened with.
    EXPECT_EQ(delegate.told, QStringList{QStringLiteral("D5001")});
}

// ---- phone zoom

TEST_F(CoverViewerTest, ZoomingAMediumCoverOnThePhoneOffersTheFullSizeOne)
{
    storeAll({QStringLiteral("D5001")});
    const CollectionItemPtr item = stored(QStringLiteral("D5001"));
    CoverView_iPhone *viewer = phoneViewer(item);
    showOver(viewer);
    // Counted once the viewer is up, so the difference below comes from the taps alone.
    const int loadsBefore = commandCount(QStringLiteral("LoadDiscTitleCovers"));
    EXPECT_FALSE(viewer->allowZooming());
    EXPECT_EQ(viewer->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("Flip"));
    EXPECT_EQ(screenEvents(), QStringList{QStringLiteral("coverPreview")});

    // The whole area shows at the minimum scale, the cover shrunk with it.
    const double minimum = viewer->scrollView()->minimumZoomScale();
    EXPECT_EQ(viewer->scrollView()->zoomScale(), minimum);
    EXPECT_NEAR(viewer->zoomView()->frame().width(), viewer->view()->bounds().width(), 1e-6);
    // The image keeps the cover's own width as its base and shrinks by the zoom scale. The
    // tolerance of one unit allows for rounding.
    EXPECT_NEAR(viewer->imageView()->frame().width(), viewer->frontCover().width() * minimum, 1.0);

    const QString question = QStringLiteral("Load full-size cover\n(~190 kB)?");
    // Zooming is not allowed for a medium cover, so the double tap brings up this question and the
    // scale returns to its minimum.
    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    EXPECT_TRUE(screen().overlayTexts().contains(question)) << screen().overlayTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(viewer->scrollView()->zoomScale(), viewer->scrollView()->minimumZoomScale()) << "snapped back";
    ASSERT_TRUE(overlayButton(QStringLiteral("No")));
    screen().tap(overlayButton(QStringLiteral("No")));
    screen().settle();
    EXPECT_FALSE(screen().overlayTexts().contains(question));
    EXPECT_EQ(commandCount(QStringLiteral("LoadDiscTitleCovers")), loadsBefore);

    // Answering "No" is not remembered: the same tap asks again.
    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    ASSERT_TRUE(overlayButton(QStringLiteral("Yes")));
    screen().tap(overlayButton(QStringLiteral("Yes")));
    waitForLoad(viewer->view());
    EXPECT_EQ(commandCount(QStringLiteral("LoadDiscTitleCovers")), loadsBefore + 1);
    EXPECT_EQ(imageRequests(QStringLiteral("d5001-front-3.jpg")), 1);
    EXPECT_EQ(item->frontCoverSize(), 3);
    // Accepting raises the size the viewer asks for to 3, and with that cover loaded zooming is
    // allowed and goes straight to the maximum scale.
    EXPECT_EQ(viewer->neededSize(), 3);
    EXPECT_TRUE(viewer->allowZooming());
    EXPECT_EQ(viewer->scrollView()->zoomScale(), viewer->scrollView()->maximumZoomScale());
    EXPECT_TRUE(viewer->scrollView()->isUserInteractionEnabled());
    EXPECT_EQ(viewer->imageView()->frame().size(), QSizeF(viewer->frontCover().size())) << "at full scale";
}

TEST_F(CoverViewerTest, ZoomingALockedCoverOnThePhoneSaysItIsLocked)
{
    storeAll({QStringLiteral("D5001")});
    const CollectionItemPtr item = stored(QStringLiteral("D5001"));
    item->setDataValue(qint64(1), QStringLiteral("covers_locked"));
    CoverView_iPhone *viewer = phoneViewer(item);
    showOver(viewer);
    // No size was asked for, so the notice is not up yet. Either state will do: not created so
    // far, or created and hidden.
    EXPECT_TRUE(!viewer->lockedView() || viewer->lockedView()->isHidden());

    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    // A locked cover cannot be replaced, so the notice appears in place of the question about
    // loading.
    EXPECT_FALSE(overlayButton(QStringLiteral("Yes")));
    ASSERT_TRUE(viewer->lockedView());
    EXPECT_FALSE(viewer->lockedView()->isHidden());
    const auto labels = viewer->lockedView()->findChildren<platform::Label *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Cover is locked"));
    // The notice is a strip 20 high along the bottom edge, across the full width of the view.
    EXPECT_EQ(viewer->lockedView()->frame(), QRectF(0, viewer->view()->bounds().height() - 20, viewer->view()->bounds().width(), 20));
}

// ---- bars

TEST_F(CoverViewerTest, TheBarsHideShortlyAfterAppearingAndATapToggles)
{
    storeAll({QStringLiteral("D5001")});
    CoverView *viewer = tabletViewer(stored(QStringLiteral("D5001")));
    viewer->setDelegate(nullptr);
    auto *navigation = showOver(viewer, ScreenHarness::Device::Tablet);
    waitForLoad(viewer->view());
    // The settle ran the clock past the hide of the appearance.
    EXPECT_TRUE(viewer->barsHidden());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());
    const QRectF frame = viewer->view()->frame();
    // Starts a fresh half second before the bars hide. The clock moves on with advance, so the
    // taps below fall inside that time.
    viewer->showBarsWithDuration(0.5);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(viewer->view()->frame(), frame) << "the translucent bar never resizes the viewer";
    // A tap within the half second hides them, a second shows them, and the pending hide still
    // comes.
    screen().tap(viewer->view(), QPointF(100, 300));
    EXPECT_TRUE(viewer->barsHidden());
    screen().tap(viewer->view(), QPointF(100, 300));
    EXPECT_FALSE(viewer->barsHidden());
    // 600 ms takes the clock past the half second. The two taps left the bars showing and did not
    // call off the pending hide.
    screen().advance(600);
    EXPECT_TRUE(viewer->barsHidden());

    close(navigation);
    // The bar belongs to the navigation controller and is shared with the screen below, so closing
    // the viewer has to give it back visible and opaque.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

// ---- screenshots

QImage drawnCover(const QString &title, const QColor &color)
{
    QImage cover(700, 1000, QImage::Format_RGB32);
    cover.fill(color);
    QPainter painter(&cover);
    painter.setPen(QPen(QColor(255, 255, 255, 190), 18));
    painter.drawRect(cover.rect().adjusted(40, 40, -40, -40));
    painter.setFont(QFont(QStringLiteral("Sans"), 64, QFont::Bold));
    // The title's box runs from 80 to 700 down the cover and the lower text's from 700 to 920, so
    // the two do not overlap. Both are drawn with the pen set for the frame.
    painter.drawText(cover.rect().adjusted(80, 80, -80, -300), Qt::AlignCenter | Qt::TextWordWrap, title);
    painter.setFont(QFont(QStringLiteral("Sans"), 36));
    painter.drawText(cover.rect().adjusted(80, 700, -80, -80), Qt::AlignCenter, QStringLiteral("Blu-ray"));
    return cover;
}

TEST_F(CoverViewerTest, Screenshots)
{
    storeAll({QStringLiteral("D5001")});
    const CollectionItemPtr item = stored(QStringLiteral("D5001"));
    // The drawn picture is stored as a full-size cover, so there is no medium one to replace and
    // the loop below does not wait for a load.
    item->setFrontCoverSize(3);
    ASSERT_TRUE(item->setFrontCover(drawnCover(item->conclusiveTitle(), QColor(40, 90, 150))).ok());
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // The two viewers are unrelated pointer types to the conditional operator. Casting one
            // to the base class lets the other convert to it.
            platform::ViewController *viewer = device == ScreenHarness::Device::Tablet
                                                   ? static_cast<platform::ViewController *>(tabletViewer(item))
                                                   : phoneViewer(item);
            showOver(viewer, device, theme);
            // The bars as a tap brings them back.
            screen().tap(viewer->view(), QPointF(100, 300));
            screen().settle();
            const QString path = screen().saveScreenshot(QStringLiteral("cover-viewer"));
            EXPECT_TRUE(QFile::exists(path));
        }
    }
}

} // namespace
} // namespace filvano::test
