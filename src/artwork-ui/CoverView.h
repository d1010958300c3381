#pragma once

#include "artwork-ui/FVCoverViewDelegate.h"
#include "artwork-ui/ViewerBars.h"
#include "model/CollectionItem.h"
#include "ui/containers/FVBaseViewController.h"

#include <QByteArray>
#include <QPointer>
#include <QSizeF>
#include <memory>

namespace platform {
class ImageView;
class OperationQueue;
class SwipeGestureRecognizer;
} // namespace platform

// The tablet's full-screen cover of one title: front or back, flipped by the bar button or an
// upward or downward swipe, the neighbouring titles of the collection list by sideways swipes,
// and the full-size cover loaded from the service while only a smaller one is stored.
class CoverView : public FVBaseViewController {
    Q_OBJECT
public:
    explicit CoverView(QObject *parent = nullptr);
    ~CoverView() override;

    CollectionItemPtr itemObj() const { return m_itemObj; }
    // Also notes whether the title is in the catalogue (swipes walk the collection only then).
    void setItemObj(const CollectionItemPtr &item);
    bool showFront() const { return m_showFront; }
    void setShowFront(bool front) { m_showFront = front; }
    bool inCollection() const { return m_inCollection; }
    FVCoverViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVCoverViewDelegate *delegate) { m_delegate = delegate; }
    // The transition of the next animated placement: 1 pushed in from the left, 2 from the
    // right, 3 and 4 cross-dissolve; 0 keeps the shown image.
    int animation() const { return m_animation; }
    platform::ImageView *imageView() const { return m_imageView; }
    // The encoded covers the viewer holds for the shown title; empty until taken from the record.
    const QByteArray &frontCover() const { return m_frontCover; }
    const QByteArray &backCover() const { return m_backCover; }
    // The viewer's own load queue (one at a time), made on the first load.
    platform::OperationQueue *queue() const { return m_queue.get(); }

    bool barsHidden() const { return m_bars.barsHidden(); }
    void setBarsHidden(bool hidden, bool animated = false) { m_bars.setBarsHidden(hidden, animated); }
    void showBarsWithDuration(double seconds) { m_bars.showBarsWithDuration(seconds); }
    void hideBarsAnimated() { m_bars.hideBarsAnimated(); }
    void toggleBarsHiddenAnimated() { m_bars.toggleBarsHiddenAnimated(); }
    bool prefersStatusBarHidden() const { return barsHidden(); }
    platform::ViewController *screenBelow() const { return m_bars.screenBelow(); }

    void showCover();
    void loadCoverFromServer();
    void placeCoverAnimated(bool animated, const QSizeF &size);
    void createButtons();
    void flipPressed();
    void viewDidTap() { toggleBarsHiddenAnimated(); }
    // `toLeft`: a swipe to the left (to the next title).
    void swiped(bool toLeft);
    void verticalSwiped();

    void applicationThemeDidChange() override;
    void viewWillTransitionToSize(const QSizeF &size) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QByteArray &heldCover(bool front) { return front ? m_frontCover : m_backCover; }
    bool hasOtherSide() const;
    void cancelLoads();

    CollectionItemPtr m_itemObj;
    bool m_showFront = true;
    QByteArray m_frontCover;
    QByteArray m_backCover;
    QPointer<platform::ImageView> m_imageView;
    bool m_inCollection = false;
    bool m_firstPresent = true;
    bool m_needLayoutImage = false;
    bool m_viewDidLayout = false;
    FVCoverViewDelegate *m_delegate = nullptr;
    std::unique_ptr<platform::OperationQueue> m_queue;
    int m_animation = 0;
    ViewerBars m_bars;
};
