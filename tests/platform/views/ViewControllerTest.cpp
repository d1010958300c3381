/*
 * Follows what view controllers are told as their views load, lay out, appear and go away, alone
 * and inside a parent. The recording controllers of a test write into one shared list, so
 * comparing the list proves the order between parent and child as well as the absence of extra
 * calls. It is cleared between steps, which makes each comparison cover just the calls since then.
 */
#include "RecordingController.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ViewControllerTest : ::testing::Test {
    // The animation switch is static and outlives the test, so TearDown turns it back on for
    // whatever runs next in the process.
    void SetUp() override { View::setAnimationsEnabled(false); }
    void TearDown() override { View::setAnimationsEnabled(true); }
    // Controllers get the address of this list. As a fixture member it outlives the controllers
    // local to a test body, which may still log while they are destroyed.
    QStringList log;
};

} // namespace

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUseAndHearsLayoutPasses)
{
    RecordingController controller(QStringLiteral("a"), &log);
    // Has to be asked before view(), because view() itself creates the view.
    EXPECT_FALSE(controller.isViewLoaded());
    View *view = controller.view();
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("a.load")});

    // Earlier passes may already have been counted, so the check is on the difference: one
    // layoutIfNeeded() after a new size adds one.
    const int before = controller.layouts;
    view->setFrame(QRectF(0, 0, 100, 100));
    view->layoutIfNeeded();
    EXPECT_EQ(controller.layouts, before + 1);
}

TEST_F(ViewControllerTest, ChildContainmentForwardsAppearance)
{
    Window window;
    auto *parent = new RecordingController(QStringLiteral("parent"), &log);
    window.setRootViewController(parent);
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{QStringLiteral("parent.load"), QStringLiteral("parent.willAppear"),
                                QStringLiteral("parent.didAppear")}));

    // A child whose view goes into the shown parent appears with it.
    log.clear();
    auto *child = new RecordingController(QStringLiteral("child"), &log);
    parent->addChildViewController(child);
    // Evaluating child->view() loads the view before addSubview() runs, which is why the load
    // precedes the appearance calls in the log.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers(), QList<ViewController *>{child});
    EXPECT_EQ(log, (QStringList{QStringLiteral("child.load"), QStringLiteral("child.willAppear"),
                                QStringLiteral("child.didAppear")}));

    // The parent's own transitions reach the child, will before did, parent before child.
    log.clear();
    // The first argument is the direction, false for going away. The begin call brings the will
    // half and the end call the did half.
    parent->beginAppearanceTransition(false, true);
    parent->endAppearanceTransition();
    EXPECT_EQ(log, (QStringList{QStringLiteral("parent.willDisappear"), QStringLiteral("child.willDisappear"),
                                QStringLiteral("parent.didDisappear"), QStringLiteral("child.didDisappear")}));
    log.clear();
    parent->beginAppearanceTransition(true, false);
    parent->endAppearanceTransition();
    // Repeated calls in the same direction are ignored.
    parent->beginAppearanceTransition(true, false);
    parent->endAppearanceTransition();
    // Two controllers with a will and a did each make four entries; a repeated pair that got
    // through would make eight.
    EXPECT_EQ(log.size(), 4);

    // Taking the child's view out makes it disappear; a child without a view in the parent's
    // tree hears nothing.
    log.clear();
    // Leaving runs in the reverse order of joining: the child is told first, its view goes, and
    // the link between the controllers is cut last.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log, (QStringList{QStringLiteral("child.willDisappear"), QStringLiteral("child.didDisappear")}));
    EXPECT_TRUE(parent->childViewControllers().isEmpty());
    log.clear();
    parent->beginAppearanceTransition(false, false);
    parent->endAppearanceTransition();
    EXPECT_EQ(log, (QStringList{QStringLiteral("parent.willDisappear"), QStringLiteral("parent.didDisappear")}));
    // Out of its parent, the child is left to the test to delete.
    delete child;
}

TEST_F(ViewControllerTest, DeletingAControllerTakesItsViewAndItsPlaceAmongChildren)
{
    // The parent lives on the stack and the child is deleted before it, so the checks can look at
    // a living parent that has just lost a child.
    RecordingController parent(QStringLiteral("parent"), &log);
    auto *child = new RecordingController(QStringLiteral("child"), &log);
    parent.addChildViewController(child);
    parent.view()->addSubview(child->view());
    EXPECT_EQ(parent.view()->subviews().size(), 1);
    delete child;
    // Both lists hold raw pointers, so an entry left behind would dangle: the view has to leave
    // the superview and the controller its parent.
    EXPECT_TRUE(parent.view()->subviews().isEmpty());
    EXPECT_TRUE(parent.childViewControllers().isEmpty());
}
