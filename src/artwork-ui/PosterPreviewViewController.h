#pragma once

#include "artwork-ui/ViewerBars.h"
#include "platform/views/ImageView.h"
#include "platform/views/ScrollView.h"
#include "service/PosterModel.h"
#include "ui/containers/FVBaseViewController.h"

#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <optional>

// One poster or backdrop of the service at full size in a zooming scroll view: fitted to the
// screen and centred, zoomable up to the image's own size. The navigation bar shows briefly
// on appearing; a tap toggles it. Opened without a model it shows the empty themed background.
class PosterPreviewViewController : public FVBaseViewController, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    // How long the bars stay after appearing or a rotation, in milliseconds.
    static constexpr int barsHideDelay = 300;

    explicit PosterPreviewViewController(QObject *parent = nullptr);
    ~PosterPreviewViewController() override;

    const std::optional<PosterModel> &posterModel() const { return m_posterModel; }
    void setPosterModel(const std::optional<PosterModel> &model) { m_posterModel = model; }
    qint64 imageSelectionMode() const { return m_imageSelectionMode; }
    void setImageSelectionMode(qint64 mode) { m_imageSelectionMode = mode; }

    platform::ScrollView *scrollView() const { return m_scrollView; }
    platform::ImageView *imageView() const { return m_imageView; }
    bool initialSetupDone() const { return m_initialSetupDone; }
    bool barsHidden() const { return m_bars.barsHidden(); }
    bool prefersStatusBarHidden() const { return m_bars.barsHidden(); }
    // The image view's distances to the content edges that centre a smaller image.
    double imageViewLeftConstant() const { return m_imageViewLeft; }
    double imageViewTopConstant() const { return m_imageViewTop; }

    // Shows "Loading..." and starts the full-size load of the model; nothing without one.
    void loadPreviewImage();
    // The load has delivered (the image view holds the image, or nothing after a failure).
    void showLoadedImage();

    void viewDidTap();
    void viewDidDoubleTap();
    platform::View *viewForZoomingInScrollView(platform::ScrollView *) override;
    void scrollViewDidZoom(platform::ScrollView *) override;
    void scrollViewWillBeginDragging(platform::ScrollView *) override;
    void scrollViewDidEndZooming(platform::ScrollView *scrollView, platform::View *view, double scale) override;
    void viewWillTransitionToSize(const QSizeF &size) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void showBarsBriefly();

    std::optional<PosterModel> m_posterModel;
    qint64 m_imageSelectionMode = 0;
    bool m_initialSetupDone = false;
    double m_imageViewLeft = 0;
    double m_imageViewTop = 0;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<platform::ImageView> m_imageView;
    ViewerBars m_bars;
    QMetaObject::Connection m_imageObserver;
};
