#pragma once

#include "account/PasswordPromptPresenter.h"
#include "service/APIPasswordPrompt.h"

#include <memory>

// Asks the signed-in user for the password again when the service rejects the stored one. The
// typed password is checked with the service and stored only when the service accepted it.
// One prompt at a time; requests made while one is shown are dropped.
class FVPasswordRequestManager : public APIPasswordPrompt {
public:
    static std::shared_ptr<FVPasswordRequestManager> sharedManager();

    // Null: no screen to show the prompt on; requests are then dropped.
    void setPresenter(std::shared_ptr<PasswordPromptPresenter> presenter);

    bool needNewPasswordRequestForError(const platform::Error &error) override;
    // Callable from any thread; the prompt is put up later on the main queue.
    void requestNewPasswordWithTitle(const QString &title, const QString &message,
                                     std::function<void(const platform::Error &)> callback) override;

    // Main thread only.
    bool paswordRequestShown() const { return m_paswordRequestShown; }
    void setPaswordRequestShown(bool shown) { m_paswordRequestShown = shown; }

private:
    using Callback = std::function<void(const platform::Error &)>;
    void showPrompt(const QString &title, const QString &message, Callback callback);
    void answered(PasswordPromptPresenter::Action action, const QString &username, const QString &password,
                  const QString &title, const QString &message, Callback callback);
    void checkPassword(const QString &username, const QString &password, const QString &title,
                       const QString &message, Callback callback);

    std::shared_ptr<PasswordPromptPresenter> m_presenter;
    bool m_paswordRequestShown = false;
};
