#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QImage>
#include <QPointer>

// A title's backdrop, already loaded by the details screen, full screen. Made for the pinch it
// comes and goes with the backdrop cross-fades; opened from the cover menu it uses the ordinary
// push and return. While on screen it is its navigation controller's delegate, so the way back
// is its own answer.
class FVBackdropViewController : public FVBaseViewController, public platform::NavigationControllerDelegate {
    Q_OBJECT
public:
    explicit FVBackdropViewController(const QImage &backdrop, QObject *parent = nullptr);

    const QImage &backdrop() const { return m_backdrop; }
    bool customTransitionEnabled() const { return m_customTransitionEnabled; }
    void setCustomTransitionEnabled(bool enabled) { m_customTransitionEnabled = enabled; }
    platform::ImageView *imageView() const { return m_imageView; }

    platform::ViewControllerAnimatedTransitioning *animationControllerForOperation(platform::NavigationController *,
                                                                                  Operation, platform::ViewController *from,
                                                                                  platform::ViewController *to) override;
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QImage m_backdrop;
    bool m_customTransitionEnabled = true;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::NavigationController> m_delegateOf;
};
