/*
 * Signs in a user already authenticated by Apple, as a cancellable chain of requests. main sends
 * the Apple user id, authenticateDidFinish turns the reply into a user name and a derived
 * password, and checkCollectionDidFinish tries them and builds the Result. If the account is to be
 * stored, registerDevice and storeAccount follow, so settings and database change only after the
 * requests have succeeded. Each callback captures self, which keeps the operation alive until its
 * reply. main and the reply handlers touch the request pointers under accessLock.
 */
#include "account/AuthenticateAppleSignInUserOperation.h"

#include "account/AccountServices.h"
#include "account/LoginManager.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "service/APIRequest.h"
#include "service/AccountReply.h"
#include "service/GeneralError.h"
#include "service/ServiceConfiguration.h"
#include "settings/FilvanoSettings.h"
#include "settings/UserDefaultsManager.h"

namespace {

using Op = AuthenticateAppleSignInUserOperation;
using OpResult = CancellableAsyncResult<Op::Result>;

// Leading part of the service's user names for Apple accounts; what is left after removing it goes
// into the password.
const QString appleUserPrefix = QStringLiteral("applesignon-");

} // namespace

std::shared_ptr<APIRequest> AuthenticateAppleSignInUserOperation::authenticateRequest() const
{
    std::lock_guard lock(accessLock());
    return m_authenticateRequest;
}

std::shared_ptr<APIRequest> AuthenticateAppleSignInUserOperation::checkCollectionRequest() const
{
    std::lock_guard lock(accessLock());
    return m_checkCollectionRequest;
}

void AuthenticateAppleSignInUserOperation::main()
{
    // The validation text is part of the derived password, so without it the operation fails
    // before anything is sent.
    if (ServiceConfiguration::appleSignInValidationText().isEmpty()) {
        finish(OpResult::failure(platform::Error(LoginManager::errorDomain, LoginManager::NotConfigured,
                                                 platform::localized(QStringLiteral("Error")),
                                                 platform::localized(QStringLiteral("Sign in with Apple is not configured.")))));
        return;
    }
    QVariantMap params{{QStringLiteral("userid"), options().userID}};
    // A missing name or e-mail is left out of the request, not sent as an empty text. Apple
    // supplies the name at the first sign-in only.
    if (options().name)
        params.insert(QStringLiteral("name"), *options().name);
    if (options().email)
        params.insert(QStringLiteral("email"), *options().email);

    auto self = std::static_pointer_cast<Op>(shared_from_this());
    // Held while sending, so the reply on the main thread finds the request stored.
    std::lock_guard lock(accessLock());
    // A cancel that came before this point ends the operation without sending a request.
    if (finishIfCancelled())
        return;
    m_authenticateRequest = APIRequest::performRequestWithCmd(
        QStringLiteral("AuthenticateAppleSignInUser"), params, true,
        [self](const QVariant &reply, const platform::Error &error) { self->authenticateDidFinish(reply, error); });
}

bool AuthenticateAppleSignInUserOperation::finishIfCancelled()
{
    if (!isCancelled())
        return false;
    finish(OpResult::cancelled());
    return true;
}

// Common start of both reply handlers, called with accessLock held. True means that the operation
// has been finished and the handler must return.
bool AuthenticateAppleSignInUserOperation::replyEndsOperation(std::shared_ptr<APIRequest> &pending,
                                                              const platform::Error &error)
{
    // Cleared first, as the reply has arrived and didCancel must no longer find a request to
    // cancel. Cancellation is tested before the error, so a cancelled operation reports cancelled
    // even if the reply failed.
    pending.reset();
    if (finishIfCancelled())
        return true;
    if (error.isNull())
        return false;
    finish(OpResult::failure(error));
    return true;
}

void AuthenticateAppleSignInUserOperation::failUnreadable(const QString &logPrefix, const QVariant &reply)
{
    // Keys only: a reply carries user names and e-mail addresses.
    platform::logLine(logPrefix + AccountReply::describeForLog(reply));
    finish(OpResult::failure(GeneralError::cantSerializeResponse().error()));
}

void AuthenticateAppleSignInUserOperation::authenticateDidFinish(const QVariant &reply, const platform::Error &error)
{
    std::lock_guard lock(accessLock());
    if (replyEndsOperation(m_authenticateRequest, error))
        return;
    const QVariantMap authentication = reply.toMap();
    const QString username = AccountReply::textValue(authentication, QStringLiteral("Response"));
    // toMap gives an empty map for other reply types, so username is empty then too; both cases
    // end as an unreadable reply.
    if (reply.typeId() != QMetaType::QVariantMap || username.isEmpty()) {
        failUnreadable(QStringLiteral("Uncknown response: "), reply);
        return;
    }
    // "applesignon-42" gives "42". A name consisting of the prefix alone gives an empty key and is
    // refused below.
    const QString appleUserKey = QString(username).remove(appleUserPrefix);
    if (appleUserKey.isEmpty()) {
        failUnreadable(QStringLiteral("Empty UUID: "), reply);
        return;
    }
    // The reply carries no password; it is computed from the validation text followed by the key,
    // so "42" gives the same password at each sign-in.
    const QString password = platform::md5sum(ServiceConfiguration::appleSignInValidationText() + appleUserKey);

    auto self = std::static_pointer_cast<Op>(shared_from_this());
    // Tries the derived credentials. The first reply travels along in the callback, because the
    // result needs values from both replies.
    m_checkCollectionRequest = APIRequest::performRequestWithCmd(
        QStringLiteral("CheckCollection"),
        {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}}, true,
        [self, authentication, username, password](const QVariant &checkReply, const platform::Error &checkError) {
            self->checkCollectionDidFinish(authentication, username, password, checkReply, checkError);
        },
        true);
}

// Combines the two replies: the collection count comes from this one, the values named
// "usernamebased" from the authentication reply.
void AuthenticateAppleSignInUserOperation::checkCollectionDidFinish(const QVariantMap &authentication,
                                                                    const QString &username, const QString &password,
                                                                    const QVariant &reply, const platform::Error &error)
{
    std::optional<QString> nameToKeep;
    Result result;
    {
        // The lock covers only this block. updateDeviceToken can run its completion at once when
        // there is no token, so registerDevice is called after the release and storeAccount does
        // not run under this lock.
        std::lock_guard lock(accessLock());
        if (replyEndsOperation(m_checkCollectionRequest, error))
            return;
        if (reply.typeId() != QMetaType::QVariantMap) {
            failUnreadable(QStringLiteral("Uncknown response: "), reply);
            return;
        }
        const QVariantMap check = reply.toMap();
        result.username = username;
        result.password = password;
        result.collectionItemsCount = AccountReply::collectionItemsCount(check);
        const QString other = AccountReply::textValue(authentication, QStringLiteral("usernamebasedusername"));
        // Null and empty differ here: a null text leaves the field unset, while an empty one is
        // stored.
        if (!other.isNull())
            result.usernameBasedUsername = other;
        result.usernameBasedDiscTitlesCount =
            AccountReply::integerValue(authentication, QStringLiteral("usernamebaseddisctitlecount"));
        result.usernameBasedMoviesCount = AccountReply::integerValue(authentication, QStringLiteral("usernamebasedmoviecount"));
        result.usernameBasedTVSeriesCount =
            AccountReply::integerValue(authentication, QStringLiteral("usernamebasedtvseriescount"));
        // The caller wants only the result: no device is registered, and settings and database
        // stay untouched.
        if (!options().storeAccount) {
            finish(OpResult::success(result));
            return;
        }
        const QString replyName = AccountReply::textValue(authentication, QStringLiteral("name"));
        // The service's name wins over the one given in the options. With neither, storeAccount
        // leaves the saved name alone.
        nameToKeep = !replyName.isNull() ? std::optional<QString>(replyName) : options().name;
    }
    registerDevice(result, nameToKeep);
}

void AuthenticateAppleSignInUserOperation::registerDevice(const Result &result, const std::optional<QString> &nameToKeep)
{
    auto self = std::static_pointer_cast<Op>(shared_from_this());
    // Comes before any saving, so a failed registration ends the operation with the previously
    // stored account intact.
    AccountServices::current().updateDeviceToken(result.username, result.password,
                                                 [self, result, nameToKeep](const platform::Error &error) {
                                                     if (!error.isNull()) {
                                                         self->finish(OpResult::failure(error));
                                                         return;
                                                     }
                                                     self->storeAccount(result, nameToKeep);
                                                 });
}

void AuthenticateAppleSignInUserOperation::storeAccount(const Result &result, const std::optional<QString> &nameToKeep)
{
    // Managers given in the options replace the shared ones.
    UserDefaultsManager &settings = options().userDefaultsManager ? *options().userDefaultsManager
                                                                  : UserDefaultsManager::sharedManager();
    VOVovazuduZeridav &database = options().databaseManager ? *options().databaseManager
                                                            : VOVovazuduZeridav::sharedManager();
    const QString lastUsername = settings.lastUsername();
    // The database belongs to the last user. A different name clears it, the same name keeps it,
    // and an empty last name means there is no earlier user whose data must go.
    if (lastUsername != result.username) {
        if (!lastUsername.isEmpty())
            database.clearDatabase();
        settings.setLastUsername(result.username);
    }
    settings.setUsername(result.username);
    settings.setPassword(result.password);
    settings.setLoginType(FVLoginTypeAppleSignIn);
    if (nameToKeep)
        settings.settings().appleSignInUserName.setValue(nameToKeep);
    // The value 2 is left alone. Otherwise an empty collection sets 1, and one with, say, 3 items
    // sets 0.
    if (settings.wellcomeControllerAppearanceType() != 2)
        settings.setWellcomeControllerAppearanceType(result.collectionItemsCount < 1 ? 1 : 0);
    finish(OpResult::success(result));
}

void AuthenticateAppleSignInUserOperation::didCancel()
{
    bool pending = false;
    // Pointers to the members are used so that reset clears the members themselves and not copies.
    for (auto *request : {&m_authenticateRequest, &m_checkCollectionRequest}) {
        if (*request) {
            (*request)->cancelRequest();
            request->reset();
            pending = true;
        }
    }
    // Finishes only if a request was waiting. With none, finishing is left to the other methods,
    // such as main with its own check before sending.
    if (pending)
        finish(OpResult::cancelled());
}
