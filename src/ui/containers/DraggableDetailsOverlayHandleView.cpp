/*
 * Keeps a grip bar of a given size centred in its strip: the constructor and the size setter store
 * the size and ask for layout, and layoutSubviews() does the placing.
 */
#include "ui/containers/DraggableDetailsOverlayHandleView.h"

DraggableDetailsOverlayHandleView::DraggableDetailsOverlayHandleView(const QRectF &frame, const QColor &handleColor,
                                                                     const QSizeF &handleSize, double handleCornerRadius,
                                                                     QWidget *parent)
    : platform::View(frame, parent), m_handleSize(handleSize)
{
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(true);
    m_handleView = new platform::View(QRectF(QPointF(), handleSize), this);
    m_handleView->setBackgroundColor(handleColor);
    m_handleView->setClipsToBounds(true);
    m_handleView->setCornerRadius(handleCornerRadius);
    setNeedsLayout();
}

void DraggableDetailsOverlayHandleView::setHandleSize(const QSizeF &size)
{
    m_handleSize = size;
    setNeedsLayout();
}

void DraggableDetailsOverlayHandleView::layoutSubviews()
{
    const QRectF area = bounds();
    // Half the bar's size is taken off the centre on each axis, so a bar 40 wide in a strip 300
    // wide starts at x 130.
    m_handleView->setFrame(QRectF(area.center().x() - m_handleSize.width() / 2, area.center().y() - m_handleSize.height() / 2,
                                  m_handleSize.width(), m_handleSize.height()));
}
