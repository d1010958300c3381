/*
 * Shows one image full screen in a zooming scroll view, and shows or hides the bars as the user
 * taps, drags and zooms. loadView builds the view tree, layout applies the geometry that fit
 * computes, and the scroll view's delegate calls keep the image centred while it zooms. The bar
 * helper has to hear of appearing and disappearing, so those overrides pass the calls on to it.
 * Between viewDidAppear and viewWillDisappear the controller also serves as navigation delegate,
 * which lets it supply the closing transition.
 */
#include "artwork-ui/FVBackdropViewController.h"

#include "artwork-ui/ViewerGestures.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationItem.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/transitions/FVTransitionFromBackdrop.h"

#include <QtGlobal>
#include <algorithm>

FVBackdropViewController::FVBackdropViewController(const QImage &backdrop, QObject *parent)
    : FVBaseViewController(parent), m_backdrop(backdrop), m_bars(*this)
{
}

// The smaller of the two ratios sets the scale, so the other axis overflows and is cropped. A 1600
// x 900 image in a 400 x 900 view has ratios 4 and 1: the size is 1600 x 900, the minimum zoom 400
// / 1600 = 0.25 and the offset (600, 0).
std::optional<FVBackdropViewController::Fit> FVBackdropViewController::fit(const QSizeF &image, const QSizeF &bounds)
{
    const double w = image.width();
    const double h = image.height();
    const double W = bounds.width();
    const double H = bounds.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return std::nullopt;
    const double rw = w / W;
    const double rh = h / H;
    Fit fit;
    if (rw > rh) {
        // Wider than the view in proportion: as high as the view, cropped at the sides.
        fit.size = QSizeF(w / rh, H);
        fit.minimumZoomScale = std::min(1.0, W / fit.size.width());
    } else {
        // 1920 x 1080 in 1000 x 500 has ratios 1.92 and 2.16: the size is 1000 x 562.5, the
        // minimum zoom about 0.89 and the offset (0, 31.25). Equal ratios come here too and give a
        // minimum of about 1, which leaves nothing to zoom out to.
        fit.size = QSizeF(W, h / rw);
        fit.minimumZoomScale = std::min(1.0, H / fit.size.height());
    }
    fit.contentOffset = QPointF((fit.size.width() - W) / 2, (fit.size.height() - H) / 2);
    return fit;
}

void FVBackdropViewController::loadView()
{
    auto *root = new platform::View;
    root->setClipsToBounds(true);
    auto *scroll = new platform::ScrollView(root->bounds(), root);
    scroll->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    scroll->setDelegate(this);
    auto *image = new platform::ImageView(platform::Image(m_backdrop), scroll);
    image->setContentMode(platform::ImageView::ContentMode::AspectFill);
    // Both members are QPointers and turn null once their view is destroyed, which is why the
    // later methods test them before use.
    m_scrollView = scroll;
    m_imageView = image;
    setView(root);
}

void FVBackdropViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    ViewerGestures::addTapAndDoubleTap(view(), [this] { viewDidTap(); }, [this] { viewDidDoubleTap(); });
    navigationItem()->setTitle(platform::localized(QStringLiteral("Backdrop")));
    // The bar shows no title over the backdrop: the item on top as the viewer loads goes blank.
    if (platform::NavigationController *navigation = navigationController())
        if (platform::NavigationItem *top = navigation->navigationBar()->topItem())
            top->setTitle(QString());
    // Called by hand now that the view exists, since the method does nothing to the colours before
    // that.
    applicationThemeDidChange();
}

void FVBackdropViewController::viewWillLayoutSubviews()
{
    FVBaseViewController::viewWillLayoutSubviews();
    if (!m_scrollView || !m_imageView)
        return;
    m_scrollView->setFrame(view()->bounds());
    // The scale returns to 1 before the sizes are set, because the frame and content size from fit
    // are measured at that scale. A layout pass therefore drops the current zoom.
    m_scrollView->setZoomScale(1.0);
    const auto fitted = fit(m_backdrop.size(), view()->bounds().size());
    if (!fitted)
        return;
    m_imageView->setFrame(QRectF(QPointF(), fitted->size));
    m_scrollView->setContentSize(fitted->size);
    m_scrollView->setMaximumZoomScale(1.0);
    m_scrollView->setMinimumZoomScale(fitted->minimumZoomScale);
    m_scrollView->setContentOffset(fitted->contentOffset);
}

void FVBackdropViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const QColor background = ViewerGestures::previewBackgroundColor();
    view()->setBackgroundColor(background);
    if (m_scrollView)
        m_scrollView->setBackgroundColor(background);
}

void FVBackdropViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    showBarsWithDuration(1.0);
}

void FVBackdropViewController::viewDidTap()
{
    toggleBarsHiddenAnimated();
}

void FVBackdropViewController::viewDidDoubleTap()
{
    if (!m_scrollView)
        return;
    // Below the largest scale, a double tap goes to the largest; once there, it goes out to the
    // whole image.
    if (m_scrollView->zoomScale() < m_scrollView->maximumZoomScale())
        m_scrollView->setZoomScale(m_scrollView->maximumZoomScale(), true);
    else
        m_scrollView->setZoomScale(m_scrollView->minimumZoomScale(), true);
}

platform::View *FVBackdropViewController::viewForZoomingInScrollView(platform::ScrollView *)
{
    return m_imageView;
}

void FVBackdropViewController::scrollViewDidZoom(platform::ScrollView *scrollView)
{
    if (!m_imageView)
        return;
    // Smaller than the view on an axis, the backdrop sits in the middle of it.
    const QSizeF bounds = scrollView->bounds().size();
    const QSizeF content = scrollView->contentSize();
    // In a 400 x 900 view with content zoomed to 400 x 225, the centre is (200, 337.5 + 112.5 =
    // 450). On an axis where the content is larger, the margin is 0 and the centre is simply half
    // the content.
    m_imageView->setCenter(QPointF(std::max(0.0, (bounds.width() - content.width()) / 2) + content.width() / 2,
                                   std::max(0.0, (bounds.height() - content.height()) / 2) + content.height() / 2));
}

void FVBackdropViewController::scrollViewDidEndZooming(platform::ScrollView *, platform::View *, double)
{
    hideBarsAnimated();
}

void FVBackdropViewController::scrollViewWillBeginDragging(platform::ScrollView *)
{
    setBarsHidden(false, true);
}

void FVBackdropViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_bars.viewWillAppear(false, animated);
}

void FVBackdropViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::backdropPreview);
    // Only once on screen: the details screen gives up the delegate when it disappears.
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setDelegate(this);
        m_delegateOf = navigation;
    }
    showBarsWithDuration(0.5);
}

void FVBackdropViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    m_bars.viewWillDisappear();
    // The navigation controller remembered in viewDidAppear takes precedence over the current one.
    // The delegate is cleared only while it is still this object, so one that another screen has
    // set in the meantime stays.
    platform::NavigationController *navigation = m_delegateOf ? m_delegateOf.data() : navigationController();
    if (navigation && navigation->delegate() == this)
        navigation->setDelegate(nullptr);
    m_delegateOf = nullptr;
}

void FVBackdropViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_bars.viewDidDisappear();
}

platform::ViewControllerAnimatedTransitioning *FVBackdropViewController::animationControllerForOperation(
    platform::NavigationController *, Operation, platform::ViewController *from, platform::ViewController *)
{
    // Only a transition that leaves this screen gets the custom animation; null leaves the choice
    // to the navigation controller's ordinary one.
    if (from == this && m_customTransitionEnabled)
        return new FVTransitionFromBackdrop;
    return nullptr;
}
