#pragma once

#include "platform/views/GestureRecognizer.h"

namespace platform {

// Recognises a quick stroke of at least minimumDistance points in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
    Q_DECLARE_FLAGS(Directions, Direction)

    explicit SwipeGestureRecognizer(Action action = {}, QObject *parent = nullptr);

    Directions direction() const { return m_directions; }
    void setDirection(Directions directions) { m_directions = directions; }
    // The direction of the stroke that was recognised.
    Direction recognizedDirection() const { return m_recognized; }
    static constexpr double minimumDistance = 50.0;
    // A stroke slower than this (seconds) is a drag, not a swipe.
    static constexpr double maximumDuration = 0.6;
    // Off for a swipe that a mouse drag stands in for however slow it is (a row's swipe to
    // delete, which follows the finger on the phone).
    bool isTimed() const { return m_timed; }
    void setTimed(bool timed) { m_timed = timed; }
    // Two fingers stand for a horizontal wheel stroke of a touchpad (at least one notch); the
    // mouse's one-finger strokes are then ignored.
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }

protected:
    void touchBegan(const QPointF &location, qint64 timeMs) override;
    void touchMoved(const QPointF &location, qint64 timeMs) override;
    void touchEnded(const QPointF &location, qint64 timeMs) override;
    bool wheel(const QPointF &location, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers, qint64 timeMs) override;

private:
    bool check(const QPointF &location, qint64 timeMs);

    Directions m_directions = Right;
    Direction m_recognized = Right;
    QPointF m_start;
    qint64 m_startTime = 0;
    int m_touchesRequired = 1;
    bool m_timed = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeGestureRecognizer::Directions)

} // namespace platform
