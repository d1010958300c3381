/*
 * Drives the account form actions against the fake title service and checks that service, settings
 * and keychain agree afterwards. The two validation tests compare returned problem texts and send
 * nothing themselves. The others go through run(), which starts one action, waits for its
 * completion and lets trailing work settle, so that command logs, alerts and stored values can be
 * read as soon as it returns. The throw-away tests first create and sign in to a temporary
 * account, then turn it into a real one.
 */
#include "AccountTestFixture.h"

#include "account/AccountFormActions.h"

using namespace filvano::test;

namespace {

AccountFormActions::Registration registration(const QString &username = QStringLiteral("newbie"))
{
    // No text is empty and both pairs agree, so this input passes the checks. Tests copy it and
    // break one field at a time.
    return {username, QStringLiteral("pw-1"), QStringLiteral("pw-1"), QStringLiteral("New Bie"),
            QStringLiteral("newbie@example.invalid"), QStringLiteral("newbie@example.invalid"), true};
}

} // namespace

class AccountFormsTest : public AccountTest {
protected:
    platform::Error run(const std::function<void(AccountFormActions::Completion)> &action)
    {
        // Stays empty until the action answers, which keeps "no answer yet" apart from a null
        // error, the sign of success.
        std::optional<platform::Error> outcome;
        action([&](const platform::Error &error) { outcome = error; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        // The completion may arrive while requests are still in flight. The request queue is
        // emptied first because its replies can post more work to the main queue, which then gets
        // 50 ms.
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        // An action that gave no answer yields a non-null error, so a caller expecting success
        // fails too instead of reading an empty optional.
        return outcome.value_or(platform::Error(QStringLiteral("test"), 1, QStringLiteral("no answer")));
    }
    QStringList accountCommands() const
    {
        QStringList commands = service->commandLog();
        // A handshake belongs to the session and not to a form, so it is taken out before command
        // sequences are compared.
        commands.removeAll(QStringLiteral("CreateHandshake"));
        return commands;
    }
};

TEST_F(AccountFormsTest, RegistrationChecksComeInOrder)
{
    auto missing = registration();
    missing.fullName.clear();
    auto passwordCase = registration();
    // Differs from "pw-1" in case alone, so the comparison has to be case-sensitive.
    passwordCase.passwordConfirmation = QStringLiteral("PW-1");
    auto emailMismatch = registration();
    emailMismatch.emailConfirmation = QStringLiteral("other@example.invalid");
    // With both pairs wrong the password text is expected, which pins the order: passwords are
    // compared before addresses.
    auto both = passwordCase;
    both.emailConfirmation = emailMismatch.emailConfirmation;
    const struct {
        AccountFormActions::Registration input;
        QString expected;
    } cases[] = {
        {missing, "Please fill all fields"},
        {passwordCase, "Password and confirmation\ndo no match"},
        {emailMismatch, "E-mail and confirmation\ndo no match"},
        {both, "Password and confirmation\ndo no match"},
        {registration(), QString()},
    };
    // QString's == treats null and empty as equal, so a passing check may return either.
    for (const auto &c : cases)
        EXPECT_EQ(AccountFormActions::registrationProblem(c.input), c.expected);
}

TEST_F(AccountFormsTest, ProfilePasswordRowsAreCheckedOnlyWhenTyped)
{
    // The password that the "current" row is compared with.
    settings().setPassword(QStringLiteral("current"));
    using Row = std::optional<QString>;
    // A row without a value and a row with empty text count alike: three of either kind mean no
    // password change and no problem. One filled row is enough to start the checks, so the right
    // current password with nothing new still gives the mismatch text.
    const struct {
        Row current, newPassword, confirmation;
        QString expected;
    } cases[] = {
        {Row(), Row(), Row(), QString()},
        {QString(""), QString(""), QString(""), QString()},
        {QString("current"), Row(), Row(), "Password and confirmation\ndo not match"},
        {QString("wrong"), QString("n"), QString("n"), "Password can not be verified"},
        {Row(), QString("n"), QString("n"), "Password can not be verified"},
        {QString("current"), QString("n"), QString("N"), "Password and confirmation\ndo not match"},
        {QString("current"), QString("n"), QString("n"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountFormActions::profilePasswordProblem(c.current, c.newPassword, c.confirmation), c.expected);
}

TEST_F(AccountFormsTest, RegisteringMakesTheAccountAndSignsIn)
{
    EXPECT_TRUE(run([](auto done) { AccountFormActions::registerNewUser(registration(), true, done); }).isNull());
    const auto account = service->account(QStringLiteral("newbie"));
    EXPECT_EQ(account.password, QStringLiteral("pw-1"));
    EXPECT_EQ(account.email, QStringLiteral("newbie@example.invalid"));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("CreateUser")).query.value(QStringLiteral("newsletter")),
              QStringLiteral("true"));
    // No separate login call was made: registering has to end with the new account signed in.
    EXPECT_EQ(settings().loginType(), FVLoginTypeAccount);
    EXPECT_EQ(settings().username(), QStringLiteral("newbie"));

    // A taken name: the client shows the service's text, nobody else signs in.
    manager().logout();
    // "newbie" is still taken from the first half. The logout before this matters, because
    // otherwise the earlier sign-in would still be in force at the last check.
    const auto error = run([](auto done) { AccountFormActions::registerNewUser(registration(), true, done); });
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("Username is already taken")});
    EXPECT_FALSE(manager().isUserLoggedIn());
}

TEST_F(AccountFormsTest, LostAccountMailsOnlyAKnownAddress)
{
    service->addAccount(QStringLiteral("bob"), QStringLiteral("pw"));
    // The account was added without an address, and the address is what the lookup goes by.
    service->setAccountProfile(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.invalid"));
    EXPECT_TRUE(run([](auto done) { AccountFormActions::restorePassword(QStringLiteral("bob@example.invalid"), done); }).isNull());
    EXPECT_FALSE(run([](auto done) { AccountFormActions::restorePassword(QStringLiteral("who@example.invalid"), done); }).isNull());
    EXPECT_EQ(service->lostAccountMails(), QStringList{QStringLiteral("bob@example.invalid")});
    // Counted over both calls, so exactly one alert was shown in all.
    EXPECT_EQ(alerts().size(), 1);
}

TEST_F(AccountFormsTest, EditingTheProfileChangesNameAndPasswordOnBothSides)
{
    service->addAccount(QStringLiteral("bob"), QStringLiteral("old-pw"));
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("old-pw")).model);
    // Taken before the change and read again at the end, so the reload has to update this same
    // object.
    const auto user = manager().loggedInUser();
    const auto error = run([&](auto done) {
        AccountFormActions::updateUserDetailsWithAvatar(user, QString(), false, QStringLiteral("Bob Brown"),
                                                        QStringLiteral("new-pw"), done);
    });
    EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
    const auto request = service->lastRequestOf(QStringLiteral("ChangeUserDetails"));
    // The flag travels as capitalised text, unlike the "true" of newsletter, and without a new
    // picture the avatarfile parameter is left out altogether.
    EXPECT_EQ(request.query.value(QStringLiteral("changeavatar")), QStringLiteral("False"));
    EXPECT_FALSE(request.query.contains(QStringLiteral("avatarfile")));
    EXPECT_EQ(service->account(QStringLiteral("bob")).password, QStringLiteral("new-pw"));
    // The stored password has to follow the service's, or a later sign-in from the keychain would
    // still use "old-pw".
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), QStringLiteral("new-pw"));
    EXPECT_EQ(user->name(), QStringLiteral("Bob Brown")) << "reloaded from the service";
}

TEST_F(AccountFormsTest, ThrowAwayAccountBecomesARealOneWithItsAvatar)
{
    LoginOutcome created;
    manager().createAnonimousAccountWithCompletion(recordInto(created));
    ASSERT_TRUE(waitFor([&] { return created.called; }));
    ASSERT_TRUE(created.model);
    // Signs in with the name and password that the creation returned, under the anonymous type.
    ASSERT_TRUE(login(created.model->username, created.model->password, FVLoginTypeAnonymous).model);
    service->peer().clearRequests();
    // Marks where the conversion starts: with 5 commands logged so far, mid(5) below begins at the
    // sixth.
    const auto before = accountCommands().size();

    QImage avatar(64, 64, QImage::Format_RGB32);
    avatar.fill(Qt::red);
    const auto error = run([&](auto done) {
        AccountFormActions::createUserFromAnonymous(registration(QStringLiteral("real-bob")), avatar, true, done);
    });
    EXPECT_TRUE(error.isNull()) << error.toString().toStdString();

    QStringList flow = accountCommands().mid(int(before));
    flow.removeAll(QStringLiteral("CheckUserCollection"));
    // The rename comes first, then the upload, and the profile change last. The next test breaks
    // this chain at the upload.
    EXPECT_EQ(flow, QStringList({"SetAccountDetails", "CheckCollection", "UploadFileV2", "ChangeUserDetails"}));
    const auto account = service->account(QStringLiteral("real-bob"));
    EXPECT_EQ(account.name, QStringLiteral("New Bie"));
    EXPECT_FALSE(account.avatar.isEmpty());
    EXPECT_EQ(account.uploads.size(), 1);
    EXPECT_EQ(settings().username(), QStringLiteral("real-bob"));
    EXPECT_EQ(settings().loginType(), FVLoginTypeAccount);
    EXPECT_FALSE(settings().anonimousUserWasLogged());
    EXPECT_TRUE(settings().anonimousUsername().isEmpty());
    EXPECT_TRUE(settings().anonimousPassword().isEmpty());
    ASSERT_TRUE(manager().loggedInUser());
    // The user object must show the avatar address kept by the service.
    EXPECT_EQ(manager().loggedInUser()->avatarURL().toString(), account.avatar);
}

// The throw-away settings used to survive a failed avatar upload and then sign in to an
// account that no longer exists.
TEST_F(AccountFormsTest, ThrowAwayAccountIsForgottenOnceRenamedEvenWhenTheAvatarFails)
{
    LoginOutcome created;
    manager().createAnonimousAccountWithCompletion(recordInto(created));
    ASSERT_TRUE(waitFor([&] { return created.called; }));
    ASSERT_TRUE(created.model);
    ASSERT_TRUE(login(created.model->username, created.model->password, FVLoginTypeAnonymous).model);
    ASSERT_TRUE(settings().anonimousUserWasLogged());
    // Set after the anonymous sign-in and for the upload alone, so the rename before it still
    // succeeds.
    service->setCommandFault(QStringLiteral("UploadFileV2"), FakeTitleService::CommandFault::FailedStatus);

    QImage avatar(16, 16, QImage::Format_RGB32);
    avatar.fill(Qt::blue);
    const auto error = run([&](auto done) {
        AccountFormActions::createUserFromAnonymous(registration(QStringLiteral("real-ann")), avatar, true, done);
    });
    // An error here does not mean that nothing changed: the profile change is skipped, yet the
    // rename stands and the settings already carry the new name.
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(accountCommands().contains(QStringLiteral("ChangeUserDetails")));
    EXPECT_FALSE(settings().anonimousUserWasLogged());
    EXPECT_TRUE(settings().anonimousUsername().isEmpty());
    EXPECT_TRUE(settings().anonimousPassword().isEmpty());
    EXPECT_EQ(settings().username(), QStringLiteral("real-ann"));
}
