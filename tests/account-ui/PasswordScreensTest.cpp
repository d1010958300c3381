/*
 * Covers two ways to ask for a password: the prompt that FVPasswordRequestManager puts over the
 * current screen, and the PasswordRequest screen with its confirmation field. For the prompt,
 * SetUp installs the presenter, a test shows some screen, and ask() then starts the request and
 * records the answer in answers and lastAnswer. Those tests type and tap through the overlay
 * helpers. The PasswordRequest test has its own navigation stack and callback and does not use
 * ask().
 */
#include "AccountScreenTest.h"

#include "account-ui/PasswordRequest.h"
#include "account-ui/ThemedPasswordPrompt.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"

using namespace filvano::test;

class PasswordScreensTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        FVPasswordRequestManager::sharedManager()->setPresenter(std::make_shared<ThemedPasswordPrompt>());
    }
    // Needs a screen shown beforehand, because it settles the current harness. It returns with the
    // prompt open; the callback runs later, once the prompt has been answered.
    void ask()
    {
        FVPasswordRequestManager::sharedManager()->requestNewPasswordWithTitle(
            QStringLiteral("Filvano"), QStringLiteral("Your credentials was changed"),
            [this](const platform::Error &error) {
                ++answers;
                lastAnswer = error;
            });
        harness->settle();
    }

    int answers = 0;
    // Null before any answer and also after a success or a cancel, so it says something only
    // together with answers.
    platform::Error lastAnswer;
};

TEST_F(PasswordScreensTest, PromptShowsTheUserAndAsksAgainAfterAWrongPassword)
{
    service->addAccount(QStringLiteral("lou"), QStringLiteral("old"));
    // The reload after the sign-in (awaited by login) must not meet the changed password: its
    // prompt would come first.
    ASSERT_TRUE(login(QStringLiteral("lou"), QStringLiteral("old")).model);
    // Adding the same name again gives the account a new password on the service, while the app's
    // settings still hold "old". That mismatch is what the prompt has to resolve.
    service->addAccount(QStringLiteral("lou"), QStringLiteral("changed"));
    service->setPasswordChanged(QStringLiteral("lou"), true);
    screen().show(new platform::ViewController());
    ask();
    // Field 0 shows the user name and is locked, field 1 takes the password.
    QList<platform::TextField *> fields = overlayTextFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("lou"));
    EXPECT_FALSE(fields[0]->isEnabled());
    EXPECT_TRUE(fields[1]->isSecureTextEntry());
    EXPECT_EQ(fields[1]->placeholder(), QStringLiteral("Password"));
    EXPECT_EQ(overlayButtonTitles(), QStringList({"Cancel", "OK", "Lost Account?"}));
    harness->saveScreenshot(QStringLiteral("password-prompt"));

    typeInto(fields[1], QStringLiteral("guess"));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("OK")));
    // A wrong guess brings the two fields back instead of an answer: the caller hears nothing yet,
    // the progress view is gone and the stored password is still "old".
    ASSERT_TRUE(settleUntil([&] { return overlayTextFields().size() == 2; }));
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(harness->window().viewWithTag(ThemedPasswordPrompt::progressTag));
    EXPECT_EQ(settings().password(), QStringLiteral("old"));

    // The fields are fetched again because the earlier list was taken from the prompt that has
    // since been answered.
    typeInto(overlayTextFields()[1], QStringLiteral("changed"));
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("OK")));
    ASSERT_TRUE(settleUntil([&] { return answers == 1; }));
    EXPECT_TRUE(lastAnswer.isNull());
    EXPECT_EQ(settings().password(), QStringLiteral("changed"));
    EXPECT_FALSE(harness->window().viewWithTag(ThemedPasswordPrompt::progressTag));
    EXPECT_FALSE(FVPasswordRequestManager::sharedManager()->paswordRequestShown());
}

TEST_F(PasswordScreensTest, AnEmptyPasswordActsAsCancel)
{
    service->addAccount(QStringLiteral("mo"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("mo"), QStringLiteral("pw")).model);
    screen().show(new platform::ViewController());
    // The reload after the sign-in sends requests of its own: they are in before the count starts.
    settleRequests();
    ask();
    // Taken with the prompt already open, so commandsAfter(start) covers just what pressing OK
    // sends.
    const int start = int(service->commandLog().size());
    ASSERT_TRUE(tapOverlayButton(QStringLiteral("OK")));
    settleRequests();
    EXPECT_EQ(answers, 1);
    // A cancel reports the same null error as a success. The empty command list below is what
    // shows that no password was tried.
    EXPECT_TRUE(lastAnswer.isNull());
    EXPECT_TRUE(commandsAfter(start).isEmpty());
    EXPECT_FALSE(FVPasswordRequestManager::sharedManager()->paswordRequestShown());
}

TEST_F(PasswordScreensTest, PasswordEntryReturnsOnlyAConfirmedPassword)
{
    // The screen stays when the two entries differ, including by case alone ("secret" and
    // "Secret") or when one is empty. Two empty entries agree, so the screen closes, but it hands
    // back nullopt rather than an empty password.
    const struct {
        QString password, confirmation;
        bool stays;
        std::optional<QString> returned;
    } cases[] = {
        {"secret", "", true, std::nullopt},
        {"", "secret", true, std::nullopt},
        {"secret", "Secret", true, std::nullopt},
        {"", "", false, std::nullopt},
        {"secret", "secret", false, QString("secret")},
    };
    for (const auto &c : cases) {
        auto &harness = screen();
        auto *navigation = new FVBaseNavigationController(new platform::ViewController());
        harness.show(navigation);
        // A returned nullopt looks the same as no call at all. The counter tells the row with two
        // empty entries, one call, from the rows that stay, none.
        int calls = 0;
        std::optional<QString> returned;
        auto *entry = new PasswordRequest([&](const std::optional<QString> &password) {
            ++calls;
            returned = password;
        });
        navigation->pushViewController(entry, false);
        harness.settle();
        ASSERT_TRUE(entry->passField() && entry->cfmField());
        EXPECT_TRUE(entry->passField()->isSecureTextEntry());
        if (!c.password.isEmpty())
            typeInto(entry->passField(), c.password);
        if (!c.confirmation.isEmpty())
            typeInto(entry->cfmField(), c.confirmation);
        // Matches the first row alone, so the loop saves a single picture, with one field filled.
        if (c.password == QLatin1String("secret") && c.confirmation.isEmpty())
            harness.saveScreenshot(QStringLiteral("password-entry"));
        entry->donePressed();
        harness.settle();
        SCOPED_TRACE(c.password.toStdString() + "/" + c.confirmation.toStdString());
        if (c.stays) {
            EXPECT_EQ(calls, 0);
            EXPECT_TRUE(harness.overlayShows(QStringLiteral("Password and confirmation\ndo no match")));
            EXPECT_EQ(navigation->topViewController(), entry);
        } else {
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(returned, c.returned);
            EXPECT_NE(navigation->topViewController(), entry);
        }
        // The local reference hides the fixture's member of the same name, and this-> reaches the
        // owner. The reset comes while calls and returned, which the callback holds by reference,
        // still exist.
        this->harness.reset();
    }
}
