#pragma once

#include "platform/views/RefreshControl.h"
#include "platform/views/View.h"

#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <deque>

class QVariantAnimation;

namespace platform {

class ClockTimer;
class PanGestureRecognizer;
class ScrollIndicators;
class ScrollView;
struct ScrollMetrics;

// What a scroll view tells its delegate. Velocities are in points per second, positive when
// the content offset grows.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    // The delegate may move *targetContentOffset; the scroll view settles there.
    virtual void scrollViewWillEndDragging(ScrollView *, const QPointF & /*withVelocity*/,
                                           QPointF * /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView *) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView *) {}
    virtual View *viewForZoomingInScrollView(ScrollView *) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView *) {}
    // A zoom came to rest: an animated zoom to a scale at its end, a run of zooming wheel
    // events once the wheel has been still for wheelDragEndMs. Zooms set without animation
    // never end this way.
    virtual void scrollViewDidEndZooming(ScrollView *, View * /*view*/, double /*scale*/) {}
};

// A view whose bounds origin is the content offset. Its pan recogniser scrolls with rubber
// banding and a kinetic fling; the wheel scrolls directly. The settle after a drag is decided
// here rather than by QScroller, because the delegate may change where it ends.
//
// The pan takes part in the GestureDispatcher's sequence like any recogniser: a recogniser of
// the content (deeper) is asked first, and the pan begins only when the first movement runs
// along an axis the view can scroll, so a horizontal pan inside a vertical scroll view keeps
// horizontal drags and leaves vertical ones to the scroll view. A press on a moving scroll
// view stops it and goes no further.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~ScrollView() override;

    ScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF &offset, bool animated = false);
    QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF &inset);
    // Added to the content inset for the bars only: a table keeps its bar clear of its index.
    QMarginsF scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(const QMarginsF &insets);

    // The offsets a resting scroll view may have: from minus the top-left insets to the end of
    // the content plus the bottom-right insets.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    QPointF clampedContentOffset(const QPointF &offset) const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    // Fraction of velocity kept per millisecond while decelerating (0.998 normal, 0.99 fast).
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = qBound(0.5, rate, 0.9999); }

    // The thin bars along the right and bottom edges that show, while the content scrolls,
    // which part of it is visible; on by default. Off hides a bar at once.
    bool showsVerticalScrollIndicator() const;
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const;
    void setShowsHorizontalScrollIndicator(bool shows);
    // Where a bar is drawn now, in the bounds; empty while it is not on screen. A bar fades
    // out scrollIndicatorHideDelayMs after the content comes to rest.
    QRectF verticalScrollIndicatorFrame() const;
    QRectF horizontalScrollIndicatorFrame() const;
    static const int scrollIndicatorHideDelayMs;
    static const int scrollIndicatorFadeMs;

    // The recogniser of the drag; others may require it to fail or be simultaneous with it.
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }
    // Presses on the content reach it only after a short delay (or at release), so a drag
    // that starts on a control scrolls without touching it; on by default.
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }
    // Whether a drag may begin once the content is tracking the press (cancelling it); on by
    // default. Off, a control that got the press keeps it.
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool cancels) { m_canCancelContentTouches = cancels; }
    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;
    // Scrolls (or zooms, with Ctrl) by a wheel or trackpad event; false when this view cannot
    // move that way, so an enclosing scroll view may. A run of wheel events counts as a drag
    // for the delegate: will-begin-dragging at the first, will-end-dragging with zero velocity
    // once the wheel has been still for wheelDragEndMs.
    bool scrollWithWheel(const QWheelEvent *event);
    static constexpr int wheelDragEndMs = 150;
    bool isWheelDragging() const { return m_wheelDragging; }

    // Pull-to-refresh above the content; the scroll view owns it. Null removes nothing.
    void setRefreshControl(RefreshControl *control);
    RefreshControl *refreshControl() const { return m_refreshControl; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // The status-bar tap of a phone (the Home key here): asks the delegate, scrolls to the top,
    // tells it.
    void scrollToTop();
    // Stops a running fling or offset animation where it is.
    void stopScrolling();
    // Moves the offset by `delta` together with a running drag or settle, which go on from the
    // new place: views that re-centre endless content do this without the user noticing.
    void shiftContentOffset(const QPointF &delta);

    // Zooming scales the delegate's zoom view; Ctrl + wheel zooms. An animated change ends with
    // the delegate's did-end-zooming (also with animations switched off); a change to the
    // current scale does nothing.
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    bool isZooming() const { return m_zooming; }
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }

Q_SIGNALS:
    void didScroll();
    // Each real change of the content size, for observers that fit insets to the content.
    void contentSizeChanged(const QSizeF &size);

protected:
    // Subclasses keep their tiled content in step with the offset here.
    virtual void contentOffsetDidChange() {}
    // A wheel or trackpad event moved the content; views that rest on set positions snap here.
    virtual void didScrollWithWheel() {}
    // Where a drag that ends with `velocity` should settle, before the delegate has its say;
    // layouts that snap to their items hook in here.
    virtual QPointF proposedTargetContentOffset(const QPointF &proposed, const QPointF &velocity) const;
    // Whether the press of the current sequence stopped a moving scroll view.
    bool pressStoppedScrolling() const { return m_pressStoppedScroll; }
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A zoom scales the content as it moves it: its steps paint afresh.
    bool movesDrawnPixelsWithBounds() const override { return !m_zooming && !m_applyingZoom; }
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // True while the offset moves and contentOffsetDidChange() follows it.
    bool isApplyingOffset() const { return m_applyingOffset; }

private:
    enum class Settle { None, Animation, Deceleration };
    void applyOffset(const QPointF &offset);
    ScrollMetrics metrics() const;
    bool isScrollingNow() const;
    void revealIndicators();
    void placeIndicators();
    void indicatorsScrollingEnded();
    void settleTo(const QPointF &target, double duration, Settle kind);
    void finishSettle(Settle kind);
    QPointF rubberBanded(const QPointF &offset) const;
    QPointF releaseVelocity() const;
    QPointF pagedTarget(const QPointF &natural, const QPointF &velocity) const;
    void applyZoom(double scale);
    friend class ScrollPanGestureRecognizer;
    void panTouchDown();
    void panTouchUp();
    void panChanged();
    void beginDrag(const QPointF &position, qint64 time);
    void endDrag(const QPointF &position, qint64 time);
    void endWheelDrag();
    void endZooming();

    struct Sample { QPointF position; qint64 time; };

    ScrollViewDelegate *m_delegate = nullptr;
    ScrollIndicators *m_indicators = nullptr;
    QPointer<RefreshControl> m_refreshControl;
    QSizeF m_contentSize;
    QMarginsF m_contentInset;
    QMarginsF m_scrollIndicatorInsets;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    bool m_canCancelContentTouches = true;
    PanGestureRecognizer *m_pan = nullptr;
    double m_decelerationRate = 0.998;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_pressStoppedScroll = false;
    bool m_scrollingToTop = false;
    QPointF m_pressOffset;
    QPointF m_dragStartOffset;
    std::deque<Sample> m_samples;

    bool m_wheelDragging = false;
    ClockTimer *m_wheelDragTimer = nullptr;

    QVariantAnimation *m_settle = nullptr;
    Settle m_settleKind = Settle::None;

    double m_zoomScale = 1.0;
    double m_minimumZoomScale = 1.0;
    double m_maximumZoomScale = 1.0;
    QSizeF m_zoomBaseSize;
    QPointer<View> m_zoomView;
    bool m_zooming = false;
    bool m_applyingZoom = false;
    bool m_applyingOffset = false;
    ClockTimer *m_wheelZoomTimer = nullptr;
};

} // namespace platform
