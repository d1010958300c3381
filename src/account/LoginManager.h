#pragma once

#include "account/LoginManagerModel.h"
#include "platform/foundation/Error.h"
#include "service/User.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The one account manager of the process: whether a user is signed in, signing in with a
// service account, a throw-away account or Facebook, the one way every sign-in finishes
// (device registration, removal of another user's data, storing of the credentials), the
// signed-in User, and signing out. Called on the main thread; completions arrive there.
class LoginManager {
public:
    static inline const QString loggedInUserDidChangeNotification = QStringLiteral("LoggedInUserDidChangeNotification");
    static inline const QString didLogoutNotification = QStringLiteral("LoginManagerDidLogoutNotification");

    static inline const QString errorDomain = QStringLiteral("LoginManager");
    enum ErrorCode : qint64 {
        NotConfigured = 1,      // the deployment lacks a value this way of signing in needs
        MissingCredentials = 2, // an account check without user name or password
    };

    // A model and no error, an error and no model, or neither (a cancelled Facebook login).
    using Completion = std::function<void(const std::optional<LoginManagerModel> &model, const platform::Error &error)>;
    using ErrorCompletion = std::function<void(const platform::Error &error)>;

    static LoginManager &sharedManager();
    // Tests: forgets the manager; the next sharedManager() loads the session anew.
    static void resetSharedManager();

    LoginManager(const LoginManager &) = delete;
    LoginManager &operator=(const LoginManager &) = delete;

    bool isUserLoggedIn() const;
    // Safe from any thread: records ask for their owner on their own threads.
    std::shared_ptr<User> loggedInUser() const;
    void setLoggedInUser(const std::shared_ptr<User> &user);

    // The login types a person can choose here: Facebook and Sign in with Apple only where the
    // system offers them and the deployment configured them.
    QList<qint64> availableLoginTypes() const;

    void loginFilvanoAccountWithCompletion(Completion completion, const QString &username, const QString &password,
                                           qint64 loginType, bool storeAccount);
    // Makes a throw-away account on the service; does not sign in.
    void createAnonimousAccountWithCompletion(Completion completion);
    void loginFacebookAccountWithCompletion(Completion completion, bool storeAccount);
    // "CheckCollection" with the model's credentials, password prompt off; fills itemsCount.
    void performCheckAccountWithLoginManagerModel(const std::shared_ptr<LoginManagerModel> &model,
                                                  ErrorCompletion completion);
    void finishLoginWithLoginManagerModel(const std::shared_ptr<LoginManagerModel> &model, ErrorCompletion completion);
    void loadLoginSessionIfNeeded();
    void logout();
    void clearAppleSignInUserName();

private:
    LoginManager();
    static void installHooks();
    void continueLogin(const std::shared_ptr<LoginManagerModel> &model, bool storeAccount, Completion completion);
    void wipeUserData(const std::shared_ptr<LoginManagerModel> &model, ErrorCompletion completion);
    void storeLogin(const LoginManagerModel &model, ErrorCompletion completion);

    mutable std::mutex m_userMutex;
    std::shared_ptr<User> m_loggedInUser;
};
