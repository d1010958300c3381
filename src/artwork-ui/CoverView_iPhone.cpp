/*
 * Shows one title's cover full screen with zooming, flipping and sideways moves between titles. A
 * new title or side goes through showCoverWithAnimation, which either lays out the stored picture
 * or calls loadCover, whose completion does the layout. Each layout builds a fresh scroll view
 * around a CoverZoomView, swaps it for the old one and only then records the side on screen.
 * m_neededSize decides which stored size is good enough; it starts at 2 and rises to 3 once the
 * user agrees to load the full-size cover. Titles set before the view is loaded wait in
 * m_itemToLoad, and layouts asked for before the first layout pass wait for it.
 */
#include "artwork-ui/CoverView_iPhone.h"

#include "artwork-ui/CoverViewerSupport.h"
#include "artwork-ui/ViewerGestures.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Window.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/FVGestureView.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"

#include <algorithm>

namespace {

// What the scroll view zooms: the cover's area, with the cover at its own size in the middle at
// scale 1. Zooming resizes this view, and the cover grows and shrinks with it.
class CoverZoomView : public platform::View {
public:
    CoverZoomView(const QRectF &frame, const platform::Image &image) : platform::View(frame), m_baseWidth(frame.width())
    {
        m_image = new platform::ImageView(image, this);
        m_image->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
        fitImage();
    }
    platform::ImageView *imageView() const { return m_image; }
    // Derives the zoom from how far the view has grown since it was made. With a base width of 420
    // and a present width of 840 the scale is 2, so a picture 300 wide is drawn 600 wide, centred
    // in the bounds.
    void fitImage()
    {
        const double scale = m_baseWidth > 0 ? bounds().width() / m_baseWidth : 1.0;
        m_image->setFrame(platform::ImageView::imageRect(m_image->image().size() * scale, bounds(),
                                                         platform::ImageView::ContentMode::Center));
    }

private:
    platform::ImageView *m_image;
    // The width at scale 1, fixed at construction; fitImage measures every later width against it.
    double m_baseWidth;
};

// Searches the given scroll view instead of using m_zoomView, because during a slide two scroll
// views exist, each with its own cover. Returns null when there is none.
CoverZoomView *zoomViewOf(platform::ScrollView *scrollView)
{
    for (platform::View *subview : scrollView->subviews())
        if (auto *zoom = dynamic_cast<CoverZoomView *>(subview))
            return zoom;
    return nullptr;
}

// Accepts null, as the first layout has no earlier scroll view to drop. Deletion is left to the
// event loop, so a view is not destroyed in the middle of one of its own callbacks.
void discard(platform::View *view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    view->deleteLater();
}

} // namespace

CoverView_iPhone::CoverView_iPhone(QObject *parent) : FVBaseViewController(parent), m_bars(*this)
{
    navigationItem()->setTitle(platform::localized(QStringLiteral("Cover")));
}

CoverView_iPhone::~CoverView_iPhone()
{
    cancelLoads();
}

void CoverView_iPhone::cancelLoads()
{
    CoverViewerSupport::cancelLoads(m_queue);
}

void CoverView_iPhone::loadView()
{
    auto *root = new FVGestureView;
    root->setClipsToBounds(true);
    setView(root);
}

void CoverView_iPhone::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    platform::View *root = view();
    ViewerGestures::addTapAndDoubleTap(root, [this] { viewDidTap(); }, [this] { viewDidDoubleTap(); });
    ViewerGestures::addSwipes(root, [this](bool toLeft) { swiped(toLeft); }, [this] { verticalSwiped(); });
    applicationThemeDidChange();
}

void CoverView_iPhone::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(ViewerGestures::previewBackgroundColor());
    if (m_zoomView)
        m_zoomView->setBackgroundColor(ViewerGestures::previewBackgroundColor());
    if (m_scrollView)
        m_scrollView->setBackgroundColor(ViewerGestures::previewBackgroundColor());
}

void CoverView_iPhone::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_bars.viewWillAppear(true, animated);
    if (m_itemToLoad) {
        // Copied and cleared first, so the waiting title is applied once and a later appearance
        // does not bring it back. The view is loaded by now, so setItemObj no longer postpones it.
        const CollectionItemPtr item = m_itemToLoad;
        m_itemToLoad.reset();
        setItemObj(item);
    }
}

void CoverView_iPhone::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::coverPreview);
    showBarsWithDuration(0.5);
}

void CoverView_iPhone::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    m_bars.viewWillDisappear();
    // Closing ends the loads: nothing comes back to a viewer that has gone.
    cancelLoads();
    // Only a swipe to another title changes what the details screen shows.
    if (m_delegate && m_originalItem != m_itemObj)
        m_delegate->collectionItemChanged(m_itemObj);
}

void CoverView_iPhone::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_bars.viewDidDisappear();
}

void CoverView_iPhone::setItemObjWithAnimation(const CollectionItemPtr &item, int animation)
{
    if (!isViewLoaded()) {
        // A later call replaces the waiting title. The animation is dropped, since viewWillAppear
        // applies the title with 0.
        m_itemToLoad = item;
        return;
    }
    // A null item does not clear the title: the present one stays and its current side is laid out
    // again.
    if (!item) {
        layoutImageWithAnimation(0, m_isFrontOnScreen);
        return;
    }
    if (item == m_itemObj)
        return;
    // Remembers the first title shown, which viewWillDisappear compares with the last one.
    if (!m_originalItem)
        m_originalItem = item;
    m_itemObj = item;
    // Null images make showCoverWithAnimation read the new title's record; without this it would
    // keep the former title's pictures.
    m_frontCover = {};
    m_backCover = {};
    m_inCollection = item->isInDatabase();
    showCoverWithAnimation(animation, m_isFrontOnScreen);
}

void CoverView_iPhone::showCoverWithAnimation(int animation, bool front)
{
    if (!m_itemObj)
        return;
    const qint64 size = m_itemObj->coverSizeFront(front);
    if (size >= 0 && heldCover(front).isNull())
        heldCover(front) = front ? m_itemObj->frontCover() : m_itemObj->backCover();
    // With m_neededSize at 2, a stored 2 or 3 is laid out at once, while 1 or -1 starts a load for
    // 2. A locked title is never loaded from here and shows whatever is held. During a load the
    // former picture stays up.
    if (CoverViewerSupport::coversLocked(*m_itemObj) || size >= m_neededSize)
        layoutImageWithAnimation(animation, front);
    else
        loadCover(m_neededSize, front, animation);
}

void CoverView_iPhone::loadCover(int size, bool front, int animationWhenDone)
{
    if (!m_itemObj)
        return;
    // A spinner alone: the phone says nothing while it loads.
    ProgressView::showInView(view(), QString::fromUtf8(""));
    if (!m_queue)
        m_queue = CoverViewerSupport::makeLoadQueue(QStringLiteral("CoverView_iPhone"));
    const CollectionItemPtr item = m_itemObj;
    QPointer<CoverView_iPhone> guard(this);
    m_queue->addOperation(CoverViewerSupport::coverLoadOperation(item, front, size, [guard, item, front, animationWhenDone] {
        if (!guard)
            return;
        // Removed before the title is compared, so a load for a title left behind still takes its
        // spinner down.
        ProgressView::removeFromView(guard->view());
        // Loads are not cancelled by later ones: one for a title left behind changes nothing.
        if (guard->m_itemObj != item)
            return;
        // Replaces a smaller picture already held. The side is the one the load was asked for,
        // even if another is on screen by now.
        guard->heldCover(front) = front ? item->frontCover() : item->backCover();
        guard->layoutImageWithAnimation(animationWhenDone, front);
    }));
}

void CoverView_iPhone::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Set before the postponed layout runs, or that layout would postpone itself again.
    m_viewDidLayout = true;
    if (m_needLayoutImage) {
        m_needLayoutImage = false;
        layoutImageWithAnimation(0, m_isFrontOnScreen);
    }
}

void CoverView_iPhone::layoutImageWithAnimation(int animation, bool front)
{
    if (!m_viewDidLayout) {
        m_needLayoutImage = true;
        return;
    }
    const qint64 size = m_itemObj ? m_itemObj->coverSizeFront(front) : -1;
    // Only size 3 may stay zoomed in; with a smaller one scrollViewDidEndZooming goes back and
    // offers the full-size cover.
    m_allowZooming = size == 3;
    updateFlipButton();

    platform::View *root = view();
    const QRectF bounds = root->bounds();
    const double W = bounds.width();
    const double H = bounds.height();
    const QImage &image = heldCover(front);
    const double w = image.width();
    const double h = image.height();
    // A cover wider than the screen gets its own width and, if it is at least as tall too, a
    // height in the screen's proportions. On a 400 x 800 screen a 1000 x 1400 cover gives 1000 x
    // 2000, which fits the screen exactly at scale 0.4. A 300 x 400 cover gives 420 x 800 instead,
    // so its fitted scale is about 0.95. The lower limit of 1 keeps a zero screen width out of the
    // division.
    auto *imageView = new CoverZoomView(QRectF(w > W ? 0 : 10, 0, w > W ? w : W + 20, h < H ? H : H * w / std::max(1.0, W)),
                                        platform::Image(image, 1.0));

    auto *scroll = new platform::ScrollView(bounds);
    scroll->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The delegate names the view to zoom, so both it and the cover are in place before the zoom
    // scale is set.
    scroll->setDelegate(this);
    scroll->addSubview(imageView);
    // At the fitted scale the scroll view takes no input. Zooming in by double tap or with
    // animation 5 turns it on.
    scroll->setUserInteractionEnabled(false);
    scroll->setContentSize(imageView->frame().size());
    // The scale at which the zoom view is as wide as the screen. The divisor is never zero: it is
    // either W + 20 or the width of a picture wider than the screen.
    scroll->setMinimumZoomScale(W / imageView->frame().width());
    scroll->setZoomScale(scroll->minimumZoomScale());
    scroll->setBackgroundColor(ViewerGestures::previewBackgroundColor());
    imageView->setBackgroundColor(ViewerGestures::previewBackgroundColor());

    // The members move on to the new views before any animation starts, while the old scroll view
    // is kept here until its exit is done. The weak pointer covers its being deleted earlier.
    QPointer<platform::ScrollView> old = m_scrollView;
    m_scrollView = scroll;
    m_zoomView = imageView;
    m_imageView = imageView->imageView();
    if (animation == 1 || animation == 2) {
        // On a screen 400 wide, animation 1 starts the new cover at 400 and moves it to 0 while
        // the old one goes to -400. Animation 2 mirrors this.
        const double shift = animation == 1 ? W : -W;
        scroll->setFrame(bounds.translated(shift, 0));
        root->addSubview(scroll);
        platform::View::animate(0.3, [scroll, old, bounds, shift] {
            scroll->setFrame(bounds);
            if (old)
                old->setFrame(bounds.translated(-shift, 0));
        }, [old](bool) { discard(old); });
    } else if (animation == 3 || animation == 4) {
        // The window shows through while the two pictures cross: it takes the viewer's colour.
        QPointer<platform::Window> window = platform::Window::windowOf(root);
        // Kept so that the completion can give the window its own colour back.
        const QColor former = window ? window->backgroundColor() : QColor();
        if (window)
            window->setBackgroundColor(ViewerGestures::previewBackgroundColor());
        // The swap happens inside the transition, so that the dissolve runs from the old picture
        // to the new one.
        platform::View::transition(root, 0.3, platform::View::Transition::CrossDissolve, [root, scroll, old] {
            root->addSubview(scroll);
            discard(old);
        }, [window, former](bool) {
            if (window)
                window->setBackgroundColor(former);
        });
    } else {
        root->addSubview(scroll);
        discard(old);
        // Used after the user agreed to load the full-size cover: it opens zoomed in, which is
        // what the zoom attempt asked for.
        if (animation == 5) {
            scroll->setUserInteractionEnabled(true);
            scroll->setZoomScale(scroll->maximumZoomScale(), true);
        }
    }
    // Changes only when the side is really laid out. While a flip waits for its load, pressing the
    // button again therefore asks for the same side.
    m_isFrontOnScreen = front;
    // Comes last because a scroll view added afterwards would cover the banner. With m_neededSize
    // at 2, a locked cover stored at 1 is marked, but one stored at 2 is not.
    setShowLockedInfo(m_itemObj && CoverViewerSupport::coversLocked(*m_itemObj) && size < m_neededSize);
}

void CoverView_iPhone::updateFlipButton()
{
    // A back size of -1 means there is no back cover to flip to. An existing button is kept, as
    // its title is the same for both sides.
    if (m_itemObj && m_itemObj->backCoverSize() != -1) {
        if (!navigationItem()->rightBarButtonItem())
            navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
                platform::localized(QStringLiteral("Flip")), platform::BarButtonItem::Style::Plain,
                [this](platform::BarButtonItem *) { flipPressed(); }, this));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

void CoverView_iPhone::setShowLockedInfo(bool show)
{
    if (!show) {
        if (m_lockedView)
            m_lockedView->setHidden(true);
        return;
    }
    platform::View *root = view();
    // The banner is built on first use and afterwards only hidden or shown.
    if (!m_lockedView) {
        const QRectF frame = root->frame();
        auto *banner = new platform::View(QRectF(0, frame.height() - 20, frame.width(), 20));
        // The flexible top margin keeps the strip at the bottom edge when the root view changes
        // height.
        banner->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleTopMargin);
        banner->setBackgroundColor(QColor::fromRgbF(0.9, 0.2, 0.2, 0.4));
        auto *label = new platform::Label(platform::localized(QStringLiteral("Cover is locked")), banner);
        label->setFrame(banner->bounds());
        label->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        label->setTextColor(Qt::white);
        label->setBackgroundColor(Qt::transparent);
        label->setFont(platform::Label::systemFont(12, true));
        label->setTextAlignment(Qt::AlignCenter);
        root->addSubview(banner);
        m_lockedView = banner;
    }
    m_lockedView->setHidden(false);
    // Each layout adds a new scroll view above the existing subviews, so the banner has to be
    // raised again.
    root->bringSubviewToFront(m_lockedView);
}

void CoverView_iPhone::flipPressed()
{
    // Passes on the side wanted without changing m_isFrontOnScreen, which the layout does once the
    // picture is there.
    showCoverWithAnimation(m_isFrontOnScreen ? 3 : 4, !m_isFrontOnScreen);
}

void CoverView_iPhone::verticalSwiped()
{
    // The button is absent without a back cover, but the swipe is not, and flipPressed does not
    // check.
    if (m_itemObj && m_itemObj->backCoverSize() != -1)
        flipPressed();
}

void CoverView_iPhone::swiped(bool toLeft)
{
    if (!m_inCollection || !m_itemObj)
        return;
    CoverViewerSupport::showNeighbourInShownList(this, m_itemObj->serviceId(), toLeft, m_isFrontOnScreen,
                                                 [this, toLeft](const CollectionItemPtr &next) {
        // Agreeing to a full-size load raised this to 3 for the former title; without the reset
        // the next one would be loaded at full size unasked.
        m_neededSize = 2;
        // Set before the title, because setItemObjWithAnimation shows the side this flag names.
        m_isFrontOnScreen = true;
        setItemObjWithAnimation(next, toLeft ? 1 : 2);
    });
}

void CoverView_iPhone::viewDidDoubleTap()
{
    if (!m_scrollView)
        return;
    if (m_scrollView->zoomScale() < m_scrollView->maximumZoomScale()) {
        // Lets the enlarged cover be dragged. If the cover is below full size,
        // scrollViewDidEndZooming takes the zoom back and calls triesToZoom.
        m_scrollView->setUserInteractionEnabled(true);
        m_scrollView->setZoomScale(m_scrollView->maximumZoomScale(), true);
    } else {
        m_scrollView->setUserInteractionEnabled(false);
        m_scrollView->setZoomScale(m_scrollView->minimumZoomScale(), true);
    }
}

void CoverView_iPhone::triesToZoom()
{
    // Without a title, or when it reports being offline, no load is offered.
    if (!m_itemObj || m_itemObj->isOfflineShowError(false))
        return;
    // A locked cover cannot be had at full size, so the banner answers the zoom in place of the
    // question.
    if (CoverViewerSupport::coversLocked(*m_itemObj)) {
        setShowLockedInfo(true);
        return;
    }
    // The question may still be open when the viewer is gone, so its answer checks this pointer
    // first.
    QPointer<CoverView_iPhone> guard(this);
    CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Load full-size cover")) + QStringLiteral("\n(~190 kB)?"), QString(),
        QList<AlertAction>{{platform::localized(QStringLiteral("No")), AlertAction::Style::Cancel, {}},
                           {platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default,
                            [guard](const AlertAction &) {
                                if (!guard)
                                    return;
                                guard->loadCover(3, guard->m_isFrontOnScreen, 5);
                                // From now on the other side has to be full size as well: flipping
                                // to a back cover stored at 2 starts a load for 3. A sideways
                                // swipe ends this.
                                guard->m_neededSize = 3;
                            }}})
        ->show();
}

platform::View *CoverView_iPhone::viewForZoomingInScrollView(platform::ScrollView *scrollView)
{
    // The scroll view's own cover: an old one may still be sliding out.
    return zoomViewOf(scrollView);
}

void CoverView_iPhone::scrollViewDidZoom(platform::ScrollView *scrollView)
{
    CoverZoomView *content = zoomViewOf(scrollView);
    if (!content)
        return;
    const QSizeF bounds = scrollView->bounds().size();
    const QSizeF size = scrollView->contentSize();
    // Centres content smaller than the screen and leaves larger content starting at 0. With a
    // height of 800 and content 760 high, the centre is 20 + 380 = 400; with content 2000 high it
    // is 0 + 1000.
    content->setCenter(QPointF(std::max(0.0, (bounds.width() - size.width()) / 2) + size.width() / 2,
                               std::max(0.0, (bounds.height() - size.height()) / 2) + size.height() / 2));
    // The zoom view has its new size by now, so the picture inside is scaled to match.
    content->fitImage();
}

void CoverView_iPhone::scrollViewDidEndZooming(platform::ScrollView *scrollView, platform::View *, double scale)
{
    hideBarsAnimated();
    // Going back ends at the minimum scale, which fails this test, so the question is not asked a
    // second time.
    if (!m_allowZooming && scale > scrollView->minimumZoomScale()) {
        scrollView->setZoomScale(scrollView->minimumZoomScale(), true);
        if (!m_allowZooming)
            triesToZoom();
    } else {
        // Nudging the scale makes the scroll view settle its content at the new scale.
        scrollView->setZoomScale(scale + 0.01);
        scrollView->setZoomScale(scale);
    }
}

void CoverView_iPhone::scrollViewWillBeginDragging(platform::ScrollView *)
{
    // Zooming hides the bars, and starting to drag the enlarged cover brings them back.
    setBarsHidden(false, true);
}
