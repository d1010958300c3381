#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace platform {

class GestureRecognizer;
struct Touch;
class ViewController;

// The base of every visible thing: a QWidget whose geometry is kept in points (1 point = 1 Qt
// device-independent pixel) as a frame in its superview's bounds. The bounds origin shifts the
// subviews, which is how scroll views scroll. Animatable setters (frame, alpha, background
// colour, transform) record their change while View::animate runs its `changes`.
class View : public QWidget {
    Q_OBJECT
public:
    enum AutoresizingFlag {
        AutoresizingNone = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(AutoresizingMask, AutoresizingFlag)

    enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear, Spring };
    // Push: the new content slides in from that side and pushes the old content out of the
    // other, with ease-in-ease-out timing.
    enum class Transition { None, CrossDissolve, FlipFromLeft, FlipFromRight, PushFromLeft, PushFromRight };

    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    // Geometry
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(m_boundsOrigin, m_frame.size()); }
    void setBounds(const QRectF &bounds);
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);
    // Scale and translation move the drawn geometry around the centre; the frame stays untouched.
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform);

    // Off by default: the transform moves and scales this view's own rectangle only. On, the
    // whole subtree scales with it: while the transform is not the identity the view paints a
    // snapshot of itself taken at the identity, and the live subviews are back at the identity.
    bool transformScalesSubtree() const { return m_transformScalesSubtree; }
    void setTransformScalesSubtree(bool scales) { m_transformScalesSubtree = scales; }
    bool isShowingSnapshot() const { return !m_snapshot.isNull(); }

    AutoresizingMask autoresizingMask() const { return m_autoresizing; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizing = mask; }

    // Appearance
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // The own tint when set, else the superview's; system blue at the top.
    QColor tintColor() const;
    void setTintColor(const std::optional<QColor> &color);
    // Dimmed greys the tint of this view and of the views that follow it (a screen behind a
    // presented one); Automatic follows the superview.
    enum class TintAdjustmentMode { Automatic, Normal, Dimmed };
    TintAdjustmentMode tintAdjustmentMode() const { return m_tintAdjustmentMode; }
    void setTintAdjustmentMode(TintAdjustmentMode mode);
    bool isTintDimmed() const;
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    void setNeedsDisplay() { update(); }
    // A drop shadow, painted by the superview under this view; none while opacity is 0.
    struct Shadow {
        QColor color = Qt::black;
        QPointF offset;
        double radius = 0;
        double opacity = 0;
        bool operator==(const Shadow &) const = default;
    };
    const Shadow &shadow() const { return m_shadow; }
    void setShadow(const Shadow &shadow);
    void setShadowOpacity(double opacity);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Depth first, this view included.
    View *viewWithTag(int tag);

    // Hierarchy. A removed view is no longer owned by its superview: the caller keeps or
    // deletes it.
    View *superview() const;
    const QList<View *> &subviews() const { return m_subviews; }
    void addSubview(View *view);
    void insertSubview(View *view, int index);
    void insertSubviewAbove(View *view, View *sibling);
    void insertSubviewBelow(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void removeFromSuperview();
    bool isDescendantOf(const View *view) const;

    // Layout: layoutSubviews runs after the size changes and after setNeedsLayout, once per
    // turn of the main queue, or at once through layoutIfNeeded.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();
    // (-1, -1) when the view has no size of its own.
    virtual QSizeF intrinsicContentSize() const { return {-1, -1}; }
    QSize sizeHint() const override;
    // Tells a Qt layout holding this view that its size hint changed; views placed by frame
    // need no telling.
    void invalidateIntrinsicContentSize();
    // Called around every layout pass; view controllers hook in here.
    void setLayoutHooks(std::function<void()> willLayout, std::function<void()> didLayout);

    // Coordinates
    QPointF convertPointTo(const QPointF &point, const View *view) const;
    QPointF convertPointFrom(const QPointF &point, const View *view) const;
    QRectF convertRectTo(const QRectF &rect, const View *view) const;
    QRectF convertRectFrom(const QRectF &rect, const View *view) const;
    virtual bool pointInside(const QPointF &point) const;
    // The deepest visible, interactive view containing the point (in this view's bounds),
    // judged by where the views are drawn (presentation frame, transform and alpha).
    virtual View *hitTest(const QPointF &point);
    // The point of the superview's bounds in this view's bounds as the view is drawn now.
    QPointF convertPointFromSuperviewAsDrawn(const QPointF &point) const;

    // Gestures: the view owns the recognisers attached to it.
    void addGestureRecognizer(GestureRecognizer *recognizer);
    void removeGestureRecognizer(GestureRecognizer *recognizer);
    QList<GestureRecognizer *> gestureRecognizers() const;
    // Asked before a recogniser of this view or of an enclosing one begins for touches that
    // started on this view (or inside it); any view on the way may refuse.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer *) { return true; }
    // Asked for every press on this view or inside it, from the pressed view outwards, before
    // any recogniser, control or touch handler sees it: true ends the sequence there.
    virtual bool handlesPressFirst(const Touch &) { return false; }

    // Raw touches of a sequence that starts on this view (the GestureDispatcher sends them).
    // By default each is passed on to the next responder: the view's controller when this is
    // a controller's view, else the superview.
    virtual void touchesBegan(const Touch &touch);
    virtual void touchesMoved(const Touch &touch);
    virtual void touchesEnded(const Touch &touch);
    virtual void touchesCancelled(const Touch &touch);
    // Set by the controller whose view this is.
    void setViewController(ViewController *controller);
    ViewController *viewController() const;

    // Animation
    static void animate(double duration, double delay, AnimationCurve curve,
                        const std::function<void()> &changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()> &changes,
                        std::function<void(bool finished)> completion = {});
    // A spring settling with the given damping ratio (0 < damping <= 1).
    static void animateWithSpring(double duration, double delay, double damping,
                                  const std::function<void()> &changes,
                                  std::function<void(bool finished)> completion = {});
    // Shows `changes` made to the view's content through a cross-dissolve, a flip or a push.
    static void transition(View *view, double duration, Transition transition,
                           const std::function<void()> &changes,
                           std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()> &changes);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // Values as drawn right now, which differ from the model values while animating.
    QRectF presentationFrame() const { return m_presentationFrame; }
    double presentationAlpha() const { return m_presentationAlpha; }
    QColor presentationBackgroundColor() const { return m_presentationBackground; }
    QTransform presentationTransform() const { return m_presentationTransform; }

Q_SIGNALS:
    void tintColorChanged();

protected:
    // Custom drawing over the background, in the view's bounds.
    virtual void draw(QPainter &painter, const QRectF &rect);
    // False when draw() paints nothing: a view with no background, border or shadows to show
    // then opens no painter. The plain view says false; any subclass true unless it overrides
    // this (and then never overrides draw()).
    virtual bool drawsContent() const;
    // False when the view's own painting keeps inside its rounded corners, so that without
    // subviews it needs no mask to cut them.
    virtual bool ownPaintingNeedsCornerMask() const { return true; }
    void updateClipMask();
    virtual void tintColorDidChange() {}
    // A tint the view takes from the appearance registry before it asks its superview;
    // invalid for none.
    virtual QColor appearanceTintColor() const { return {}; }
    // Tells this view and the subviews that follow its tint that the tint changed.
    void notifyTintChanged();
    virtual void didMoveToSuperview() {}
    // A subview's drawn geometry or alpha changed (an animation step among them).
    virtual void subviewDrawnStateDidChange(View *) {}
    virtual void boundsOriginDidChange() {}
    // Whether `subview` is placed again at once when the bounds origin moves; one that is not
    // must be placed by the view (see DeferredPlacement) before it is painted.
    virtual bool followsBoundsOriginAtOnce(View *) { return true; }
    // Whether a change of the bounds origin may move the pixels already drawn together with the
    // subviews instead of painting them all again. Only a view whose own painting is its opaque
    // background says true: what it draws does not move with the content.
    virtual bool movesDrawnPixelsWithBounds() const { return false; }
    // False when the view's own painting can leave pixels of its background uncovered;
    // subclasses that paint differently ask again with updateOpaquePainting().
    virtual bool paintsOpaqueBackground() const { return true; }
    void updateOpaquePainting();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class ViewAnimatorAccess;
    friend class DeferredPlacement;
    friend class LayerAnimationAccess;
    // Parts of the view kept in classes of their own: how it is drawn, and how a scroll moves
    // what it drew.
    friend class ScrolledPixels;
    friend class ViewPainter;
    void applyPresentationFrame(const QRectF &frame);
    void applyPresentationAlpha(double alpha);
    void applyPresentationBackground(const QColor &color);
    void applyPresentationTransform(const QTransform &transform);
    void updateGeometryFromPresentation();
    void repositionSubviews();
    QRect drawnGeometry() const;
    void autoresizeSubviews(const QSizeF &oldSize);
    void attachSubview(View *view, int index);
    void restack();
    void scheduleLayout();
    void markAncestorsNeedLayout();
    void passTouchOn(void (View::*viewHandler)(const Touch &), void (ViewController::*controllerHandler)(const Touch &),
                     const Touch &touch);

    QRectF m_frame;
    QRectF m_presentationFrame;
    QPointF m_boundsOrigin;
    QTransform m_transform;
    QTransform m_presentationTransform;
    bool m_transformScalesSubtree = false;
    QPixmap m_snapshot;
    QList<QPointer<QWidget>> m_hiddenForSnapshot;
    AutoresizingMask m_autoresizing = AutoresizingNone;
    double m_alpha = 1.0;
    double m_presentationAlpha = 1.0;
    bool m_hidden = false;
    QColor m_backgroundColor;
    QColor m_presentationBackground;
    std::optional<QColor> m_tintColor;
    TintAdjustmentMode m_tintAdjustmentMode = TintAdjustmentMode::Automatic;
    bool m_clipsToBounds = false;
    double m_cornerRadius = 0;
    Shadow m_shadow;
    bool m_hasCornerMask = false;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    bool m_userInteractionEnabled = true;
    int m_tag = 0;
    QList<View *> m_subviews;
    bool m_needsLayout = true;
    // A subview, or one further down, may need layout: a layout pass over a wall of a few hundred
    // cells of several parts each skips the subtrees that are laid out already.
    bool m_subviewsNeedLayout = false;
    bool m_layoutScheduled = false;
    bool m_inLayout = false;
    bool m_applyingGeometry = false;
    // Pixels were moved by a scroll and the strip it uncovered waits for the next paint.
    bool m_scrolledPixelsWait = false;
    // The widget geometry last set from the presentation frame. Qt sends a widget shown for the
    // first time the resize and move it already has; those are not changes from outside.
    QRect m_appliedGeometry;
    std::function<void()> m_willLayout;
    std::function<void()> m_didLayout;
    QPointer<QObject> m_controller;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(View::AutoresizingMask)

} // namespace platform
