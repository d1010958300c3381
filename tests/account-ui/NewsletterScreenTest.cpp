/*
 * Runs the newsletter settings screen against the test account service and checks loading,
 * leaving, saving and how it looks. SetUp signs in one account, showNewsletter puts the screen on
 * a navigation stack, and the tests wait for settingsLoaded() before they read or tap the
 * switches, which do not exist until the reply has arrived. What the screen sent is read back from
 * the service: the command log gives the number of loads, the last request the saved values. The
 * navigation member is filled by showNewsletter, so covering or popping the screen has to come
 * after that call.
 */
#include "AccountScreenTest.h"

#include "account-ui/Newsletter.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "ui/containers/FVBaseNavigationController.h"

using namespace filvano::test;

class NewsletterScreenTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        service->addAccount(QStringLiteral("nia"), QStringLiteral("pw"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // signed-in user.
        ASSERT_TRUE(login(QStringLiteral("nia"), QStringLiteral("pw")).model);
    }
    // Without settling, the reply to the load has not been handed to the screen yet.
    Newsletter *showNewsletter(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                               ScreenHarness::Theme theme = ScreenHarness::Theme::White, bool settle = true)
    {
        auto &harness = screen(device, theme);
        // The plain root below gives the newsletter something to go back to: a successful save is
        // recognised by the newsletter no longer being on top.
        auto *root = new platform::ViewController();
        navigation = new FVBaseNavigationController(root);
        harness.show(navigation);
        auto *newsletter = new Newsletter();
        navigation->pushViewController(newsletter, false);
        if (settle)
            harness.settle();
        return newsletter;
    }
    // Counts over the whole command log, so the tests compare running totals: 1 after the first
    // load, 2 after the repeated one.
    int loads() const { return int(service->commandLog().count(QStringLiteral("GetNewsletterSettings"))); }

    // Null until showNewsletter runs, and replaced by each further call.
    platform::NavigationController *navigation = nullptr;
};

TEST_F(NewsletterScreenTest, OnlyTrueReadsAsOnAndAMissingAttributeAsOff)
{
    // The second row fixes the comparison as case-sensitive: "true" reads as off, while "True"
    // beside it reads as on. The last two rows leave attributes out, which must read as off and
    // still count as loaded.
    const struct {
        QMap<QString, QString> attributes;
        bool newsletter, releases;
    } cases[] = {
        {{{"Newsletter", "True"}, {"ReleaseNotification", "True"}}, true, true},
        {{{"Newsletter", "true"}, {"ReleaseNotification", "True"}}, false, true},
        {{{"Newsletter", "True"}}, true, false},
        {{}, false, false},
    };
    for (const auto &c : cases) {
        service->setNewsletterAttributes(QStringLiteral("nia"), c.attributes);
        // Passing false keeps the reply undelivered, so the next line can see the screen while its
        // choices are still unknown.
        Newsletter *newsletter = showNewsletter(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, false);
        EXPECT_FALSE(newsletter->newsletterSwitch()) << "no switch before the choices are known";
        ASSERT_TRUE(settleUntil([&] { return newsletter->settingsLoaded(); }));
        ASSERT_TRUE(newsletter->newsletterSwitch() && newsletter->releaseSwitch());
        EXPECT_EQ(newsletter->newsletterSwitch()->isOn(), c.newsletter);
        EXPECT_EQ(newsletter->releaseSwitch()->isOn(), c.releases);
        EXPECT_TRUE(newsletter->navigationItem()->rightBarButtonItem());
        harness.reset();
    }
}

TEST_F(NewsletterScreenTest, LeavingDropsTheLoadAndALoadedScreenDoesNotAskAgain)
{
    Newsletter *newsletter = showNewsletter(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, false);
    // Covered before the reply arrives: the reply must not touch the screen.
    navigation->pushViewController(new platform::ViewController(), false);
    harness->settle();
    // By now the reply has had its chance to arrive. One request was sent, yet the covered screen
    // must still count as not loaded.
    settleRequests();
    EXPECT_FALSE(newsletter->settingsLoaded());
    EXPECT_EQ(loads(), 1);

    // Coming back with nothing loaded sends the second request, and this time the reply is taken.
    navigation->popViewController(false);
    ASSERT_TRUE(settleUntil([&] { return newsletter->settingsLoaded(); }));
    EXPECT_EQ(loads(), 2) << "a failed or dropped load asks again";
    // The same cover and return with the settings loaded must leave the total at 2.
    navigation->pushViewController(new platform::ViewController(), false);
    harness->settle();
    navigation->popViewController(false);
    settleRequests();
    EXPECT_EQ(loads(), 2);
}

TEST_F(NewsletterScreenTest, SavingWritesTheSwitchesAndAFailedSaveStays)
{
    Newsletter *newsletter = showNewsletter();
    ASSERT_TRUE(settleUntil([&] { return newsletter->settingsLoaded(); }));
    // The account starts with both choices off. Turning on just one makes the two values differ,
    // so a save that mixed them up would show in the checks below.
    harness->tap(newsletter->releaseSwitch());
    harness->settle();
    ASSERT_TRUE(newsletter->releaseSwitch()->isOn());

    // The service now refuses the save: the screen has to stay on top and keep the choices as the
    // user left them.
    service->setStatusOverride(QStringLiteral("SetNewsletterSettings"), QStringLiteral("failed"), QStringLiteral("Try later"));
    newsletter->savePressed();
    settleRequests();
    EXPECT_EQ(navigation->topViewController(), newsletter);
    EXPECT_TRUE(newsletter->releaseSwitch()->isOn());
    EXPECT_FALSE(newsletter->newsletterSwitch()->isOn());

    service->clearOverrides();
    newsletter->savePressed();
    // Success takes the screen off the stack. From here the newsletter pointer is compared but not
    // dereferenced.
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() != newsletter; }));
    const auto request = service->lastRequestOf(QStringLiteral("SetNewsletterSettings"));
    // The request carries lower-case names and values, while the account checked below holds
    // "True", the spelling that a later load reads as on.
    EXPECT_EQ(request.query.value(QStringLiteral("newsletter")), QStringLiteral("false"));
    EXPECT_EQ(request.query.value(QStringLiteral("releasenotification")), QStringLiteral("true"));
    EXPECT_EQ(service->account(QStringLiteral("nia")).newsletter.value(QStringLiteral("ReleaseNotification")),
              QStringLiteral("True"));
}

TEST_F(NewsletterScreenTest, Screenshots)
{
    service->setNewsletterAttributes(QStringLiteral("nia"), {{"Newsletter", "True"}, {"ReleaseNotification", "False"}});
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            Newsletter *newsletter = showNewsletter(device, theme);
            ASSERT_TRUE(settleUntil([&] { return newsletter->settingsLoaded(); }));
            harness->saveScreenshot(QStringLiteral("newsletter"));
            harness.reset();
        }
}
