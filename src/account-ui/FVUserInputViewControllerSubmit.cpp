// Submitting the account forms (log in, register, lost account, edit and create profile) and
// leaving them.
#include "account-ui/FVUserInputViewController.h"

#include "account/AccountFormActions.h"
#include "account/LoginManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace {

using FormRow = FVUserInputViewController;

} // namespace

// ---- submitting

void FVUserInputViewController::rightBarButtonItemDidPress()
{
    submit();
}

// Editing ends before any value is read or any overlay is shown. The handlers then do their own
// checks, and a form that fails its check stays open and unlocked.
void FVUserInputViewController::submit()
{
    endEditing();
    switch (m_type) {
    case FVUserInputType::FVUserInputTypeLogIn: {
        // The answer may come after the form has been destroyed; the QPointer is then null and the
        // segue is skipped. The other requests here use the same guard.
        QPointer<FVUserInputViewController> self(this);
        loginWithUsername(text(usernameRow), text(passwordRow), [self](const platform::Error &error) {
            // A failed log-in keeps the form open for another try; loginWithUsername() has already
            // shown the error by now.
            if (self && error.isNull())
                self->performSegueWithIdentifier(AlertMessages::unwindSegue, self);
        });
        return;
    }
    case FVUserInputType::FVUserInputTypeRegister: registerNewUser(); return;
    case FVUserInputType::FVUserInputTypeLostAccount: restorePasswordDidPress(); return;
    case FVUserInputType::FVUserInputTypeEditProfile: editUserProfileDidPress(); return;
    case FVUserInputType::FVUserInputTypeCreateProfile: createUserFromAnonymousDidPress(); return;
    }
}

// Used for problems found before a request starts, so there is no overlay to remove. The message
// goes in as the title and the body stays empty.
void FVUserInputViewController::showProblem(const QString &message)
{
    CustomAlertController::makeWithTitle(message, QString())->show();
}

void FVUserInputViewController::showOverlay(const QString &text)
{
    ProgressView::showInView(view(), text);
    setInterfaceInteractionEnabled(false);
}

// Counterpart of showOverlay(). A completion that skips it while the form is alive would leave the
// table and the bar buttons disabled.
void FVUserInputViewController::removeOverlay()
{
    ProgressView::removeFromView(view());
    setInterfaceInteractionEnabled(true);
}

void FVUserInputViewController::setInterfaceInteractionEnabled(bool enabled)
{
    // The table is used without a test, so the view must have been loaded. The button and bar
    // items below are tested because not every form has to have them.
    m_table->setUserInteractionEnabled(enabled);
    if (m_lostButton)
        m_lostButton->setEnabled(enabled);
    if (platform::BarButtonItem *item = navigationItem()->leftBarButtonItem())
        item->setEnabled(enabled);
    if (platform::BarButtonItem *item = navigationItem()->rightBarButtonItem())
        item->setEnabled(enabled);
}

void FVUserInputViewController::loginWithUsername(const QString &username, const QString &password,
                                                  std::function<void(const platform::Error &)> completion)
{
    // Missing input ends the call silently: no overlay, no alert and no completion.
    if (username.isEmpty() || password.isEmpty())
        return;
    showOverlay(platform::localized("Logging in..."));
    QPointer<FVUserInputViewController> self(this);
    LoginManager::sharedManager().loginFilvanoAccountWithCompletion(
        [self, completion](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            // Just the steps that touch the form depend on it still being there. The error alert
            // and the completion below run even when it is gone.
            if (self) {
                self->removeOverlay();
                if (model)
                    self->m_loginManagerModel = model;
            }
            if (!error.isNull())
                ErrorAlert::showInAlertView(error);
            // Comes last because the completion may close the form, as the one from submit() does;
            // by then the overlay is gone and the model is stored.
            if (completion)
                completion(error);
        },
        username, password, FVLoginTypeAccount, m_storeAccount);
}

namespace {

// Builds the registration from the stored data, not from the fields on screen. The values are
// positional, so their order must match the fields of Registration. The password comes from the
// new-password row, not from the log-in one.
AccountFormActions::Registration registrationFrom(const FVUserInputViewController &form)
{
    const QVariantMap data = form.data();
    // A row that was never filled in yields an invalid QVariant, whose toString() is an empty
    // string, so the check sees missing input as empty text.
    const auto value = [&data](const QString &row) { return data.value(row).toString(); };
    return {value(FormRow::usernameRow), value(FormRow::passwordNewRow), value(FormRow::passwordConfirmationRow),
            value(FormRow::fullNameRow), value(FormRow::emailRow), value(FormRow::emailConfirmationRow),
            data.value(FormRow::newsletterSubscribeRow, false).toBool()};
}

} // namespace

void FVUserInputViewController::registerNewUser()
{
    const auto registration = registrationFrom(*this);
    // A null string means no problem. An empty but non-null string would still stop the
    // submission, so the check has to return QString() for success.
    if (const QString problem = AccountFormActions::registrationProblem(registration); !problem.isNull()) {
        showProblem(problem);
        return;
    }
    showOverlay(platform::localized("Sending..."));
    QPointer<FVUserInputViewController> self(this);
    // The error is not looked at here: success and failure both just unlock the form.
    AccountFormActions::registerNewUser(registration, m_storeAccount, [self](const platform::Error &) {
        if (self)
            self->removeOverlay();
    });
}

void FVUserInputViewController::restorePasswordDidPress()
{
    const QString email = text(emailRow);
    if (email.isEmpty())
        return;
    showOverlay(platform::localized("Sending..."));
    QPointer<FVUserInputViewController> self(this);
    AccountFormActions::restorePassword(email, [self](const platform::Error &error) {
        if (!self)
            return;
        self->removeOverlay();
        // On failure the form stays, with the entered address still available for another try.
        if (!error.isNull())
            return;
        // The form is left from the OK handler, so the message is read first. The handler tests
        // the pointer again because the form may disappear while the alert is up.
        CustomAlertController::makeWithTitle(
            QString(), platform::localized("An e-mail with username and password was sent to the supplied e-mail address"),
            QList<AlertAction>{{platform::localized("OK"), AlertAction::Style::Cancel, [self](const AlertAction &) {
                                    if (self)
                                        self->leaveForm();
                                }}})
            ->show();
    });
}

void FVUserInputViewController::editUserProfileDidPress()
{
    // The full name is required; without it nothing is sent and nothing is shown.
    const QString fullName = text(fullNameRow);
    if (fullName.isEmpty())
        return;
    // Passes the optionals rather than text(), so the check can tell a row without a value from
    // one left empty. Further down the new password goes through text() and is empty when none was
    // entered.
    if (const QString problem = AccountFormActions::profilePasswordProblem(entered(passwordRow), entered(passwordNewRow),
                                                                           entered(passwordConfirmationRow));
        !problem.isNull()) {
        showProblem(problem);
        return;
    }
    showOverlay(platform::localized("Sending..."));
    QPointer<FVUserInputViewController> self(this);
    const auto done = [self](const platform::Error &error) {
        if (!self)
            return;
        self->removeOverlay();
        if (error.isNull())
            self->leaveForm();
    };
    // Read without a null test, so this path needs the avatar header to have been built.
    const QImage avatar = m_avatarImageView->image().image();
    // Both conditions are needed for an upload. With the flag set but a null image, the details
    // are sent alone with an empty avatar string, just as when the picture was not touched.
    if (m_isAvatarChanged && !avatar.isNull())
        AccountFormActions::uploadUserAvatarImage(m_user, avatar, false, fullName, text(passwordNewRow), done);
    else
        AccountFormActions::updateUserDetailsWithAvatar(m_user, QString(), false, fullName, text(passwordNewRow), done);
}

void FVUserInputViewController::createUserFromAnonymousDidPress()
{
    const auto registration = registrationFrom(*this);
    if (const QString problem = AccountFormActions::registrationProblem(registration); !problem.isNull()) {
        showProblem(problem);
        return;
    }
    showOverlay(platform::localized("Sending..."));
    // Stays empty unless a new picture was chosen, which tells the service call that there is no
    // avatar to send.
    std::optional<QImage> avatar;
    if (m_isAvatarChanged && !m_avatarImageView->image().isNull())
        avatar = m_avatarImageView->image().image();
    QPointer<FVUserInputViewController> self(this);
    AccountFormActions::createUserFromAnonymous(registration, avatar, m_storeAccount, [self](const platform::Error &error) {
        if (!self)
            return;
        self->removeOverlay();
        if (error.isNull())
            AlertMessages::showAlertAccountWasCreatedFromViewController(self);
    });
}

// ---- leaving

void FVUserInputViewController::leaveForm()
{
    // A lost-account form pushed over the log-in form is popped, so the log-in form shows again. A
    // form that is first in its stack has nothing beneath it and unwinds to the opener instead.
    if (isFirstInNavigation())
        performSegueWithIdentifier(AlertMessages::unwindSegue, this);
    else if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void FVUserInputViewController::leftBarButtonItemDidPress()
{
    endEditing();
    // Goes straight to the unwind segue without asking isFirstInNavigation(), so a presented stack
    // is dismissed as a whole.
    performSegueWithIdentifier(AlertMessages::unwindSegue, this);
}

void FVUserInputViewController::lostButtonDidPress()
{
    performSegueWithIdentifier(restorePasswordSegue, m_lostButton);
}

void FVUserInputViewController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    platform::NavigationController *navigation = navigationController();
    // Without a navigation controller this request falls through to the next test and does
    // nothing, as there is no stack to push onto.
    if (identifier == restorePasswordSegue && navigation) {
        auto *form = new FVUserInputViewController();
        form->setApplicationTheme(applicationTheme());
        // The type is set before the push, so the new form's rows are worked out for the
        // lost-account form and not for the default log-in.
        form->setUserInputType(FVUserInputType::FVUserInputTypeLostAccount);
        navigation->pushViewController(form, true);
        return;
    }
    if (identifier != AlertMessages::unwindSegue)
        return;
    // Back to the screen that opened this navigation stack, which hears of it once the stack
    // is gone.
    platform::ViewController *stack = navigation ? static_cast<platform::ViewController *>(navigation) : this;
    // The opener is looked up before the dismissal, while the presenting link still exists.
    platform::ViewController *opener = stack->presentingViewController();
    // When the opener is itself a navigation controller, the screen to notify is the one on top of
    // it.
    if (auto *openerNavigation = qobject_cast<platform::NavigationController *>(opener))
        opener = openerNavigation->topViewController();
    // The closure may run after an animated dismissal, so both ends are held weakly and either may
    // be null by then.
    QPointer<platform::ViewController> target(opener);
    QPointer<FVUserInputViewController> self(this);
    const auto unwound = [target, self] {
        // An opener that does not implement UserInputUnwindTarget, or no longer exists, gives a
        // null cast and is simply not told.
        if (auto *receiver = dynamic_cast<UserInputUnwindTarget *>(target.data()))
            receiver->unwindToThisViewController(self);
    };
    // Without a presenter the opener above is null too, so unwound() runs at once and finds no
    // receiver: the segue then has no effect.
    if (stack->presentingViewController())
        stack->dismiss(true, unwound);
    else
        unwound();
}

void FVUserInputViewController::updateUser()
{
    m_user = LoginManager::sharedManager().loggedInUser();
}
