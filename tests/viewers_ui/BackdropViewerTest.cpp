/*
 * Checks how a backdrop picture is fitted to the screen, zoomed, refitted on rotation and left
 * again. The static fit calculation is tested first against a table of sizes; the viewer tests
 * then call it with the view's real bounds and expect the scroll view to match. Each viewer is
 * opened over a navigation controller that the fixture remembers, since bars and delegate are
 * checked there. Taps and the passing of time go through the screen harness, and settling comes
 * before a zoom result is read.
 */
#include "ViewersFixture.h"

#include "artwork-ui/FVBackdropViewController.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST(BackdropFitTest, TheBackdropFillsTheViewAtScaleOneAndShowsWholeAtTheMinimum)
{
    // Scales are relative to the fitted size, not to the picture's pixels. For 1280x720 in 390x844
    // the height decides: the width becomes 1280 * 844 / 720, about 1500.4, the minimum 390 /
    // 1500.4, about 0.26, and the offset (1500.4 - 390) / 2, about 555.2. Rows that don't fit
    // leave the last three fields unused.
    struct Case {
        QSizeF image;
        QSizeF bounds;
        bool fits;
        QSizeF size;
        double minimum;
        QPointF offset;
    };
    const Case cases[] = {
        // No picture to fit.
        {QSizeF(0, 720), QSizeF(390, 844), false, {}, 0, {}},
        {QSizeF(1280, 0), QSizeF(390, 844), false, {}, 0, {}},
        // The view's own proportions: one scale only.
        {QSizeF(780, 1688), QSizeF(390, 844), true, QSizeF(390, 844), 1.0, QPointF(0, 0)},
        // Wider: as high as the view, cropped at the sides around the middle.
        {QSizeF(1280, 720), QSizeF(390, 844), true, QSizeF(1280.0 * 844 / 720, 844), 390 / (1280.0 * 844 / 720),
         QPointF((1280.0 * 844 / 720 - 390) / 2, 0)},
        // Taller: as wide as the view, cropped above and below.
        {QSizeF(400, 1600), QSizeF(1024, 1366), true, QSizeF(1024, 4096), 1366.0 / 4096, QPointF(0, (4096 - 1366) / 2.0)},
        // Turned to landscape, the same backdrop fits anew.
        {QSizeF(1280, 720), QSizeF(844, 390), true, QSizeF(844, 844.0 * 720 / 1280), 390 / (844.0 * 720 / 1280),
         QPointF(0, (844.0 * 720 / 1280 - 390) / 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " in " << c.bounds.width() << "x"
                                        << c.bounds.height());
        const auto fit = FVBackdropViewController::fit(c.image, c.bounds);
        // Stops the test on a mismatch, so past the next check both sides are known to have a
        // result.
        ASSERT_EQ(fit.has_value(), c.fits);
        if (!fit)
            continue;
        EXPECT_NEAR(fit->size.width(), c.size.width(), 1e-6);
        EXPECT_NEAR(fit->size.height(), c.size.height(), 1e-6);
        EXPECT_NEAR(fit->minimumZoomScale, c.minimum, 1e-9);
        EXPECT_NEAR(fit->contentOffset.x(), c.offset.x(), 1e-6);
        EXPECT_NEAR(fit->contentOffset.y(), c.offset.y(), 1e-6);
    }
}

// The diagonal gradient and centred title make a wrong crop or position visible in a screenshot.
QImage backdropImage(const QSizeF &size)
{
    QImage image(size.toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(0.5, QColor(200, 120, 60));
    gradient.setColorAt(1, QColor(30, 90, 60));
    // A new QImage has undefined pixels, so the fill has to cover the whole of it. The title's
    // font then follows the height: 720 / 8 gives 90 points.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.setFont(QFont(QStringLiteral("Sans"), int(size.height() / 8), QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Harbour Lights"));
    return image;
}

class BackdropViewerTest : public ViewersTest {
protected:
    FVBackdropViewController *open(const QImage &backdrop, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                   ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        auto *viewer = new FVBackdropViewController(backdrop);
        // Turned off before the viewer is shown, so opening it doesn't go through the custom
        // transition.
        viewer->setCustomTransitionEnabled(false);
        navigation = showOver(viewer, device, theme);
        return viewer;
    }
    // Belongs to the latest call of open; a second call in the same test replaces it.
    platform::NavigationController *navigation = nullptr;
};

TEST_F(BackdropViewerTest, AFittedBackdropZoomsOutWholeAndBackByDoubleTaps)
{
    FVBackdropViewController *viewer = open(backdropImage(QSizeF(1280, 720)));
    platform::ScrollView *scroll = viewer->scrollView();
    // Computed from the view's actual bounds, so the expectations hold for whatever size the
    // harness gives it.
    const auto fit = FVBackdropViewController::fit(QSizeF(1280, 720), viewer->view()->bounds().size());
    ASSERT_TRUE(fit);
    EXPECT_EQ(viewer->view()->bounds().size(), screen().window().bounds().size()) << "under the translucent bar";
    EXPECT_EQ(scroll->zoomScale(), 1.0);
    EXPECT_EQ(viewer->imageView()->frame().size(), fit->size);
    EXPECT_EQ(scroll->contentOffset(), fit->contentOffset);
    EXPECT_EQ(scroll->minimumZoomScale(), fit->minimumZoomScale);
    EXPECT_EQ(screenEvents(), QStringList{QStringLiteral("backdropPreview")});
    EXPECT_EQ(navigation->delegate(), viewer);

    // Brings the bars up first; otherwise the later check that they are hidden would prove nothing
    // about the zoom.
    viewer->setBarsHidden(false);
    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    EXPECT_EQ(scroll->zoomScale(), fit->minimumZoomScale);
    // Whole and in the middle of the view.
    EXPECT_NEAR(viewer->imageView()->frame().width(), viewer->view()->bounds().width(), 1e-6);
    // The frame is in content coordinates, so the scroll offset is added to the view's middle. On
    // a phone the picture is now about 219 high in a view of 844.
    EXPECT_NEAR(viewer->imageView()->frame().center().y(), viewer->view()->bounds().height() / 2 + scroll->contentOffset().y(), 1e-6);
    EXPECT_TRUE(viewer->barsHidden()) << "the end of a zoom hides the bars";

    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    EXPECT_EQ(scroll->zoomScale(), 1.0);
}

TEST_F(BackdropViewerTest, ABackdropWithoutSizeOrOfTheViewsProportionsHasNoZoomRange)
{
    // A null image has no size to fit, so both limits stay at 1 and the double tap has nowhere to
    // go.
    FVBackdropViewController *empty = open(QImage());
    EXPECT_EQ(empty->scrollView()->minimumZoomScale(), 1.0);
    EXPECT_EQ(empty->scrollView()->maximumZoomScale(), 1.0);
    EXPECT_TRUE(empty->imageView()->frame().isEmpty());
    screen().tap(empty->view(), empty->view()->bounds().center(), 2);
    screen().settle();
    EXPECT_EQ(empty->scrollView()->zoomScale(), 1.0);

    const QSizeF window = QSizeF(390, 844);
    // 780x1688 has the proportions of the 390x844 window, so filling the view and showing the
    // whole picture are the same scale, 1.
    FVBackdropViewController *exact = open(backdropImage(window * 2));
    EXPECT_EQ(exact->scrollView()->minimumZoomScale(), 1.0);
    EXPECT_EQ(exact->imageView()->frame(), QRectF(QPointF(), window));
    screen().tap(exact->view(), exact->view()->bounds().center(), 2);
    screen().settle();
    EXPECT_EQ(exact->scrollView()->zoomScale(), 1.0);
    EXPECT_EQ(exact->imageView()->frame(), QRectF(QPointF(), window));
}

TEST_F(BackdropViewerTest, TurningTheDeviceFitsAnewAndShowsTheBarsForASecond)
{
    FVBackdropViewController *viewer = open(backdropImage(QSizeF(1280, 720)));
    // Zooms out first, which also hides the bars, so that the scale of 1 and the visible bars
    // after the turn can only come from the turn.
    screen().tap(viewer->view(), viewer->view()->bounds().center(), 2);
    screen().settle();
    ASSERT_LT(viewer->scrollView()->zoomScale(), 1.0);
    ASSERT_TRUE(viewer->barsHidden());

    platform::Device::setOrientation(platform::Device::Orientation::Landscape);
    // Setting the orientation is followed by this call to give the window its new size; the width
    // check below confirms that it took effect.
    screen().window().applyDeviceSize();
    screen().advance(100);
    EXPECT_FALSE(viewer->barsHidden());
    const QSizeF turned = viewer->view()->bounds().size();
    ASSERT_GT(turned.width(), turned.height());
    const auto fit = FVBackdropViewController::fit(QSizeF(1280, 720), turned);
    EXPECT_EQ(viewer->scrollView()->zoomScale(), 1.0);
    EXPECT_EQ(viewer->imageView()->frame().size(), fit->size);
    EXPECT_EQ(viewer->scrollView()->contentOffset(), fit->contentOffset);
    // Brackets the second: at 100 + 800 = 900 the bars are still up, and 200 later, at 1100, they
    // are gone.
    screen().advance(800);
    EXPECT_FALSE(viewer->barsHidden());
    screen().advance(200);
    EXPECT_TRUE(viewer->barsHidden());
}

TEST_F(BackdropViewerTest, LeavingGivesBackTheBarAndADelegateSetMeanwhileStays)
{
    FVBackdropViewController *viewer = open(backdropImage(QSizeF(1280, 720)));
    ASSERT_TRUE(navigation->navigationBar()->isTranslucent());
    platform::NavigationControllerDelegate other;
    // Replaces the viewer as delegate while it is on screen; on leaving, the viewer may take back
    // only its own entry.
    navigation->setDelegate(&other);
    close(navigation);
    EXPECT_EQ(navigation->delegate(), &other);
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // The other delegate is a local, so it is unhooked before it goes out of scope.
    navigation->setDelegate(nullptr);
    (void)viewer;
}

TEST_F(BackdropViewerTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            FVBackdropViewController *viewer = open(backdropImage(QSizeF(1280, 720)), device, theme);
            screen().tap(viewer->view(), QPointF(60, 300));
            screen().settle();
            // The harness returns the path it wrote to, and the check is only that a file is
            // there, not what it shows.
            EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("backdrop-viewer"))));
        }
    }
}

} // namespace
} // namespace filvano::test
