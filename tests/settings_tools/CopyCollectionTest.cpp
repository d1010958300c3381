// Copying another account's collection: the target must be empty, the source signs in without
// changing the signed-in account, the service copies and a sync brings the titles home.
#include "SettingsToolsFixture.h"

#include "account-ui/FVUserInputViewController.h"
#include "account/LoginManagerModel.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/Switch.h"
#include "platform/views/TextField.h"

#include <QLineEdit>
#include "settings-ui/CopyCollectionViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Each test shows the copy screen over the settings root while the fake service also holds a
// second account with one disc title. Some tests hand a login model straight to copyWithSource,
// one goes through the presented login form, and one stops earlier because a stored disc removes
// the controls. The outcome is read from three sides: the commands logged since a mark, the
// accounts kept by the service, and the alerts or overlay texts. The copy is answered
// asynchronously, so a wait has to come before those checks.
class CopyCollectionTest : public SettingsToolsTest {
protected:
    static inline const QString sourceName = QStringLiteral("bob");
    // The ampersand and the hash have a meaning in a URL, so this password reaches the service
    // whole only if it is percent-encoded on the way.
    static inline const QString sourcePassword = QStringLiteral("p&ss#1");

    void SetUp() override
    {
        SettingsToolsTest::SetUp();
        service->addAccount(sourceName, sourcePassword);
        // The title belongs to the source account alone, so the signed-in account still counts as
        // empty, and finding D5002 there later proves the copy.
        service->addTitleFromAnotherDevice(sourceName, QStringLiteral("D5002"));
    }

    // The screen is pushed without animation and settled on return, so callers can read its
    // controls straight away.
    static CopyCollectionViewController *showTool(ScreenHarness &harness)
    {
        auto *tool = new CopyCollectionViewController;
        showOverSettings(harness, tool);
        return tool;
    }
    // Stands in for what the login form would hand over, so a test can start a copy with a name
    // and password of its choice, a wrong one included.
    static LoginManagerModel source(const QString &name, const QString &secret)
    {
        LoginManagerModel model;
        model.loginType = FVLoginTypeAccount;
        model.username = name;
        model.password = secret;
        return model;
    }
    // Callers take logSize() just before the step they check, so commands sent during set-up are
    // not counted.
    qsizetype transfersSince(qsizetype from) const { return commandsSince(from).count(QStringLiteral("TransferCollection")); }
};

TEST_F(CopyCollectionTest, AStoredTitleLeavesOnlyTheExplanation)
{
    // Stored before the screen is made, so the screen already finds a title when it decides what
    // to show.
    storeDisc(QStringLiteral("D5001"));
    ScreenHarness harness;
    CopyCollectionViewController *tool = showTool(harness);
    EXPECT_FALSE(tool->bottomContainer()) << "no way to sign in or copy";
    const QString text = tool->topLabel()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("must be empty"))) << text.toStdString();
    // The name has to be filled in at both places of the text; a plain contains() would pass with
    // one of them.
    EXPECT_EQ(text.count(QStringLiteral("(alice)")), 2);
}

// The signed-in account as its own source: refused before anything is sent. With the source to
// be invalidated, a name that differs only in letter case would invalidate the signed-in
// account itself, so it is refused too; without, it is another account.
TEST_F(CopyCollectionTest, TheSignedInNameIsRefusedAndNothingSent)
{
    const struct {
        QString name;
        bool invalidate;
        bool refused;
    } cases[] = {{QStringLiteral("alice"), false, true}, {QStringLiteral("ALICE"), true, true}, {QStringLiteral("ALICE"), false, false}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name.toStdString() + (each.invalidate ? " invalidating" : ""));
        ScreenHarness harness;
        CopyCollectionViewController *tool = showTool(harness);
        tool->invalidateSwitch()->setOn(each.invalidate);
        const qsizetype from = logSize();
        tool->copyWithSource(source(each.name, password));
        // A refused case ends the wait at once, since no answer is due. The accepted one was
        // locked inside copyWithSource, so an unlocked screen means the service has answered.
        ASSERT_TRUE(waitFor([&] { return each.refused || !tool->isLocked(); }));
        harness.settle();
        EXPECT_EQ(harness.overlayShows(QStringLiteral("Same username was used to login. Please use different username.")),
                  each.refused)
            << harness.overlayTexts().join(u'|').toStdString();
        // For the accepted case this says only that one request went out, not that the service
        // granted it.
        EXPECT_EQ(transfersSince(from), each.refused ? 0 : 1);
        harness.tapOverlayButton();
        harness.settle();
    }
}

TEST_F(CopyCollectionTest, ACopyThroughTheFormAsksToSynchroniseAndYesFillsTheCatalogue)
{
    ScreenHarness harness;
    CopyCollectionViewController *tool = showTool(harness);
    platform::NavigationController *navigation = tool->navigationController();
    EXPECT_FALSE(tool->invalidateSwitch()->isOn());
    harness.tap(tool->loginButton());
    harness.settle();
    auto *formStack = dynamic_cast<platform::NavigationController *>(tool->presentedViewController());
    ASSERT_TRUE(formStack);
    auto *form = dynamic_cast<FVUserInputViewController *>(formStack->topViewController());
    ASSERT_TRUE(form);
    // The source's login serves this copy only and must not take the place of the signed-in
    // account.
    EXPECT_FALSE(form->storeAccount());
    for (const auto &[row, text] : {std::pair{FVUserInputViewController::usernameRow, sourceName},
                                    std::pair{FVUserInputViewController::passwordRow, sourcePassword}}) {
        platform::TextField *field = form->textFieldForRowIdentifier(row);
        ASSERT_TRUE(field);
        harness.tap(field);
        harness.type(field->editor(), text);
    }
    // Queued before the form is accepted, because the alert hook takes its answer at the moment
    // the alert is raised; with no answer queued it would run the default action.
    answers << QStringLiteral("Yes");
    form->rightBarButtonItemDidPress();
    // The copy starts once the accepted form has slid away: the clock moves while the service answers.
    ASSERT_TRUE(waitFor([&] {
        harness.settle();
        return !coreAlerts.isEmpty();
    })) << commandsSince(0).join(u' ').toStdString();
    // The hook joins title and message with a bar, so one comparison covers both.
    EXPECT_EQ(coreAlerts.constFirst(),
              QStringLiteral("Filvano|The collection have been copied successfully. Would you like to synchronize now?"));
    const RecordedRequest transfer = service->lastRequestOf(QStringLiteral("TransferCollection"));
    EXPECT_EQ(transfer.query.value(QStringLiteral("sourceusername")), sourceName);
    EXPECT_EQ(transfer.query.value(QStringLiteral("sourcepassword")), sourcePassword);
    EXPECT_EQ(transfer.query.value(QStringLiteral("invalidatesource")), QStringLiteral("False"));
    EXPECT_EQ(settings().username(), username) << "the signed-in account stays";
    EXPECT_FALSE(service->account(sourceName).invalidated);

    // The handler of "Yes" is itself queued on the main queue and the sync follows from it, so the
    // catalogue can be checked only after this wait.
    waitForIdle();
    harness.settle();
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5002")), 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "closed after the answer";
    for (const QString &line : log())
        EXPECT_FALSE(line.contains(sourcePassword)) << line.toStdString();
}

TEST_F(CopyCollectionTest, InvalidatingTheSourceRefusesItAfterwards)
{
    ScreenHarness harness;
    CopyCollectionViewController *tool = showTool(harness);
    tool->invalidateSwitch()->setOn(true);
    tool->copyWithSource(source(sourceName, sourcePassword));
    // Checked before anything pumps the main queue, so the lock has to be set by copyWithSource
    // itself and not by a later callback.
    EXPECT_TRUE(tool->isLocked());
    EXPECT_FALSE(tool->loginButton()->isEnabled());
    EXPECT_FALSE(tool->navigationController()->navigationBar()->isUserInteractionEnabled()) << "no way back mid-copy";
    // No answer is scripted, so the default action runs. The question comes after the copy, so the
    // service's accounts have already changed by then.
    ASSERT_TRUE(waitFor([&] { return !coreAlerts.isEmpty(); }));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("TransferCollection")).query.value(QStringLiteral("invalidatesource")),
              QStringLiteral("True"));
    EXPECT_TRUE(service->account(sourceName).invalidated);
    EXPECT_EQ(service->account(username).discTitles, QStringList{QStringLiteral("D5002")});
}

TEST_F(CopyCollectionTest, AFailedCopyShowsTheGenericTextAndKeepsTheScreen)
{
    ScreenHarness harness;
    CopyCollectionViewController *tool = showTool(harness);
    tool->copyWithSource(source(sourceName, QStringLiteral("wrong")));
    ASSERT_TRUE(waitFor([&] { return !tool->isLocked(); }));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("There was a problem copying the collection. Please try again later.")))
        << harness.overlayTexts().join(u'|').toStdString();
    EXPECT_TRUE(tool->loginButton()->isEnabled());
    EXPECT_TRUE(tool->navigationController()->navigationBar()->isUserInteractionEnabled());
    EXPECT_EQ(tool->navigationController()->topViewController(), tool);
    EXPECT_TRUE(coreAlerts.isEmpty()) << "no question to synchronise";
    // The overlay text gives no cause, so the log has to carry it, in one line and not two.
    EXPECT_TRUE(log().filter(QStringLiteral("Error while copying collection: ")).size() == 1) << log().join(u'\n').toStdString();
}

TEST_F(CopyCollectionTest, SavesScreenshots)
{
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        auto *tool = new CopyCollectionViewController;
        // Set by hand, since the screen is opened directly here and not from its settings row.
        tool->setTitle(QStringLiteral("Copy Another Collection"));
        showOverSettings(harness, tool);
        harness.saveScreenshot(QStringLiteral("copy-collection"));
    });
}

} // namespace
} // namespace filvano::test
