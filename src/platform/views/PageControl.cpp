/*
 * Keeps a page index within the page count, draws it as dots and turns taps and keys into page
 * steps. Both kinds of input go through setCurrentPage(), which clamps, and send ValueChanged only
 * if the index moved; setters called from code send nothing. A press stores its point, which the
 * action run on release reads to pick the half.
 */
#include "platform/views/PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
constexpr double kDot = 7;
constexpr double kDotSpacing = 9;
constexpr double kHeight = 26;
} // namespace

PageControl::PageControl(QWidget *parent) : Control(parent)
{
    setFrame(QRectF(0, 0, 120, kHeight));
    addAction(TouchUpInside, [this](Control *) {
        if (isSuppressed())
            return;
        const int old = m_current;
        // The half depends on where the press began, not on where it was released; a point exactly
        // in the middle counts as the right half.
        setCurrentPage(m_current + (m_pressPoint.x() < bounds().center().x() ? -1 : 1));
        if (m_current != old)
            sendActions(ValueChanged);
    });
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    // The arrows do what a tap on either half does; Home and End go to the first and last page.
    int page = m_current;
    switch (event->key()) {
    case Qt::Key_Left: page = m_current - 1; break;
    case Qt::Key_Right: page = m_current + 1; break;
    case Qt::Key_Home: page = 0; break;
    case Qt::Key_End: page = m_pages - 1; break;
    default:
        Control::keyPressEvent(event);
        return;
    }
    // A suppressed or disabled control hands the key to the base class, like the keys it has no
    // use for.
    if (isSuppressed() || !isEnabled()) {
        Control::keyPressEvent(event);
        return;
    }
    event->accept();
    const int old = m_current;
    setCurrentPage(page);
    if (m_current != old)
        sendActions(ValueChanged);
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    // Stored in the coordinates of bounds(), which the tap action compares it with.
    m_pressPoint = event->position() + bounds().topLeft();
    Control::mousePressEvent(event);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Clamps again: going from 5 pages to 3 with page 4 current leaves page 2.
    setCurrentPage(m_current);
}

void PageControl::setCurrentPage(int page)
{
    // The inner qMax keeps the upper limit at 0 when there are no pages, so the range is never
    // reversed.
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_pageTint = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentTint = color;
    update();
}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    pages = qMax(0, pages);
    // Adds one spacing at either end: 3 pages take 21 + 18 + 18 = 57.
    return QSizeF(pages > 0 ? pages * kDot + (pages - 1) * kDotSpacing + 2 * kDotSpacing : 0, kHeight);
}

void PageControl::draw(QPainter &painter, const QRectF &rect)
{
    if (m_pages <= 0 || isSuppressed())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double width = m_pages * kDot + (m_pages - 1) * kDotSpacing;
    // Centres the row without those end margins: 3 dots are 39 wide, so in a rect 120 wide they
    // start at 40.5, 56.5 and 72.5.
    double x = rect.center().x() - width / 2;
    const double y = rect.center().y() - kDot / 2;
    for (int i = 0; i < m_pages; ++i, x += kDot + kDotSpacing) {
        painter.setBrush(i == m_current ? m_currentTint : m_pageTint);
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
    }
}

} // namespace platform
