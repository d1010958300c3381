/*
 * Sends the requests of the account forms and chains the steps that follow through completions.
 * Registration runs CreateUser and then a sign-in. A profile change runs an optional avatar
 * upload, ChangeUserDetails and a reload of the user. Converting the anonymous account runs
 * SetAccountDetails, a sign-in and the clearing of the anonymous settings, then continues with the
 * upload or the reload. A failed step ends its chain and hands the error to the caller's
 * completion, either through showingFailures, which alerts first, or through finish, which only
 * passes it on.
 */
#include "account/AccountFormActions.h"

#include "account/LoginManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "service/APIRequest.h"
#include "service/User.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"

#include <QBuffer>

namespace {

// Shows a failure the way the forms do, then hands the outcome on.
AccountFormActions::Completion showingFailures(AccountFormActions::Completion completion)
{
    // The completion is captured by value, so the returned function can outlive this call. The
    // alert comes before the completion, and a null error passes through without one.
    return [completion](const platform::Error &error) {
        if (!error.isNull())
            ErrorAlert::showInAlertView(error);
        if (completion)
            completion(error);
    };
}

// Accepts an empty completion, and reports success when no error is given. It shows nothing
// itself, so it suits errors that have already been shown.
void finish(const AccountFormActions::Completion &completion, const platform::Error &error = {})
{
    if (completion)
        completion(error);
}

} // namespace

// The first failure wins: with an empty e-mail and unequal passwords, only the message about empty
// fields comes back. Texts are compared exactly, so case matters and a field of spaces counts as
// filled.
QString AccountFormActions::registrationProblem(const Registration &r)
{
    if (r.username.isEmpty() || r.password.isEmpty() || r.passwordConfirmation.isEmpty() || r.fullName.isEmpty()
        || r.email.isEmpty() || r.emailConfirmation.isEmpty())
        return platform::localized(QStringLiteral("Please fill all fields"));
    if (r.password != r.passwordConfirmation)
        return platform::localized(QStringLiteral("Password and confirmation\ndo no match"));
    if (r.email != r.emailConfirmation)
        return platform::localized(QStringLiteral("E-mail and confirmation\ndo no match"));
    return {};
}

// With "old" as the stored password, the rows "old", "new", "new" pass. "old", "new" and no
// confirmation fail at the last check, while no current password with "new", "new" already fails
// at verification.
QString AccountFormActions::profilePasswordProblem(const std::optional<QString> &currentPassword,
                                                   const std::optional<QString> &newPassword,
                                                   const std::optional<QString> &confirmation)
{
    const auto filled = [](const std::optional<QString> &row) { return row && !row->isEmpty(); };
    // No text in any row means that the password is not being changed, so an edit of the name
    // alone needs no current password.
    if (!filled(currentPassword) && !filled(newPassword) && !filled(confirmation))
        return {};
    if (!currentPassword || *currentPassword != AccountSettings::shared().password())
        return platform::localized(QStringLiteral("Password can not be verified"));
    // Presence is tested before the values are read, since dereferencing an empty optional is
    // undefined.
    if (!newPassword || !confirmation || *newPassword != *confirmation)
        return platform::localized(QStringLiteral("Password and confirmation\ndo not match"));
    return {};
}

// Shared by registration and the conversion of the anonymous account. It drops the login model and
// alerts a failure itself, so callers pass the error on without showing it.
void AccountFormActions::loginWithUsername(const QString &username, const QString &password, bool storeAccount,
                                           Completion completion)
{
    LoginManager::sharedManager().loginFilvanoAccountWithCompletion(
        [completion](const std::optional<LoginManagerModel> &, const platform::Error &error) {
            showingFailures(completion)(error);
        },
        username, password, FVLoginTypeAccount, storeAccount);
}

void AccountFormActions::registerNewUser(const Registration &registration, bool storeAccount, Completion completion)
{
    // The two confirmation fields are not sent and nothing here compares them, so the form has to
    // call registrationProblem first.
    const QVariantMap params{
        {QStringLiteral("username"), registration.username},
        {QStringLiteral("password"), registration.password},
        {QStringLiteral("name"), registration.fullName},
        {QStringLiteral("email"), registration.email},
        {QStringLiteral("newsletter"), registration.newsletter ? QStringLiteral("true") : QStringLiteral("false")},
    };
    APIRequest::performRequestWithCmd(QStringLiteral("CreateUser"), params, false,
                                      [registration, storeAccount, completion](const QVariant &, const platform::Error &error) {
                                          if (!error.isNull()) {
                                              finish(completion, error);
                                              return;
                                          }
                                          // Signs in with the credentials just registered. They
                                          // were captured by value, so the reply does not depend
                                          // on the form still existing.
                                          loginWithUsername(registration.username, registration.password, storeAccount,
                                                            completion);
                                      });
}

void AccountFormActions::restorePassword(const QString &email, Completion completion)
{
    APIRequest::performRequestWithCmd(QStringLiteral("LostAccount"), {{QStringLiteral("email"), email}}, false,
                                      [completion](const QVariant &, const platform::Error &error) {
                                          finish(completion, error);
                                      });
}

void AccountFormActions::loadUserData(const std::shared_ptr<User> &user, Completion completion)
{
    // Without a user there is nothing to reload, and that counts as success: the completion gets a
    // null error.
    if (!user) {
        finish(completion);
        return;
    }
    user->loadDataWithCompletion(showingFailures(std::move(completion)));
}

void AccountFormActions::updateUserDetailsWithAvatar(const std::shared_ptr<User> &user, const QString &avatarFileId,
                                                     bool onlyAvatar, const QString &displayName,
                                                     const QString &newPassword, Completion completion)
{
    // The flag and the file id go together: an empty avatarFileId sends the flag for false and no
    // avatarfile entry.
    QVariantMap params{{QStringLiteral("changeavatar"), Toolbox::serviceStringWithBool(!avatarFileId.isEmpty())}};
    if (!avatarFileId.isEmpty())
        params.insert(QStringLiteral("avatarfile"), avatarFileId);
    // An avatar-only change ignores displayName and newPassword even when they are given.
    // Otherwise the name is always sent, and an empty newPassword leaves the password as it is.
    if (!onlyAvatar) {
        params.insert(QStringLiteral("displayname"), displayName);
        if (!newPassword.isEmpty())
            params.insert(QStringLiteral("newpassword"), newPassword);
    }
    APIRequest::performRequestWithCmd(
        QStringLiteral("ChangeUserDetails"), params, true,
        [user, onlyAvatar, newPassword, completion](const QVariant &, const platform::Error &error) {
            if (!error.isNull()) {
                // This request passes true where the others here pass false, and its error is
                // alerted here instead of just being passed on.
                showingFailures(completion)(error);
                return;
            }
            // Stored before the reload, which signs in with the stored credentials.
            if (!onlyAvatar && !newPassword.isEmpty()) {
                AccountSettings::shared().setPassword(newPassword);
                if (user)
                    user->setPassword(newPassword);
            }
            // loadUserData alerts its own failure, so the completion goes in unwrapped; wrapping
            // it here would show the same error twice.
            loadUserData(user, completion);
        });
}

void AccountFormActions::uploadUserAvatarImage(const std::shared_ptr<User> &user, const QImage &image,
                                               bool onlyAvatar, const QString &displayName,
                                               const QString &newPassword, Completion completion)
{
    // Encoding and the synchronous upload both block, so they run on a global queue. The captured
    // QImage is implicitly shared, which makes the copy cheap.
    platform::DispatchQueue::global().async([user, image, onlyAvatar, displayName, newPassword, completion] {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Quality 80 on Qt's scale from 0 to 100.
        image.save(&buffer, "JPEG", 80);
        const auto uploaded = APIRequest::synchronousPostData(jpeg, true);
        // Returns to the main thread, where the alert, the next request and the completion belong.
        platform::DispatchQueue::main().async([user, uploaded, onlyAvatar, displayName, newPassword, completion] {
            if (!uploaded.ok()) {
                showingFailures(completion)(uploaded.error());
                return;
            }
            updateUserDetailsWithAvatar(user, uploaded.value(), onlyAvatar, displayName, newPassword, completion);
        });
    });
}

void AccountFormActions::createUserFromAnonymous(const Registration &registration, const std::optional<QImage> &avatar,
                                                 bool storeAccount, Completion completion)
{
    const AccountSettings &settings = AccountSettings::shared();
    // The first two entries identify the anonymous account; those starting with "new" say what it
    // becomes.
    const QVariantMap params{
        {QStringLiteral("username"), settings.anonimousUsername()},
        {QStringLiteral("password"), settings.anonimousPassword()},
        {QStringLiteral("newusername"), registration.username},
        {QStringLiteral("newpassword"), registration.password},
        {QStringLiteral("newname"), registration.fullName},
        {QStringLiteral("newemail"), registration.email},
    };
    APIRequest::performRequestWithCmd(
        QStringLiteral("SetAccountDetails"), params, false,
        [registration, avatar, storeAccount, completion](const QVariant &, const platform::Error &error) {
            // The anonymous settings are still untouched at this point, so another attempt can
            // read them again.
            if (!error.isNull()) {
                finish(completion, error);
                return;
            }
            loginWithUsername(registration.username, registration.password, storeAccount,
                              [avatar, fullName = registration.fullName, completion](const platform::Error &loginError) {
                                  if (!loginError.isNull()) {
                                      finish(completion, loginError);
                                      return;
                                  }
                                  // The throw-away account no longer exists under its old
                                  // name: forget it even when the avatar or the reload fails.
                                  resetAnonymousUserSettings();
                                  // Read inside the sign-in completion, so it is the user after
                                  // the sign-in and not the anonymous one from before. The
                                  // password argument below is empty because the new password was
                                  // already set by SetAccountDetails.
                                  const auto user = LoginManager::sharedManager().loggedInUser();
                                  if (avatar && !avatar->isNull())
                                      uploadUserAvatarImage(user, *avatar, false, fullName, QString(), completion);
                                  else
                                      loadUserData(user, completion);
                              });
        });
}

// createUserFromAnonymous builds its request from these values, so they may be cleared only after
// it has succeeded.
void AccountFormActions::resetAnonymousUserSettings()
{
    AccountSettings &settings = AccountSettings::shared();
    settings.setAnonimousUserWasLogged(false);
    settings.setAnonimousUsername({});
    settings.setAnonimousPassword({});
}
