/*
 * Drives the gesture recognisers with simulated presses, moves, wheel turns and clock steps, and
 * checks which of them act, in which states and with what values. Events go to a view, and
 * recognisers on that view or on its ancestors compete for them; delegates, failure requirements
 * and the views themselves influence who wins. Timed gestures depend on a clock that the test
 * moves by hand. A finished recogniser goes back to Possible when the main queue is drained, so
 * several tests drain between two gestures.
 */
#include "ScreenHarness.h"

#include "platform/views/EventSimulator.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ControlledClock;
using State = GestureRecognizer::State;

namespace {

// A shown root with one child that receives the touches.
struct Scene {
    // Declared first, so it exists before the views and their recognisers and outlives them. The
    // tests move it through the static advance().
    ControlledClock clock; // gesture timers fire when the test moves the clock on
    View root{QRectF(0, 0, 300, 300)};
    // Built with &root, so it must stay declared after it. The root owns the child, and a point in
    // the child lies 50 further right and down in the root.
    View *child = new View(QRectF(50, 50, 200, 200), &root);
    Scene()
    {
        root.show();
        EventSimulator::drainMainQueue();
    }
};

// Answers from flags that are read at each question, so a test can change them between two
// gestures without replacing the delegate.
class Delegate : public GestureRecognizerDelegate {
public:
    bool begin = true;
    bool receive = true;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer *) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *, const QPointF &) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *) override
    {
        return simultaneous;
    }
};

} // namespace

TEST(Gesture, TapOnASubviewReachesTheRecogniserOfItsAncestor)
{
    Scene scene;
    QList<QPointF> taps;
    auto *tap = new TapGestureRecognizer([&](GestureRecognizer *g) {
        // A tap has no course to report: its action runs once, with the gesture already over.
        EXPECT_EQ(g->state(), State::Ended);
        taps << g->locationInView(g->view());
    });
    scene.root.addGestureRecognizer(tap);
    EXPECT_EQ(scene.root.gestureRecognizers(), (QList<GestureRecognizer *>{tap}));

    EventSimulator::tap(scene.child, QPointF(10, 20));
    ASSERT_EQ(taps.size(), 1);
    // The tap hit (10, 20) in the child, which sits at (50, 50), and the recogniser belongs to the
    // root: 10 + 50 = 60 and 20 + 50 = 70.
    EXPECT_EQ(taps.first(), QPointF(60, 70));

    // Moving too far between press and release is no tap.
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(60, 10));
    EXPECT_EQ(taps.size(), 1);
    EventSimulator::drainMainQueue();
    // The drag made the tap fail; after the drain it is ready for the next touch.
    EXPECT_EQ(tap->state(), State::Possible);

    tap->setEnabled(false);
    EventSimulator::tap(scene.child, QPointF(10, 20));
    EXPECT_EQ(taps.size(), 1);
}

// The tablet layout on a smaller screen is drawn scaled in a graphics view, which gets the
// mouse first and hands its views a copy: a tap on a cover there used to open nothing.
TEST(Gesture, TapInAWindowShownScaledReachesTheRecogniser)
{
    ControlledClock clock;
    Window window;
    // A height of 1366 does not fit into 1200, so the window has to be shown at about 0.88 of its
    // size or less.
    window.setFrame(QRectF(0, 0, 1024, 1366));
    auto *target = new View(QRectF(100, 100, 200, 200), &window);
    QList<QPointF> taps;
    target->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer *g) { taps << g->locationInView(g->view()); }));
    window.showFitting(QSizeF(1600, 1200));
    // Qt returns a proxy here just for a widget embedded in a graphics scene, so this also proves
    // that the scaled path is in use.
    QGraphicsProxyWidget *proxy = window.graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr);
    QGraphicsView *host = proxy->scene()->views().value(0);
    ASSERT_NE(host, nullptr);
    EventSimulator::drainMainQueue();

    // Starts from a point in the unscaled scene and lets the view map it, so the test need not
    // know the scale.
    const QPointF onScreen = host->mapFromScene(QPointF(150, 160));
    const QPointF global = host->viewport()->mapToGlobal(onScreen);
    QMouseEvent press(QEvent::MouseButtonPress, onScreen, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(1000);
    // Sent to the viewport and not to the target, so that the event takes the same way through the
    // graphics view as a real mouse press.
    QApplication::sendEvent(host->viewport(), &press);
    // The buttons argument is the state after the event: nothing is held any more. The timestamps
    // lie 50 ms apart, a short tap.
    QMouseEvent release(QEvent::MouseButtonRelease, onScreen, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(1050);
    QApplication::sendEvent(host->viewport(), &release);
    EventSimulator::drainMainQueue();

    ASSERT_EQ(taps.size(), 1);
    // The target starts at (100, 100), so (150, 160) is (50, 60) in it. The tolerance covers
    // mapFromScene rounding to whole pixels before the position is scaled back.
    EXPECT_NEAR(taps.first().x(), 50, 1.5);
    EXPECT_NEAR(taps.first().y(), 60, 1.5);
}

TEST(Gesture, SingleTapRequiringDoubleTapToFailWaitsForIt)
{
    Scene scene;
    QStringList fired;
    auto *single = new TapGestureRecognizer([&](GestureRecognizer *) { fired << QStringLiteral("single"); });
    auto *twice = new TapGestureRecognizer([&](GestureRecognizer *) { fired << QStringLiteral("double"); });
    twice->setNumberOfTapsRequired(2);
    // Short, so that the clock steps below go well past it.
    twice->setMaximumTapInterval(0.05);
    // Makes the single tap wait: it may act once the double tap has failed, and is dropped if the
    // double tap succeeds.
    single->requireToFail(twice);
    scene.child->addGestureRecognizer(single);
    scene.child->addGestureRecognizer(twice);

    // One tap: the single tap fires only once the double tap has given up.
    EventSimulator::tap(scene.child, QPointF(20, 20));
    // The first tap is finished, but a second one could still follow, so nothing may have fired.
    EXPECT_TRUE(fired.isEmpty());
    ControlledClock::advance(120);
    EXPECT_EQ(fired, QStringList{QStringLiteral("single")});

    // Two taps: only the double tap fires.
    fired.clear();
    // Lets both recognisers return to their start before the next taps.
    EventSimulator::drainMainQueue();
    EventSimulator::tap(scene.child, QPointF(20, 20), 2);
    EXPECT_EQ(fired, QStringList{QStringLiteral("double")});
    // Gives a single tap that was merely delayed the chance to show up; the list must stay the
    // same.
    ControlledClock::advance(120);
    EXPECT_EQ(fired, QStringList{QStringLiteral("double")});
}

TEST(Gesture, PanReportsStatesTranslationAndVelocity)
{
    Scene scene;
    QList<State> states;
    QPointF lastTranslation, velocity;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer *g) {
        auto *p = static_cast<PanGestureRecognizer *>(g);
        states << p->state();
        lastTranslation = p->translationInView();
        velocity = p->velocityInView();
    });
    scene.child->addGestureRecognizer(pan);
    // 100 points right in 0.2 s of event time.
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(110, 10), 10, 0.2);
    // Guards the access to the second state below: a full pan reports a beginning, at least one
    // change and an end.
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first(), State::Began);
    EXPECT_EQ(states[1], State::Changed);
    EXPECT_EQ(states.last(), State::Ended);
    // Translation counts from the press, not from the point where the pan was recognised, so the
    // distance needed to begin is included.
    EXPECT_EQ(lastTranslation, QPointF(100, 0));
    // 100 points in 0.2 s is 500 points per second.
    EXPECT_NEAR(velocity.x(), 500, 1);
    EXPECT_EQ(velocity.y(), 0);

    // Below the minimum distance nothing begins.
    states.clear();
    // The drag covers 5 points, too few to count as a pan.
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(15, 10));
    EXPECT_TRUE(states.isEmpty());
}

TEST(Gesture, DelegateDecidesWhetherToReceiveAndBegin)
{
    Scene scene;
    Delegate delegate;
    int actions = 0;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer *) { ++actions; });
    pan->setDelegate(&delegate);
    scene.child->addGestureRecognizer(pan);

    // Here the recogniser does not get the touch at all; further down it gets the touch but is
    // refused when it wants to begin.
    delegate.receive = false;
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(110, 10));
    EXPECT_EQ(actions, 0);

    delegate.receive = true;
    delegate.begin = false;
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(110, 10));
    EXPECT_EQ(actions, 0);
    // Read without draining the queue first, because a drain would take the recogniser back to
    // Possible.
    EXPECT_EQ(pan->state(), State::Failed);
}

TEST(Gesture, ABegunPanCancelsOthersUnlessSimultaneousIsAllowed)
{
    Scene scene;
    Delegate delegate;
    QList<State> outer;
    auto *inner = new PanGestureRecognizer;
    auto *outerPan = new PanGestureRecognizer([&](GestureRecognizer *g) { outer << g->state(); });
    auto *longPress = new LongPressGestureRecognizer;
    scene.child->addGestureRecognizer(inner);
    scene.child->addGestureRecognizer(longPress);
    scene.root.addGestureRecognizer(outerPan);

    // Press, move and release are sent one by one so that the states can be read while the touch
    // is still down.
    EventSimulator::press(scene.child, QPointF(10, 10));
    EventSimulator::move(scene.child, QPointF(40, 10));
    EXPECT_EQ(inner->state(), State::Began);
    EXPECT_EQ(longPress->state(), State::Failed);
    // The inner pan began, so the one on the enclosing view loses the same touch.
    EXPECT_EQ(outerPan->state(), State::Failed);
    EventSimulator::release(scene.child, QPointF(40, 10));
    // Failing does not run the action, so the outer pan has reported nothing.
    EXPECT_TRUE(outer.isEmpty());

    // Set on the inner pan alone: the consent of one side is enough for both to run.
    inner->setDelegate(&delegate);
    delegate.simultaneous = true;
    EventSimulator::drag(scene.child, QPointF(10, 10), QPointF(60, 10));
    EXPECT_EQ(outer.first(), State::Began);
    EXPECT_EQ(outer.last(), State::Ended);
}

TEST(Gesture, LongPressBeginsAfterItsDurationAndEndsOnRelease)
{
    Scene scene;
    QList<State> states;
    auto *press = new LongPressGestureRecognizer([&](GestureRecognizer *g) { states << g->state(); });
    press->setMinimumPressDuration(0.03);
    scene.child->addGestureRecognizer(press);

    EventSimulator::press(scene.child, QPointF(10, 10));
    EXPECT_TRUE(states.isEmpty());
    // Goes past the 0.03 duration while the button is still down; no further event is needed for
    // the press to begin.
    ControlledClock::advance(80);
    EXPECT_EQ(states, (QList<State>{State::Began}));
    // Once begun, the long press follows the movement and reports it as a change instead of
    // failing.
    EventSimulator::move(scene.child, QPointF(30, 10));
    EventSimulator::release(scene.child, QPointF(30, 10));
    EXPECT_EQ(states, (QList<State>{State::Began, State::Changed, State::Ended}));

    // Released early: nothing.
    states.clear();
    EventSimulator::drainMainQueue();
    EventSimulator::tap(scene.child, QPointF(10, 10));
    // Would bring out a timer that was still running after the early release.
    ControlledClock::advance(80);
    EXPECT_TRUE(states.isEmpty());
}

TEST(Gesture, SwipeRecognisesAllowedDirectionsOnly)
{
    struct Case {
        const char *name;
        QPointF to;
        bool recognised;
        SwipeGestureRecognizer::Direction direction;
    };
    // Drags start at (20, 20). Right moves 100 and left 70 along one axis; the short one moves 30,
    // and the diagonal moves 80 on both axes and so has no clear direction. In the refused cases
    // the direction is a filler that is not compared.
    const Case cases[] = {
        {"right", {120, 20}, true, SwipeGestureRecognizer::Right},
        {"left", {-50, 20}, true, SwipeGestureRecognizer::Left},
        {"down (not allowed)", {20, 120}, false, SwipeGestureRecognizer::Right},
        {"too short", {50, 20}, false, SwipeGestureRecognizer::Right},
        {"diagonal", {100, 100}, false, SwipeGestureRecognizer::Right},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per case, so no recogniser or state carries over.
        Scene scene;
        bool fired = false;
        auto *swipe = new SwipeGestureRecognizer([&](GestureRecognizer *) { fired = true; });
        // Directions are flags; one recogniser accepts both and reports afterwards which one it
        // saw.
        swipe->setDirection(SwipeGestureRecognizer::Right | SwipeGestureRecognizer::Left);
        scene.child->addGestureRecognizer(swipe);
        EventSimulator::drag(scene.child, QPointF(20, 20), c.to, 5, 0.1);
        EXPECT_EQ(fired, c.recognised);
        if (c.recognised) {
            EXPECT_EQ(swipe->recognizedDirection(), c.direction);
        }
    }
}

TEST(Gesture, PinchComesFromTheWheelWithControl)
{
    Scene scene;
    QList<State> states;
    double scale = 0;
    auto *pinch = new PinchGestureRecognizer([&](GestureRecognizer *g) {
        states << g->state();
        scale = static_cast<PinchGestureRecognizer *>(g)->scale();
    });
    // A wheel has no release, so the pinch ends once this time passes without another turn.
    pinch->setEndDelay(0.02);
    scene.child->addGestureRecognizer(pinch);

    EventSimulator::wheel(scene.child, QPointF(10, 10), QPoint(0, 120));
    // Without Control the turn is ordinary scrolling and leaves the pinch alone.
    EXPECT_TRUE(states.isEmpty());
    EventSimulator::wheel(scene.child, QPointF(10, 10), QPoint(0, 120), Qt::ControlModifier);
    EventSimulator::wheel(scene.child, QPointF(10, 10), QPoint(0, 120), Qt::ControlModifier);
    // Scale builds up by multiplying: two turns of 120 give 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(scale, 1.21, 1e-9);
    // Passes the end delay, which adds the closing Ended.
    ControlledClock::advance(60);
    EXPECT_EQ(states, (QList<State>{State::Began, State::Changed, State::Ended}));
}

TEST(Gesture, AViewCanRefuseTheRecognisersOfEnclosingViews)
{
    // Lets only its own recognisers begin, as a full-screen image viewer does.
    class OwnOnly : public View {
    public:
        using View::View;
        QList<GestureRecognizer *> asked;
        // Asked about recognisers on enclosing views too, not just the view's own. Recording them
        // lets the test tell a refusal from a question that was not put.
        bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override
        {
            asked << recognizer;
            return gestureRecognizers().contains(recognizer);
        }
    };
    View root(QRectF(0, 0, 300, 300));
    auto *guarded = new OwnOnly(QRectF(0, 0, 150, 300), &root);
    // Touches land here, one level below the guarded view, so the refusal has to be found on the
    // way up from the touched view.
    auto *inner = new View(QRectF(10, 10, 80, 80), guarded);
    auto *open = new View(QRectF(150, 0, 150, 300), &root);
    root.show();
    EventSimulator::drainMainQueue();
    int pans = 0, taps = 0;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer *g) {
        // The action also runs for changes and the end; counting beginnings gives one per pan.
        if (g->state() == State::Began)
            ++pans;
    });
    root.addGestureRecognizer(pan);
    guarded->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer *) { ++taps; }));

    // Touches deep inside the guarded view: the enclosing pan is refused, the own tap is not.
    EventSimulator::drag(inner, QPointF(5, 5), QPointF(70, 70));
    EventSimulator::drainMainQueue();
    EXPECT_EQ(pans, 0);
    // Zero pans alone could mean that the drag was too short; this shows that the pan wanted to
    // begin and was turned down.
    EXPECT_TRUE(guarded->asked.contains(pan));
    EXPECT_EQ(pan->state(), State::Possible);
    EventSimulator::tap(inner, QPointF(5, 5));
    // The tap recogniser belongs to the guarded view, so its own check lets it through.
    EXPECT_EQ(taps, 1);

    // Beside it the pan works as before.
    EventSimulator::drag(open, QPointF(10, 10), QPointF(100, 100));
    // This view is a sibling of the guarded one, so the refusal does not reach it and the root's
    // pan begins.
    EXPECT_EQ(pans, 1);
}
