/*
 * Checks how child controllers are switched, placed, presented and unwound, and in which order
 * their life-cycle calls come. The controllers and the fixture, as container delegate, write into
 * one shared log, so a test can compare the order of calls from different objects. Screens are
 * shown with animations that take time: a test starts a change, looks at the state in between,
 * then moves the clock with advance() or settle() and checks the end state. QPointers show whether
 * a dismissed or rejected controller has been destroyed.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "ui/containers/ContainerPlacement.h"
#include "ui/containers/ContainerViewController.h"
#include "ui/containers/StoryboardSegues.h"
#include "ui/transitions/FVTransitionToBackdrop.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"

#include <QPointer>
#include <QStringList>

namespace {

using filvano::test::ScreenHarness;
using platform::ViewController;

// A screen that writes its life-cycle calls into a shared log.
class LoggingController : public ViewController, public platform::SegueSource {
public:
    // The log is borrowed, not owned, and is written to as long as the controller gets calls, so
    // it must outlive the controller.
    LoggingController(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    QString name() const { return m_name; }
    // A null parent means removal and is logged with "nil", which lets a test tell leaving a
    // container from joining one.
    void willMoveToParentViewController(ViewController *parent) override
    {
        *m_log << m_name + (parent ? " willMove" : " willMove nil");
    }
    void didMoveToParentViewController(ViewController *parent) override
    {
        *m_log << m_name + (parent ? " didMove" : " didMove nil");
    }
    // Accepts just the action stored in `unwindAction`. A test sets that on the one screen an
    // unwind should reach, and the other screens on the stack decline.
    bool canPerformUnwindSegueAction(const QString &action, ViewController *, QObject *) override
    {
        return action == unwindAction;
    }
    void unwindForSegue(platform::StoryboardSegue *segue) override { *m_log << m_name + " unwind " + segue->identifier(); }
    QString unwindAction;

protected:
    void viewWillAppear(bool) override { *m_log << m_name + " willAppear"; }
    void viewDidAppear(bool) override { *m_log << m_name + " didAppear"; }
    void viewWillDisappear(bool) override { *m_log << m_name + " willDisappear"; }
    void viewDidDisappear(bool) override { *m_log << m_name + " didDisappear"; }

private:
    QString m_name;
    QStringList *m_log;
};

// Gives an empty name for null and for a controller of another class, so it can be used on
// whatever the container hands over.
QString nameOf(ViewController *controller)
{
    auto *logging = dynamic_cast<LoggingController *>(controller);
    return logging ? logging->name() : QString();
}

struct TransitionsTest : UiTest, ContainerViewControllerDelegate {
    void TearDown() override
    {
        // The screen must go here and not with the members: `log` is declared after it and would
        // be destroyed first, leaving the controllers to log into a dead list.
        screen.reset();
        UiTest::TearDown();
    }
    // Shows the root on a harness whose animations run over time, so that a test can look at a
    // transition before it ends.
    void showAnimated(ViewController *root)
    {
        screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
        screen->show(root);
    }
    // Writes to the same list as the controllers, which places the delegate calls among the
    // life-cycle calls.
    void containerViewControllerWillSelectViewController(ContainerViewController *, ViewController *next) override
    {
        log << "will select " + nameOf(next);
    }
    void containerViewControllerDidSelectViewController(ContainerViewController *, ViewController *next) override
    {
        log << "did select " + nameOf(next);
    }

    std::unique_ptr<ScreenHarness> screen;
    QStringList log;
};

TEST_F(TransitionsTest, ContainerCyclesItsChildrenOneSwitchAtATime)
{
    auto *container = new ContainerViewController();
    container->setDelegate(this);
    container->setControllersIdentifiers({"A", "B", "C"});
    // The factory runs later, when a child is first needed, so it captures the identifier by
    // value; the loop variable is gone by then.
    for (const QString id : {"A", "B", "C"})
        container->registerChild(id, [this, id] { return new LoggingController(id, &log); });
    // Set before the container is shown, so C is the first child and nothing has to be switched.
    container->setCurrentControllerIndex(2);
    showAnimated(container);
    EXPECT_EQ(nameOf(container->currentViewController()), u"C");
    EXPECT_EQ(log.mid(0, 3), (QStringList{"will select C", "C willMove", "C didMove"}));
    EXPECT_TRUE(log.contains("did select C"));
    EXPECT_FALSE(container->transitionInProgress()); // the first child comes without a transition

    log.clear();
    // Index 2 is the last of three, so the next one wraps to 0, which is A.
    container->selectNextViewController();
    container->selectNextViewController(); // comes while the cross-fade runs
    EXPECT_TRUE(container->transitionInProgress());
    // The second call was dropped and not queued: otherwise the index would be 1 and the log would
    // name B.
    EXPECT_EQ(container->currentControllerIndex(), 0);
    EXPECT_EQ(log.first(), u"will select A");
    // The delegate hears "did select" while the cross-fade is still running. The children's
    // didAppear and didMove are checked only after settle().
    EXPECT_TRUE(log.contains("did select A"));
    EXPECT_FALSE(log.contains("will select B"));
    screen->settle();
    EXPECT_FALSE(container->transitionInProgress());
    // C has left both the child list and the view tree, so children don't pile up from switch to
    // switch.
    EXPECT_EQ(container->childViewControllers().size(), 1);
    EXPECT_EQ(container->view()->subviews(), QList<platform::View *>{container->currentViewController()->view()});
    EXPECT_TRUE(log.contains("C didDisappear"));
    EXPECT_TRUE(log.contains("A didAppear"));
    EXPECT_EQ(log.last(), u"A didMove");

    // With the first transition over, a switch is accepted again and goes from A at index 0 to B.
    container->selectNextViewController();
    screen->advance(400);
    screen->settle();
    EXPECT_EQ(nameOf(container->currentViewController()), u"B");
    EXPECT_FALSE(container->transitionInProgress());
}

TEST_F(TransitionsTest, ChildPlacementCallsComeInOrder)
{
    auto *parent = new LoggingController("P", &log);
    showAnimated(parent);
    // Stands in the parent so that the later insertion has a view to be placed beneath.
    auto *sibling = new platform::View(QRectF(0, 0, 10, 10));
    parent->view()->addSubview(sibling);
    log.clear();

    auto *child = new LoggingController("C", &log);
    ContainerPlacement::addToContainerChildViewController(parent, child);
    // The child is told of the coming parent before it appears and of the finished move only after
    // that. Removal keeps the same frame around the disappearing calls.
    EXPECT_EQ(log, (QStringList{"C willMove", "C willAppear", "C didAppear", "C didMove"}));
    // Placed without a sibling, the child's view lands on top of the others and fills the parent's
    // bounds.
    EXPECT_EQ(parent->view()->subviews().last(), child->view());
    EXPECT_EQ(child->view()->frame(), parent->view()->bounds());

    log.clear();
    ContainerPlacement::removeFromContainerChildViewController(child);
    EXPECT_EQ(log, (QStringList{"C willMove nil", "C willDisappear", "C didDisappear", "C didMove nil"}));
    EXPECT_FALSE(child->view()->superview());

    // Without an animation step everything, the completion included, happens at once.
    log.clear();
    auto *animatedChild = new LoggingController("D", &log);
    bool completed = false;
    // The empty function is the missing animation step. The sibling argument puts the new view
    // directly below it, which is why its index plus one must equal the sibling's.
    ContainerPlacement::addToContainerAnimated(parent, animatedChild, true, nullptr, sibling, {},
                                               [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(log, (QStringList{"D willMove", "D willAppear", "D didAppear", "D didMove"}));
    EXPECT_EQ(parent->view()->subviews().indexOf(animatedChild->view()) + 1, parent->view()->subviews().indexOf(sibling));

    // With one, the end comes with the animation.
    log.clear();
    auto *fading = new LoggingController("E", &log);
    completed = false;
    ContainerPlacement::addToContainerAnimated(
        parent, fading, true, nullptr, nullptr, [](platform::View *, platform::View *view) { view->setAlpha(0.5); },
        [&] { completed = true; });
    // The step was given this time, so the completion has to wait until the clock moves. A true
    // value here would mean the caller is told of the end too early.
    EXPECT_FALSE(completed);
    screen->settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.last(), u"E didMove");
}

// Presents with the fade, as the screens with help overlays do.
class FadingPresenter : public LoggingController, public platform::ViewControllerTransitioningDelegate {
public:
    using LoggingController::LoggingController;
    // Makes a new animator for each presentation and marks it as presenting. The dismissal uses
    // the same class without that mark, which selects the way back.
    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(ViewController *,
                                                                                             ViewController *,
                                                                                             ViewController *) override
    {
        auto *fade = new FVViewControllerTransitionFade;
        fade->setPresenting(true);
        return fade;
    }
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(ViewController *) override
    {
        return new FVViewControllerTransitionFade;
    }
};

TEST_F(TransitionsTest, FadeDimsTheScreenBelowAndLeavesItLiveAfterwards)
{
    auto *below = new FadingPresenter("below", &log);
    showAnimated(below);
    // A QPointer, because the test ends by checking that the dismissed controller was destroyed.
    QPointer<ViewController> help = new LoggingController("help", &log);
    help->setModalPresentationStyle(ViewController::ModalPresentationStyle::Custom);
    help->setTransitioningDelegate(below);
    bool presented = false;
    below->present(help, true, [&] { presented = true; });
    // Stops partway through the fade. The presentation alpha is the value being drawn at that
    // moment and must lie strictly between 0 and 1.
    screen->advance(100);
    EXPECT_GT(help->view()->presentationAlpha(), 0.0);
    EXPECT_LT(help->view()->presentationAlpha(), 1.0);
    screen->settle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(help->view()->alpha(), 1.0);
    // While the help is up, the screen below stays visible but takes no touches and shows its tint
    // dimmed. Both must be undone after the dismissal, or the screen would stay dead.
    EXPECT_FALSE(below->view()->isUserInteractionEnabled());
    EXPECT_TRUE(below->view()->isTintDimmed());
    EXPECT_TRUE(below->isVisible()); // a custom presentation keeps the screen below

    // Taken before the dismissal, since the controller may be gone afterwards and couldn't be
    // asked for its view.
    QPointer<platform::View> helpView = help->view();
    help->dismiss(true);
    screen->advance(300);
    screen->settle();
    EXPECT_TRUE(below->view()->isUserInteractionEnabled());
    EXPECT_FALSE(below->view()->isTintDimmed());
    // Either outcome will do: the view was destroyed, or it still exists but no longer hangs in
    // the window.
    EXPECT_TRUE(!helpView || !helpView->isDescendantOf(&screen->window()));
    EXPECT_FALSE(help);
}

class RecordingBackdrop : public FVTransitionToBackdrop {
public:
    // The list belongs to the DetailsNavigation that creates the animator and gets one entry per
    // ended transition: true for completed, false for cancelled.
    explicit RecordingBackdrop(QList<bool> *ends) : m_ends(ends) {}
    void animationEnded(bool completed) override { *m_ends << completed; }

private:
    QList<bool> *m_ends;
};

// The details screen: the backdrop animator and its own gesture for the push.
struct DetailsNavigation : platform::NavigationControllerDelegate {
    // Operations other than a push get null, so they have no custom animator.
    platform::ViewControllerAnimatedTransitioning *animationControllerForOperation(platform::NavigationController *,
                                                                                   Operation operation, ViewController *,
                                                                                   ViewController *) override
    {
        return operation == Operation::Push ? new RecordingBackdrop(&ends) : nullptr;
    }
    // Hands out the same gesture object for each transition, which lets the test steer a push from
    // outside and use the gesture again for the next one.
    platform::ViewControllerInteractiveTransitioning *interactionControllerForAnimationController(
        platform::NavigationController *, platform::ViewControllerAnimatedTransitioning *) override
    {
        return &gesture;
    }
    platform::PercentDrivenInteractiveTransition gesture;
    QList<bool> ends;
};

TEST_F(TransitionsTest, CancelledBackdropTransitionKeepsTheDetails)
{
    // A local object, so it is gone before TearDown() destroys the screen. The navigation
    // controller must let go of it by the end of the test.
    DetailsNavigation navigationDelegate;
    auto *details = new LoggingController("details", &log);
    auto *navigation = new platform::NavigationController(details);
    navigation->setDelegate(&navigationDelegate);
    showAnimated(navigation);

    QPointer<ViewController> backdrop = new LoggingController("backdrop", &log);
    navigation->pushViewController(backdrop, true);
    // The push is driven to 40 percent and then called off, so the backdrop has to run back rather
    // than finish.
    navigationDelegate.gesture.updateInteractiveTransition(0.4);
    navigationDelegate.gesture.cancelInteractiveTransition();
    screen->advance(800);
    screen->settle();
    // The animator was told exactly once, with false. The details are back at full alpha and alone
    // on the stack, and the rejected controller was destroyed.
    EXPECT_EQ(navigationDelegate.ends, QList<bool>{false});
    EXPECT_EQ(details->view()->alpha(), 1.0);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>{details});
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(backdrop);

    auto *second = new LoggingController("backdrop", &log);
    navigation->pushViewController(second, true);
    // Finishing without any progress update completes the push, and the list of ends grows to
    // false, true.
    navigationDelegate.gesture.finishInteractiveTransition();
    screen->advance(800);
    screen->settle();
    EXPECT_EQ(navigationDelegate.ends, (QList<bool>{false, true}));
    EXPECT_EQ(navigation->topViewController(), second);
    EXPECT_EQ(second->view()->alpha(), 1.0);
    EXPECT_EQ(details->view()->alpha(), 1.0); // restored once hidden
    // Detaches the local delegate while it still exists.
    navigation->setDelegate(nullptr);
}

TEST_F(TransitionsTest, SeguesSwapChildrenDoNothingOrUnwind)
{
    auto *parent = new LoggingController("P", &log);
    showAnimated(parent);
    auto *source = new LoggingController("S", &log);
    ContainerPlacement::addToContainerChildViewController(parent, source);
    // A frame unlike the parent's bounds, so that the later check proves the destination took the
    // source's place and didn't just fill the parent.
    source->view()->setFrame(QRectF(0, 50, 200, 300));
    auto *destination = new LoggingController("D", &log);

    // The destination factory returns null, which EmptySegue has to cope with. The segue counts as
    // performed although the children stay as they were; an unregistered identifier returns false.
    source->registerSegue("nothing", [] { return nullptr; },
                          [](const QString &id, ViewController *from, ViewController *to) {
                              return new EmptySegue(id, from, to);
                          });
    EXPECT_TRUE(source->performSegue("nothing", nullptr));
    EXPECT_EQ(parent->childViewControllers(), QList<ViewController *>{source});
    EXPECT_FALSE(source->performSegue("unknown", nullptr));

    CrossDissolveSegue swap("swap", source, destination);
    swap.perform();
    // The frame is already right before the clock moves; the change of children is checked after
    // the dissolve.
    EXPECT_EQ(destination->view()->frame(), QRectF(0, 50, 200, 300));
    screen->advance(600);
    screen->settle();
    EXPECT_EQ(parent->childViewControllers(), QList<ViewController *>{destination});
    EXPECT_EQ(destination->view()->superview(), parent->view());

    // Unwinding goes back along the navigation stack to the screen that accepts the action.
    log.clear();
    auto *root = new LoggingController("root", &log);
    root->unwindAction = "backToRoot";
    auto *middle = new LoggingController("middle", &log);
    auto *top = new LoggingController("top", &log);
    auto *navigation = new platform::NavigationController(root);
    // Pushed without animation, so the stack is root, middle, top when the navigation is shown.
    navigation->pushViewController(middle, false);
    navigation->pushViewController(top, false);
    screen->show(navigation);
    // No screen on the stack accepts this action, so the call fails. The next action is accepted
    // by the root, which removes both middle and top.
    EXPECT_FALSE(top->performUnwindSegue("elsewhere", nullptr));
    EXPECT_TRUE(top->performUnwindSegue("backToRoot", nullptr));
    screen->settle();
    EXPECT_TRUE(log.contains("root unwind backToRoot"));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>{root});
}

} // namespace
