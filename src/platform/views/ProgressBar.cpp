/*
 * Paints a rounded track with a fill over it, moved at once or by an animation. The setter keeps
 * the target share and the drawn share apart. Each animation tick writes only the drawn share and
 * requests a repaint, which takes the fill's width from it.
 */
#include "platform/views/ProgressBar.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace platform {

ProgressBar::ProgressBar(QWidget *parent) : View(parent), m_animation(new QVariantAnimation(this))
{
    setFrame(QRectF(0, 0, 150, intrinsicContentSize().height()));
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

void ProgressBar::setProgress(double progress, bool animated)
{
    m_progress = std::isnan(progress) ? 0.0 : qBound(0.0, progress, 1.0);
    // Stopped on both paths: a running slide would otherwise keep overwriting the share set
    // directly below.
    m_animation->stop();
    if (animated && View::areAnimationsEnabled() && m_shown != m_progress) {
        // Starts from what is drawn, so a call in mid-slide doesn't jump: with 0.3 showing and 0.8
        // asked for, the fill runs from 0.3 to 0.8.
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(m_progress);
        m_animation->start();
        return;
    }
    m_shown = m_progress;
    update();
}

void ProgressBar::setProgressTintColor(const std::optional<QColor> &color)
{
    m_progressTint = color;
    update();
}

void ProgressBar::setTrackTintColor(const QColor &color)
{
    m_trackTint = color;
    update();
}

void ProgressBar::draw(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = rect.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trackTint);
    painter.drawRoundedRect(rect, radius, radius);
    if (m_shown <= 0)
        return;
    painter.setBrush(progressTintColor());
    painter.drawRoundedRect(QRectF(rect.topLeft(), QSizeF(rect.width() * m_shown, rect.height())), radius, radius);
}

} // namespace platform
