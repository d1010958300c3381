// The side menu's Settings row opens the settings tree, behind the settings lock.
#include "shell/ShellFixture.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/PasscodeChecker.h"
#include "settings-ui/SettingsController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The tests here start in the main view with the side menu ready, so the base set-up has to run
// before the launch.
class MainMenuSettingsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launchToMainView();
    }
};

TEST_F(MainMenuSettingsTest, TheSettingsRowOpensTheTreeBehindTheLock)
{
    // The lock needs all three: a code, the ban on editing settings, and not being deactivated for
    // the moment.
    VOVovazuduZeridav::sharedManager().parental().setParentalPincode(QStringLiteral("1234"));
    VOVovazuduZeridav::sharedManager().parental().setParentalDisallowSettingsEditing(true);
    VOVovazuduZeridav::sharedManager().parental().setParentalDeactivated(false);
    drain();
    platform::ViewController *before = top();
    selectRowOfType(FVMainMenuViewController::Settings);
    EXPECT_EQ(top(), before) << "the lock asks first";
    // The pad is not presented by itself but as the top of a navigation controller that the menu
    // presents.
    auto *pad = dynamic_cast<PasscodeChecker *>(
        dynamic_cast<platform::NavigationController *>(menu()->presentedViewController())->topViewController());
    ASSERT_TRUE(pad);
    // Setting the text is followed by a direct call of the change handler, which stands for typing
    // the four digits.
    pad->hiddenField()->setText(QStringLiteral("1234"));
    pad->textFieldDidChanged();
    // The pad acts on a complete code only after this delay, so the harness clock is moved on
    // instead of really waiting.
    harness.advance(PasscodeChecker::codeEnteredDelayMs);
    drain();

    auto *navigation = dynamic_cast<platform::NavigationController *>(top());
    ASSERT_TRUE(navigation);
    auto *root = dynamic_cast<SettingsController *>(navigation->viewControllers().value(0));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->plistKey(), SettingsController::rootKey);
    EXPECT_EQ(root->title(), QStringLiteral("Settings"));
    // Asking for the view makes the controller build it; the footer is looked at only after that.
    root->view();
    harness.settle();
    ASSERT_TRUE(root->footerLabel());
    EXPECT_TRUE(root->footerLabel()->text().endsWith(QStringLiteral("Logged in as \"%1\"").arg(username)));
}

} // namespace
} // namespace filvano::test
