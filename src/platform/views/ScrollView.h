#pragma once

#include "platform/views/View.h"

#include <QMarginsF>
#include <QPointer>
#include <deque>

class QVariantAnimation;

namespace platform {

class ScrollView;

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
};

// A view whose bounds origin is the content offset. Dragging with the mouse scrolls with
// rubber banding and a kinetic fling; the wheel scrolls directly. The settle after a drag is
// decided here rather than by QScroller, because the delegate may change where it ends.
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

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // The status-bar tap of a phone: asks the delegate, scrolls to the top, tells it.
    void scrollToTop();
    // Stops a running fling or offset animation where it is.
    void stopScrolling();

    // Zooming scales the delegate's zoom view; Ctrl + wheel zooms.
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }

Q_SIGNALS:
    void didScroll();

protected:
    // Subclasses keep their tiled content in step with the offset here.
    virtual void contentOffsetDidChange() {}
    // Where a drag that ends with `velocity` should settle, before the delegate has its say;
    // layouts that snap to their items hook in here.
    virtual QPointF proposedTargetContentOffset(const QPointF &proposed, const QPointF &velocity) const;
    // A click that did not turn into a drag, at a point in content coordinates.
    virtual void handleTap(const QPointF &contentPoint, Qt::KeyboardModifiers modifiers);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Settle { None, Animation, Deceleration };
    void applyOffset(const QPointF &offset);
    void settleTo(const QPointF &target, double duration, Settle kind);
    void finishSettle(Settle kind);
    QPointF rubberBanded(const QPointF &offset) const;
    QPointF releaseVelocity() const;
    QPointF pagedTarget(const QPointF &natural, const QPointF &velocity) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void applyZoom(double scale);

    struct Sample { QPointF position; quint64 time; };

    ScrollViewDelegate *m_delegate = nullptr;
    QSizeF m_contentSize;
    QMarginsF m_contentInset;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollsToTop = true;
    double m_decelerationRate = 0.998;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_pressStoppedScroll = false;
    bool m_scrollingToTop = false;
    QPointF m_pressPosition;
    QPointF m_pressOffset;
    QPointF m_dragStartOffset;
    std::deque<Sample> m_samples;

    QVariantAnimation *m_settle = nullptr;
    Settle m_settleKind = Settle::None;

    double m_zoomScale = 1.0;
    double m_minimumZoomScale = 1.0;
    double m_maximumZoomScale = 1.0;
    QSizeF m_zoomBaseSize;
    QPointer<View> m_zoomView;
};

} // namespace platform
