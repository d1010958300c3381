#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace platform {
class Button;
class Window;
} // namespace platform

// The keyboard's stand-ins for the remote's direction, select and back buttons. While the screen
// takes the keys, an arrow, Return or Enter, and Escape or Backspace press the current target's
// button as a press on it does, and letting the key go releases it: a held arrow repeats as a
// held button does. Keys the screen does not take go on to the window (Escape to what is on top).
class RemoteKeyboardKeys : public QObject {
    Q_OBJECT
public:
    struct Host {
        // The shown pages' enabled or disabled button with the first of these tags, or null.
        std::function<platform::Button *(const QList<int> &tags)> button;
        // Whether a person sees the screen on top now, with no text field holding the keys.
        std::function<bool()> takesKeys;
        // The screen's own drop-down menu (the phone's): while it is open Escape and Backspace
        // close it and the other keys press nothing.
        std::function<bool()> menuIsOpen;
        std::function<void()> closeMenu;
    };

    explicit RemoteKeyboardKeys(Host host, QObject *parent = nullptr);
    ~RemoteKeyboardKeys() override;

    // From the screen's appearance to its disappearance.
    void attach(platform::Window *window);
    void detach();

    static QList<int> keys();
    // The key table's tags a key presses: the media-center button's, then the Dune player's.
    static QList<int> tagsForKey(int key);

private:
    bool press(int key);
    void release(int key);

    Host m_host;
    QPointer<platform::Window> m_window;
    struct Held {
        QPointer<platform::Button> button;
        int tag = -1;
    };
    QHash<int, Held> m_held;
};
