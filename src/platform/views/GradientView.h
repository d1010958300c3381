#pragma once

#include "platform/views/View.h"

#include <QColor>
#include <QList>

namespace platform {

// A vertical linear gradient over the view's bounds, first colour at the top, the colours
// spread evenly. It takes no touches, so it can lie under other views as a backdrop.
class GradientView : public View {
    Q_OBJECT
public:
    explicit GradientView(const QRectF &frame = {}, View *superview = nullptr);

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    QList<QColor> m_colors;
};

} // namespace platform
