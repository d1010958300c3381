#pragma once

#include "artwork-ui/ViewerBars.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScrollView.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/transitions/FVTransitionToBackdrop.h"

#include <QImage>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <optional>

// A title's backdrop, already loaded by the details screen, full screen. At its normal scale it
// fills the screen cropped around its centre; zoomed out it shows whole. Made for the pinch it
// comes and goes with the backdrop cross-fades; opened from the cover menu it uses the ordinary
// push and return. While on screen it is its navigation controller's delegate, so the way back
// is its own answer.
class FVBackdropViewController : public FVBaseViewController,
                                 public platform::NavigationControllerDelegate,
                                 public platform::ScrollViewDelegate,
                                 public BackdropTransitionTarget {
    Q_OBJECT
public:
    explicit FVBackdropViewController(const QImage &backdrop, QObject *parent = nullptr);

    // The frame of the backdrop at scale 1 and the zoom range that fit a backdrop of `image`
    // size into `bounds`: filled and cropped at scale 1, whole at the minimum. None when either
    // size has a zero side.
    struct Fit {
        QSizeF size;
        double minimumZoomScale = 1.0;
        QPointF contentOffset;
    };
    static std::optional<Fit> fit(const QSizeF &image, const QSizeF &bounds);

    const QImage &backdrop() const { return m_backdrop; }
    bool customTransitionEnabled() const override { return m_customTransitionEnabled; }
    void setCustomTransitionEnabled(bool enabled) { m_customTransitionEnabled = enabled; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::ScrollView *scrollView() const { return m_scrollView; }

    bool barsHidden() const { return m_bars.barsHidden(); }
    void setBarsHidden(bool hidden, bool animated = false) { m_bars.setBarsHidden(hidden, animated); }
    void showBarsWithDuration(double seconds) { m_bars.showBarsWithDuration(seconds); }
    void hideBarsAnimated() { m_bars.hideBarsAnimated(); }
    void toggleBarsHiddenAnimated() { m_bars.toggleBarsHiddenAnimated(); }
    bool prefersStatusBarHidden() const { return barsHidden(); }

    void viewDidTap();
    void viewDidDoubleTap();

    platform::ViewControllerAnimatedTransitioning *animationControllerForOperation(platform::NavigationController *,
                                                                                  Operation, platform::ViewController *from,
                                                                                  platform::ViewController *to) override;
    platform::View *viewForZoomingInScrollView(platform::ScrollView *) override;
    void scrollViewDidZoom(platform::ScrollView *scrollView) override;
    void scrollViewDidEndZooming(platform::ScrollView *, platform::View *, double) override;
    void scrollViewWillBeginDragging(platform::ScrollView *) override;
    void applicationThemeDidChange() override;
    void viewWillTransitionToSize(const QSizeF &size) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QImage m_backdrop;
    bool m_customTransitionEnabled = true;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::NavigationController> m_delegateOf;
    ViewerBars m_bars;
};
