/*
 * Checks Sign in with Apple at two levels. AppleSignInTest plays the system's part: it hands
 * credentials or errors to the LoginInteractor and compares the order of output events, the
 * requests sent and the stored account. AppleSignInOperationTest skips the interactor and runs the
 * operation through the task manager, which lets it look at counts, unusable replies, cancelling
 * and clearing of the catalogue. In both, replies come from the fake title service, and a reply
 * can be held back to catch a sign-in half way.
 */
#include "AccountTestFixture.h"

#include "account/LoginInteractor.h"
#include "service/GeneralError.h"
#include "sync/FilvanoTaskManager.h"
#include "settings/FilvanoSettings.h"

#include <QRegularExpression>
#include <atomic>

using namespace filvano::test;

namespace {

// The system's Sign in with Apple: the test answers the request it was given.
class FakeAppleIDProvider : public AppleIDProvider {
public:
    void performRequest(const QStringList &scopes, std::weak_ptr<AppleIDAuthorizationDelegate> delegate) override
    {
        askedScopes = scopes;
        // Answers nothing by itself: the test locks this weak pointer and calls the delegate.
        // Being weak, it does not keep the interactor alive.
        this->delegate = delegate;
    }
    QStringList askedScopes;
    std::weak_ptr<AppleIDAuthorizationDelegate> delegate;
};

// Puts the calls into one list so that tests can compare their order, and keeps the last result
// and the last error beside it.
class RecordingOutput : public LoginInteractorOutput {
public:
    void loginDidStart() override { events.append(QStringLiteral("start")); }
    void loginDidStop() override { events.append(QStringLiteral("stop")); }
    void loginDidSucceed(const AuthenticateAppleSignInUserOperation::Result &r) override
    {
        events.append(QStringLiteral("succeed"));
        result = r;
    }
    void loginDidFail(const platform::Error &e) override
    {
        events.append(QStringLiteral("fail"));
        error = e;
    }
    QStringList events;
    std::optional<AuthenticateAppleSignInUserOperation::Result> result;
    platform::Error error;
};

AppleIDCredential credential(const char *given = nullptr, const char *middle = nullptr, const char *family = nullptr,
                             const char *email = nullptr)
{
    // A null pointer becomes "no value", while "" becomes an empty but present string. The two
    // differ in what is sent, as the e-mail cases show.
    const auto text = [](const char *value) { return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt; };
    return {QStringLiteral("001234.ab12cd.0999"), text(given), text(middle), text(family), text(email)};
}

} // namespace

class AppleSignInTest : public AccountTest {
protected:
    void SetUp() override
    {
        // The base goes first because it resets the shared manager that the interactor is given
        // below.
        AccountTest::SetUp();
        provider = std::make_shared<FakeAppleIDProvider>();
        AppleIDProvider::install(provider);
        taskManager = FilvanoTaskManager::create(nullptr);
        output = std::make_shared<RecordingOutput>();
        interactor = makeInteractor(true);
    }
    void TearDown() override
    {
        // The interactor goes before the task manager it was created with, and both before the
        // base resets the login manager it points to.
        interactor.reset();
        taskManager.reset();
        AccountTest::TearDown();
    }
    std::shared_ptr<LoginInteractor> makeInteractor(bool storeAccount)
    {
        return LoginInteractor::create(output, &VOVovazuduZeridav::sharedManager(), taskManager, &manager(),
                                       &settings(), &settings().settings(), storeAccount);
    }
    // Runs one authorization through the interactor until the output hears the end.
    void authorize(const AppleIDCredential &given)
    {
        // Lets a test call this several times and see the events of the latest run alone; result
        // and error keep their earlier values until they are overwritten.
        output->events.clear();
        // A failing ASSERT leaves this helper but not the calling test, which carries on with its
        // next line.
        ASSERT_TRUE(interactor->performAppleIDAuthorizationRequest());
        auto delegate = provider->delegate.lock();
        ASSERT_TRUE(delegate);
        delegate->authorizationControllerDidCompleteWithAuthorization(given);
        // The outcome is reported after "stop", as in start, stop, succeed. Waiting for "stop"
        // alone could return before the result is there.
        ASSERT_TRUE(waitFor([&] { return output->events.contains(QStringLiteral("stop")) && output->events.size() >= 3; }))
            << output->events.join(u',').toStdString();
        // A finished operation still registered would take the next equal request.
        ASSERT_TRUE(waitFor([&] { return taskManager->allOperations().isEmpty(); }));
    }
    QString appleUsername() const { return FakeTitleService::appleSignInUsername(credential().user); }
    // The command's reply waits until `release` is set.
    void holdReply(const QString &command, std::atomic<bool> &release, const QString &status,
                   const QList<QPair<QString, QString>> &attributes, const QString &text = {})
    {
        // The flag is captured by reference and the loop has no limit of its own, so the test must
        // keep the flag alive and set it before it ends.
        service->setReply(command, [&release, status, attributes, text](const RecordedRequest &) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            FakeResponse response;
            response.body = FakeTitleService::responseXml(status, {}, attributes, text);
            return response;
        });
    }

    std::shared_ptr<FakeAppleIDProvider> provider;
    std::shared_ptr<FilvanoTaskManager> taskManager;
    std::shared_ptr<RecordingOutput> output;
    std::shared_ptr<LoginInteractor> interactor;
};

TEST_F(AppleSignInTest, AppleCredentialSignsInWithType4AndAStablePassword)
{
    // Stored beforehand so that the later check can show that signing in removes it.
    settings().setExternalServer(QVariantMap{{"addres", "server.example.invalid"}});
    authorize(credential("Ann", nullptr, "Lee", "ann@example.invalid"));
    EXPECT_EQ(provider->askedScopes, QStringList({AppleIDProvider::scopeFullName, AppleIDProvider::scopeEmail}));
    EXPECT_EQ(output->events, QStringList({"start", "stop", "succeed"}));
    ASSERT_TRUE(output->result);
    const QString password = output->result->password;
    EXPECT_EQ(output->result->username, appleUsername());
    // Sixteen bytes in upper-case hex joined by dashes: fifteen groups such as "A1-" and a last
    // "A1", 47 characters in all.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){15}[0-9A-F]{2}$")).match(password).hasMatch());
    EXPECT_EQ(password, service->account(appleUsername()).password) << "the service's own derivation";

    EXPECT_EQ(settings().loginType(), FVLoginTypeAppleSignIn);
    EXPECT_EQ(keychainValue(QStringLiteral("dFVUsername")), appleUsername());
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), password);
    // Joined from the given and family name, with no gap left for the missing middle name.
    EXPECT_EQ(settings().settings().appleSignInUserName.value(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(settings().lastUsername(), appleUsername());
    EXPECT_FALSE(settings().externalServer().isValid());
    EXPECT_EQ(services->downloadsDeleted, 1);
    ASSERT_TRUE(manager().loggedInUser());
    EXPECT_TRUE(manager().loggedInUser()->isAppleSignInUser());
    EXPECT_TRUE(notifications.contains(LoginManager::loggedInUserDidChangeNotification));
    EXPECT_EQ(settings().wellcomeControllerAppearanceType(), 1) << "an empty collection";

    // Later sign-ins of the same Apple ID bring no name: the same account and password.
    manager().logout();
    // The earlier success has dropped the remembered name and address, so nothing fills them in
    // and both parameters must be left out.
    authorize(credential());
    ASSERT_TRUE(output->result);
    EXPECT_EQ(output->result->password, password);
    const auto request = service->lastRequestOf(QStringLiteral("AuthenticateAppleSignInUser"));
    EXPECT_EQ(request.query.value(QStringLiteral("userid")), credential().user);
    EXPECT_FALSE(request.query.contains(QStringLiteral("name")));
    EXPECT_FALSE(request.query.contains(QStringLiteral("email")));
    EXPECT_EQ(services->downloadsDeleted, 2) << "even for the same user";
}

TEST_F(AppleSignInTest, FullNameNeedsGivenAndFamilyName)
{
    // Without storing the account, the four cases can run one after another with no logout between
    // them.
    interactor = makeInteractor(false);
    const struct {
        AppleIDCredential given;
        QString expectedName; // null: no "name" sent
    } cases[] = {
        {credential("Ann", nullptr, "Lee", "a@example.invalid"), "Ann Lee"},
        {credential("Ann", "Marie", "Lee", "a@example.invalid"), "Ann Marie Lee"},
        {credential("Ann", nullptr, nullptr, "a@example.invalid"), QString()},
        {credential(nullptr, nullptr, "Lee", ""), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expectedName.toStdString());
        authorize(c.given);
        const auto request = service->lastRequestOf(QStringLiteral("AuthenticateAppleSignInUser"));
        // An absent parameter also reads as an empty string and would equal the null expectation
        // in the next check, so presence is tested on its own.
        EXPECT_EQ(request.query.contains(QStringLiteral("name")), !c.expectedName.isNull());
        EXPECT_EQ(request.query.value(QStringLiteral("name")), c.expectedName);
        EXPECT_TRUE(request.query.contains(QStringLiteral("email"))) << "an empty address is sent too";
    }
    // Only checked, never stored.
    EXPECT_TRUE(settings().username().isEmpty());
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);
    EXPECT_TRUE(settings().lastUsername().isEmpty());
    // Registering the device belongs to a stored sign-in, so a mere check must not do it.
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("RegisterNotificationDevice")));
}

TEST_F(AppleSignInTest, AFailedSignInKeepsNameAndEmailForTheNextAttempt)
{
    // The override hits the collection check and not the authentication, so the attempt fails part
    // way, when the name has already been used once.
    service->setStatusOverride(QStringLiteral("CheckCollection"), QStringLiteral("failed"), QStringLiteral("Try later"));
    authorize(credential("Ann", nullptr, "Lee", "ann@example.invalid"));
    EXPECT_EQ(output->events, QStringList({"start", "stop", "fail"}));
    EXPECT_EQ(output->error.localizedDescription(), QStringLiteral("Try later"));
    // Apple hands out name and e-mail with the first authorization, so they are kept until a
    // sign-in succeeds.
    const auto cached = settings().settings().appleIDItemCached.value();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->fullName, QStringLiteral("Ann Lee"));
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);

    service->clearOverrides();
    // This credential carries no name or address, so the values found in the request must come
    // from the cached item.
    authorize(credential());
    EXPECT_EQ(output->events, QStringList({"start", "stop", "succeed"}));
    const auto request = service->lastRequestOf(QStringLiteral("AuthenticateAppleSignInUser"));
    EXPECT_EQ(request.query.value(QStringLiteral("name")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(request.query.value(QStringLiteral("email")), QStringLiteral("ann@example.invalid"));
    EXPECT_FALSE(settings().settings().appleIDItemCached.value()) << "a success forgets them";
}

TEST_F(AppleSignInTest, AuthorizationErrorsAreLoggedAndOnlyRealFailuresReported)
{
    // The callbacks are called directly, with no authorization request before them, since handling
    // an error does not depend on one.
    auto delegate = std::static_pointer_cast<AppleIDAuthorizationDelegate>(interactor);
    delegate->authorizationControllerDidCompleteWithError(
        platform::Error(AppleIDProvider::authorizationErrorDomain, AppleIDProvider::Canceled, QStringLiteral("cancelled")));
    // The user's own cancelling is logged once and reaches the output as no event at all.
    EXPECT_TRUE(output->events.isEmpty());
    EXPECT_EQ(log().count(QStringLiteral("ASAuthorizationController: canceled error cancelled")), 1);

    delegate->authorizationControllerDidCompleteWithError(
        platform::Error(AppleIDProvider::authorizationErrorDomain, 1077, QStringLiteral("odd")));
    // Another code is reported as a failure, without "start" or "stop" because no operation ran.
    EXPECT_EQ(output->events, QStringList{QStringLiteral("fail")});
    EXPECT_TRUE(log().contains(QStringLiteral("ASAuthorizationController: unknown default error odd")));

    // A saved keychain password is ignored, and never logged.
    delegate->authorizationControllerDidCompleteWithAuthorization(
        AppleIDPasswordCredential{QStringLiteral("ann"), QStringLiteral("keychain-secret")});
    // Still the one "fail" from before: the password credential added no event.
    EXPECT_EQ(output->events.size(), 1);
    EXPECT_FALSE(log().join(u'\n').contains(QStringLiteral("keychain-secret")));
}

TEST_F(AppleSignInTest, ASecondAuthorizationWhileSigningInIsDropped)
{
    std::atomic<bool> release = false;
    // Holding the reply keeps the first sign-in running while the second credential arrives.
    holdReply(QStringLiteral("AuthenticateAppleSignInUser"), release, QStringLiteral("failed"), {}, QStringLiteral("Later"));
    interactor->authorizationControllerDidCompleteWithAuthorization(credential());
    EXPECT_TRUE(interactor->isRunning());
    // The name makes this a different request from the first, so it could not simply join the
    // running one; the interactor itself has to drop it.
    interactor->authorizationControllerDidCompleteWithAuthorization(credential("Ann", nullptr, "Lee"));
    EXPECT_EQ(output->events, QStringList{QStringLiteral("start")});
    release = true;
    // All three events belong to the first sign-in, which ends with the held "failed" reply.
    ASSERT_TRUE(waitFor([&] { return output->events.size() == 3; }));
    EXPECT_EQ(output->events, QStringList({"start", "stop", "fail"}));
    EXPECT_EQ(service->commandLog().count(QStringLiteral("AuthenticateAppleSignInUser")), 1);
}

// Runs the operation without the interactor, so that the plain result, including a cancellation,
// can be examined.
class AppleSignInOperationTest : public AppleSignInTest {
protected:
    using Result = AuthenticateAppleSignInUserOperation::Result;

    // Each run is another Apple user: a request equal to a registered one would join it.
    std::optional<CancellableAsyncResult<Result>> run(bool storeAccount = true, bool cancelAfterStart = false)
    {
        AuthenticateAppleSignInUserOperationOptions options;
        // The counter goes up before it is used: the first run signs in with the user ID followed
        // by 1, the second by 2.
        options.userID = credential().user + QString::number(++m_runs);
        options.storeAccount = storeAccount;
        auto task = taskManager->makeTask<AuthenticateAppleSignInUserOperation>(options);
        std::optional<CancellableAsyncResult<Result>> outcome;
        task.addCompletion(&platform::DispatchQueue::main(),
                           [&](const Task<Result> &, const CancellableAsyncResult<Result> &r) { outcome = r; });
        if (cancelAfterStart) {
            // Waits until the service has logged the second command, so the cancel lands in the
            // collection check. Hold that reply when using this, or the operation may finish
            // before it is cancelled.
            EXPECT_TRUE(waitFor([&] { return service->commandLog().contains(QStringLiteral("CheckCollection")); }));
            task.cancel();
        }
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome;
    }
    QString lastRunUsername() const
    {
        // Valid after a run: having finished two, it gives the name made from suffix 2.
        return FakeTitleService::appleSignInUsername(credential().user + QString::number(m_runs));
    }
    void replyTo(const QString &command, const QList<QPair<QString, QString>> &attributes, const QString &text = {})
    {
        // Attributes and text are copied into the handler because it is called after this method
        // has returned.
        service->setReply(command, [attributes, text](const RecordedRequest &) {
            FakeResponse response;
            response.body = FakeTitleService::responseXml(QStringLiteral("ok"), {}, attributes, text);
            return response;
        });
    }
    QString nextRunUsername() const
    {
        // Looks one run ahead, to suffix 3 after two runs. Ask for it before run(), which moves
        // the counter on.
        return FakeTitleService::appleSignInUsername(credential().user + QString::number(m_runs + 1));
    }

private:
    int m_runs = 0;
};

TEST_F(AppleSignInOperationTest, CountsAreReadAsDecimalIntegers)
{
    replyTo(QStringLiteral("AuthenticateAppleSignInUser"),
            {{"usernamebasedusername", "ann"}, {"usernamebaseddisctitlecount", "4"}, {"usernamebasedmoviecount", "x1"}},
            appleUsername());
    replyTo(QStringLiteral("CheckCollection"), {{"TitleCount", "3"}, {"SeriesCount", "2"}});
    auto outcome = run(false);
    ASSERT_TRUE(outcome && outcome->isSuccess());
    // The titles and series add up, 3 + 2 = 5, and the absent MovieCount adds nothing.
    EXPECT_EQ(outcome->value().collectionItemsCount, 5);
    EXPECT_EQ(outcome->value().usernameBasedUsername, QStringLiteral("ann"));
    EXPECT_EQ(outcome->value().usernameBasedDiscTitlesCount, 4);
    // "x1" is no decimal number and becomes 0 without failing the sign-in.
    EXPECT_EQ(outcome->value().usernameBasedMoviesCount, 0);

    // The same holds in a sum: "lots" counts as 0, so 0 + 7 = 7.
    replyTo(QStringLiteral("CheckCollection"), {{"TitleCount", "lots"}, {"MovieCount", "7"}});
    outcome = run(false);
    ASSERT_TRUE(outcome && outcome->isSuccess());
    EXPECT_EQ(outcome->value().collectionItemsCount, 7);
}

TEST_F(AppleSignInOperationTest, UnusableRepliesFailWithoutLeakingTheirValues)
{
    // The reply's text stops right after the prefix, so there is no identifier to build a username
    // from.
    replyTo(QStringLiteral("AuthenticateAppleSignInUser"), {{"name", "Ann Secret-Name"}}, QStringLiteral("applesignon-"));
    auto outcome = run();
    ASSERT_TRUE(outcome && outcome->isFailure());
    EXPECT_EQ(outcome->error(), GeneralError::cantSerializeResponse().error());
    // The log names the keys of the reply in sorted order and leaves out their values, which here
    // include a person's name.
    EXPECT_TRUE(log().contains(QStringLiteral("Empty UUID: {Response, name, status}"))) << log().join(u'\n').toStdString();

    // Now the text is missing altogether, which is told apart from an empty identifier: the log
    // line differs and lists no Response key.
    replyTo(QStringLiteral("AuthenticateAppleSignInUser"), {{"name", "Ann Secret-Name"}});
    outcome = run();
    ASSERT_TRUE(outcome && outcome->isFailure());
    EXPECT_TRUE(log().contains(QStringLiteral("Uncknown response: {name, status}")));
    // The log has grown over both runs, so this covers the two failures together.
    EXPECT_FALSE(log().join(u'\n').contains(QStringLiteral("Secret-Name")));

    service->clearOverrides();
    ServiceConfiguration::setAppleSignInValidationText(QString());
    // Without the client's validation text the run must end before a command goes out, so the log
    // has to keep this length.
    const auto sent = service->commandLog().size();
    outcome = run();
    ASSERT_TRUE(outcome && outcome->isFailure());
    EXPECT_TRUE(outcome->error().is(LoginManager::errorDomain, LoginManager::NotConfigured));
    EXPECT_EQ(service->commandLog().size(), sent);
    // The three runs all asked for the account to be stored, and none of them may have stored it.
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);
}

TEST_F(AppleSignInOperationTest, CancellingWhileCheckingEndsAtOnceAndChangesNothing)
{
    std::atomic<bool> release = false;
    holdReply(QStringLiteral("CheckCollection"), release, QStringLiteral("ok"), {{"TitleCount", "1"}});
    // run() returns while the reply is still held back, which shows that cancelling does not wait
    // for the service.
    const auto outcome = run(true, true);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->isCancelled());
    // Lets the late "ok" through before the settings are read, so the checks also cover a reply
    // that comes after the cancel.
    release = true;
    APIRequest::waitUntilQueueIsIdle();
    // Gives main-queue work caused by the late reply time to run, as it could still store the
    // account.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);
    EXPECT_TRUE(settings().username().isEmpty());
}

TEST_F(AppleSignInOperationTest, OnlyAnotherUserClearsTheCatalogue)
{
    const struct {
        const char *name;
        // A flag and not a name, because the username of a run depends on the run counter and is
        // not known when the table is built.
        bool sameUser;
        QString lastUsername;
        bool cleared;
    } cases[] = {
        {"no previous user", false, QString(), false},
        {"another user", false, QStringLiteral("alice"), true},
        {"the same user", true, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that clear nothing leave their row behind. Starting from exactly one row makes a
        // count of 0 mean that this sign-in cleared the table.
        exec(QStringLiteral("delete from disc_items"));
        ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
        // Must come before run(): in the third case two runs are done, so this stores the name for
        // suffix 3, which the run then signs in with.
        settings().setLastUsername(c.sameUser ? nextRunUsername() : c.lastUsername);
        auto outcome = run();
        ASSERT_TRUE(outcome && outcome->isSuccess());
        // An empty last username counts as no previous user, so the row stays; it goes when the
        // stored name is a different one.
        EXPECT_EQ(count(QStringLiteral("select count() from disc_items")) == 0, c.cleared);
        // The name is replaced in all three cases, so the next sign-in is compared with this user.
        EXPECT_EQ(settings().lastUsername(), lastRunUsername());
        EXPECT_EQ(settings().username(), lastRunUsername());
    }
}
