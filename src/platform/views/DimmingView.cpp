/*
 * Accepts every mouse press and runs the tap handler if one is set.
 */
#include "platform/views/DimmingView.h"

#include <QMouseEvent>

namespace platform {

DimmingView::DimmingView(QWidget *parent) : View(parent) {}

void DimmingView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_onTap) {
        // The copy survives the handler replacing m_onTap.
        auto handler = m_onTap;
        handler();
    }
}

} // namespace platform
