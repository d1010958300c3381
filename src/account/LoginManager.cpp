/*
 * Checks an account with the service and makes it the signed-in one. Facebook and username logins
 * share a chain: continueLogin() checks the credentials, then, if the account is to be stored, the
 * device token is updated, another user's data is wiped and storeLogin() writes the settings. One
 * shared LoginManagerModel travels along the chain and picks up the item count.
 * loadLoginSessionIfNeeded() builds the User from the settings, both when the manager is created
 * and after a login; logout() clears them.
 */
#include "account/LoginManager.h"

#include "account/AccountServices.h"
#include "account/AppleIDProvider.h"
#include "account/FVPasswordRequestManager.h"
#include "account/FacebookSessionManager.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIPasswordPrompt.h"
#include "service/APIRequest.h"
#include "service/AccountReply.h"
#include "service/RecordService.h"
#include "service/ServiceConfiguration.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/FilvanoSettings.h"
#include "settings/UserDefaultsManager.h"

#include <QUuid>

namespace {

const QString socialUserPolKey = QStringLiteral("SocialUserPol");
const QString socialUserNameKey = QStringLiteral("SocialUserName");

// A static inside a function is created on first use, so the manager can be asked for during
// start-up whatever the order in which globals are initialized.
std::mutex &managerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<LoginManager> &managerInstance()
{
    static std::unique_ptr<LoginManager> instance;
    return instance;
}

// 32 upper-case hexadecimal digits of a new random UUID.
QString uuidKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().remove(QLatin1Char('-'));
}

// The text is looked up for translation here, so callers pass it untranslated.
platform::Error notConfigured(const QString &what)
{
    return platform::Error(LoginManager::errorDomain, LoginManager::NotConfigured,
                           platform::localized(QStringLiteral("Error")),
                           platform::localized(what));
}

} // namespace

LoginManager &LoginManager::sharedManager()
{
    bool made = false;
    {
        std::lock_guard lock(managerMutex());
        if (!managerInstance()) {
            managerInstance().reset(new LoginManager);
            made = true;
        }
    }
    // Runs after the lock is released, and only in the call that created the manager. Loading the
    // session posts a notification whose observers may call sharedManager() again, and the mutex
    // is not recursive, so doing this under the lock could deadlock.
    if (made) {
        installHooks();
        managerInstance()->loadLoginSessionIfNeeded();
    }
    return *managerInstance();
}

// References obtained earlier become invalid, and so does the this held by pending replies, so
// nothing may still use the old manager. The next sharedManager() call makes a new one and loads
// the session again.
void LoginManager::resetSharedManager()
{
    std::lock_guard lock(managerMutex());
    managerInstance().reset();
}

LoginManager::LoginManager() = default;

void LoginManager::installHooks()
{
    // The hook asks for the shared manager on each call instead of capturing one, so it keeps
    // working after resetSharedManager().
    CollectionItem::setLoggedInUserProvider([] { return LoginManager::sharedManager().loggedInUser(); });
    RecordService::setOwnerReader([](const User &user) {
        RecordService::OwnerFacts facts;
        facts.username = user.username();
        facts.permissions = user.permissions();
        return facts;
    });
    APIPasswordPrompt::setShared(FVPasswordRequestManager::sharedManager());
    ErrorAlert::setPasswordRequestShownProvider(
        [] { return FVPasswordRequestManager::sharedManager()->paswordRequestShown(); });
}

// All three values must be present: a stored name and password with FVLoginTypeNone still count as
// signed out.
bool LoginManager::isUserLoggedIn() const
{
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    return !settings.username().isEmpty() && !settings.password().isEmpty() && settings.loginType() != FVLoginTypeNone;
}

std::shared_ptr<User> LoginManager::loggedInUser() const
{
    // The pointer is copied under the lock, so a caller keeps its User alive even if a logout
    // replaces it a moment later.
    std::lock_guard lock(m_userMutex);
    return m_loggedInUser;
}

void LoginManager::setLoggedInUser(const std::shared_ptr<User> &user)
{
    std::lock_guard lock(m_userMutex);
    m_loggedInUser = user;
}

QList<qint64> LoginManager::availableLoginTypes() const
{
    QList<qint64> types{FVLoginTypeAccount, FVLoginTypeAnonymous};
    // Facebook is offered only with both a kit and a validation text, because the account's
    // password is derived from that text. Apple sign-in likewise needs its provider and its own
    // text.
    if (FacebookSessionManager::sharedManager().isLoginAvailable()
        && !ServiceConfiguration::facebookValidationText().isEmpty())
        types.append(FVLoginTypeFacebook);
    if (AppleIDProvider::shared() && !ServiceConfiguration::appleSignInValidationText().isEmpty())
        types.append(FVLoginTypeAppleSignIn);
    return types;
}

// Nothing is derived or looked up here: the login type is taken as given and ends up in the
// settings if the account is stored.
void LoginManager::loginFilvanoAccountWithCompletion(Completion completion, const QString &username,
                                                     const QString &password, qint64 loginType, bool storeAccount)
{
    auto model = std::make_shared<LoginManagerModel>();
    model->loginType = loginType;
    model->username = username;
    model->password = password;
    continueLogin(model, storeAccount, std::move(completion));
}

void LoginManager::continueLogin(const std::shared_ptr<LoginManagerModel> &model, bool storeAccount,
                                 Completion completion)
{
    // The check writes the item count into the shared model, so the copy handed to the completion
    // below already contains it.
    performCheckAccountWithLoginManagerModel(model, [this, model, storeAccount, completion](const platform::Error &error) {
        if (!error.isNull()) {
            completion(std::nullopt, error);
            return;
        }
        // Without storeAccount the login ends after the check: the caller gets the verified model,
        // while the device, the data and the settings stay untouched.
        if (!storeAccount) {
            completion(*model, {});
            return;
        }
        finishLoginWithLoginManagerModel(model, [model, completion](const platform::Error &finishError) {
            if (finishError.isNull())
                completion(*model, {});
            else
                completion(std::nullopt, finishError);
        });
    });
}

void LoginManager::performCheckAccountWithLoginManagerModel(const std::shared_ptr<LoginManagerModel> &model,
                                                            ErrorCompletion completion)
{
    if (model->username.isEmpty() || model->password.isEmpty()) {
        // Nothing is sent; the caller still hears of it instead of waiting for ever.
        completion(platform::Error(errorDomain, MissingCredentials, platform::localized(QStringLiteral("Error")),
                                   platform::localized(QStringLiteral("Please enter your username and password."))));
        return;
    }
    APIRequest::performRequestWithCmd(
        QStringLiteral("CheckCollection"),
        {{QStringLiteral("username"), model->username}, {QStringLiteral("password"), model->password}}, true,
        [model, completion](const QVariant &result, const platform::Error &error) {
            // Filled in before the completion runs, because storeLogin() later uses the count to
            // choose the welcome setting.
            if (error.isNull())
                model->itemsCount = AccountReply::collectionItemsCount(result.toMap());
            completion(error);
        },
        true);
}

void LoginManager::finishLoginWithLoginManagerModel(const std::shared_ptr<LoginManagerModel> &model,
                                                    ErrorCompletion completion)
{
    // This comes first because it can fail: an error ends the login while the previous login and
    // its data are still in place.
    AccountServices::current().updateDeviceToken(
        model->username, model->password, [this, model, completion](const platform::Error &error) {
            if (!error.isNull()) {
                completion(error);
                return;
            }
            const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
            // A device still on its throw-away account keeps its catalogue for the real account.
            const bool keepData = settings.loginType() == FVLoginTypeAnonymous
                || settings.lastUsername() == model->username;
            // If the last user was "anna", a login as "anna" keeps the data and one as "bob" wipes
            // it. From an anonymous login the data is kept whatever the new name is.
            if (keepData)
                storeLogin(*model, completion);
            else
                wipeUserData(model, completion);
        });
}

// Clears the database on a background queue, then returns to the main queue for the rest. The
// steps are nested so that the new login is stored only after the old data is gone; otherwise the
// new user's session could load from the old catalogue.
void LoginManager::wipeUserData(const std::shared_ptr<LoginManagerModel> &model, ErrorCompletion completion)
{
    // Keeps the device from going to sleep during the wipe; it is switched back just before the
    // login is stored.
    AccountServices::current().setIdleTimerDisabled(true);
    // Read before the work is queued, since the last username is replaced further down. Without an
    // earlier user the database is not cleared.
    const bool hadUser = !AccountSettings::shared().lastUsername().isEmpty();
    platform::DispatchQueue::global().async([this, model, completion, hadUser] {
        if (hadUser)
            VOVovazuduZeridav::sharedManager().clearDatabase();
        platform::DispatchQueue::main().async([this, model, completion] {
            AccountServices::current().deleteAllDownloads();
            UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
            settings.setInternalServer(QVariant());
            settings.setExternalServer(QVariant());
            // With the new name recorded, a later login under the same name matches it and keeps
            // its data.
            settings.setLastUsername(model->username);
            AccountServices::current().setIdleTimerDisabled(false);
            storeLogin(*model, completion);
        });
    });
}

void LoginManager::storeLogin(const LoginManagerModel &model, ErrorCompletion completion)
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    // The login is written before the session is loaded, because loadLoginSessionIfNeeded() takes
    // name, password and type from these settings.
    settings.setUsername(model.username);
    settings.setPassword(model.password);
    settings.setLoginType(model.loginType);
    // The anonymous credentials are stored a second time under their own settings, which logout()
    // does not clear as it does the ordinary name and password.
    if (model.loginType == FVLoginTypeAnonymous) {
        settings.setAnonimousUsername(model.username);
        settings.setAnonimousPassword(model.password);
    }
    if (model.loginType == FVLoginTypeFacebook) {
        settings.defs().setValue(socialUserPolKey, model.facebookGender);
        settings.defs().setValue(socialUserNameKey, model.facebookName);
        settings.defs().synchronize();
    }
    // A value of 2 is final and is left alone. Otherwise the item count decides: 0 items store 1,
    // and 12 items store 0.
    if (settings.wellcomeControllerAppearanceType() != 2)
        settings.setWellcomeControllerAppearanceType(model.itemsCount < 1 ? 1 : 0);
    loadLoginSessionIfNeeded();
    // Runs after the session is loaded, so the caller already finds the new user in
    // loggedInUser().
    if (completion)
        completion({});
}

// Creates a throw-away account on the service and returns its credentials. It neither stores them
// nor signs in; the caller has to pass the model's values on to a login for that.
void LoginManager::createAnonimousAccountWithCompletion(Completion completion)
{
    const QString domain = ServiceConfiguration::anonymousMailDomain();
    if (domain.isEmpty()) {
        completion(std::nullopt, notConfigured(QStringLiteral("Using the application without a user account is not configured.")));
        return;
    }
    // One key serves for the username, the name and the e-mail address, while the password gets a
    // separate random key and so cannot be read off the name. The username has 36 characters:
    // "tmp-" and 32 digits.
    const QString key = uuidKey();
    const QString username = QStringLiteral("tmp-") + key;
    const QString password = uuidKey();
    const QVariantMap params{
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("name"), key},
        {QStringLiteral("email"), QString(QStringLiteral("tmp-") + key + QLatin1Char('@') + domain)},
    };
    APIRequest::performRequestWithCmd(QStringLiteral("CreateUser"), params, false,
                                      [username, password, completion](const QVariant &, const platform::Error &error) {
                                          if (!error.isNull()) {
                                              completion(std::nullopt, error);
                                              return;
                                          }
                                          // Recorded only once the service has accepted the
                                          // account, so a failed attempt leaves no trace in the
                                          // settings.
                                          AccountSettings::shared().setAnonimousUserWasLogged(true);
                                          LoginManagerModel model;
                                          model.loginType = FVLoginTypeAnonymous;
                                          model.username = username;
                                          model.password = password;
                                          completion(model, {});
                                      });
}

void LoginManager::loginFacebookAccountWithCompletion(Completion completion, bool storeAccount)
{
    // Tested before any login window opens, since without this text the password could not be
    // derived after the user had logged in.
    if (ServiceConfiguration::facebookValidationText().isEmpty()) {
        completion(std::nullopt, notConfigured(QStringLiteral("Facebook login is not configured.")));
        return;
    }
    FacebookSessionManager::sharedManager().loginWithAllowLoginUI(
        true, [this, completion, storeAccount](const QString &token, const platform::Error &error) {
            if (!error.isNull()) {
                completion(std::nullopt, FacebookSessionManager::buildErrorWithFaceBookError(error));
                return;
            }
            // The kit gave up without an error. The completion then gets neither a model nor an
            // error, a third outcome that callers must be ready for.
            if (token.isEmpty()) {
                completion(std::nullopt, {});
                return;
            }
            APIRequest::performRequestWithCmd(
                QStringLiteral("AuthenticateFacebookUser"), {{QStringLiteral("accesstoken"), token}}, true,
                [this, completion, storeAccount](const QVariant &result, const platform::Error &replyError) {
                    if (!replyError.isNull()) {
                        completion(std::nullopt, replyError);
                        return;
                    }
                    const QVariantMap reply = result.toMap();
                    auto model = std::make_shared<LoginManagerModel>();
                    // If no name comes out of the reply, the credential check in continueLogin()
                    // ends the login with MissingCredentials.
                    model->username = AccountReply::textValue(reply, QStringLiteral("Response"));
                    // Works on a copy, because remove() changes the string in place and the
                    // account name must keep its prefix: "facebook-123" stays the username and
                    // "123" goes into the password.
                    const QString facebookId = QString(model->username).remove(QStringLiteral("facebook-"));
                    // The password is computed, not asked for: the same text and id give the same
                    // result at each login. A changed validation text would change the password of
                    // all Facebook accounts.
                    model->password = platform::md5sum(ServiceConfiguration::facebookValidationText() + facebookId);
                    model->loginType = FVLoginTypeFacebook;
                    model->facebookGender = AccountReply::textValue(reply, QStringLiteral("gender"));
                    model->facebookName = AccountReply::textValue(reply, QStringLiteral("name"));
                    model->usernameBasedUsername = AccountReply::textValue(reply, QStringLiteral("usernamebasedusername"));
                    model->usernameBasedDiscTitlesCount =
                        AccountReply::integerValue(reply, QStringLiteral("usernamebaseddisctitlecount"));
                    model->usernameBasedMoviesCount = AccountReply::integerValue(reply, QStringLiteral("usernamebasedmoviecount"));
                    model->usernameBasedTVSeriesCount =
                        AccountReply::integerValue(reply, QStringLiteral("usernamebasedtvseriescount"));
                    // From here a Facebook login follows the same path as a typed one, including
                    // the check of the derived password.
                    continueLogin(model, storeAccount, completion);
                });
        });
}

void LoginManager::loadLoginSessionIfNeeded()
{
    // Without a complete login this does nothing; it does not remove a current user, which is left
    // to logout().
    if (!isUserLoggedIn())
        return;
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    auto user = User::create();
    const bool anonymous = settings.loginType() == FVLoginTypeAnonymous;
    user->setIsAnonymousUser(anonymous);
    user->setUsername(settings.username());
    user->setPassword(settings.password());
    // The user gets full rights over their own collection, plus exactly one flag that tells an
    // anonymous login from a real account.
    const qint64 own = UserPermissionAdd | UserPermissionRemove | UserPermissionPersonalData | UserPermissionManage
        | UserPermissionSocial;
    user->setPermissions(own | (anonymous ? UserPermissionAnonymous : UserPermissionAccount));
    // Set before the notification is posted, so observers that ask for loggedInUser() get the new
    // user and not the previous one.
    setLoggedInUser(user);
    // No completion is passed and nothing waits here, so observers must not count on the user's
    // data being loaded yet.
    user->loadDataWithCompletion(nullptr);
    platform::NotificationCenter::defaultCenter().post(loggedInUserDidChangeNotification);
}

void LoginManager::logout()
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    // Emptying the name is already enough for isUserLoggedIn() to return false; password and type
    // are cleared as well so that no part of the login remains.
    settings.setUsername({});
    settings.setPassword({});
    settings.setLoginType(FVLoginTypeNone);
    settings.setGroupsConfigurations({});
    clearAppleSignInUserName();
    settings.defs().removeValue(socialUserNameKey);
    // Also drops a Facebook login that is still waiting, so its answer cannot sign a user in after
    // the logout.
    FacebookSessionManager::sharedManager().closeSessionAndClearTokenInformation();
    // Downloads are paused, not deleted. They and the database survive the logout, and
    // wipeUserData() removes them if a different user signs in.
    AccountServices::current().setAllDownloadsOnPause(true);
    setLoggedInUser(nullptr);
    settings.resetFiltersInfo();
    // Posted last, so observers find the login cleared and loggedInUser() null.
    platform::NotificationCenter::defaultCenter().post(didLogoutNotification, this);
}

void LoginManager::clearAppleSignInUserName()
{
    // Storing no value differs from storing an empty name: readers see that no name is known.
    UserDefaultsManager::sharedManager().settings().appleSignInUserName.setValue(std::nullopt);
}
