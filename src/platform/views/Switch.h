#pragma once

#include "platform/views/Control.h"

#include <optional>

namespace platform {

// An on/off switch; a tap flips it and reports ValueChanged. Without an own on-tint it takes
// the appearance registry's, else green.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const;
    void setOnTintColor(const std::optional<QColor> &color);
    QSizeF intrinsicContentSize() const override { return {51, 31}; }
    QSizeF sizeThatFits(const QSizeF &) const override { return intrinsicContentSize(); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    bool m_on = false;
    std::optional<QColor> m_onTint;
};

} // namespace platform
