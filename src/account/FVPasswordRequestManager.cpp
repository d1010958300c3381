/*
 * Puts up the password prompt and follows it to its end. showPrompt() shows it, answered() sorts
 * out the button pressed, and checkPassword() sends the typed pair to the service. A rejected
 * password leads back to showPrompt() with the same title, message and callback, so the user can
 * try again. The steps share m_paswordRequestShown, which stays set from just before the prompt
 * goes up until it is dismissed or the service has replied.
 */
#include "account/FVPasswordRequestManager.h"

#include "account/AccountServices.h"
#include "account/LoginManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "service/APIRequest.h"
#include "service/ReplyValidator.h"
#include "settings/AccountSettings.h"

#include <mutex>

// call_once creates the instance once even when several threads ask for it first at the same
// moment.
std::shared_ptr<FVPasswordRequestManager> FVPasswordRequestManager::sharedManager()
{
    static std::once_flag once;
    static std::shared_ptr<FVPasswordRequestManager> manager;
    std::call_once(once, [] { manager.reset(new FVPasswordRequestManager); });
    return manager;
}

void FVPasswordRequestManager::setPresenter(std::shared_ptr<PasswordPromptPresenter> presenter)
{
    m_presenter = std::move(presenter);
}

// Both the error's domain and its code must match, and a user must be signed in; without a stored
// login there is no password to replace.
bool FVPasswordRequestManager::needNewPasswordRequestForError(const platform::Error &error)
{
    return error.is(ReplyValidator::apiErrorDomain, ReplyValidator::PasswordNotVerified)
        && LoginManager::sharedManager().isUserLoggedIn();
}

void FVPasswordRequestManager::requestNewPasswordWithTitle(const QString &title, const QString &message,
                                                           std::function<void(const platform::Error &)> callback)
{
    // The prompt is queued on the main queue even when the caller is already there, so this
    // returns before anything is shown.
    auto self = sharedManager();
    platform::DispatchQueue::main().async([self, title, message, callback] { self->showPrompt(title, message, callback); });
}

void FVPasswordRequestManager::showPrompt(const QString &title, const QString &message, Callback callback)
{
    // A request dropped here returns without running its callback. When two rejected requests each
    // queue a prompt, the first sets the flag and the second stops at this test.
    if (!LoginManager::sharedManager().isUserLoggedIn() || m_paswordRequestShown || !m_presenter)
        return;
    // Set before the presenter is called: if a presenter answered at once, answered() would clear
    // the flag first, and setting it afterwards would block later prompts.
    m_paswordRequestShown = true;
    PasswordPromptPresenter::Prompt prompt;
    prompt.title = title;
    prompt.message = message;
    prompt.cancelTitle = platform::localized(QStringLiteral("Cancel"));
    prompt.okTitle = platform::localized(QStringLiteral("OK"));
    prompt.lostAccountTitle = platform::localized(QStringLiteral("Lost Account")) + QLatin1Char('?');
    prompt.username = AccountSettings::shared().username();
    prompt.passwordPlaceholder = platform::localized(QStringLiteral("Password"));
    auto self = sharedManager();
    m_presenter->showPrompt(prompt, [self, title, message, callback](PasswordPromptPresenter::Action action,
                                                                     const QString &username, const QString &password) {
        self->answered(action, username, password, title, message, callback);
    });
}

void FVPasswordRequestManager::answered(PasswordPromptPresenter::Action action, const QString &username,
                                        const QString &password, const QString &title, const QString &message,
                                        Callback callback)
{
    // Each case that ends the prompt clears the flag before the callback, so a callback may ask
    // for a new prompt. The callback then gets a null error, which therefore does not prove that a
    // password was accepted.
    switch (action) {
    case PasswordPromptPresenter::Action::Cancel:
        m_paswordRequestShown = false;
        if (callback)
            callback({});
        return;
    case PasswordPromptPresenter::Action::LostAccount:
        AccountServices::current().showLostAccountViewController();
        m_paswordRequestShown = false;
        if (callback)
            callback({});
        return;
    case PasswordPromptPresenter::Action::OK:
        // OK with an empty field counts as a dismissal: the name "anna" with an empty password
        // sends nothing and reports a null error.
        if (username.isEmpty() || password.isEmpty()) {
            m_paswordRequestShown = false;
            if (callback)
                callback({});
            return;
        }
        checkPassword(username, password, title, message, callback);
        return;
    }
}

void FVPasswordRequestManager::checkPassword(const QString &username, const QString &password, const QString &title,
                                             const QString &message, Callback callback)
{
    if (m_presenter)
        m_presenter->showProgress(platform::localized(QStringLiteral("Logging in...")));
    auto self = sharedManager();
    // A rejection also asks the client for a prompt; that request finds this prompt still
    // marked as shown and is dropped, so the reply below shows the next one.
    APIRequest::performRequestWithCmd(
        QStringLiteral("CheckCollectionSyncDate"),
        {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}}, true,
        [self, username, password, title, message, callback](const QVariant &, const platform::Error &error) {
            if (self->m_presenter)
                self->m_presenter->removeProgress();
            // Cleared before the retry below, because showPrompt() returns early while the flag is
            // set.
            self->m_paswordRequestShown = false;
            if (error.is(ReplyValidator::apiErrorDomain, ReplyValidator::PasswordNotVerified)) {
                self->showPrompt(title, message, callback);
                return;
            }
            // Only an accepted password replaces the stored one; any other reply keeps it.
            if (error.isNull()) {
                AccountSettings &settings = AccountSettings::shared();
                settings.setUsername(username);
                settings.setPassword(password);
                // The signed-in User carries its own password, set when the session was loaded, so
                // changing the settings alone would leave it with the old one.
                if (auto user = LoginManager::sharedManager().loggedInUser())
                    user->setPassword(password);
            }
            // Reached on success and on errors other than a rejected password, such as a failed
            // connection; those end the prompt and go to the caller.
            if (callback)
                callback(error);
        });
}
