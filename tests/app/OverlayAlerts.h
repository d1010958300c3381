#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Window.h"

#include <QStringList>

namespace filvano::test {

// The button of the alert on top of the window, by title.
inline platform::Button *overlayAlertButton(const platform::Window *window, const QString &title)
{
    platform::View *overlay = window ? window->topOverlay() : nullptr;
    if (!overlay)
        return nullptr;
    for (platform::Button *button : overlay->findChildren<platform::Button *>())
        if (button->currentTitle() == title)
            return button;
    return nullptr;
}

// The texts of the alert on top of the window.
inline QStringList overlayAlertTexts(const platform::Window *window)
{
    QStringList texts;
    if (platform::View *overlay = window ? window->topOverlay() : nullptr)
        for (platform::Label *label : overlay->findChildren<platform::Label *>())
            texts << label->text();
    return texts;
}

} // namespace filvano::test
