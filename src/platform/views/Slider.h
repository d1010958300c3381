#pragma once

#include "platform/views/BoundedValue.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"

#include <optional>

namespace platform {

// A value in [minimum, maximum] shown as a thumb on a track. Pressing the track moves the
// thumb there and dragging follows the mouse; ValueChanged comes with every move while
// continuous, else once on release.
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    double value() const { return m_range.value; }
    // Clamped to the range.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_range.minimum; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return m_range.maximum; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    // The filled part of the track; the tint colour unless set.
    QColor minimumTrackTintColor() const { return m_minimumTrack.value_or(tintColor()); }
    void setMinimumTrackTintColor(const std::optional<QColor> &color);
    QColor maximumTrackTintColor() const { return m_maximumTrack; }
    void setMaximumTrackTintColor(const QColor &color);

    // Drawn at its own size in place of the round thumb; a null image brings the round one back.
    Image thumbImage() const { return m_thumbImage; }
    void setThumbImage(const Image &image);

    // Where the thumb's centre sits for the current value, in the bounds.
    QPointF thumbCenter() const;
    // The value a point along the track stands for.
    double valueAt(const QPointF &point) const;

    QSizeF intrinsicContentSize() const override { return {-1, 31}; }

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void tintColorDidChange() override { update(); }
    void mousePressEvent(QMouseEvent *event) override;
    void trackingCancelled() override { m_dragging = false; }
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr double kThumb = 28;
    QRectF trackRect() const;
    void dragTo(const QPointF &point);

    Image m_thumbImage;
    BoundedValue m_range{0, 0, 1};
    bool m_continuous = true;
    std::optional<QColor> m_minimumTrack;
    QColor m_maximumTrack = QColor(229, 229, 234);
    bool m_dragging = false;
    double m_grabOffset = 0;
    double m_valueAtPress = 0;
};

} // namespace platform
