/*
 * Signs in by four routes against the fake service, gathers the secrets used or handed out on the
 * way, then searches the written settings file and the captured log for them. The logins run one
 * after another on the same shared manager and settings, so the keychain checks at the end see
 * what the last sign-in left. Those checks and the forced write come before the search, because a
 * search for values that were not stored, or not yet on disk, would pass without proving anything.
 */
#include "AccountTestFixture.h"

#include "account/AuthenticateAppleSignInUserOperation.h"
#include "sync/FilvanoTaskManager.h"

#include "platform/foundation/SettingsStore.h"

#include <QFile>

using namespace filvano::test;

// Every way of signing in leaves its secrets in the keychain only: never in the settings file,
// never in a log line.
TEST_F(AccountTest, NoCredentialReachesTheSettingsFileOrTheLog)
{
    const QString accountPassword = QStringLiteral("Pl@in-Secret-1");
    service->addAccount(QStringLiteral("bob"), accountPassword);
    auto kit = std::make_shared<FakeFacebookKit>();
    kit->token = QStringLiteral("fb-access-token-secret");
    FacebookSessionManager::sharedManager().setLoginKit(kit);
    service->addFacebookUser(kit->token, {QStringLiteral("1001"), QStringLiteral("Fay"), QStringLiteral("female"), {}});
    // The list starts with what is known beforehand, including the two validation texts of the
    // fixture. Passwords that come into being during a login are appended once that login has
    // completed.
    QStringList secrets{accountPassword, kit->token, facebookText, appleText};

    LoginOutcome outcome;
    manager().loginFilvanoAccountWithCompletion(recordInto(outcome), QStringLiteral("bob"), accountPassword,
                                                FVLoginTypeAccount, true);
    ASSERT_TRUE(waitFor([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.model);

    // Without this reset, called would still be true from the login before and the wait would end
    // at once.
    outcome = {};
    manager().loginFacebookAccountWithCompletion(recordInto(outcome), true);
    ASSERT_TRUE(waitFor([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.model) << outcome.error.toString().toStdString();
    secrets.append(outcome.model->password);

    outcome = {};
    manager().createAnonimousAccountWithCompletion(recordInto(outcome));
    ASSERT_TRUE(waitFor([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.model);
    // Copied, because outcome is cleared before the login below and the keychain check at the end
    // still needs the password.
    const LoginManagerModel anonymous = *outcome.model;
    secrets.append(anonymous.password);
    outcome = {};
    manager().loginFilvanoAccountWithCompletion(recordInto(outcome), anonymous.username, anonymous.password,
                                                FVLoginTypeAnonymous, true);
    ASSERT_TRUE(waitFor([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.model);

    auto taskManager = FilvanoTaskManager::create(nullptr);
    AuthenticateAppleSignInUserOperationOptions options;
    options.userID = QStringLiteral("001234.secret-apple-id.0999");
    // Stays empty until the completion has run, so has_value() can serve as the wait condition.
    std::optional<CancellableAsyncResult<AuthenticateAppleSignInUserOperation::Result>> apple;
    taskManager->makeTask<AuthenticateAppleSignInUserOperation>(options).addCompletion(
        &platform::DispatchQueue::main(),
        [&](const auto &, const auto &result) { apple = result; });
    ASSERT_TRUE(waitFor([&] { return apple.has_value(); }));
    ASSERT_TRUE(apple->isSuccess());
    secrets.append(apple->value().password);

    // Apple was the last sign-in, so its password is the one under the general key, while the
    // throw-away account's password has a key of its own.
    ASSERT_EQ(keychainValue(QStringLiteral("dFVPassword")), apple->value().password);
    ASSERT_EQ(keychainValue(QStringLiteral("AnonimousPasswordDefaultsKey")), anonymous.password);
    ASSERT_TRUE(platform::SettingsStore::standard().synchronize());
    QFile file(platform::SettingsStore::standard().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString stored = QString::fromUtf8(file.readAll());
    const QString logged = log().join(u'\n');
    // An empty log would let each search below succeed with nothing to search.
    EXPECT_FALSE(logged.isEmpty());
    for (const QString &secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(stored.contains(secret));
        EXPECT_FALSE(logged.contains(secret));
    }
}
