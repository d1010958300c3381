/*
 * Pins down the base view: frames in fractional points over whole Qt pixels, subview order,
 * inherited tint, layout passes, autoresizing, hit testing and painting. Trees are small, with the
 * root usually on the stack and heap subviews handed to it. Layout that was asked for waits for a
 * turn of the main queue, so tests either drain the queue or force a pass with layoutIfNeeded().
 * Painting is judged from grabbed images, at pixels where a wrong result would have another
 * colour.
 */
#include "platform/views/EventSimulator.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// Counts layout passes and notes the size seen during the latest one, so a test can tell a pass
// that ran with the final size from one that ran too early.
class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    QSizeF sizeAtLayout;
    void layoutSubviews() override
    {
        ++layouts;
        sizeAtLayout = bounds().size();
    }
};

} // namespace

TEST(View, FrameIsKeptInPointsAndPlacedInSuperviewBounds)
{
    View root(QRectF(0, 0, 300, 300));
    // Edges round separately: left 10.4 becomes 10 and right 60.6 becomes 61, so the width is 51
    // where rounding 50.2 alone would give 50. Vertically, 20.6 and 50.6 become 21 and 51, a
    // height of 30.
    auto *child = new View(QRectF(10.4, 20.6, 50.2, 30));
    root.addSubview(child);
    EXPECT_EQ(child->superview(), &root);
    EXPECT_EQ(child->frame(), QRectF(10.4, 20.6, 50.2, 30));
    // Edges are rounded, so a neighbour starting at the right edge shares it.
    EXPECT_EQ(child->geometry(), QRect(10, 21, 51, 30));

    // Shifting the bounds origin moves the subviews the other way: how content scrolls.
    root.setBounds(QRectF(0, 100, 300, 300));
    // 20.6 less the origin of 100 is -79.4, which rounds to -79. The frame below keeps its
    // fractions, since scrolling is no change of frame.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(10, -79));
    EXPECT_EQ(child->frame().topLeft(), QPointF(10.4, 20.6));
    // The answer is in root's shifted bounds and comes from the rounded place of the widget: -79
    // plus 100 is 21, not 20.6.
    EXPECT_EQ(child->convertPointTo(QPointF(0, 0), &root), QPointF(10, 21));
}

TEST(View, HierarchyOrderAndRemoval)
{
    View root;
    auto *a = new View, *b = new View, *c = new View;
    root.addSubview(a);
    root.addSubview(b);
    // The list runs from back to front, so index 0 puts c beneath the views added earlier.
    root.insertSubview(c, 0);
    EXPECT_EQ(root.subviews(), (QList<View *>{c, a, b}));
    root.bringSubviewToFront(c);
    root.sendSubviewToBack(b);
    EXPECT_EQ(root.subviews(), (QList<View *>{b, a, c}));
    // From here on the insert calls name views that are already subviews. They must move the view
    // within the list and not enter it twice.
    root.insertSubviewBelow(c, a);
    EXPECT_EQ(root.subviews(), (QList<View *>{b, c, a}));
    root.insertSubviewAbove(b, a);
    EXPECT_EQ(root.subviews(), (QList<View *>{c, a, b}));

    // A view moved to another superview leaves the first.
    View other;
    other.addSubview(a);
    EXPECT_EQ(root.subviews(), (QList<View *>{c, b}));
    EXPECT_EQ(a->superview(), &other);

    // A view cannot become a subview of its own descendant.
    a->addSubview(c);
    // By now c is inside a, so this would close a loop. The call has no effect and a keeps its
    // superview.
    c->addSubview(a);
    EXPECT_EQ(a->superview(), &other);

    // Once removed, b has no superview to delete it, so the test takes it over beforehand.
    std::unique_ptr<View> removed(b);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    // Nothing is left, as a went to the other view and c went into a.
    EXPECT_EQ(root.subviews(), (QList<View *>{}));
    // Deleting a subview takes it out of the list.
    delete a;
    EXPECT_TRUE(other.subviews().isEmpty());
}

TEST(View, TagsTintAndHidden)
{
    View root;
    auto *middle = new View(&root);
    auto *leaf = new View(middle);
    leaf->setTag(7);
    middle->setTag(3);
    // The leaf is two levels down, so the search must go past the direct subviews.
    EXPECT_EQ(root.viewWithTag(7), leaf);
    EXPECT_EQ(root.viewWithTag(3), middle);
    EXPECT_EQ(root.viewWithTag(99), nullptr);

    // No view up the tree has a tint of its own yet, so this is the default.
    EXPECT_EQ(leaf->tintColor(), QColor(0, 122, 255));
    int leafChanges = 0;
    QObject::connect(leaf, &View::tintColorChanged, [&] { ++leafChanges; });
    root.setTintColor(QColor(Qt::red));
    EXPECT_EQ(leaf->tintColor(), QColor(Qt::red));
    middle->setTintColor(QColor(Qt::green));
    EXPECT_EQ(leaf->tintColor(), QColor(Qt::green));
    // A tint set further down shields the leaf from changes above it.
    root.setTintColor(QColor(Qt::blue));
    EXPECT_EQ(leaf->tintColor(), QColor(Qt::green));
    // Red from the root and green from the middle view each reached the leaf. Blue did not change
    // what the leaf shows, so it must not signal.
    EXPECT_EQ(leafChanges, 2);
    // An empty value takes away the view's own tint, and the leaf falls through to the root's
    // blue, although that was set while the leaf was shielded.
    middle->setTintColor(std::nullopt);
    EXPECT_EQ(leaf->tintColor(), QColor(Qt::blue));

    root.setFrame(QRectF(0, 0, 100, 100));
    root.show();
    leaf->setHidden(true);
    EXPECT_TRUE(leaf->isHidden());
    EXPECT_FALSE(leaf->isVisible());
    auto *late = new View;
    // Hiding a view before it has a superview must survive being added to a shown one, and
    // clearing the flag later must be enough to show it without a separate show().
    late->setHidden(true);
    root.addSubview(late);
    EXPECT_FALSE(late->isVisible());
    late->setHidden(false);
    EXPECT_TRUE(late->isVisible());
}

TEST(View, LayoutRunsOncePerTurnAfterSizeChangesAndOnDemand)
{
    CountingView view(QRectF(0, 0, 100, 100));
    // A new view needs a first pass, which is let through here so that the later counts start from
    // a settled view.
    EventSimulator::drainMainQueue();
    const int initial = view.layouts;
    EXPECT_EQ(initial, 1);

    // Two new sizes and an explicit request in the same turn fold into one pass, which has to see
    // the last width, 140, and not 120.
    view.setFrame(QRectF(0, 0, 120, 100));
    view.setNeedsLayout();
    view.setFrame(QRectF(0, 0, 140, 100));
    EventSimulator::drainMainQueue();
    EXPECT_EQ(view.layouts, initial + 1);
    EXPECT_EQ(view.sizeAtLayout, QSizeF(140, 100));

    // A move alone needs no layout.
    view.setFrame(QRectF(5, 5, 140, 100));
    EventSimulator::drainMainQueue();
    EXPECT_EQ(view.layouts, initial + 1);

    int will = 0, did = 0;
    // The second hook copies the counter of the first, so did is 1 only if the will hook had
    // already run when the did hook was called.
    view.setLayoutHooks([&] { ++will; }, [&] { did = will; });
    view.setNeedsLayout();
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 2);
    EXPECT_EQ(did, 1);
    // With nothing pending, a forced pass does no work.
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 2);

    // Resized from outside the layer (a Qt layout, the window system): the frame follows.
    view.show();
    // Goes past setFrame() on purpose. Qt sends the resize event at once to a visible widget but
    // holds it back for a hidden one, so the view is shown first.
    view.resize(200, 50);
    EXPECT_EQ(view.frame().size(), QSizeF(200, 50));
    EventSimulator::drainMainQueue();
    EXPECT_EQ(view.sizeAtLayout, QSizeF(200, 50));
}

// A pass from the top skips the subtrees with nothing to lay out, so each way a view deep down
// comes to need layout must still reach it from there.
TEST(View, AnOnDemandPassFromTheTopReachesEveryViewThatNeedsLayout)
{
    // Asks for layout of another view from inside its own pass, which is how a request can arrive
    // while the tree is being walked.
    class AskingView : public CountingView {
    public:
        using CountingView::CountingView;
        View *asks = nullptr;
        void layoutSubviews() override
        {
            CountingView::layoutSubviews();
            if (asks)
                asks->setNeedsLayout();
        }
    };
    View root(QRectF(0, 0, 300, 300));
    auto *row = new View(QRectF(0, 0, 300, 100), &root);
    auto *first = new CountingView(QRectF(0, 0, 50, 50), row);
    auto *second = new AskingView(QRectF(50, 0, 50, 50), row);
    EventSimulator::drainMainQueue();
    ASSERT_EQ(first->layouts, 1);
    ASSERT_EQ(second->layouts, 1);

    // Asked two levels down.
    first->setNeedsLayout();
    // The root itself was never marked, so the request made on first must have left a trace on the
    // views above it. The sibling without a request is not laid out again.
    root.layoutIfNeeded();
    EXPECT_EQ(first->layouts, 2);
    EXPECT_EQ(second->layouts, 1);

    // A subtree built apart, never laid out, then put in.
    auto *holder = new View(QRectF(0, 100, 100, 100));
    // The need for layout arises while holder stands alone, with no row or root to tell. Adding
    // the subtree has to carry it up to the new ancestors.
    auto *inside = new CountingView(QRectF(0, 0, 10, 10), holder);
    row->addSubview(holder);
    root.layoutIfNeeded();
    EXPECT_EQ(inside->layouts, 1);

    // Asked by a later sibling while the pass runs, after the pass went by: the next pass does it.
    second->asks = first;
    // The pass takes first before second. When second asks, first has been passed and keeps its
    // count of 2 until the next pass.
    second->setNeedsLayout();
    root.layoutIfNeeded();
    EXPECT_EQ(second->layouts, 2);
    EXPECT_EQ(first->layouts, 2);
    // Stops the asking, so that the passes below deal with the one request still open and raise no
    // new one.
    second->asks = nullptr;
    root.layoutIfNeeded();
    EXPECT_EQ(first->layouts, 3);
    // The count stays at 3, so the marks left on the way up were cleared along with the request.
    root.layoutIfNeeded();
    EXPECT_EQ(first->layouts, 3);
}

TEST(View, AutoresizingMasks)
{
    struct Case {
        const char *name;
        View::AutoresizingMask mask;
        QRectF expected; // child at (10, 10, 50, 50) in a 100 x 100 parent grown to 200 x 150
    };
    // The parent grows by 100 across and 50 down, and the flexible parts on each axis share that
    // equally. With both side margins flexible, each gets 50 and x goes from 10 to 60; sharing in
    // proportion to the margins of 10 and 40 would give 30. With one flexible part it takes the
    // lot: width 50 becomes 150.
    const Case cases[] = {
        {"none", View::AutoresizingNone, {10, 10, 50, 50}},
        {"width and height", View::FlexibleWidth | View::FlexibleHeight, {10, 10, 150, 100}},
        {"left and top margins", View::FlexibleLeftMargin | View::FlexibleTopMargin, {110, 60, 50, 50}},
        {"left and right margins", View::FlexibleLeftMargin | View::FlexibleRightMargin, {60, 10, 50, 50}},
        {"width and bottom", View::FlexibleWidth | View::FlexibleBottomMargin, {10, 10, 150, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View parent(QRectF(0, 0, 100, 100));
        auto *child = new View(QRectF(10, 10, 50, 50), &parent);
        child->setAutoresizingMask(c.mask);
        // The mask is in place before this change, since it takes effect when the superview
        // changes size.
        parent.setFrame(QRectF(0, 0, 200, 150));
        EXPECT_EQ(child->frame(), c.expected);
    }
}

// A subview added to a view that has no size yet (a container a cell places later) kept its
// zero frame for good: the masks only applied to views that had a size before.
TEST(View, AutoresizingMasksApplyWhenTheSuperviewFirstGetsItsSize)
{
    struct Case {
        const char *name;
        QRectF parentBefore;
        QRectF child;
        View::AutoresizingMask mask;
        QRectF expected; // once the parent is 200 x 40
    };
    // In the right margin case the child ends at -10, 10 short of the parent's zero width; at a
    // width of 200 it must end at 190, so x is 170. In the case that is already wide enough the
    // child has its 200 before the parent does and must stay at 200, where adding the growth would
    // give 400.
    const Case cases[] = {
        {"fills a zero-size parent", {}, {}, View::FlexibleWidth | View::FlexibleHeight, {0, 0, 200, 40}},
        {"fills a parent of zero width", {0, 0, 0, 40}, {0, 0, 0, 40}, View::FlexibleWidth | View::FlexibleHeight,
         {0, 0, 200, 40}},
        {"keeps its right margin", {}, {-30, 0, 20, 0}, View::FlexibleLeftMargin | View::FlexibleHeight,
         {170, 0, 20, 40}},
        {"already as wide as the parent becomes", {}, {0, 0, 200, 0}, View::FlexibleWidth | View::FlexibleHeight,
         {0, 0, 200, 40}},
        {"no mask stays", {}, {5, 5, 10, 10}, View::AutoresizingNone, {5, 5, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View parent(c.parentBefore);
        auto *child = new View(&parent);
        child->setAutoresizingMask(c.mask);
        // The child gets its frame while the parent still has its earlier size, so the margins it
        // keeps are measured against that size.
        child->setFrame(c.child);
        parent.setFrame(QRectF(0, 0, 200, 40));
        EXPECT_EQ(child->frame(), c.expected);
        // Back to nothing and out again: the same frame, not a drifted one.
        parent.setFrame(QRectF());
        parent.setFrame(QRectF(0, 0, 200, 40));
        // Collapsing the parent runs the masks in the other direction. A frame clipped or rounded
        // on the way down would come back different, for example with an x other than 170.
        EXPECT_EQ(child->frame(), c.expected);
    }
}

TEST(View, HitTestSkipsHiddenTransparentAndNonInteractiveViews)
{
    View root(QRectF(0, 0, 200, 200));
    auto *back = new View(QRectF(0, 0, 100, 100), &root);
    auto *front = new View(QRectF(50, 50, 100, 100), &root);
    auto *inner = new View(QRectF(10, 10, 20, 20), front);

    // Each level takes off its own origin: (65, 65) is (15, 15) in front and (5, 5) in inner,
    // within its 20 x 20.
    EXPECT_EQ(root.hitTest(QPointF(65, 65)), inner);
    // Both back and front contain this point. The one added later lies on top and wins.
    EXPECT_EQ(root.hitTest(QPointF(55, 55)), front);
    EXPECT_EQ(root.hitTest(QPointF(20, 20)), back);
    EXPECT_EQ(root.hitTest(QPointF(190, 10)), &root);
    // A point outside the root's own bounds finds no view at all.
    EXPECT_EQ(root.hitTest(QPointF(300, 10)), nullptr);

    front->setUserInteractionEnabled(false);
    // Switching off front takes its subviews out as well, so the answer is back and not inner. At
    // (120, 120) there is nothing else beneath and the root gets the touch.
    EXPECT_EQ(root.hitTest(QPointF(65, 65)), back);
    EXPECT_EQ(root.hitTest(QPointF(120, 120)), &root);
    EXPECT_EQ(root.hitTest(QPointF(55, 55)), back);
    front->setUserInteractionEnabled(true);
    // Full transparency counts as hidden for touches, even though interaction is on again.
    front->setAlpha(0.0);
    EXPECT_EQ(root.hitTest(QPointF(55, 55)), back);
    front->setAlpha(1.0);
    front->setHidden(true);
    EXPECT_EQ(root.hitTest(QPointF(55, 55)), back);

    // A scrolled superview: the point is in its shifted bounds.
    front->setHidden(false);
    root.setBounds(QRectF(0, 40, 200, 200));
    // Both the point and the subview frames are in the root's bounds, so the shift cancels out.
    // Adding or taking off the 40 once more would find front or back instead of inner.
    EXPECT_EQ(root.hitTest(QPointF(65, 65)), inner);
}

TEST(View, PaintsBackgroundCornersAndBorder)
{
    View view(QRectF(0, 0, 40, 40));
    view.setBackgroundColor(QColor(Qt::red));
    view.setCornerRadius(10);
    view.setBorderWidth(2);
    view.setBorderColor(QColor(Qt::blue));
    // The probes take the middle for the fill, the top edge for the 2 pixel border, and the very
    // corner, which a radius of 10 leaves uncovered.
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::blue));
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 128); // outside the rounded corner

    view.setAlpha(0.5);
    // Alpha between the extremes is done with a Qt graphics effect on the widget, so the effect's
    // opacity is the value to check.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.5);
    view.setAlpha(1.0);
    // At full alpha the effect is removed, not left at 1.0: Qt draws a widget that has an effect
    // through an intermediate pixmap.
    EXPECT_EQ(view.graphicsEffect(), nullptr);
}

TEST(View, TransparentViewsPaintNothingTillTheyShowAgain)
{
    View screen(QRectF(0, 0, 60, 60));
    screen.setBackgroundColor(QColor(Qt::white));
    auto *box = new View(QRectF(10, 10, 40, 40));
    box->setBackgroundColor(QColor(Qt::red));
    screen.addSubview(box);
    auto *inner = new View(QRectF(0, 0, 10, 10));
    inner->setBackgroundColor(QColor(Qt::green));
    box->addSubview(inner);
    // Grabs afresh at each call, so a probe shows the state after the latest change. Point (30,
    // 30) is covered by box alone, (12, 12) by inner on top of it.
    const auto at = [&](int x, int y) { return screen.grab().toImage().pixelColor(x, y); };

    box->setAlpha(0);
    EXPECT_EQ(at(30, 30), QColor(Qt::white));
    EXPECT_EQ(at(12, 12), QColor(Qt::white));
    // A subview showing again inside a transparent one stays unseen.
    inner->setAlpha(0);
    // Raising the subview's own alpha must not switch its painting back on while a view above it
    // is still transparent.
    inner->setAlpha(1);
    EXPECT_EQ(at(12, 12), QColor(Qt::white));
    box->setAlpha(1);
    EXPECT_EQ(at(30, 30), QColor(Qt::red));
    // Once box shows again, inner does too, without being touched itself.
    EXPECT_EQ(at(12, 12), QColor(Qt::green));
}

TEST(View, RoundedViewsOfOneSizeShowTheirOwnColours)
{
    // Rounded fills and outlines are kept per size: each view must still show its colours.
    View screen(QRectF(0, 0, 100, 50));
    screen.setBackgroundColor(QColor(Qt::white));
    // The two views differ in colour alone, with the same size, radius and border width. A kept
    // shape that carried its colours along would paint the second view like the first.
    const QColor fills[] = {QColor(Qt::red), QColor(Qt::green)};
    const QColor lines[] = {QColor(Qt::blue), QColor(Qt::black)};
    View *views[2];
    for (int i = 0; i < 2; ++i) {
        views[i] = new View(QRectF(i * 50, 0, 40, 40));
        views[i]->setBackgroundColor(fills[i]);
        views[i]->setCornerRadius(8);
        views[i]->setBorderWidth(2);
        views[i]->setBorderColor(lines[i]);
        screen.addSubview(views[i]);
    }
    QImage image = screen.grab().toImage();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(image.pixelColor(i * 50 + 20, 20), fills[i]);
        EXPECT_EQ(image.pixelColor(i * 50 + 20, 0), lines[i]);
        // The corner pixel lies outside the radius of 8, so the screen's white has to show there.
        EXPECT_EQ(image.pixelColor(i * 50, 0), QColor(Qt::white)); // outside the corner
    }
    // Changes one view after both were painted. At row 3 the wider border of 4 covers the pixel,
    // so it is black, while the first view's border of 2 has ended and its red shows, proving that
    // it was left alone.
    views[1]->setBackgroundColor(QColor(Qt::yellow));
    views[1]->setBorderWidth(4);
    image = screen.grab().toImage();
    EXPECT_EQ(image.pixelColor(70, 20), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(70, 3), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(20, 3), QColor(Qt::red));
}

TEST(View, RoundedImageViewsCutImagesAndSubviewsAtTheCorners)
{
    // Whatever reaches into a rounded corner is cut there: an image filling or spilling over
    // the view, and subviews (through a mask, which a view without subviews does without).
    QImage square(40, 40, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    // Twice as wide as the view and just as high. Filling by aspect keeps the scale at 1 and
    // leaves 20 pixels over on each side, so the image runs past the rounded corners.
    QImage wide(80, 40, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    struct Case { const char *name; QImage image; ImageView::ContentMode mode; bool subview; };
    const Case cases[] = {
        {"filling", square, ImageView::ContentMode::ScaleToFill, false},
        {"spilling over", wide, ImageView::ContentMode::AspectFill, false},
        {"subview", QImage(), ImageView::ContentMode::Center, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View screen(QRectF(0, 0, 60, 60));
        screen.setBackgroundColor(QColor(Qt::white));
        // In the subview case the image is null, so the red has to come from the subview.
        auto *cover = new ImageView(Image(c.image));
        cover->setFrame(QRectF(10, 10, 40, 40));
        cover->setContentMode(c.mode);
        cover->setCornerRadius(10);
        cover->setClipsToBounds(true);
        screen.addSubview(cover);
        if (c.subview) {
            auto *inner = new View(QRectF(0, 0, 40, 40));
            inner->setBackgroundColor(QColor(Qt::red));
            cover->addSubview(inner);
        }
        // The image is cut while it is painted. A subview paints itself and needs the widget mask
        // to be cut, so the mask is there just in that case.
        EXPECT_EQ(cover->mask().isEmpty(), !c.subview);
        const QImage image = screen.grab().toImage();
        EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
        // (10, 10) and (49, 49) are the first and last pixels of the view on the screen, both
        // outside its rounded corners.
        EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(49, 49), QColor(Qt::white));
        if (c.subview) {
            // Losing its last subview must lift the mask again, not just leave it unused.
            delete cover->subviews().first();
            EXPECT_TRUE(cover->mask().isEmpty());
        }
    }
}

TEST(View, SizeToFitUsesIntrinsicSize)
{
    class Fixed : public View {
    public:
        // A negative length means no natural size in that direction. sizeToFit() then keeps the
        // current height of 30, while sizeHint() reports 0.
        QSizeF intrinsicContentSize() const override { return {80, -1}; }
    };
    Fixed view;
    view.setFrame(QRectF(5, 5, 10, 30));
    view.sizeToFit();
    EXPECT_EQ(view.frame(), QRectF(5, 5, 80, 30));
    EXPECT_EQ(view.sizeHint(), QSize(80, 0));
}

TEST(View, ScaledSubtreeShowsASnapshotAndTheLiveSubviewsAtIdentity)
{
    View screen(QRectF(0, 0, 200, 200));
    screen.setBackgroundColor(QColor(Qt::white));
    auto *box = new View(QRectF(50, 50, 100, 100));
    box->setBackgroundColor(QColor(Qt::blue));
    // Scaling the subviews along with the view is switched on per view, and must be on before the
    // transform below is set.
    box->setTransformScalesSubtree(true);
    screen.addSubview(box);
    auto *top = new View(QRectF(0, 0, 100, 50));
    top->setBackgroundColor(QColor(Qt::red));
    box->addSubview(top);
    screen.show();

    box->setTransform(QTransform::fromScale(0.5, 0.5));
    EXPECT_TRUE(box->isShowingSnapshot());
    // The scale is about the middle: the centre stays at (100, 100) and 100 x 100 shrinks to 50 x
    // 50, which starts at 75.
    EXPECT_EQ(box->geometry(), QRect(75, 75, 50, 50));
    // The subview keeps its unscaled frame and is hidden instead; the picture standing in for it
    // is what shrinks.
    EXPECT_EQ(top->frame(), QRectF(0, 0, 100, 50));
    EXPECT_FALSE(top->isVisibleTo(box));
    // The red half shrinks with the box instead of keeping its size.
    const QImage scaled = screen.grab().toImage();
    // Scaled, the box covers rows 75 to 125 with red down to 100. Row 85 is red, 115 blue, and 130
    // lies below the box, where the screen is white.
    EXPECT_EQ(scaled.pixelColor(100, 85), QColor(Qt::red));
    EXPECT_EQ(scaled.pixelColor(100, 115), QColor(Qt::blue));
    EXPECT_EQ(scaled.pixelColor(100, 130), QColor(Qt::white));

    box->setTransform(QTransform());
    EXPECT_FALSE(box->isShowingSnapshot());
    EXPECT_TRUE(top->isVisibleTo(box));
    const QImage live = screen.grab().toImage();
    // Back at full size the box covers rows 50 to 150 again, so row 130, white a moment ago, is
    // blue.
    EXPECT_EQ(live.pixelColor(100, 95), QColor(Qt::red));
    EXPECT_EQ(live.pixelColor(100, 130), QColor(Qt::blue));
}

TEST(View, WhatLiesBeneathShowsWhereAViewDoesNotCoverItAll)
{
    // A view painting all of its rectangle in an opaque colour hides its superview there; one
    // with round corners, transparency or a mask lets it show through.
    QImage halfMask(20, 20, QImage::Format_ARGB32_Premultiplied);
    halfMask.fill(Qt::transparent);
    // Fills the right half and leaves the left transparent, so the masked case has a side where
    // nothing of the cover may show.
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            halfMask.setPixelColor(x, y, Qt::black);
    struct Case { const char *name; bool opaque; QPoint probe; QColor seen; };
    // The half transparent case expects red mixed evenly with the white beneath: red stays 255 and
    // green comes to about 127. The other probes lie in a plain corner area, outside a rounded
    // corner, and in the transparent half of the mask.
    const Case cases[] = {
        {"plain", true, QPoint(12, 12), QColor(Qt::red)},
        {"round corners", false, QPoint(10, 10), QColor(Qt::white)},
        {"half transparent", false, QPoint(20, 20), QColor(255, 127, 127)},
        {"masked", false, QPoint(15, 20), QColor(Qt::white)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View screen(QRectF(0, 0, 60, 60));
        screen.setBackgroundColor(QColor(Qt::white));
        auto *cover = new ImageView;
        cover->setFrame(QRectF(10, 10, 40, 40));
        cover->setBackgroundColor(QColor(Qt::red));
        screen.addSubview(cover);
        if (QByteArray(c.name) == "round corners")
            cover->setCornerRadius(12);
        else if (QByteArray(c.name) == "half transparent")
            cover->setAlpha(0.5);
        else if (QByteArray(c.name) == "masked")
            cover->setMaskImage(Image(halfMask));
        // This attribute promises Qt that the widget paints each of its pixels, so Qt does not
        // draw what lies beneath. Set on a view that leaves gaps, it would keep the superview from
        // showing there.
        EXPECT_EQ(cover->testAttribute(Qt::WA_OpaquePaintEvent), c.opaque);
        const QColor seen = screen.grab().toImage().pixelColor(c.probe);
        // Allows a difference of 2, because half of 255 is no whole number and blending may round
        // either way.
        EXPECT_NEAR(seen.red(), c.seen.red(), 2);
        EXPECT_NEAR(seen.green(), c.seen.green(), 2);
        EXPECT_EQ(seen.alpha(), 255);
    }
}

TEST(View, LabelDrawsItsCurrentTextFontAndWidth)
{
    // A label keeps its laid-out text between paints; after every change it must look as a
    // new label with the same settings does.
    Label label;
    label.setNumberOfLines(2);
    label.setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setFrame(QRectF(0, 0, 120, 40));
    // Draws a label alone on a white screen, at the origin but in its current size, so the
    // pictures of two labels can be compared pixel by pixel.
    const auto picture = [](Label &shown) {
        View screen(QRectF(0, 0, 120, 40));
        screen.setBackgroundColor(QColor(Qt::white));
        shown.setFrame(QRectF(QPointF(), shown.frame().size()));
        screen.addSubview(&shown);
        const QImage image = screen.grab().toImage();
        // The labels live on the stack. The label has to leave before the screen goes, or the
        // screen would delete it as a child widget.
        shown.removeFromSuperview();
        return image;
    };
    // Each step changes one thing the laid-out text depends on: the text, the width, the font, and
    // the number of lines.
    const std::function<void(Label &)> steps[] = {
        [](Label &l) { l.setText(QStringLiteral("Alpha")); },
        [](Label &l) { l.setText(QStringLiteral("Alpha Beta Gamma Delta")); },
        [](Label &l) { l.setFrame(QRectF(0, 0, 60, 40)); },
        [](Label &l) { l.setFont(Label::systemFont(9)); },
        [](Label &l) { l.setNumberOfLines(1); },
    };
    // Steps add up. The tested label gets one more each round and has been painted in between; the
    // fresh one gets the same steps in the same order before its first paint, so text kept too
    // long shows as a difference.
    std::vector<std::function<void(Label &)>> applied;
    for (const auto &step : steps) {
        step(label);
        applied.push_back(step);
        Label fresh;
        // Repeats the starting settings of the tested label, which must match or the pictures
        // would differ for another reason.
        fresh.setNumberOfLines(2);
        fresh.setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        fresh.setFrame(QRectF(0, 0, 120, 40));
        for (const auto &change : applied)
            change(fresh);
        EXPECT_EQ(picture(label), picture(fresh)) << "after step " << applied.size();
    }
}
