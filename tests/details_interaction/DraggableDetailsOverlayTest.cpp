/*
 * Runs the real overlay controller inside a host screen and checks what its user and its delegate
 * get to see. open builds the screen, the content, the host and the overlay, and showing the host
 * loads its view, which embeds the overlay over the whole area. Tests then show, hide, tap or
 * drag, let the screen settle, and compare the panel's frame with the counters kept by the
 * delegate, the content and the button behind. Offsets are taken from the overlay's own height
 * where they depend on the device.
 */
#include "ui/containers/DraggableDetailsOverlayViewController.h"
#include "ui/containers/DraggableDetailsOverlayHandleView.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ScreenHarness.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The chart screen stand-in: one scroll view from which a drag may start.
class NestedContent : public platform::ViewController, public DraggableDetailsOverlayNestedInterface {
public:
    // The requests in the order they arrived, so a test can check both that scrolling was stopped
    // and that it was allowed again.
    QList<bool> preventRequests;
    void draggableDetailsOverlayPreventsContentScrolling(DraggableDetailsOverlayViewController *, bool prevents) override
    {
        preventRequests.append(prevents);
    }
    QList<platform::ScrollView *> draggableDetailsOverlayContentScrollViews(DraggableDetailsOverlayViewController *) override
    {
        // The scroll view is made in loadView, so before the view is loaded the list holds a null
        // pointer.
        return {m_scroll};
    }

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        m_scroll = new platform::ScrollView(root);
        m_scroll->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        setView(root);
    }

private:
    platform::ScrollView *m_scroll = nullptr;
};

// Answers the overlay's questions about anchors and limits and counts its messages. The minimum
// offset of 0 and the absent maximum height put no limit on the anchors, so the offsets in the
// tests follow from the anchors alone.
class RecordingDelegate : public DraggableDetailsOverlayViewControllerDelegate {
public:
    // A test may replace the anchors, but should do so before the overlay is opened and shown.
    QList<DraggableDetailsOverlayAnchor> anchors{DraggableDetailsOverlayAnchor::middle(300)};
    int visibilityChanges = 0;
    int drags = 0;
    int dragEnds = 0;
    QList<DraggableDetailsOverlayAnchor> draggableDetailsOverlayAnchors(DraggableDetailsOverlayViewController *) override { return anchors; }
    double draggableDetailsOverlayMinimumTopOffset(DraggableDetailsOverlayViewController *) override { return 0; }
    std::optional<double> draggableDetailsOverlayMaximumHeight(DraggableDetailsOverlayViewController *) override { return std::nullopt; }
    void draggableDetailsOverlayDidDrag(DraggableDetailsOverlayViewController *) override { ++drags; }
    void draggableDetailsOverlayDidEndDragging(DraggableDetailsOverlayViewController *) override { ++dragEnds; }
    void draggableDetailsOverlayDidChangeVisibility(DraggableDetailsOverlayViewController *) override { ++visibilityChanges; }
    void draggableDetailsOverlayDidUpdateLayout(DraggableDetailsOverlayViewController *) override {}
};

// A screen with a button behind the overlay, which covers it whole.
class Host : public platform::ViewController {
public:
    // Must be set before the host's view is loaded, because viewDidLoad embeds it without a check.
    DraggableDetailsOverlayViewController *overlay = nullptr;
    platform::Button *behind = nullptr;
    int behindTaps = 0;

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        root->setBackgroundColor(QColor(40, 90, 160));
        behind = new platform::Button(platform::Button::Type::System, root);
        behind->setTitle(QStringLiteral("Behind"), platform::Control::Normal);
        behind->setFrame(QRectF(20, 100, 200, 60));
        behind->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { ++behindTaps; });
        setView(root);
    }
    void viewDidLoad() override
    {
        platform::ViewController::viewDidLoad();
        // The usual order for embedding a controller: the child is added first, then its view, and
        // at the end it is told that the move is done. The overlay's view comes after the button
        // and so lies above it.
        addChildViewController(overlay);
        view()->addSubview(overlay->view());
        overlay->didMoveToParentViewController(this);
    }
    void viewDidLayoutSubviews() override
    {
        platform::ViewController::viewDidLayoutSubviews();
        // Repeated at each layout so that the overlay keeps covering the host when the size
        // changes. The middle anchors count from this height.
        overlay->view()->setFrame(view()->bounds());
    }
};

class DraggableDetailsOverlayTest : public ::testing::Test {
protected:
    void open(bool shadow)
    {
        screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::White);
        nested = new NestedContent;
        host = new Host;
        // The overlay is complete before show, which loads the host's view and with it uses this
        // pointer.
        host->overlay = new DraggableDetailsOverlayViewController(nested, &delegate);
        host->overlay->setShadowEnabled(shadow);
        host->overlay->setDraggableContainerTopCornersRadius(10);
        screen->show(host);
        screen->settle();
    }

    // Declared before the screen, so it is destroyed after it: the overlay keeps a pointer to the
    // delegate and must not outlive it while the screen is being taken down.
    RecordingDelegate delegate;
    std::unique_ptr<ScreenHarness> screen;
    NestedContent *nested = nullptr;
    Host *host = nullptr;
};

TEST_F(DraggableDetailsOverlayTest, ShowAndHideTellTheDelegateOnceEach)
{
    open(true);
    DraggableDetailsOverlayViewController *overlay = host->overlay;
    // Before the first show there is no offset at all, which is different from an offset of 0.
    EXPECT_FALSE(overlay->currentTopOffset());
    overlay->show(DraggableDetailsOverlayAnchor::middle(300), true);
    screen->settle();
    EXPECT_EQ(delegate.visibilityChanges, 1);
    const double height = overlay->view()->bounds().height();
    ASSERT_TRUE(overlay->currentTopOffset());
    // middle(300) leaves 300 points of panel visible, so its top is 300 above the lower edge, and
    // the frame on screen has to agree with the reported offset.
    EXPECT_DOUBLE_EQ(*overlay->currentTopOffset(), height - 300);
    EXPECT_DOUBLE_EQ(overlay->draggableContainerView()->frame().top(), height - 300);
    // The panel reaches one corner radius below the screen.
    EXPECT_DOUBLE_EQ(overlay->draggableContainerView()->frame().bottom(), height + 10);
    EXPECT_EQ(overlay->shadowBackgroundView()->alpha(), 1);
    screen->saveScreenshot(QStringLiteral("details-overlay"));

    // Showing again where it is changes no visibility.
    overlay->show(DraggableDetailsOverlayAnchor::middle(300), false);
    EXPECT_EQ(delegate.visibilityChanges, 1);

    overlay->hide(true);
    screen->settle();
    EXPECT_EQ(delegate.visibilityChanges, 2);
    EXPECT_TRUE(overlay->view()->isHidden());
    EXPECT_FALSE(overlay->isVisible());
    // The panel is parked below the lower edge and not just made invisible, so the next animated
    // show can start from there.
    EXPECT_GT(overlay->draggableContainerView()->frame().top(), height);
    // Hiding a hidden overlay runs again without telling anyone.
    overlay->hide(false);
    EXPECT_EQ(delegate.visibilityChanges, 2);
}

TEST_F(DraggableDetailsOverlayTest, HidingAnOverlayThatWasNeverLoadedLoadsItFirst)
{
    // A separate delegate, so that the count belongs to this overlay alone. No host takes this
    // overlay in, which is why the test deletes it itself, while the delegate still exists.
    RecordingDelegate own;
    auto *overlay = new DraggableDetailsOverlayViewController(new NestedContent, &own);
    overlay->hide(false);
    EXPECT_TRUE(overlay->isViewLoaded());
    EXPECT_TRUE(overlay->view()->isHidden());
    EXPECT_EQ(own.visibilityChanges, 0);
    delete overlay;
}

TEST_F(DraggableDetailsOverlayTest, WithoutTheShadowAClickOutsideThePanelReachesTheViewBehind)
{
    open(false);
    host->overlay->show(DraggableDetailsOverlayAnchor::middle(300), false);
    screen->settle();
    // The centre of the button is (120, 130), far above the panel and yet inside the overlay's
    // view, so the tap arrives only if the overlay lets it through there.
    screen->tap(host->view(), host->behind->frame().center());
    EXPECT_EQ(host->behindTaps, 1);

    // With the shadow the dimmed area takes the click.
    host->overlay->setShadowEnabled(true);
    // The switch takes effect on an overlay already on screen. The count stays at 1 because this
    // second tap does not get through.
    screen->tap(host->view(), host->behind->frame().center());
    EXPECT_EQ(host->behindTaps, 1);
}

TEST_F(DraggableDetailsOverlayTest, ADragMovesThePanelAndTheReleaseSnapsToAnAnchor)
{
    // The anchors have to be in place before open and show, which resolve them.
    delegate.anchors = {DraggableDetailsOverlayAnchor::top(100), DraggableDetailsOverlayAnchor::middle(300)};
    open(true);
    DraggableDetailsOverlayViewController *overlay = host->overlay;
    overlay->show(DraggableDetailsOverlayAnchor::middle(300), false);
    screen->settle();
    const double middle = *overlay->currentTopOffset();
    // A slow drag up most of the way lands on the upper anchor.
    screen->drag(host->view(), QPointF(200, middle + 40), QPointF(200, 160), 2.0);
    screen->settle();
    EXPECT_GT(delegate.drags, 0);
    EXPECT_EQ(delegate.dragEnds, 1);
    EXPECT_DOUBLE_EQ(*overlay->currentTopOffset(), 100);
    EXPECT_DOUBLE_EQ(overlay->draggableContainerView()->frame().top(), 100);
    ASSERT_FALSE(nested->preventRequests.isEmpty());
    // The drag begins by stopping the content from scrolling and its end allows it again; a last
    // request of true would leave the list stuck.
    EXPECT_TRUE(nested->preventRequests.first());
    EXPECT_FALSE(nested->preventRequests.last());
}

} // namespace
} // namespace filvano::test
