#pragma once

#include "platform/views/Control.h"

namespace platform {

// An on/off switch; a tap flips it and reports ValueChanged.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &color);
    QSizeF intrinsicContentSize() const override { return {51, 31}; }
    QSizeF sizeThatFits(const QSizeF &) const override { return intrinsicContentSize(); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    bool m_on = false;
    QColor m_onTint = QColor(52, 199, 89);
};

} // namespace platform
