#pragma once

#include "platform/views/Button.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

namespace platform {
class View;
} // namespace platform

// The phone remote's drop-down menu below the navigation bar: a row with the connection state
// that opens the target choice, and one that shows the keyboard, over a dimming container that
// closes the menu when tapped. Each row closes the menu once it did its work.
class RemoteMenu : public QObject {
public:
    struct Host {
        std::function<QString()> statusDescription;
        std::function<QColor()> statusTint;
        std::function<bool()> isKeyboardAvailable;
        std::function<QColor(const QString &themeKey)> themeColor;
        std::function<void()> connectionPressed;
        std::function<void()> keyboardPressed;
    };

    static constexpr double rowHeight = 44;

    // Made closed, in `parent`.
    RemoteMenu(platform::View *parent, Host host);

    bool isActive() const { return m_active; }
    platform::Button *connectionRow() const { return m_connectionRow; }
    platform::Button *keyboardRow() const { return m_keyboardRow; }
    platform::Button *dimming() const { return m_dimming; }
    void show(bool animated);
    void hide(bool animated);
    void toggle(bool animated);
    // Over the whole of `bounds`, in front of the screen's other views.
    void layout(const QRectF &bounds);
    // The rows follow the connection state.
    void updateRows();
    void applyTheme();

private:
    Host m_host;
    bool m_active = false;
    QPointer<platform::View> m_container;
    QPointer<platform::Button> m_dimming;
    QPointer<platform::View> m_menu;
    QPointer<platform::Button> m_connectionRow;
    QPointer<platform::Button> m_keyboardRow;
};
