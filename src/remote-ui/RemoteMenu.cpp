/*
 * Builds a two-row panel that slides down from the top of a container while the container fades
 * in, and reverses both to close. The constructor makes the views once; layout gives the rows
 * their size. m_active is the wanted state: show and hide set it before they animate, and layout
 * and the end of the closing animation go by it. Texts, colours and actions come from the Host
 * functions at the time they are needed.
 */
#include "remote-ui/RemoteMenu.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/RemoteThemeKeys.h"
#include "ui/theme/ThemeKeys.h"

#include <utility>

// The button actions capture a bare this, so the menu has to outlive any press on its buttons. No
// Host function is called during construction, so titles and colours stay unset until updateRows
// runs.
RemoteMenu::RemoteMenu(platform::View *parent, Host host) : m_host(std::move(host))
{
    m_container = new platform::View;
    parent->addSubview(m_container);
    m_dimming = new platform::Button(platform::Button::Type::Custom);
    m_dimming->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { hide(true); });
    m_container->addSubview(m_dimming);
    m_dimming->setObjectName(QStringLiteral("menuDimming"));
    m_menu = new platform::View;
    m_container->addSubview(m_menu);
    m_connectionRow = new platform::Button(platform::Button::Type::Custom);
    m_keyboardRow = new platform::Button(platform::Button::Type::Custom);
    m_connectionRow->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        // A press during a check does nothing and leaves the menu open; updateRows greys the row
        // on the same condition.
        if (FVRemoteDevicesTracker::sharedTracker().status() == RemoteStatusChecking)
            return;
        m_host.connectionPressed();
        hide(true);
    });
    m_keyboardRow->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (!m_host.isKeyboardAvailable())
            return;
        m_host.keyboardPressed();
        hide(true);
    });
    m_menu->addSubview(m_connectionRow);
    m_menu->addSubview(m_keyboardRow);
    hide(false);
}

void RemoteMenu::show(bool animated)
{
    if (!m_container)
        return;
    m_active = true;
    // A closed menu is hidden as well as transparent, so it must be unhidden before the fade can
    // be seen.
    m_container->setHidden(false);
    updateRows();
    const QRectF frame(0, 0, m_container->superview()->bounds().width(), rowHeight * 2);
    if (!animated) {
        m_container->setAlpha(1);
        m_menu->setFrame(frame);
        return;
    }
    platform::View::animate(0.3, [this, frame] {
        m_container->setAlpha(1);
        m_menu->setFrame(frame);
    });
}

void RemoteMenu::hide(bool animated)
{
    if (!m_container)
        return;
    m_active = false;
    // With rows of 44 the panel goes to y = -88 with height 88, so its lower edge just meets the
    // container's top.
    const QRectF frame(0, -rowHeight * 2, m_container->superview()->bounds().width(), rowHeight * 2);
    if (!animated) {
        m_container->setAlpha(0);
        m_menu->setFrame(frame);
        m_container->setHidden(true);
        return;
    }
    QPointer<RemoteMenu> self(this);
    platform::View::animate(
        0.3,
        [this, frame] {
            m_container->setAlpha(0);
            m_menu->setFrame(frame);
        },
        [self](bool) {
            // A menu reopened within the 0.3 seconds has m_active true again, so the end of the
            // older fade must not hide it. The self pointer covers a menu deleted in the meantime.
            if (self && !self->m_active && self->m_container)
                self->m_container->setHidden(true);
        });
}

void RemoteMenu::toggle(bool animated)
{
    if (m_active)
        hide(animated);
    else
        show(animated);
}

void RemoteMenu::layout(const QRectF &bounds)
{
    if (!m_container)
        return;
    m_container->setFrame(bounds);
    m_dimming->setFrame(QRectF(QPointF(), bounds.size()));
    const double height = rowHeight * 2;
    m_menu->setFrame(QRectF(0, m_active ? 0 : -height, bounds.width(), height));
    m_connectionRow->setFrame(QRectF(0, 0, bounds.width(), rowHeight));
    m_keyboardRow->setFrame(QRectF(0, rowHeight, bounds.width(), rowHeight));
    // Views added to the screen since the last layout could otherwise cover the open menu.
    m_container->superview()->bringSubviewToFront(m_container);
}

void RemoteMenu::updateRows()
{
    if (!m_connectionRow)
        return;
    const bool checking = FVRemoteDevicesTracker::sharedTracker().status() == RemoteStatusChecking;
    const QColor tint = m_host.themeColor(ThemeKey::MainTintColor);
    const QColor disabled = m_host.themeColor(ThemeKey::TableViewDisabledTitleColor);
    const auto icon = [](const QString &name, const QColor &color) {
        return platform::Image(platform::Image::tinted(platform::Image::named(name).image(), color),
                               platform::Image::named(name).scale());
    };
    m_connectionRow->setTitle(QStringLiteral("  ") + m_host.statusDescription());
    m_connectionRow->setTitleColor(checking ? disabled : tint);
    m_connectionRow->setImage(icon(QStringLiteral("RemoteConnectedIcon"), checking ? disabled : m_host.statusTint()));
    const bool keyboard = m_host.isKeyboardAvailable();
    m_keyboardRow->setTitle(QStringLiteral("  ") + platform::localized(QStringLiteral("Show Keyboard")));
    m_keyboardRow->setTitleColor(keyboard ? tint : disabled);
    m_keyboardRow->setImage(icon(QStringLiteral("RemoteKeyboardIcon"), keyboard ? tint : disabled));
}

void RemoteMenu::applyTheme()
{
    if (m_menu)
        m_menu->setBackgroundColor(m_host.themeColor(RemoteThemeKey::MenuTableViewBackgroundColor));
    if (m_container)
        m_container->setBackgroundColor(m_host.themeColor(ThemeKey::MenuContainerViewBackgroundColor));
    // The row icons have their colour painted in, so a theme change has to make them anew.
    updateRows();
}
