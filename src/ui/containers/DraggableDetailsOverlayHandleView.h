#pragma once

#include "platform/views/View.h"

#include <QPointer>

// The strip at the top of the draggable panel with the grip bar centred in it.
class DraggableDetailsOverlayHandleView : public platform::View {
    Q_OBJECT
public:
    DraggableDetailsOverlayHandleView(const QRectF &frame, const QColor &handleColor, const QSizeF &handleSize,
                                      double handleCornerRadius, QWidget *parent = nullptr);

    platform::View *handleView() const { return m_handleView; }
    QSizeF handleSize() const { return m_handleSize; }
    void setHandleSize(const QSizeF &size);

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::View> m_handleView;
    QSizeF m_handleSize;
};
