/*
 * Drives the Facebook login with a scripted kit in place of the real one, from the kit's answer
 * through the shared session manager and the login manager to the service and the stored settings.
 * The kit, the validation text and the Apple provider are shared state that the tests switch in
 * the middle of a run, so each step builds on what the step before left set. One test goes to the
 * session manager directly to check how it treats repeated requests and answers.
 */
#include "AccountTestFixture.h"

#include "platform/foundation/Crypto.h"

#include <QRegularExpression>

using namespace filvano::test;

// The token registered with the service is the one the kit hands out, so a login succeeds unless a
// test changes the kit, the token or the configuration.
class FacebookLoginTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        kit = std::make_shared<FakeFacebookKit>();
        FacebookSessionManager::sharedManager().setLoginKit(kit);
        service->addFacebookUser(kit->token, {QStringLiteral("1001"), QStringLiteral("Fay Field"), QStringLiteral("female"),
                                              QStringLiteral("fay@example.invalid")});
    }
    static FacebookSessionManager &session() { return FacebookSessionManager::sharedManager(); }

    // Turns the callback into a return value by waiting for it. A login that never answers is
    // recorded as a failure here, and the caller then gets an outcome without a model.
    LoginOutcome loginWithFacebook(bool storeAccount = true)
    {
        LoginOutcome outcome;
        manager().loginFacebookAccountWithCompletion(recordInto(outcome), storeAccount);
        EXPECT_TRUE(waitFor([&] { return outcome.called; }));
        return outcome;
    }

    std::shared_ptr<FakeFacebookKit> kit;
};

TEST_F(FacebookLoginTest, SignsInWithType2AndThePasswordTheServiceDerives)
{
    // This ordinary account has the same mail address as the Facebook user. The login still signs
    // in as facebook-1001 and only reports fay as usernameBasedUsername.
    service->addAccount(QStringLiteral("fay"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("fay"), QStringLiteral("Fay"), QStringLiteral("fay@example.invalid"));

    const auto outcome = loginWithFacebook();
    ASSERT_TRUE(outcome.model) << outcome.error.toString().toStdString();
    EXPECT_EQ(kit->askedPermissions, QStringList{QStringLiteral("email")});
    EXPECT_EQ(outcome.model->username, QStringLiteral("facebook-1001"));
    EXPECT_EQ(outcome.model->loginType, FVLoginTypeFacebook);
    EXPECT_EQ(outcome.model->usernameBasedUsername, QStringLiteral("fay"));
    // Sixteen upper-case hex pairs joined by hyphens, 15 × 3 + 2 = 47 characters. The next check
    // compares the whole text with the service's copy, so a change of case or separator would
    // break the login.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){15}[0-9A-F]{2}$")).match(settings().password()).hasMatch());
    EXPECT_EQ(settings().password(), service->account(QStringLiteral("facebook-1001")).password);
    EXPECT_EQ(settings().loginType(), FVLoginTypeFacebook);
    EXPECT_EQ(settings().defs().value(QStringLiteral("SocialUserName")).toString(), QStringLiteral("Fay Field"));
    EXPECT_EQ(settings().defs().value(QStringLiteral("SocialUserPol")).toString(), QStringLiteral("female"));
    ASSERT_TRUE(manager().loggedInUser());
    EXPECT_TRUE(manager().loggedInUser()->isFacebookUser());
}

TEST_F(FacebookLoginTest, RefusalErrorsAndMissingSetUpEndWithoutSigningIn)
{
    // A refusal gives neither model nor error, so callers have to handle an outcome in which both
    // are absent.
    kit->outcome = FakeFacebookKit::Outcome::Refused;
    auto outcome = loginWithFacebook();
    EXPECT_FALSE(outcome.model);
    EXPECT_TRUE(outcome.error.isNull()) << "a cancelled login is neither success nor error";

    kit->outcome = FakeFacebookKit::Outcome::Error;
    outcome = loginWithFacebook();
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("Cant't connect to Facebook"));
    EXPECT_EQ(outcome.error.localizedRecoverySuggestion(), QStringLiteral("The user denied the app"));
    // The reason joins the error's domain and its name with a colon, which keeps the kit's own
    // cause readable beside the general message.
    EXPECT_EQ(outcome.error.userInfo().value(FacebookLoginKit::errorLoginFailedReasonKey).toString(),
              QStringLiteral("com.facebook.sdk:UserLoginCancelled"));

    // A token the service does not accept.
    kit->outcome = FakeFacebookKit::Outcome::Open;
    // Only the token from SetUp is registered with the service, so the kit opens the session
    // normally and the service does the refusing.
    kit->token = QStringLiteral("unknown-token");
    outcome = loginWithFacebook();
    EXPECT_FALSE(outcome.model);
    EXPECT_FALSE(outcome.error.isNull());

    // The token is still the unknown one, yet the answer is NotConfigured: the missing text
    // decides the outcome before the token does.
    ServiceConfiguration::setFacebookValidationText(QString());
    outcome = loginWithFacebook();
    EXPECT_TRUE(outcome.error.is(LoginManager::errorDomain, LoginManager::NotConfigured));

    // The text is put back so that the missing kit is the only new reason for the next failure.
    ServiceConfiguration::setFacebookValidationText(facebookText);
    session().setLoginKit(nullptr);
    outcome = loginWithFacebook();
    EXPECT_TRUE(outcome.error.is(FacebookSessionManager::errorDomain, FacebookSessionManager::NotAvailable));

    EXPECT_FALSE(manager().isUserLoggedIn());
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(alerts().isEmpty()) << "the callers show these errors";
}

TEST_F(FacebookLoginTest, SessionCallsBackOnceForTheLatestRequest)
{
    // Already open: answered before the call returns.
    kit->open = true;
    QString token;
    session().loginWithAllowLoginUI(true, [&](const QString &t, const platform::Error &) { token = t; });
    EXPECT_EQ(token, kit->token);

    kit->open = false;
    kit->outcome = FakeFacebookKit::Outcome::Pending;
    // The second request replaces the first, whose callback is dropped. The kit then answers
    // twice, and the second callback runs for the first of those answers only, giving 0 and 1.
    int first = 0, second = 0;
    session().loginWithAllowLoginUI(true, [&](const QString &, const platform::Error &) { ++first; });
    session().loginWithAllowLoginUI(true, [&](const QString &, const platform::Error &) { ++second; });
    kit->open = true;
    kit->pendingHandler(FacebookLoginKit::SessionState::Open, {});
    kit->pendingHandler(FacebookLoginKit::SessionState::Open, {});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An empty kit error has to stay null, or a login without any error would look failed.
    EXPECT_TRUE(FacebookSessionManager::buildErrorWithFaceBookError({}).isNull());
}

TEST_F(FacebookLoginTest, OfferedLoginTypesFollowTheSystemAndTheConfiguration)
{
    // Types 1 and 3 are offered in each row. Type 2 needs both the kit and a validation text, so
    // the third row lacks it despite having a kit, and type 4 appears with the Apple provider. The
    // lists are compared in order, so 2 must follow 3.
    const struct {
        bool facebookKit;
        bool appleProvider;
        QString facebookValidation;
        QList<qint64> expected;
    } cases[] = {
        {false, false, facebookText, {1, 3}},
        {true, false, facebookText, {1, 3, 2}},
        {true, false, QString(), {1, 3}},
        {true, true, facebookText, {1, 3, 2, 4}},
    };
    // Only the presence of a provider counts for the offer, so this one never has to answer.
    class NoAnswerProvider : public AppleIDProvider {
    public:
        void performRequest(const QStringList &, std::weak_ptr<AppleIDAuthorizationDelegate>) override {}
    };
    for (const auto &c : cases) {
        // Kit, provider and text are all set again for each row, so nothing carries over from the
        // row before.
        session().setLoginKit(c.facebookKit ? kit : nullptr);
        AppleIDProvider::install(c.appleProvider ? std::make_shared<NoAnswerProvider>() : nullptr);
        ServiceConfiguration::setFacebookValidationText(c.facebookValidation);
        EXPECT_EQ(manager().availableLoginTypes(), c.expected);
    }
}
