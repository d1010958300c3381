/*
 * Arranges its visible views in a row or a column, separated by a fixed spacing inside the
 * margins. Each view is measured with one dimension fixed and the other unlimited, and gets the
 * size it asks for along the axis; leftover space is not shared out and nothing is squeezed to
 * fit. sizeThatFits() and the layout use the same measuring helpers, so they agree. Changes to the
 * list, the settings or a view's visibility only request a new layout.
 */
#include "platform/views/StackView.h"

#include <QEvent>
#include <algorithm>
#include <limits>

namespace platform {

StackView::StackView(QWidget *parent) : View(parent) {}

void StackView::addArrangedSubview(View *view)
{
    if (!view || m_arranged.contains(view))
        return;
    m_arranged.append(view);
    addSubview(view);
    view->installEventFilter(this);
    setNeedsLayout();
}

// The view only stops being arranged; it stays a subview with its last frame until the caller
// removes it.
void StackView::removeArrangedSubview(View *view)
{
    if (!m_arranged.removeOne(view))
        return;
    view->removeEventFilter(this);
    setNeedsLayout();
}

void StackView::setAxis(Axis axis)
{
    m_axis = axis;
    setNeedsLayout();
}

void StackView::setSpacing(double spacing)
{
    m_spacing = spacing;
    setNeedsLayout();
}

void StackView::setLayoutMargins(const QMarginsF &margins)
{
    m_margins = margins;
    setNeedsLayout();
}

double StackView::fittingHeight(const View *view, double width)
{
    return view->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max())).height();
}

QSizeF StackView::ownSize(const View *view, double height)
{
    const QSizeF own = view->sizeThatFits(QSizeF(std::numeric_limits<double>::max(), height));
    // A view that reports no height fills the row, and a taller one is cut to it. In a row of 40,
    // reported heights of 20, 60 and 0 become 20, 40 and 40.
    return QSizeF(std::max(0.0, own.width()), own.height() > 0 ? std::min(own.height(), height) : height);
}

QSizeF StackView::sizeThatFits(const QSizeF &size) const
{
    if (m_axis == Axis::Horizontal) {
        const double height = size.height() - m_margins.top() - m_margins.bottom();
        double width = m_margins.left() + m_margins.right();
        bool first = true;
        for (const View *view : m_arranged) {
            if (view->isHidden())
                continue;
            // Spacing goes only between visible views. Widths 50, 30 and 20 with spacing 8 and
            // side margins of 10 give 20 + 50 + 38 + 28 = 136.
            width += ownSize(view, height).width() + (first ? 0 : m_spacing);
            first = false;
        }
        return QSizeF(width, size.height());
    }
    const double width = size.width() - m_margins.left() - m_margins.right();
    double height = m_margins.top() + m_margins.bottom();
    bool first = true;
    for (const View *view : m_arranged) {
        if (view->isHidden())
            continue;
        height += fittingHeight(view, width) + (first ? 0 : m_spacing);
        first = false;
    }
    return QSizeF(size.width(), height);
}

void StackView::layoutHorizontally()
{
    const double height = bounds().height() - m_margins.top() - m_margins.bottom();
    double x = m_margins.left();
    for (View *view : m_arranged) {
        if (view->isHidden())
            continue;
        const QSizeF size = ownSize(view, height);
        // Centres the view across the row: with a top margin of 4 and a row of 40, a view 20 high
        // starts at y 14.
        view->setFrame(QRectF(x, m_margins.top() + (height - size.height()) / 2, size.width(), size.height()));
        x += size.width() + m_spacing;
    }
}

void StackView::layoutSubviews()
{
    if (m_axis == Axis::Horizontal) {
        layoutHorizontally();
        return;
    }
    const double width = bounds().width() - m_margins.left() - m_margins.right();
    double y = m_margins.top();
    for (View *view : m_arranged) {
        if (view->isHidden())
            continue;
        // Every view gets the full width inside the margins, and its height follows from that
        // width, so a narrower stack can become taller.
        const double height = fittingHeight(view, width);
        view->setFrame(QRectF(m_margins.left(), y, width, height));
        y += height + m_spacing;
    }
}

bool StackView::eventFilter(QObject *watched, QEvent *event)
{
    // An arranged view shown or hidden changes what the others get.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        setNeedsLayout();
    return View::eventFilter(watched, event);
}

} // namespace platform
