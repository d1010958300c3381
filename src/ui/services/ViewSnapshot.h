#pragma once

#include <QImage>
#include <QPointF>

class QPainter;

namespace platform {
class View;
}

// The view and its subviews as they are drawn now, for pictures made of screens.
// An image of the view's size at `scale` pixels per point, transparent where nothing is drawn.
QImage snapshotOfView(platform::View *view, double scale = 1.0);
// Draws the view with its top-left corner at `origin` of the painter's coordinates.
void drawViewHierarchy(platform::View *view, QPainter &painter, const QPointF &origin);
