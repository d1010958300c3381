/*
 * Drives the side menu of the launched app and checks where the top view ends up. Pans go straight
 * into the transition object, which moves the top view within its range, then hands over to a
 * dynamic animator that settles it open or closed. Other tests open or close the menu by
 * anchoring, by a bar button, by a click on the visible strip or by Escape. Animated changes need
 * a settle before the position is read; the two tests of the dynamics step an animator by hand
 * instead.
 */
#include "AppFixture.h"

#include "app/StartupScreens.h"
#include "shell/FVMainMenuViewController.h"
#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/DynamicAnimator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "ui/transitions/FVSlidingViewControllerTransition.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using platform::GestureRecognizer;
using Position = platform::SlidingViewController::Position;

// Works on the real launched app. The device, orientation and stepping switches are static and
// outlast a test, so the fixture puts them back itself.
class SideMenuTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        delegate->didFinishLaunchingWithOptions({});
        waitForListLoaded();
        waitForIdle();
        // A fatal failure in SetUp keeps the test body from running, so the tests use container()
        // without a null check.
        ASSERT_TRUE(container());
    }
    void TearDown() override
    {
        // A test that turned stepping off may have stopped early at an assertion, so it is turned
        // on again here and not at the end of the test.
        platform::DynamicAnimator::setAutomaticStepping(true);
        platform::Device::resetIdiom();
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        AppTest::TearDown();
    }
    platform::SlidingViewController *container() const { return delegate->slidingViewController(); }
    FVSlidingViewControllerTransition *transition() const { return delegate->slidingViewControllerTransition(); }
    // 0 with the menu closed, and the right reveal amount with it open.
    double topX() const { return container()->topViewController()->view()->frame().x(); }
    // The settings screen, as the menu's Settings row puts it on top.
    platform::NavigationController *showSettingsOnTop()
    {
        // Drops what was registered before, so that the settings identifier leads to the screen
        // registered on the next line.
        platform::Registry::shared().clear();
        registerStartupScreens();
        // Index 8 is the place of Settings in the menu's list; a change in the order of the rows
        // has to be followed here.
        const QString settings = FVMainMenuViewController::topControllerIdentifiers().at(8);
        // The cast gives null if the identifier makes some other kind of controller, which is why
        // callers assert on the result.
        auto *navigation = dynamic_cast<platform::NavigationController *>(platform::Registry::shared().makeController(settings));
        if (navigation) {
            container()->setTopViewController(navigation);
            harness.settle();
        }
        return navigation;
    }
    // The translation is the whole distance since the pan began, not the step since the last call.
    // The velocity is positive to the right.
    void pan(GestureRecognizer::State state, double translation, double velocity)
    {
        transition()->handlePan(state, translation, velocity);
    }
};

TEST_F(SideMenuTest, TheMenuOpensByTheDevicesRevealAmount)
{
    struct Case {
        platform::Device::Idiom idiom;
        platform::Device::Orientation orientation;
        double reveal;
    };
    // The phone leaves a strip of 44 from a width of 390, so the menu opens by 346. The tablet
    // opens by 320 in both orientations.
    for (const Case &c : {Case{platform::Device::Idiom::Phone, platform::Device::Orientation::Portrait, 390 - 44},
                          Case{platform::Device::Idiom::Pad, platform::Device::Orientation::Portrait, 320},
                          Case{platform::Device::Idiom::Pad, platform::Device::Orientation::Landscape, 320}}) {
        platform::Device::setIdiom(c.idiom);
        platform::Device::setOrientation(c.orientation);
        // The window takes the new size first, then the main view is shown again so that its
        // amounts follow from that size.
        window()->applyDeviceSize();
        delegate->showMainViewAnimated(false);
        EXPECT_EQ(container()->anchorRightRevealAmount(), c.reveal);
        // Reveal and peek add up to the screen width: 346 + 44 = 390 on the phone, and 320 +
        // (width - 320) on the tablet.
        EXPECT_EQ(container()->anchorLeftPeekAmount(),
                  platform::Device::isPad() ? platform::Device::screenSize().width() - 320 : 44);
        // Without animation the new frame can be read at once, with no settle.
        container()->anchorTopViewToRightAnimated(false);
        EXPECT_EQ(topX(), c.reveal);
    }
}

TEST_F(SideMenuTest, DraggingKeepsTheTopViewAndTheProgressInRange)
{
    const double reveal = container()->anchorRightRevealAmount();
    pan(GestureRecognizer::State::Began, 0, 300);
    ASSERT_TRUE(container()->isTransitioning());
    // Far beyond the reveal amount, so both the frame and the progress must stop at their upper
    // limit.
    pan(GestureRecognizer::State::Changed, 2000, 300);
    EXPECT_EQ(topX(), reveal);
    EXPECT_EQ(container()->transitionContext()->percentComplete(), 1.0);
    // Left of the starting point: the progress stops at 0 instead of turning negative, and the
    // transition goes on.
    pan(GestureRecognizer::State::Changed, -50, -300);
    EXPECT_EQ(topX(), 0);
    EXPECT_EQ(container()->transitionContext()->percentComplete(), 0.0);
    // With a reveal of 346 this is a translation of 173, and 173 / 346 = 0.5.
    pan(GestureRecognizer::State::Changed, reveal / 2, 10);
    EXPECT_DOUBLE_EQ(container()->transitionContext()->percentComplete(), 0.5);
    // Let go halfway with a fast movement to the right, which completes the opening.
    pan(GestureRecognizer::State::Ended, reveal / 2, 900);
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), Position::AnchoredRight);
    EXPECT_EQ(topX(), reveal);
    EXPECT_TRUE(container()->topViewController()->view()->isUserInteractionEnabled());
}

TEST_F(SideMenuTest, ALeftwardPanOnAClosedMenuStartsNothing)
{
    // The direction at the start decides. A closed menu has nothing to the left to open, so no
    // transition begins, and the later moves to the right in the same pan are ignored too.
    pan(GestureRecognizer::State::Began, 0, -200);
    EXPECT_FALSE(container()->isTransitioning());
    EXPECT_FALSE(transition()->isInteractive());
    pan(GestureRecognizer::State::Changed, 120, 200);
    pan(GestureRecognizer::State::Ended, 120, 200);
    EXPECT_EQ(topX(), 0);
    EXPECT_EQ(container()->currentTopViewPosition(), Position::Centered);
}

TEST_F(SideMenuTest, AFlickBackCancelsTheOpening)
{
    pan(GestureRecognizer::State::Began, 0, 300);
    pan(GestureRecognizer::State::Changed, 150, 300);
    // The view is 150 to the right when let go, but the velocity points left, and that outweighs
    // the distance.
    pan(GestureRecognizer::State::Ended, 150, -800);
    harness.settle();
    EXPECT_FALSE(container()->isTransitioning());
    EXPECT_EQ(container()->currentTopViewPosition(), Position::Centered);
    EXPECT_EQ(topX(), 0);
    EXPECT_TRUE(container()->topViewController()->view()->isUserInteractionEnabled());
}

TEST_F(SideMenuTest, TheDynamicsSettleAfterFiveEqualStepsAndIgnorePansMeanwhile)
{
    // Has to come before the pan ends. With automatic stepping the settle could advance by itself,
    // and the steps could not be counted.
    platform::DynamicAnimator::setAutomaticStepping(false);
    pan(GestureRecognizer::State::Began, 0, 300);
    pan(GestureRecognizer::State::Changed, 100, 300);
    pan(GestureRecognizer::State::Ended, 100, 400);
    platform::DynamicAnimator *animator = transition()->animator();
    ASSERT_TRUE(animator && animator->isRunning());

    // A new pan while it settles changes nothing.
    pan(GestureRecognizer::State::Began, 0, -300);
    pan(GestureRecognizer::State::Changed, -80, -300);
    EXPECT_TRUE(container()->isTransitioning());

    int steps = 0;
    // The animator is fetched anew in each round because the transition may drop it once it is at
    // rest. The limit of 1000 keeps a settle that does not end from hanging the test.
    while (transition()->animator() && transition()->animator()->isRunning() && steps < 1000) {
        transition()->animator()->step();
        ++steps;
    }
    // At rest well within the two seconds a settle may take: five equal positions, clamped at
    // the right boundary.
    EXPECT_LE(steps, 2 * 60);
    const QList<float> last = transition()->leftEdgeQueue();
    ASSERT_EQ(last.size(), 5);
    EXPECT_TRUE(std::all_of(last.cbegin(), last.cend(), [&last](float x) { return x == last.first(); }));
    // The boundary lies one point beyond the reveal amount, so a reveal of 346 gives a resting
    // edge of 347. The finished transition then sets the frame to exactly 346, as the next check
    // shows. The queue holds floats, hence the cast.
    EXPECT_EQ(last.first(), float(container()->anchorRightRevealAmount() + 1));
    EXPECT_EQ(topX(), container()->anchorRightRevealAmount());
    EXPECT_EQ(container()->currentTopViewPosition(), Position::AnchoredRight);
}

TEST_F(SideMenuTest, ASettleEndsAfterTwoSecondsEvenIfItNeverComesToRest)
{
    platform::DynamicAnimator::setAutomaticStepping(false);
    auto *item = new platform::View(window());
    item->setFrame(QRectF(0, 0, 100, 100));
    platform::DynamicAnimator animator(window());
    bool paused = false;
    animator.setPauseHandler([&paused](platform::DynamicAnimator *) { paused = true; });
    platform::GravityBehavior gravity;
    gravity.addItem(item);
    gravity.setGravityDirection(1, 0); // no boundary: it would fall for ever
    animator.addBehavior(&gravity);
    int steps = 0;
    while (animator.isRunning() && steps < 1000) {
        animator.step();
        ++steps;
    }
    EXPECT_TRUE(paused);
    // Rounded because the quotient of two doubles can fall just beside the whole number.
    const int twoSeconds = qRound(platform::DynamicAnimator::longestRunSeconds / platform::DynamicAnimator::stepSeconds);
    EXPECT_GE(steps, twoSeconds);
    // One step more is allowed, since the added step times can come out slightly below the limit.
    EXPECT_LE(steps, twoSeconds + 1);
}

TEST_F(SideMenuTest, TheTopViewTakesTouchesAfterEveryTransition)
{
    // Opened and closed without a pan: the default animation runs the transition.
    container()->anchorTopViewToRightAnimated(true);
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), Position::AnchoredRight);
    EXPECT_TRUE(container()->topViewController()->view()->isUserInteractionEnabled());
    // Anchored, a click on the strip of the top view still in the window closes the menu.
    platform::View *shield = container()->anchoredGestureView();
    // 20 from the left edge of the strip's view lies within the part that still shows, which is 44
    // wide on a phone.
    harness.clickInWindow(shield, QPointF(20, shield->bounds().height() / 2));
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), Position::Centered);
    EXPECT_TRUE(container()->topViewController()->view()->isUserInteractionEnabled());
}

TEST_F(SideMenuTest, TheSettingsScreensMenuButtonOpensTheMenu)
{
    platform::NavigationController *navigation = showSettingsOnTop();
    ASSERT_TRUE(navigation);
    platform::BarButtonItem *menu = navigation->topViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(menu);
    // Fires the button's action without a pointer; the Escape test clicks its view instead.
    menu->trigger();
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), Position::AnchoredRight);
}

// Escape on an open menu used to do nothing: only a click on the top view's strip closed it.
TEST_F(SideMenuTest, EscapeClosesAnOpenMenu)
{
    platform::NavigationController *navigation = showSettingsOnTop();
    ASSERT_TRUE(navigation);
    platform::BarButtonItem *menu = navigation->topViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(menu && menu->view());
    harness.clickInWindow(menu->view());
    harness.settle();
    ASSERT_EQ(container()->currentTopViewPosition(), Position::AnchoredRight);
    // An open menu pushes the bar's labels over the window's edge, where they count as clipped
    // text. Each label is excused from that one rule, and the other layout rules still hold for
    // it.
    QList<LayoutExemption> slidAside;
    for (auto *label : navigation->navigationBar()->findChildren<platform::Label *>())
        slidAside.append({LayoutRule::ClippedText, label, nullptr, "the top screen is slid mostly out of the window"});
    EXPECT_TRUE(layoutIsSound(*window(), slidAside));

    harness.pressKeyInWindow(Qt::Key_Escape);
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), Position::Centered);
    EXPECT_EQ(topX(), 0);
    EXPECT_TRUE(container()->topViewController()->view()->isUserInteractionEnabled());
    // Checked without exemptions, because the closed menu has brought the bar back into the
    // window.
    EXPECT_TRUE(layoutIsSound(*window()));
}

TEST_F(SideMenuTest, Screenshots)
{
    platform::Registry::shared().clear();
    registerStartupScreens();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            harness.setDevice(device);
            harness.setTheme(theme);
            // Size and theme are set before the main view is shown again, so that the picture has
            // both.
            window()->applyDeviceSize();
            delegate->showMainViewAnimated(false);
            harness.settle();
            // Brings pending layout up to date, or the picture could show old frames.
            window()->layoutIfNeeded();
            // Two devices, two themes and two menu states make eight pictures. A failed write is
            // reported with its path.
            const auto save = [&](const QString &name) {
                const QString path = ScreenHarness::screenshotPath(name, device, theme);
                EXPECT_TRUE(window()->grab().toImage().save(path, "PNG")) << path.toStdString();
            };
            save(QStringLiteral("side-menu-closed"));
            container()->anchorTopViewToRightAnimated(false);
            window()->layoutIfNeeded();
            save(QStringLiteral("side-menu-open"));
        }
    }
}

} // namespace
} // namespace filvano::test
