/*
 * Carries a Sign in with Apple answer through to a signed-in account. The provider reports back to
 * one of the two authorizationController methods; a usable credential goes to startSignIn(), which
 * runs the operation as a task, and taskDidFinish() applies its result on the main queue.
 * m_authenticateAppleSignInUserTask marks the attempt in progress, so one runs at a time. The
 * output and the completion are held weakly, so a screen or interactor that has gone away simply
 * misses the result.
 */
#include "account/LoginInteractor.h"

#include "account/AccountServices.h"
#include "account/LoginManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "sync/FilvanoTaskManager.h"
#include "settings/FilvanoSettings.h"
#include "settings/UserDefaultsManager.h"

namespace {

using SignInResult = AuthenticateAppleSignInUserOperation::Result;

// Needs both a given and a family name; the middle name is optional. "Anna" and "Berg" without a
// middle name give "Anna Berg", while "Anna" alone gives no name.
std::optional<QString> fullNameOf(const AppleIDCredential &credential)
{
    if (!credential.givenName || !credential.familyName)
        return std::nullopt;
    QString name;
    for (const auto &part : {credential.givenName, credential.middleName, credential.familyName}) {
        if (!part)
            continue;
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += *part;
    }
    return name;
}

// Each text ends in a space because the error's description is appended to it.
QString authorizationErrorLine(qint64 code)
{
    switch (code) {
    case AppleIDProvider::Unknown: return QStringLiteral("ASAuthorizationController: unknown error ");
    case AppleIDProvider::Canceled: return QStringLiteral("ASAuthorizationController: canceled error ");
    case AppleIDProvider::InvalidResponse: return QStringLiteral("ASAuthorizationController: invalidResponse error ");
    case AppleIDProvider::NotHandled: return QStringLiteral("ASAuthorizationController: notHandled error ");
    case AppleIDProvider::Failed: return QStringLiteral("ASAuthorizationController: failed error ");
    default: return QStringLiteral("ASAuthorizationController: unknown default error ");
    }
}

} // namespace

std::shared_ptr<LoginInteractor> LoginInteractor::create(std::weak_ptr<LoginInteractorOutput> output,
                                                         VOVovazuduZeridav *database,
                                                         std::shared_ptr<FilvanoTaskManager> taskManager,
                                                         LoginManager *loginManager,
                                                         UserDefaultsManager *userDefaultsManager,
                                                         FilvanoSettings *settings, bool storeAccount)
{
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr, or weak_from_this() would yield an empty pointer.
    std::shared_ptr<LoginInteractor> interactor(new LoginInteractor);
    interactor->m_output = std::move(output);
    interactor->m_database = database;
    interactor->m_taskManager = std::move(taskManager);
    interactor->m_loginManager = loginManager;
    interactor->m_userDefaultsManager = userDefaultsManager;
    interactor->m_settings = settings;
    interactor->m_storeAccount = storeAccount;
    return interactor;
}

bool LoginInteractor::performAppleIDAuthorizationRequest()
{
    const auto provider = AppleIDProvider::shared();
    if (!provider)
        return false;
    provider->performRequest({AppleIDProvider::scopeFullName, AppleIDProvider::scopeEmail}, weak_from_this());
    return true;
}

void LoginInteractor::authorizationControllerDidCompleteWithAuthorization(const AppleIDAuthorization &authorization)
{
    // A saved keychain password, or anything else, is not ours to use.
    const auto *credential = std::get_if<AppleIDCredential>(&authorization);
    if (!credential)
        return;
    std::optional<QString> fullName = fullNameOf(*credential);
    std::optional<QString> email = credential->email;
    // Apple supplies name and e-mail only the first time a user authorizes the application. If
    // that sign-in failed, they were cached, and a retry that brings neither takes them from
    // there. The user id must match, so one Apple user never gets another's name.
    if (!fullName && !email) {
        const auto cached = m_settings->appleIDItemCached.value();
        if (cached && cached->userID == credential->user) {
            fullName = cached->fullName;
            email = cached->email;
        }
    }
    startSignIn(credential->user, fullName, email);
}

void LoginInteractor::startSignIn(const QString &userID, const std::optional<QString> &fullName,
                                  const std::optional<QString> &email)
{
    // A second answer during a running attempt is ignored, without a second loginDidStart().
    if (m_authenticateAppleSignInUserTask)
        return;
    if (auto output = m_output.lock())
        output->loginDidStart();

    AuthenticateAppleSignInUserOperationOptions options;
    options.databaseManager = m_database;
    options.userDefaultsManager = m_userDefaultsManager;
    options.userID = userID;
    options.name = fullName;
    options.email = email;
    options.storeAccount = m_storeAccount;
    auto task = m_taskManager->makeTask<AuthenticateAppleSignInUserOperation>(options);
    // Stored before the completion is added, because taskDidFinish() discards a result when no
    // task is recorded.
    m_authenticateAppleSignInUserTask = task;

    // The interactor owns the task, so a strong reference in the task's completion could keep both
    // alive in a cycle.
    std::weak_ptr<LoginInteractor> weakSelf = weak_from_this();
    task.addCompletion(&platform::DispatchQueue::main(),
                       [weakSelf, userID, fullName, email](const Task<SignInResult> &finished,
                                                           const CancellableAsyncResult<SignInResult> &result) {
                           if (auto self = weakSelf.lock())
                               self->taskDidFinish(finished, result, userID, fullName, email);
                       });
}

void LoginInteractor::taskDidFinish(const Task<SignInResult> &task, const CancellableAsyncResult<SignInResult> &result,
                                    const QString &userID, const std::optional<QString> &fullName,
                                    const std::optional<QString> &email)
{
    // Comparing the operations makes sure that only the current attempt is finished here, not a
    // late result of another one.
    if (!m_authenticateAppleSignInUserTask
        || m_authenticateAppleSignInUserTask->operationWrapper() != task.operationWrapper())
        return;
    // Cleared before the output is told, so isRunning() is already false in its callbacks and it
    // can start a new attempt from them.
    m_authenticateAppleSignInUserTask.reset();
    auto output = m_output.lock();
    if (output)
        output->loginDidStop();

    // A result that is neither success nor failure, as after a cancellation, takes no branch: the
    // output hears loginDidStop() and nothing more.
    if (result.isSuccess()) {
        AccountServices::current().deleteAllDownloads();
        m_userDefaultsManager->setInternalServer(QVariant());
        m_userDefaultsManager->setExternalServer(QVariant());
        // The session is rebuilt from the settings before loginDidSucceed(), so the output can
        // already ask for the signed-in user.
        m_loginManager->loadLoginSessionIfNeeded();
        m_settings->appleIDItemCached.setValue(std::nullopt);
        if (output)
            output->loginDidSucceed(result.value());
    } else if (result.isFailure()) {
        // Cached only when both values are known. Otherwise an entry from an earlier attempt stays
        // as it is.
        if (fullName && email)
            m_settings->appleIDItemCached.setValue(AppleIDItem{userID, *fullName, *email});
        if (output)
            output->loginDidFail(result.error());
    }
}

void LoginInteractor::authorizationControllerDidCompleteWithError(const platform::Error &error)
{
    if (error.domain() == AppleIDProvider::authorizationErrorDomain) {
        platform::logLine(authorizationErrorLine(error.code()) + error.localizedDescription());
        // The user closed the system's sheet, so this is logged but not reported as a failure.
        // Errors of other domains skip the log and go to the output.
        if (error.code() == AppleIDProvider::Canceled)
            return;
    }
    if (auto output = m_output.lock())
        output->loginDidFail(error);
}
