#pragma once

#include "platform/views/Button.h"

// A round button: a filled circle of `radius` around the centre under the usual title and
// image. Made with red fill and half its width as radius; the setters do not redraw.
class FVCircleButton : public platform::Button {
    Q_OBJECT
public:
    explicit FVCircleButton(const QRectF &frame, QWidget *parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    QColor m_fillColor;
    double m_radius = 0;
};
