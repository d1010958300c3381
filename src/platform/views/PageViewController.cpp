/*
 * Shows a single child controller and swaps it for a neighbour when a pan ends far enough to one
 * side. A swipe runs from panned() to showNeighbour(), which asks the data source for the page,
 * and on to show(), which does the swap for setViewControllers() too. The page itself does not
 * follow the finger: a running pan only changes the reported content offset. The page control is
 * filled from the data source after a swap.
 */
#include "platform/views/PageViewController.h"

#include "platform/views/PageControl.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/View.h"

#include <QtMath>

namespace platform {

namespace {
constexpr double pageControlHeight = 24;
constexpr double swipeDistance = 40;
} // namespace

PageViewController::PageViewController(QObject *parent) : ViewController(parent) {}

void PageViewController::viewDidLoad()
{
    view()->setClipsToBounds(true);
    m_pageControl = new PageControl;
    m_pageControl->setHidesForSinglePage(true);
    // The dots only show the position; tapping them does not turn the page.
    m_pageControl->setUserInteractionEnabled(false);
    view()->addSubview(m_pageControl);
    m_pan = new PanGestureRecognizer([this](GestureRecognizer *) { panned(); }, this);
    view()->addGestureRecognizer(m_pan);
    m_offset = restingOffset();
}

double PageViewController::restingOffset() const
{
    // Answers 0 before the view is loaded, rather than loading it just to measure it.
    return isViewLoaded() ? const_cast<PageViewController *>(this)->view()->bounds().width() : 0;
}

void PageViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    if (m_current)
        m_current->view()->setFrame(QRectF(0, 0, bounds.width(), bounds.height()));
    m_pageControl->setFrame(QRectF(0, bounds.height() - pageControlHeight, bounds.width(), pageControlHeight));
    // The page fills the whole view, so the dots have to be in front of it to be seen.
    view()->bringSubviewToFront(m_pageControl);
    m_offset = restingOffset();
}

QList<ViewController *> PageViewController::viewControllers() const
{
    return m_current ? QList<ViewController *>{m_current} : QList<ViewController *>{};
}

void PageViewController::show(ViewController *page)
{
    // viewDidLoad() makes the page control that is updated at the end, so the view has to exist
    // first.
    loadViewIfNeeded();
    if (m_current == page)
        return;
    ViewController *old = m_current;
    if (old) {
        // The old page is taken down completely before the new one is added, and each view change
        // sits between its controller's begin and end calls.
        old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        old->removeFromParentViewController();
        old->endAppearanceTransition();
    }
    m_current = page;
    if (page) {
        addChildViewController(page);
        page->beginAppearanceTransition(true, false);
        // Index 0 puts the page behind the page control.
        view()->insertSubview(page->view(), 0);
        page->view()->setFrame(QRectF(QPointF(), view()->bounds().size()));
        page->endAppearanceTransition();
    }
    updatePageControl();
}

void PageViewController::setViewControllers(const QList<ViewController *> &pages, Direction, bool,
                                            std::function<void(bool)> completion)
{
    // Only the first page is used, and an empty list leaves the pager without a page. Direction
    // and animation have no effect: the swap is done when show() returns, so the completion runs
    // before this method ends.
    show(pages.value(0));
    if (completion)
        completion(true);
}

void PageViewController::updatePageControl()
{
    if (!m_pageControl || !m_dataSource)
        return;
    // The count goes first because the control clamps the index to it: with 0 pages set, index 2
    // would become 0.
    m_pageControl->setNumberOfPages(m_dataSource->presentationCount(this));
    m_pageControl->setCurrentPage(m_dataSource->presentationIndex(this));
}

bool PageViewController::showNeighbour(Direction direction)
{
    if (!m_dataSource || !m_current)
        return false;
    ViewController *next = direction == Direction::Forward ? m_dataSource->viewControllerAfter(this, m_current)
                                                           : m_dataSource->viewControllerBefore(this, m_current);
    if (!next)
        return false;
    ViewController *previous = m_current;
    if (m_delegate)
        m_delegate->willTransitionTo(this, next);
    show(next);
    if (m_delegate)
        m_delegate->didFinishAnimating(this, true, previous, true);
    // Asked again because the delegate's call may have changed what the data source answers.
    updatePageControl();
    return true;
}

void PageViewController::panned()
{
    const double dx = m_pan->translationInView(view()).x();
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
    case GestureRecognizer::State::Changed:
        // Moving the finger left raises the offset: 50 points to the left on a pager 320 wide
        // gives 370.
        m_offset = restingOffset() - dx;
        break;
    case GestureRecognizer::State::Ended:
        // Back at rest before the swap, so the delegate does not see the offset of the finished
        // swipe.
        m_offset = restingOffset();
        if (qAbs(dx) >= swipeDistance)
            showNeighbour(dx < 0 ? Direction::Forward : Direction::Reverse);
        break;
    default:
        m_offset = restingOffset();
        break;
    }
}

} // namespace platform
