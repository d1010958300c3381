#pragma once

#include "platform/views/View.h"

#include <QColor>
#include <QPolygonF>

// A one-point line along the bottom edge with a small pointer rising in its middle, drawn under
// an endless strip to mark its current item.
class FVInfinityScrollViewDecoration : public platform::View {
    Q_OBJECT
public:
    using platform::View::View;
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    // The outline in the view's bounds.
    QPolygonF outline() const;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    QColor m_lineColor;
};
