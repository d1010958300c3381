/*
 * Drives a scroll view with synthetic mouse, wheel and key events and checks where its content
 * comes to rest and what its delegate hears, in order. The fixture switches animations off, so a
 * fling, page turn or spring back has finished by the time the release returns and the final
 * offset can be compared at once. Tests that need to look at a movement midway create a controlled
 * clock, switch animations back on and step the time themselves. The mouse helper carries its own
 * timestamps, since the speed at release decides between a stop and a fling.
 */
#include "GeometryPrinting.h"
#include "ScreenHarness.h"

#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using platform::ScrollView;
using platform::ScrollViewDelegate;

namespace {

// Mouse events with explicit timestamps, so release velocities are the same on every run.
class Mouse {
public:
    explicit Mouse(QWidget *target) : m_target(target) {}
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // Time moves on before the event is sent, so `afterMs` is the gap since the previous event. A
    // move names no button of its own but reports the left one as held.
    void move(QPointF to, int afterMs)
    {
        m_time += quint64(afterMs);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    // `afterMs` is how long the mouse rested after its last move; a long rest is what makes a drag
    // end without a fling.
    void release(QPointF at, int afterMs)
    {
        m_time += quint64(afterMs);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // A drag from `from` by `delta` in `steps` moves `stepMs` apart.
    void drag(QPointF from, QPointF delta, int steps, int stepMs, int holdMs = 0)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            move(from + delta * (double(i) / steps), stepMs);
        // The release falls where the last move ended, at least 1 ms later, so it never shares
        // that move's timestamp.
        release(from + delta, holdMs > 0 ? holdMs : 1);
    }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // `at` is in the target's own coordinates. sendEvent delivers before it returns, so the
        // event can live on the stack and callers can check the result straight away.
        QMouseEvent event(type, at, m_target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        event.setTimestamp(m_time);
        QApplication::sendEvent(m_target, &event);
    }
    QWidget *m_target;
    // Runs on across all drags of one Mouse, so a second drag in a test is never stamped earlier
    // than the first.
    quint64 m_time = 10000;
};

// Keeps the callbacks in the order they arrive, so a test can compare the whole sequence,
// including that nothing else was announced.
struct Recorder : ScrollViewDelegate {
    QStringList events;
    QPointF velocity;
    // May rewrite, in place, the content offset a released drag is heading for; left empty, the
    // scroll view's own target stands.
    std::function<void(QPointF *)> adjustTarget;
    void scrollViewWillBeginDragging(ScrollView *) override { events << "willBeginDragging"; }
    void scrollViewWillEndDragging(ScrollView *, const QPointF &v, QPointF *target) override
    {
        events << "willEndDragging";
        velocity = v;
        if (adjustTarget)
            adjustTarget(target);
    }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        events << (decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { events << "didEndScrollingAnimation"; }
    void scrollViewDidScrollToTop(ScrollView *) override { events << "didScrollToTop"; }
};

// A 300 x 400 view on 2000 points of content: offsets run from 0 to 1600 unless a test changes the
// sizes or insets.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::View::setAnimationsEnabled(false);
        view.setFrame(QRectF(0, 0, 300, 400));
        view.setContentSize(QSizeF(300, 2000));
        view.setDelegate(&recorder);
        view.show();
    }
    // The switch is static, shared by all views, so it must be put back or later tests in the same
    // process would run without animations.
    void TearDown() override { platform::View::setAnimationsEnabled(true); }

    ScrollView view;
    Recorder recorder;
    Mouse mouse{&view};
};

} // namespace

TEST_F(ScrollViewTest, OffsetLimitsFollowContentAndInsets)
{
    view.setContentInset(QMarginsF(0, 64, 0, 44));
    EXPECT_EQ(view.minimumContentOffset(), QPointF(0, -64));
    // The bottom inset adds to the scrollable length: 2000 + 44 - 400 = 1644.
    EXPECT_EQ(view.maximumContentOffset(), QPointF(0, 2000 + 44 - 400));
    // Content smaller than the view cannot scroll past its start.
    view.setContentSize(QSizeF(100, 100));
    // The plain sum, 100 + 44 - 400 = -256, would lie before the minimum of -64, so the maximum is
    // held at the minimum and only one offset remains.
    EXPECT_EQ(view.maximumContentOffset(), QPointF(0, -64));
    EXPECT_EQ(view.clampedContentOffset(QPointF(50, 300)), QPointF(0, -64));
}

// A rectangle under a bar that insets the content used to count as visible.
TEST_F(ScrollViewTest, ScrollRectToVisibleKeepsTheRectClearOfTheInsets)
{
    // Bars of 64 above and 44 below leave the band from offset + 64 to offset + 356 in view.
    view.setContentInset(QMarginsF(0, 64, 0, 44));
    // A rect above the band goes to its top, 1010 - 64 = 946. One below goes to its bottom: 1360 -
    // 356 = 1004, and 520 - 356 = 164. The rect from 1100 to 1110 lies within 1064 to 1356, so
    // nothing moves.
    const struct {
        double start;
        QRectF rect;
        double expected;
    } cases[] = {
        {1000, QRectF(0, 1010, 10, 20), 946},  // under the top bar
        {1000, QRectF(0, 1350, 10, 10), 1004}, // under the bottom bar
        {-64, QRectF(0, 500, 10, 20), 164},    // below the view
        {1000, QRectF(0, 1100, 10, 10), 1000}, // already clear: no scroll
        {500, QRectF(0, 0, 1, 1), -64},        // the very top, as a scroll to the top does
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rect.top());
        view.setContentOffset(QPointF(0, c.start), false);
        view.scrollRectToVisible(c.rect, false);
        EXPECT_EQ(view.contentOffset(), QPointF(0, c.expected));
    }
}

TEST_F(ScrollViewTest, ContentSizeChangesAreSignalledOncePerChange)
{
    QList<QSizeF> sizes;
    QObject::connect(&view, &ScrollView::contentSizeChanged, &view, [&](const QSizeF &size) { sizes.append(size); });
    view.setContentSize(QSizeF(300, 500));
    // The same size again must stay silent; only the first and third calls appear in the list.
    view.setContentSize(QSizeF(300, 500));
    view.setContentSize(QSizeF(300, 700));
    EXPECT_EQ(sizes, (QList<QSizeF>{QSizeF(300, 500), QSizeF(300, 700)}));
}

TEST_F(ScrollViewTest, SlowDragScrollsWithTheMouseAndStops)
{
    // 100 points up over half a second, then held: no fling.
    mouse.drag(QPointF(150, 300), QPointF(0, -100), 10, 50, 200);
    // Ten moves of 10 points, of which the first only starts the drag: nine remain, 90 points.
    EXPECT_NEAR(view.contentOffset().y(), 100 - 10, 0.01) << "the move that starts the drag does not scroll";
    EXPECT_EQ(recorder.events, (QStringList{"willBeginDragging", "willEndDragging", "didEndDragging"}));
    EXPECT_EQ(recorder.velocity, QPointF(0, 0));
    EXPECT_FALSE(view.isDragging());
}

TEST_F(ScrollViewTest, FlingCarriesOnInTheDirectionOfTheDrag)
{
    // 100 points in 100 ms: 1000 points per second upwards, so the content keeps going down.
    mouse.drag(QPointF(150, 300), QPointF(0, -100), 5, 20);
    EXPECT_GT(recorder.velocity.y(), 500);
    // The drag itself covers only 80 points, so anything past 300 comes from the fling.
    EXPECT_GT(view.contentOffset().y(), 300);
    EXPECT_EQ(recorder.events.last(), "didEndDecelerating");
    EXPECT_FALSE(view.isDecelerating());
}

TEST_F(ScrollViewTest, DelegateMovesTheTargetOfAFling)
{
    // The target is an absolute content offset, not a distance from where the mouse let go.
    recorder.adjustTarget = [](QPointF *target) { *target = QPointF(0, 123); };
    mouse.drag(QPointF(150, 300), QPointF(0, -100), 5, 20);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 123));

    // A target beyond the content is pulled back to its end rather than showing blank space.
    recorder.adjustTarget = [](QPointF *target) { *target = QPointF(0, 99999); };
    mouse.drag(QPointF(150, 300), QPointF(0, -50), 5, 20);
    // The end of the content is 2000 - 400 = 1600.
    EXPECT_EQ(view.contentOffset(), QPointF(0, 1600));
}

TEST_F(ScrollViewTest, DelegateCanStopAFlingWhereTheMouseLetGo)
{
    // Naming the present offset as the target leaves no distance to cover, so the drag must end as
    // a plain stop despite its speed.
    recorder.adjustTarget = [this](QPointF *target) { *target = view.contentOffset(); };
    mouse.drag(QPointF(150, 300), QPointF(0, -100), 5, 20);
    // Four of the five 20-point moves scroll.
    EXPECT_NEAR(view.contentOffset().y(), 80, 0.01);
    EXPECT_EQ(recorder.events.last(), "didEndDragging") << "no deceleration to announce";
}

TEST_F(ScrollViewTest, PagingSnapsToPages)
{
    view.setFrame(QRectF(0, 0, 300, 400));
    view.setContentSize(QSizeF(1500, 400)); // five pages side by side
    view.setPagingEnabled(true);
    // A page is the view's width, 300 points, and the first of the five moves only starts the
    // drag. So a drag of -200 scrolls 160, just past the half at 150, and one of -100 scrolls 80,
    // short of it. The quick -60 scrolls a mere 48, so there the speed has to turn the page.
    struct Case {
        const char *name;
        double startPage;
        double dragX;   // mouse movement
        int stepMs;     // time between the 5 moves
        int holdMs;     // pause before release
        double endPage;
    };
    const Case cases[] = {
        {"slow past half turns the page", 0, -200, 100, 300, 1},
        {"slow short of half springs back", 1, -100, 100, 300, 1},
        {"quick short flick turns the page", 1, -60, 10, 1, 2},
        {"quick flick back", 2, 60, 10, 1, 1},
        {"a hard flick still turns only one page", 1, -280, 5, 1, 2},
        {"no page before the first", 0, 100, 10, 1, 0},
        {"no page after the last", 4, -100, 10, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.setContentOffset(QPointF(c.startPage * 300, 0));
        mouse.drag(QPointF(200, 200), QPointF(c.dragX, 0), 5, c.stepMs, c.holdMs);
        EXPECT_EQ(view.contentOffset(), QPointF(c.endPage * 300, 0));
    }
}

TEST_F(ScrollViewTest, DraggingPastTheEdgeStretchesAndSpringsBack)
{
    mouse.press(QPointF(150, 100));
    mouse.move(QPointF(150, 110), 100); // starts the drag
    mouse.move(QPointF(150, 210), 100);
    // The 100 points moved after the drag began would give -100; stretching halves that to -50.
    EXPECT_NEAR(view.contentOffset().y(), -50, 0.01) << "half the overscroll shows";
    // The 300 ms rest rules out a fling, so the return to 0 is the spring back alone.
    mouse.release(QPointF(150, 210), 300);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));

    // Without bouncing, the same kind of pull past the top must leave no stretch behind.
    view.setBounces(false);
    mouse.drag(QPointF(150, 100), QPointF(0, 200), 4, 100, 300);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotScrollUnlessAskedToBounce)
{
    view.setContentSize(QSizeF(300, 300));
    mouse.drag(QPointF(150, 300), QPointF(0, -100), 5, 50, 200);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    // Leaves open whether a drag is announced at all; only a deceleration is ruled out.
    EXPECT_TRUE(recorder.events.isEmpty() || !recorder.events.contains("didEndDragging(decelerate)"));
}

TEST_F(ScrollViewTest, WheelScrollsWithinTheContentAndPassesOnAtTheEnd)
{
    // Sends one wheel turn, 120 being a usual notch, and returns whether the view accepted it. An
    // event left unaccepted is how Qt lets a parent widget have it.
    auto wheel = [this](int angle) {
        QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(view.contentOffset(), QPointF(0, 60));
    // Two notches up would scroll 120 points with only 60 left; the event still counts as used
    // because the content moved.
    EXPECT_TRUE(wheel(240));
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    EXPECT_FALSE(wheel(120)) << "nothing left to scroll: an enclosing view may take it";
}

TEST_F(ScrollViewTest, ScrollToTopAsksTheDelegate)
{
    // Has an event list of its own, so the fixture's recorder holds only what follows the second,
    // permitted scroll.
    struct Refusing : Recorder {
        bool scrollViewShouldScrollToTop(ScrollView *) override { return false; }
    } refusing;
    view.setContentOffset(QPointF(0, 500));
    view.setDelegate(&refusing);
    view.scrollToTop();
    EXPECT_EQ(view.contentOffset(), QPointF(0, 500));
    view.setDelegate(&recorder);
    view.scrollToTop();
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(recorder.events, QStringList{"didScrollToTop"});
}

TEST_F(ScrollViewTest, AnimatedOffsetEndsWithTheAnimationCallback)
{
    // With animations back on, time passes only as the test advances it, so the offset can be
    // checked midway.
    filvano::test::ControlledClock clock;
    platform::View::setAnimationsEnabled(true);
    view.setContentOffset(QPointF(0, 300), true);
    EXPECT_LT(view.contentOffset().y(), 300);
    filvano::test::ControlledClock::advance(150);
    EXPECT_GT(view.contentOffset().y(), 0);
    // The callback belongs to the end of the animation; hearing it midway would be wrong.
    EXPECT_TRUE(recorder.events.isEmpty());
    filvano::test::ControlledClock::settle();
    EXPECT_EQ(view.contentOffset(), QPointF(0, 300));
    EXPECT_EQ(recorder.events, QStringList{"didEndScrollingAnimation"});
}

TEST_F(ScrollViewTest, PressDuringAFlingStopsItWithoutATap)
{
    filvano::test::ControlledClock clock;
    ScrollView tapping;
    int taps = 0;
    tapping.addGestureRecognizer(new platform::TapGestureRecognizer([&](platform::GestureRecognizer *) { ++taps; }));
    tapping.setFrame(QRectF(0, 0, 300, 400));
    tapping.setContentSize(QSizeF(300, 5000));
    tapping.show();
    Mouse m(&tapping);
    platform::View::setAnimationsEnabled(true);
    // 40 points every 10 ms is a hard fling, and 5000 points of content leave it room to keep
    // running until the press.
    m.drag(QPointF(150, 300), QPointF(0, -200), 5, 10);
    ASSERT_TRUE(tapping.isDecelerating());
    m.press(QPointF(150, 150));
    const QPointF stoppedAt = tapping.contentOffset();
    EXPECT_FALSE(tapping.isDecelerating());
    m.release(QPointF(150, 150), 50);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(tapping.contentOffset(), stoppedAt);
    // The same press and release on content at rest does count, which shows the recognizer works
    // and that the fling was what suppressed the first tap.
    m.press(QPointF(150, 150));
    m.release(QPointF(150, 150), 50);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, AWheelRunIsADragThatEndsStillAfterAPause)
{
    filvano::test::ControlledClock clock;
    auto wheel = [this](int angle) {
        QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    };
    // Starts off non-zero, so the zero expected below proves the delegate was really given a
    // velocity of zero.
    recorder.velocity = QPointF(1, 1);
    recorder.adjustTarget = [](QPointF *target) { *target = QPointF(0, 300); };
    wheel(-120);
    // The second notch comes 50 ms before the pause would end the run, so it must extend the drag
    // rather than begin another.
    clock.advance(ScrollView::wheelDragEndMs - 50);
    wheel(-120);
    EXPECT_EQ(recorder.events, QStringList{"willBeginDragging"}) << "one drag for the whole run";
    EXPECT_TRUE(view.isWheelDragging());
    clock.advance(ScrollView::wheelDragEndMs + 10);
    // Animations are still off here, so the move to the delegate's target finishes within the same
    // advance and its callback is already in the list.
    EXPECT_EQ(recorder.events, (QStringList{"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                            "didEndScrollingAnimation"}));
    EXPECT_EQ(recorder.velocity, QPointF(0, 0));
    EXPECT_FALSE(view.isWheelDragging());
    clock.settle();
    EXPECT_EQ(view.contentOffset(), QPointF(0, 300)) << "the delegate's target is where the content rests";
}

TEST_F(ScrollViewTest, TheHomeKeyScrollsToTheTopThroughTheDelegate)
{
    // Scrolls somewhere of its own choosing and then refuses: the view must leave the content at
    // 44 and not carry on to the top.
    struct Elsewhere : Recorder {
        bool scrollViewShouldScrollToTop(ScrollView *scrollView) override
        {
            scrollView->setContentOffset(QPointF(0, 44));
            return false;
        }
    } elsewhere;
    view.setContentOffset(QPointF(0, 500));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(&view, &home);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(recorder.events, QStringList{"didScrollToTop"});
    view.setContentOffset(QPointF(0, 500));
    view.setDelegate(&elsewhere);
    QApplication::sendEvent(&view, &home);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 44));
}

// A scroll view deleted during an animated zoom used to end the zoom as its zoom view went,
// with the scroll view already gone: the delegate heard of a zoom of a dead view.
TEST_F(ScrollViewTest, ADeletedScrollViewEndsNoZoomOfItsOwn)
{
    struct Zooming : ScrollViewDelegate {
        platform::View *zoomed = nullptr;
        int ended = 0;
        platform::View *viewForZoomingInScrollView(ScrollView *) override { return zoomed; }
        void scrollViewDidEndZooming(ScrollView *, platform::View *, double) override { ++ended; }
    } zooming;
    filvano::test::ControlledClock clock;
    platform::View::setAnimationsEnabled(true);
    auto *zoomable = new ScrollView;
    zoomable->setFrame(QRectF(0, 0, 300, 400));
    // The zoomed view is a child of the scroll view, so deleting the scroll view destroys it too,
    // in the middle of the zoom.
    zooming.zoomed = new platform::View(QRectF(0, 0, 300, 400), zoomable);
    zoomable->setMaximumZoomScale(3);
    zoomable->setDelegate(&zooming);
    zoomable->setZoomScale(2, true);
    filvano::test::ControlledClock::advance(100);
    // Makes sure the zoom is still under way; had it already ended, the deletion would prove
    // nothing.
    ASSERT_EQ(zooming.ended, 0);
    delete zoomable;
    EXPECT_EQ(zooming.ended, 0);
    // Lets the remaining time run with the scroll view gone, so that anything left over from the
    // zoom would come up inside this test.
    filvano::test::ControlledClock::settle();
}
