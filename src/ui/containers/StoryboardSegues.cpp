#include "ui/containers/StoryboardSegues.h"

#include "platform/views/ChildTransition.h"
#include "platform/views/ViewController.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "platform/views/Window.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace {

// Owned by the presented screen, so it lives as long as both fades may ask for it. The
// transition takes over each animator it is given.
class CrossDissolveTransitions : public QObject, public platform::ViewControllerTransitioningDelegate {
public:
    explicit CrossDissolveTransitions(QObject *owner) : QObject(owner) {}
    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        platform::ViewController *, platform::ViewController *, platform::ViewController *) override
    {
        auto *fade = new FVViewControllerTransitionFade;
        fade->setPresenting(true);
        return fade;
    }
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(platform::ViewController *) override
    {
        return new FVViewControllerTransitionFade;
    }
};

} // namespace

void OverCurrentContextSegue::perform()
{
    platform::ViewController *source = sourceViewController();
    platform::ViewController *destination = destinationViewController();
    if (!source || !destination)
        return;
    destination->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    destination->setTransitioningDelegate(new CrossDissolveTransitions(destination));
    if (platform::Window::windowOf(source->view())) {
        source->present(destination, true);
        return;
    }
    // A screen still being shown (a help opened as it loads) is not in the window yet: the
    // overlay would land inside the screen's own view, which the fade then makes deaf to taps.
    QPointer<platform::ViewController> from(source);
    QPointer<platform::ViewController> to(destination);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [from, to] {
            if (!to)
                return;
            if (!from) {
                delete to.data();
                return;
            }
            from->present(to, true);
        },
        Qt::QueuedConnection);
}

void CrossDissolveSegue::perform()
{
    platform::ViewController *source = sourceViewController();
    platform::ViewController *destination = destinationViewController();
    platform::ViewController *parent = source ? source->parentViewController() : nullptr;
    if (!destination || !parent)
        return;
    source->willMoveToParentViewController(nullptr);
    parent->addChildViewController(destination);
    destination->view()->setFrame(source->view()->frame());
    QPointer<platform::ViewController> sourceGuard(source), destinationGuard(destination), parentGuard(parent);
    platform::transitionFromViewController(source, destination, duration, platform::View::Transition::CrossDissolve, {},
                                           [sourceGuard, destinationGuard, parentGuard](bool) {
                                               if (sourceGuard) {
                                                   sourceGuard->removeFromParentViewController();
                                                   // Nobody took the old child over: it goes.
                                                   if (sourceGuard->parent() == parentGuard.data())
                                                       sourceGuard->deleteLater();
                                               }
                                               if (destinationGuard)
                                                   destinationGuard->didMoveToParentViewController(parentGuard);
                                           });
}
