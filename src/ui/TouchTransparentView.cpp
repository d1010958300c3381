/*
 * Asks shown, interactive subviews in turn, each in its own coordinates, and stops at the first
 * hit.
 */
#include "ui/TouchTransparentView.h"

bool TouchTransparentView::pointInside(const QPointF &point) const
{
    for (platform::View *sub : subviews()) {
        if (sub->isHidden() || !sub->isUserInteractionEnabled())
            continue;
        if (sub->pointInside(sub->convertPointFrom(point, this)))
            return true;
    }
    return false;
}
