#include "ui/controls/TouchTransparentView.h"

#include <QRegion>

namespace {

bool takesTouches(const platform::View *view)
{
    return !view->isHidden() && view->isUserInteractionEnabled() && view->alpha() >= 0.01;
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
    if ((QRegion(rect()) - area).isEmpty())
        clearMask();
    else
        setMask(area);
}

void TouchTransparentView::layoutSubviews()
{
    platform::View::layoutSubviews();
    updateTouchArea();
}
