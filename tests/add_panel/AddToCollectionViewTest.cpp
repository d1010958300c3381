// The floating add button and its fan: sizes per device class, the open and fold animations
// on the controlled clock, dropped requests, and where clicks land.
#include "ScreenHarness.h"
#include "TestEnvironment.h"

#include "collection-ui/FVAddToCollectionView.h"
#include "platform/views/Button.h"
#include "platform/views/LayerAnimation.h"
#include "platform/views/ViewController.h"
#include "settings/UserDefaultsManager.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/theme/FVThemeManager.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Device = ScreenHarness::Device;

// A screen-sized button under the panel, to see where a click goes.
class PanelScreen : public platform::ViewController {
public:
    // Both pointers stay null until loadView has run, so they can be used once the screen has been
    // shown.
    platform::Button *below = nullptr;
    FVAddToCollectionView *panel = nullptr;
    int belowTaps = 0;

protected:
    void loadView() override
    {
        // The button is added before the panel and therefore lies beneath it. A tap counts in
        // belowTaps only if the panel lets it through.
        auto *root = new platform::View;
        below = new platform::Button(platform::Button::Type::Custom, root);
        below->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        below->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { ++belowTaps; });
        panel = new FVAddToCollectionView(root);
        setView(root);
    }
    void viewDidLayoutSubviews() override
    {
        below->setFrame(view()->bounds());
        // The panel takes the size it asks for and sits in the lower left corner: in a view 800
        // high, a panel 200 high starts at y = 600.
        const QSizeF size = panel->sizeThatFits({});
        panel->setFrame(QRectF(QPointF(0, view()->bounds().height() - size.height()), size));
    }
};

// The settings and theme managers are shared objects, so they are reset on both sides of a test
// and no stored choice or theme passes from one test to the next.
class AddToCollectionViewTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        FVThemeManager::resetSharedManager();
        UserDefaultsManager::resetSharedManager();
        TestEnvironment::TearDown();
    }
    PanelScreen *show(ScreenHarness &screen)
    {
        auto *root = new PanelScreen;
        screen.show(root);
        return root;
    }
    // Centre of a button as drawn, in the panel's bounds.
    static QPointF drawnCentre(const platform::View *button)
    {
        // Mapping the origin yields just the shift of the transform, which is added to the resting
        // centre. A centre at (50, 150) shifted by (130, -35) is drawn at (180, 115).
        const QPointF c = button->presentationFrame().center();
        return button->presentationTransform().map(QPointF(0, 0)) + c;
    }
};

TEST_F(AddToCollectionViewTest, SizesRadiusAndOffsetsFollowTheDeviceClass)
{
    struct Case {
        Device device;
        double radius;
        double addSize;
        double sideSize;
    };
    // The small phone has two thirds of the phone's measures (135 to 90, 72 to 48, 60 to 40). The
    // tablet keeps the phone's button sizes and differs in the radius.
    for (const Case &c : {Case{Device::SmallPhone, 90, 48, 40}, Case{Device::Phone, 135, 72, 60},
                          Case{Device::Tablet, 195, 72, 60}}) {
        SCOPED_TRACE(int(c.device));
        ScreenHarness screen(c.device);
        PanelScreen *root = show(screen);
        EXPECT_EQ(FVAddToCollectionView::metrics().radius, c.radius);
        EXPECT_EQ(root->panel->addToCollectionButton()->frame().width(), c.addSize);
        for (FVCircleButton *control : root->panel->controls()) {
            EXPECT_EQ(control->frame().width(), c.sideSize);
            // Folded side buttons sit concentric with the add button and are transparent, so
            // nothing of them shows.
            EXPECT_EQ(control->frame().center(), root->panel->addToCollectionButton()->frame().center());
            EXPECT_DOUBLE_EQ(control->presentationAlpha(), 0.0);
        }
        // The circle leaves 5 points of the button free all round.
        EXPECT_EQ(root->panel->addToCollectionButton()->radius(), (c.addSize - 10) / 2);
    }
    // The offsets lie on a circle of radius 135 at 75 and 15 degrees above the horizontal: 135 *
    // cos 75° = 34.94 and 135 * sin 75° = 130.40. Upward is negative y, and the two buttons mirror
    // each other about the diagonal.
    const QPointF barcode = FVAddToCollectionView::openOffset(0, 135);
    const QPointF title = FVAddToCollectionView::openOffset(1, 135);
    EXPECT_NEAR(barcode.x(), 34.94, 0.005);
    EXPECT_NEAR(barcode.y(), -130.40, 0.005);
    EXPECT_NEAR(title.x(), 130.40, 0.005);
    EXPECT_NEAR(title.y(), -34.94, 0.005);
}

TEST_F(AddToCollectionViewTest, OpeningDropsASecondRequestAndLeavesTheButtonsInPlace)
{
    ScreenHarness screen(Device::Phone, ScreenHarness::Theme::White, true);
    FVAddToCollectionView *panel = show(screen)->panel;
    FVCircleButton *barcode = panel->addToCollectionByBarcodeButton();
    FVCircleButton *title = panel->addToCollectionByTitleButton();
    const QPointF rest = barcode->frame().center();
    int opened = 0;
    int second = 0;
    panel->toggleAddToCollectionViewWithCompletion([&] { ++opened; });
    EXPECT_TRUE(panel->isActive());
    EXPECT_TRUE(panel->isAnimating());
    // Both requests come while the fan is still opening. They are dropped together with their
    // callbacks, not queued, which is why the count for them stays at zero to the end.
    panel->toggleAddToCollectionViewWithCompletion([&] { ++second; });
    panel->showAddToCollectionViewWithCompletion([&] { ++second; });

    // 0.05 s in: the barcode button shows; the title button waits for its 0.1 s offset.
    screen.advance(50);
    EXPECT_GT(barcode->presentationAlpha(), 0.0);
    EXPECT_DOUBLE_EQ(title->presentationAlpha(), 0.0);
    EXPECT_EQ(title->presentationTransform(), QTransform());
    // The opening takes 0.4 s in all.
    screen.advance(300);
    EXPECT_EQ(opened, 0);
    screen.advance(100);
    screen.settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_TRUE(panel->isActive());
    for (int i = 0; i < 2; ++i) {
        FVCircleButton *control = panel->controls().at(i);
        SCOPED_TRACE(i);
        // With no animation left on the button, its place and opacity must come from its own
        // values. Otherwise it would jump back when the animation is removed.
        EXPECT_TRUE(platform::LayerAnimations::keys(control).isEmpty());
        EXPECT_DOUBLE_EQ(control->alpha(), 1.0);
        const QPointF at = drawnCentre(control) - rest;
        const QPointF expected = FVAddToCollectionView::openOffset(i, 135);
        EXPECT_NEAR(at.x(), expected.x(), 1e-6);
        EXPECT_NEAR(at.y(), expected.y(), 1e-6);
        EXPECT_EQ(control->frame().center(), rest) << "frames never move";
    }

    // Folding takes 0.25 s and brings both back, transparent.
    int folded = 0;
    panel->hideAddToCollectionViewWithCompletion([&] { ++folded; });
    EXPECT_FALSE(panel->isActive());
    // At 200 ms the fold is still running, and at 260 ms it is just past its 250 ms.
    screen.advance(200);
    EXPECT_EQ(folded, 0);
    screen.advance(60);
    screen.settle();
    EXPECT_EQ(folded, 1);
    for (FVCircleButton *control : panel->controls()) {
        EXPECT_DOUBLE_EQ(control->presentationAlpha(), 0.0);
        EXPECT_EQ(control->presentationTransform(), QTransform());
    }
}

TEST_F(AddToCollectionViewTest, FoldingAFoldedFanDoesNothing)
{
    ScreenHarness screen(Device::Phone, ScreenHarness::Theme::White, true);
    FVAddToCollectionView *panel = show(screen)->panel;
    bool called = false;
    // A fold that has nothing to do does not call back, so a caller cannot rely on the completion
    // to continue.
    panel->hideAddToCollectionViewWithCompletion([&] { called = true; });
    screen.settle();
    EXPECT_FALSE(called);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_TRUE(platform::LayerAnimations::keys(panel->addToCollectionByTitleButton()).isEmpty());
}

TEST_F(AddToCollectionViewTest, ClicksReachTheButtonsWhereTheyAreDrawnAndPassEmptySpaceOn)
{
    ScreenHarness screen(Device::Phone);
    PanelScreen *root = show(screen);
    FVAddToCollectionView *panel = root->panel;
    int titleTaps = 0;
    panel->addToCollectionByTitleButton()->addAction(platform::Control::TouchUpInside,
                                                     [&](platform::Control *) { ++titleTaps; });
    const QPointF rest = panel->addToCollectionByTitleButton()->frame().center();
    const QPointF open = rest + FVAddToCollectionView::openOffset(1, 135);
    // The panel starts lower than the root view, so its points have to be converted before they
    // can be tapped there.
    const auto inRoot = [&](const QPointF &p) { return panel->convertPointTo(p, root->view()); };

    // Folded: where the title button will open, and the panel's empty corner, are the screen's.
    screen.tap(root->view(), inRoot(open));
    screen.tap(root->view(), inRoot(QPointF(panel->bounds().width() - 2, 2)));
    EXPECT_EQ(root->belowTaps, 2);
    // A null result makes the panel transparent to touches at this point, so the button beneath
    // receives them.
    EXPECT_EQ(panel->hitTest(open), nullptr);

    panel->showAddToCollectionViewWithCompletion({});
    screen.settle();
    // The frame of the title button has not moved, so hit testing has to follow the drawn
    // position. At the resting place the add button now answers.
    EXPECT_EQ(panel->hitTest(open), panel->addToCollectionByTitleButton());
    EXPECT_EQ(panel->hitTest(rest), panel->addToCollectionButton());
    screen.tap(root->view(), inRoot(open));
    EXPECT_EQ(titleTaps, 1);
    screen.tap(root->view(), inRoot(QPointF(panel->bounds().width() - 2, 2)));
    // One more than before: the empty corner still passes taps on, while the tap on the open title
    // button did not reach the button beneath.
    EXPECT_EQ(root->belowTaps, 3);
}

} // namespace
} // namespace filvano::test
