#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class User;

// The service side of the account forms: registering, the lost-account mail, profile changes
// and turning the throw-away account into a real one. The forms check their fields with the
// problem functions, show the overlay and leave; everything sent goes through here. An error
// reaching a completion has already been shown, by the service client or here.
// Main thread only; completions arrive there.
class AccountFormActions {
public:
    using Completion = std::function<void(const platform::Error &error)>;

    struct Registration {
        QString username;
        QString password;
        QString passwordConfirmation;
        QString fullName;
        QString email;
        QString emailConfirmation;
        bool newsletter = true;
    };

    // The message of the first failed check, or a null text.
    static QString registrationProblem(const Registration &registration);
    // Edit profile: only when any password row holds text, the current password must be the
    // stored one and the new one equal its confirmation. A row never filled has no value.
    static QString profilePasswordProblem(const std::optional<QString> &currentPassword,
                                          const std::optional<QString> &newPassword,
                                          const std::optional<QString> &confirmation);

    // "CreateUser", then signs in to the new account (login type 1).
    static void registerNewUser(const Registration &registration, bool storeAccount, Completion completion);
    // "LostAccount": the service mails user name and password to the address.
    static void restorePassword(const QString &email, Completion completion);
    // "ChangeUserDetails", then stores a new password and reloads the user's data.
    static void updateUserDetailsWithAvatar(const std::shared_ptr<User> &user, const QString &avatarFileId,
                                            bool onlyAvatar, const QString &displayName, const QString &newPassword,
                                            Completion completion);
    // Uploads the picture as JPEG (off the main thread), then changes the details with it.
    static void uploadUserAvatarImage(const std::shared_ptr<User> &user, const QImage &image, bool onlyAvatar,
                                      const QString &displayName, const QString &newPassword, Completion completion);
    // "SetAccountDetails" on the throw-away account and sign-in to the new account, after which
    // the throw-away account is forgotten; then the avatar or a reload of the user.
    static void createUserFromAnonymous(const Registration &registration, const std::optional<QImage> &avatar,
                                        bool storeAccount, Completion completion);
    static void resetAnonymousUserSettings();

private:
    static void loginWithUsername(const QString &username, const QString &password, bool storeAccount,
                                  Completion completion);
    static void loadUserData(const std::shared_ptr<User> &user, Completion completion);
};
