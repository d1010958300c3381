/*
 * Paints a transition between two still pictures at the progress last set. Nothing here advances
 * that progress: the caller drives it, and each call schedules a repaint. The kind of transition
 * and the backdrop colour are fixed at construction.
 */
#include "platform/views/ViewTransitionOverlay.h"

#include <QPainter>

namespace platform {

ViewTransitionOverlay::ViewTransitionOverlay(View *view, QPixmap before, QPixmap after, View::Transition transition)
    : QWidget(view), m_before(std::move(before)), m_after(std::move(after)), m_transition(transition)
{
    // The backdrop fills what the moving or narrowed pictures leave uncovered; it is black without
    // a superview or a valid colour there.
    View *backdropOwner = view->superview();
    m_backdrop = backdropOwner && backdropOwner->backgroundColor().isValid() ? backdropOwner->backgroundColor()
                                                                              : QColor(Qt::black);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view->rect());
    show();
    raise();
}

void ViewTransitionOverlay::setProgress(double progress)
{
    m_progress = qBound(0.0, progress, 1.0);
    update();
}

void ViewTransitionOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    if (m_transition == View::Transition::CrossDissolve) {
        // Only the before picture fades, over a fully drawn after picture; fading both would let
        // the view beneath show through midway.
        painter.drawPixmap(area, m_after, QRectF(m_after.rect()));
        painter.setOpacity(1.0 - m_progress);
        painter.drawPixmap(area, m_before, QRectF(m_before.rect()));
        return;
    }
    if (m_transition == View::Transition::PushFromLeft || m_transition == View::Transition::PushFromRight) {
        const double direction = m_transition == View::Transition::PushFromLeft ? 1.0 : -1.0;
        // Both pictures move edge to edge: from the left, at width 300 and progress 0.25, the
        // before picture sits at 75 and the after picture at -225.
        const double shift = area.width() * m_progress * direction;
        painter.fillRect(area, m_backdrop);
        painter.drawPixmap(area.translated(shift, 0), m_before, QRectF(m_before.rect()));
        painter.drawPixmap(area.translated(shift - direction * area.width(), 0), m_after, QRectF(m_after.rect()));
        return;
    }
    // A flip: the before picture narrows to an edge, then the after picture widens from it.
    painter.fillRect(area, m_backdrop);
    const bool firstHalf = m_progress < 0.5;
    // Falls from 1 to 0, then rises to 1 again: progress 0.25 draws the before picture at half
    // width, 0.75 the after picture at half width.
    const double squeeze = firstHalf ? 1.0 - 2 * m_progress : 2 * m_progress - 1.0;
    const QPixmap &picture = firstHalf ? m_before : m_after;
    QRectF target(0, 0, area.width() * squeeze, area.height());
    target.moveCenter(area.center());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

} // namespace platform
