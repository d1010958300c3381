#pragma once

#include "platform/views/Button.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QRectF>
#include <functional>

// Shows another controller's view in a fixed 500 x 400 box with curved corners in the middle
// of a large view, over a dim, zooming in with a spring and out again on hide. The owner keeps
// the container until its dismiss callback has run, and makes a new one for each showing.
class FVPopupContainerController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FVPopupContainerController(std::function<void()> dissmissCallback, QObject *parent = nullptr);
    ~FVPopupContainerController() override;

    bool isCloseButtonHidden() const { return m_closeButtonHidden; }
    // Read when the view loads.
    void setIsCloseButtonHidden(bool hidden) { m_closeButtonHidden = hidden; }

    // The container takes `controller` (its view goes into the box) and keeps it until it goes.
    void showInView(platform::View *view, platform::ViewController *controller);
    // Zooms out, removes the container's view and calls back once; again while hiding does nothing.
    void hide();

    QRectF containerFrame() const;
    QRectF maskFrame() const;

    platform::ViewController *containerController() const { return m_containerController; }
    platform::View *backgroundView() const { return m_backgroundView; }
    platform::View *animationView() const { return m_animationView; }
    platform::View *maskView() const { return m_maskView; }
    platform::View *containerView() const { return m_containerView; }
    platform::Button *closeButton() const { return m_closeButton; }

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    std::function<void()> m_dissmissCallback;
    bool m_closeButtonHidden = false;
    bool m_hiding = false;
    QPointer<platform::ViewController> m_containerController;
    QPointer<platform::View> m_backgroundView;
    QPointer<platform::View> m_animationView;
    QPointer<platform::View> m_maskView;
    QPointer<platform::View> m_containerView;
    QPointer<platform::Button> m_closeButton;
};
