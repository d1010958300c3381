/*
 * Hosts a nested controller's view in a panel that slides up from the bottom, rests at anchor
 * offsets and follows a drag. m_shownTopConstant holds the panel's offset and m_shownTopActive
 * says whether it counts; code that changes them then runs layoutPanel(), which sets the frames.
 * calculateAnchorOffsets() caches the offsets that showing, relayout and dragging work with, so it
 * must run again when the height or the delegate's answers change. A drag runs through
 * handleDragGesture() and ends in dragEnded(), which hides the panel, snaps it to an anchor or
 * leaves it where it is.
 */
#include "ui/containers/DraggableDetailsOverlayViewController.h"

#include "ui/containers/DraggableDetailsOverlayHandleView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "ui/controls/TouchTransparentView.h"

#include <algorithm>
#include <cmath>

namespace Math = DraggableDetailsOverlayMath;

namespace {

// The panel waits this far below the screen while hidden.
constexpr double hiddenGap = 10;

} // namespace

DraggableDetailsOverlayViewController::DraggableDetailsOverlayViewController(
    platform::ViewController *nestedController, DraggableDetailsOverlayViewControllerDelegate *delegate, QObject *parent)
    : platform::ViewController(parent), m_nestedController(nestedController)
{
    // The cast fails for a controller without the interface, and qFatal ends the program, so a
    // wrong nested controller shows up at construction and not at the first drag.
    if (!nestedController || !dynamic_cast<DraggableDetailsOverlayNestedInterface *>(nestedController))
        qFatal("DraggableDetailsOverlayViewController - init(nestedController:delegate:): the nested controller must adopt DraggableDetailsOverlayNestedInterface.");
    // As its QObject parent, this controller deletes the nested one along with itself.
    nestedController->setParent(this);
    m_delegate.set(delegate);
}

// Null once the nested controller is gone, so callers test the result before using it.
DraggableDetailsOverlayNestedInterface *DraggableDetailsOverlayViewController::nested() const
{
    return dynamic_cast<DraggableDetailsOverlayNestedInterface *>(m_nestedController.data());
}

// ---- views

void DraggableDetailsOverlayViewController::loadView()
{
    // The size is only a starting value; viewDidLayoutSubviews() computes the anchors again once
    // the height differs from the one last used.
    auto *root = new TouchTransparentView(QRectF(0, 0, 300, 300));
    root->setBackgroundColor(Qt::transparent);
    root->setClipsToBounds(true);
    // The root has to be set before the anchors are calculated, because frame() reports a height
    // of 0 until a view is loaded.
    setView(root);
    calculateAnchorOffsets();

    // The shadow view is made before the panel with the same parent, so the panel lies above it.
    // It starts with alpha 0 and is faded in by setVisible().
    m_shadowBackgroundView = new platform::View(root->bounds(), root);
    m_shadowBackgroundView->setBackgroundColor(m_shadowBackgroundColor);
    m_shadowBackgroundView->setHidden(!m_isShadowEnabled);
    m_shadowBackgroundView->setAlpha(0);

    m_draggableContainerView = new platform::View(root->bounds(), root);
    m_draggableContainerView->setBackgroundColor(m_draggableContainerBackgroundColor);
    m_draggableContainerView->setClipsToBounds(!m_isContainerShadowEnabled);
    m_draggableContainerView->setCornerRadius(m_cornerRadius);
    // With the shown offset inactive, the first layout puts the panel below the screen whatever
    // m_shownTopConstant holds.
    m_shownTopActive = false;

    m_handleView = new DraggableDetailsOverlayHandleView(QRectF(0, 0, root->bounds().width(), m_handleContainerHeight),
                                                         m_handleColor, m_handleSize, m_handleCornerRadius,
                                                         m_draggableContainerView);
    m_contentContainerView = new platform::View(m_draggableContainerView);
    m_contentContainerView->setBackgroundColor(Qt::transparent);

    m_dragGestureRecognizer = new platform::PanGestureRecognizer([this](platform::GestureRecognizer *g) { handleDragGesture(g); });
    m_dragGestureRecognizer->setDelegate(this);
    m_dragGestureRecognizer->setEnabled(true);
    root->addGestureRecognizer(m_dragGestureRecognizer);
    // Comes last because layoutPanel() uses the shadow, panel, handle and content views without
    // testing them for null.
    layoutPanel();
}

void DraggableDetailsOverlayViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // Embedded without an appearance transition of its own.
    addChildViewController(m_nestedController);
    platform::View *content = m_nestedController->view();
    // The content fills the container now, and the mask keeps it filling when layoutPanel()
    // resizes the container during a drag.
    content->setFrame(m_contentContainerView->bounds());
    content->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_contentContainerView->addSubview(content);
    m_nestedController->didMoveToParentViewController(this);
}

void DraggableDetailsOverlayViewController::viewDidLayoutSubviews()
{
    platform::ViewController::viewDidLayoutSubviews();
    layoutPanel();
    updateLayout(false, false);
}

// Sets the frames from the current offset without touching the anchors or telling the delegate, so
// it can run on every drag step and inside animation blocks. Before the view is loaded it does
// nothing, which lets setters call it at any time.
void DraggableDetailsOverlayViewController::layoutPanel()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    m_shadowBackgroundView->setFrame(bounds);
    // The desktop has no safe-area insets: offsets count from the root's top.
    const double top = m_shownTopActive ? m_shownTopConstant : bounds.height() + hiddenGap;
    // The panel reaches one corner radius below the screen, so only its upper corners show.
    const double height = std::max(bounds.height() + m_cornerRadius - top, 0.0);
    // For a root 800 high, a radius of 16 and an offset of 300, the panel is 516 high and ends 16
    // below the screen. Near or below the bottom the height stops at 0 and doesn't turn negative.
    m_draggableContainerView->setFrame(QRectF(0, top, bounds.width(), height));
    m_handleView->setFrame(QRectF(0, 0, bounds.width(), m_handleContainerHeight));
    // Taking the radius off again ends the content at the screen bottom: with a handle strip of 24
    // in that example it is 476 high, and 300 + 24 + 476 = 800.
    m_contentContainerView->setFrame(
        QRectF(0, m_handleContainerHeight, bounds.width(), std::max(height - m_handleContainerHeight - m_cornerRadius, 0.0)));
    updateTouchArea();
}

void DraggableDetailsOverlayViewController::updateTouchArea()
{
    // The loaded check comes first so that refreshing the touch area doesn't itself load the view.
    if (auto *root = qobject_cast<TouchTransparentView *>(isViewLoaded() ? view() : nullptr))
        root->updateTouchArea();
}

void DraggableDetailsOverlayViewController::setShadowAlpha(double alpha)
{
    if (m_shadowBackgroundView)
        m_shadowBackgroundView->setAlpha(alpha);
    updateTouchArea();
}

// ---- settings with an effect on loaded views

void DraggableDetailsOverlayViewController::setIsVisible(bool visible)
{
    // The delegate hears of real changes only, so showing a visible panel at another anchor
    // doesn't report visibility again.
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    if (DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get())
        d->draggableDetailsOverlayDidChangeVisibility(this);
}

void DraggableDetailsOverlayViewController::setShadowEnabled(bool enabled)
{
    m_isShadowEnabled = enabled;
    if (m_shadowBackgroundView)
        m_shadowBackgroundView->setHidden(!enabled);
    updateTouchArea();
}

void DraggableDetailsOverlayViewController::setContainerShadowEnabled(bool enabled)
{
    m_isContainerShadowEnabled = enabled;
    if (!m_draggableContainerView)
        return;
    // Clipping would cut off a shadow drawn outside the panel's bounds, so the two settings are
    // switched together.
    m_draggableContainerView->setClipsToBounds(!enabled);
    m_draggableContainerView->setShadow(enabled ? platform::View::Shadow{QColor(0, 0, 0, 51), QPointF(0, 0), 6, 1}
                                                : platform::View::Shadow{});
}

void DraggableDetailsOverlayViewController::setShadowBackgroundColor(const QColor &color)
{
    m_shadowBackgroundColor = color;
    if (m_shadowBackgroundView)
        m_shadowBackgroundView->setBackgroundColor(color);
}

void DraggableDetailsOverlayViewController::setDraggableContainerBackgroundColor(const QColor &color)
{
    m_draggableContainerBackgroundColor = color;
    if (m_draggableContainerView)
        m_draggableContainerView->setBackgroundColor(color);
}

void DraggableDetailsOverlayViewController::setDraggableContainerTopCornersRadius(double radius)
{
    m_cornerRadius = radius;
    if (m_draggableContainerView) {
        m_draggableContainerView->setCornerRadius(radius);
        // The radius is part of the panel's height, so the frames must be set again along with the
        // corners.
        layoutPanel();
    }
}

void DraggableDetailsOverlayViewController::setHandleContainerHeight(double height)
{
    m_handleContainerHeight = height;
    layoutPanel();
}

void DraggableDetailsOverlayViewController::setHandleColor(const QColor &color)
{
    m_handleColor = color;
    if (m_handleView)
        m_handleView->handleView()->setBackgroundColor(color);
}

void DraggableDetailsOverlayViewController::setHandleSize(const QSizeF &size)
{
    m_handleSize = size;
    if (m_handleView)
        m_handleView->setHandleSize(size);
}

void DraggableDetailsOverlayViewController::setHandleCornerRadius(double radius)
{
    m_handleCornerRadius = radius;
    if (m_handleView)
        m_handleView->handleView()->setCornerRadius(radius);
}

// ---- anchors and layout

Math::Frame DraggableDetailsOverlayViewController::frame() const
{
    // Testing isViewLoaded() first keeps a mere question about the geometry from loading the view.
    // The insets are 0, so offsets and root coordinates are the same.
    return {isViewLoaded() ? const_cast<DraggableDetailsOverlayViewController *>(this)->view()->bounds().height() : 0, 0, 0};
}

double DraggableDetailsOverlayViewController::currentTopLimit() const
{
    // Without a delegate there is no limit beyond the root's top edge.
    DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get();
    if (!d)
        return 0;
    return Math::topLimit(frame().rootHeight, d->draggableDetailsOverlayMaximumHeight(const_cast<DraggableDetailsOverlayViewController *>(this)),
                          d->draggableDetailsOverlayMinimumTopOffset(const_cast<DraggableDetailsOverlayViewController *>(this)));
}

void DraggableDetailsOverlayViewController::calculateAnchorOffsets()
{
    DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get();
    // Without a delegate the panel has one anchor, at the very top.
    m_anchors = d ? d->draggableDetailsOverlayAnchors(this) : QList<Anchor>{Anchor::top(0)};
    const Math::Frame f = frame();
    m_screenBottomOffset = f.rootHeight;
    m_cachedAnchorOffsets = Math::anchorOffsets(m_anchors, f, currentTopLimit());
}

void DraggableDetailsOverlayViewController::updateLayout(bool animated)
{
    // The public form loads the view if needed and always recalculates; it is the one to call when
    // the delegate's anchors or limits have changed but the height hasn't.
    loadViewIfNeeded();
    updateLayout(animated, true);
}

void DraggableDetailsOverlayViewController::updateLayout(bool animated, bool force)
{
    const double height = view()->bounds().height();
    // Layout passes come often, and this test stops those with an unchanged height from asking the
    // delegate for its anchors each time.
    if (height == m_layoutCalculatedForHeight && !force)
        return;
    calculateAnchorOffsets();
    if (m_isVisible) {
        // A visible panel moves to the anchor nearest its old offset, not to the same anchor by
        // index: at 300 with new offsets 0 and 340 it goes to 340.
        const double nearest = Math::nearestOffset(m_cachedAnchorOffsets, m_shownTopConstant);
        if (nearest != m_shownTopConstant) {
            const auto apply = [this, nearest] {
                if (m_isShadowEnabled)
                    setShadowAlpha(1);
                m_shownTopConstant = nearest;
                layoutPanel();
            };
            if (animated)
                platform::View::animate(snapAnimationNormalDuration, 0, platform::View::AnimationCurve::EaseOut, apply);
            else
                apply();
        }
    }
    m_layoutCalculatedForHeight = height;
    // Sent after every recalculation, even when the panel is hidden or didn't move.
    if (DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get())
        d->draggableDetailsOverlayDidUpdateLayout(this);
}

std::optional<double> DraggableDetailsOverlayViewController::currentTopOffset() const
{
    // While a hide animation runs the panel still counts as visible, so this keeps returning the
    // offset it had before.
    if (!isViewLoaded() || !m_isVisible)
        return std::nullopt;
    return m_shownTopConstant;
}

// ---- show and hide

void DraggableDetailsOverlayViewController::show(const Anchor &anchor, bool animated)
{
    setVisible(true, animated, anchor);
}

void DraggableDetailsOverlayViewController::hide(bool animated)
{
    // The anchor is only a filler here; setVisible() doesn't read it when hiding.
    setVisible(false, animated, Anchor::top(0));
}

bool DraggableDetailsOverlayViewController::cancelByKey()
{
    if (!m_isVisible)
        return false;
    hide(true);
    return true;
}

void DraggableDetailsOverlayViewController::setVisible(bool visible, bool animated, const Anchor &anchor)
{
    // Hiding a panel that was never built builds it first, so it ends hidden like any other.
    loadViewIfNeeded();
    // The end of a hide animation can come after this controller is deleted, so `finish` holds
    // this guard and tests it before use.
    QPointer<DraggableDetailsOverlayViewController> guard(this);
    if (visible) {
        // The flag is set before updateLayout(), which moves the offset only for a visible panel.
        // The delegate therefore hears of the change before the panel has slid in.
        setIsVisible(true);
        updateLayout(false, true);
        view()->setHidden(false);
        // The resolved offset is used as it is when snapping is off. With snapping on and cached
        // offsets 0 and 300, a request that resolves to 280 ends at 300.
        double target = Math::resolvedOffset(anchor, frame(), currentTopLimit());
        if (isSnapToAnchorsEnabled)
            target = Math::nearestOffset(m_cachedAnchorOffsets, target);
        const auto apply = [this, target] {
            setShadowAlpha(1);
            // From here layoutPanel() uses m_shownTopConstant; until then the panel stays parked
            // below the screen.
            m_shownTopActive = true;
            m_shownTopConstant = target;
            layoutPanel();
        };
        if (animated)
            platform::View::animate(showHideAnimationDuration, 0, platform::View::AnimationCurve::EaseOut, apply);
        else
            apply();
        return;
    }
    const auto apply = [this] {
        setShadowAlpha(0);
        // m_shownTopConstant is left as it was; switching it off is enough to make layoutPanel()
        // move the panel out of sight.
        m_shownTopActive = false;
        layoutPanel();
    };
    const auto finish = [guard](bool) {
        if (!guard)
            return;
        // The view is hidden only after the slide has ended, or the animation wouldn't be seen. A
        // hidden view also makes the gesture methods below refuse drags.
        guard->view()->setHidden(true);
        guard->setIsVisible(false);
    };
    if (animated) {
        platform::View::animate(showHideAnimationDuration, 0, platform::View::AnimationCurve::EaseOut, apply, finish);
    } else {
        apply();
        finish(true);
    }
}

// ---- dragging

bool DraggableDetailsOverlayViewController::contentScrolled() const
{
    const platform::ScrollView *scroll = m_currentPanStartingContentScrollView;
    // Content at rest at its top has an offset of minus the top inset. With an inset of 20 that is
    // -20, so -5 already counts as scrolled.
    return scroll && scroll->contentOffset().y() > -scroll->contentInset().top();
}

void DraggableDetailsOverlayViewController::handleDragGesture(platform::GestureRecognizer *recognizer)
{
    if (recognizer != m_dragGestureRecognizer || !isViewLoaded() || view()->isHidden())
        return;
    auto *pan = m_dragGestureRecognizer.data();
    const double t = pan->translationInView(pan->view()).y();
    const double v = pan->velocityInView(pan->view()).y();
    // Resetting the translation makes `t` the movement since the last event, which dragStep()
    // expects; otherwise each step would add the whole drag again. It has to be read before the
    // reset.
    pan->setTranslation(QPointF(), pan->view());
    DraggableDetailsOverlayNestedInterface *content = nested();
    DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get();

    switch (recognizer->state()) {
    case platform::GestureRecognizer::State::Began: {
        // The scroll view under the finger is chosen once, as the drag begins, and kept until
        // dragEnded(), so the drag stays tied to it even when the finger leaves its frame. The
        // first match in the nested controller's list wins.
        m_currentPanStartingContentScrollView = nullptr;
        if (content) {
            for (platform::ScrollView *scroll : content->draggableDetailsOverlayContentScrollViews(this)) {
                if (!scroll || !scroll->superview())
                    continue;
                // The touch is converted to the superview's coordinates because that is where a
                // frame is measured.
                if (scroll->frame().contains(pan->locationInView(scroll->superview()))) {
                    m_currentPanStartingContentScrollView = scroll;
                    break;
                }
            }
            content->draggableDetailsOverlayPreventsContentScrolling(this, true);
        }
        return;
    }
    case platform::GestureRecognizer::State::Changed: {
        // Only downward or still movement waits for the content. An upward drag moves the panel
        // first, even over scrolled content.
        if (m_currentPanStartingContentScrollView && t >= 0 && contentScrolled()) {
            // The content scrolls back towards its top first; the panel waits.
            if (content)
                content->draggableDetailsOverlayPreventsContentScrolling(this, false);
            return;
        }
        const Math::DragStep step = Math::dragStep(m_cachedAnchorOffsets, m_shownTopConstant, t, m_screenBottomOffset,
                                                   {isBounceEnabled, bounceDragDumpening, isDragOffScreenToHideEnabled});
        m_shownTopConstant = step.offset;
        layoutPanel();
        // The content is let go when dragStep() holds the panel at its end, for example at the top
        // anchor without bounce, so the rest of an upward drag scrolls the content.
        if (content)
            content->draggableDetailsOverlayPreventsContentScrolling(this, step.preventsContentScrolling);
        if (m_isShadowEnabled)
            setShadowAlpha(step.shadowAlpha);
        if (d)
            d->draggableDetailsOverlayDidDrag(this);
        return;
    }
    case platform::GestureRecognizer::State::Ended:
    // Cancelled and failed drags end like finished ones, so the panel doesn't stay between anchors
    // and the content's scroll lock is released.
    case platform::GestureRecognizer::State::Cancelled:
    case platform::GestureRecognizer::State::Failed:
        dragEnded(v);
        return;
    default:
        return;
    }
}

// Decides from the release offset `s` and velocity `v` where the panel goes. With a screen bottom
// of 800, an anchor at 600 as target, s 650, v 300 and a rate of 0.998, the projected stop is
// about 799.7; that is nearer the bottom than the anchor, so the panel hides if dragging off is
// enabled.
void DraggableDetailsOverlayViewController::dragEnded(double v)
{
    const double s = m_shownTopConstant;
    if (isSnapToAnchorsEnabled) {
        const Math::Release release{snapCalculationUsesDeceleration, snapCalculationDecelerationRate,
                                    snapCalculationDecelerationCanSkipNextAnchor};
        const double p = Math::projectedOffset(s, v, release);
        const double f = Math::targetOffset(m_cachedAnchorOffsets, s, p, release);
        const bool scrolled = contentScrolled();
        // Hiding is animated only while part of the panel is still above the bottom edge.
        if (!scrolled && Math::hideIndicated(m_screenBottomOffset, p, f) && isDragOffScreenToHideEnabled)
            hide(s < m_screenBottomOffset);
        else if (f != s && (v <= 0 || !scrolled))
            animateSnap(f);
    } else if (isDragOffScreenToHideEnabled && s >= m_screenBottomOffset) {
        // Without snapping the panel stays where it was let go, unless it was dragged fully off
        // the screen. Nothing is left to see then, so there is no animation.
        hide(false);
    }
    // Cleared only now because contentScrolled() above still needs it.
    m_currentPanStartingContentScrollView = nullptr;
    QPointer<DraggableDetailsOverlayViewController> guard(this);
    // After the content's own end-of-drag handling, which still sees the lock.
    platform::DispatchQueue::main().async([guard] {
        if (guard)
            if (DraggableDetailsOverlayNestedInterface *content = guard->nested())
                content->draggableDetailsOverlayPreventsContentScrolling(guard, false);
    });
    if (DraggableDetailsOverlayViewControllerDelegate *d = m_delegate.get())
        d->draggableDetailsOverlayDidEndDragging(this);
}

void DraggableDetailsOverlayViewController::animateSnap(double offset)
{
    const auto apply = [this, offset] {
        if (m_isShadowEnabled)
            setShadowAlpha(1);
        m_shownTopConstant = offset;
        layoutPanel();
    };
    // Exact comparison works because the target is a copy of an entry in the cached list. The
    // smallest offset is the top anchor and has its own spring setting.
    const bool isTop = !m_cachedAnchorOffsets.isEmpty() && offset == m_cachedAnchorOffsets.first();
    if (isTop ? snapAnimationTopAnchorUseSpring : snapAnimationUseSpring)
        platform::View::animateWithSpring(snapAnimationSpringDuration, 0, snapAnimationSpringDamping, apply);
    else
        platform::View::animate(snapAnimationNormalDuration, 0, platform::View::AnimationCurve::EaseOut, apply);
}

// ---- gesture arbitration

bool DraggableDetailsOverlayViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    if (!isViewLoaded() || view()->isHidden())
        return false;
    if (recognizer == m_dragGestureRecognizer && allowHorizontalContentScrolling && recognizer->view()) {
        // A mostly sideways pan is left to the content: 30 across and 10 down is refused, 10
        // across and 30 down begins. An equal movement goes to the panel.
        const QPointF t = m_dragGestureRecognizer->translationInView(recognizer->view());
        return std::abs(t.x()) <= std::abs(t.y());
    }
    return true;
}

bool DraggableDetailsOverlayViewController::gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer *a,
                                                                                           platform::GestureRecognizer *b)
{
    // The panel's pan must run beside the content's own scrolling, since handleDragGesture()
    // passes a single drag back and forth between the two.
    return a == m_dragGestureRecognizer || b == m_dragGestureRecognizer;
}

bool DraggableDetailsOverlayViewController::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *recognizer,
                                                                                const QPointF &location)
{
    if (recognizer != m_dragGestureRecognizer || !isViewLoaded() || view()->isHidden())
        return false;
    // With the dimmed area shown a drag may start on it; without, only on the panel.
    return m_isShadowEnabled || m_draggableContainerView->frame().contains(location);
}
