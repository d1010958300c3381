/*
 * Loads one image of a model into a zooming scroll view and keeps it centred at whatever scale it
 * has. viewDidLoad connects the image observer and starts the load; the arriving image asks for a
 * layout pass, and that pass sets the zoom range once and then centres. Zooming also leads back
 * into layout, so the centring is done in one place. The model and the selection mode should be
 * set before the view loads, because viewDidLoad reads both.
 */
#include "artwork-ui/PosterPreviewViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>

PosterPreviewViewController::PosterPreviewViewController(QObject *parent) : FVBaseViewController(parent), m_bars(*this)
{
}

PosterPreviewViewController::~PosterPreviewViewController()
{
    // Cut here, before the members and the base class go, so an image change during teardown
    // cannot call showLoadedImage on a half-destroyed object.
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
    // The single tap waits until the double tap has failed; otherwise the first tap of a double
    // would already toggle the bars.
    tap->requireToFail(doubleTap);
    view()->addGestureRecognizer(doubleTap);
    view()->addGestureRecognizer(tap);
    // A mode other than 0 or 1 leaves the title as it is.
    if (m_imageSelectionMode == 0)
        navigationItem()->setTitle(platform::localized(QStringLiteral("Poster")));
    else if (m_imageSelectionMode == 1)
        navigationItem()->setTitle(platform::localized(QStringLiteral("Backdrop")));
    // Connected before the load starts, so that an image delivered at once is noticed as well.
    m_imageObserver = QObject::connect(m_imageView, &platform::ImageView::imageChanged, this, [this] { showLoadedImage(); });
    loadPreviewImage();
    applicationThemeDidChange();
}

// setPosterModel only stores the model, so a model set after the view has loaded needs a call to
// this method to be shown.
void PosterPreviewViewController::loadPreviewImage()
{
    if (!isViewLoaded())
        return;
    // Without a model there is nothing to wait for: the themed background stays empty.
    if (!m_posterModel)
        return;
    // The old image is cleared before the progress view goes up. In the other order, a change
    // signal from the clearing would run showLoadedImage and take the progress view away again.
    m_imageView->setImage({});
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    m_posterModel->loadImageForPreview(true, m_imageView, view(), QSizeF());
}

void PosterPreviewViewController::showLoadedImage()
{
    if (!isViewLoaded())
        return;
    // Removed before the image is tested, so a failed load does not leave the progress view
    // standing.
    ProgressView::removeFromView(view());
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
    // The flag stays false until both the image and the screen have a size, so passes that come
    // before the image leave the zoom alone and a later one does the setup.
    if (!m_initialSetupDone && !image.isNull()) {
        const QSizeF screen = view()->bounds().size();
        const QSizeF own = image.size();
        if (!screen.isEmpty() && !own.isEmpty()) {
            // The zoom works on the image view's size at scale 1.
            if (qFuzzyCompare(m_scrollView->zoomScale(), 1.0))
                m_imageView->setFrame(QRectF(QPointF(), own));
            // The tighter axis decides: a 2000 x 3000 image on a 400 x 800 screen gives min(0.2,
            // 0.267) = 0.2, so it shows at 400 x 600.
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
    // With that 400 x 600 image in the 400 x 800 view, left is 0 and top is (800 - 600) / 2 = 100.
    // The content size below counts the margin on both sides and comes to 400 x 800.
    m_imageViewLeft = outer.width() > inner.width() ? (outer.width() - inner.width()) / 2 : 0;
    m_imageViewTop = outer.height() > inner.height() ? (outer.height() - inner.height()) / 2 : 0;
    m_imageView->setFrame(QRectF(QPointF(m_imageViewLeft, m_imageViewTop), inner));
    m_scrollView->setContentSize(QSizeF(inner.width() + 2 * m_imageViewLeft, inner.height() + 2 * m_imageViewTop));
}

platform::View *PosterPreviewViewController::viewForZoomingInScrollView(platform::ScrollView *)
{
    return m_imageView;
}

void PosterPreviewViewController::scrollViewDidZoom(platform::ScrollView *)
{
    view()->setNeedsLayout();
    // Layout is forced at once rather than left for later, so the centring keeps step with the
    // changing scale.
    view()->layoutIfNeeded();
}

void PosterPreviewViewController::scrollViewWillBeginDragging(platform::ScrollView *)
{
    if (m_bars.barsHidden())
        m_bars.setBarsHidden(false, true);
}

void PosterPreviewViewController::scrollViewDidEndZooming(platform::ScrollView *, platform::View *, double)
{
    if (!m_bars.barsHidden())
        m_bars.hideBarsAnimated();
}

void PosterPreviewViewController::viewDidTap()
{
    m_bars.toggleBarsHiddenAnimated();
}

void PosterPreviewViewController::viewDidDoubleTap()
{
    const bool zoomIn = m_scrollView->zoomScale() < m_scrollView->maximumZoomScale();
    // The scroll view tells its delegate when the animated zoom ends, and the bars hide then.
    m_scrollView->setZoomScale(zoomIn ? m_scrollView->maximumZoomScale() : m_scrollView->minimumZoomScale(), true);
}

void PosterPreviewViewController::showBarsBriefly()
{
    // Dividing by 1000.0 keeps the fraction: 300 milliseconds become 0.3 seconds, where an integer
    // division would give 0.
    m_bars.showBarsWithDuration(barsHideDelay / 1000.0);
}

void PosterPreviewViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    // Makes the next layout pass work out the fit again, since the minimum zoom was computed for
    // the old screen size.
    m_initialSetupDone = false;
    showBarsBriefly();
}

void PosterPreviewViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_bars.viewWillAppear(true, animated);
}

void PosterPreviewViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    showBarsBriefly();
}

void PosterPreviewViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    m_bars.viewWillDisappear();
}

void PosterPreviewViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_bars.viewDidDisappear();
}
