/*
 * Works out where a popover's bubble and arrow go, and keeps the arrow and frame for callers to
 * read. A caller takes the anchor from anchorRect, gives it to the static place with the area, the
 * wanted size and the permitted directions, then stores the result through setPlacement. place
 * reads no object state, so its answer depends on its arguments and the class constants alone.
 */
#include "platform/views/PopoverPresentation.h"

#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

#include <algorithm>

namespace platform {

ViewController::ModalPresentationStyle PopoverPresentationDelegate::adaptivePresentationStyle(PopoverPresentation *)
{
    return Device::isPad() ? ViewController::ModalPresentationStyle::Popover
                           : ViewController::ModalPresentationStyle::FullScreen;
}

PopoverPresentation::PopoverPresentation(ViewController *presented) : QObject(presented) {}

ViewController *PopoverPresentation::presentedViewController() const
{
    // The controller is the QObject parent given at construction, so no second pointer has to be
    // kept in step with it.
    return qobject_cast<ViewController *>(parent());
}

QRectF PopoverPresentation::anchorRect(const View *in) const
{
    // A bar item with a view wins over the source view. One without a view falls through to it.
    if (m_barItem && m_barItem->view())
        return m_barItem->view()->convertRectTo(m_barItem->view()->bounds(), in);
    if (m_sourceView) {
        // A source rectangle whose width and height are both 0 counts as unset, whatever its
        // position, and the whole source view becomes the anchor.
        const QRectF rect = m_sourceRect.isNull() ? m_sourceView->bounds() : m_sourceRect;
        return m_sourceView->convertRectTo(rect, in);
    }
    // Nothing to point at: the middle of the area.
    return in ? QRectF(in->bounds().center(), QSizeF(0, 0)) : QRectF();
}

void PopoverPresentation::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    Q_EMIT backgroundColorChanged();
}

void PopoverPresentation::setPlacement(const Placement &placement)
{
    m_arrow = placement.arrow;
    m_frame = placement.frame;
}

PopoverPresentation::Placement PopoverPresentation::placeWithoutArrow(const QRectF &inner, const QPointF &middle,
                                                                      const QSizeF &size)
{
    // The size is cut to the inner area first; otherwise the upper bounds passed to qBound below
    // could lie under the lower ones.
    const QSizeF content(qMin(size.width(), inner.width()), qMin(size.height(), inner.height()));
    const double x = qBound(inner.left(), middle.x() - content.width() / 2, inner.right() - content.width());
    const double y = qBound(inner.top(), middle.y() - content.height() / 2, inner.bottom() - content.height());
    Placement placement;
    placement.arrow = ArrowUnknown;
    placement.content = QRectF(QPointF(x, y), content);
    placement.frame = placement.content;
    return placement;
}

PopoverPresentation::Placement PopoverPresentation::place(const QRectF &area, const QRectF &anchor, const QSizeF &size,
                                                          ArrowDirections permitted)
{
    const QRectF inner = area.adjusted(screenMargin, screenMargin, -screenMargin, -screenMargin);
    // No arrow asked for: the bubble stands over the anchor's middle, kept inside the area.
    if (!permitted)
        return placeWithoutArrow(inner, anchor.center(), size);
    // Room for the bubble on each side of the anchor.
    const double below = inner.bottom() - anchor.bottom() - arrowHeight;
    const double above = anchor.top() - inner.top() - arrowHeight;
    const double right = inner.right() - anchor.right() - arrowHeight;
    const double left = anchor.left() - inner.left() - arrowHeight;
    struct Option {
        ArrowDirection arrow;
        double room;
        double need;
    };
    // The order is the preference: the first permitted side with enough room wins, even if a later
    // one has more.
    const Option options[] = {{ArrowUp, below, size.height()}, {ArrowDown, above, size.height()},
                              {ArrowLeft, right, size.width()}, {ArrowRight, left, size.width()}};
    const Option *chosen = nullptr;
    for (const Option &option : options) {
        if ((permitted & option.arrow) && option.room >= option.need) {
            chosen = &option;
            break;
        }
    }
    // No side fits, so the roomiest permitted one is taken, the earlier on a tie. In a 320 by 480
    // area with an anchor at x 140 to 180 and y 200 to 240, content of 320 by 480 has 217 below,
    // 177 above and 117 at either side. It goes below, cut to 300 by 217, with its top at 253.
    if (!chosen) {
        for (const Option &option : options) {
            if ((permitted & option.arrow) && (!chosen || option.room > chosen->room))
                chosen = &option;
        }
        // An anchor too large to point at (a whole screen) leaves no side a usable strip: the
        // bubble is shown in the middle of the area without an arrow, whole and within reach.
        if (chosen->room < std::min(chosen->need, minimumRoom))
            return placeWithoutArrow(inner, inner.center(), size);
    }
    Placement placement;
    placement.arrow = chosen->arrow;
    const bool vertical = chosen->arrow == ArrowUp || chosen->arrow == ArrowDown;
    QSizeF content(qMin(size.width(), inner.width()), qMin(size.height(), inner.height()));
    if (vertical)
        content.setHeight(qMax(0.0, qMin(content.height(), chosen->room)));
    else
        content.setWidth(qMax(0.0, qMin(content.width(), chosen->room)));

    QRectF box(QPointF(), content);
    if (vertical) {
        const double x = qBound(inner.left(), anchor.center().x() - content.width() / 2, inner.right() - content.width());
        const double y = chosen->arrow == ArrowUp ? anchor.bottom() + arrowHeight : anchor.top() - arrowHeight - content.height();
        box.moveTopLeft(QPointF(x, y));
        // The frame grows by the arrow's height towards the anchor, so it reaches the anchor's
        // edge while the content box stays clear of it.
        placement.frame = chosen->arrow == ArrowUp ? box.adjusted(0, -arrowHeight, 0, 0) : box.adjusted(0, 0, 0, arrowHeight);
        // Measured from the anchor's middle, because the box may have been pushed sideways to stay
        // inside the area.
        placement.arrowPosition = anchor.center().x() - placement.frame.left();
    } else {
        const double y = qBound(inner.top(), anchor.center().y() - content.height() / 2, inner.bottom() - content.height());
        const double x = chosen->arrow == ArrowLeft ? anchor.right() + arrowHeight : anchor.left() - arrowHeight - content.width();
        box.moveTopLeft(QPointF(x, y));
        placement.frame = chosen->arrow == ArrowLeft ? box.adjusted(-arrowHeight, 0, 0, 0) : box.adjusted(0, 0, arrowHeight, 0);
        placement.arrowPosition = anchor.center().y() - placement.frame.top();
    }
    placement.content = box;
    return placement;
}

} // namespace platform
