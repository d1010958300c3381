#pragma once

#include "artwork-ui/FVCoverViewDelegate.h"
#include "artwork-ui/ViewerBars.h"
#include "model/CollectionItem.h"
#include "platform/views/ScrollView.h"
#include "ui/containers/FVBaseViewController.h"

#include <QImage>
#include <QPointer>
#include <memory>

namespace platform {
class ImageView;
class OperationQueue;
class View;
} // namespace platform

// The phone's full-screen cover of one title: the side the details screen showed, zoomable when
// the full-size cover is stored (a zoom on a smaller one offers to load it), flipped by the bar
// button or an upward or downward swipe, and the neighbouring titles by sideways swipes. Covers
// the service has locked are marked along the bottom.
class CoverView_iPhone : public FVBaseViewController, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit CoverView_iPhone(QObject *parent = nullptr);
    ~CoverView_iPhone() override;

    CollectionItemPtr itemObj() const { return m_itemObj; }
    void setItemObj(const CollectionItemPtr &item) { setItemObjWithAnimation(item, 0); }
    // Transitions: 0 at once, 1 the new cover slides in from the right, 2 from the left, 3 and
    // 4 cross-dissolve, 5 at once and then zoomed to full scale.
    void setItemObjWithAnimation(const CollectionItemPtr &item, int animation);
    bool isFrontOnScreen() const { return m_isFrontOnScreen; }
    void setIsFrontOnScreen(bool front) { m_isFrontOnScreen = front; }
    int neededSize() const { return m_neededSize; }
    void setNeededSize(int size) { m_neededSize = size; }
    bool allowZooming() const { return m_allowZooming; }
    bool inCollection() const { return m_inCollection; }
    FVCoverViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVCoverViewDelegate *delegate) { m_delegate = delegate; }
    CollectionItemPtr originalItem() const { return m_originalItem; }
    const QImage &frontCover() const { return m_frontCover; }
    const QImage &backCover() const { return m_backCover; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    // The cover's image view, and the view around it that the scroll view zooms.
    platform::ImageView *imageView() const { return m_imageView; }
    platform::View *zoomView() const { return m_zoomView; }
    platform::View *lockedView() const { return m_lockedView; }
    platform::OperationQueue *queue() const { return m_queue.get(); }

    bool barsHidden() const { return m_bars.barsHidden(); }
    void setBarsHidden(bool hidden, bool animated = false) { m_bars.setBarsHidden(hidden, animated); }
    void showBarsWithDuration(double seconds) { m_bars.showBarsWithDuration(seconds); }
    void hideBarsAnimated() { m_bars.hideBarsAnimated(); }
    void toggleBarsHiddenAnimated() { m_bars.toggleBarsHiddenAnimated(); }
    bool prefersStatusBarHidden() const { return barsHidden(); }
    platform::ViewController *screenBelow() const { return m_bars.screenBelow(); }

    void showCoverWithAnimation(int animation, bool front);
    void loadCover(int size, bool front, int animationWhenDone);
    void layoutImageWithAnimation(int animation, bool front);
    void updateFlipButton();
    void setShowLockedInfo(bool show);
    void triesToZoom();
    void flipPressed();
    void viewDidTap() { toggleBarsHiddenAnimated(); }
    void viewDidDoubleTap();
    // `toLeft`: a swipe to the left (to the next title).
    void swiped(bool toLeft);
    void verticalSwiped();

    platform::View *viewForZoomingInScrollView(platform::ScrollView *) override;
    void scrollViewDidZoom(platform::ScrollView *scrollView) override;
    void scrollViewDidEndZooming(platform::ScrollView *scrollView, platform::View *, double scale) override;
    void scrollViewWillBeginDragging(platform::ScrollView *) override;
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QImage &heldCover(bool front) { return front ? m_frontCover : m_backCover; }
    void cancelLoads();

    CollectionItemPtr m_itemObj;
    CollectionItemPtr m_itemToLoad;
    CollectionItemPtr m_originalItem;
    QImage m_frontCover;
    QImage m_backCover;
    bool m_inCollection = false;
    bool m_isFrontOnScreen = true;
    int m_neededSize = 2;
    bool m_allowZooming = true;
    bool m_needLayoutImage = false;
    bool m_viewDidLayout = false;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::View> m_zoomView;
    QPointer<platform::View> m_lockedView;
    FVCoverViewDelegate *m_delegate = nullptr;
    std::unique_ptr<platform::OperationQueue> m_queue;
    ViewerBars m_bars;
};
