/*
 * A pinch on the details view pushes a backdrop viewer with a cross-fade that follows the fingers,
 * and going back fades in reverse. The pinch() helper plays the gesture without touch events: it
 * stores an interactive transition, starts the push, sets the progress and then finishes or
 * cancels. The navigation controller asks its delegate for the transition, and that role passes
 * from the details to the viewer and back. The tests check who holds it at each stage, which
 * controller is on top, and that the details end up fully opaque.
 */
#include "DetailsInteractionFixture.h"

#include "artwork-ui/FVBackdropViewController.h"
#include "details/DetailsActions.h"
#include "platform/views/NavigationController.h"
#include "ui/transitions/FVTransitionFromBackdrop.h"
#include "ui/transitions/FVTransitionToBackdrop.h"

#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

using Operation = platform::NavigationControllerDelegate::Operation;

// A plain opaque picture is enough, since the tests look at controllers and alpha values and not
// at pixels.
QImage backdropImage()
{
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(QColor(30, 80, 140));
    return image;
}

class BackdropTransitionTest : public DetailsInteractionTest {
protected:
    // What the pinch does: an interactive push whose progress follows the scale over 5, finished
    // above half way at the end of the gesture.
    FVBackdropViewController *pinch(FVCollectionItemDetailsViewController *details, double scale)
    {
        // Must be stored before the push, because the details hand it out when the navigation
        // controller asks what drives the animation. The actions own it.
        details->actions().setInteractiveTransition(std::make_unique<platform::PercentDrivenInteractiveTransition>());
        auto *viewer = new FVBackdropViewController(backdropImage());
        // After a cancelled push the viewer may be destroyed. The guarded pointer then turns null,
        // and the caller gets null instead of a dangling pointer.
        QPointer<FVBackdropViewController> guard(viewer);
        details->navigationController()->pushViewController(viewer, true);
        platform::PercentDrivenInteractiveTransition *interaction = details->actions().interactiveTransition();
        EXPECT_TRUE(interaction->isRunning());
        // A scale of 3 gives 3 / 5 = 0.6 and finishes, and 2 gives 0.4 and cancels. Scales above 5
        // are held at 1, and exactly 2.5 still cancels, because the test below is strictly
        // greater.
        const double progress = qBound(0.0, scale / 5, 1.0);
        interaction->updateInteractiveTransition(progress);
        if (progress > 0.5)
            interaction->finishInteractiveTransition();
        else
            interaction->cancelInteractiveTransition();
        // The gesture is over, so the stored transition is dropped. The raw interaction pointer
        // must not be used after this.
        details->actions().setInteractiveTransition(nullptr);
        // The rest of the transition has to run out before the guard is read, or a cancelled
        // viewer could still look alive.
        screen().settle();
        return guard;
    }
};

TEST_F(BackdropTransitionTest, APinchPastHalfWayPushesTheViewerAndTheReturnFadesBack)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NavigationController *navigation = details->navigationController();
    // The delegate role starts with the details, and without it their cross-fade would not be
    // asked for.
    ASSERT_EQ(navigation->delegate(), details);

    FVBackdropViewController *viewer = pinch(details, 3);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(navigation->topViewController(), viewer);
    // The viewer took the delegate once on screen; the details gave it up when they went.
    EXPECT_EQ(navigation->delegate(), viewer);
    EXPECT_EQ(details->view()->alpha(), 1);

    // Animations are turned on for the return only, so that its progress can be observed at chosen
    // times.
    platform::View::setAnimationsEnabled(true);
    navigation->popViewController(true);
    // The fade lasts 0.7 s, so at 650 ms it is almost done but still running. Another 100 ms make
    // 750 ms, which is past the end.
    screen().advance(650);
    EXPECT_TRUE(viewer->view()->superview()) << "still fading after 0.65 s";
    // presentationAlpha() is the value on screen during the fade, while alpha() is checked once it
    // is over.
    EXPECT_GT(details->view()->presentationAlpha(), 0.5);
    EXPECT_LT(details->view()->presentationAlpha(), 1);
    screen().advance(100);
    screen().settle();
    platform::View::setAnimationsEnabled(false);
    EXPECT_EQ(navigation->topViewController(), details);
    EXPECT_EQ(details->view()->alpha(), 1);
    EXPECT_EQ(navigation->delegate(), details);
}

TEST_F(BackdropTransitionTest, APinchBelowHalfWayCancelsWithTheDetailsFullyVisible)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NavigationController *navigation = details->navigationController();
    // The scale of 2 stays below half way. The result is ignored, since the viewer isn't expected
    // to remain.
    pinch(details, 2);
    EXPECT_EQ(navigation->topViewController(), details);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // The cancelled fade had already begun to change the details, so they have to be brought back
    // to full opacity.
    EXPECT_EQ(details->view()->alpha(), 1);
    EXPECT_TRUE(details->view()->isVisible());
}

TEST_F(BackdropTransitionTest, AViewerFromTheCoverMenuUsesOrdinaryTransitionsBothWays)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NavigationController *navigation = details->navigationController();
    auto *viewer = new FVBackdropViewController(backdropImage());
    // This flag decides on both sides: with it off, the details and the viewer each answer null,
    // which leaves the navigation controller to its ordinary transition.
    viewer->setCustomTransitionEnabled(false);
    EXPECT_EQ(details->animationControllerForOperation(navigation, Operation::Push, details, viewer), nullptr);
    navigation->pushViewController(viewer, true);
    screen().settle();
    ASSERT_EQ(navigation->topViewController(), viewer);
    EXPECT_EQ(viewer->animationControllerForOperation(navigation, Operation::Pop, viewer, details), nullptr);

    // Made for the pinch, each side answers its own cross-fade, 0.7 s long.
    viewer->setCustomTransitionEnabled(true);
    // The delegate methods return a raw pointer, and as they are called directly here, the test
    // takes ownership of the result.
    std::unique_ptr<platform::ViewControllerAnimatedTransitioning> back(
        viewer->animationControllerForOperation(navigation, Operation::Pop, viewer, details));
    ASSERT_TRUE(dynamic_cast<FVTransitionFromBackdrop *>(back.get()));
    // The duration is asked for without a context, so it must not depend on one.
    EXPECT_EQ(back->transitionDuration(nullptr), 0.7);
    std::unique_ptr<platform::ViewControllerAnimatedTransitioning> to(
        details->animationControllerForOperation(navigation, Operation::Push, details, viewer));
    EXPECT_TRUE(dynamic_cast<FVTransitionToBackdrop *>(to.get()));
    // An animation controller alone doesn't make the push interactive. With no transition stored
    // in the actions the answer is null, and the fade would run by time.
    EXPECT_EQ(details->interactionControllerForAnimationController(navigation, to.get()), nullptr) << "no pinch under way";
    navigation->popViewController(false);
    screen().settle();
}

} // namespace
} // namespace filvano::test
