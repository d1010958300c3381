/*
 * Checks the sign-in screen and what it leads to: trying without an account, the log-in and
 * register forms, the Facebook row, the notice about a sign-in that will not be kept, and the help
 * page. A test shows the screen with its callback wired to a counter, taps a button, and waits
 * until the counter, an alert or a presented controller tells the outcome. Settings that hold for
 * the whole process, such as the device scale, the login kit, the keychain backend and the help
 * address, are put in place before the screen that depends on them is created.
 */
#include "AccountScreenTest.h"

#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackend.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <QScopeGuard>
#include <memory>

using namespace filvano::test;

namespace {

// Opening words of the two questions. They differ from the start, so a test can tell which of the
// two is showing.
const QString firstUseText = QStringLiteral("When trying the application without a user account");
const QString usedBeforeText = QStringLiteral("You have previously been using the application without a user account");

} // namespace

class LoginScreenTest : public AccountScreenTest {
protected:
    // Replaces the current harness, so a login screen from an earlier call must not be used
    // afterwards. The theme is given to the screen and to the navigation controller around it
    // before either is shown.
    FVLoginViewController *showLogin(ScreenHarness::Device device = ScreenHarness::Device::Phone)
    {
        auto &harness = screen(device, ScreenHarness::Theme::Black);
        auto *login = new FVLoginViewController();
        login->setApplicationTheme(FVThemeManager::blackTheme);
        // The counter lives in the fixture, and TearDown() destroys the harness while the fixture
        // still exists.
        login->setCallback([this] { ++callbacks; });
        auto *navigation = new FVBaseNavigationController(login);
        navigation->setApplicationTheme(FVThemeManager::blackTheme);
        harness.show(navigation);
        return login;
    }
    // Returns null when the button presented nothing or something other than the form, as
    // qobject_cast passes null on. Callers assert the result before using it.
    FVUserInputViewController *openForm(FVLoginViewController *login, platform::Button *button)
    {
        harness->tap(button);
        harness->settle();
        auto *navigation = qobject_cast<platform::NavigationController *>(login->presentedViewController());
        return navigation ? qobject_cast<FVUserInputViewController *>(navigation->topViewController()) : nullptr;
    }

    // How often the login screen reported that it was done. googletest makes a new fixture for
    // each test, so it starts at zero every time.
    int callbacks = 0;
};

// Answers the question with "No" first and "Yes" after, on the same screen, so it also shows that
// a refusal leaves the button usable.
TEST_F(LoginScreenTest, TryingWithoutAccountAsksFirstAndMakesAThrowAwayAccount)
{
    FVLoginViewController *login = showLogin();
    ASSERT_FALSE(login->anonimousLoginButton()->isHidden()) << "a large phone shows the button";
    harness->tap(login->anonimousLoginButton());
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(firstUseText));
    EXPECT_EQ(overlayButtonTitles(), QStringList({"Yes", "No"}));

    // "No" changes nothing.
    const int before = int(service->commandLog().size());
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("No")));
    EXPECT_FALSE(harness->overlayShows(firstUseText));
    EXPECT_EQ(service->commandLog().size(), before);
    EXPECT_EQ(callbacks, 0);

    harness->tap(login->anonimousLoginButton());
    harness->settle();
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Yes")));
    ASSERT_TRUE(settleUntil([&] { return callbacks == 1; }));
    EXPECT_TRUE(manager().isUserLoggedIn());
    // Nobody typed a name: the stored one comes with the new account and is known by its prefix.
    EXPECT_TRUE(settings().username().startsWith(QLatin1String("tmp-")));
    EXPECT_TRUE(settings().anonimousUserWasLogged());
    EXPECT_EQ(settings().loginType(), FVLoginTypeAnonymous);
}

// On a desktop screen of pixel ratio 1 the large phone used to count as one below the iPhone 6
// class: the link was hidden and the bar offered "Without account" instead.
TEST_F(LoginScreenTest, ALargePhoneShowsTheLinkWhateverTheDesktopScreensRatio)
{
    const double savedScale = platform::Device::scale();
    // The scale belongs to the process, not to the fixture, so the guard puts it back on every way
    // out of the test.
    const auto restore = qScopeGuard([savedScale] { platform::Device::setScale(savedScale); });
    for (const double ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        auto &harness = screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black);
        // Set after the harness is built and before the login screen is, so that the screen is
        // created and laid out under this ratio.
        platform::Device::setScale(ratio);
        auto *login = new FVLoginViewController();
        login->setCallback([this] { ++callbacks; });
        harness.show(new FVBaseNavigationController(login));
        EXPECT_FALSE(login->anonimousLoginButton()->isHidden());
        // The link and the bar item are two ways to offer the same thing; with the link visible,
        // the bar must not offer it again.
        EXPECT_TRUE(login->navigationItem()->rightBarButtonItem()->title().isEmpty());
        EXPECT_TRUE(harness.layoutIsSound());
        // The click goes through the window, so it also shows that the button can be reached where
        // it is drawn.
        harness.clickInWindow(login->anonimousLoginButton());
        harness.settle();
        EXPECT_TRUE(harness.overlayShows(firstUseText));
    }
}

TEST_F(LoginScreenTest, ADeviceThatUsedAThrowAwayAccountOffersOnlyYes)
{
    // Prepares the device's past: an anonymous account is created, signed in and signed out again.
    // The flag that it was used has to outlive the logout, which the ASSERT confirms before the
    // screen is shown.
    LoginOutcome created;
    manager().createAnonimousAccountWithCompletion(recordInto(created));
    // No harness exists yet, so this has to be waitFor(); settleUntil() would use the harness.
    ASSERT_TRUE(waitFor([&] { return created.called; }));
    ASSERT_TRUE(login(created.model->username, created.model->password, FVLoginTypeAnonymous).model);
    manager().logout();
    ASSERT_TRUE(settings().anonimousUserWasLogged());

    FVLoginViewController *login = showLogin();
    harness->tap(login->anonimousLoginButton());
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(usedBeforeText));
    EXPECT_EQ(overlayButtonTitles(), QStringList{"Yes"});
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("Yes")));
    ASSERT_TRUE(settleUntil([&] { return callbacks == 1; }));
    // The earlier account is taken up again. A newly made one would have another name.
    EXPECT_EQ(settings().username(), created.model->username);
}

TEST_F(LoginScreenTest, LogInFormSignsInOnlyWithTheRightPassword)
{
    service->addAccount(QStringLiteral("bob"), QStringLiteral("right"));
    FVLoginViewController *login = showLogin();
    FVUserInputViewController *form = openForm(login, login->loginButton());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), QStringLiteral("Log In"));
    EXPECT_FALSE(form->lostButton()->isHidden());
    // The link is underlined in the theme's tint, not the default button blue.
    const auto lost = form->lostButton()->attributedTitleForState(platform::Control::Normal);
    // Guards the reads of the first run below, which need both a title and at least one run.
    ASSERT_TRUE(lost && !lost->runs().isEmpty());
    EXPECT_TRUE(lost->runs().first().underline);
    EXPECT_EQ(lost->runs().first().color,
              FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme));
    platform::TextField *username = form->textFieldForRowIdentifier(FVUserInputViewController::usernameRow);
    platform::TextField *password = form->textFieldForRowIdentifier(FVUserInputViewController::passwordRow);
    ASSERT_TRUE(username && password);
    EXPECT_TRUE(password->isSecureTextEntry());

    // An empty password does nothing at all.
    typeInto(username, QStringLiteral("bob"));
    const int before = int(service->commandLog().size());
    form->rightBarButtonItemDidPress();
    // Gives a request that should not have been sent the time to reach the log. Compared at once,
    // the sizes could be equal only because nothing had run yet.
    settleRequests();
    EXPECT_EQ(service->commandLog().size(), before);
    EXPECT_TRUE(alerts().isEmpty());

    // Return on the password row submits: a wrong password shows the error and stays.
    typeInto(password, QStringLiteral("wrong"));
    pressReturn(password);
    ASSERT_TRUE(settleUntil([&] { return !alerts().isEmpty(); }));
    EXPECT_FALSE(manager().isUserLoggedIn());
    EXPECT_EQ(login->presentedViewController() != nullptr, true) << "the form stays";
    EXPECT_EQ(callbacks, 0);

    // Typing adds to what is in the field, so the wrong password has to go first.
    password->clear();
    typeInto(password, QStringLiteral("right"));
    pressReturn(password);
    // The callback is the sign of success: it stayed at zero after the wrong password and must now
    // be exactly one.
    ASSERT_TRUE(settleUntil([&] { return callbacks == 1; }));
    EXPECT_EQ(login->presentedViewController(), nullptr) << "unwound to the login screen";
    EXPECT_EQ(settings().username(), QStringLiteral("bob"));
}

TEST_F(LoginScreenTest, ReturnMovesToTheNextRowAndTheLastRowSaysGo)
{
    FVLoginViewController *login = showLogin();
    FVUserInputViewController *form = openForm(login, login->registerButton());
    ASSERT_TRUE(form);
    using Key = FVUserInputViewController::ReturnKey;
    // A sample of the register form's rows, not all of them. What matters is that the last one
    // alone says Go, since Return submits there and moves on elsewhere.
    const struct {
        QString row;
        Key key;
    } rows[] = {
        {FVUserInputViewController::usernameRow, Key::Next},
        {FVUserInputViewController::passwordConfirmationRow, Key::Next},
        {FVUserInputViewController::emailRow, Key::Next},
        {FVUserInputViewController::emailConfirmationRow, Key::Go},
    };
    for (const auto &row : rows)
        EXPECT_EQ(form->returnKeyTypeForRowIdentifier(row.row), row.key) << row.row.toStdString();
    platform::TextField *username = form->textFieldForRowIdentifier(FVUserInputViewController::usernameRow);
    typeInto(username, QStringLiteral("x"));
    pressReturn(username);
    // The next row of this form is the new password; the plain password row belongs to signing in.
    EXPECT_TRUE(form->textFieldForRowIdentifier(FVUserInputViewController::passwordNewRow)->isFirstResponder());
}

// Two passes over the same screen, first without a login kit and then with one. The Apple button
// stays hidden in both.
TEST_F(LoginScreenTest, FacebookRowOnlyWithAProvider)
{
    FVLoginViewController *login = showLogin();
    EXPECT_TRUE(login->facebookView()->isHidden());
    EXPECT_TRUE(login->orLabel()->isHidden());
    EXPECT_TRUE(login->appleIDButton()->isHidden());
    // The texts used to offer "Login with Facebook" all the same.
    for (platform::Label *label : {login->wellcomeLabel(), login->noticeLabel()}) {
        // A hidden label may keep any text; only what the user can read counts.
        if (!label->isHidden()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("Facebook"))) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(login->wellcomeLabel()->text().contains(QStringLiteral("\"Register\"")));
    harness->saveScreenshot(QStringLiteral("login-without-facebook"));
    // The first screen goes away before the kit is installed, and a new one is built after it, so
    // the second pass does not rely on a live screen noticing the change.
    harness.reset();

    FacebookSessionManager::sharedManager().setLoginKit(std::make_shared<FakeFacebookKit>());
    login = showLogin();
    EXPECT_FALSE(login->facebookView()->isHidden());
    EXPECT_EQ(login->orLabel()->text(), QStringLiteral("or"));
    EXPECT_TRUE(login->appleIDButton()->isHidden());
    // The row and facebookButton() are separate: with this kit the row shows while the button
    // stays hidden.
    EXPECT_TRUE(login->facebookButton()->isHidden());
    EXPECT_TRUE(login->wellcomeLabel()->text().contains(QStringLiteral("Login with Facebook")));
    EXPECT_FALSE(login->noticeLabel()->isHidden());
    harness->saveScreenshot(QStringLiteral("login-facebook"));
}

// Without a secret store only the log said that the sign-in would be forgotten.
TEST_F(LoginScreenTest, WithoutASecretStoreTheFirstScreenSaysTheSignInIsNotRemembered)
{
    // Fails on every operation, reading included. A store that merely had no entry would still
    // count as one that answers.
    class UnreachableStore : public platform::KeychainBackend {
    public:
        static platform::Error unreachable()
        {
            return platform::Error(platform::Keychain::errorDomain, platform::Keychain::Unavailable, QStringLiteral("no bus"));
        }
        platform::Result<QString> password(const QString &, const QString &) override { return unreachable(); }
        platform::Status setPassword(const QString &, const QString &, const QString &) override { return unreachable(); }
        platform::Status removePassword(const QString &, const QString &) override { return unreachable(); }
    };
    // The notice is shown once per run and that is remembered outside the screen, so an earlier
    // test could have used it up.
    FVLoginViewController::resetNotRememberedNoticeForTesting();
    FVLoginViewController *login = showLogin();
    EXPECT_TRUE(login->noticeLabel()->isHidden()) << "a store that answers keeps the sign-in";
    harness.reset();

    platform::Keychain::setBackendForTesting(std::make_unique<UnreachableStore>());
    // The shared settings manager is dropped after the swap, so that the next one is created with
    // the failing store in place.
    UserDefaultsManager::resetSharedManager();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        // The screens of the previous device have used up the one showing, so each device starts
        // afresh.
        FVLoginViewController::resetNotRememberedNoticeForTesting();
        login = showLogin(device);
        platform::Label *notice = login->noticeLabel();
        ASSERT_FALSE(notice->isHidden());
        EXPECT_EQ(notice->text(), FVLoginViewController::notRememberedNotice);
        // Drawn whole inside the screen, clear of the buttons above it.
        const QRectF frame = notice->frame();
        EXPECT_TRUE(login->view()->bounds().contains(frame));
        // Asks what height the text needs at the width it got; 1000 is just a generous upper
        // bound. If the text needed 60 points and the frame had 40, it would be cut off and this
        // would fail.
        EXPECT_GE(frame.height(), notice->sizeThatFits(QSizeF(frame.width(), 1000)).height());
        EXPECT_FALSE(frame.intersects(login->registerButton()->frame()));
        EXPECT_FALSE(frame.intersects(login->supportButton()->frame()));
        harness->saveScreenshot(QStringLiteral("login-not-remembered"));
        // Said once: the next sign-in screen of this run is quiet.
        harness.reset();
        // Same device, same failing store, and the memory of the notice is not reset this time:
        // that alone must keep it hidden.
        login = showLogin(device);
        EXPECT_TRUE(login->noticeLabel()->isHidden());
        harness.reset();
    }
}

TEST_F(LoginScreenTest, HelpAddressIsConfigurationWithTheLanguageCode)
{
    // The code takes the place of "%@" in the address. The variable belongs to the process, so it
    // is removed again before the test ends.
    qputenv("FILVANO_HELP_URL", "https://help.example.invalid/%@/support");
    EXPECT_EQ(FVLoginViewController::helpAndSupportURL(QStringLiteral("1033")).toString(),
              QStringLiteral("https://help.example.invalid/1033/support"));
    // A code never changes more of the address than its own place.
    const QUrl odd = FVLoginViewController::helpAndSupportURL(QStringLiteral("a/../b?x"));
    EXPECT_EQ(odd.host(), QStringLiteral("help.example.invalid"));
    EXPECT_FALSE(odd.hasQuery());
    EXPECT_TRUE(odd.toString(QUrl::FullyEncoded).endsWith(QLatin1String("/a%2F..%2Fb%3Fx/support")));
    qunsetenv("FILVANO_HELP_URL");
    // With the variable gone the built-in address is used, and it has to be valid as well.
    EXPECT_TRUE(FVLoginViewController::helpAndSupportURL(QStringLiteral("1033")).isValid());
}

TEST_F(LoginScreenTest, HelpAndSupportOpensTheInAppBrowserOnTheHelpPage)
{
    // A closed loopback port: the page fails at once and nothing leaves the machine.
    qputenv("FILVANO_HELP_URL", "http://127.0.0.1:9/%@/support");
    FVLoginViewController *login = showLogin();
    harness->tap(login->supportButton());
    harness->settle();
    auto *navigation = qobject_cast<platform::NavigationController *>(login->presentedViewController());
    ASSERT_TRUE(navigation);
    // The browser sits inside a navigation controller of its own, so the cast is made on the top
    // controller and not on the presented one.
    auto *browser = qobject_cast<FVWebBrowserViewController *>(navigation->topViewController());
    ASSERT_TRUE(browser);
    // Shows that the screen itself fills in the language code, here 1033; no test code passes it.
    EXPECT_EQ(browser->urlString(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9/1033/support")));
    browser->closePressed();
    harness->settle();
    EXPECT_EQ(login->presentedViewController(), nullptr);
    qunsetenv("FILVANO_HELP_URL");
}

// Runs the screen once on each device kind, with a new harness every time. On the tablet it also
// expects the navigation bar to carry no title.
TEST_F(LoginScreenTest, ScreenshotsOnEveryDevice)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::SmallPhone, ScreenHarness::Device::Tablet}) {
        FVLoginViewController *login = showLogin(device);
        if (device == ScreenHarness::Device::Tablet) {
            EXPECT_TRUE(login->navigationItem()->title().isEmpty());
        }
        harness->saveScreenshot(QStringLiteral("login"));
        harness.reset();
    }
}
