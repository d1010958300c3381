/*
 * Runs the login manager through its whole cycle against the fake service: account and throw-away
 * logins, checks that store nothing, failures, logout and the restoring of a session. A login
 * compares the new name with the last stored one to decide which local data goes, and it writes
 * the credentials only after the service steps have succeeded. The tests therefore prepare the
 * stored state first, log in, and then look at the keychain, the settings, the catalogue and the
 * posted notifications together. Most of that state is shared, so tests with several steps clear
 * their counters and records in between.
 */
#include "AccountTestFixture.h"

#include "settings/FilvanoSettings.h"

#include <QFile>
#include <QRegularExpression>

using namespace filvano::test;

namespace {

// The plus and the ampersand have a meaning in a query string. Sent unescaped in one, this
// password could arrive as "b0b pass" with the rest cut off, and the logins below would fail.
const QString bobPassword = QStringLiteral("b0b+pass&word");

} // namespace

// bob and Bob are separate accounts with the same password, so a test can change the case of the
// name and nothing else.
class LoginManagerTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        service->addAccount(QStringLiteral("bob"), bobPassword);
        service->addAccount(QStringLiteral("Bob"), bobPassword);
        service->addAccount(QStringLiteral("alice"), QStringLiteral("alice-pass"));
    }
    // A fatal assertion leaves only the function it stands in. If the insert fails, the test is
    // marked as failed but its body goes on.
    void putTitleInCatalogue()
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server) values ('d1')")).ok());
    }
    qint64 catalogueTitles() { return count(QStringLiteral("select count() from disc_items")); }
};

TEST_F(LoginManagerTest, AccountLoginOfAnotherUserStoresCredentialsInKeychainAndClearsCatalogue)
{
    // Leaves traces of alice for the login to remove: her name as the last user, a server address
    // and one title.
    settings().setLastUsername(QStringLiteral("alice"));
    settings().setInternalServer(QVariantMap{{"addres", "10.0.0.2"}});
    putTitleInCatalogue();

    const auto outcome = login(QStringLiteral("bob"), bobPassword);
    ASSERT_TRUE(outcome.model) << outcome.error.toString().toStdString();
    EXPECT_TRUE(outcome.error.isNull());

    EXPECT_EQ(keychainValue(QStringLiteral("dFVUsername")), QStringLiteral("bob"));
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), bobPassword);
    EXPECT_EQ(settings().loginType(), FVLoginTypeAccount);
    EXPECT_EQ(settings().lastUsername(), QStringLiteral("bob"));
    EXPECT_EQ(catalogueTitles(), 0) << "alice's catalogue must go before bob's arrives";
    EXPECT_EQ(services->downloadsDeleted, 1);
    EXPECT_FALSE(settings().internalServer().isValid());
    // The login makes two calls, true and then false, so it has to take back its own change when
    // it ends.
    EXPECT_EQ(services->idleTimer, QList<bool>({true, false}));
    // The whole list is compared, so a second notification for the same login would fail as well.
    EXPECT_EQ(notifications, QStringList{LoginManager::loggedInUserDidChangeNotification});

    const auto user = manager().loggedInUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->username(), QStringLiteral("bob"));
    EXPECT_EQ(user->permissions(), 95);
    EXPECT_FALSE(user->isAnonymousUser());
    EXPECT_TRUE(manager().isUserLoggedIn());
}

TEST_F(LoginManagerTest, OnlyAnotherUserClearsTheLocalData)
{
    // The stored name and login type decide what is cleared. Going from bob to Bob clears both,
    // since names are compared with their case. With no last user the downloads go but the
    // catalogue stays. With type 3 stored, bob's login clears nothing and leaves tmp-X as the last
    // user, so the throw-away account still counts as the owner of the local data.
    const struct {
        const char *name;
        QString lastUsername;
        qint64 storedLoginType;
        QString loginAs;
        bool catalogueCleared;
        bool downloadsDeleted;
        QString lastUsernameAfter;
    } cases[] = {
        {"same user again", "bob", 1, "bob", false, false, "bob"},
        {"user name differing in case", "bob", 1, "Bob", true, true, "Bob"},
        {"first login on the device", QString(), 0, "bob", false, true, "bob"},
        {"real account while on the throw-away account", "tmp-X", 3, "bob", false, false, "tmp-X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A title can be left over from the row before, so the table is emptied first and each row
        // starts with exactly one.
        exec(QStringLiteral("delete from disc_items"));
        putTitleInCatalogue();
        settings().setLastUsername(c.lastUsername);
        settings().setLoginType(c.storedLoginType);
        // The counter adds up over the whole test, so without this reset one row's deletion would
        // count for the next.
        services->downloadsDeleted = 0;

        const auto outcome = login(c.loginAs, bobPassword);
        ASSERT_TRUE(outcome.model) << outcome.error.toString().toStdString();
        EXPECT_EQ(catalogueTitles() == 0, c.catalogueCleared);
        EXPECT_EQ(services->downloadsDeleted > 0, c.downloadsDeleted);
        EXPECT_EQ(settings().lastUsername(), c.lastUsernameAfter);
    }
}

TEST_F(LoginManagerTest, FailedLoginsLeaveTheStoredStateAsItWas)
{
    settings().setLastUsername(QStringLiteral("alice"));
    putTitleInCatalogue();
    auto prompt = FVPasswordRequestManager::sharedManager();

    // A wrong password is this login's error, never the signed-in user's re-prompt.
    service->setPasswordChanged(QStringLiteral("bob"), true);
    auto outcome = login(QStringLiteral("bob"), QStringLiteral("wrong"));
    EXPECT_FALSE(outcome.model);
    EXPECT_EQ(outcome.error.domain(), QStringLiteral("kFVAPIErrorDomain"));
    EXPECT_FALSE(prompt->paswordRequestShown());

    // A failing device registration fails the login.
    settings().setDeviceToken(QStringLiteral("device-1"));
    // From here the password is right and only the device registration fails, which shows that a
    // later step can still undo the whole login.
    service->setStatusOverride(QStringLiteral("RegisterNotificationDevice"), QStringLiteral("failed"),
                               QStringLiteral("Device refused"));
    outcome = login(QStringLiteral("bob"), bobPassword);
    EXPECT_FALSE(outcome.model);
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("Device refused"));

    // Empty credentials send nothing but still answer.
    const int sent = int(service->commandLog().size());
    // The count of sent commands was taken just before, so an equal count afterwards proves that
    // the empty password was caught on the client.
    outcome = login(QStringLiteral("bob"), QString());
    EXPECT_TRUE(outcome.error.is(LoginManager::errorDomain, LoginManager::MissingCredentials));
    EXPECT_EQ(service->commandLog().size(), sent);

    // Checked once after all three failures. The second of them had a correct password, so these
    // lines also show that credentials, login type and last user are not written before the
    // registration has succeeded, and that alice's title is not cleared early.
    EXPECT_TRUE(keychainValue(QStringLiteral("dFVUsername")).isEmpty());
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);
    EXPECT_EQ(settings().lastUsername(), QStringLiteral("alice"));
    EXPECT_EQ(catalogueTitles(), 1);
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_FALSE(manager().loggedInUser());
}

TEST_F(LoginManagerTest, DeviceIsRegisteredOnlyWithAToken)
{
    auto outcome = login(QStringLiteral("bob"), bobPassword);
    ASSERT_TRUE(outcome.model);
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("RegisterNotificationDevice")));

    // The token is set while nobody is signed in, so the second login is the first that has one to
    // register.
    manager().logout();
    settings().setDeviceToken(QStringLiteral("device-1"));
    outcome = login(QStringLiteral("bob"), bobPassword);
    ASSERT_TRUE(outcome.model);
    EXPECT_EQ(service->account(QStringLiteral("bob")).deviceTokens, QStringList{QStringLiteral("device-1")});
}

TEST_F(LoginManagerTest, CheckingWithoutStoringLeavesTheDeviceUntouched)
{
    settings().setLastUsername(QStringLiteral("alice"));
    settings().setDeviceToken(QStringLiteral("device-1"));
    // The last argument turns storing off. The password is still checked by the service and a
    // model comes back, but the device token set above is not sent and alice stays the last user.
    const auto outcome = login(QStringLiteral("bob"), bobPassword, FVLoginTypeAccount, false);
    ASSERT_TRUE(outcome.model);
    EXPECT_EQ(outcome.model->itemsCount, 0);
    EXPECT_EQ(outcome.model->username, QStringLiteral("bob"));
    EXPECT_TRUE(settings().username().isEmpty());
    EXPECT_EQ(settings().lastUsername(), QStringLiteral("alice"));
    EXPECT_FALSE(service->commandLog().contains(QStringLiteral("RegisterNotificationDevice")));
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_F(LoginManagerTest, WelcomeGuideFollowsTheAccountsCollection)
{
    // The fake counts the account's titles; give bob one.
    const QString someTitle = service->discTitles().first().attribute(QStringLiteral("ID"));
    // A stored 0 becomes 1 when the account has no titles, and a stored 1 becomes 0 when it has
    // some. A stored 2 stays 2 either way, so the last two rows differ only in the titles and
    // expect the same.
    const struct {
        qint64 storedType;
        bool withTitles;
        qint64 expected;
    } cases[] = {{0, false, 1}, {1, true, 0}, {2, false, 2}, {2, true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedType << " " << c.withTitles);
        // Rows without titles use dave, who never gets one, so the title given to carol cannot
        // reach them.
        const QString username = c.withTitles ? QStringLiteral("carol") : QStringLiteral("dave");
        service->addAccount(username, bobPassword);
        if (c.withTitles) {
            // The command below is sent with the stored credentials, so they must be carol's
            // before the title can go to her collection.
            settings().setUsername(username);
            settings().setPassword(bobPassword);
            APIRequest::synchronousRequestWithCmd(QStringLiteral("PostAddTitleToCollectionExtended"),
                                                  {{QStringLiteral("id"), someTitle}}, true);
        }
        // Set after the title has been added and right before the login, so the value read
        // afterwards is the login's own result.
        settings().setWellcomeControllerAppearanceType(c.storedType);
        ASSERT_TRUE(login(username, bobPassword).model);
        EXPECT_EQ(settings().wellcomeControllerAppearanceType(), c.expected);
    }
}

TEST_F(LoginManagerTest, IsUserLoggedInNeedsBothCredentialsAndALoginType)
{
    // The first row has all three parts, and each later row lacks one of them: the password, the
    // name, then the login type, where 0 counts as none.
    const struct {
        QString username;
        QString password;
        qint64 type;
        bool expected;
    } cases[] = {
        {"bob", "pw", 1, true}, {"bob", "", 1, false}, {"", "pw", 4, false}, {"bob", "pw", 0, false},
    };
    for (const auto &c : cases) {
        settings().setUsername(c.username);
        settings().setPassword(c.password);
        settings().setLoginType(c.type);
        // The manager is not made anew between rows, so the answer has to follow the stored values
        // as they are now.
        EXPECT_EQ(manager().isUserLoggedIn(), c.expected) << c.username.toStdString() << c.type;
    }
}

TEST_F(LoginManagerTest, TryWithoutUserAccountCreatesAThrowAwayAccountAndSignsInWithType3)
{
    LoginOutcome created;
    manager().createAnonimousAccountWithCompletion(recordInto(created));
    ASSERT_TRUE(waitFor([&] { return created.called; }));
    ASSERT_TRUE(created.model) << created.error.toString().toStdString();
    const QString username = created.model->username;
    // Drops the four characters of "tmp-" and leaves the 32 hex digits. "tmp-0A1B…" gives "0A1B…",
    // the text that the request carries as the name and repeats in the mail address.
    const QString key = username.mid(4);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tmp-[0-9A-F]{32}$")).match(username).hasMatch()) << username.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(created.model->password).hasMatch());
    // The key is visible in the user name and the mail address, so the password must not be the
    // same text.
    EXPECT_NE(created.model->password, key);
    EXPECT_EQ(created.model->loginType, FVLoginTypeAnonymous);
    const auto request = service->lastRequestOf(QStringLiteral("CreateUser"));
    EXPECT_EQ(request.query.value(QStringLiteral("name")), key);
    EXPECT_EQ(request.query.value(QStringLiteral("email")), QStringLiteral("tmp-") + key + QStringLiteral("@example.invalid"));
    // The flag is already set when the account is made, before any login with it.
    EXPECT_TRUE(settings().anonimousUserWasLogged());
    EXPECT_TRUE(settings().username().isEmpty()) << "made, not signed in";

    // Creating and signing in are separate steps: the name and password from the first model must
    // be handed to the login, which then stores them under the keys of the throw-away account too.
    const auto outcome = login(username, created.model->password, FVLoginTypeAnonymous);
    ASSERT_TRUE(outcome.model) << outcome.error.toString().toStdString();
    EXPECT_EQ(settings().loginType(), FVLoginTypeAnonymous);
    EXPECT_EQ(keychainValue(QStringLiteral("AnonimousUsernameDefaultsKey")), username);
    EXPECT_EQ(keychainValue(QStringLiteral("AnonimousPasswordDefaultsKey")), created.model->password);
    ASSERT_TRUE(manager().loggedInUser());
    EXPECT_TRUE(manager().loggedInUser()->isAnonymousUser());
    // The value differs from the 95 that bob gets, so the permissions depend on the account that
    // signed in.
    EXPECT_EQ(manager().loggedInUser()->permissions(), 159);

    // A second creation of the same names is refused by the service and reported by the client.
    service->setStatusOverride(QStringLiteral("CreateUser"), QStringLiteral("failed"), QStringLiteral("Service down"));
    LoginOutcome failed;
    manager().createAnonimousAccountWithCompletion(recordInto(failed));
    ASSERT_TRUE(waitFor([&] { return failed.called; }));
    EXPECT_FALSE(failed.model);
    EXPECT_TRUE(alerts().contains(QStringLiteral("Service down")));
}

TEST_F(LoginManagerTest, LogoutClearsTheSessionButKeepsCatalogueAndThrowAwayAccount)
{
    // Written directly to the settings, so that the check at the end can tell whether logout
    // touches this account while it removes bob's credentials.
    settings().setAnonimousUsername(QStringLiteral("tmp-1"));
    settings().setAnonimousPassword(QStringLiteral("tmp-pass"));
    ASSERT_TRUE(login(QStringLiteral("bob"), bobPassword).model);
    putTitleInCatalogue();
    settings().setGroupsConfigurations(
        {std::make_shared<GroupConfiguration>(QStringLiteral("Owned"), QDateTime::currentDateTimeUtc())});
    settings().settings().appleSignInUserName.setValue(QStringLiteral("Bob B"));
    settings().defs().setValue(QStringLiteral("SocialUserName"), QStringLiteral("Bob B"));
    settings().defs().setValue(QStringLiteral("SocialUserPol"), QStringLiteral("male"));
    settings().defs().setValue(QStringLiteral("all_filters"), QVariantList{QVariantMap{{"uuid", "f1"}}});
    auto kit = std::make_shared<FakeFacebookKit>();
    // The kit starts with an open session, so finding it closed afterwards shows that logout
    // reached it.
    kit->open = true;
    FacebookSessionManager::sharedManager().setLoginKit(kit);
    // The login above has posted its own notification. Without clearing, the list could not be
    // compared with the single one from logout.
    notifications.clear();
    notificationSenders.clear();

    manager().logout();

    EXPECT_TRUE(keychainValue(QStringLiteral("dFVUsername")).isEmpty());
    EXPECT_TRUE(keychainValue(QStringLiteral("dFVPassword")).isEmpty());
    EXPECT_EQ(settings().loginType(), FVLoginTypeNone);
    EXPECT_TRUE(settings().groupsConfigurations().isEmpty());
    EXPECT_FALSE(settings().settings().appleSignInUserName.value());
    EXPECT_FALSE(settings().defs().contains(QStringLiteral("SocialUserName")));
    EXPECT_FALSE(settings().defs().contains(QStringLiteral("all_filters")));
    EXPECT_FALSE(kit->open);
    EXPECT_TRUE(kit->token.isEmpty()) << "logout clears the Facebook token";
    EXPECT_EQ(services->pauses, QList<bool>{true});
    EXPECT_FALSE(manager().loggedInUser());
    EXPECT_FALSE(manager().isUserLoggedIn());
    EXPECT_EQ(notifications, QStringList{LoginManager::didLogoutNotification});
    // value(0) gives a null pointer on an empty list, so a missing sender fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(notificationSenders.value(0), &manager());

    // What survives: the catalogue, the last user, the throw-away account, the Facebook gender.
    EXPECT_EQ(catalogueTitles(), 1);
    EXPECT_EQ(settings().lastUsername(), QStringLiteral("bob"));
    EXPECT_EQ(settings().anonimousUsername(), QStringLiteral("tmp-1"));
    EXPECT_EQ(settings().anonimousPassword(), QStringLiteral("tmp-pass"));
    EXPECT_EQ(settings().defs().value(QStringLiteral("SocialUserPol")).toString(), QStringLiteral("male"));
}

TEST_F(LoginManagerTest, SessionIsRestoredWhenTheManagerIsMade)
{
    ASSERT_TRUE(login(QStringLiteral("bob"), bobPassword).model);
    // Drops the manager with the user it holds in memory, while the keychain and settings keep
    // bob. The next call to manager() makes a new one, which has to build the user from those
    // stored values.
    LoginManager::resetSharedManager();
    // Cleared before the new manager exists, so the one notification expected below comes from its
    // making and not from the earlier login.
    notifications.clear();
    ASSERT_TRUE(manager().loggedInUser());
    EXPECT_EQ(manager().loggedInUser()->username(), QStringLiteral("bob"));
    EXPECT_EQ(notifications, QStringList{LoginManager::loggedInUserDidChangeNotification});
    // Records owned by nobody else belong to the signed-in user.
    EXPECT_EQ(RecordService::ownerOf(*CollectionItem::collectionItemWithElementType(QStringLiteral("DiscTitle"),
                                                                                    QStringLiteral("D1")))
                  .permissions,
              95);
}
