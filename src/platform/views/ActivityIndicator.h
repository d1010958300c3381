#pragma once

#include "platform/views/View.h"

namespace platform {

class ClockTimer;

// A spinner of fading spokes that turns while animating. Stopped, it hides itself unless
// hidesWhenStopped is off.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { Medium, Large };

    explicit ActivityIndicator(Style style = Style::Medium, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    Style style() const { return m_style; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The turn of the spinner in degrees, advanced by the timer while animating.
    double angle() const { return m_angle; }

    QSizeF intrinsicContentSize() const override;
    QSizeF sizeThatFits(const QSizeF &) const override { return intrinsicContentSize(); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    Style m_style;
    QColor m_color = QColor(142, 142, 147);
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    double m_angle = 0;
    ClockTimer *m_timer;
};

} // namespace platform
