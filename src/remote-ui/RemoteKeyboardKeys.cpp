#include "remote-ui/RemoteKeyboardKeys.h"

#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Window.h"
#include "remote-control/KeySender.h"

#include <Qt>
#include <utility>

RemoteKeyboardKeys::RemoteKeyboardKeys(Host host, QObject *parent) : QObject(parent), m_host(std::move(host)) {}

RemoteKeyboardKeys::~RemoteKeyboardKeys()
{
    detach();
}

QList<int> RemoteKeyboardKeys::keys()
{
    return {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return,
            Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Backspace};
}

QList<int> RemoteKeyboardKeys::tagsForKey(int key)
{
    switch (key) {
    case Qt::Key_Up: return {11, 111};
    case Qt::Key_Down: return {13, 113};
    case Qt::Key_Left: return {14, 114};
    case Qt::Key_Right: return {12, 112};
    case Qt::Key_Return:
    case Qt::Key_Enter: return {10, 110};
    // The media center's Back, the player's Return.
    case Qt::Key_Escape:
    case Qt::Key_Backspace: return {9, 115};
    default: return {};
    }
}

void RemoteKeyboardKeys::attach(platform::Window *window)
{
    if (window == m_window)
        return;
    detach();
    m_window = window;
    if (!window)
        return;
    for (const int key : keys())
        window->addKeyHoldCommand(key, this, [this, key] { return press(key); }, [this, key] { release(key); });
}

void RemoteKeyboardKeys::detach()
{
    // Releases what is held, so no key goes on repeating after the screen went.
    if (m_window)
        m_window->removeKeyCommands(this);
    m_window = nullptr;
    m_held.clear();
}

bool RemoteKeyboardKeys::press(int key)
{
    if (!m_host.takesKeys())
        return false;
    if (m_host.menuIsOpen()) {
        if (key != Qt::Key_Escape && key != Qt::Key_Backspace)
            return false;
        m_host.closeMenu();
        return true;
    }
    platform::Button *button = m_host.button(tagsForKey(key));
    if (!button)
        return false;
    // A disabled button takes the key and sends nothing, as it takes a click.
    if (!button->isEnabled())
        return true;
    m_held.insert(key, Held{button, button->tag()});
    button->setHighlighted(true);
    button->sendActions(platform::Control::TouchDown);
    return true;
}

void RemoteKeyboardKeys::release(int key)
{
    if (!m_held.contains(key))
        return;
    const Held held = m_held.take(key);
    // Pages rebuilt meanwhile took the button along; the sender still holds its key.
    if (!held.button) {
        KeySender::sharedSender().keyReleased(held.tag);
        return;
    }
    held.button->setHighlighted(false);
    held.button->sendActions(platform::Control::TouchUpInside);
}
