#pragma once

#include "platform/views/GestureRecognizer.h"

namespace platform {

// Begins when the touch has moved minimumDistance points; reports the translation from the
// press point and the velocity in points per second.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGestureRecognizer(Action action = {}, QObject *parent = nullptr);

    double minimumDistance() const { return m_minimumDistance; }
    void setMinimumDistance(double points) { m_minimumDistance = points; }

    // In the coordinates of `view` (the recogniser's own view when null).
    QPointF translationInView(const View *view = nullptr) const;
    void setTranslation(const QPointF &translation, const View *view = nullptr);
    QPointF velocityInView(const View *view = nullptr) const;

protected:
    void touchBegan(const QPointF &location, qint64 timeMs) override;
    void touchMoved(const QPointF &location, qint64 timeMs) override;
    void touchEnded(const QPointF &location, qint64 timeMs) override;
    void reset() override;

private:
    void sample(const QPointF &location, qint64 timeMs);

    double m_minimumDistance = 10;
    QPointF m_origin;
    QPointF m_current;
    QPointF m_velocity;
    QPointF m_lastPoint;
    qint64 m_lastTime = 0;
};

} // namespace platform
