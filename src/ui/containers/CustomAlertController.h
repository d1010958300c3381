#pragma once

#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/AlertAction.h"

#include <QPointer>
#include <optional>

namespace platform {
class Button;
class Label;
class TextField;
class View;
class Window;
}

// The alert every screen and service uses. It brings its own layer above everything on
// screen (one level above the topmost), themed for the light or dark look of a theme.
// Once shown it owns itself and goes away after it has disappeared; an alert never shown
// belongs to whoever made it.
class CustomAlertController : public platform::ViewController {
    Q_OBJECT
public:
    // No list adds one cancel-style "OK" without handler; an empty list adds no button.
    static CustomAlertController *makeWithTitle(const QString &title, const QString &message,
                                                const std::optional<QList<AlertAction>> &actions = std::nullopt);
    ~CustomAlertController() override;

    QString message() const { return m_message; }
    QList<AlertAction> actions() const { return m_actions; }
    void addAction(const AlertAction &action);
    // A text field under the message; `configure` runs on it at once.
    platform::TextField *addTextField(const std::function<void(platform::TextField *)> &configure = {});
    QList<platform::TextField *> textFields() const;

    // In the settings store's current theme.
    void show() { showWithAnimated(true); }
    void showWithAnimated(bool animated);
    void showWithAnimated(bool animated, const QString &theme);
    void hideWithAnimated(bool animated);

    // The layer the alert is shown in; null before show and after it disappeared.
    platform::View *alertWindow() const { return m_alertWindow; }
    // The button of action `index` once the view is loaded.
    platform::Button *buttonAtIndex(int index) const;
    QString shownTheme() const { return m_theme; }

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    // Runs the cancel action, or the only action; an alert with other choices stays.
    bool cancelByKey() override;

private:
    CustomAlertController(const QString &title, const QString &message);
    void buildButtons();
    void applyLook();
    // The action Return and Enter run: the only one, or with a text field the only one that
    // isn't Cancel; -1 when the keys choose nothing.
    int returnKeyAction() const;
    void tapped(int index);
    void disappear();

    QString m_message;
    QList<AlertAction> m_actions;
    platform::Label *m_titleLabel = nullptr;
    platform::Label *m_messageLabel = nullptr;
    QList<QPointer<platform::Button>> m_buttons;
    QList<QPointer<platform::TextField>> m_textFields;
    QString m_theme;
    QPointer<platform::View> m_alertWindow;
    QPointer<platform::Window> m_ownWindow; // made when no window was on screen
    // The window whose Return and Enter run returnKeyAction() while the alert is up.
    QPointer<platform::Window> m_keysWindow;
    // The field that was being typed into as the alert came up: it has the keyboard back after.
    QPointer<platform::TextField> m_editingBefore;
    bool m_owned = false;
};
