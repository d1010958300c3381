#include "ui/controls/TouchTransparentView.h"

#include <QPoint>
#include <QRegion>
#include <QWidget>

namespace {

bool takesTouches(const platform::View *view)
{
    return !view->isHidden() && view->isUserInteractionEnabled() && view->alpha() >= 0.01;
}

// Qt repaints what a narrower mask uncovers from the parent alone, leaving out the opaque views
// there: they kept what this view last drew over them (the final frame of a fading shade) until
// they were repainted for a reason of their own.
void repaintOpaqueViewsBeneath(QWidget *view, const QRegion &uncovered)
{
    QWidget *top = view->window();
    const QRegion inWindow = uncovered.translated(view->mapTo(top, QPoint(0, 0)));
    for (QWidget *widget : top->findChildren<QWidget *>()) {
        if (widget == view || view->isAncestorOf(widget) || !widget->isVisible()
            || !widget->testAttribute(Qt::WA_OpaquePaintEvent))
            continue;
        const QRegion beneath = inWindow.translated(-widget->mapTo(top, QPoint(0, 0))) & widget->rect();
        if (!beneath.isEmpty())
            widget->update(beneath);
    }
}

} // namespace

bool TouchTransparentView::pointInside(const QPointF &point) const
{
    for (platform::View *sub : subviews()) {
        if (!takesTouches(sub))
            continue;
        if (sub->pointInside(sub->convertPointFrom(point, this)))
            return true;
    }
    return false;
}

void TouchTransparentView::updateTouchArea()
{
    QRegion area;
    for (const platform::View *sub : subviews())
        if (takesTouches(sub))
            area += sub->geometry();
    // The mask also limits painting, which shows nothing outside the subviews anyway.
    // An empty mask would mean none at all: a region outside the view stands for nothing.
    if (area.isEmpty())
        area = QRegion(-2, -2, 1, 1);
    const QRegion before = mask().isEmpty() ? QRegion(rect()) : mask();
    if ((QRegion(rect()) - area).isEmpty())
        clearMask();
    else
        setMask(area);
    const QRegion uncovered = before - (mask().isEmpty() ? QRegion(rect()) : mask());
    if (isVisible() && !uncovered.isEmpty())
        repaintOpaqueViewsBeneath(this, uncovered);
}

void TouchTransparentView::layoutSubviews()
{
    platform::View::layoutSubviews();
    updateTouchArea();
}
