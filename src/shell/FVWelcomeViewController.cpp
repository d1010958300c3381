/*
 * Builds the guide's pages as child controllers in a row and keeps the scroll view and the page
 * control in step. Scrolling works out the page from the offset and passes it to the page control;
 * a change of the page control scrolls back the other way. While layout or a size change moves the
 * offset, m_placingPages mutes the scroll callback so that the page control keeps the page to
 * return to. Both ways out, completing and skipping, meet in finishGuideWithEvent, which reports
 * the event and uses up the callback.
 */
#include "shell/FVWelcomeViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "service/ServiceCommands.h"
#include "shell/FVWelcomePages.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <cmath>

FVWelcomeViewController::FVWelcomeViewController(QObject *parent) : FVBaseViewController(parent)
{
    setApplicationTheme(FVThemeManager::blackTheme);
}

FVWelcomeViewController::~FVWelcomeViewController() = default;

void FVWelcomeViewController::loadView()
{
    // The screen size is only a starting size; viewDidLayoutSubviews places everything again from
    // the real bounds.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_scrollView = new platform::ScrollView(root);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(this);
    m_pageControl = new platform::PageControl(root);
    m_skipButton = new platform::Button(platform::Button::Type::System, root);
    m_skipButton->setTitle(platform::localized(QStringLiteral("Skip")));
    // The actions hold the guide through a QPointer, so a press that arrives after the guide is
    // deleted does nothing.
    QPointer<FVWelcomeViewController> self(this);
    m_skipButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->skipGuide();
    });
    m_pageControl->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->pageControlValueDidChange();
    });
    // The position in this list is the page number used everywhere else, counted from 0: it sets
    // the page's place in the row and its dot.
    m_pages = {new FVWelcomePage1ViewController, new FVWelcomePage2ViewController, new FVWelcomePage3ViewController,
               new FVWelcomePage4ViewController, new FVWelcomePage5ViewController};
    for (FVBaseViewController *page : std::as_const(m_pages)) {
        // The child is registered before its view goes in and is told of the move last, the usual
        // order for child controllers.
        addChildViewController(page);
        m_scrollView->addSubview(page->view());
        page->didMoveToParentViewController(this);
    }
    m_pageControl->setNumberOfPages(int(m_pages.size()));
    setView(root);
}

void FVWelcomeViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The pages keep the guide's theme whatever the user picks on the fourth.
    for (FVBaseViewController *page : std::as_const(m_pages))
        page->setApplicationTheme(applicationTheme());
    applicationThemeDidChange();
}

void FVWelcomeViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The guide can also run outside a navigation controller; then there is no bar to hide.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FVWelcomeViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // The page in view before the size changed stays in view.
    const int page = m_pageControl->currentPage();
    // Each of the next steps can move the offset and set off scrollViewDidScroll, which would
    // overwrite the page control's page with one worked out from half-updated sizes.
    m_placingPages = true;
    m_scrollView->setFrame(bounds);
    // With bounds 400 wide, page 2 starts at x 800 and the five pages make a content width of
    // 2000.
    for (int index = 0; index < m_pages.size(); ++index)
        m_pages.at(index)->view()->setFrame(QRectF(bounds.width() * index, 0, bounds.width(), bounds.height()));
    m_scrollView->setContentSize(QSizeF(bounds.width() * double(m_pages.size()), bounds.height()));
    m_scrollView->setContentOffset(QPointF(bounds.width() * page, 0));
    m_placingPages = false;
    // The page control covers the strip from 72 to 44 above the bottom edge. The skip button
    // starts right below it, 88 by 32, leaving 16 to the right and 12 underneath.
    m_pageControl->setFrame(QRectF(0, bounds.height() - 72, bounds.width(), 28));
    m_skipButton->setFrame(QRectF(bounds.width() - 104, bounds.height() - 44, 88, 32));
}

void FVWelcomeViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can come before loadView has made the views coloured below; viewDidLoad calls
    // this again once they exist.
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, FVThemeManager::blackTheme));
    m_skipButton->setTintColor(themes.colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme));
    m_pageControl->setCurrentPageIndicatorTintColor(
        themes.colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme));
    // The other pages' dots: the built-in dark grey would vanish on the black background.
    m_pageControl->setPageIndicatorTintColor(themes.colorForKey(ThemeKey::MainDetailColor, FVThemeManager::blackTheme));
}

int FVWelcomeViewController::currentPage() const
{
    // Without a width the division below has no meaning, so the page control's page stands in, or
    // 0 before there is one.
    if (!m_scrollView || m_scrollView->bounds().width() <= 0)
        return m_pageControl ? m_pageControl->currentPage() : 0;
    // Rounds to the nearest page, so the page changes halfway through a swipe: at width 400,
    // offset 590 gives 1 and offset 610 gives 2.
    return int(std::lround(m_scrollView->contentOffset().x() / m_scrollView->bounds().width()));
}

void FVWelcomeViewController::scrollViewDidScroll(platform::ScrollView *)
{
    if (m_placingPages)
        return;
    const int page = currentPage();
    m_pageControl->setCurrentPage(page);
    // Pages count from 0, so with five pages the button hides at page 4 and comes back when the
    // user swipes away from it.
    m_skipButton->setHidden(m_pageControl->numberOfPages() == page + 1);
}

void FVWelcomeViewController::pageControlValueDidChange()
{
    const QPointF offset = m_scrollView->contentOffset();
    m_scrollView->setContentOffset(QPointF(m_scrollView->bounds().width() * m_pageControl->currentPage(), offset.y()),
                                   true);
}

void FVWelcomeViewController::viewWillTransitionToSize(const QSizeF &size)
{
    // The same page stays in view at the new size.
    const int page = m_pageControl->currentPage();
    // The scroll view still has its old width here. Going from 400 to 800 on page 2 sets the
    // offset to 1600, which currentPage would read as 1600 / 400 = page 4.
    m_placingPages = true;
    m_scrollView->setContentOffset(QPointF(size.width() * page, 0), false);
    m_placingPages = false;
    FVBaseViewController::viewWillTransitionToSize(size);
}

void FVWelcomeViewController::completeGuide()
{
    finishGuideWithEvent(guideCompletedEvent);
}

void FVWelcomeViewController::skipGuide()
{
    finishGuideWithEvent(guideSkippedEvent);
}

// The callback is taken out of m_callback before it runs, so a second call reports its event again
// but does not call back twice. It runs from a local variable, so it may replace m_callback or
// delete the guide.
void FVWelcomeViewController::finishGuideWithEvent(const QString &event)
{
    // The reply handler captures only the event name, not the guide, so it can still log an error
    // after the guide is gone.
    ServiceCommands::registerUserEvent(event, [event](const QVariant &, const platform::Error &error) {
                                          if (!error.isNull())
                                              platform::logLine(QStringLiteral("Error registering event %1: %2")
                                                                    .arg(event, error.localizedDescription()));
                                      });
    // The start-up goes on at once, without waiting for the service.
    if (auto callback = std::exchange(m_callback, {}))
        callback();
}
