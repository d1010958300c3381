/*
 * Draws a spinner that a timer turns one spoke at a time. Starting shows the view and arms the
 * timer, each tick advances the angle, repaints and arms the next, and stopping ends the chain.
 * Repeated starts or stops change nothing.
 */
#include "platform/views/ActivityIndicator.h"

#include "platform/views/EventClock.h"

#include <QPainter>
#include <cmath>

namespace platform {

namespace {
constexpr int kSpokes = 12;
// Integer division gives 83 ms, so a turn really takes 996 ms.
constexpr int kTickMs = 1000 / kSpokes; // one full turn a second
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent)
    : View(parent), m_style(style), m_timer(new ClockTimer([this] {
          // Steps by 30 degrees; 330 wraps to 0.
          m_angle = std::fmod(m_angle + 360.0 / kSpokes, 360.0);
          update();
          m_timer->start(kTickMs);
      }, this))
{
    setFrame(QRectF(QPointF(), intrinsicContentSize()));
    setUserInteractionEnabled(false);
    setHidden(m_hidesWhenStopped);
}

void ActivityIndicator::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    m_timer->start(kTickMs);
}

void ActivityIndicator::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_timer->stop();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the choice is only stored, and stopAnimating applies it.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSizeF ActivityIndicator::intrinsicContentSize() const
{
    return m_style == Style::Large ? QSizeF(37, 37) : QSizeF(20, 20);
}

void ActivityIndicator::draw(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double outer = qMin(rect.width(), rect.height()) / 2;
    const double inner = outer * 0.45;
    const double width = qMax(1.5, outer * 0.18);
    painter.translate(rect.center());
    painter.rotate(m_angle);
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is solid; those behind it fade out.
        QColor spoke = m_color;
        // Opacity falls from 1 at the first spoke to 0.3125 at the twelfth.
        spoke.setAlphaF(float(m_color.alphaF() * (1.0 - 0.75 * i / kSpokes)));
        painter.setPen(QPen(spoke, width, Qt::SolidLine, Qt::RoundCap));
        // The round cap adds half the width, so the line ends that much earlier.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + width / 2));
        painter.rotate(-360.0 / kSpokes);
    }
}

} // namespace platform
