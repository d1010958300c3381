/*
 * Tests the platform pieces the cover viewers build on: named delayed calls, zooming in a scroll
 * view, a translucent navigation bar and the push transition between two pictures. Time is driven
 * by hand: tests advance a controlled clock or the screen harness by a number of milliseconds and
 * look at the state in between. Scroll view tests share a recorder that supplies the view to zoom
 * and collects the scale at which each zoom ended.
 */
#include "ScreenHarness.h"

#include "platform/views/DelayedCalls.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QImage>
#include <QWheelEvent>
#include <QObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The name is the key: a second call under the same name replaces the first. Scheduled at 0 and
// again at 300 ms, "hide" is due at 800 ms, so nothing has run at 600 and the second call has run
// at 850.
TEST(DelayedCallsTest, ACallRunsOnTimeUnlessReplacedOrCancelled)
{
    ControlledClock clock;
    QObject owner;
    auto *calls = new platform::DelayedCalls(&owner);
    QStringList ran;
    calls->perform(QStringLiteral("hide"), 0.5, [&] { ran << QStringLiteral("first"); });
    ControlledClock::advance(300);
    // Scheduled again: the first call is gone and the time starts over.
    calls->perform(QStringLiteral("hide"), 0.5, [&] { ran << QStringLiteral("second"); });
    ControlledClock::advance(300);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(calls->isPending(QStringLiteral("hide")));
    ControlledClock::advance(250);
    EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
    EXPECT_FALSE(calls->isPending(QStringLiteral("hide")));

    calls->perform(QStringLiteral("a"), 1, [&] { ran << QStringLiteral("a"); });
    calls->perform(QStringLiteral("b"), 1, [&] { ran << QStringLiteral("b"); });
    // Cancelling goes by name, so "b", due at the same moment, still runs.
    calls->cancel(QStringLiteral("a"));
    ControlledClock::advance(1100);
    EXPECT_EQ(ran.last(), QStringLiteral("b"));
    calls->perform(QStringLiteral("c"), 1, [&] { ran << QStringLiteral("c"); });
    calls->cancelAll();
    ControlledClock::advance(1100);
    // The two entries are "second" and "b"; the cancelled "a" and "c" left nothing behind.
    EXPECT_EQ(ran.size(), 2);
}

// A call may schedule its own name again: it is not lost to the ending of the one running.
TEST(DelayedCallsTest, ACallMayScheduleItselfAgain)
{
    ControlledClock clock;
    QObject owner;
    auto *calls = new platform::DelayedCalls(&owner);
    int runs = 0;
    // Declared with its full type because the function refers to itself. It is captured by
    // reference and so has to outlive the calls scheduled with it.
    std::function<void()> again = [&] {
        if (++runs < 3)
            calls->perform(QStringLiteral("tick"), 0.1, again);
    };
    calls->perform(QStringLiteral("tick"), 0.1, again);
    // The runs fall due at about 100, 200 and 300 ms. The time left over would reveal a fourth.
    ControlledClock::advance(500);
    EXPECT_EQ(runs, 3);
}

// Answers the scroll view's question about which view to zoom and keeps the final scale of each
// zoom that ends. The content must be set before the scroll view asks.
class ZoomRecorder : public platform::ScrollViewDelegate {
public:
    platform::View *content = nullptr;
    QList<double> ends;
    platform::View *viewForZoomingInScrollView(platform::ScrollView *) override { return content; }
    void scrollViewDidEndZooming(platform::ScrollView *, platform::View *view, double scale) override
    {
        EXPECT_EQ(view, content);
        ends << scale;
    }
};

// A 300 x 400 scroll view on screen zooming a 600 x 800 view for `recorder`.
platform::ScrollView *zoomingScrollView(ScreenHarness &screen, ZoomRecorder &recorder)
{
    auto *root = new platform::ViewController;
    screen.show(root);
    auto *scroll = new platform::ScrollView(QRectF(0, 0, 300, 400), root->view());
    recorder.content = new platform::View(QRectF(0, 0, 600, 800), scroll);
    // The delegate is set after the content, so the scroll view never receives a null view to
    // zoom.
    scroll->setDelegate(&recorder);
    scroll->setContentSize(QSizeF(600, 800));
    return scroll;
}

TEST(ScrollViewZoomTest, AnimatedZoomsAndWheelRunsEndWithTheirScale)
{
    for (const bool animations : {false, true}) {
        SCOPED_TRACE(animations ? "animations on" : "animations off");
        ScreenHarness screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, animations);
        ZoomRecorder recorder;
        platform::ScrollView *scroll = zoomingScrollView(screen, recorder);
        scroll->setMinimumZoomScale(0.5);
        scroll->setMaximumZoomScale(1.0);

        // Set without animation: no end.
        scroll->setZoomScale(0.5);
        EXPECT_TRUE(recorder.ends.isEmpty());
        // Half of 600 x 800: zooming changes the frame of the content itself.
        EXPECT_EQ(recorder.content->frame().size(), QSizeF(300, 400));
        scroll->setZoomScale(1.0, true);
        screen.settle();
        EXPECT_EQ(recorder.ends, QList<double>{1.0});
        EXPECT_EQ(recorder.content->frame().size(), QSizeF(600, 800));
        // Already there: nothing moves, nothing ends.
        scroll->setZoomScale(1.0, true);
        screen.settle();
        EXPECT_EQ(recorder.ends.size(), 1);

        // Ctrl + wheel steps end once, after the wheel has been still.
        const QWheelEvent step(QPointF(150, 200), QPointF(150, 200), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::ControlModifier, Qt::NoScrollPhase, false);
        // The wheel is turned down with Ctrl held, which zooms out. The steps are 50 ms apart, too
        // close for the first to count as finished, so both share one end.
        EXPECT_TRUE(scroll->scrollWithWheel(&step));
        screen.advance(50);
        EXPECT_TRUE(scroll->scrollWithWheel(&step));
        screen.advance(50);
        EXPECT_EQ(recorder.ends.size(), 1);
        screen.advance(platform::ScrollView::wheelDragEndMs + 50);
        ASSERT_EQ(recorder.ends.size(), 2);
        EXPECT_LT(recorder.ends.last(), 1.0);
        EXPECT_EQ(recorder.ends.last(), scroll->zoomScale());
        // The recorder is declared after the screen and is therefore destroyed before it. Taking
        // it off the scroll view avoids leaving a pointer to a dead delegate.
        scroll->setDelegate(nullptr);
    }
}

// The owner's new frame for the zoom view (a new layout) is the size zooms start from.
TEST(ScrollViewZoomTest, AZoomStartsFromTheZoomViewsCurrentFrame)
{
    ScreenHarness screen;
    ZoomRecorder recorder;
    platform::ScrollView *scroll = zoomingScrollView(screen, recorder);
    scroll->setMinimumZoomScale(0.25);
    scroll->setZoomScale(0.5);
    scroll->setZoomScale(1.0);
    // Set at scale 1.0, so this becomes the unscaled size. Half of it is 500 x 200; the earlier
    // 600 x 800 would have given 300 x 400.
    recorder.content->setFrame(QRectF(0, 0, 1000, 400));
    scroll->setZoomScale(0.5);
    EXPECT_EQ(recorder.content->frame().size(), QSizeF(500, 200));
    scroll->setDelegate(nullptr);
}

TEST(NavigationBarTranslucencyTest, ATranslucentBarLetsTheTopScreenReachUnderIt)
{
    ScreenHarness screen;
    auto *top = new platform::ViewController;
    auto *navigation = new platform::NavigationController(top);
    screen.show(navigation);
    platform::NavigationBar *bar = navigation->navigationBar();
    const double full = screen.window().bounds().height();
    EXPECT_FALSE(bar->isTranslucent());
    // An opaque bar takes its height away from the screen below it.
    EXPECT_EQ(top->view()->frame().height(), full - platform::NavigationBar::height);
    const QColor tint = bar->barTintColor();

    bar->setTranslucent(true);
    screen.settle();
    EXPECT_EQ(top->view()->frame(), QRectF(0, 0, screen.window().bounds().width(), full));
    EXPECT_LT(bar->backgroundColor().alphaF(), 1.0);
    // The tint itself is unchanged: translucency shows in the background colour's alpha, and the
    // opaque colour can be restored from the tint later.
    EXPECT_EQ(bar->barTintColor(), tint);
    // Hiding a translucent bar leaves the screen's size alone.
    navigation->setNavigationBarHidden(true);
    screen.settle();
    EXPECT_EQ(top->view()->frame().height(), full);

    navigation->setNavigationBarHidden(false);
    bar->setTranslucent(false);
    screen.settle();
    EXPECT_EQ(top->view()->frame().top(), 0);
    EXPECT_EQ(top->view()->frame().height(), full - platform::NavigationBar::height);
    EXPECT_EQ(bar->backgroundColor(), tint);
}

// A push from the left brings the new picture in from the left edge, halfway at half time, and
// leaves the view with its new content.
TEST(ViewTransitionTest, APushSlidesTheNewContentInFromItsSide)
{
    for (const auto transition : {platform::View::Transition::PushFromLeft, platform::View::Transition::PushFromRight}) {
        const bool fromLeft = transition == platform::View::Transition::PushFromLeft;
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        // Animations have to be on, or there would be no halfway state to look at.
        ScreenHarness screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
        auto *root = new platform::ViewController;
        screen.show(root);
        QImage red(200, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(200, 100, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        auto *image = new platform::ImageView(platform::Image(red), root->view());
        image->setFrame(QRectF(0, 0, 200, 100));
        screen.settle();
        bool finished = false;
        platform::View::transition(image, 0.3, transition, [&] { image->setImage(platform::Image(blue)); },
                                   [&](bool) { finished = true; });
        // Half of the transition's 0.3 seconds.
        screen.advance(150);
        const QImage halfway = image->grab().toImage();
        // Sampled at a tenth and nine tenths of the width, well away from the edge between the
        // pictures, which is near the middle by now. The grabbed picture's own size is used
        // because it may differ from the view's on a scaled display.
        const QColor left = halfway.pixelColor(halfway.width() / 10, halfway.height() / 2);
        const QColor right = halfway.pixelColor(halfway.width() * 9 / 10, halfway.height() / 2);
        EXPECT_EQ(left, fromLeft ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(right, fromLeft ? QColor(Qt::red) : QColor(Qt::blue));
        screen.settle();
        EXPECT_TRUE(finished);
        const QImage after = image->grab().toImage();
        EXPECT_EQ(after.pixelColor(after.width() / 10, after.height() / 2), QColor(Qt::blue));
    }
}

} // namespace
} // namespace filvano::test
