/*
 * Drives the account form as a user would and checks both what the screen shows and what reaches
 * the fake service. A test shows a form of one type, types into its rows, presses the bar button
 * or Return, and then runs the main queue until an alert, a model value or the sign-in state
 * changes. To judge the traffic, a test notes the length of the service's command log and later
 * compares commandsAfter() that index. The helpers work on the fixture's current harness and
 * picker, so a form has to be on screen before rows are filled, and the picture prepared before
 * the avatar is clicked.
 */
#include "AccountScreenTest.h"

#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QApplication>

using namespace filvano::test;
using Form = FVUserInputViewController;

class AccountFormScreenTest : public AccountScreenTest {
protected:
    // Type and user are set before the form is shown, so it never appears with its defaults. Each
    // call builds a new harness in place of the old one; treat a form from an earlier call as
    // gone.
    Form *showForm(FVUserInputType type, const std::shared_ptr<User> &user = {},
                   ScreenHarness::Device device = ScreenHarness::Device::Phone,
                   ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        auto &harness = screen(device, theme);
        auto *form = new Form();
        form->setUserInputType(type);
        form->setUser(user);
        harness.show(new FVBaseNavigationController(form));
        return form;
    }
    // Types through simulated keys and does not empty a row first. To replace a text, clear() the
    // field before calling this, as the tests below do between attempts.
    void fill(Form *form, const QList<QPair<QString, QString>> &rows)
    {
        for (const auto &[row, text] : rows) {
            platform::TextField *field = form->textFieldForRowIdentifier(row);
            // A failed ASSERT returns from this helper only. The calling test goes on, so its
            // later expectations may fail as well.
            ASSERT_TRUE(field) << row.toStdString();
            typeInto(field, text);
        }
    }
    // A set of rows that passes the form's checks: nothing is empty, and the password and the
    // e-mail each equal their confirmation.
    static QList<QPair<QString, QString>> registration(const QString &username)
    {
        return {{Form::usernameRow, username},
                {Form::passwordNewRow, "pw-1"},
                {Form::passwordConfirmationRow, "pw-1"},
                {Form::fullNameRow, "Ann Example"},
                {Form::emailRow, "ann@example.invalid"},
                {Form::emailConfirmationRow, "ann@example.invalid"}};
    }
    // Signs in a service account through the manager, as the start of the application would.
    std::shared_ptr<User> signedIn(const QString &username, const QString &password)
    {
        // The service has to know the account before the login asks for it. This fixture's login()
        // also waits for the reload it starts, so a log index taken afterwards does not count that
        // traffic.
        service->addAccount(username, password);
        // EXPECT and not ASSERT, because googletest allows a fatal assertion only in functions
        // that return void.
        EXPECT_TRUE(login(username, password).model);
        return manager().loggedInUser();
    }
    // One flat colour, so that a single pixel is enough to recognise the picture again after it
    // was scaled or encoded.
    static QImage picture(Qt::GlobalColor color)
    {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    // Opens the avatar's action sheet and takes its first button. The prepared picker completes at
    // once with picker->image, so set that before calling; left unset, the form receives an empty
    // optional.
    void pickAvatar(Form *form)
    {
        // A click on the avatar used to reach nothing: the image view took no touches.
        harness->clickInWindow(form->avatarImageView());
        harness->settle();
        EXPECT_TRUE(harness->layoutIsSound());
        FVActionSheetViewController *sheet = form->currentActionSheet();
        ASSERT_TRUE(sheet);
        // No camera faces the user here: the photo file is the only source.
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("Choose Photo"));
        // Holds because the prepared picker's camera flag is false by default.
        EXPECT_NE(sheet->buttonTitleAtIndex(1), QStringLiteral("Take Photo"));
        sheet->dismissWithClickedButtonIndex(0, false);
        harness->settle();
    }
};

// Walks through the checks in the order the form makes them: missing fields, then the password
// pair, then the e-mail pair. Only when all three pass may a command go out.
TEST_F(AccountFormScreenTest, RegistrationChecksInOrderThenCreatesTheAccount)
{
    Form *form = showForm(FVUserInputType::FVUserInputTypeRegister);
    EXPECT_EQ(form->tableContent().size(), 3);
    EXPECT_EQ(form->data().value(Form::newsletterSubscribeRow), QVariant(true));
    // Taken before the first press, so that a request sent by any of the refused attempts would
    // show up in the check further down.
    const int start = int(service->commandLog().size());

    // The cases build on each other: the user name typed in the first stays for the second. The
    // second has both pairs wrong, so its alert also proves that passwords are compared first.
    // "pw-1" against "PW-1" differs in case alone, which must count as a difference.
    const struct {
        QList<QPair<QString, QString>> rows;
        QString alert;
    } cases[] = {
        {{{Form::usernameRow, "ann"}}, "Please fill all fields"},
        {{{Form::passwordNewRow, "pw-1"}, {Form::passwordConfirmationRow, "PW-1"}, {Form::fullNameRow, "Ann"},
          {Form::emailRow, "ann@example.invalid"}, {Form::emailConfirmationRow, "other@example.invalid"}},
         "Password and confirmation\ndo no match"},
    };
    for (const auto &c : cases) {
        fill(form, c.rows);
        form->rightBarButtonItemDidPress();
        harness->settle();
        EXPECT_TRUE(harness->overlayShows(c.alert)) << c.alert.toStdString();
        harness->tapOverlayButton();
    }
    // Only the password confirmation is put right. The e-mail pair still differs, so the next
    // press gets one check further.
    form->textFieldForRowIdentifier(Form::passwordConfirmationRow)->clear();
    fill(form, {{Form::passwordConfirmationRow, "pw-1"}});
    form->rightBarButtonItemDidPress();
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("E-mail and confirmation\ndo no match")));
    harness->tapOverlayButton();
    EXPECT_TRUE(commandsAfter(start).isEmpty()) << "nothing is sent before the checks pass";

    form->textFieldForRowIdentifier(Form::emailConfirmationRow)->clear();
    fill(form, {{Form::emailConfirmationRow, "ann@example.invalid"}});
    // This time Return on the last row submits, instead of the bar button, so both ways are
    // covered.
    pressReturn(form->textFieldForRowIdentifier(Form::emailConfirmationRow));
    // Creating the account must also sign the user in; nothing here calls login().
    ASSERT_TRUE(settleUntil([&] { return manager().isUserLoggedIn(); }));
    const auto request = service->lastRequestOf(QStringLiteral("CreateUser"));
    EXPECT_EQ(request.query.value(QStringLiteral("newsletter")), QStringLiteral("true"));
    EXPECT_EQ(request.query.value(QStringLiteral("name")), QStringLiteral("Ann"));
    EXPECT_EQ(settings().username(), QStringLiteral("ann"));
    harness->saveScreenshot(QStringLiteral("account-form-register"));
}

// Reaches the form through the login screen's own button instead of showForm(), so that the test
// can see the form being dismissed from the screen that presented it.
TEST_F(AccountFormScreenTest, LostAccountMailsThenLeaves)
{
    service->addAccount(QStringLiteral("bob"), QStringLiteral("pw"));
    // The form is given nothing but an e-mail address, so the account needs a profile with one.
    service->setAccountProfile(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("bob@example.invalid"));
    // This local reference hides the fixture's member of the same name but refers to the same
    // object, so settleUntil() and tapOverlayButton() still act on this window.
    auto &harness = screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black);
    auto *login = new FVLoginViewController();
    harness.show(new FVBaseNavigationController(login));
    harness.tap(login->lostButton());
    harness.settle();
    auto *navigation = qobject_cast<platform::NavigationController *>(login->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *form = qobject_cast<Form *>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), QStringLiteral("Lost Account"));
    EXPECT_EQ(form->returnKeyTypeForRowIdentifier(Form::emailRow), Form::ReturnKey::Go);
    harness.saveScreenshot(QStringLiteral("account-form-lost"));

    fill(form, {{Form::emailRow, "bob@example.invalid"}});
    form->rightBarButtonItemDidPress();
    ASSERT_TRUE(settleUntil([&] { return harness.overlayShows(QStringLiteral("An e-mail with username and password")); }));
    EXPECT_EQ(service->lostAccountMails(), QStringList{QStringLiteral("bob@example.invalid")});
    // The form leaves after the message is confirmed. A null presented controller then means that
    // the login screen is in front again.
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("OK")));
    EXPECT_EQ(login->presentedViewController(), nullptr);
    EXPECT_FALSE(manager().isUserLoggedIn());
}

TEST_F(AccountFormScreenTest, EditProfileChecksPasswordsAndSendsNoAvatarUnlessPicked)
{
    const auto user = signedIn(QStringLiteral("bob"), QStringLiteral("old-pw"));
    Form *form = showForm(FVUserInputType::FVUserInputTypeEditProfile, user);
    EXPECT_EQ(form->tableContent().size(), 2);
    EXPECT_EQ(form->titleForHeaderInSection(form->formTableView(), 1), QStringLiteral("Change Password"));
    EXPECT_FALSE(form->avatarImageView()->isHidden());
    // The new password rows stay empty here: a wrong current password alone is enough to stop the
    // form. The name typed now remains in its row and is sent by the second attempt.
    fill(form, {{Form::fullNameRow, "Bob Brown"}, {Form::passwordRow, "guess"}});
    form->rightBarButtonItemDidPress();
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("Password can not be verified")));
    harness->tapOverlayButton();

    form->textFieldForRowIdentifier(Form::passwordRow)->clear();
    fill(form, {{Form::passwordRow, "old-pw"}, {Form::passwordNewRow, "new-pw"}, {Form::passwordConfirmationRow, "new-pw"}});
    const int start = int(service->commandLog().size());
    form->rightBarButtonItemDidPress();
    // The service holds the new password before the client has handled the answer.
    // settleRequests() therefore runs next, to let the completion and the reload it starts finish
    // before the checks.
    ASSERT_TRUE(settleUntil([&] { return service->account(QStringLiteral("bob")).password == QLatin1String("new-pw"); }));
    settleRequests();
    const auto request = service->lastRequestOf(QStringLiteral("ChangeUserDetails"));
    EXPECT_EQ(request.query.value(QStringLiteral("changeavatar")), QStringLiteral("False"));
    EXPECT_FALSE(request.query.contains(QStringLiteral("avatarfile")));
    EXPECT_EQ(request.query.value(QStringLiteral("displayname")), QStringLiteral("Bob Brown"));
    // The reload after the change signs in with the new password: no re-prompt, no failure.
    EXPECT_FALSE(FVPasswordRequestManager::sharedManager()->paswordRequestShown());
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(commandsAfter(start).contains(QStringLiteral("CheckUserCollection")));
    EXPECT_EQ(user->name(), QStringLiteral("Bob Brown"));
}

TEST_F(AccountFormScreenTest, EditProfileUploadsAPickedAvatarAndShowsItAfterTheReload)
{
    const auto user = signedIn(QStringLiteral("cat"), QStringLiteral("pw"));
    Form *form = showForm(FVUserInputType::FVUserInputTypeEditProfile, user);
    // Has to come before pickAvatar(), as the picker hands the picture over during the click.
    picker->image = picture(Qt::green);
    pickAvatar(form);
    EXPECT_EQ(picker->sources, QList<AvatarPicker::Source>{AvatarPicker::Source::PhotoLibrary});
    ASSERT_TRUE(form->isAvatarChanged());
    fill(form, {{Form::fullNameRow, "Cat"}});
    const int start = int(service->commandLog().size());
    form->rightBarButtonItemDidPress();
    // The avatar address on the user object is the sign that the change has come back to the
    // client; the upload alone does not end the wait.
    ASSERT_TRUE(settleUntil([&] { return !user->avatarURL().isEmpty(); }));
    settleRequests();
    QStringList flow = commandsAfter(start);
    // The upload must come first, since the details request carries a filled avatarfile. Only the
    // first two commands are compared, which leaves the reload after them open.
    EXPECT_EQ(flow.mid(0, 2), QStringList({"UploadFileV2", "ChangeUserDetails"}));
    const auto request = service->lastRequestOf(QStringLiteral("ChangeUserDetails"));
    EXPECT_EQ(request.query.value(QStringLiteral("changeavatar")), QStringLiteral("True"));
    EXPECT_FALSE(request.query.value(QStringLiteral("avatarfile")).isEmpty());

    // The avatar the service now serves is the one the user picked.
    std::optional<QImage> served;
    // Without this the picture could come from the cache and would say nothing about what the
    // service serves.
    User::clearAvatarCache();
    // The callback writes into a local by reference and may run later, so the test waits for it
    // before going on.
    user->resizeAvatarIfNeededWithSize(QSizeF(20, 20), [&](const std::optional<QImage> &image) { served = image; });
    ASSERT_TRUE(settleUntil([&] { return served.has_value(); }));
    ASSERT_TRUE(served && !served->isNull());
    // The limits leave room for small colour shifts: Qt::green is (0, 255, 0), so a pixel such as
    // (10, 245, 8) passes, while pure red fails both checks.
    const QColor middle = served->pixelColor(served->width() / 2, served->height() / 2);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.red(), 60);
}

// No one signs in here. The user name is the only thing set on the user, so the form has to tell
// these accounts by it. They get one section with one row and no password rows.
TEST_F(AccountFormScreenTest, SocialAccountsEditOnlyNameAndAvatar)
{
    for (const QString &username : {QStringLiteral("facebook-42"), QStringLiteral("applesignon-abc")}) {
        auto user = User::create();
        user->setUsername(username);
        Form *form = showForm(FVUserInputType::FVUserInputTypeEditProfile, user);
        EXPECT_EQ(form->tableContent(), QList<QStringList>{{Form::fullNameRow}}) << username.toStdString();
        // There is no section 1 in this form; asking for its header must still give an empty text.
        EXPECT_TRUE(form->titleForHeaderInSection(form->formTableView(), 1).isEmpty());
        harness.reset();
    }
}

TEST_F(AccountFormScreenTest, CreateProfileRunsTheWholeFlowThenCongratulates)
{
    LoginOutcome created;
    manager().createAnonimousAccountWithCompletion(recordInto(created));
    // waitFor() and not settleUntil(): no screen has been built yet, and settleUntil() uses the
    // harness.
    ASSERT_TRUE(waitFor([&] { return created.called; }));
    ASSERT_TRUE(login(created.model->username, created.model->password, FVLoginTypeAnonymous).model);
    Form *form = showForm(FVUserInputType::FVUserInputTypeCreateProfile, manager().loggedInUser());
    EXPECT_FALSE(form->anonymousInfoLabel()->isHidden());
    harness->saveScreenshot(QStringLiteral("account-form-create"));
    picker->image = picture(Qt::red);
    pickAvatar(form);
    fill(form, registration(QStringLiteral("real-ann")));
    const int start = int(service->commandLog().size());
    form->rightBarButtonItemDidPress();
    ASSERT_TRUE(settleUntil([&] { return harness->overlayShows(QStringLiteral("Congratulations.")); }));
    QStringList flow = commandsAfter(start);
    // The reload command is taken out so that the order of the remaining steps can be compared
    // exactly. Its own place is checked separately, on the unfiltered list, where it must be last.
    flow.removeAll(QStringLiteral("CheckUserCollection"));
    EXPECT_EQ(flow, QStringList({"SetAccountDetails", "CheckCollection", "UploadFileV2", "ChangeUserDetails"}));
    EXPECT_EQ(commandsAfter(start).last(), QStringLiteral("CheckUserCollection")) << "the reload comes last";
    // With a real account made, the device must forget the throw-away one: both the flag and the
    // stored name are cleared.
    EXPECT_FALSE(settings().anonimousUserWasLogged());
    EXPECT_TRUE(settings().anonimousUsername().isEmpty());
    EXPECT_EQ(settings().username(), QStringLiteral("real-ann"));
}

TEST_F(AccountFormScreenTest, Screenshots)
{
    const auto user = signedIn(QStringLiteral("dan"), QStringLiteral("pw"));
    const struct {
        FVUserInputType type;
        const char *name;
    } forms[] = {
        {FVUserInputType::FVUserInputTypeLogIn, "account-form-login"},
        {FVUserInputType::FVUserInputTypeEditProfile, "account-form-edit"},
    };
    for (const auto &f : forms) {
        Form *form = showForm(f.type, user);
        if (f.type == FVUserInputType::FVUserInputTypeLogIn)
            fill(form, {{Form::usernameRow, "dan"}});
        harness->saveScreenshot(QString::fromLatin1(f.name));
        harness.reset();
    }
}

TEST_F(AccountFormScreenTest, EveryTextRowHasItsOwnIcon)
{
    QSet<QString> names;
    for (const QString &row : {Form::usernameRow, Form::passwordRow, Form::passwordNewRow, Form::passwordConfirmationRow,
                               Form::fullNameRow, Form::emailRow, Form::emailConfirmationRow}) {
        const QString name = Form::iconNameForRowIdentifier(row);
        const platform::Image icon = platform::Image::named(name);
        EXPECT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.size(), QSizeF(24, 24)) << name.toStdString();
        names.insert(name);
    }
    // The set drops repeated names: seven rows giving six names means that one icon serves two
    // rows. A row that gets a new icon changes this number.
    EXPECT_EQ(names.size(), 6);
    EXPECT_TRUE(Form::iconNameForRowIdentifier(Form::newsletterSubscribeRow).isEmpty());
}

TEST_F(AccountFormScreenTest, TabMovesThroughTheTextRowsInTheirOrder)
{
    Form *form = showForm(FVUserInputType::FVUserInputTypeRegister);
    // The expected order, written out by hand and not read from the form, so a change of the
    // form's order is noticed.
    const QStringList rows{Form::usernameRow, Form::passwordNewRow, Form::passwordConfirmationRow,
                           Form::fullNameRow, Form::emailRow, Form::emailConfirmationRow};
    // Keyboard focus sits on the line edit inside the text field, so that is the widget to
    // compare.
    auto editor = [&](const QString &row) { return form->textFieldForRowIdentifier(row)->editor(); };
    // Where a click on the first row puts the keyboard.
    editor(rows.first())->setFocus(Qt::MouseFocusReason);
    for (int i = 1; i < rows.size(); ++i) {
        // The key goes to whatever has the focus now, so one wrong step also shows in the steps
        // after it. Six rows take five tabs.
        harness->pressKey(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), editor(rows[i])) << rows[i].toStdString();
    }
    // Focus is on the last row, index 5, so one step back must land on index 4, the e-mail row.
    harness->pressKey(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), editor(rows[rows.size() - 2]));
}
