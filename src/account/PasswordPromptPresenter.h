#pragma once

#include <QString>
#include <functional>

// Puts the password re-prompt on screen: a themed alert with "Cancel", "OK" and the
// lost-account action, the signed-in user name (not editable) and a secure password field.
// The view layer implements it; tests answer it directly.
class PasswordPromptPresenter {
public:
    enum class Action { Cancel, OK, LostAccount };
    struct Prompt {
        QString title;
        QString message;
        QString cancelTitle;
        QString okTitle;
        QString lostAccountTitle;
        QString username;
        QString passwordPlaceholder;
    };
    // Texts of the two fields when the action was chosen.
    using Answer = std::function<void(Action action, const QString &username, const QString &password)>;

    virtual ~PasswordPromptPresenter() = default;
    virtual void showPrompt(const Prompt &prompt, Answer answer) = 0;
    // The progress overlay over the application's window while the password is checked.
    virtual void showProgress(const QString &text) { Q_UNUSED(text); }
    virtual void removeProgress() {}
};
