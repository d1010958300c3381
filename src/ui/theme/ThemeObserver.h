#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>

// Calls `handler` on every "ApplicationThemeDidChange" until released. The bases hold one
// each, so a destroyed screen hears nothing more.
class ThemeObserver {
public:
    void start(std::function<void()> handler);
    bool isActive() const { return m_token.isActive(); }

private:
    platform::NotificationToken m_token;
};
