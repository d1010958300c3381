#include "platform/views/ScrolledPixels.h"

#include "platform/views/View.h"
#include "platform/views/ViewAnimator.h"
#include "platform/views/ViewPainter.h"

#include <QGraphicsEffect>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>
#include <QtGlobal>
#include <utility>

namespace platform {

namespace {
// Views whose scroll moved drawn pixels since their window last painted: mostly none, at most a
// few.
QList<QPointer<View>> &scrolledUnpainted()
{
    static QList<QPointer<View>> views;
    return views;
}

// Qt copies a widget's drawn pixels only when nothing stacked above it anywhere up its window
// overlaps it (a section index, a floating button); else it paints the widget whole. A sibling
// whose mask stays clear of the widget does not count, so those found are masked away for the
// copy and given their own mask again after it, and only their area is painted again. None is
// found when one cannot be masked so (a graphics effect, a window of its own): Qt then paints
// everything.
struct Overlap {
    QWidget *widget;
    QRegion mask;
};

QVarLengthArray<Overlap, 4> overlapsToMaskAway(const QWidget *widget)
{
    QVarLengthArray<Overlap, 4> found;
    QRect area = widget->geometry();
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        bool above = false;
        for (QObject *child : parent->children()) {
            auto *sibling = qobject_cast<QWidget *>(child);
            if (!sibling || !sibling->isVisible() || sibling->isWindow())
                continue;
            if (!above) {
                above = sibling == w;
                continue;
            }
            const QRegion mask = sibling->mask();
            if (!sibling->geometry().intersects(area)
                || (!mask.isEmpty() && !mask.translated(sibling->pos()).intersects(area)))
                continue;
            if (sibling->graphicsEffect() || sibling->testAttribute(Qt::WA_NativeWindow))
                return {};
            found.append({sibling, mask});
        }
        area.translate(parent->pos());
    }
    return found;
}

// The copy moved what a sibling drew over the scrolled view along with the content. Qt repaints
// what a mask uncovers in the sibling's parent alone, so every opaque view beneath the sibling's
// area (in `widget`'s coordinates) is painted again; only the views that reach it are visited.
void repaintOpaqueBeneath(QWidget *widget, const QRect &area)
{
    const QRect beneath = area & widget->rect();
    if (beneath.isEmpty())
        return;
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent))
        widget->update(beneath);
    for (QObject *child : widget->children())
        if (auto *sub = qobject_cast<QWidget *>(child); sub && !sub->isWindow() && sub->isVisible())
            repaintOpaqueBeneath(sub, beneath.translated(-sub->pos()));
}

} // namespace


void ScrolledPixels::forget(View &view)
{
    if (view.m_scrolledPixelsWait)
        scrolledUnpainted().removeAll(&view);
}

bool ScrolledPixels::isOpaqueUnder(const View &view)
{
    return !scrolledUnpainted().isEmpty() && view.testAttribute(Qt::WA_OpaquePaintEvent) && isUnder(view);
}

bool ScrolledPixels::isUnder(const View &view)
{
    for (const QPointer<View> &scrolled : std::as_const(scrolledUnpainted()))
        if (scrolled && scrolled != &view && scrolled->isAncestorOf(&view))
            return true;
    return false;
}

bool ScrolledPixels::canScroll(const View &view, const QPoint &delta)
{
    // A step of a whole view keeps nothing that was drawn.
    if (delta.isNull() || qAbs(delta.x()) >= view.width() || qAbs(delta.y()) >= view.height()
        || !view.movesDrawnPixelsWithBounds())
        return false;
    // Qt moves drawn pixels only for an opaque widget, and a border or a subview's shadow is
    // drawn by the view in its own place.
    if (!view.testAttribute(Qt::WA_OpaquePaintEvent) || view.m_borderWidth > 0 || ViewPainter::hasSubviewShadows(view))
        return false;
    if (!view.isVisible() || !view.updatesEnabled() || ViewAnimator::isAnimating(&view))
        return false;
    // A window scaled to fit is drawn through a graphics view, whose scroll moves no children;
    // and only a view window says when its pixels were painted.
    const QWidget *top = view.window();
    if (!qobject_cast<const View *>(top) || top->graphicsProxyWidget())
        return false;
    return !isUnder(view);
}

bool ScrolledPixels::scroll(View &view, const QPointF &oldOrigin)
{
    const QPointF moved = oldOrigin - view.m_boundsOrigin;
    const QPoint delta(qRound(moved.x()), qRound(moved.y()));
    if (!canScroll(view, delta))
        return false;
    // A subview standing on the whole bounds (a grid's background) is placed there again and
    // paints everything afresh: the pixels are not worth moving.
    const QRectF oldBounds(oldOrigin, view.m_frame.size());
    for (const View *sub : std::as_const(view.m_subviews))
        if (!sub->m_hidden && sub->m_presentationFrame == oldBounds)
            return false;
    // Widgets that are not subviews (the scroll bars) do not move with the content: they go
    // back after the scroll. An opaque one Qt would copy, and then paint over what lies above it.
    QVarLengthArray<std::pair<QWidget *, QPoint>, 4> staying;
    qsizetype views = 0;
    bool movable = true;
    for (QObject *child : view.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (qobject_cast<View *>(widget)) {
            ++views;
            continue;
        }
        staying.append({widget, widget->pos()});
        if (widget->isVisible() && (widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->autoFillBackground()))
            movable = false;
    }
    // A view parented here by hand is no subview and stays put as well.
    if (!movable || views != view.m_subviews.size())
        return false;
    // Qt moves every child by the whole pixels; a subview that does not land where it belongs
    // (a fraction rounded the other way) is placed again afterwards.
    QVarLengthArray<View *, 16> placedAfter;
    for (View *sub : std::as_const(view.m_subviews)) {
        sub->m_appliedGeometry = sub->geometry().translated(delta);
        if (sub->drawnGeometry() != sub->m_appliedGeometry)
            placedAfter.append(sub);
    }
    const QVarLengthArray<Overlap, 4> overlaps = overlapsToMaskAway(&view);
    // Far outside any widget: the mask leaves nothing of the sibling for the copy to meet.
    const QRegion away(QRect(-1000000, -1000000, 1, 1));
    for (const Overlap &overlap : overlaps)
        overlap.widget->setMask(away);
    view.QWidget::scroll(delta.x(), delta.y());
    for (const Overlap &overlap : overlaps) {
        if (overlap.mask.isEmpty())
            overlap.widget->clearMask();
        else
            overlap.widget->setMask(overlap.mask);
        const QWidget *top = view.window();
        const QPoint at = overlap.widget->mapTo(top, QPoint()) - view.mapTo(top, QPoint());
        repaintOpaqueBeneath(&view, QRect(at, overlap.widget->size()));
        overlap.widget->update();
    }
    if (!view.m_scrolledPixelsWait) {
        view.m_scrolledPixelsWait = true;
        scrolledUnpainted().append(&view);
    }
    for (const auto &[widget, pos] : staying)
        widget->move(pos);
    for (View *sub : std::as_const(view.m_subviews)) {
        if (placedAfter.contains(sub))
            sub->updateGeometryFromPresentation();
        else
            view.subviewDrawnStateDidChange(sub);
    }
    return true;
}

void ScrolledPixels::windowPainted(const View &window)
{
    // The window's update request painted what waits: the pixels its scrolls moved are whole again.
    if (scrolledUnpainted().isEmpty())
        return;
    scrolledUnpainted().removeIf([&window](const QPointer<View> &view) {
        if (view && view->window() != &window)
            return false;
        if (view)
            view->m_scrolledPixelsWait = false;
        return true;
    });
}

} // namespace platform
