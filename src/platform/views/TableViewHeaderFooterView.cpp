/*
 * Draws the text of a table's section header or footer and computes the height a wrapped grouped
 * footer needs. The placement given at construction decides font, colour, alignment and letter
 * case. Measuring and drawing share textFont() and the horizontal margin, so a change to either
 * affects both.
 */
#include "platform/views/TableViewHeaderFooterView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

TableViewHeaderFooterView::TableViewHeaderFooterView(Placement placement, QWidget *parent)
    : View(parent), m_placement(placement)
{
    if (placement == Placement::PlainHeader)
        setBackgroundColor(QColor(247, 247, 247));
}

void TableViewHeaderFooterView::setText(const QString &text)
{
    m_text = text;
    update();
}

namespace {

constexpr double horizontalMargin = 16;
constexpr double verticalMargin = 4;

QFont textFont(TableViewHeaderFooterView::Placement placement, QFont font)
{
    font.setPixelSize(placement == TableViewHeaderFooterView::Placement::PlainHeader ? 15 : 13);
    font.setBold(placement == TableViewHeaderFooterView::Placement::PlainHeader);
    return font;
}

} // namespace

double TableViewHeaderFooterView::groupedFooterHeight(const QString &text, double width)
{
    constexpr double oneLine = 34;
    const QFontMetricsF metrics(textFont(Placement::Footer, QFont()));
    // The width is kept at 1 or more so that a table narrower than its margins still gives a
    // usable rectangle.
    const QRectF area(0, 0, std::max(1.0, width - 2 * horizontalMargin), 10000);
    // Only the height beyond one line is added: with a line height of 16, two lines measure 32 and
    // give 34 - 16 + 32 = 50.
    const double textHeight = metrics.boundingRect(area, int(Qt::AlignLeft | Qt::TextWordWrap), text).height();
    // One line keeps the usual height; each further line adds its own.
    return std::max(oneLine, std::ceil(oneLine - metrics.height() + textHeight));
}

void TableViewHeaderFooterView::draw(QPainter &painter, const QRectF &rect)
{
    if (m_text.isEmpty())
        return;
    painter.setFont(textFont(m_placement, painter.font()));
    painter.setPen(m_placement == Placement::PlainHeader ? Qt::black : QColor(109, 109, 114));
    const QRectF area = rect.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
    const Qt::Alignment vertical = m_placement == Placement::GroupedHeader ? Qt::AlignBottom
                                   : m_placement == Placement::Footer     ? Qt::AlignTop
                                                                          : Qt::AlignVCenter;
    // Upper case is applied only while painting, so m_text keeps the text as it was set.
    const QString shown = m_placement == Placement::GroupedHeader ? m_text.toUpper() : m_text;
    painter.drawText(area, int(Qt::AlignLeft | vertical | Qt::TextWordWrap), shown);
}

} // namespace platform
