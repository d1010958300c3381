/*
 * Checks how controllers are shown over one another in a window, how popovers are placed, and how
 * a window too large for the screen is drawn scaled and still takes input. The presentation tests
 * share a window, a root controller and a log: controllers append their life-cycle calls to the
 * log, and a test compares the order after presenting or dismissing. The placement tests pass
 * plain rectangles to a static function and need no window. The fitting tests build their own
 * window and go through Qt's graphics view. Where layout, deletion or queued work may be put off,
 * a test calls drainMainQueue before it checks.
 */
#include "RecordingController.h"
#include "WindowInput.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Presentation.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <QColor>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QWindow>
#include <QGuiApplication>
#include <memory>
#include <gtest/gtest.h>

using namespace platform;
using Style = ViewController::ModalPresentationStyle;

namespace {

// Gives a test a tablet window with its root controller on screen and an empty log. Animations and
// the device idiom are static settings, so they are set before the window is made and put back
// afterwards, or later tests in the process would inherit them.
struct PresentationTest : ::testing::Test {
    void SetUp() override
    {
        // With animations off, a full-screen presentation has finished when present returns, even
        // if it was asked to animate, so its completion flag can be checked on the next line.
        View::setAnimationsEnabled(false);
        Device::setIdiom(Device::Idiom::Pad);
        window = std::make_unique<Window>();
        root = new RecordingController(QStringLiteral("root"), &log);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Drops what the root logged while it was loaded and shown, so that a test compares only
        // the calls it caused itself.
        log.clear();
    }
    void TearDown() override
    {
        // The window goes before the settings are put back, so its controllers are not torn down
        // with animations on. A test may have closed it already; a second reset does nothing.
        window.reset();
        View::setAnimationsEnabled(true);
        Device::setIdiom(Device::Idiom::Phone);
    }

    // Declared before the window so that it is destroyed after it: the controllers hold a bare
    // pointer to this list.
    QStringList log;
    std::unique_ptr<Window> window;
    // Handed to the window in SetUp; the fixture does not delete it.
    RecordingController *root = nullptr;
};

// Answers the dismissal question with a flag the test sets and counts the calls, which lets a test
// tell a refused tap from one that was never put to the delegate.
class PopoverDelegate : public PopoverPresentationDelegate {
public:
    bool allow = true;
    int asked = 0;
    int dismissed = 0;
    Style adaptivePresentationStyle(PopoverPresentation *) override { return Style::Popover; }
    bool popoverShouldDismiss(PopoverPresentation *) override
    {
        ++asked;
        return allow;
    }
    void popoverDidDismiss(PopoverPresentation *) override { ++dismissed; }
};

} // namespace

// Follows one full-screen presentation, past a refused second one, to its dismissal, and checks
// the links between the two controllers, the overlay and the order of calls at each stage.
TEST_F(PresentationTest, FullScreenCoversThePresenterUntilDismissed)
{
    auto *modal = new RecordingController(QStringLiteral("modal"), &log);
    bool presented = false;
    root->present(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    EXPECT_EQ(window->topOverlay(), modal->view());
    // The load comes first because the modal's view is not made until it is presented. Both "will"
    // calls come before either "did" call, and the root counts as gone only after the modal has
    // fully appeared.
    EXPECT_EQ(log, (QStringList{QStringLiteral("modal.load"), QStringLiteral("root.willDisappear"),
                                QStringLiteral("modal.willAppear"), QStringLiteral("modal.didAppear"),
                                QStringLiteral("root.didDisappear")}));

    // Presenting twice from one controller is refused.
    auto *second = new RecordingController(QStringLiteral("second"), &log);
    root->present(second, false);
    EXPECT_EQ(root->presentedViewController(), modal);
    // The refused controller was not taken over by the root, so the test still has to delete it.
    delete second;

    log.clear();
    // The guard turns null when the modal is destroyed. After the dismissal the bare pointer may
    // dangle, so only the guard is looked at from then on.
    QPointer<RecordingController> gone(modal);
    bool dismissed = false;
    // The presented controller may dismiss itself.
    modal->dismiss(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    // The modal finishes disappearing before the root finishes appearing, the reverse roles of the
    // presentation above.
    EXPECT_EQ(log, (QStringList{QStringLiteral("modal.willDisappear"), QStringLiteral("root.willAppear"),
                                QStringLiteral("modal.didDisappear"), QStringLiteral("root.didAppear")}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->topOverlay(), nullptr);
    // Deletion of a dismissed controller may wait for the event loop, so the queue is run before
    // the guard is checked.
    EventSimulator::drainMainQueue();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(PresentationTest, FormSheetOnTabletFullScreenOnPhone)
{
    auto *sheet = new ViewController;
    sheet->setModalPresentationStyle(Style::FormSheet);
    root->present(sheet, false);
    // The sheet's own view has the fixed size, while its position is set on the view around it,
    // which is why the next check asks the superview for the centre.
    EXPECT_EQ(sheet->view()->frame().size(), Presentation::formSheetSize);
    EXPECT_EQ(sheet->view()->superview()->frame().center(), window->bounds().center());
    // The presenter stays on screen behind a form sheet.
    EXPECT_TRUE(root->isVisible());
    root->dismiss(false);

    Device::setIdiom(Device::Idiom::Phone);
    // The window was made for the tablet, so after the idiom changes it is told to take the new
    // device's size before anything is presented in it.
    window->applyDeviceSize();
    auto *phoneSheet = new ViewController;
    phoneSheet->setModalPresentationStyle(Style::FormSheet);
    root->present(phoneSheet, false);
    // The same style on a phone fills the window, and the presenter behind it then counts as off
    // screen.
    EXPECT_EQ(phoneSheet->view()->frame(), window->bounds());
    EXPECT_FALSE(root->isVisible());
}

TEST_F(PresentationTest, PopoverAtABarItemSizedByPreferredContentSize)
{
    auto *navigation = new NavigationController(new ViewController);
    window->setRootViewController(navigation);
    auto *item = new BarButtonItem(QStringLiteral("Sort"));
    navigation->topViewController()->navigationItem()->setRightBarButtonItem(item);

    PopoverDelegate delegate;
    auto *content = new ViewController;
    content->setPreferredContentSize(QSizeF(300, 200));
    content->setModalPresentationStyle(Style::Popover);
    // The anchor is given before present because the popover's first placement is worked out from
    // it.
    content->popoverPresentationController()->setBarButtonItem(item);
    content->popoverPresentationController()->setDelegate(&delegate);
    navigation->present(content, false);

    PopoverPresentation *popover = content->popoverPresentationController();
    // The arrow names the way it points: up means the popover hangs below its anchor, so its top
    // edge meets the anchor's bottom edge.
    EXPECT_EQ(popover->arrowDirection(), PopoverPresentation::ArrowUp);
    // The item's view has its own coordinates, so its rectangle is converted to the window's
    // before it is compared with frameInWindow.
    const QRectF anchor = item->view()->convertRectTo(item->view()->bounds(), window.get());
    EXPECT_DOUBLE_EQ(popover->frameInWindow().top(), anchor.bottom());
    EXPECT_EQ(content->view()->frame().size(), QSizeF(300, 200));
    // Kept inside the window's margin although the item sits at the right edge.
    EXPECT_LE(popover->frameInWindow().right(), window->bounds().width() - PopoverPresentation::screenMargin);

    // A new preferred size reaches a popover that is already open, and does so at once: the queue
    // is not run before the check.
    content->setPreferredContentSize(QSizeF(300, 260));
    EXPECT_EQ(content->view()->frame().size(), QSizeF(300, 260));
    content->dismiss(false);

    // A screen that works its size out from its content is asked, not its stored value.
    struct Measured : ViewController {
        // Nothing is stored through setPreferredContentSize for this screen, so 280 by 150 can
        // come only from this override.
        QSizeF preferredContentSize() override { return {280, 150}; }
    };
    auto *measured = new Measured;
    measured->setModalPresentationStyle(Style::Popover);
    measured->popoverPresentationController()->setBarButtonItem(item);
    measured->popoverPresentationController()->setDelegate(&delegate);
    navigation->present(measured, false);
    EXPECT_EQ(measured->view()->frame().size(), QSizeF(280, 150));
}

TEST_F(PresentationTest, OutsideTapDismissesThePopoverAndTellsItsDelegate)
{
    // Placed well away from the top left corner, so that the later taps at (10, 10) fall outside
    // both the source and the popover.
    auto *source = new View(QRectF(100, 400, 50, 40));
    root->view()->addSubview(source);
    PopoverDelegate delegate;
    auto *content = new RecordingController(QStringLiteral("popover"), &log);
    content->setModalPresentationStyle(Style::Popover);
    content->popoverPresentationController()->setSourceView(source);
    content->popoverPresentationController()->setSourceRect(source->bounds());
    content->popoverPresentationController()->setDelegate(&delegate);
    root->present(content, false);
    EXPECT_EQ(root->presentedViewController(), content);

    // A tap inside the popover does not dismiss it.
    EventSimulator::tapCenter(content->view());
    // Still zero: a tap inside does not even put the question to the delegate.
    EXPECT_EQ(delegate.asked, 0);

    // The delegate may refuse.
    delegate.allow = false;
    // An outside tap first asks the delegate. With allow false the count goes up by one and the
    // popover stays presented.
    EventSimulator::tap(window.get(), QPointF(10, 10));
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_EQ(root->presentedViewController(), content);

    delegate.allow = true;
    EventSimulator::tap(window.get(), QPointF(10, 10));
    // The question is put again for each outside tap; an earlier refusal is not remembered. Only
    // this second, permitted one is reported as a dismissal.
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_EQ(delegate.dismissed, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("popover.didDisappear")));
    // The presenter never left the screen.
    EXPECT_FALSE(log.contains(QStringLiteral("root.willDisappear")));

    // Dismissing in code does not count as the user's dismissal.
    auto *again = new ViewController;
    again->setModalPresentationStyle(Style::Popover);
    again->popoverPresentationController()->setSourceView(source);
    again->popoverPresentationController()->setDelegate(&delegate);
    root->present(again, false);
    root->dismiss(false);
    EXPECT_EQ(delegate.dismissed, 1);
}

// A popover used to stay where it was placed when the window turned, away from its anchor.
TEST_F(PresentationTest, PresentedScreensFollowAWindowResize)
{
    const QSizeF portrait = window->bounds().size();
    const QSizeF landscape = portrait.transposed();

    auto *modal = new RecordingController(QStringLiteral("modal"), &log);
    root->present(modal, false);
    EventSimulator::drainMainQueue();
    // Taken after the queue has run, so that a layout left over from the presentation is not
    // mistaken for one caused by the resize.
    const int layouts = modal->layouts;
    window->setSize(landscape);
    EventSimulator::drainMainQueue();
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    EXPECT_GT(modal->layouts, layouts);
    root->dismiss(false);

    auto *sheet = new ViewController;
    sheet->setModalPresentationStyle(Style::FormSheet);
    root->present(sheet, false);
    // This sheet was presented in landscape, so the turn back to portrait moves the window's
    // centre and the sheet has to be centred afresh.
    window->setSize(portrait);
    EventSimulator::drainMainQueue();
    EXPECT_EQ(sheet->view()->superview()->frame().center(), window->bounds().center());
    root->dismiss(false);

    // An anchor that keeps to the right edge moves with it.
    auto *source = new View(QRectF(portrait.width() - 80, 300, 40, 40));
    // With only the left margin flexible, the view keeps its width and its distance from the right
    // edge: it starts at the width minus 80 and is 40 wide, so 40 stay free on its right after the
    // turn.
    source->setAutoresizingMask(View::FlexibleLeftMargin);
    root->view()->addSubview(source);
    PopoverDelegate delegate;
    auto *content = new ViewController;
    content->setPreferredContentSize(QSizeF(300, 200));
    content->setModalPresentationStyle(Style::Popover);
    PopoverPresentation *popover = content->popoverPresentationController();
    popover->setSourceView(source);
    // The rectangle is in the source view's own coordinates, hence its bounds and not its frame.
    popover->setSourceRect(source->bounds());
    popover->setDelegate(&delegate);
    root->present(content, false);
    window->setSize(landscape);
    EventSimulator::drainMainQueue();
    // Read after the resize, since the anchor itself has moved; comparing with its old place would
    // prove nothing.
    const QRectF anchor = source->convertRectTo(source->bounds(), window.get());
    EXPECT_EQ(popover->arrowDirection(), PopoverPresentation::ArrowUp);
    EXPECT_DOUBLE_EQ(popover->frameInWindow().top(), anchor.bottom());
    // The anchor's centre has to lie between the popover's left and right edges, which holds only
    // if the popover moved sideways along with it.
    EXPECT_LT(popover->frameInWindow().left(), anchor.center().x());
    EXPECT_GT(popover->frameInWindow().right(), anchor.center().x());
    // Compares the view really on screen with the reported frame, so that a frame worked out anew
    // but not applied would be noticed.
    EXPECT_EQ(window->topOverlay()->frame(), popover->frameInWindow());
}

// A window closed while a custom presentation still runs lets its animator and context go (they
// kept themselves alive until the transition's end).
TEST_F(PresentationTest, AWindowClosedMidTransitionLetsItsAnimatorGo)
{
    struct Animator : ViewControllerAnimatedTransitioning {
        // Points at the delegate's flag, because the animator is gone by the time the test wants
        // to know. The delegate is a local of the test and outlives the window that is closed in
        // it.
        bool *gone = nullptr;
        ~Animator() override { *gone = true; }
        double transitionDuration(ViewControllerContextTransitioning *) override { return 0.3; }
        void animateTransition(ViewControllerContextTransitioning *context) override
        {
            // The incoming view is put into the container and the context is never told that the
            // transition ended, which leaves it running for as long as the window lives.
            context->containerView()->addSubview(context->viewControllerForKey(ViewControllerContextTransitioning::Key::To)->view());
            // Never completes: the window goes first.
        }
    };
    struct Delegate : ViewControllerTransitioningDelegate {
        bool gone = false;
        ViewControllerAnimatedTransitioning *animationControllerForPresentedController(ViewController *, ViewController *,
                                                                                       ViewController *) override
        {
            auto *animator = new Animator;
            animator->gone = &gone;
            return animator;
        }
    } delegate;
    auto *presented = new RecordingController(QStringLiteral("custom"), &log);
    presented->setModalPresentationStyle(Style::Custom);
    presented->setTransitioningDelegate(&delegate);
    root->present(presented, true);
    EventSimulator::drainMainQueue();
    // Shows that running the event loop alone does not end the transition. The flag starts out
    // false, so it is the last check that also proves an animator was made.
    ASSERT_FALSE(delegate.gone);
    window.reset();
    EventSimulator::drainMainQueue();
    EXPECT_TRUE(delegate.gone);
}

// Runs the placement on bare rectangles. With every arrow permitted, below the anchor is
// preferred, then above; with only the sides permitted, the right comes before the left.
TEST(PopoverPlacement, ChoosesTheFirstPermittedSideWithRoom)
{
    const QRectF area(0, 0, 1024, 768);
    struct Case {
        const char *name;
        QRectF anchor;
        PopoverPresentation::ArrowDirections permitted;
        PopoverPresentation::ArrowDirection expected;
    };
    // Room is what lies between the anchor and the area's edge. In the second row the anchor ends
    // at 740 of 768, too little for a height of 300, so the popover goes above with its arrow
    // down. In the last row the anchor ends at 940 of 1024, too little for a width of 320, so it
    // goes to the left with its arrow pointing right.
    const Case cases[] = {
        {"room below", {500, 50, 40, 40}, PopoverPresentation::ArrowAny, PopoverPresentation::ArrowUp},
        {"no room below", {500, 700, 40, 40}, PopoverPresentation::ArrowAny, PopoverPresentation::ArrowDown},
        {"only sideways", {500, 300, 40, 40}, PopoverPresentation::ArrowLeft | PopoverPresentation::ArrowRight,
         PopoverPresentation::ArrowLeft},
        {"left side only fits", {900, 300, 40, 40}, PopoverPresentation::ArrowLeft | PopoverPresentation::ArrowRight,
         PopoverPresentation::ArrowRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = PopoverPresentation::place(area, c.anchor, QSizeF(320, 300), c.permitted);
        EXPECT_EQ(placement.arrow, c.expected);
        // The frame takes in the arrow as well as the content and must stay in the area, while the
        // content alone must keep clear of the anchor.
        EXPECT_TRUE(area.contains(placement.frame));
        EXPECT_FALSE(placement.content.intersects(c.anchor));
        EXPECT_EQ(placement.content.size(), QSizeF(320, 300));
    }
    // Too big for any side: the roomiest side, content shrunk to fit.
    const auto squeezed = PopoverPresentation::place(area, QRectF(500, 300, 40, 40), QSizeF(900, 700),
                                                     PopoverPresentation::ArrowAny);
    // Free distances are 500 on the left, 484 on the right, 428 below and 300 above, so the left
    // side wins and the arrow points right.
    EXPECT_EQ(squeezed.arrow, PopoverPresentation::ArrowRight);
    EXPECT_TRUE(area.contains(squeezed.frame));
    // Of the 500 on the left, 10 go to the margin and the arrow takes its height. The content's
    // height needs no shrinking: 768 less two margins of 10 leaves 748, more than 700.
    EXPECT_DOUBLE_EQ(squeezed.content.width(), 500 - 10 - PopoverPresentation::arrowHeight);
    EXPECT_DOUBLE_EQ(squeezed.content.height(), 700);
}

// An anchor that is most of the screen left every side a strip of nothing: the chooser had a
// zero height and never showed. An empty set of arrows used to mean any arrow.
TEST(PopoverPlacement, WithoutRoomOrWithoutArrowsTheBubbleHasNoArrowAndShowsWhole)
{
    const QRectF area(0, 0, 1024, 1366);
    // The area less a margin of 10 on each side: 1004 by 1346, with its centre at (512, 683).
    const QRectF inner = area.adjusted(10, 10, -10, -10);
    const QSizeF size(320, 300);
    struct Case {
        const char *name;
        QRectF anchor;
        PopoverPresentation::ArrowDirections permitted;
        QPointF middle;
    };
    // An anchor that fills the area gives a bubble in the middle of the inner area. With no arrows
    // permitted the bubble is centred on the anchor, (200, 430) for the pad, and then pushed
    // inside the margin: centred on (20, 20) it would start at (-140, -130), so it moves to (10,
    // 10) and its middle to (170, 160).
    const Case cases[] = {
        {"the whole screen", area, PopoverPresentation::ArrowAny, inner.center()},
        {"the whole screen, arrow up only", area, PopoverPresentation::ArrowUp, inner.center()},
        {"no arrow over a pad", {100, 400, 200, 60}, {}, {200, 430}},
        {"no arrow at the edge", {0, 0, 40, 40}, {}, {10 + 160, 10 + 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = PopoverPresentation::place(area, c.anchor, size, c.permitted);
        EXPECT_EQ(placement.arrow, PopoverPresentation::ArrowUnknown);
        EXPECT_EQ(placement.content.size(), size);
        // Without an arrow nothing is added around the content, so the two rectangles are the
        // same.
        EXPECT_EQ(placement.frame, placement.content);
        EXPECT_TRUE(inner.contains(placement.frame));
        EXPECT_EQ(placement.content.center(), c.middle);
    }
}

namespace {

TEST(WindowFitTest, TooLargeAWindowIsDrawnWholeAtTheScaleThatFits)
{
    platform::Window window;
    window.setFrame(QRectF(0, 0, 1024, 1366));
    // A red square in the bottom right corner shows by its pixels whether the drawing reaches the
    // far edge.
    auto *corner = new platform::View(QRectF(924, 1266, 100, 100), &window);
    corner->setBackgroundColor(Qt::red);
    window.setBackgroundColor(Qt::blue);
    window.showFitting(QSizeF(1600, 1200));
    QGraphicsProxyWidget *proxy = window.graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr);
    // The host is found through the proxy's scene. On an empty list value(0) gives null, which the
    // next check catches before the pointer is used.
    QGraphicsView *host = proxy->scene()->views().value(0);
    ASSERT_NE(host, nullptr);
    // The height decides: 1200 / 1366 is about 0.878, against 1600 / 1024 for the width. The width
    // becomes 1024 * 0.878, about 899.6, and is cut down to 899.
    EXPECT_EQ(host->size(), QSize(899, 1200));
    // The views keep their design geometry; only the drawing is scaled.
    EXPECT_EQ(window.size(), QSize(1024, 1366));
    const QImage shot = host->grab().toImage();
    // Also makes sure that one pixel of the picture is one unit of the host, which the positions
    // below rely on.
    ASSERT_EQ(shot.size(), QSize(899, 1200));
    // Qt's own scaling below 1 left the bottom-right corner undrawn.
    EXPECT_EQ(shot.pixelColor(890, 1190), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::blue));
    // Scaled, the red square starts near (812, 1112), so this point lies just outside it and would
    // turn red if the drawing were scaled too small.
    EXPECT_EQ(shot.pixelColor(800, 1100), QColor(Qt::blue));
}

// Scaled, the host is the one window on screen: the window's own native window (Qt makes one for
// the embedded widget) is never shown, first shown scaled or at its size before the screen got
// too small, nor when it goes at the end.
TEST(WindowFitTest, AScaledWindowShowsNoSecondUnscaledWindow)
{
    // The second round first shows the window with a height of 1600, where 1366 fits unscaled, and
    // then shrinks the room to 1200, so a window already on screen has to give way to the host.
    for (const bool shownUnscaledFirst : {false, true}) {
        SCOPED_TRACE(shownUnscaledFirst ? "shown unscaled first" : "shown scaled at once");
        auto window = std::make_unique<platform::Window>();
        window->setFrame(QRectF(0, 0, 1024, 1366));
        if (shownUnscaledFirst)
            window->showFitting(QSizeF(1600, 1600));
        window->showFitting(QSizeF(1600, 1200));
        ASSERT_NE(window->graphicsProxyWidget(), nullptr);
        QGraphicsView *host = window->graphicsProxyWidget()->scene()->views().value(0);
        ASSERT_NE(host, nullptr);
        QList<QWindow *> shown;
        for (QWindow *native : QGuiApplication::topLevelWindows())
            if (native->isVisible())
                shown << native;
        EXPECT_TRUE(shown.contains(host->windowHandle()));
        // May be null, as a widget has no native window until one is made for it; then there is
        // nothing to be shown.
        QWindow *own = window->windowHandle();
        EXPECT_FALSE(own && shown.contains(own));
        // Once set it stays set, so a window that appears for a moment and hides again is still
        // noticed. The signal is watched from before the reset because such a moment could not be
        // seen afterwards.
        bool ownShown = false;
        if (own)
            QObject::connect(own, &QWindow::visibleChanged, [&ownShown](bool visible) { ownShown = ownShown || visible; });
        window.reset();
        EXPECT_FALSE(ownShown) << "shown unscaled as the window went";
    }
}

// Scaled, a press and its release pass through the graphics view's proxy, which tracks the
// widget under the pointer and the one that grabbed it: a control whose action takes its own
// screen away (a sheet's Cancel, a cell's delete) must leave the window taking input. A screen
// taken out but kept (the theme's rebuild) used to crash the next move while the button was held.
TEST(WindowFitTest, AControlThatRemovesItsOwnScreenBetweenPressAndReleaseLeavesTheWindowWorking)
{
    // What the button's action takes away: the button alone, the sheet holding it, the sheet
    // detached but alive, or the root controller.
    enum class Removed { Button, Sheet, SheetKept, RootScreen };
    struct Case {
        const char *name;
        Control::Events on;
        Removed removed;
        // When true the removal is queued on the window and runs after the handler has returned;
        // otherwise it runs inside the handler.
        bool later;
    };
    for (const Case &c : {Case{"button on press", Control::TouchDown, Removed::Button, false},
                          Case{"sheet on press", Control::TouchDown, Removed::Sheet, false},
                          Case{"sheet on release", Control::TouchUpInside, Removed::Sheet, false},
                          Case{"sheet on release, later", Control::TouchUpInside, Removed::Sheet, true},
                          Case{"sheet taken out on press, kept", Control::TouchDown, Removed::SheetKept, false},
                          Case{"root screen on press", Control::TouchDown, Removed::RootScreen, false},
                          Case{"root screen on release", Control::TouchUpInside, Removed::RootScreen, false}}) {
        SCOPED_TRACE(c.name);
        Window window;
        window.setFrame(QRectF(0, 0, 1024, 1366));
        auto *first = new ViewController;
        window.setRootViewController(first);
        auto *sheet = new View(QRectF(200, 300, 600, 500), first->view());
        auto *button = new Button(Button::Type::System, sheet);
        button->setFrame(QRectF(100, 100, 200, 60));
        // These guards tell after the input whether the sheet and the controller were really
        // destroyed, without touching pointers that may dangle.
        QPointer<View> sheetGuard(sheet);
        QPointer<ViewController> firstGuard(first);
        button->addAction(c.on, [&window, &c, sheet, button](Control *) {
            // Has its own copies of the pointers, so it does not lean on the handler's captures,
            // which can go together with the button while the removal is still running.
            const auto removal = [&window, &c, sheet, button] {
                if (c.removed == Removed::Button)
                    delete button;
                else if (c.removed == Removed::Sheet)
                    delete sheet;
                else if (c.removed == Removed::SheetKept)
                    sheet->removeFromSuperview();
                else
                    delete window.rootViewController();
            };
            if (c.later)
                QMetaObject::invokeMethod(&window, removal, Qt::QueuedConnection);
            else
                removal();
        });
        window.showFitting(QSizeF(1600, 1200));
        // 1366 is more than 1200, so the window must be scaled; without the proxy the input would
        // not take the path this test is about.
        ASSERT_NE(window.graphicsProxyWidget(), nullptr);

        // The button is at (100, 100) in a sheet at (200, 300), so it covers (300, 400) to (500,
        // 460) in the window. The press and the small move both fall inside it, which makes the
        // release count as one inside the control.
        const QPointF onWindow(350, 430);
        filvano::test::WindowInput::press(&window, onWindow);
        filvano::test::WindowInput::move(&window, onWindow + QPointF(2, 1));
        filvano::test::WindowInput::release(&window, onWindow);
        EventSimulator::drainMainQueue();
        // Confirms that the action ran and removed the right thing. For the button alone there is
        // no guard, so that case passes here and is judged by the click below.
        if (c.removed == Removed::RootScreen)
            EXPECT_TRUE(firstGuard.isNull());
        else if (c.removed == Removed::SheetKept)
            EXPECT_TRUE(sheetGuard && !sheetGuard->superview());
        else
            EXPECT_TRUE(c.removed == Removed::Button || sheetGuard.isNull());
        // A sheet taken out of its superview has no parent to delete it, so the test does. It
        // lives until the end of the round, through the click below; in the other cases this holds
        // null.
        const std::unique_ptr<View> kept(c.removed == Removed::SheetKept ? sheetGuard.data() : nullptr);

        // The window still takes a person's clicks.
        auto *next = new ViewController;
        window.setRootViewController(next);
        auto *other = new Button(Button::Type::System, next->view());
        other->setFrame(QRectF(100, 100, 200, 60));
        int clicks = 0;
        other->addAction(Control::TouchUpInside, [&clicks](Control *) { ++clicks; });
        EventSimulator::drainMainQueue();
        // The middle of the new button, 100 + 200 / 2 and 100 + 60 / 2. Exactly one click is
        // expected, so input that is lost or delivered twice both fail.
        filvano::test::WindowInput::click(&window, QPointF(200, 130));
        EXPECT_EQ(clicks, 1);
    }
}

// There is room to draw this window about 1.4 times as large, yet it is not enlarged: it stays a
// plain top-level window at its own size, with no proxy.
TEST(WindowFitTest, AWindowThatFitsIsShownAsItIs)
{
    platform::Window window;
    window.setFrame(QRectF(0, 0, 390, 844));
    window.showFitting(QSizeF(1600, 1200));
    EXPECT_EQ(window.graphicsProxyWidget(), nullptr);
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.size(), QSize(390, 844));
}

} // namespace
