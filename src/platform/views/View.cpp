/*
 * Keeps a tree of views in fractional coordinates on top of Qt widgets. Setters store the model
 * value first, then either hand the change to ViewAnimator or apply it as the presentation value,
 * from which the widget geometry is computed. Sizes changed by Qt itself travel back into the
 * model through resizeEvent and moveEvent. m_subviews holds the stacking order and has to match
 * the Qt parentage, which attachSubview and removeFromSuperview maintain. Layout requests set
 * flags up the tree and queue one pass, which layoutIfNeeded runs from the top down. Touches climb
 * from view to superview until a controller or an override takes them.
 */
#include "platform/views/View.h"

#include "platform/views/GestureDispatcher.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/ScrolledPixels.h"
#include "platform/views/Touch.h"
#include "platform/views/ViewAnimator.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewGeometry.h"
#include "platform/views/ViewPainter.h"

#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Each subview placed again marks its old and new place, and Qt merges every rectangle into one
// region as it comes: over a wall of two hundred cells that cost as much as painting them. Once
// the view's whole area is marked, each of those is a containment check. A few subviews are
// cheaper to mark one by one than to paint everything around them.
void markWholeForRepaint(View *view)
{
    constexpr qsizetype kManySubviews = 24;
    const QList<View *> &subviews = view->subviews();
    if (subviews.size() < kManySubviews || !view->isVisible() || !view->updatesEnabled()
        || std::count_if(subviews.cbegin(), subviews.cend(), [](const View *sub) { return !sub->isHidden(); })
               < kManySubviews)
        return;
    // The helper is a plain QWidget, so it stays out of m_subviews, and it is found again by name
    // to be used for later marks.
    static const QString name = QStringLiteral("repaintMark");
    auto *mark = view->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    if (!mark) {
        mark = new QWidget(view);
        mark->setObjectName(name);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
    }
    // Qt marks the place of a child it hides for painting from the window down.
    mark->setGeometry(view->rect());
    mark->show();
    mark->hide();
}
} // namespace

View::View(QWidget *parent) : View(QRectF(), parent) {}

View::View(const QRectF &frame, QWidget *parent) : QWidget(parent), m_frame(frame), m_presentationFrame(frame)
{
    setAttribute(Qt::WA_NoSystemBackground);
    GestureDispatcher::instance(); // the one input path watches from the first view on
    // QWidget's constructor has already set the parent, so attachSubview only lists and places the
    // view. Virtual calls made from here reach View's own versions, so a subclass does not hear
    // didMoveToSuperview for a parent given at construction.
    if (auto *superview = qobject_cast<View *>(parent))
        superview->attachSubview(this, int(superview->m_subviews.size()));
    updateGeometryFromPresentation();
    scheduleLayout();
}

View::~View()
{
    ViewAnimator::forget(this);
    ScrolledPixels::forget(*this);
    if (auto *superview = this->superview()) {
        superview->m_subviews.removeAll(this);
        superview->updateClipMask();
    }
    // QObject deletes the subviews; by then this object is a plain QWidget and they no longer
    // see it as their superview.
    m_subviews.clear();
}

// ---- geometry

void View::setFrame(const QRectF &frame)
{
    const QSizeF oldSize = m_frame.size();
    m_frame = frame;
    // The model frame is new at once even when the drawn one follows step by step. The subviews
    // resized below go through setFrame too, so inside an animation block they are offered to the
    // animator in the same way.
    if (!ViewAnimator::animateChange(this, ViewAnimator::Property::Frame, m_presentationFrame, frame))
        applyPresentationFrame(frame);
    if (oldSize != frame.size()) {
        autoresizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setBounds(const QRectF &bounds)
{
    // A new size grows or shrinks around the centre: a frame at (10, 10) of 100 x 100 given bounds
    // of 60 x 60 becomes (30, 30) of 60 x 60.
    const QPointF center = m_frame.center();
    QRectF frame(QPointF(), bounds.size());
    frame.moveCenter(center);
    if (bounds.topLeft() != m_boundsOrigin) {
        const QPointF oldOrigin = m_boundsOrigin;
        m_boundsOrigin = bounds.topLeft();
        // Moving drawn pixels is tried only while the size stays the same. Otherwise, or when
        // scroll declines, the subviews are placed again one by one. The comparison needs the old
        // m_frame, so setFrame comes last.
        if (frame.size() != m_frame.size() || !ScrolledPixels::scroll(*this, oldOrigin)) {
            markWholeForRepaint(this);
            repositionSubviews();
        }
        boundsOriginDidChange();
    }
    if (frame != m_frame)
        setFrame(frame);
}

void View::setCenter(const QPointF &center)
{
    QRectF frame = m_frame;
    frame.moveCenter(center);
    setFrame(frame);
}

void View::setTransform(const QTransform &transform)
{
    m_transform = transform;
    if (!ViewAnimator::animateChange(this, ViewAnimator::Property::Transform, m_presentationTransform, transform))
        applyPresentationTransform(transform);
}

void View::applyPresentationFrame(const QRectF &frame)
{
    m_presentationFrame = frame;
    updateGeometryFromPresentation();
}

void View::applyPresentationTransform(const QTransform &transform)
{
    // Checked before the new transform is stored, since only the step away from the identity
    // starts a snapshot. The snapshot ends after the geometry is back at the identity.
    if (m_transformScalesSubtree && m_presentationTransform.isIdentity() && !transform.isIdentity())
        ViewPainter::beginSnapshot(*this);
    m_presentationTransform = transform;
    updateGeometryFromPresentation();
    if (transform.isIdentity())
        ViewPainter::endSnapshot(*this);
}

// Turns the presentation frame into widget pixels. A frame at (10, 120) of 50 x 50, in a superview
// whose bounds origin is (0, 100), lands at (10, 20); a scale of 2 around its centre (35, 45) then
// gives (-15, -5) of 100 x 100.
QRect View::drawnGeometry() const
{
    QRectF shown = m_presentationFrame;
    if (auto *superview = this->superview())
        shown.translate(-superview->m_boundsOrigin);
    if (!m_presentationTransform.isIdentity())
        shown = transformAround(m_presentationTransform, shown.center()).mapRect(shown);
    return pixelRect(shown);
}

void View::updateGeometryFromPresentation()
{
    // While this is set, resizeEvent and moveEvent ignore what setGeometry sends. Without it the
    // pixel-rounded and transformed geometry would be written back into m_frame.
    m_applyingGeometry = true;
    m_appliedGeometry = drawnGeometry();
    // Qt copies the pixels of an opaque view it moves, and then paints it without what lies
    // above it. After a scroll moved pixels, and before they are painted, they may come from the
    // strip the scroll uncovered, and a scroll bar shown since would be painted over: such a
    // view is moved as a translucent one, painted afresh at both places. So is a view an
    // animation moves: views moving past each other on the same frame leave pixels not yet
    // painted where Qt copies from (a cell sliding over another showed a piece of it).
    const bool opaqueMove = m_appliedGeometry != geometry()
                            && (ScrolledPixels::isOpaqueUnder(*this)
                                || (testAttribute(Qt::WA_OpaquePaintEvent) && ViewAnimator::isAnimating(this)));
    if (opaqueMove)
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    setGeometry(m_appliedGeometry);
    if (opaqueMove)
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_applyingGeometry = false;
    updateClipMask();
    if (View *superview = this->superview())
        superview->subviewDrawnStateDidChange(this);
}

void View::repositionSubviews()
{
    for (View *sub : std::as_const(m_subviews))
        if (followsBoundsOriginAtOnce(sub))
            sub->updateGeometryFromPresentation();
}

// Callers store the new m_frame first: oldSize is what the subviews were laid out for,
// m_frame.size() what they have to fit now.
void View::autoresizeSubviews(const QSizeF &oldSize)
{
    for (View *sub : std::as_const(m_subviews)) {
        if (sub->m_autoresizing != AutoresizingNone)
            sub->setFrame(autoresizedFrame(sub->m_frame, sub->m_autoresizing, oldSize, m_frame.size()));
    }
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Opaque painting depends on whether the view is thinner than a pixel, so it is worked out
    // again only when a resize crosses that limit.
    if ((event->oldSize().width() < 2 || event->oldSize().height() < 2) != ViewPainter::isThinnerThanAPixel(*this))
        updateOpaquePainting();
    if (m_applyingGeometry || ViewAnimator::isAnimating(this) || event->size() == m_appliedGeometry.size())
        return;
    // Resized from outside the layer (a Qt layout or the window system): take the new size.
    const QSizeF oldSize = m_frame.size();
    m_frame.setSize(QSizeF(event->size()));
    m_presentationFrame = m_frame;
    // The widget's size is taken as the plain frame size, so the transform is dropped; keeping it
    // would make the next geometry update scale that size again.
    m_presentationTransform = m_transform = QTransform();
    if (oldSize != m_frame.size()) {
        autoresizeSubviews(oldSize);
        setNeedsLayout();
    }
    updateClipMask();
}

void View::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_applyingGeometry || ViewAnimator::isAnimating(this) || event->pos() == m_appliedGeometry.topLeft())
        return;
    QPointF origin = QPointF(event->pos());
    // Undoes the shift of drawnGeometry: a widget at y 20 in a superview scrolled by 100 has a
    // frame at y 120.
    if (auto *superview = this->superview())
        origin += superview->m_boundsOrigin;
    m_frame.moveTopLeft(origin);
    m_presentationFrame = m_frame;
}

bool View::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Asked after the base class has handled the request, because the window's pending painting
    // happens in there.
    if (event->type() == QEvent::UpdateRequest && isWindow())
        ScrolledPixels::windowPainted(*this);
    return handled;
}

// ---- hierarchy

View *View::superview() const
{
    return qobject_cast<View *>(parentWidget());
}

void View::attachSubview(View *view, int index)
{
    // Taking the view out first lets a view already here simply change its place. The index is
    // bounded afterwards, against the shortened list.
    m_subviews.removeAll(view);
    index = qBound(0, index, int(m_subviews.size()));
    m_subviews.insert(index, view);
    if (view->parentWidget() != this)
        view->setParent(this);
    // Requests made before the view came here marked only the ancestors it had then. Unless the
    // new ones are marked, a pass from above would skip this subtree.
    if (view->m_needsLayout || view->m_subviewsNeedLayout)
        view->markAncestorsNeedLayout();
    view->updateGeometryFromPresentation();
    // setParent hides a widget, so visibility is restored from m_hidden.
    view->QWidget::setVisible(!view->m_hidden);
    if (ViewPainter::isUnderTranslucentAncestor(*view)) {
        ViewPainter::updateOpaquePainting(*view);
        ViewPainter::updateOpaquePaintingOfSubviews(*view);
    }
    restack();
    updateClipMask();
    // A view with a tint of its own does not follow the superview's, so the move changes nothing
    // for it.
    if (!view->m_tintColor)
        view->notifyTintChanged();
    view->didMoveToSuperview();
}

void View::restack()
{
    // Raising each in turn leaves the last of the list on top, which makes Qt's stacking order
    // equal to m_subviews.
    for (View *sub : std::as_const(m_subviews))
        sub->raise();
}

void View::addSubview(View *view)
{
    insertSubview(view, int(m_subviews.size()) + 1);
}

void View::insertSubview(View *view, int index)
{
    // The last test also refuses an ancestor of this view, which would close the tree into a loop.
    if (!view || view == this || isDescendantOf(view))
        return;
    // The old superview has to be found before setParent changes the answer of superview(). Its
    // list would otherwise keep a view it no longer holds.
    if (View *old = view->superview(); old && old != this) {
        old->m_subviews.removeAll(view);
        old->updateClipMask();
    }
    attachSubview(view, index);
}

void View::insertSubviewAbove(View *view, View *sibling)
{
    const int at = m_subviews.indexOf(sibling);
    insertSubview(view, at < 0 ? int(m_subviews.size()) : at + 1);
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    const int at = m_subviews.indexOf(sibling);
    // attachSubview removes the view before inserting it, so a view already below the sibling
    // shifts the sibling down by one. With A, B, C, placing A below C asks for index 1 and gives
    // B, A, C. A sibling not found here puts the view at the back.
    if (view && view->superview() == this && m_subviews.indexOf(view) < at)
        insertSubview(view, at - 1);
    else
        insertSubview(view, at < 0 ? 0 : at);
}

void View::bringSubviewToFront(View *view)
{
    // removeAll returns 0 for a view that is not a subview, and nothing happens then.
    if (m_subviews.removeAll(view)) {
        m_subviews.append(view);
        restack();
    }
}

void View::sendSubviewToBack(View *view)
{
    if (m_subviews.removeAll(view)) {
        m_subviews.prepend(view);
        restack();
    }
}

void View::removeFromSuperview()
{
    // Null when the parent is a plain QWidget; the view is still detached from it, just with no
    // subview list to update.
    View *old = superview();
    if (!parentWidget())
        return;
    if (old)
        old->m_subviews.removeAll(this);
    ViewPainter::hide(*this);
    setParent(nullptr);
    if (old)
        old->updateClipMask();
    didMoveToSuperview();
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *sub : std::as_const(m_subviews)) {
        if (View *found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool View::isDescendantOf(const View *view) const
{
    for (const View *v = this; v; v = v->superview()) {
        if (v == view)
            return true;
    }
    return false;
}

// ---- layout

void View::setNeedsLayout()
{
    m_needsLayout = true;
    markAncestorsNeedLayout();
    scheduleLayout();
}

void View::markAncestorsNeedLayout()
{
    // Stops at the first ancestor already marked, since those above it were marked when it was.
    // Many requests in one subtree thus climb the tree only once.
    for (View *above = superview(); above && !above->m_subviewsNeedLayout; above = above->superview())
        above->m_subviewsNeedLayout = true;
}

void View::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    // The view is the context of the queued call, so Qt drops the call if the view is destroyed
    // first. The flag is cleared before the pass, which lets a request made during layout queue
    // another one.
    QMetaObject::invokeMethod(this, [this] {
        m_layoutScheduled = false;
        layoutIfNeeded();
    }, Qt::QueuedConnection);
}

void View::layoutIfNeeded()
{
    // m_inLayout keeps a layoutIfNeeded called from a hook or from layoutSubviews from entering
    // the same pass again. m_needsLayout is cleared beforehand, so a setNeedsLayout made inside is
    // kept for the next pass.
    if (m_needsLayout && !m_inLayout) {
        m_inLayout = true;
        m_needsLayout = false;
        if (m_willLayout)
            m_willLayout();
        layoutSubviews();
        if (m_didLayout)
            m_didLayout();
        m_inLayout = false;
    }
    if (!m_subviewsNeedLayout)
        return;
    // Cleared first: a subview that asks again while the pass runs marks it anew.
    m_subviewsNeedLayout = false;
    // A copy, because laying out one subview may add or remove others and change m_subviews during
    // the loop.
    const QList<View *> subs = m_subviews;
    for (View *sub : subs)
        sub->layoutIfNeeded();
}

void View::setLayoutHooks(std::function<void()> willLayout, std::function<void()> didLayout)
{
    m_willLayout = std::move(willLayout);
    m_didLayout = std::move(didLayout);
}

QSizeF View::sizeThatFits(const QSizeF &) const
{
    const QSizeF intrinsic = intrinsicContentSize();
    // Each axis is judged alone: an intrinsic size of (-1, 44) in a frame of 320 x 20 gives 320 x
    // 44.
    return QSizeF(intrinsic.width() >= 0 ? intrinsic.width() : m_frame.width(),
                  intrinsic.height() >= 0 ? intrinsic.height() : m_frame.height());
}

void View::sizeToFit()
{
    const QSizeF size = sizeThatFits(m_frame.size());
    setFrame(QRectF(m_frame.topLeft(), size));
}

void View::invalidateIntrinsicContentSize()
{
    const QWidget *parent = parentWidget();
    if (parent && parent->layout())
        updateGeometry();
}

QSize View::sizeHint() const
{
    const QSizeF intrinsic = intrinsicContentSize();
    // Only with both sides negative is QWidget asked. One negative side counts as 0 and fractions
    // round up, so (-1, 20.4) becomes (0, 21).
    if (intrinsic.width() < 0 && intrinsic.height() < 0)
        return QWidget::sizeHint();
    return QSize(qCeil(qMax(0.0, intrinsic.width())), qCeil(qMax(0.0, intrinsic.height())));
}

// ---- gestures

void View::setViewController(ViewController *controller)
{
    m_controller = controller;
}

ViewController *View::viewController() const
{
    return qobject_cast<ViewController *>(m_controller.data());
}

void View::passTouchOn(void (View::*viewHandler)(const Touch &),
                       void (ViewController::*controllerHandler)(const Touch &), const Touch &touch)
{
    // A controller takes the touch instead of the superview. Calls through member pointers stay
    // virtual, so a superview that overrides the handler gets it there, and one that does not
    // passes it further up. At the top without a controller the touch is dropped.
    if (auto *controller = static_cast<ViewController *>(m_controller.data()))
        (controller->*controllerHandler)(touch);
    else if (View *next = superview())
        (next->*viewHandler)(touch);
}

void View::touchesBegan(const Touch &touch)
{
    passTouchOn(&View::touchesBegan, &ViewController::touchesBegan, touch);
}

void View::touchesMoved(const Touch &touch)
{
    passTouchOn(&View::touchesMoved, &ViewController::touchesMoved, touch);
}

void View::touchesEnded(const Touch &touch)
{
    passTouchOn(&View::touchesEnded, &ViewController::touchesEnded, touch);
}

void View::touchesCancelled(const Touch &touch)
{
    passTouchOn(&View::touchesCancelled, &ViewController::touchesCancelled, touch);
}

void View::addGestureRecognizer(GestureRecognizer *recognizer)
{
    if (recognizer)
        recognizer->attachToView(this);
}

void View::removeGestureRecognizer(GestureRecognizer *recognizer)
{
    // A recogniser attached to some other view is left as it is.
    if (recognizer && recognizer->view() == this)
        recognizer->attachToView(nullptr);
}

QList<GestureRecognizer *> View::gestureRecognizers() const
{
    // No list is kept: the recognisers are the direct QObject children of that type.
    return findChildren<GestureRecognizer *>(Qt::FindDirectChildrenOnly);
}

// ---- animation entry points

void View::animate(double duration, double delay, AnimationCurve curve, const std::function<void()> &changes,
                   std::function<void(bool)> completion)
{
    ViewAnimator::run(duration, delay, curve, 1.0, changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()> &changes, std::function<void(bool)> completion)
{
    ViewAnimator::run(duration, 0, AnimationCurve::EaseInOut, 1.0, changes, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, const std::function<void()> &changes,
                             std::function<void(bool)> completion)
{
    // The damping ratio matters for this curve; the other entry points pass 1.0 in its place.
    ViewAnimator::run(duration, delay, AnimationCurve::Spring, damping, changes, std::move(completion));
}

void View::transition(View *view, double duration, Transition transition, const std::function<void()> &changes,
                      std::function<void(bool)> completion)
{
    ViewAnimator::runTransition(view, duration, transition, changes, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()> &changes)
{
    ViewAnimator::runWithoutAnimation(changes);
}

void View::setAnimationsEnabled(bool enabled)
{
    ViewAnimator::setEnabled(enabled);
}

bool View::areAnimationsEnabled()
{
    return ViewAnimator::isEnabled();
}

} // namespace platform
