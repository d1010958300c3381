/*
 * Drives stepper, slider, progress bar, activity indicator, page control and text view through
 * simulated mouse and key input and checks both the resulting value and how often it was reported.
 * Tests that need input or painting put the control into a shown root view first; those that only
 * exercise setters may use a bare control. Change reports are counted by an action attached after
 * the setup, so only what the test does afterwards is counted. Where a value moves over time, a
 * controlled clock is stepped by hand, and the drawn value is compared with the stored one.
 */
#include "ScreenHarness.h"

#include "platform/views/ActivityIndicator.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/PageControl.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Slider.h"
#include "platform/views/Stepper.h"
#include "platform/views/TextView.h"

#include <QPlainTextEdit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

// A shown root so that controls receive input and focus.
struct ShownRoot {
    View root{QRectF(0, 0, 390, 300)};
    ShownRoot()
    {
        root.setBackgroundColor(Qt::white);
        root.show();
        root.activateWindow();
    }
};

// Counts ValueChanged reports of a control.
std::shared_ptr<int> countValueChanges(Control *control)
{
    // The counter is shared between the action and the test, so it stays valid whichever of the
    // two goes first.
    auto count = std::make_shared<int>(0);
    control->addAction(Control::ValueChanged, [count](Control *) { ++*count; });
    return count;
}

// Whether anything but the corner colour was drawn.
bool drawsSomething(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    // The corner stands for the background, so a widget filled evenly with one colour counts as
    // drawing nothing. The widget needs a size of at least one pixel for this read.
    const QRgb corner = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != corner)
                return true;
    return false;
}

struct AnimationsOn {
    // Read before the constructor body switches animations on; the destructor puts this value back
    // even when a test returns early.
    bool was = View::areAnimationsEnabled();
    AnimationsOn() { View::setAnimationsEnabled(true); }
    ~AnimationsOn() { View::setAnimationsEnabled(was); }
};

} // namespace

TEST(Stepper, TapsOnEachHalfStepWithinTheRangeOrWrap)
{
    struct Case {
        const char *name;
        double value, minimum, maximum, step;
        bool wraps, plus;
        double expected;
        bool reported;
    };
    // Going past an end without wrapping lands on that end and is reported if the value changed: 9
    // + 3 gives 10 with a report, while 10 + 1 stays 10 without one. With wrapping, a step up from
    // 10 goes to 0.
    const Case cases[] = {
        {"plus", 0, 0, 10, 1, false, true, 1, true},
        {"minus", 5, 0, 10, 2, false, false, 3, true},
        {"minus at the minimum stops", 0, 0, 10, 1, false, false, 0, false},
        {"plus at the maximum stops", 10, 0, 10, 1, false, true, 10, false},
        {"a step past the maximum lands on it", 9, 0, 10, 3, false, true, 10, true},
        {"plus at the maximum wraps", 10, 0, 10, 1, true, true, 0, true},
        {"minus at the minimum wraps", 0, 0, 10, 1, true, false, 10, true},
        {"fractional steps", 0.5, 0, 1, 0.25, false, true, 0.75, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownRoot screen;
        auto *stepper = new Stepper;
        screen.root.addSubview(stepper);
        // The range comes before the value because setValue clamps to the range in force at that
        // moment.
        stepper->setMinimumValue(c.minimum);
        stepper->setMaximumValue(c.maximum);
        stepper->setStepValue(c.step);
        stepper->setWraps(c.wraps);
        stepper->setValue(c.value);
        const auto changes = countValueChanges(stepper);
        const QRectF b = stepper->bounds();
        // Ten points in from the right edge is the plus half, ten in from the left the minus half.
        EventSimulator::tap(stepper, QPointF(c.plus ? b.right() - 10 : b.left() + 10, b.center().y()));
        EXPECT_DOUBLE_EQ(stepper->value(), c.expected);
        EXPECT_EQ(*changes, c.reported ? 1 : 0);
    }
}

TEST(Stepper, RangeChangesKeepValueAndBoundsConsistent)
{
    // A fresh stepper runs from 0 to 100 in steps of 1, which the checks below rely on.
    Stepper stepper;
    EXPECT_EQ(stepper.value(), 0);
    stepper.setValue(250);
    EXPECT_EQ(stepper.value(), 100);
    stepper.setValue(-3);
    EXPECT_EQ(stepper.value(), 0);

    // A minimum above the value and the maximum drags both along.
    stepper.setMinimumValue(150);
    EXPECT_EQ(stepper.maximumValue(), 150);
    EXPECT_EQ(stepper.value(), 150);
    // A maximum below the minimum drags the minimum and the value down.
    stepper.setMaximumValue(20);
    EXPECT_EQ(stepper.minimumValue(), 20);
    EXPECT_EQ(stepper.value(), 20);

    // Nonsense is ignored rather than poisoning the value.
    stepper.setStepValue(0);
    stepper.setStepValue(-1);
    EXPECT_EQ(stepper.stepValue(), 1);
    // NaN fails every ordered comparison, so a clamp made of < and > alone would let it through;
    // the old value 20 must stay.
    stepper.setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(stepper.value(), 20);

    // A tap released outside the control changes nothing.
    ShownRoot screen;
    auto *attached = new Stepper;
    screen.root.addSubview(attached);
    attached->setFrame(QRectF(10, 10, 94, 29));
    const auto changes = countValueChanges(attached);
    // The press lands in the plus half of the 94-point width, so only the release, far below the
    // 29-point height, keeps the value from stepping.
    EventSimulator::press(attached, QPointF(80, 14));
    EventSimulator::release(attached, QPointF(80, 200));
    EXPECT_EQ(attached->value(), 0);
    EXPECT_EQ(*changes, 0);
}

// With a range of 10 to 20 on a 200-point track, 20 points of travel are worth 1. The minimum
// therefore sits at x = 14 and the value 15 at x = 114.
TEST(Slider, DraggingTheThumbFollowsTheMouseAndClampsAtTheEnds)
{
    ShownRoot screen;
    auto *slider = new Slider;
    screen.root.addSubview(slider);
    slider->setFrame(QRectF(20, 20, 228, 31)); // a 200-point track between 14-point insets
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    const auto changes = countValueChanges(slider);
    EXPECT_EQ(slider->value(), 10);

    const QPointF thumb = slider->thumbCenter();
    EXPECT_NEAR(thumb.x(), 14, 0.01);
    // Grabbing the thumb slightly off its centre does not make it jump.
    EventSimulator::press(slider, thumb + QPointF(5, 0));
    EXPECT_EQ(slider->value(), 10);
    // The press was 5 points right of the centre and that distance is kept: moving to +55 and then
    // +105 shifts the thumb by 50 and 100 points, giving 12.5 and then 15, with one report for
    // each move.
    EventSimulator::move(slider, thumb + QPointF(55, 0));
    EventSimulator::move(slider, thumb + QPointF(105, 0));
    EXPECT_NEAR(slider->value(), 15, 1e-9);
    EXPECT_EQ(*changes, 2);
    // Past the end it stops at the maximum.
    EventSimulator::move(slider, QPointF(400, 15));
    EventSimulator::release(slider, QPointF(400, 15));
    EXPECT_EQ(slider->value(), 20);
    // The move past the end made the third report; the release at the same point changes nothing
    // and adds none.
    EXPECT_EQ(*changes, 3);

    // Pressing the track elsewhere moves the thumb there.
    EventSimulator::tap(slider, QPointF(14 + 50, 15));
    // The tap is 50 points into the 200-point track, a quarter of the range, hence 10 + 2.5.
    EXPECT_NEAR(slider->value(), 12.5, 1e-9);
    EXPECT_EQ(*changes, 4);
}

// A non-continuous slider compares the value at release with the one at the press, so the moves
// between them stay unreported. The default range of 0 to 1 applies: x = 164 is 150 of 200 points,
// or 0.75.
TEST(Slider, NonContinuousReportsOnceOnReleaseAndOnlyWhenMoved)
{
    ShownRoot screen;
    auto *slider = new Slider;
    screen.root.addSubview(slider);
    slider->setFrame(QRectF(0, 0, 228, 31));
    slider->setContinuous(false);
    const auto changes = countValueChanges(slider);
    EventSimulator::drag(slider, QPointF(14, 15), QPointF(164, 15));
    EXPECT_NEAR(slider->value(), 0.75, 1e-9);
    EXPECT_EQ(*changes, 1);

    // There and back again: no net change, no report.
    const QPointF start = slider->thumbCenter();
    EventSimulator::press(slider, start);
    EventSimulator::move(slider, QPointF(30, 15));
    EventSimulator::release(slider, start);
    EXPECT_EQ(*changes, 1);

    // Value setters clamp, and an empty range pins the value.
    slider->setValue(3);
    EXPECT_EQ(slider->value(), 1);
    slider->setValue(-3);
    EXPECT_EQ(slider->value(), 0);
    // The minimum passes the old maximum of 1 and pulls it along, leaving a range from 5 to 5 in
    // which any position has to map to 5.
    slider->setMinimumValue(5);
    EXPECT_EQ(slider->maximumValue(), 5);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(slider->valueAt(QPointF(100, 15)), 5);
}

TEST(ProgressBar, ProgressIsClampedToAShare)
{
    // Infinity clamps like any large number, but NaN has no place in the order and is expected to
    // become 0.
    const std::pair<double, double> cases[] = {
        {0.3, 0.3}, {-0.5, 0}, {1.5, 1}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 1},
    };
    ProgressBar bar;
    for (const auto &[given, expected] : cases) {
        bar.setProgress(given);
        EXPECT_EQ(bar.progress(), expected) << given;
        // Without the animated flag the drawn fill has to match the stored progress at once.
        EXPECT_EQ(bar.presentationProgress(), expected) << given;
    }
}

TEST(ProgressBar, AnimatedProgressSlidesTheDrawnFill)
{
    ControlledClock clock;
    AnimationsOn animations;
    ShownRoot screen;
    auto *bar = new ProgressBar;
    screen.root.addSubview(bar);
    bar->setFrame(QRectF(10, 10, 200, 4));
    bar->setProgress(0.2);
    bar->setProgress(0.8, true);
    // The stored progress jumps to its target right away; only the drawn fill lags behind.
    EXPECT_EQ(bar->progress(), 0.8);
    EXPECT_LT(bar->presentationProgress(), 0.8);
    ControlledClock::advance(150);
    EXPECT_GT(bar->presentationProgress(), 0.2);
    ControlledClock::advance(400);
    EXPECT_EQ(bar->presentationProgress(), 0.8);

    // A plain set in the middle of an animation wins at once.
    bar->setProgress(0.1, true);
    ControlledClock::advance(50);
    EXPECT_LT(bar->presentationProgress(), 0.8);
    bar->setProgress(0.5);
    // Long enough for a leftover slide towards 0.1 to go on overwriting the fill, which would show
    // here.
    ControlledClock::advance(350);
    EXPECT_EQ(bar->presentationProgress(), 0.5);

    // With animations switched off the fill jumps.
    View::setAnimationsEnabled(false);
    bar->setProgress(1, true);
    EXPECT_EQ(bar->presentationProgress(), 1);
}

TEST(ActivityIndicator, TurnsOnlyWhileAnimatingAndHidesWhenStopped)
{
    ControlledClock clock;
    ShownRoot screen;
    auto *spinner = new ActivityIndicator;
    screen.root.addSubview(spinner);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());

    spinner->startAnimating();
    // Starting twice must not need two stops: the single stopAnimating below has to end it.
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(drawsSomething(spinner));
    const double before = spinner->angle();
    ControlledClock::advance(300);
    EXPECT_NE(spinner->angle(), before);

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Once stopped, the angle must stay put while the clock goes on, so no timer may keep turning
    // it.
    const double stopped = spinner->angle();
    ControlledClock::advance(200);
    EXPECT_EQ(spinner->angle(), stopped);

    // Without hiding it stays on screen, frozen.
    spinner->setHidesWhenStopped(false);
    // Clearing the flag on an already stopped spinner shows it at once, and setting it again below
    // hides it at once.
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->setHidesWhenStopped(true);
    EXPECT_TRUE(spinner->isHidden());
}

TEST(PageControl, TapsOnEitherHalfMoveOnePageWithinTheRange)
{
    ShownRoot screen;
    auto *pages = new PageControl;
    screen.root.addSubview(pages);
    pages->setFrame(QRectF(0, 0, 200, 26));
    pages->setNumberOfPages(3);
    const auto changes = countValueChanges(pages);
    const QPointF left(20, 13), right(180, 13);
    struct Step {
        QPointF at;
        int page, reports;
    };
    // The report counts are running totals. A tap that would leave the range, left on page 0 or
    // right on page 2, changes neither the page nor the total.
    const Step steps[] = {{left, 0, 0}, {right, 1, 1}, {right, 2, 2}, {right, 2, 2}, {left, 1, 3}};
    for (const Step &step : steps) {
        EventSimulator::tap(pages, step.at);
        EXPECT_EQ(pages->currentPage(), step.page);
        EXPECT_EQ(*changes, step.reports);
    }

    // The current page follows the number of pages and is clamped.
    pages->setCurrentPage(99);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setNumberOfPages(2);
    EXPECT_EQ(pages->currentPage(), 1);
    pages->setCurrentPage(-4);
    EXPECT_EQ(pages->currentPage(), 0);
    // A negative count becomes 0 pages; the current page then rests at 0, and a tap finds nowhere
    // to go.
    pages->setNumberOfPages(-1);
    EXPECT_EQ(pages->numberOfPages(), 0);
    EXPECT_EQ(pages->currentPage(), 0);
    EventSimulator::tap(pages, right);
    EXPECT_EQ(pages->currentPage(), 0);
    // Still the 3 reports from the taps: pages changed from code are not reported.
    EXPECT_EQ(*changes, 3);
}

TEST(PageControl, HidesForASinglePageOnlyWhenAsked)
{
    ShownRoot screen;
    auto *pages = new PageControl;
    screen.root.addSubview(pages);
    pages->setFrame(QRectF(0, 0, 200, 26));
    pages->setNumberOfPages(1);
    // One page still draws by default. The checks look at painted pixels, so hiding shows as an
    // empty picture.
    EXPECT_TRUE(drawsSomething(pages));
    pages->setHidesForSinglePage(true);
    EXPECT_FALSE(drawsSomething(pages));
    pages->setNumberOfPages(2);
    EXPECT_TRUE(drawsSomething(pages));
    EXPECT_GT(PageControl::sizeForNumberOfPages(5).width(), PageControl::sizeForNumberOfPages(2).width());
}

TEST(TextView, UserEditsAreMultiLineAndReportedButSetTextIsNot)
{
    ShownRoot screen;
    auto *view = new TextView;
    screen.root.addSubview(view);
    int reported = 0;
    view->setDidChange([&reported](TextView *) { ++reported; });
    view->setText(QStringLiteral("first"));
    EXPECT_EQ(reported, 0);

    // The typed text must follow "first", so the cursor is put at the end rather than relying on
    // where setText left it.
    view->editor()->moveCursor(QTextCursor::End);
    EventSimulator::pressKey(view->editor(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EventSimulator::typeText(view->editor(), QStringLiteral("second"));
    EXPECT_EQ(view->text(), QStringLiteral("first\nsecond"));
    // One report for each key: Return plus the six letters of "second". The key sends a carriage
    // return, yet the text holds a newline.
    EXPECT_EQ(reported, 7);

    // Not editable: keys change nothing, but the text can still be set.
    view->setEditable(false);
    EXPECT_FALSE(view->isEditable());
    EventSimulator::typeText(view->editor(), QStringLiteral("x"));
    EXPECT_EQ(view->text(), QStringLiteral("first\nsecond"));
    view->setText(QStringLiteral("replaced"));
    EXPECT_EQ(view->text(), QStringLiteral("replaced"));
    EXPECT_EQ(reported, 7);

    // The editor fills the view as it resizes.
    view->setFrame(QRectF(0, 0, 300, 200));
    // The editor's geometry is only read after a layout pass, since a new frame alone need not
    // have moved it yet.
    view->layoutIfNeeded();
    EXPECT_EQ(view->editor()->geometry(), QRect(0, 0, 300, 200));
}
