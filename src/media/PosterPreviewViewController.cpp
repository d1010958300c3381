/*
 * Shows a poster or backdrop that can be zoomed, with a navigation bar that hides itself. The
 * model loads the image into the image view, whose change signal leads to showLoadedImage and a
 * new layout pass. That pass sets the zoom range once per image view size and centres the image;
 * each zoom step asks for another pass. Taps, drags, the end of a zoom and a timer show or hide
 * the bar through setBarsHidden, which keeps m_barsHidden in step.
 */
#include "media/PosterPreviewViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/EventClock.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>

PosterPreviewViewController::PosterPreviewViewController(QObject *parent) : FVBaseViewController(parent)
{
    m_hideBarsTimer = new platform::ClockTimer(
        [this] {
            // The bars may have been hidden by a tap or zoom before the timer fires.
            if (!m_barsHidden)
                setBarsHidden(true, true);
        },
        this);
}

PosterPreviewViewController::~PosterPreviewViewController()
{
    QObject::disconnect(m_imageObserver);
}

void PosterPreviewViewController::loadView()
{
    auto *root = new platform::View;
    auto *scroll = new platform::ScrollView(root);
    scroll->setFrame(root->bounds());
    scroll->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    scroll->setDelegate(this);
    auto *image = new platform::ImageView(scroll);
    image->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    m_scrollView = scroll;
    m_imageView = image;
    setView(root);
}

void PosterPreviewViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto *doubleTap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidDoubleTap(); });
    doubleTap->setNumberOfTapsRequired(2);
    auto *tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); });
    // A single tap waits until a double tap is ruled out; otherwise each double tap would also
    // toggle the bars.
    tap->requireToFail(doubleTap);
    view()->addGestureRecognizer(doubleTap);
    view()->addGestureRecognizer(tap);
    if (m_imageSelectionMode == 0)
        navigationItem()->setTitle(platform::localized(QStringLiteral("Poster")));
    else if (m_imageSelectionMode == 1)
        navigationItem()->setTitle(platform::localized(QStringLiteral("Backdrop")));
    // Connected before the load starts, so an image delivered at once is not missed.
    m_imageObserver = QObject::connect(m_imageView, &platform::ImageView::imageChanged, this, [this] { showLoadedImage(); });
    loadPreviewImage();
    applicationThemeDidChange();
}

void PosterPreviewViewController::loadPreviewImage()
{
    if (!isViewLoaded())
        return;
    // Without a model there is nothing to wait for: the themed background stays empty.
    if (!m_posterModel)
        return;
    // Clears the old image before the progress view appears: a change signal from the clearing
    // ends in showLoadedImage, which removes the progress view.
    m_imageView->setImage({});
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    m_posterModel->loadImageForPreview(true, m_imageView, view(), QSizeF());
}

void PosterPreviewViewController::showLoadedImage()
{
    if (!isViewLoaded())
        return;
    ProgressView::removeFromView(view());
    // An empty image still ends the progress display, but there is nothing to lay out.
    if (m_imageView->image().isNull())
        return;
    view()->setNeedsLayout();
}

void PosterPreviewViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::CoverPreviewBackgroundColor, applicationTheme());
    m_scrollView->setBackgroundColor(background);
    view()->setBackgroundColor(background);
}

void PosterPreviewViewController::viewWillLayoutSubviews()
{
    FVBaseViewController::viewWillLayoutSubviews();
    m_scrollView->setFrame(view()->bounds());
    const platform::Image image = m_imageView->image();
    if (!m_initialSetupDone && !image.isNull()) {
        const QSizeF screen = view()->bounds().size();
        const QSizeF own = image.size();
        // An empty size would mean a division by zero below. The setup flag stays false, so a
        // later pass tries again.
        if (!screen.isEmpty() && !own.isEmpty()) {
            // The zoom works on the image view's size at scale 1.
            if (qFuzzyCompare(m_scrollView->zoomScale(), 1.0))
                m_imageView->setFrame(QRectF(QPointF(), own));
            // The smaller ratio makes the whole image fit. An image of 1000 by 1500 in a view of
            // 400 by 800 gives 0.4 and 0.533, so 0.4 is used and the image becomes 400 by 600.
            const double fit = qMin(screen.width() / own.width(), screen.height() / own.height());
            m_scrollView->setMaximumZoomScale(1.0);
            m_scrollView->setMinimumZoomScale(fit);
            m_scrollView->setZoomScale(fit);
            m_initialSetupDone = true;
        }
    }
    // Centring: a smaller image keeps equal distances to the edges.
    const QSizeF outer = m_scrollView->frame().size();
    const QSizeF inner = m_imageView->frame().size();
    // With 400 by 600 in 400 by 800 the left margin is 0 and the top margin 100. An image larger
    // than the view gets no margin and is scrolled instead.
    m_imageViewLeft = outer.width() > inner.width() ? (outer.width() - inner.width()) / 2 : 0;
    m_imageViewTop = outer.height() > inner.height() ? (outer.height() - inner.height()) / 2 : 0;
    m_imageView->setFrame(QRectF(QPointF(m_imageViewLeft, m_imageViewTop), inner));
    // The margins count on both sides, so the content is at least as large as the scroll view: 600
    // + 2 * 100 = 800.
    m_scrollView->setContentSize(QSizeF(inner.width() + 2 * m_imageViewLeft, inner.height() + 2 * m_imageViewTop));
}

platform::View *PosterPreviewViewController::viewForZoomingInScrollView(platform::ScrollView *)
{
    return m_imageView;
}

void PosterPreviewViewController::scrollViewDidZoom(platform::ScrollView *)
{
    // The layout runs at once, so the image stays centred during the zoom.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void PosterPreviewViewController::scrollViewWillBeginDragging(platform::ScrollView *)
{
    if (m_barsHidden)
        setBarsHidden(false, true);
}

void PosterPreviewViewController::scrollViewDidEndZooming(platform::ScrollView *, platform::View *, double)
{
    if (!m_barsHidden)
        setBarsHidden(true, true);
}

void PosterPreviewViewController::viewDidTap()
{
    setBarsHidden(!m_barsHidden, true);
}

void PosterPreviewViewController::viewDidDoubleTap()
{
    // Below the maximum a double tap zooms in fully; at the maximum it returns to the fitted size.
    const bool zoomIn = m_scrollView->zoomScale() < m_scrollView->maximumZoomScale();
    m_scrollView->setZoomScale(zoomIn ? m_scrollView->maximumZoomScale() : m_scrollView->minimumZoomScale(), true);
    // Ends a double tap like a pinch, with the bars hidden.
    scrollViewDidEndZooming(m_scrollView, m_imageView, m_scrollView->zoomScale());
}

void PosterPreviewViewController::setBarsHidden(bool hidden, bool animated)
{
    // The flag changes even without a navigation controller, so taps keep toggling it.
    m_barsHidden = hidden;
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(hidden, animated);
}

void PosterPreviewViewController::showBarsBriefly()
{
    if (m_barsHidden)
        setBarsHidden(false, false);
    // Restarts the delay, so a size change soon after appearing grants the full time again.
    m_hideBarsTimer->stop();
    m_hideBarsTimer->start(barsHideDelay);
}

void PosterPreviewViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    // The fit depends on the view's size, so the next layout pass must work it out anew.
    m_initialSetupDone = false;
    showBarsBriefly();
}

void PosterPreviewViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    showBarsBriefly();
}

void PosterPreviewViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // Keeps the timer from hiding the bar once this screen is leaving.
    m_hideBarsTimer->stop();
}

void PosterPreviewViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    if (m_barsHidden)
        setBarsHidden(false, false);
}
