#include "platform/views/TableViewHeaderFooterView.h"

#include <QPainter>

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

void TableViewHeaderFooterView::draw(QPainter &painter, const QRectF &rect)
{
    if (m_text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(m_placement == Placement::PlainHeader ? 15 : 13);
    font.setBold(m_placement == Placement::PlainHeader);
    painter.setFont(font);
    painter.setPen(m_placement == Placement::PlainHeader ? Qt::black : QColor(109, 109, 114));
    const QRectF area = rect.adjusted(16, 4, -16, -4);
    const Qt::Alignment vertical = m_placement == Placement::GroupedHeader ? Qt::AlignBottom
                                   : m_placement == Placement::Footer     ? Qt::AlignTop
                                                                          : Qt::AlignVCenter;
    const QString shown = m_placement == Placement::GroupedHeader ? m_text.toUpper() : m_text;
    painter.drawText(area, int(Qt::AlignLeft | vertical | Qt::TextWordWrap), shown);
}

} // namespace platform
