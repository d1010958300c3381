#include "ui/containers/StoryboardSegues.h"

#include "platform/views/ChildTransition.h"
#include "platform/views/ViewController.h"

#include <QPointer>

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
