/*
 * Checks the arithmetic behind the draggable overlay with plain numbers, without a view. Offsets
 * are measured from the top of the screen, so a larger one means a lower panel. The tests follow
 * the path of a drag: anchors are resolved to offsets, a drag step moves the panel, and the
 * release projects its velocity and picks an anchor or hides the panel.
 */
#include "ui/containers/DraggableDetailsOverlayMath.h"

#include <gtest/gtest.h>

namespace {

using Anchor = DraggableDetailsOverlayAnchor;
namespace Math = DraggableDetailsOverlayMath;

// The first number is the root height. With the other two at zero, middle(300) resolves to 844 -
// 300 = 544.
const Math::Frame phone{844, 0, 0};

TEST(DraggableDetailsOverlayMath, AnchorsResolveDropNearDuplicatesAndTheScreenBottom)
{
    struct Case {
        const char *name;
        QList<Anchor> anchors;
        double topLimit;
        QList<double> expected;
    };
    // The clamping comes before the dropping. An anchor at 2000 is first pulled to 844 and then
    // goes for lying at the root height; middle(1000) gives -156, is raised to the limit 50 and
    // merges with the raised top(10).
    const Case cases[] = {
        {"under a point apart keeps the first", {Anchor::top(100), Anchor::top(100.6), Anchor::top(300)}, 0, {100, 300}},
        {"a middle anchor counts up from the bottom", {Anchor::middle(300), Anchor::top(0)}, 0, {0, 544}},
        {"near the root height is dropped", {Anchor::top(843.5), Anchor::top(200)}, 0, {200}},
        {"below the screen resolves to the root height and goes", {Anchor::top(2000)}, 0, {}},
        {"above the top limit resolves to it", {Anchor::top(10), Anchor::middle(1000)}, 50, {50}},
        {"kept offsets come out ascending", {Anchor::top(600), Anchor::top(100)}, 0, {100, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Math::anchorOffsets(c.anchors, phone, c.topLimit), c.expected);
    }
    // The maximum height limits from below the top; the minimum offset wins when larger.
    EXPECT_EQ(Math::topLimit(844, 600, 0), 244);
    // 844 - 2000 is negative, so the minimum offset of 30 wins. Without a maximum height the
    // minimum offset alone counts.
    EXPECT_EQ(Math::topLimit(844, 2000, 30), 30);
    EXPECT_EQ(Math::topLimit(844, std::nullopt, 0), 0);
}

TEST(DraggableDetailsOverlayMath, NearestOffsetPrefersTheSmallerOnATie)
{
    const QList<double> offsets{100, 300, 500};
    // 200 lies 100 from both neighbours and goes to the smaller offset. An empty list gives 0.
    EXPECT_EQ(Math::nearestOffset(offsets, 200), 100);
    EXPECT_EQ(Math::nearestOffset(offsets, 201), 300);
    EXPECT_EQ(Math::nearestOffset(offsets, 9999), 500);
    EXPECT_EQ(Math::nearestOffset({}, 250), 0);
}

TEST(DraggableDetailsOverlayMath, ReleaseProjectsAndPicksItsAnchor)
{
    const Math::Release normal;
    // The factor is 0.998 / (1 - 0.998) / 1000 = 0.499, so 1000 points per second carry the panel
    // 499 points on.
    EXPECT_NEAR(Math::projectedOffset(400, 1000, normal), 400 + 0.499 * 1000, 1e-9);
    // With projection switched off the velocity has no effect. A rate of 1.0 would divide by zero
    // in that formula, so it also leaves the offset as it is.
    EXPECT_EQ(Math::projectedOffset(400, 1000, {false, 0.998, true}), 400);
    EXPECT_EQ(Math::projectedOffset(400, 1000, {true, 1.0, true}), 400);

    const QList<double> offsets{100, 300, 500, 700};
    struct Case {
        const char *name;
        double s;
        double v;
        bool canSkip;
        double expected;
    };
    // The flick from 700 projects to 700 - 748.5 = -48.5, nearest to 100. Without skipping only
    // the neighbours of the start are candidates, so it ends at 500. From 410 the projection is
    // 1907, but the choice is between 300 and 500.
    const Case cases[] = {
        {"a fast flick up may pass anchors", 700, -1500, true, 100},
        {"without skipping it moves one anchor at most", 700, -1500, false, 500},
        {"without skipping from between anchors only the neighbours take part", 410, 3000, false, 500},
        {"a slow release stays on its anchor", 300, 10, false, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Math::Release release{true, 0.998, c.canSkip};
        EXPECT_EQ(Math::targetOffset(offsets, c.s, Math::projectedOffset(c.s, c.v, release), release), c.expected);
    }
}

TEST(DraggableDetailsOverlayMath, DragOffHidesOnlyWhenTheProjectionIsNearerTheBottom)
{
    const QList<double> offsets{544};
    const Math::Release release;
    // This projects to 1292.5, which is 448.5 from the bottom at 844 and 748.5 from the anchor, so
    // the panel hides. The slow release gives 643.8, only 99.8 from the anchor, and stays.
    const double fast = Math::projectedOffset(544, 1500, release);
    EXPECT_TRUE(Math::hideIndicated(844, fast, Math::targetOffset(offsets, 544, fast, release)));
    const double slow = Math::projectedOffset(544, 200, release);
    EXPECT_FALSE(Math::hideIndicated(844, slow, Math::targetOffset(offsets, 544, slow, release)));
}

TEST(DraggableDetailsOverlayMath, DragStepsBetweenBounceAndDragOff)
{
    const QList<double> offsets{100, 500};
    struct Case {
        const char *name;
        double current;
        double t;
        Math::DragRules rules;
        Math::DragStep expected;
    };
    // Bounce halves the finger's way: 100 - 30 * 0.5 = 85. In the drag-off case the panel has gone
    // 172 of the 344 points between 500 and 844, so half of the shadow is left.
    const Case cases[] = {
        {"between the anchors the panel follows", 300, 20, {}, {320, true, 1}},
        {"above the top without bounce holds and lets the content scroll", 100, -30, {}, {100, false, 1}},
        {"above the top with bounce follows at half the finger", 100, -30, {true, 0.5, false}, {85, true, 1}},
        {"below the bottom without drag-off holds", 500, 40, {}, {500, false, 1}},
        {"below the bottom with drag-off follows and fades", 500, 172, {false, 0.5, true}, {672, true, 0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Math::DragStep step = Math::dragStep(offsets, c.current, c.t, 844, c.rules);
        EXPECT_DOUBLE_EQ(step.offset, c.expected.offset);
        EXPECT_EQ(step.preventsContentScrolling, c.expected.preventsContentScrolling);
        EXPECT_DOUBLE_EQ(step.shadowAlpha, c.expected.shadowAlpha);
    }
}

} // namespace
