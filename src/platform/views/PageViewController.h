#pragma once

#include "platform/views/ViewController.h"

#include <QList>
#include <functional>

namespace platform {

class PageControl;
class PanGestureRecognizer;
class PageViewController;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual ViewController *viewControllerBefore(PageViewController *pager, ViewController *page) = 0;
    virtual ViewController *viewControllerAfter(PageViewController *pager, ViewController *page) = 0;
    // The page indicator's count and current page; a count of 0 hides the indicator.
    virtual int presentationCount(PageViewController *) { return 0; }
    virtual int presentationIndex(PageViewController *) { return 0; }
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void willTransitionTo(PageViewController *, ViewController *) {}
    virtual void didFinishAnimating(PageViewController *, bool /*finished*/, ViewController * /*previous*/,
                                    bool /*completed*/) {}
};

// Shows one page at a time, with its neighbours one horizontal swipe away; the pages come from
// the data source. A pan on the pager swipes; a leftward swipe shows the next page.
class PageViewController : public ViewController {
    Q_OBJECT
public:
    enum class Direction { Forward, Reverse };

    explicit PageViewController(QObject *parent = nullptr);

    void setDataSource(PageViewControllerDataSource *source) { m_dataSource = source; }
    void setDelegate(PageViewControllerDelegate *delegate) { m_delegate = delegate; }
    QList<ViewController *> viewControllers() const;
    // Takes ownership of the pages it is given; a page no longer shown is kept by its owner.
    void setViewControllers(const QList<ViewController *> &pages, Direction direction, bool animated,
                            std::function<void(bool)> completion = {});
    // The swipe to the neighbour, as a finger would do it; false when there is none.
    bool showNeighbour(Direction direction);
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }
    PageControl *pageControl() const { return m_pageControl; }
    // Where the pager rests: the page's width while no swipe runs, as a paging scroll view holding
    // three pages would say.
    double restingOffset() const;
    double contentOffsetX() const { return m_offset; }
    void updatePageControl();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void show(ViewController *page);
    void panned();

    PageViewControllerDataSource *m_dataSource = nullptr;
    PageViewControllerDelegate *m_delegate = nullptr;
    ViewController *m_current = nullptr;
    PageControl *m_pageControl = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
    double m_offset = 0;
};

} // namespace platform
