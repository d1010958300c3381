#pragma once

#include "platform/views/BoundedValue.h"
#include "platform/views/Control.h"

namespace platform {

// A minus/plus pair that changes a value by a step within [minimum, maximum]; a tap on either
// half steps once and reports ValueChanged when the value moved.
class Stepper : public Control {
    Q_OBJECT
public:
    explicit Stepper(QWidget *parent = nullptr);

    double value() const { return m_range.value; }
    // Clamped to the range.
    void setValue(double value);
    double minimumValue() const { return m_range.minimum; }
    // Raises the maximum (and the value) when they would fall below the new minimum.
    void setMinimumValue(double minimum);
    double maximumValue() const { return m_range.maximum; }
    // Lowers the minimum (and the value) when they would rise above the new maximum.
    void setMaximumValue(double maximum);
    double stepValue() const { return m_step; }
    // Ignored unless positive.
    void setStepValue(double step);
    // Past one end the value continues from the other end instead of stopping.
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);

    // One step as the minus or plus half does; true when the value changed.
    bool decrement();
    bool increment();

    QSizeF intrinsicContentSize() const override { return {94, 29}; }
    QSizeF sizeThatFits(const QSizeF &) const override { return intrinsicContentSize(); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void tintColorDidChange() override { update(); }
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool stepBy(double delta);

    BoundedValue m_range{0, 0, 100};
    double m_step = 1;
    bool m_wraps = false;
    QPointF m_pressPoint;
};

} // namespace platform
