#pragma once

#include "platform/views/DimmingView.h"
#include "platform/views/ViewController.h"

#include <QObject>
#include <QPointer>

namespace platform {

class PopoverView;
class View;

// One modal presentation: puts the presented controller's view on the window (full screen,
// as a form sheet on a tablet, or as a popover), runs the appearance calls of both sides, and
// takes it all down again on dismissal.
class Presentation : public QObject {
    Q_OBJECT
public:
    static void start(ViewController *presenting, ViewController *presented, bool animated,
                      std::function<void()> completion);
    void finish(bool animated, std::function<void()> completion);
    ~Presentation() override;

    ViewController::ModalPresentationStyle style() const { return m_style; }
    ViewController *presentingViewController() const { return m_presenting; }
    ViewController *presentedViewController() const { return m_presented; }
    // What the presentation added to the window, outermost first.
    View *dimmingView() const;
    View *chromeView() const { return m_chrome; }

    static constexpr QSizeF formSheetSize{540, 620};

    // A tap outside a popover: it closes unless its delegate keeps it.
    void outsideTap();

private:
    Presentation(ViewController *presenting, ViewController *presented, ViewController::ModalPresentationStyle style);
    void buildViews(View *host);
    void layOutPopover();
    void tearDown();
    // The controller whose screen a full-screen presentation covers.
    ViewController *coveredController() const;

    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    ViewController::ModalPresentationStyle m_style;
    QPointer<View> m_host;
    QPointer<DimmingView> m_dimming;
    QPointer<View> m_chrome;
    bool m_dismissing = false;
};

} // namespace platform
