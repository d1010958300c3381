#pragma once

#include "account/AppleIDProvider.h"
#include "account/AuthenticateAppleSignInUserOperation.h"
#include "account/LoginInteractorOutput.h"
#include "service/tasks/Task.h"

#include <memory>
#include <optional>

class FilvanoSettings;
class FilvanoTaskManager;
class LoginManager;
class UserDefaultsManager;
class VOVovazuduZeridav;

// Turns the system's Sign-in-with-Apple answer into a signed-in service account: runs the
// sign-in operation as a task, finishes the local side of a success and reports each step to
// its output. Keeps the name and e-mail Apple supplied when a sign-in failed, for the next
// attempt of the same Apple user. Main thread only; make it with create().
class LoginInteractor : public AppleIDAuthorizationDelegate, public std::enable_shared_from_this<LoginInteractor> {
public:
    static std::shared_ptr<LoginInteractor> create(std::weak_ptr<LoginInteractorOutput> output,
                                                   VOVovazuduZeridav *database,
                                                   std::shared_ptr<FilvanoTaskManager> taskManager,
                                                   LoginManager *loginManager, UserDefaultsManager *userDefaultsManager,
                                                   FilvanoSettings *settings, bool storeAccount);

    // Asks the system for an Apple ID with full name and e-mail; false when the system offers
    // no Sign in with Apple.
    bool performAppleIDAuthorizationRequest();

    void authorizationControllerDidCompleteWithAuthorization(const AppleIDAuthorization &authorization) override;
    void authorizationControllerDidCompleteWithError(const platform::Error &error) override;

    bool isRunning() const { return m_authenticateAppleSignInUserTask.has_value(); }

private:
    LoginInteractor() = default;
    void startSignIn(const QString &userID, const std::optional<QString> &fullName, const std::optional<QString> &email);
    void taskDidFinish(const Task<AuthenticateAppleSignInUserOperation::Result> &task,
                       const CancellableAsyncResult<AuthenticateAppleSignInUserOperation::Result> &result,
                       const QString &userID, const std::optional<QString> &fullName,
                       const std::optional<QString> &email);

    std::weak_ptr<LoginInteractorOutput> m_output;
    VOVovazuduZeridav *m_database = nullptr;
    std::shared_ptr<FilvanoTaskManager> m_taskManager;
    LoginManager *m_loginManager = nullptr;
    UserDefaultsManager *m_userDefaultsManager = nullptr;
    FilvanoSettings *m_settings = nullptr;
    bool m_storeAccount = true;
    std::optional<Task<AuthenticateAppleSignInUserOperation::Result>> m_authenticateAppleSignInUserTask;
};
