/*
 * Scrolls by moving the origin of the view's bounds: drags, the wheel, keys, zooming and
 * animations end in applyOffset(), which sets the origin and then informs the delegate, the
 * indicators and the didScroll() listeners. A drag runs from panTouchDown() through beginDrag()
 * and panChanged() to endDrag(), which picks a resting place and hands it to settleTo(). m_settle
 * holds the animation under way; a press, setContentOffset() and scrollToTop() stop it before
 * moving on. applyOffset() does not clamp, since a drag may pull past the edges, so limits are for
 * the caller to apply.
 */
#include "platform/views/ScrollView.h"

#include "platform/views/EventClock.h"
#include "platform/views/GestureDispatcher.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollIndicators.h"
#include "platform/views/ViewAnimator.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr double kDragThreshold = 10;       // points the mouse moves before a press is a drag
constexpr qint64 kVelocityWindowMs = 100;   // recent motion that makes the release velocity
constexpr double kPagingFlickSpeed = 300;   // points per second that turn to the next page
constexpr double kRubberBand = 0.5;         // share of the drag shown beyond the edges

// If high lies below low the range collapses to low, which also keeps to qBound()'s rule that the
// minimum must not exceed the maximum.
double clampAxis(double value, double low, double high)
{
    return qBound(low, value, qMax(low, high));
}

double sign(double value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

// The scroll view's own pan: besides the drag it notices the press (which stops a moving
// scroll view) and a release that never became a drag.
class ScrollPanGestureRecognizer : public PanGestureRecognizer {
public:
    explicit ScrollPanGestureRecognizer(ScrollView *scrollView)
        : PanGestureRecognizer([scrollView](GestureRecognizer *) { scrollView->panChanged(); }), m_scrollView(scrollView)
    {
        setMinimumDistance(kDragThreshold);
    }

protected:
    void touchBegan(const QPointF &location, qint64 timeMs) override
    {
        PanGestureRecognizer::touchBegan(location, timeMs);
        m_scrollView->panTouchDown();
    }
    void touchEnded(const QPointF &location, qint64 timeMs) override
    {
        // Read before the base class handles the release, which may change the state. Possible
        // means that the press never became a drag.
        const bool dragged = state() != State::Possible;
        PanGestureRecognizer::touchEnded(location, timeMs);
        if (!dragged)
            m_scrollView->panTouchUp();
    }

private:
    ScrollView *m_scrollView;
};

ScrollView::ScrollView(QWidget *parent) : ScrollView(QRectF(), parent) {}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setClipsToBounds(true);
    m_pan = new ScrollPanGestureRecognizer(this);
    addGestureRecognizer(m_pan);
    m_indicators = new ScrollIndicators(this, [this] { return isScrollingNow(); });
}

ScrollView::~ScrollView()
{
    // The animation is a child and outlives this destructor's body, so it is cut off here before
    // it can call into a scroll view being torn down.
    if (m_settle)
        m_settle->disconnect(this);
    // A zoom still animating ends here, while this is still a scroll view: later its completion
    // would run as the zoom view goes, on a scroll view already gone and a delegate going.
    m_delegate = nullptr;
    // The bars go with the view; nothing that moves on from here shows them.
    delete std::exchange(m_indicators, nullptr);
    if (m_zoomView && isAncestorOf(m_zoomView))
        ViewAnimator::forget(m_zoomView);
    ViewAnimator::forget(this);
}

const int ScrollView::scrollIndicatorHideDelayMs = ScrollIndicators::hideDelayMs;
const int ScrollView::scrollIndicatorFadeMs = ScrollIndicators::fadeMs;

// The offset is left alone even if the new size no longer reaches that far; a caller that needs it
// in range moves it, as applyZoom() does.
void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    placeIndicators();
    Q_EMIT contentSizeChanged(size);
}

bool ScrollView::showsVerticalScrollIndicator() const
{
    return m_indicators->shows(Qt::Vertical);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_indicators->setShows(Qt::Vertical, shows);
}

bool ScrollView::showsHorizontalScrollIndicator() const
{
    return m_indicators->shows(Qt::Horizontal);
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_indicators->setShows(Qt::Horizontal, shows);
}

QRectF ScrollView::verticalScrollIndicatorFrame() const
{
    const QRectF drawn = m_indicators->frame(Qt::Vertical);
    // The bar is placed in widget coordinates. Adding the content offset gives the scroll view's
    // own coordinates, which start at the origin of its bounds.
    return drawn.isEmpty() ? QRectF() : drawn.translated(contentOffset());
}

QRectF ScrollView::horizontalScrollIndicatorFrame() const
{
    const QRectF drawn = m_indicators->frame(Qt::Horizontal);
    return drawn.isEmpty() ? QRectF() : drawn.translated(contentOffset());
}

ScrollMetrics ScrollView::metrics() const
{
    // The insets add up edge by edge: a content inset of 20 and an indicator inset of 5 at the top
    // keep the bars 25 clear of it, plus their own gap.
    return {bounds().size(), m_contentInset + m_scrollIndicatorInsets, m_contentSize, contentOffset(), minimumContentOffset(), maximumContentOffset()};
}

// A person's drag or wheel, or an animation: what shows the bars and keeps them from fading.
bool ScrollView::isScrollingNow() const
{
    return m_tracking || m_dragging || m_wheelDragging || m_settle;
}

void ScrollView::revealIndicators()
{
    // The destructor nulls m_indicators while the rest of the view still stands, hence the check
    // here and in the two methods below.
    if (m_indicators)
        m_indicators->reveal(metrics());
}

void ScrollView::indicatorsScrollingEnded()
{
    if (m_indicators)
        m_indicators->scrollingEnded();
}

void ScrollView::placeIndicators()
{
    if (m_indicators)
        m_indicators->place(metrics());
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    placeIndicators();
}

void ScrollView::setRefreshControl(RefreshControl *control)
{
    if (!control || control == m_refreshControl)
        return;
    m_refreshControl = control;
    control->attachTo(this);
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    m_contentInset = inset;
    placeIndicators();
}

void ScrollView::setScrollIndicatorInsets(const QMarginsF &insets)
{
    if (insets == m_scrollIndicatorInsets)
        return;
    m_scrollIndicatorInsets = insets;
    placeIndicators();
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left(), -m_contentInset.top());
}

// The offset at which the content's far edge, with its inset, meets the view's far edge. Content
// 1000 high with insets of 20 above and 30 below, in a view 400 high, scrolls from -20 to 630.
// Content that fits yields the minimum, so the range is zero and not negative.
QPointF ScrollView::maximumContentOffset() const
{
    const QPointF low = minimumContentOffset();
    const QSizeF size = bounds().size();
    return QPointF(qMax(low.x(), m_contentSize.width() + m_contentInset.right() - size.width()),
                   qMax(low.y(), m_contentSize.height() + m_contentInset.bottom() - size.height()));
}

QPointF ScrollView::clampedContentOffset(const QPointF &offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return QPointF(clampAxis(offset.x(), low.x(), high.x()), clampAxis(offset.y(), low.y(), high.y()));
}

// An axis set to bounce regardless counts as scrollable, so that content which fits can still be
// dragged.
bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumContentOffset().x() > minimumContentOffset().x();
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y() > minimumContentOffset().y();
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // An unchanged offset is not announced, which also ends the recursion when a delegate sets the
    // same offset again from its callback.
    if (offset == contentOffset())
        return;
    {
        // The flag covers the bounds change and the hook, and is back to its former value before
        // the delegate is called. Restoring the former value, not plain false, keeps it right in a
        // nested call.
        const QScopedValueRollback applying(m_applyingOffset, true);
        setBounds(QRectF(offset, bounds().size()));
        contentOffsetDidChange();
    }
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    // After the delegate, which may have put the offset somewhere else.
    if (isScrollingNow())
        revealIndicators();
    else
        placeIndicators();
    Q_EMIT didScroll();
}

// An animated move to the present offset reports no end to the delegate. With animations off, a
// real move jumps but still reports its end, as the finished animation would have.
void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopScrolling();
    if (!animated || offset == contentOffset()) {
        applyOffset(offset);
        return;
    }
    if (!View::areAnimationsEnabled()) {
        applyOffset(offset);
        finishSettle(Settle::Animation);
        return;
    }
    settleTo(offset, 0.3, Settle::Animation);
}

void ScrollView::shiftContentOffset(const QPointF &delta)
{
    if (delta.isNull())
        return;
    // panChanged() works from these anchors, so without the shift the next mouse move would undo
    // it: pressed at 200 and dragged by -30, the content stands at 230; after a shift of 100 the
    // same drag must give 330.
    m_pressOffset += delta;
    m_dragStartOffset += delta;
    if (m_settle) {
        m_settle->setStartValue(m_settle->startValue().toPointF() + delta);
        m_settle->setEndValue(m_settle->endValue().toPointF() + delta);
    }
    applyOffset(contentOffset() + delta);
}

// Animates from the present offset to target over duration seconds. It overwrites m_settle without
// stopping what was there, so an earlier animation must have been stopped by now.
void ScrollView::settleTo(const QPointF &target, double duration, Settle kind)
{
    m_settle = new QVariantAnimation(this);
    m_settleKind = kind;
    m_settle->setStartValue(contentOffset());
    m_settle->setEndValue(target);
    // Seconds become whole milliseconds, at least one, so that a tiny duration still runs as an
    // animation.
    m_settle->setDuration(qMax(1, qRound(duration * 1000)));
    m_settle->setEasingCurve(kind == Settle::Deceleration ? QEasingCurve::OutQuad : QEasingCurve::OutCubic);
    connect(m_settle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toPointF()); });
    // m_settle is cleared before finishSettle() calls the delegate. isScrollingNow() then no
    // longer counts this animation, and a new one started from the callback is not wiped out here.
    connect(m_settle, &QVariantAnimation::finished, this, [this, kind] {
        m_settle->deleteLater();
        m_settle = nullptr;
        m_settleKind = Settle::None;
        finishSettle(kind);
    });
    m_settle->start();
}

void ScrollView::finishSettle(Settle kind)
{
    indicatorsScrollingEnded();
    if (kind == Settle::Deceleration) {
        m_decelerating = false;
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(this);
    } else if (kind == Settle::Animation) {
        // Taken and cleared before the delegate is told, so that a scroll started from the
        // callback is not reported as a scroll to the top.
        const bool toTop = std::exchange(m_scrollingToTop, false);
        if (m_delegate) {
            if (toTop)
                m_delegate->scrollViewDidScrollToTop(this);
            else
                m_delegate->scrollViewDidEndScrollingAnimation(this);
        }
    }
}

// Leaves the content where the animation had brought it and does not tell the delegate that it
// ended. finishSettle() will not run for it, so the flags it would have cleared are reset here.
void ScrollView::stopScrolling()
{
    if (!m_settle)
        return;
    m_settle->disconnect(this);
    m_settle->stop();
    m_settle->deleteLater();
    m_settle = nullptr;
    m_settleKind = Settle::None;
    m_decelerating = false;
    m_scrollingToTop = false;
    indicatorsScrollingEnded();
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    // The part under inset bars does not count as visible.
    const QRectF visible = bounds().marginsRemoved(m_contentInset);
    // The offset below is that of the uncovered part, so the inset comes off again at the end. In
    // a view 400 high at offset 0 with a top inset of 50, the visible part is 50 to 400; a
    // rectangle from 500 to 600 gives 600 - 350 = 250, less 50 is 200, and the view then ends at
    // 600. A rectangle larger than the visible part is aligned by its leading edge.
    const QPointF inset(m_contentInset.left(), m_contentInset.top());
    QPointF offset = visible.topLeft();
    if (rect.left() < visible.left() || rect.width() > visible.width())
        offset.setX(rect.left());
    else if (rect.right() > visible.right())
        offset.setX(rect.right() - visible.width());
    if (rect.top() < visible.top() || rect.height() > visible.height())
        offset.setY(rect.top());
    else if (rect.bottom() > visible.bottom())
        offset.setY(rect.bottom() - visible.height());
    setContentOffset(clampedContentOffset(offset - inset), animated);
}

void ScrollView::scrollToTop()
{
    if (!m_scrollsToTop || (m_delegate && !m_delegate->scrollViewShouldScrollToTop(this)))
        return;
    const QPointF top(contentOffset().x(), minimumContentOffset().y());
    stopScrolling();
    // Set after stopScrolling(), which clears it. finishSettle() reads it to report
    // scrollViewDidScrollToTop(), also when the content was at the top already.
    m_scrollingToTop = true;
    if (top == contentOffset() || !View::areAnimationsEnabled()) {
        applyOffset(top);
        finishSettle(Settle::Animation);
        return;
    }
    settleTo(top, 0.3, Settle::Animation);
}

// ---- dragging

QPointF ScrollView::proposedTargetContentOffset(const QPointF &proposed, const QPointF &) const
{
    return proposed;
}

// Halves the part of an offset that lies beyond an edge: with a minimum of 0, -80 becomes -40.
// Without bouncing the offset stops at the edge.
QPointF ScrollView::rubberBanded(const QPointF &offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    auto axis = [this](double value, double min, double max) {
        max = qMax(min, max);
        if (value < min)
            return m_bounces ? min - (min - value) * kRubberBand : min;
        if (value > max)
            return m_bounces ? max + (value - max) * kRubberBand : max;
        return value;
    };
    return QPointF(axis(offset.x(), low.x(), high.x()), axis(offset.y(), low.y(), high.y()));
}

// Speed of the content offset in points per second, hence the minus sign: a pointer moving from
// 300 to 250 in 50 ms gives +1000. An axis that cannot scroll gets 0, so it neither flings nor
// turns a page.
QPointF ScrollView::releaseVelocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &last = m_samples.back();
    const Sample *first = &m_samples.front();
    for (const Sample &s : m_samples) {
        // The first sample inside the window is the oldest one that counts. If the pointer rested
        // longer than the window before release, that is the last sample itself, the time
        // difference is 0 and there is no fling.
        if (s.time + kVelocityWindowMs >= last.time) {
            first = &s;
            break;
        }
    }
    const double dt = double(last.time) - double(first->time);
    if (dt <= 0)
        return {};
    QPointF velocity = -(last.position - first->position) / dt * 1000.0;
    if (!canScrollHorizontally())
        velocity.setX(0);
    if (!canScrollVertically())
        velocity.setY(0);
    return velocity;
}

// A fast release turns one page from where the drag began; a slow one goes to the nearest page.
// With pages of 400, a drag from 400 to 520 ends at 800 when released at 350 points per second,
// and back at 400 when released at 100.
QPointF ScrollView::pagedTarget(const QPointF &current, const QPointF &velocity) const
{
    const QSizeF page = bounds().size();
    auto axis = [](double offset, double start, double speed, double size) {
        if (size <= 0)
            return offset;
        const double startPage = std::round(start / size);
        const double pageIndex = std::abs(speed) >= kPagingFlickSpeed ? startPage + sign(speed)
                                                                       : std::round(offset / size);
        return pageIndex * size;
    };
    return clampedContentOffset(QPointF(axis(current.x(), m_dragStartOffset.x(), velocity.x(), page.width()),
                                        axis(current.y(), m_dragStartOffset.y(), velocity.y(), page.height())));
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer *recognizer)
{
    if (recognizer != m_pan)
        return View::gestureRecognizerShouldBegin(recognizer);
    if (!m_scrollEnabled)
        return false;
    // The axis of the first movement decides: along an axis this view cannot scroll, the drag
    // belongs to someone else.
    const QPointF moved = m_pan->translationInView();
    // A movement equal on both axes counts as vertical.
    const bool horizontal = qAbs(moved.x()) > qAbs(moved.y());
    if (horizontal ? !canScrollHorizontally() : !canScrollVertically())
        return false;
    if (!m_canCancelContentTouches) {
        const View *touched = m_pan->touchedView();
        if (touched && touched != this && GestureDispatcher::instance()->hasTouchedContent())
            return false;
    }
    return true;
}

void ScrollView::panTouchDown()
{
    // Noted before stopScrolling(), which clears m_settle. panTouchUp() needs the answer later.
    m_pressStoppedScroll = m_settle != nullptr;
    stopScrolling();
    m_tracking = true;
    // A press on a moving scroll view only stops it.
    if (m_pressStoppedScroll)
        GestureDispatcher::instance()->claimSequence(m_pan);
}

void ScrollView::panTouchUp()
{
    m_tracking = false;
    indicatorsScrollingEnded();
    const QPointF offset = contentOffset();
    // The press may have halted the content on its way back from beyond an edge. No drag followed
    // to settle it, so it is sent back from here.
    if (m_pressStoppedScroll && clampedContentOffset(offset) != offset)
        setContentOffset(clampedContentOffset(offset), true);
}

void ScrollView::panChanged()
{
    const QPointF position = m_pan->locationInView(nullptr);
    const qint64 time = m_pan->lastTouchTime();
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        beginDrag(position, time);
        break;
    case GestureRecognizer::State::Changed: {
        // Computed from the anchor and the whole translation, not from the offset now shown. The
        // rubber band is thus applied once to the full distance, and dragging back retraces the
        // same path.
        QPointF offset = m_pressOffset - m_pan->translationInView();
        if (!canScrollHorizontally())
            offset.setX(m_pressOffset.x());
        if (!canScrollVertically())
            offset.setY(m_pressOffset.y());
        applyOffset(rubberBanded(offset));
        m_samples.push_back({position, time});
        // Samples too old for the release velocity are dropped, but two are kept, the fewest
        // releaseVelocity() can work with.
        while (m_samples.size() > 2 && m_samples.front().time + kVelocityWindowMs < time)
            m_samples.pop_front();
        break;
    }
    case GestureRecognizer::State::Ended:
        endDrag(position, time);
        break;
    case GestureRecognizer::State::Cancelled:
        m_tracking = m_dragging = false;
        indicatorsScrollingEnded();
        m_samples.clear();
        // A cancelled drag gets no fling, yet content left beyond an edge still has to return.
        if (clampedContentOffset(contentOffset()) != contentOffset())
            setContentOffset(clampedContentOffset(contentOffset()), true);
        break;
    default:
        break;
    }
}

void ScrollView::beginDrag(const QPointF &position, qint64 time)
{
    stopScrolling();
    // The drag starts here, so the content does not jump by the threshold.
    m_pan->setTranslation(QPointF());
    m_dragging = true;
    // They begin equal but serve different ends: m_pressOffset anchors the movement in
    // panChanged(), while m_dragStartOffset tells pagedTarget() which page the drag left.
    m_pressOffset = m_dragStartOffset = contentOffset();
    m_samples.clear();
    m_samples.push_back({position, time});
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
}

void ScrollView::endDrag(const QPointF &position, qint64 time)
{
    m_tracking = false;
    m_dragging = false;
    indicatorsScrollingEnded();
    const QPointF offset = contentOffset();
    m_samples.push_back({position, time});
    const QPointF velocity = releaseVelocity();
    m_samples.clear();
    // Called before the resting place is worked out: the clamping below reads the insets afresh,
    // so a change made to them during this call counts.
    if (m_refreshControl)
        m_refreshControl->scrollViewDidEndDragging(offset);

    // For content pulled past an edge this is already the resting place, and it springs back there
    // whatever the velocity.
    QPointF target = clampedContentOffset(offset);
    if (m_pagingEnabled) {
        target = pagedTarget(offset, velocity);
    } else if (target == offset) {
        // Inside the content: fling on by the distance the deceleration rate gives.
        const double carry = m_decelerationRate / (1.0 - m_decelerationRate) / 1000.0;
        // The carry is a time in seconds: a rate of 0.998 gives 0.998 / 0.002 / 1000 = 0.499, so a
        // release at 1000 points per second travels 499 points, unless an edge comes first.
        target = clampedContentOffset(offset + velocity * carry);
    }
    target = clampedContentOffset(proposedTargetContentOffset(target, velocity));
    if (m_delegate) {
        // The delegate may rewrite the target through the pointer, so it is clamped once more, and
        // whether the content decelerates is decided after that.
        m_delegate->scrollViewWillEndDragging(this, velocity, &target);
        target = clampedContentOffset(target);
    }
    const bool decelerate = target != offset;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, decelerate);
    if (!decelerate)
        return;
    // Set before the delegate hears of it and cleared by finishSettle() or stopScrolling().
    m_decelerating = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(this);
    if (!View::areAnimationsEnabled()) {
        applyOffset(target);
        finishSettle(Settle::Deceleration);
        return;
    }
    const QPointF delta = target - offset;
    const double distance = std::hypot(delta.x(), delta.y());
    const double speed = std::hypot(velocity.x(), velocity.y());
    // The easing curve starts at twice its average speed, so this duration lets the content leave
    // at the speed of the release: 499 points at 1000 points per second take 0.998 seconds. A
    // release almost at rest would give an endless duration, hence the fixed 0.3.
    const double duration = (m_pagingEnabled || speed < 1) ? 0.3 : qBound(0.25, 2 * distance / speed, 1.5);
    settleTo(target, duration, Settle::Deceleration);
}

bool ScrollView::scrollWithWheel(const QWheelEvent *event)
{
    // Qt reports 120 for one notch of a common wheel, so steps counts notches, in fractions on
    // finer devices.
    const QPointF steps = QPointF(event->angleDelta()) / 120.0;
    if ((event->modifiers() & Qt::ControlModifier) && m_maximumZoomScale > m_minimumZoomScale) {
        m_zooming = true;
        // One notch scales by 1.1 and two by 1.21; the same number of notches back returns to the
        // earlier scale, unless a limit was hit on the way.
        setZoomScale(m_zoomScale * std::pow(1.1, steps.y()));
        if (!m_wheelZoomTimer)
            m_wheelZoomTimer = new ClockTimer([this] { endZooming(); }, this);
        m_wheelZoomTimer->start(wheelDragEndMs);
        return true;
    }
    if (!m_scrollEnabled || m_dragging)
        return false;
    const QPoint pixels = event->pixelDelta();
    // Distances in pixels, where the device gives them, are preferred to 60 points a notch. The
    // sign is turned because a wheel rolled up reports a positive delta while the offset has to
    // fall.
    QPointF delta = pixels.isNull() ? -steps * 60.0 : -QPointF(pixels);
    // An ordinary wheel has no sideways delta, so its vertical one drives content that scrolls
    // only sideways.
    if (!canScrollVertically() && canScrollHorizontally() && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    if (!canScrollHorizontally())
        delta.setX(0);
    if (!canScrollVertically())
        delta.setY(0);
    const QPointF offset = contentOffset();
    QPointF target;
    if (m_pagingEnabled) {
        const QSizeF page = bounds().size();
        auto axis = [](double value, double d, double size) {
            // Counts from the page nearest to the present offset. With pages of 400, a second
            // notch while the turn has reached 150 asks for 400 again; past 200 it asks for 800.
            return size > 0 && d != 0 ? (std::round(value / size) + sign(d)) * size : value;
        };
        target = clampedContentOffset(QPointF(axis(offset.x(), delta.x(), page.width()),
                                              axis(offset.y(), delta.y(), page.height())));
    } else {
        target = clampedContentOffset(offset + delta);
    }
    if (target == offset)
        return false; // an enclosing scroll view may take it
    if (!m_wheelDragging) {
        // Set before the content moves, so that applyOffset() takes this for scrolling and reveals
        // the bars.
        m_wheelDragging = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(this);
    }
    if (!m_wheelDragTimer)
        m_wheelDragTimer = new ClockTimer([this] { endWheelDrag(); }, this);
    // Started anew at each notch that moves the content, so a run of notches is one drag to the
    // delegate.
    m_wheelDragTimer->start(wheelDragEndMs);
    if (m_pagingEnabled) {
        setContentOffset(target, true);
    } else {
        stopScrolling();
        applyOffset(target);
    }
    didScrollWithWheel();
    return true;
}

void ScrollView::endWheelDrag()
{
    // A wheel has no release: its stillness ends the drag, and the delegate may still move
    // where the content comes to rest.
    m_wheelDragging = false;
    indicatorsScrollingEnded();
    const QPointF offset = contentOffset();
    QPointF target = offset;
    if (m_delegate) {
        m_delegate->scrollViewWillEndDragging(this, QPointF(), &target);
        target = clampedContentOffset(target);
    }
    // A page turn still animating is left to run: the delegate's target is then not used, and
    // finishSettle() reports the end of the turn.
    const bool decelerate = target != offset && m_settle == nullptr;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, decelerate);
    if (decelerate)
        setContentOffset(target, true);
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // An event left unaccepted goes on to the parent widget, which lets an outer scroll view
    // continue when this one is at its end.
    event->setAccepted(scrollWithWheel(event));
}

void ScrollView::keyPressEvent(QKeyEvent *event)
{
    // A page step keeps 40 points of the old page in view: 360 in a view 400 high. The floor of 1
    // keeps the direction right in a very low view.
    const double page = qMax(1.0, bounds().height() - 40);
    QPointF offset = contentOffset();
    switch (event->key()) {
    case Qt::Key_PageUp: offset.ry() -= page; break;
    case Qt::Key_PageDown: offset.ry() += page; break;
    case Qt::Key_Up: offset.ry() -= 40; break;
    case Qt::Key_Down: offset.ry() += 40; break;
    case Qt::Key_Home:
        event->accept();
        scrollToTop();
        return;
    case Qt::Key_End: offset.setY(maximumContentOffset().y()); break;
    default:
        View::keyPressEvent(event);
        return;
    }
    event->accept();
    setContentOffset(clampedContentOffset(offset));
    // A key press is neither a drag nor an animation, so applyOffset() merely places bars already
    // on screen; they have to be revealed here.
    revealIndicators();
}

// ---- zooming

void ScrollView::setZoomScale(double scale, bool animated)
{
    scale = qBound(m_minimumZoomScale, scale, qMax(m_minimumZoomScale, m_maximumZoomScale));
    // The owner may have given the zoom view a new frame since the last zoom (a new layout):
    // its size at scale 1 is read afresh each time.
    View *zoomView = m_delegate ? m_delegate->viewForZoomingInScrollView(this) : nullptr;
    m_zoomView = zoomView;
    // Dividing by the current scale gives the size at scale 1: a frame 600 wide at scale 2 has a
    // base of 300. This must happen before applyZoom() changes m_zoomScale.
    m_zoomBaseSize = zoomView ? zoomView->frame().size() / m_zoomScale : QSizeF();
    if (qFuzzyCompare(scale, m_zoomScale))
        return;
    if (!animated) {
        applyZoom(scale);
        return;
    }
    m_zooming = true;
    if (!View::areAnimationsEnabled()) {
        applyZoom(scale);
        endZooming();
        return;
    }
    // The completion can run after the scroll view is gone, so it goes through a guarded pointer
    // and not through this.
    QPointer<ScrollView> self(this);
    View::animate(0.3, [this, scale] { applyZoom(scale); }, [self](bool) {
        if (self)
            self->endZooming();
    });
}

// Shared end of a zoom by wheel, once its timer runs out, and of an animated one, including when
// animations are off.
void ScrollView::endZooming()
{
    m_zooming = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndZooming(this, m_zoomView, m_zoomScale);
}

void ScrollView::applyZoom(double scale)
{
    // Keep the point under the middle of the view where it is.
    const QSizeF size = bounds().size();
    // In a view 400 wide at offset 100 the middle lies at 300. Zooming from 1 to 2 moves that
    // point to 600, so the new offset is 600 - 200 = 400.
    const QPointF middle = contentOffset() + QPointF(size.width() / 2, size.height() / 2);
    const double ratio = scale / m_zoomScale;
    m_zoomScale = scale;
    const QScopedValueRollback applying(m_applyingZoom, true);
    if (m_zoomView) {
        const QSizeF zoomed = m_zoomBaseSize * scale;
        m_zoomView->setFrame(QRectF(QPointF(), zoomed));
        // The content size has to change before the offset does, because the clamping below takes
        // its limits from it.
        setContentSize(zoomed);
    }
    // Near an edge the clamping wins over keeping the middle still, so that zooming out does not
    // uncover space beyond the content.
    applyOffset(clampedContentOffset(middle * ratio - QPointF(size.width() / 2, size.height() / 2)));
    if (m_delegate)
        m_delegate->scrollViewDidZoom(this);
}

} // namespace platform
