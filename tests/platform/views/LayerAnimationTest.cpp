// Key-frame layer animations on the controlled clock: what the view draws at each moment of a
// group's life, and when a transaction's completion runs.
#include "ScreenHarness.h"

#include "platform/views/LayerAnimation.h"
#include "platform/views/View.h"

#include <QString>
#include <QTransform>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

// Groups run on the controlled clock, so a test decides how many milliseconds pass. The animation
// switch is shared by all views, and the completion test leaves it off; TearDown turns it on again
// so that a later test does not inherit that.
class LayerAnimationTest : public ::testing::Test {
protected:
    ControlledClock clock;
    void TearDown() override { View::setAnimationsEnabled(true); }
};

// What the view draws `atMs` after the group was added; a drawn opacity equal to the model
// alpha (0.2) means the group has no effect then.
struct Probe {
    // Counted from the add, not from the previous probe, and rising within a case, since the loop
    // turns neighbouring values into clock steps.
    int atMs;
    double opacity;
    double scale;
    bool attached;
};

struct Case {
    const char *name;
    double beginOffset;
    bool fillsBackwards;
    bool fillsForwards;
    bool removedOnCompletion;
    std::vector<Probe> probes;
};

// Differs from every opacity the key frames should give at a probe, so a drawn 0.2 can only be the
// model showing through.
constexpr double modelAlpha = 0.2;

} // namespace

TEST_F(LayerAnimationTest, DrawnStateFollowsKeyFramesOffsetAndFill)
{
    // Opacity 0 -> 1 -> 0.5 at key times 0, 0.25, 1 of one second; the transform scales 1 -> 3
    // with its two values spaced evenly.
    const std::initializer_list<Case> cases = {
        {"key times, removed on completion", 0, false, false, true,
         {{0, 0, 1, true}, {250, 1, 1.5, true}, {625, 0.75, 2.25, true}, {1100, modelAlpha, 1, false}}},
        {"begin offset without backward fill draws the model until it starts", 0.5, false, false, true,
         {{200, modelAlpha, 1, true}, {750, 1, 1.5, true}, {1600, modelAlpha, 1, false}}},
        {"begin offset with backward fill draws the first key frame", 0.5, true, false, true,
         {{200, 0, 1, true}, {500, 0, 1, true}, {1125, 0.75, 2.25, true}}},
        {"forward fill keeps the last key frame while the group stays", 0, false, true, false,
         {{1000, 0.5, 3, true}, {3000, 0.5, 3, true}}},
        {"kept without forward fill draws the model again", 0, false, false, false,
         {{500, 1.0 - 0.5 / 3.0, 2, true}, {1500, modelAlpha, 1, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View view(QRectF(0, 0, 10, 10));
        view.setAlpha(modelAlpha);
        LayerAnimationGroup group;
        group.duration = 1.0;
        group.beginOffset = c.beginOffset;
        group.fillsBackwards = c.fillsBackwards;
        group.fillsForwards = c.fillsForwards;
        group.removedOnCompletion = c.removedOnCompletion;
        group.tracks = {{KeyframeTrack::Property::Opacity, {0.0, 1.0, 0.5}, {0.0, 0.25, 1.0}},
                        {KeyframeTrack::Property::Transform,
                         {QVariant::fromValue(QTransform()), QVariant::fromValue(QTransform::fromScale(3, 3))},
                         {}}};
        // The linear curve keeps progress equal to elapsed time over duration, which is what lets
        // the expected values be worked out by hand.
        LayerAnimations::transaction(View::AnimationCurve::Linear, [&] { LayerAnimations::add(&view, "fan", group); }, {});
        int now = 0;
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(probe.atMs);
            // The clock moves by a difference: probes at 250 and 625 give steps of 250 and 375 ms.
            ControlledClock::advance(probe.atMs - now);
            now = probe.atMs;
            EXPECT_NEAR(view.presentationAlpha(), probe.opacity, 1e-9);
            EXPECT_NEAR(view.presentationTransform().m11(), probe.scale, 1e-9);
            EXPECT_EQ(LayerAnimations::keys(&view).contains("fan"), probe.attached);
        }
        EXPECT_DOUBLE_EQ(view.alpha(), modelAlpha) << "the model value is never touched";
        // Some cases end with the group still attached, such as the forward fill drawing 0.5 at
        // 3000 ms; taking it off must bring back 0.2 at once.
        LayerAnimations::removeAll(&view);
        EXPECT_DOUBLE_EQ(view.presentationAlpha(), modelAlpha);
    }
}

TEST_F(LayerAnimationTest, TransactionCompletesOnceAfterAllItsGroups)
{
    const auto fade = [](double duration, double beginOffset) {
        LayerAnimationGroup group;
        group.duration = duration;
        group.beginOffset = beginOffset;
        group.tracks = {{KeyframeTrack::Property::Opacity, {1.0, 0.0}, {}}};
        return group;
    };
    // In the second round animations are off, and the completion must have run by the time the
    // transaction returns, without a clock step.
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        View::setAnimationsEnabled(animated);
        View a(QRectF(0, 0, 10, 10));
        View b(QRectF(0, 0, 10, 10));
        View c(QRectF(0, 0, 10, 10));
        int completions = 0;
        LayerAnimations::transaction(View::AnimationCurve::EaseOut, [&] {
            LayerAnimations::add(&a, "first", fade(0.3, 0));
            LayerAnimations::add(&b, "second", fade(0.15, 0.3));
            LayerAnimations::add(&c, "removed", fade(5.0, 0));
        }, [&] { ++completions; });
        if (animated) {
            // At 400 ms the first group has ended, at 300, while the second, delayed by 300, has
            // 50 ms left.
            ControlledClock::advance(400);
            EXPECT_EQ(completions, 0) << "the second group runs until 450 ms";
            ControlledClock::advance(100);
            EXPECT_EQ(completions, 0) << "the long group still runs";
            // A group taken off early counts as ended.
            LayerAnimations::remove(&c, "removed");
        }
        EXPECT_EQ(completions, 1);
        // Far enough to pass the removed group's own end at 5000 ms, so a completion still tied to
        // it would show as a second count.
        ControlledClock::advance(6000);
        EXPECT_EQ(completions, 1);
    }

    int empty = 0;
    LayerAnimations::transaction(View::AnimationCurve::Linear, {}, [&] { ++empty; });
    EXPECT_EQ(empty, 1) << "a transaction without groups completes at once";
}
