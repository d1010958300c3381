/*
 * Shows one title's cover full screen and lets the user flip it or move to a neighbouring title.
 * Opening the screen, a flip and a sideways swipe all end in showCover, which uses the encoded
 * cover already held, else the record's, else starts a load that fills the held bytes when it
 * completes. placeCoverAnimated then decodes and puts up the picture, or waits for the first
 * layout. Flips and swipes set m_animation before showCover, because the placement may come only
 * after a load. The held covers belong to m_itemObj, so they have to be cleared when it changes.
 */
#include "artwork-ui/CoverView.h"

#include "artwork-ui/CoverViewerSupport.h"
#include "artwork-ui/ViewerGestures.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/controls/FVGestureView.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"

CoverView::CoverView(QObject *parent) : FVBaseViewController(parent), m_bars(*this) {}

CoverView::~CoverView()
{
    cancelLoads();
}

void CoverView::cancelLoads()
{
    CoverViewerSupport::cancelLoads(m_queue);
}

void CoverView::setItemObj(const CollectionItemPtr &item)
{
    // The held covers are left alone here; swiped clears them itself after changing the title.
    m_itemObj = item;
    m_inCollection = item && item->isInDatabase();
}

void CoverView::loadView()
{
    auto *root = new FVGestureView;
    root->setClipsToBounds(true);
    auto *image = new platform::ImageView(root);
    image->setFrame(root->bounds());
    image->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // Center suits a picture that placeCoverAnimated has already decoded to fit the view.
    image->setContentMode(platform::ImageView::ContentMode::Center);
    m_imageView = image;
    setView(root);
}

void CoverView::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Cover")));
    view()->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); }));
    ViewerGestures::addSwipes(view(), [this](bool toLeft) { swiped(toLeft); }, [this] { verticalSwiped(); });
    applicationThemeDidChange();
}

void CoverView::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view exists. Nothing is lost, since viewDidLoad calls
    // this method again.
    if (!isViewLoaded())
        return;
    const QColor background = ViewerGestures::previewBackgroundColor();
    view()->setBackgroundColor(background);
    if (m_imageView)
        m_imageView->setBackgroundColor(background);
}

void CoverView::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_bars.viewWillAppear(true, animated);
    // The button is set up before showCover because a cover that has to be loaded is placed, and
    // its button refreshed, only later.
    createButtons();
    showCover();
}

void CoverView::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::coverPreview);
    showBarsWithDuration(0.5);
}

void CoverView::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    m_bars.viewWillDisappear();
    // Closing ends the loads: nothing comes back to a viewer that has gone.
    cancelLoads();
    if (m_delegate)
        m_delegate->collectionItemChanged(m_itemObj);
}

void CoverView::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    m_bars.viewDidDisappear();
}

void CoverView::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    // The coming size is passed in, as the image view may still have its old bounds; without
    // animation the picture is simply replaced.
    placeCoverAnimated(false, size);
    showBarsWithDuration(1.0);
}

void CoverView::showCover()
{
    if (!m_itemObj)
        return;
    QByteArray &held = heldCover(m_showFront);
    if (held.isEmpty()) {
        const qint64 size = m_itemObj->coverSizeFront(m_showFront);
        // With no bytes held, a stored size of 2 or less, -1 included, is loaded unless the covers
        // are locked. Size 3, or a locked title at whatever size, comes from the record.
        if (size <= 2 && !CoverViewerSupport::coversLocked(*m_itemObj)) {
            loadCoverFromServer();
            return;
        }
        held = m_showFront ? m_itemObj->frontCoverData() : m_itemObj->backCoverData();
    }
    placeCoverAnimated(true, m_imageView ? m_imageView->bounds().size() : QSizeF());
}

void CoverView::loadCoverFromServer()
{
    if (!m_itemObj)
        return;
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    if (!m_queue)
        m_queue = CoverViewerSupport::makeLoadQueue(QStringLiteral("CoverView"));
    // Only the latest request matters here, so operations still in the queue are cancelled before
    // the new one is added.
    m_queue->cancelAllOperations();
    const CollectionItemPtr item = m_itemObj;
    QPointer<CoverView> guard(this);
    auto operation = CoverViewerSupport::coverLoadOperation(item, m_showFront, 3, [guard, item] {
        if (!guard)
            return;
        // The spinner goes before the title is compared; otherwise a load for a title left behind
        // would return early and leave it up.
        ProgressView::removeFromView(guard->view());
        // The viewer may have gone on to another title meanwhile.
        if (guard->m_itemObj != item)
            return;
        guard->heldCover(guard->m_showFront) = guard->m_showFront ? item->frontCoverData() : item->backCoverData();
        guard->placeCoverAnimated(true, guard->m_imageView ? guard->m_imageView->bounds().size() : QSizeF());
    });
    m_queue->addOperation(operation);
}

void CoverView::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    if (m_imageView)
        m_imageView->setFrame(view()->bounds());
    // Has to be set before the placement below, which would otherwise postpone itself again. The
    // image view also has its new frame by then, so its bounds give the right decoding size.
    m_viewDidLayout = true;
    if (m_needLayoutImage) {
        m_needLayoutImage = false;
        placeCoverAnimated(true, m_imageView ? m_imageView->bounds().size() : QSizeF());
    }
}

void CoverView::placeCoverAnimated(bool animated, const QSizeF &size)
{
    if (!m_viewDidLayout) {
        m_needLayoutImage = true;
        return;
    }
    if (!m_imageView)
        return;
    // Decoded once per placement at the size it shows, never at full size.
    const platform::Image image(CoverViewerSupport::decodeToFit(heldCover(m_showFront), size), 1.0);
    platform::ImageView *imageView = m_imageView;
    // A postponed placement is the first one, so it lands here and needs no transition. Later
    // animated placements with m_animation still 0 match no branch and leave the shown picture.
    if (m_firstPresent || !animated) {
        imageView->setImage(image);
    } else if (m_animation == 1 || m_animation == 2) {
        platform::View::transition(imageView, 0.3,
                                   m_animation == 1 ? platform::View::Transition::PushFromLeft
                                                    : platform::View::Transition::PushFromRight,
                                   [imageView, image] { imageView->setImage(image); });
    } else if (m_animation == 3 || m_animation == 4) {
        platform::View::transition(imageView, 0.3, platform::View::Transition::CrossDissolve,
                                   [imageView, image] { imageView->setImage(image); });
    }
    m_firstPresent = false;
    createButtons();
}

bool CoverView::hasOtherSide() const
{
    // A size of -1 means the side has no cover; other sizes count as present even if the picture
    // still has to be loaded.
    return m_itemObj && m_itemObj->coverSizeFront(!m_showFront) != -1;
}

void CoverView::createButtons()
{
    if (!hasOtherSide()) {
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    const QString title = platform::localized(m_showFront ? QStringLiteral("Show Back Cover") : QStringLiteral("Show Front Cover"));
    navigationItem()->setRightBarButtonItem(
        new platform::BarButtonItem(title, platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { flipPressed(); }, this));
}

void CoverView::flipPressed()
{
    // Chosen from the side being left, so it comes before m_showFront is turned over. 3 and 4 give
    // the same dissolve.
    m_animation = m_showFront ? 3 : 4;
    m_showFront = !m_showFront;
    showCover();
}

void CoverView::verticalSwiped()
{
    // flipPressed makes no check of its own, and a swipe, unlike the button, is possible when
    // there is no other side.
    if (hasOtherSide())
        flipPressed();
}

void CoverView::swiped(bool toLeft)
{
    if (!m_inCollection || !m_itemObj)
        return;
    CoverViewerSupport::showNeighbourInShownList(this, m_itemObj->serviceId(), toLeft, m_showFront,
                                                 [this, toLeft](const CollectionItemPtr &next) {
        setItemObj(next);
        // A swipe to the left brings the next title in from the right (2), a swipe to the right
        // from the left (1).
        m_animation = toLeft ? 2 : 1;
        // Both sides still hold the former title's bytes, and showCover would show them instead of
        // reading the new record.
        m_frontCover.clear();
        m_backCover.clear();
        m_showFront = true;
        showCover();
    });
}
