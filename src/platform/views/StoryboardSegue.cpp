/*
 * Carries out named moves between screens, forwards and back. performSegue looks up the registered
 * factories, asks for permission, builds destination and segue, lets the source prepare them and
 * then performs. performUnwindSegue first searches earlier screens for one that accepts the
 * action, then prepares, notifies that screen and goes back. Segues live just for the duration of
 * the call, so prepareForSegue and unwindForSegue must not keep the pointer they are given.
 */
#include "platform/views/StoryboardSegue.h"

#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QDebug>
#include <memory>

namespace platform {

StoryboardSegue::StoryboardSegue(const QString &identifier, ViewController *source, ViewController *destination)
    : m_identifier(identifier), m_source(source), m_destination(destination)
{
}

void StoryboardSegue::perform()
{
    // The QPointers turn null if either screen is destroyed after the segue was built, for
    // instance during prepareForSegue.
    if (!m_source || !m_destination)
        return;
    if (NavigationController *navigation = m_source->navigationController())
        navigation->pushViewController(m_destination, true);
    else
        m_source->present(m_destination, true);
}

void UnwindSegue::perform()
{
    ViewController *target = destinationViewController();
    ViewController *source = sourceViewController();
    if (!target || !source)
        return;
    // Popping needs the target itself on the stack; a target outside it can only be reached by
    // closing what it presents.
    NavigationController *navigation = source->navigationController();
    if (navigation && navigation->viewControllers().contains(target))
        navigation->popToViewController(target, true);
    else if (target->presentedViewController())
        target->dismiss(true);
}

void SegueSource::registerSegue(const QString &identifier, DestinationFactory destination, SegueFactory segue)
{
    // Registering an identifier again replaces its earlier entry.
    m_segues.insert(identifier, Entry{std::move(destination), std::move(segue)});
}

bool SegueSource::performSegue(const QString &identifier, QObject *sender)
{
    // SegueSource is no ViewController itself; the cast crosses to the other base of the concrete
    // screen and gives null when there is none.
    auto *source = dynamic_cast<ViewController *>(this);
    const auto entry = m_segues.constFind(identifier);
    if (entry == m_segues.constEnd() || !source) {
        qWarning() << "performSegue: no segue" << identifier;
        return false;
    }
    if (!shouldPerformSegue(identifier, sender))
        return false;
    ViewController *destination = entry->destination ? entry->destination() : nullptr;
    // The unique_ptr takes ownership of what the factory returns, so a custom factory must hand
    // over an object made with new.
    std::unique_ptr<StoryboardSegue> segue(entry->segue ? entry->segue(identifier, source, destination)
                                                        : new StoryboardSegue(identifier, source, destination));
    prepareForSegue(segue.get(), sender);
    segue->perform();
    return true;
}

namespace {

// The screen that accepts the action, searched from the source back along the navigation stacks
// and the presenters.
ViewController *unwindTarget(const QString &action, ViewController *from, QObject *sender)
{
    ViewController *current = from;
    while (current) {
        ViewController *container = current;
        if (NavigationController *navigation = current->navigationController()) {
            const QList<ViewController *> stack = navigation->viewControllers();
            ViewController *onStack = current;
            // A source nested in a container is not on the stack itself, so its ancestor there is
            // looked for. If none is found, indexOf(nullptr) gives -1 and the loop below does not
            // run.
            while (onStack && !stack.contains(onStack))
                onStack = onStack->parentViewController();
            // With a stack of A, B, C and the source in C, B is asked before A, so the nearest
            // screen wins.
            for (int index = static_cast<int>(stack.indexOf(onStack)) - 1; index >= 0; --index) {
                auto *candidate = dynamic_cast<SegueSource *>(stack.at(index));
                if (candidate && candidate->canPerformUnwindSegueAction(action, from, sender))
                    return stack.at(index);
            }
            container = navigation;
        }
        // The presenter is asked of the outermost container, since the navigation controller may
        // itself sit inside another one.
        while (container->parentViewController())
            container = container->parentViewController();
        current = container->presentingViewController();
        if (auto *candidate = dynamic_cast<SegueSource *>(current);
            candidate && candidate->canPerformUnwindSegueAction(action, from, sender)) {
            return current;
        }
    }
    return nullptr;
}

} // namespace

bool SegueSource::performUnwindSegue(const QString &action, QObject *sender)
{
    auto *source = dynamic_cast<ViewController *>(this);
    ViewController *target = source ? unwindTarget(action, source, sender) : nullptr;
    if (!target) {
        qWarning() << "performUnwindSegue: nothing to go back to for" << action;
        return false;
    }
    UnwindSegue segue(action, source, target);
    prepareForSegue(&segue, sender);
    // The cast cannot fail, as unwindTarget returns just those screens that passed it. The target
    // is told before the transition starts.
    dynamic_cast<SegueSource *>(target)->unwindForSegue(&segue);
    segue.perform();
    return true;
}

} // namespace platform
