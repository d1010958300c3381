/*
 * Draws a vertical column of titles and turns the height of a press or drag into a title index for
 * a handler. Painting and hit testing both take their geometry from titlesArea, so the title under
 * the pointer is the one reported. A press starts tracking, moves report through touch, and the
 * release ends tracking.
 */
#include "platform/views/SectionIndexStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
constexpr double kTitleHeight = 14;
constexpr double kStripWidth = 18;
} // namespace

SectionIndexStrip::SectionIndexStrip(QWidget *parent) : View(parent) {}

void SectionIndexStrip::setTitles(const QStringList &titles)
{
    m_titles = titles;
    update();
}

void SectionIndexStrip::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void SectionIndexStrip::setTrackingBackgroundColor(const QColor &color)
{
    m_trackingBackgroundColor = color;
    update();
}

QSizeF SectionIndexStrip::sizeThatFits(const QSizeF &size) const
{
    return QSizeF(kStripWidth, size.height());
}

QRectF SectionIndexStrip::titlesArea() const
{
    // Titles sit in the middle, each kTitleHeight high, squeezed when they do not fit.
    const QSizeF size = frame().size();
    // With 26 titles in a strip 480 high the column is 364 high and starts at 58; in a strip 260
    // high it fills the strip and each title gets 10.
    const double height = qMin(size.height(), kTitleHeight * m_titles.size());
    return QRectF(0, (size.height() - height) / 2, size.width(), height);
}

int SectionIndexStrip::indexAt(double y) const
{
    if (m_titles.isEmpty())
        return -1;
    const QRectF area = titlesArea();
    const double step = area.height() / m_titles.size();
    // A strip without height would otherwise divide by zero below.
    if (step <= 0)
        return 0;
    // Heights above or below the column count as the first or last title.
    return qBound(0, int((y - area.top()) / step), int(m_titles.size()) - 1);
}

void SectionIndexStrip::touch(double y)
{
    const int index = indexAt(y);
    // A drag within one title reports it once, not with every mouse move.
    if (index < 0 || index == m_lastIndex)
        return;
    m_lastIndex = index;
    if (m_handler)
        m_handler(index, m_titles[index]);
}

void SectionIndexStrip::mousePressEvent(QMouseEvent *event)
{
    if (m_titles.isEmpty()) {
        event->ignore();
        return;
    }
    m_tracking = true;
    update();
    // Forgets the last drag, so pressing the same title again is reported.
    m_lastIndex = -1;
    touch(event->position().y());
    event->accept();
}

void SectionIndexStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        touch(event->position().y());
    event->accept();
}

void SectionIndexStrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_tracking = false;
    update();
    event->accept();
}

void SectionIndexStrip::draw(QPainter &painter, const QRectF &rect)
{
    if (m_titles.isEmpty())
        return;
    if (m_tracking && m_trackingBackgroundColor.isValid())
        painter.fillRect(rect, m_trackingBackgroundColor);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(m_textColor.isValid() ? m_textColor : tintColor());
    const QRectF area = titlesArea();
    const double step = area.height() / m_titles.size();
    for (int i = 0; i < m_titles.size(); ++i)
        painter.drawText(QRectF(0, area.top() + i * step, area.width(), step), Qt::AlignCenter, m_titles[i]);
}

} // namespace platform
