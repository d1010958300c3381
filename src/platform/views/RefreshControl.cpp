/*
 * Keeps a spinner just above a scroll view's content and opens room for it while refreshing.
 * Attaching comes first, since the scroll view's position signal drives the placement and its
 * inset makes the room. A drag released far enough starts a refresh and notifies listeners; ending
 * it takes the room back.
 */
#include "platform/views/RefreshControl.h"

#include "platform/views/ActivityIndicator.h"
#include "platform/views/ScrollView.h"

namespace platform {

RefreshControl::RefreshControl(QWidget *parent) : Control(parent)
{
    m_indicator = new ActivityIndicator(ActivityIndicator::Style::Medium, this);
    m_indicator->setHidesWhenStopped(false);
    setBackgroundColor(Qt::transparent);
}

void RefreshControl::attachTo(ScrollView *scrollView)
{
    m_scrollView = scrollView;
    setParent(scrollView);
    connect(scrollView, &ScrollView::didScroll, this, [this] { place(); });
    place();
    show();
}

void RefreshControl::place()
{
    if (!m_scrollView)
        return;
    const double width = m_scrollView->bounds().width();
    // The negative y puts the control directly above the content's origin. At width 320 the
    // spinner lands at x 150, y 20.
    setFrame(QRectF(0, -height, width, height));
    m_indicator->setFrame(QRectF(width / 2 - 10, height / 2 - 10, 20, 20));
    lower();
}

void RefreshControl::setTintColor(const QColor &color)
{
    m_indicator->setColor(color);
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    // Set before listeners hear of the refresh, so one that calls endRefreshing() at once still
    // undoes the inset.
    m_refreshing = true;
    m_indicator->startAnimating();
    if (m_scrollView) {
        QMarginsF inset = m_scrollView->contentInset();
        inset.setTop(inset.top() + height);
        m_scrollView->setContentInset(inset);
    }
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_indicator->stopAnimating();
    if (m_scrollView) {
        QMarginsF inset = m_scrollView->contentInset();
        inset.setTop(inset.top() - height);
        m_scrollView->setContentInset(inset);
        // Clamped after the inset has shrunk, so the content slides back from the strip that has
        // just gone.
        m_scrollView->setContentOffset(m_scrollView->clampedContentOffset(m_scrollView->contentOffset()), true);
    }
}

void RefreshControl::scrollViewDidEndDragging(const QPointF &offset)
{
    if (m_refreshing || !m_scrollView || !isEnabled())
        return;
    // Beyond the top offsets run below the minimum: with a minimum of 0, release at -60 refreshes
    // and -59 doesn't.
    if (offset.y() > m_scrollView->minimumContentOffset().y() - triggerDistance)
        return;
    beginRefreshing();
    sendActions(ValueChanged);
}

} // namespace platform
