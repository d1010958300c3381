/*
 * Checks how navigation and split view controllers move screens on and off, and how the bars
 * around them lay out titles, buttons and items. Recording controllers write their load and
 * appearance calls into a shared string list, so the order of a transition can be compared as a
 * whole. Animated changes are followed by stepping a controlled clock until the expected entries
 * or states appear; with animations off, the same calls are expected to finish before they return.
 * The last test leaves out controllers and windows and lays out a bare navigation bar at several
 * widths.
 */
#include "ScreenHarness.h"

#include "RecordingController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/Toolbar.h"
#include "platform/views/ViewTransitionOverlay.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

// Each test starts with the root screen visible in a key window, animations on and an empty log.
struct NavigationControllerTest : ::testing::Test {
    ControlledClock clock;
    void SetUp() override
    {
        View::setAnimationsEnabled(true);
        root = new RecordingController(QStringLiteral("root"), &log);
        navigation = new NavigationController(root);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Showing the window has already logged the root's own loading and appearance; the tests
        // compare whole logs, so those entries must go.
        log.clear();
    }
    void TearDown() override { View::setAnimationsEnabled(true); }

    // Steps the clock until the log holds four entries, a will and a did for each of two screens,
    // or until 1000 ms have passed. The log must hold nothing but the current transition, or the
    // wait ends too early. Draining the queue afterwards lets deferred work run.
    void waitForTransition()
    {
        for (int i = 0; i < 100 && log.size() < 4; ++i)
            ControlledClock::advance(10);
        EventSimulator::drainMainQueue();
    }

    // Declared before the window and so destroyed after it: the controllers keep a pointer to this
    // list and may still be alive while the window goes away.
    QStringList log;
    Window window;
    RecordingController *root = nullptr;
    NavigationController *navigation = nullptr;
};

} // namespace

TEST_F(NavigationControllerTest, AnimatedPushAndPopCallAppearanceInOrder)
{
    auto *detail = new RecordingController(QStringLiteral("detail"), &log);
    navigation->pushViewController(detail, true);
    // The appearing screen is in place and moving before anything "did" happen.
    EXPECT_EQ(log, (QStringList{QStringLiteral("detail.load"), QStringLiteral("root.willDisappear"),
                                QStringLiteral("detail.willAppear")}));
    // Drops "detail.load", which would otherwise count as one of the four entries
    // waitForTransition looks for and end the wait before the last "did" call.
    log.removeFirst();
    waitForTransition();
    EXPECT_EQ(log, (QStringList{QStringLiteral("root.willDisappear"), QStringLiteral("detail.willAppear"),
                                QStringLiteral("root.didDisappear"), QStringLiteral("detail.didAppear")}));
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), navigation);
    // The screen fills the content area but is expressed in that area's own coordinates, so its
    // origin is 0, 0 rather than below the bar.
    EXPECT_EQ(detail->view()->frame(), navigation->contentFrame().translated(-navigation->contentFrame().topLeft()));
    EXPECT_EQ(root->view()->superview(), nullptr); // off screen while covered

    log.clear();
    // Turns null when the controller is destroyed, so the end of its life can be checked without
    // touching a dangling pointer.
    QPointer<RecordingController> popped(detail);
    // The popped controller is still alive when the call returns; it is gone only after the
    // transition has ended and the queue has been drained.
    EXPECT_EQ(navigation->popViewController(true), detail);
    waitForTransition();
    EXPECT_EQ(log, (QStringList{QStringLiteral("detail.willDisappear"), QStringLiteral("root.willAppear"),
                                QStringLiteral("detail.didDisappear"), QStringLiteral("root.didAppear")}));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>{root});
    EventSimulator::drainMainQueue();
    EXPECT_TRUE(popped.isNull());
    // Nothing to pop below the root.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
}

// The screen in the middle of the stack was already covered, so it gets no appearance calls
// although it is removed as well.
TEST_F(NavigationControllerTest, PopToRootOnlyTheTopScreenDisappears)
{
    View::setAnimationsEnabled(false);
    auto *second = new RecordingController(QStringLiteral("second"), &log);
    auto *third = new RecordingController(QStringLiteral("third"), &log);
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    log.clear();
    // Asks for an animation while animations are off, so all four calls must be in the log on
    // return. The removed screens come back from the lowest to the topmost.
    const QList<ViewController *> popped = navigation->popToRootViewController(true);
    EXPECT_EQ(popped, (QList<ViewController *>{second, third}));
    EXPECT_EQ(log, (QStringList{QStringLiteral("third.willDisappear"), QStringLiteral("root.willAppear"),
                                QStringLiteral("third.didDisappear"), QStringLiteral("root.didAppear")}));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>{root});
}

TEST_F(NavigationControllerTest, BarShowsTitleBackAndItems)
{
    View::setAnimationsEnabled(false);
    NavigationBar *bar = navigation->navigationBar();
    auto *menu = new BarButtonItem(QStringLiteral("Menu"), BarButtonItem::Style::Plain, [](BarButtonItem *) {});
    root->navigationItem()->setLeftBarButtonItem(menu);
    // Remembered while there is no back button, to compare with the position after a push and a
    // pop.
    const double menuLeft = menu->view()->frame().left();
    EXPECT_EQ(bar->titleText(), QStringLiteral("root"));
    EXPECT_EQ(bar->backButton(), nullptr);

    int done = 0;
    auto *detail = new RecordingController(QStringLiteral("detail"), &log);
    detail->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Done, [&](BarButtonItem *) { ++done; }));
    navigation->pushViewController(detail, false);
    EXPECT_EQ(bar->titleText(), QStringLiteral("detail"));
    ASSERT_NE(bar->backButton(), nullptr);
    // The back button is named after the screen it leads to, not the one being shown.
    EXPECT_EQ(bar->backButton()->accessibleName(), QStringLiteral("root"));

    BarButtonItem *doneItem = detail->navigationItem()->rightBarButtonItem();
    ASSERT_NE(doneItem->view(), nullptr);
    EXPECT_EQ(doneItem->title(), QStringLiteral("Done"));
    // A right item has to lie wholly in the right half of the bar.
    EXPECT_GT(doneItem->view()->frame().left(), bar->bounds().width() / 2);
    EventSimulator::tapCenter(doneItem->view());
    EXPECT_EQ(done, 1);
    // A disabled item does nothing.
    doneItem->setEnabled(false);
    EventSimulator::tapCenter(doneItem->view());
    EXPECT_EQ(done, 1);

    // Title changes show at once; a title view replaces the text.
    detail->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(bar->titleText(), QStringLiteral("Renamed"));
    auto *titleView = new View(QRectF(0, 0, 100, 30));
    detail->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(titleView->superview(), bar);
    // The custom title view is 100 points wide and there is room for it, so its centre matches the
    // bar's.
    EXPECT_DOUBLE_EQ(titleView->frame().center().x(), bar->bounds().center().x());

    // The back button pops.
    EventSimulator::tapCenter(bar->backButton());
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(bar->titleText(), QStringLiteral("root"));
    // Back at the root, its item is at the edge again: the gone back button takes no room.
    EXPECT_EQ(bar->backButton(), nullptr);
    ASSERT_NE(menu->view(), nullptr);
    EXPECT_EQ(menu->view()->frame().left(), menuLeft);
}

TEST_F(NavigationControllerTest, BarCrossFadesBetweenItemsUnlessAnimationsAreOff)
{
    NavigationBar *bar = navigation->navigationBar();
    // Counts only overlays that are direct children of the bar, so one placed deeper or elsewhere
    // does not disturb the result.
    auto fades = [bar] { return bar->findChildren<ViewTransitionOverlay *>(Qt::FindDirectChildrenOnly).size(); };
    auto *detail = new RecordingController(QStringLiteral("detail"), &log);
    navigation->pushViewController(detail, true);
    // The new title and back button are in place under the fading picture of the old ones.
    EXPECT_EQ(bar->titleText(), QStringLiteral("detail"));
    EXPECT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(fades(), 1);
    // The loop gives up after 2000 ms, so a fade that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 200 && fades() > 0; ++i)
        ControlledClock::advance(10);
    EXPECT_EQ(fades(), 0);

    // A push without animation, and any change while animations are off, switch at once.
    navigation->pushViewController(new ViewController, false);
    EXPECT_EQ(fades(), 0);
    View::setAnimationsEnabled(false);
    // The animated flag is set here, but the global switch wins and no overlay may appear.
    navigation->popViewController(true);
    EXPECT_EQ(fades(), 0);
    EXPECT_EQ(bar->titleText(), QStringLiteral("detail"));
}

TEST_F(NavigationControllerTest, HiddenBarAndToolbarWithFlexibleSpaces)
{
    View::setAnimationsEnabled(false);
    const double height = window.bounds().height();
    // The content starts below the bar and loses exactly the bar's height; hiding the bar must
    // give the whole height back to the root's view.
    EXPECT_EQ(navigation->contentFrame(), QRectF(0, NavigationBar::height, 390, height - NavigationBar::height));
    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    EXPECT_EQ(root->view()->frame().size(), QSizeF(390, height));

    auto *left = new BarButtonItem(QStringLiteral("L"));
    auto *right = new BarButtonItem(QStringLiteral("R"));
    auto *fixed = new BarButtonItem(BarButtonItem::SystemItem::FixedSpace);
    fixed->setWidth(20);
    // The flexible space takes what the other items leave over, while the fixed one keeps its 20
    // points just before the last item.
    root->setToolbarItems({left, new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace), fixed, right});
    navigation->setToolbarHidden(false);
    // The navigation bar is still hidden, so only the toolbar's 44 points are missing from the
    // window height.
    EXPECT_EQ(navigation->contentFrame().height(), height - 44);
    Toolbar *toolbar = navigation->toolbar();
    EXPECT_EQ(toolbar->items().size(), 4);
    // Items keep 8 points from either edge of the 390-point bar.
    EXPECT_DOUBLE_EQ(toolbar->viewForItem(left)->frame().left(), 8);
    // The flexible space pushes the last item to the right edge.
    EXPECT_DOUBLE_EQ(toolbar->viewForItem(right)->frame().right(), 390 - 8);
    EXPECT_DOUBLE_EQ(toolbar->viewForItem(fixed)->frame().width(), 20);
}

TEST(SplitViewController, MasterColumnOpensAndClosesAnimated)
{
    // No fixture here, so the test brings its own clock and has to switch animations back on
    // itself at the end.
    ControlledClock clock;
    QStringList log;
    Window window;
    auto *split = new SplitViewController;
    auto *master = new RecordingController(QStringLiteral("master"), &log);
    auto *detail = new RecordingController(QStringLiteral("detail"), &log);
    split->setViewControllers(master, detail);
    window.setRootViewController(split);
    window.makeKeyAndVisible();
    EXPECT_EQ(master->view()->frame(), QRectF(0, 0, 320, 844));
    // The master column takes 320 of the 390 points, which leaves 70 for the detail screen.
    EXPECT_EQ(detail->view()->frame(), QRectF(320, 0, 70, 844));
    EXPECT_TRUE(log.contains(QStringLiteral("master.didAppear")));
    EXPECT_TRUE(log.contains(QStringLiteral("detail.didAppear")));

    log.clear();
    bool closed = false;
    split->setMasterVisible(false, true, [&] { closed = true; });
    EXPECT_FALSE(closed);
    // The detail screen stays visible and only changes its width, so nothing may be logged for it.
    EXPECT_EQ(log, QStringList{QStringLiteral("master.willDisappear")});
    for (int i = 0; i < 100 && !closed; ++i)
        ControlledClock::advance(10);
    EXPECT_TRUE(closed);
    EXPECT_EQ(log, (QStringList{QStringLiteral("master.willDisappear"), QStringLiteral("master.didDisappear")}));
    EXPECT_EQ(detail->view()->frame(), QRectF(0, 0, 390, 844));
    // The closed column is hidden rather than removed, and opening it again shows the same view at
    // the left edge.
    EXPECT_TRUE(master->view()->isHidden());

    View::setAnimationsEnabled(false);
    split->setMasterVisible(true, true);
    EXPECT_FALSE(master->view()->isHidden());
    EXPECT_EQ(master->view()->frame().left(), 0);
    // With animations off the opening has already finished when the call returns, including the
    // last appearance call.
    EXPECT_EQ(log.last(), QStringLiteral("master.didAppear"));
    View::setAnimationsEnabled(true);
}

// The title uses the room between the bar's items: centred on the bar when it fits there,
// moved aside when only the shorter side leaves room, and cut only when the room is too small.
TEST(NavigationBarTitle, TakesTheRoomBetweenTheItems)
{
    struct Case {
        double width;
        // Title of the previous screen; when empty, the bar is expected to have no back button.
        QString back;
        QString right;
        QString title;
        // Whether the title gets at least its natural width, and below it whether it sits in the
        // middle of the bar. The two are independent: a title can be whole and still be moved
        // aside.
        bool whole;
        bool centred;
        QString backShown; // what the back button reads once the title has its room
    };
    // The same titles recur at shrinking widths to show the order of giving way: "Settings" and
    // "Synchronization Options" fit side by side at 390, at 320 the button reads "Back", and at
    // 270 only the chevron is left.
    const QList<Case> cases = {
        {390, QStringLiteral("Settings"), QString(), QStringLiteral("Prompt for Personalization"), true, false, QStringLiteral("\u2039 Settings")},
        {390, QStringLiteral("Settings"), QString(), QStringLiteral("Synchronization Options"), true, false, QStringLiteral("\u2039 Settings")},
        // A back title that leaves the title too little room gives way to "Back", then to the chevron.
        {320, QStringLiteral("Settings"), QString(), QStringLiteral("Synchronization Options"), true, false, QStringLiteral("\u2039 Back")},
        {320, QStringLiteral("Collection Settings"), QString(), QStringLiteral("Digital Copies"), true, true, QStringLiteral("\u2039 Back")},
        {270, QStringLiteral("Settings"), QString(), QStringLiteral("Synchronization Options"), true, false, QStringLiteral("\u2039")},
        {320, QStringLiteral("Back"), QStringLiteral("Edit"), QStringLiteral("Details"), true, true, QStringLiteral("\u2039 Back")},
        {375, QString(), QStringLiteral("Done"), QStringLiteral("Statistics"), true, true, QString()},
        {768, QStringLiteral("Collection Settings"), QStringLiteral("Save"), QStringLiteral("Synchronization Options"), true, true, QStringLiteral("\u2039 Collection Settings")},
        // With only the chevron left the title is cut.
        {200, QStringLiteral("Settings"), QStringLiteral("Save"), QStringLiteral("Synchronization Options"), false, false, QStringLiteral("\u2039")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " at " + std::to_string(int(c.width)));
        NavigationBar bar;
        bar.setFrame(QRectF(0, 0, c.width, NavigationBar::height));
        NavigationItem item;
        item.setTitle(c.title);
        if (!c.right.isEmpty())
            item.setRightBarButtonItem(new BarButtonItem(c.right, BarButtonItem::Style::Plain, {}, &item));
        bar.showItem(&item, c.back);
        // The back text and the title frame are settled by layout, so it has to run before
        // anything is measured.
        bar.layoutIfNeeded();

        Label *title = nullptr;
        // The title label is found by its text, which works because no case uses the same text for
        // the title and for a button.
        for (Label *label : bar.findChildren<Label *>()) {
            if (label->text() == c.title)
                title = label;
        }
        ASSERT_NE(title, nullptr);
        const QRectF frame = title->frame();
        const double natural = title->sizeThatFits(QSizeF()).width();
        // Compared as two truth values, so a title expected to be cut fails the test when it fits,
        // too.
        EXPECT_EQ(frame.width() >= natural, c.whole) << frame.width() << " for " << natural;
        // Allows for less than one point of rounding; a title marked as not centred must be at
        // least that far off.
        EXPECT_EQ(qAbs(frame.center().x() - c.width / 2) < 1, c.centred) << frame.left();
        EXPECT_EQ(bar.backButton() ? bar.backButton()->titleForState(Button::Normal) : QString(), c.backShown);
        // Never under an item.
        if (bar.backButton()) {
            EXPECT_GE(frame.left(), bar.backButton()->frame().right());
        }
        if (item.rightBarButtonItem()) {
            EXPECT_LE(frame.right(), item.rightBarButtonItem()->view()->frame().left());
        }
    }
}
