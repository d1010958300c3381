#include "ScreenHarness.h"

#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"
#include "platform/views/ViewAnimator.h"

#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

// Restores the global switch whatever a test does with it.
class AnimationTest : public ::testing::Test {
    // Animations run on a clock the test moves on.
    ControlledClock clock;

protected:
    void TearDown() override { View::setAnimationsEnabled(true); }
};

} // namespace

TEST_F(AnimationTest, DisabledAnimationsApplyFinalValuesAndCompleteAtOnce)
{
    View::setAnimationsEnabled(false);
    View view(QRectF(0, 0, 10, 10));
    bool finished = false;
    int calls = 0;
    View::animate(0.3, 0.1, View::AnimationCurve::EaseInOut, [&] {
        view.setFrame(QRectF(20, 30, 40, 50));
        view.setAlpha(0.25);
        view.setBackgroundColor(QColor(Qt::red));
    }, [&](bool f) { finished = f; ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(view.presentationFrame(), QRectF(20, 30, 40, 50));
    EXPECT_EQ(view.geometry(), QRect(20, 30, 40, 50));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.25);
    EXPECT_EQ(view.presentationBackgroundColor(), QColor(Qt::red));

    bool transitioned = false;
    View::transition(&view, 0.3, View::Transition::FlipFromLeft, [&] { view.setTag(5); },
                     [&](bool f) { transitioned = f; });
    EXPECT_TRUE(transitioned);
    EXPECT_EQ(view.tag(), 5);
}

TEST_F(AnimationTest, ModelValuesChangeAtOnceWhileTheDrawnValuesFollow)
{
    View view(QRectF(0, 0, 100, 100));
    view.show();
    std::optional<bool> finished;
    View::animate(0.15, [&] {
        view.setFrame(QRectF(100, 0, 100, 100));
        view.setAlpha(0.0);
        view.setTransform(QTransform::fromScale(2, 2));
    }, [&](bool f) { finished = f; });
    EXPECT_EQ(view.frame(), QRectF(100, 0, 100, 100));
    EXPECT_DOUBLE_EQ(view.alpha(), 0.0);
    EXPECT_EQ(view.presentationFrame(), QRectF(0, 0, 100, 100));
    EXPECT_FALSE(finished.has_value());

    for (int i = 0; i < 100 && !finished; ++i)
        ControlledClock::advance(10);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_EQ(view.presentationFrame(), QRectF(100, 0, 100, 100));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.0);
    // Scaled about the centre.
    EXPECT_EQ(view.geometry(), QRect(50, -50, 200, 200));
}

TEST_F(AnimationTest, ANewChangeInterruptsTheRunningAnimationOfThatProperty)
{
    View view(QRectF(0, 0, 10, 10));
    std::optional<bool> first, second;
    View::animate(5.0, [&] { view.setAlpha(0.0); }, [&](bool f) { first = f; });
    View::animate(0.05, [&] { view.setAlpha(0.5); }, [&](bool f) { second = f; });
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
    for (int i = 0; i < 100 && !second; ++i)
        ControlledClock::advance(10);
    EXPECT_TRUE(first.has_value());
    EXPECT_EQ(second, std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);

    // A direct set outside any animation also stops it and wins.
    std::optional<bool> third;
    View::animate(5.0, [&] { view.setAlpha(1.0); }, [&](bool f) { third = f; });
    view.setAlpha(0.2);
    EXPECT_EQ(third, std::optional<bool>(false));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.2);
}

TEST_F(AnimationTest, ChainedAnimationsAndSpringReachTheirTargets)
{
    View view(QRectF(0, 0, 10, 10));
    QList<QString> steps;
    bool done = false;
    View::animateWithSpring(0.05, 0, 0.5, [&] { view.setCenter(QPointF(100, 100)); }, [&](bool) {
        steps << QStringLiteral("spring");
        View::animate(0.05, 0.02, View::AnimationCurve::Linear, [&] { view.setBackgroundColor(QColor(Qt::blue)); },
                      [&](bool) {
                          steps << QStringLiteral("colour");
                          done = true;
                      });
    });
    for (int i = 0; i < 200 && !done; ++i)
        ControlledClock::advance(10);
    EXPECT_EQ(steps, (QList<QString>{QStringLiteral("spring"), QStringLiteral("colour")}));
    EXPECT_EQ(view.presentationFrame().center(), QPointF(100, 100));
    EXPECT_EQ(view.presentationBackgroundColor(), QColor(Qt::blue));

    // Without changes the completion still comes, after the time asked for.
    bool empty = false;
    View::animate(0.01, [] {}, [&](bool f) { empty = f; });
    EXPECT_FALSE(empty);
    for (int i = 0; i < 100 && !empty; ++i)
        ControlledClock::advance(5);
    EXPECT_TRUE(empty);
}

TEST_F(AnimationTest, PerformWithoutAnimationInsideAnAnimationIsImmediate)
{
    View view(QRectF(0, 0, 10, 10));
    View::animate(5.0, [&] {
        view.setAlpha(0.5);
        View::performWithoutAnimation([&] { view.setFrame(QRectF(1, 2, 3, 4)); });
    });
    EXPECT_EQ(view.presentationFrame(), QRectF(1, 2, 3, 4));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 1.0);
}

// An animate nested in performWithoutAnimation used to start a real animation.
TEST_F(AnimationTest, AnimateInsidePerformWithoutAnimationAppliesAtOnce)
{
    View view(QRectF(0, 0, 10, 10));
    bool finished = false;
    View::performWithoutAnimation([&] {
        EXPECT_FALSE(View::areAnimationsEnabled());
        View::animate(5.0, [&] {
            view.setFrame(QRectF(5, 6, 7, 8));
            // Deeper nesting is just as immediate.
            View::animate(5.0, [&] { view.setAlpha(0.5); });
        }, [&](bool f) { finished = f; });
    });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ViewAnimator::isAnimating(&view));
    EXPECT_EQ(view.presentationFrame(), QRectF(5, 6, 7, 8));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);
    // Animations work again after the block.
    EXPECT_TRUE(View::areAnimationsEnabled());
    View::animate(5.0, [&] { view.setAlpha(1.0); });
    EXPECT_TRUE(ViewAnimator::isAnimating(&view));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);
}

// A block nested in one of no duration takes its duration: a collection's batch update run in an
// instant block faded its cells for its own 0.3 s. Nested in a timed block it keeps its own.
TEST_F(AnimationTest, AnimateInsideAnInstantBlockAppliesAtOnce)
{
    View view(QRectF(0, 0, 10, 10));
    bool finished = false;
    View::animate(0, [&] {
        View::animate(5.0, [&] { view.setAlpha(0.5); }, [&](bool f) { finished = f; });
    });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ViewAnimator::isAnimating(&view));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);

    View::animate(5.0, [&] { View::animate(5.0, [&] { view.setAlpha(1.0); }); });
    EXPECT_TRUE(ViewAnimator::isAnimating(&view));
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.5);
}

TEST_F(AnimationTest, CrossDissolveCoversTheViewUntilItEnds)
{
    View view(QRectF(0, 0, 50, 50));
    view.setBackgroundColor(QColor(Qt::red));
    view.show();
    bool finished = false;
    View::transition(&view, 0.05, View::Transition::CrossDissolve,
                     [&] { view.setBackgroundColor(QColor(Qt::green)); }, [&](bool f) { finished = f; });
    // The overlay sits above the view's own subviews while the transition runs.
    EXPECT_EQ(view.findChildren<QWidget *>().size(), 1);
    for (int i = 0; i < 100 && !finished; ++i)
        ControlledClock::advance(10);
    EXPECT_TRUE(finished);
    EventSimulator::drainMainQueue();
    EXPECT_TRUE(view.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(view.grab().toImage().pixelColor(25, 25), QColor(Qt::green));
}

// Qt's animation timer goes idle between animations; the time spent idle must not land in the
// first frame of the next one, and settling must wait for an animation that starts late.
TEST_F(AnimationTest, DelayedAnimationAfterAnIdleGapKeepsItsTiming)
{
    View view(QRectF(0, 0, 10, 10));
    for (int round = 0; round < 2; ++round) {
        const double target = round == 0 ? 0.0 : 1.0;
        ControlledClock::advance(1000); // idle
        std::optional<bool> finished;
        View::animate(0.3, 0.1, View::AnimationCurve::Linear, [&] { view.setAlpha(target); },
                      [&](bool f) { finished = f; });
        ControlledClock::advance(90);
        EXPECT_DOUBLE_EQ(view.presentationAlpha(), 1.0 - target) << round;
        ControlledClock::advance(160); // halfway through the slide
        EXPECT_NEAR(view.presentationAlpha(), 0.5, 0.1) << round;
        EXPECT_FALSE(finished.has_value()) << round;
        ControlledClock::advance(120);
        EXPECT_FALSE(finished.has_value()) << round;
        ControlledClock::settle();
        EXPECT_EQ(finished, std::optional<bool>(true)) << round;
        EXPECT_DOUBLE_EQ(view.presentationAlpha(), target) << round;
    }

    // Settling alone carries a delayed animation to its end.
    bool done = false;
    ControlledClock::advance(500);
    View::animate(0.3, 0.1, View::AnimationCurve::Linear, [&] { view.setAlpha(0.25); }, [&](bool) { done = true; });
    ControlledClock::settle();
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(view.presentationAlpha(), 0.25);
}

// The clock let go with an animation still running (a test ending mid-slide): that animation and
// those of the next controlled stretch still run and complete.
TEST(AnimationClockTest, AnimationsRunAfterTheClockWasReleasedMidAnimation)
{
    View left(QRectF(0, 0, 10, 10));
    View next(QRectF(0, 0, 10, 10));
    std::optional<bool> first;
    {
        ControlledClock clock;
        View::animate(0.3, [&] { left.setAlpha(0); }, [&](bool f) { first = f; });
        ControlledClock::advance(100);
        ASSERT_FALSE(first.has_value());
    }
    ControlledClock clock;
    std::optional<bool> second;
    View::animate(0.3, [&] { next.setAlpha(0); }, [&](bool f) { second = f; });
    ControlledClock::advance(150);
    EXPECT_NEAR(next.presentationAlpha(), 0.5, 0.2) << "the next animation moves";
    ControlledClock::settle();
    EXPECT_EQ(first, std::optional<bool>(true));
    EXPECT_EQ(second, std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(left.presentationAlpha(), 0.0);
    EXPECT_DOUBLE_EQ(next.presentationAlpha(), 0.0);
}

// An animation stopped in the turn it started used to leave the clock's driver ticking for Qt
// with nothing to animate: the next animation, after a pause or in the next test, took the
// whole pause as its first frame and ended at once.
TEST(AnimationClockTest, AnAnimationStoppedInTheTurnItStartedLeavesNothingBehind)
{
    const auto slides = [](const char *when) {
        ControlledClock::advance(1000);
        View view(QRectF(0, 0, 10, 10));
        std::optional<bool> finished;
        View::animate(0.3, 0, View::AnimationCurve::Linear, [&] { view.setAlpha(0); }, [&](bool f) { finished = f; });
        ControlledClock::advance(150);
        EXPECT_NEAR(view.presentationAlpha(), 0.5, 0.1) << when;
        EXPECT_FALSE(finished.has_value()) << when;
        ControlledClock::settle();
        EXPECT_EQ(finished, std::optional<bool>(true)) << when;
    };
    const auto startedAndStopped = [] {
        QVariantAnimation stopped;
        stopped.setDuration(300);
        stopped.setStartValue(0.0);
        stopped.setEndValue(1.0);
        stopped.start();
        stopped.stop();
        ControlledClock::advance(50);
    };
    {
        ControlledClock clock;
        slides("first");
        startedAndStopped();
        slides("after a pause");
        startedAndStopped();
    }
    ControlledClock clock;
    slides("in the next test");
}
