/*
 * Turns keyboard show and hide notifications into an overlap height and a duration for the owner.
 * The observers read the notification where it is delivered, then queue the owner's callback on
 * the main queue. The callback and the active flag sit in a shared State that only the handler
 * owns for long; observers and queued calls hold weak pointers, so destroying the handler silences
 * whatever is still on its way.
 */
#include "ui/services/KeyboardHandler.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Keyboard.h"

#include <QRectF>
#include <QVariant>

namespace {

constexpr double keyboardDefaultDuration = 0.25;

} // namespace

KeyboardHandler::KeyboardHandler(HeightDidChange heightDidChange) : m_state(std::make_shared<State>())
{
    // The callback is stored before the observers are added, so the first notification already
    // finds it.
    m_state->heightDidChange = std::move(heightDidChange);
    platform::Keyboard::startObserving();
    const std::weak_ptr<State> weak = m_state;
    auto observe = [weak](const platform::Notification &notification) { keyboardDidChange(weak, notification); };
    auto &center = platform::NotificationCenter::defaultCenter();
    m_observerTokens.append(center.addObserver(platform::Keyboard::willShowNotification(), nullptr, observe));
    m_observerTokens.append(center.addObserver(platform::Keyboard::willHideNotification(), nullptr, observe));
}

KeyboardHandler::~KeyboardHandler()
{
    for (platform::NotificationToken &token : m_observerTokens)
        token.reset();
}

void KeyboardHandler::keyboardDidChange(const std::weak_ptr<State> &weak, const platform::Notification &notification)
{
    const std::shared_ptr<State> state = weak.lock();
    // The flag counts when the notification arrives and is not read again on the main queue, so a
    // call queued just before deactivation still reaches the owner.
    if (!state || !state->active)
        return;
    const QVariant duration = notification.userInfo.value(platform::Keyboard::animationDurationUserInfoKey());
    bool isNumber = false;
    const double seconds = duration.toDouble(&isNumber);
    if (!isNumber)
        return;
    const QVariant frame = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey());
    if (!frame.canConvert<QRectF>())
        return;
    // Against the whole screen, also for a screen shown in a form sheet or popover.
    const double overlap = platform::Device::screenSize().height() - frame.toRectF().y();
    // A duration of zero or less is replaced by the default, so the owner always receives a
    // positive one.
    const double animation = seconds > 0 ? seconds : keyboardDefaultDuration;
    platform::DispatchQueue::main().async([weak, overlap, animation] {
        if (const std::shared_ptr<State> alive = weak.lock(); alive && alive->heightDidChange)
            alive->heightDidChange(overlap, animation);
    });
}
