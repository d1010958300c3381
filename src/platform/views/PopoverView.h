#pragma once

#include "platform/views/PopoverPresentation.h"
#include "platform/views/View.h"

#include <QPainterPath>

namespace platform {

// The bubble around a popover's content, with its arrow pointing at the anchor.
class PopoverView : public View {
    Q_OBJECT
public:
    explicit PopoverView(QWidget *parent = nullptr);

    // `placement` in the superview's coordinates.
    void setPlacement(const PopoverPresentation::Placement &placement);
    // Where the content goes, in this view's bounds.
    QRectF contentRect() const { return m_content; }
    // Invalid for the light default.
    void setFillColor(const QColor &color);
    QColor fillColor() const;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    // The bubble's outline, arrow included, in this view's bounds.
    QPainterPath outline() const;

    PopoverPresentation::Placement m_placement;
    // Drawn over the content, which covers the bubble's own edge.
    View *m_edge;
    QRectF m_content;
    QColor m_fill;
};

} // namespace platform
