#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <atomic>
#include <functional>
#include <memory>

// How far the on-screen keyboard covers the screen: while active, each keyboard show or hide
// reaches the owner later on the main queue as the overlap in points and the animation's
// duration in seconds.
class KeyboardHandler {
public:
    using HeightDidChange = std::function<void(double height, double duration)>;

    explicit KeyboardHandler(HeightDidChange heightDidChange);
    ~KeyboardHandler();
    KeyboardHandler(const KeyboardHandler &) = delete;
    KeyboardHandler &operator=(const KeyboardHandler &) = delete;

    bool isActive() const { return m_state->active; }
    void setIsActive(bool active) { m_state->active = active; }

private:
    // Shared with the observers, which may run on another thread after the handler is gone.
    struct State {
        std::atomic<bool> active{false};
        HeightDidChange heightDidChange;
    };
    static void keyboardDidChange(const std::weak_ptr<State> &state, const platform::Notification &notification);

    std::shared_ptr<State> m_state;
    QList<platform::NotificationToken> m_observerTokens;
};
