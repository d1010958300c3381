/*
 * Builds one alert from an error and passes it to an installed presenter. The shorter entry points
 * all end in showInAlertViewWithTitle, which copies two process-wide hooks under a mutex, asks the
 * prompt hook whether to drop the alert, settles the texts and then calls the presenter. Either
 * hook may be unset: without the prompt hook nothing is dropped, and without a presenter the alert
 * is still built and returned.
 */
#include "settings/ErrorAlert.h"

#include "platform/foundation/Localization.h"
#include "settings/AppError.h"

#include <mutex>

namespace {

std::mutex hooksMutex;
ErrorAlert::Presenter presenter;
std::function<bool()> passwordRequestShown;

// A missing or mistyped level of the nested reply turns into an empty map, so no step needs its
// own check. A message that is not a string gives an empty result, which sends the caller to the
// standard texts.
QString facebookText(const platform::Error &error)
{
    const QVariantMap reply = error.userInfo().value(ErrorAlert::facebookParsedResponseKey).toMap();
    const QVariantMap errorInfo = reply.value(QStringLiteral("body")).toMap().value(QStringLiteral("error")).toMap();
    const QVariant message = errorInfo.value(QStringLiteral("message"));
    return message.typeId() == QMetaType::QString ? message.toString() : QString();
}

} // namespace

void ErrorAlert::setPresenter(Presenter newPresenter)
{
    std::lock_guard lock(hooksMutex);
    presenter = std::move(newPresenter);
}

void ErrorAlert::setPasswordRequestShownProvider(std::function<bool()> provider)
{
    std::lock_guard lock(hooksMutex);
    passwordRequestShown = std::move(provider);
}

ShownErrorAlertPtr ErrorAlert::showInAlertView(const platform::Error &error)
{
    // The {} makes a null title, which means "choose one from the error".
    return showInAlertViewWithTitle(error, {});
}

ShownErrorAlertPtr ErrorAlert::showInAlertViewWithTitle(const platform::Error &error, const QString &title,
                                                        const QString &message,
                                                        const QString &cancelButtonTitle,
                                                        std::function<void()> callback)
{
    Presenter currentPresenter;
    std::function<bool()> promptShown;
    {
        // Both hooks run on copies after the lock is released, so a hook may itself call a setter
        // without locking this non-recursive mutex twice.
        std::lock_guard lock(hooksMutex);
        currentPresenter = presenter;
        promptShown = passwordRequestShown;
    }
    // Dropped, not queued: the user sees only the password prompt.
    if (promptShown && promptShown())
        return nullptr;

    auto alert = std::make_shared<ShownErrorAlert>();
    const QString facebook = facebookText(error);
    if (!facebook.isEmpty()) {
        // Null and empty differ: a null text asks for the default, an empty one is shown as given.
        alert->title = !title.isNull() ? title : platform::localized(QStringLiteral("Error"));
        alert->message = !message.isNull() ? message : facebook;
    } else {
        // With a suggestion, the description moves up to the title and the suggestion fills the
        // message; without one, the description is the message under the generic title.
        const bool hasSuggestion = !error.localizedRecoverySuggestion().isEmpty();
        if (!title.isNull())
            alert->title = title;
        else
            alert->title = hasSuggestion ? error.localizedDescription() : platform::localized(QStringLiteral("Error"));
        if (!message.isNull())
            alert->message = message;
        else
            alert->message = hasSuggestion ? error.localizedRecoverySuggestion() : error.localizedDescription();
    }
    alert->buttonTitle = !cancelButtonTitle.isNull() ? cancelButtonTitle : QStringLiteral("OK");
    alert->callback = std::move(callback);
    if (currentPresenter)
        currentPresenter(alert);
    return alert;
}

void ErrorAlert::showErrorAlert(const AppError &error)
{
    showInAlertViewWithTitle(error.error(), error.alertTitle(), error.alertMessage());
}

void ErrorAlert::showErrorAlert(const platform::Error &error)
{
    showInAlertView(error);
}
