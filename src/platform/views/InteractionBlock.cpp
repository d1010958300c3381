/*
 * Counts input holds on the main thread and keeps one event filter on the application while the
 * count is above zero. A hold or release from another thread is queued to the main one, so the
 * count and the filter are touched there alone. The guard's own flag decides whether it still owes
 * a release, which moving passes on.
 */
#include "platform/views/InteractionBlock.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace platform {
namespace {

bool isBlockedInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

class InputBlockFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends delivery, so the watched object never sees the event; paint, timer and
    // other events pass.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        (void)watched;
        return isBlockedInputEvent(event->type());
    }
};

// Main thread only.
int inputBlockHolds = 0;
QPointer<InputBlockFilter> inputBlockFilter;

void holdInput()
{
    if (inputBlockHolds++ > 0 || !QCoreApplication::instance())
        return;
    // Installed anew on each first hold, so it comes before every filter already installed
    // (the gesture dispatcher's among them): the application's filters run newest first.
    inputBlockFilter = new InputBlockFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(inputBlockFilter);
}

void releaseInput()
{
    // With two holds the first release goes from 2 to 1 and stops here, the second reaches 0 and
    // goes on. The zero test keeps the count from going negative.
    if (inputBlockHolds == 0 || --inputBlockHolds > 0)
        return;
    // Destroying a QObject also takes it out of the application's filter list and clears the
    // QPointer.
    delete inputBlockFilter.data();
}

} // namespace

InteractionBlock::InteractionBlock()
{
    if (DispatchQueue::isMainThread())
        holdInput();
    else
        DispatchQueue::main().async(&holdInput);
}

InteractionBlock::~InteractionBlock()
{
    release();
}

InteractionBlock::InteractionBlock(InteractionBlock &&other) noexcept : m_held(other.m_held)
{
    // Otherwise both destructors would give back the one hold.
    other.m_held = false;
}

InteractionBlock &InteractionBlock::operator=(InteractionBlock &&other) noexcept
{
    if (this != &other) {
        // The hold this guard already has must go back first, or its count would never drop.
        release();
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

void InteractionBlock::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (DispatchQueue::isMainThread())
        releaseInput();
    else
        DispatchQueue::main().async(&releaseInput);
}

bool InteractionBlock::isIgnoringInteractionEvents()
{
    return inputBlockHolds > 0;
}

int InteractionBlock::holdCount()
{
    return inputBlockHolds;
}

} // namespace platform
