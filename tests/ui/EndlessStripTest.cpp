/*
 * Feeds two endless strips, FVInfinityScrollView and InfinityScrollView, from one item source and
 * checks how they tile, fade, re-centre, snap and select. A layout pass asks StripItems for a
 * count and for views by index, and the strip places those views along its content. The tests then
 * move the content offset, release a drag, fling or tap through the ScreenHarness, and compare
 * visible views, offsets and reported indexes. A data source set after the strip is shown needs
 * another layoutIfNeeded before the checks, because they read what the last pass placed.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "platform/views/SpringOffsetAnimation.h"
#include "platform/views/ViewController.h"
#include "ui/controls/FVInfinityScrollView.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/InfinityScrollView.h"

#include <QPointer>

namespace {

using filvano::test::ScreenHarness;
using platform::View;

// StripItems of given widths, labelled with their index; counts what it made.
struct StripItems : InfinityScrollViewDataSource, InfinityScrollViewDelegate, FVinfinityScrollViewDataSource,
               FVinfinityScrollViewDelegate {
    // Inside the initialisers the plain names mean the parameters, so the list is moved out of the
    // argument and into the member of the same name.
    explicit StripItems(QList<double> widths, int current = 0) : widths(std::move(widths)), current(current) {}
    View *make(int index)
    {
        // Counts requests from both kinds of strip, so a test can tell whether a later pass asked
        // for more views.
        ++made;
        auto *label = new platform::Label();
        label->setText(QStringLiteral("Week %1").arg(index + 1));
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(platform::Label::systemFont(15));
        // An index outside the list gives width 0 instead of an assertion. The height of 40 is
        // less than the strips' 44 points, which leaves the uncovered band that the missed tap
        // needs.
        label->setFrame(QRectF(0, 0, widths.value(index), 40));
        return label;
    }
    int numberOfViewsInScrollView(InfinityScrollView *) override { return int(widths.size()); }
    View *scrollViewViewForIndex(InfinityScrollView *, int index) override { return make(index); }
    void scrollViewDidSelectViewWithIndex(InfinityScrollView *, int index) override { selected << index; }
    std::optional<int> numberOfViewsInScrollView(FVInfinityScrollView *) override { return int(widths.size()); }
    View *scrollViewViewForIndex(FVInfinityScrollView *, int index) override { return make(index); }
    std::optional<int> currentViewIndexInScrollView(FVInfinityScrollView *) override
    {
        // Counted apart from the views, because the miss test must see that exactly one layout
        // pass asked again.
        ++currentAsked;
        return current;
    }
    void scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int index) override { selected << index; }

    QList<double> widths;
    int current;
    int made = 0;
    int currentAsked = 0;
    QList<int> selected;
};

// Lets a test end a drag with a chosen velocity.
struct ReleasableStrip : InfinityScrollView {
    using InfinityScrollView::InfinityScrollView;
    // Calls the end-of-drag handler directly, so the velocity is exact and not worked out from a
    // simulated gesture. The target goes in as the proposed resting offset and may be rewritten,
    // so the caller reads it afterwards.
    void releaseWith(const QPointF &velocity, QPointF *target) { scrollViewWillEndDragging(this, velocity, target); }
};

struct EndlessStripTest : UiTest {
    void TearDown() override
    {
        // The harness goes first, while what UiTest has set up still stands.
        screen.reset();
        UiTest::TearDown();
    }
    // A strip across the top of a phone screen.
    template <typename Strip>
    Strip *show(Strip *strip, bool animated = false,
                ScreenHarness::Device device = ScreenHarness::Device::Phone,
                ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // A second call in one test replaces the harness, so the strip shown before must not be
        // used after it.
        screen = std::make_unique<ScreenHarness>(device, theme, animated);
        auto *root = new platform::ViewController();
        root->view()->addSubview(strip);
        screen->show(root);
        strip->layoutIfNeeded();
        return strip;
    }
    FVInfinityScrollView *olderStrip(StripItems &items)
    {
        auto *strip = new FVInfinityScrollView(QRectF(0, 100, 390, 44));
        // The container is ten strip widths long, 3900 for 390, the same ratio as in the
        // screenshot test. Container, data source and delegate are all in place before show() runs
        // the first layout.
        auto *container = new View(QRectF(0, 0, 3900, 44));
        strip->setContainerView(container);
        strip->setInfinityScrollViewDataSource(&items);
        strip->setInfinityScrollViewDelegate(&items);
        return show(strip);
    }
    // Where a view stands on screen.
    static QRectF onScreen(const View *view) { return view->convertRectTo(view->bounds(), nullptr); }

    std::unique_ptr<ScreenHarness> screen;
};

TEST_F(EndlessStripTest, OneItemRepeatsInTheOlderStripAndShowsOnceInTheNewer)
{
    StripItems older({100});
    FVInfinityScrollView *strip = olderStrip(older);
    // At most five items of 100 points can touch a 390-point window, so more than five proves that
    // the older strip tiles past both edges. All are copies of item 0, which their tags show.
    EXPECT_GT(strip->visibleViews().size(), 5);
    for (const View *view : strip->visibleViews())
        EXPECT_EQ(view->tag(), 0);

    StripItems newer({100});
    auto *single = new InfinityScrollView(QRectF(0, 200, 390, 44));
    single->setInfinityScrollViewDataSource(&newer);
    // This strip is never put on a screen: an explicit layout is enough to tile it. Having no
    // parent, it is deleted by hand below.
    single->layoutIfNeeded();
    EXPECT_EQ(single->visibleViews().size(), 1);
    EXPECT_EQ(single->contentSize().width(), 5000);
    delete single;

    // No items: nothing placed, nothing reported.
    StripItems none({});
    auto *empty = new InfinityScrollView(QRectF(0, 0, 390, 44));
    empty->setInfinityScrollViewDataSource(&none);
    show(empty);
    screen->tap(empty);
    EXPECT_TRUE(empty->visibleViews().isEmpty());
    EXPECT_TRUE(none.selected.isEmpty());
}

TEST_F(EndlessStripTest, ItemsFadeWithTheirDistanceFromTheMiddle)
{
    StripItems items({100, 100, 100, 100, 100}, 2);
    FVInfinityScrollView *strip = olderStrip(items);
    QMap<double, double> alphaByDistance;
    // Half of the 390-point width is 195, so this is the strip's middle in content coordinates.
    const double middle = strip->contentOffset().x() + 195;
    for (const View *view : strip->visibleViews())
        alphaByDistance.insert(std::abs(view->center().x() - middle), view->alpha());
    // A distance missing from the map reads as 0.0, so these two checks also fail if no view
    // stands in the middle or 100 points beside it. Item 2 is the current one and starts in the
    // middle.
    EXPECT_EQ(alphaByDistance.value(0), 1.0);
    EXPECT_EQ(alphaByDistance.value(100), 0.2);
    // Half a width from the middle.
    strip->setContentOffset(strip->contentOffset() + QPointF(50, 0));
    for (const View *view : strip->visibleViews()) {
        const double distance = std::abs(view->center().x() - (strip->contentOffset().x() + 195));
        // After the move by 50, the old middle item and its right neighbour are both 50 points
        // off. The whole-number widths let the distance be compared exactly.
        if (distance == 50) {
            EXPECT_EQ(view->alpha(), 0.5);
        }
    }
}

TEST_F(EndlessStripTest, RecentringKeepsEveryViewInPlaceOnScreen)
{
    StripItems items({120, 80, 150});
    auto *strip = show(new InfinityScrollView(QRectF(0, 100, 390, 44)));
    strip->setInfinityScrollViewDataSource(&items);
    // The first layout, in show(), ran without a data source, so the items appear only with this
    // one.
    strip->layoutIfNeeded();
    // (5000 - 390) / 2 = 2305, the offset at which the content's middle lies in the strip's
    // middle.
    const double centre = (5000 - 390) / 2.0;
    EXPECT_EQ(strip->contentOffset().x(), centre);

    // Exactly a fifth of the content width away stays.
    strip->setContentOffset(QPointF(centre + 1000, 0));
    // A fifth of 5000 is 1000, and the limit itself still counts as near enough: 3305 stays, while
    // 3306 below goes back to 2305.
    EXPECT_EQ(strip->contentOffset().x(), centre + 1000);

    // Keyed by address, and the keys are only compared, never followed, so entries for views that
    // the strip drops do no harm.
    QHash<const View *, QRectF> before;
    for (const View *view : strip->visibleViews())
        before.insert(view, onScreen(view));
    // One point more: re-centred, and what stays shows where it was.
    QPointer<View> anyView = strip->visibleViews().at(strip->visibleViews().size() / 2);
    // Taken before the offset changes. The view comes from the middle of the list, where it is
    // least likely to be dropped, and the QPointer turns null if it is destroyed after all.
    const QRectF anyBefore = onScreen(anyView);
    strip->setContentOffset(QPointF(centre + 1001, 0));
    EXPECT_EQ(strip->contentOffset().x(), centre);
    ASSERT_TRUE(anyView);
    // Re-centring takes the offset from 3306 to 2305, so the views must move by the same 1001
    // points. What remains visible is the one point scrolled beyond 3305, hence the shift of -1.
    EXPECT_EQ(onScreen(anyView), anyBefore.translated(-1, 0));
    for (const View *view : strip->visibleViews())
        if (before.contains(view)) {
            EXPECT_EQ(onScreen(view), before.value(view).translated(-1, 0));
        }
}

TEST_F(EndlessStripTest, AViewOfNoWidthEndsTheTilingOfItsSide)
{
    // It used to loop for ever on a view that never moved the edge.
    StripItems items({100, 0, 100, -20});
    // Item 0 is placed first. To its right comes item 1 with width 0, to its left the index wraps
    // to item 3 with width -20, and each of them stops its side. Item 2 is never asked for.
    auto *strip = show(new InfinityScrollView(QRectF(0, 100, 390, 44)));
    strip->setInfinityScrollViewDataSource(&items);
    strip->layoutIfNeeded();
    EXPECT_EQ(items.made, 3); // 0, then 1 on the right and 3 on the left
    strip->setContentOffset(strip->contentOffset() + QPointF(30, 0));
    EXPECT_EQ(items.made, 3); // later passes add nothing beside them
    StripItems older({0, 0}, 0);
    // Here even the first view has no width, so the older strip stops with that one alone.
    FVInfinityScrollView *stuck = olderStrip(older);
    EXPECT_EQ(stuck->visibleViews().size(), 1);
}

TEST_F(EndlessStripTest, AFlingSnapsOnASpringToTheNearestItemTheFirstOnATie)
{
    StripItems items({100, 100, 100, 100, 100, 100});
    // Animated, because the checks need to find the spring still running after the release.
    auto *strip = show(new ReleasableStrip(QRectF(0, 100, 390, 44)), true);
    strip->setInfinityScrollViewDataSource(&items);
    strip->layoutIfNeeded();
    const QList<View *> placed = strip->visibleViews();

    // A release exactly between two items snaps to the one placed first.
    const double start = strip->contentOffset().x();
    // Holds, for each placed view, the offset that would centre it. The search below needs these
    // in ascending order, so it relies on the views being listed from left to right.
    QList<double> candidates;
    for (const View *view : placed)
        candidates << strip->centredOffsetX(view);
    // Finds the first candidate above the start, so the one before it is at or below the start.
    // Both must exist, or stepping back or reading the result would leave the list.
    const auto nextAbove = std::upper_bound(candidates.begin(), candidates.end(), start);
    ASSERT_TRUE(nextAbove != candidates.begin() && nextAbove != candidates.end());
    const double earlier = *(nextAbove - 1);
    const double later = *nextAbove;
    strip->setContentOffset(QPointF((earlier + later) / 2, 0));
    QPointF target = strip->contentOffset();
    strip->releaseWith(QPointF(0, 0), &target);
    // The target still equals the current offset, so the scroll view has nowhere to coast to and
    // the spring alone moves the strip.
    EXPECT_EQ(target, strip->contentOffset()); // no deceleration of its own
    ASSERT_TRUE(platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey));
    EXPECT_EQ(platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey)->toValue().x(),
              earlier);
    // A projected offset nearer the later item goes there.
    strip->setContentOffset(QPointF((earlier + later) / 2, 0));
    // From the same halfway point, a positive velocity carries the projected offset towards the
    // larger candidate and breaks the tie. The spring found under the key now leads there.
    strip->releaseWith(QPointF(1000, 0), &target);
    EXPECT_EQ(platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey)->toValue().x(),
              later);
    // The time is in milliseconds and outlasts the spring, so the offset can be compared with the
    // exact end value.
    screen->advance(4100);
    screen->settle();
    EXPECT_EQ(strip->contentOffset().x(), later);

    // A fling starts the spring under its key; recentring waits for it.
    screen->fling(strip, QPointF(300, 20), QPointF(100, 20));
    // A QPointer, since the animation may be destroyed when it ends. Its end value and duration
    // are therefore read before time moves on.
    QPointer<platform::SpringOffsetAnimation> spring =
        platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey);
    ASSERT_TRUE(spring);
    // A re-centring during the run would shift views and offset while the spring's end value
    // stayed where it was.
    EXPECT_FALSE(strip->isRecenterAllowed());
    const double landing = spring->toValue().x();
    bool onAnItem = false;
    for (const View *view : strip->visibleViews())
        onAnItem = onAnItem || strip->centredOffsetX(view) == landing;
    EXPECT_TRUE(onAnItem);
    screen->advance(int(spring->duration() * 1000) + 100);
    screen->settle();
    EXPECT_EQ(strip->contentOffset().x(), landing);
    EXPECT_TRUE(strip->isRecenterAllowed());
    EXPECT_FALSE(platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey));

    // A new drag removes the running spring; its completion still lets recentring go on.
    screen->fling(strip, QPointF(300, 20), QPointF(100, 20));
    ASSERT_TRUE(platform::SpringOffsetAnimation::animationForKey(strip, InfinityScrollView::springAnimationKey));
    // Stands in for the new drag by removing the spring directly. If completion ran only at a
    // natural end, re-centring would stay blocked from here on.
    platform::SpringOffsetAnimation::remove(strip, InfinityScrollView::springAnimationKey);
    EXPECT_TRUE(strip->isRecenterAllowed());
}

TEST_F(EndlessStripTest, TapsSelectAndAMissResetsTheOlderStripsCurrentItem)
{
    StripItems items({100, 100, 100, 100, 100}, 1);
    FVInfinityScrollView *strip = olderStrip(items);
    EXPECT_EQ(strip->currentViewIndex(), 1);
    const View *right = nullptr;
    for (const View *view : strip->visibleViews())
        if (onScreen(view).left() >= 245 && !right)
            right = view;
    ASSERT_TRUE(right);
    // Tag and position are read before the tap, because the scrolling that follows may replace the
    // view. The limit of 245 above is the right edge of the middle item: 195 plus half of its 100
    // points.
    const int tag = right->tag();
    const QPointF middleOfRight = right->frame().center();
    // The frame is in the container's coordinates, while tap() expects the strip's own.
    screen->tap(strip, strip->convertPointFrom(middleOfRight, strip->containerView()));
    screen->settle();
    EXPECT_EQ(items.selected, QList<int>{tag});
    EXPECT_EQ(strip->currentViewIndex(), tag);
    // The tapped item now stands in the middle.
    const View *middle = nullptr;
    for (const View *view : strip->visibleViews())
        if (view->frame().contains(QPointF(strip->contentOffset().x() + 195, 30)))
            middle = view;
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->tag(), tag);

    // A tap beside every item view (they stand 40 points high on a 44-point strip) makes the
    // current item none until the next layout pass asks the data source again.
    const int asked = items.currentAsked;
    screen->tap(strip, QPointF(strip->contentOffset().x() + 195, 2));
    EXPECT_EQ(strip->currentViewIndex(), FVInfinityScrollView::notFound);
    // One point is enough to cause a layout pass, which asks the data source once for the current
    // item. The miss itself reported nothing, so the selection list keeps its single entry.
    strip->setContentOffset(strip->contentOffset() + QPointF(1, 0));
    EXPECT_EQ(items.currentAsked, asked + 1);
    EXPECT_EQ(items.selected.size(), 1);
}

TEST_F(EndlessStripTest, DecorationOutlineAndScreenshots)
{
    FVInfinityScrollViewDecoration decoration(QRectF(0, 0, 100, 20));
    // For 100 by 20 points this is a one-point line along the bottom edge with a peak at the
    // middle: 5 points to either side of x = 50, rising from 19 to 14.
    EXPECT_EQ(decoration.outline(), QPolygonF({QPointF(0, 20), QPointF(0, 19), QPointF(45, 19), QPointF(50, 14),
                                               QPointF(55, 19), QPointF(100, 19), QPointF(100, 20)}));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            const QString themeName = theme == ScreenHarness::Theme::White ? FVThemeManager::whiteTheme : FVThemeManager::blackTheme;
            defaults().setApplicationTheme(themeName);
            StripItems items({110, 90, 130, 100, 120, 95, 105}, 3);
            const double width = device == ScreenHarness::Device::Phone ? 390 : 1024;
            auto *strip = new FVInfinityScrollView(QRectF(0, 120, width, 50));
            strip->setContainerView(new View(QRectF(0, 0, width * 10, 50)));
            strip->setInfinityScrollViewDataSource(&items);
            // Starts at 170, directly under the strip, which begins at 120 and is 50 high.
            auto *line = new FVInfinityScrollViewDecoration(QRectF(0, 170, width, 8));
            line->setLineColor(themeColor("kFVMainTintColor", themeName));
            screen = std::make_unique<ScreenHarness>(device, theme);
            auto *root = new platform::ViewController();
            root->view()->setBackgroundColor(themeColor("kFVMainBackgroundColor", themeName));
            root->view()->addSubview(strip);
            root->view()->addSubview(line);
            screen->show(root);
            // Runs after show(), because the labels exist only once a layout has asked for them.
            // The cast goes unchecked since make() returns nothing but labels.
            for (View *view : strip->visibleViews())
                qobject_cast<platform::Label *>(view)->setTextColor(themeColor("kFVMainTitleColor", themeName));
            screen->saveScreenshot(QStringLiteral("endless-strip"));
            // The items live for one round of the loop, so the screen whose strip reads from them
            // is released before they go.
            screen.reset();
        }
    }
}

} // namespace
