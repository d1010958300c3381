/*
 * Checks the profile screen for the signed-in user, for friends and for anonymous accounts: which
 * bar button it offers, what the counts and the avatar show, and how it reacts to a sync, a change
 * of user and the end of a friendship. Each test goes through showProfile, which hands over the
 * user and the delegate, shows the screen and waits for its requests, so labels and buttons are
 * read after the reload. Tests that depend on a signed-in user log in first, and accounts must be
 * on the service before a reload can find them. The shared delegate counts ended friendships.
 */
#include "AccountScreenTest.h"

#include "account-ui/FVUserInputViewController.h"
#include "account-ui/ProfileViewController.h"
#include "account-ui/AccountScreens.h"
#include "friends/FriendUser.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

using namespace filvano::test;

namespace {

class RecordingProfileDelegate : public ProfileViewControllerDelegate {
public:
    void profileViewControllerDidCancelFriendship(ProfileViewController *) override { ++cancelled; }
    int cancelled = 0;
};

// Builds a friend without asking the service. The name decides which account the reload looks for,
// and the key is what a cancelled friendship sends.
std::shared_ptr<FriendUser> friendNamed(const QString &username, const QString &key)
{
    auto user = std::make_shared<FriendUser>();
    user->setUsername(username);
    user->setPermissions(UserPermissionFriend);
    user->setConfirmKey(key);
    return user;
}

} // namespace

class ProfileScreenTest : public AccountScreenTest {
protected:
    ProfileViewController *showProfile(const std::shared_ptr<User> &user,
                                       ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                       ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        auto &harness = screen(device, theme);
        auto *profile = new ProfileViewController();
        // User and delegate are set before the screen is shown, so its first appearance already
        // has both.
        profile->setUser(user);
        profile->setDelegate(&delegate);
        harness.show(new FVBaseNavigationController(profile));
        // Waits for the reload that showing the profile starts; otherwise the counts could be read
        // before the reply.
        settleRequests();
        return profile;
    }
    platform::BarButtonItem *rightItem(ProfileViewController *profile)
    {
        return profile->navigationItem()->rightBarButtonItem();
    }

    RecordingProfileDelegate delegate;
};

TEST_F(ProfileScreenTest, BarItemFollowsThePermissions)
{
    // Shows a profile for the given rights and names its right bar item by comparing pointers with
    // the profile's own buttons. The name is worked out before the reset, because the comparison
    // needs the live profile.
    const auto item = [this](qint64 permissions, bool anonymous) {
        auto user = User::create();
        user->setPermissions(permissions);
        user->setIsAnonymousUser(anonymous);
        ProfileViewController *profile = showProfile(user);
        platform::BarButtonItem *shown = rightItem(profile);
        const QString which = shown == profile->editProfileBarButtonItem()                  ? QStringLiteral("edit")
                              : shown == profile->createAccountFromAnonymousBarButtonItem() ? QStringLiteral("create")
                              : shown == profile->cancelFriendshipBarButtonItem()           ? QStringLiteral("delete")
                                                                                            : QStringLiteral("none");
        harness.reset();
        return which;
    };
    EXPECT_EQ(item(UserPermissionAccount, false), "edit");
    // With several rights set, the account right wins over the other two.
    EXPECT_EQ(item(UserPermissionAccount | UserPermissionFriend | UserPermissionAnonymous, false), "edit");
    EXPECT_EQ(item(UserPermissionAnonymous, true), "create");
    // Friend wins over anonymous here, and the user is not flagged as anonymous. The "create" case
    // above has both the right and the flag.
    EXPECT_EQ(item(UserPermissionFriend | UserPermissionAnonymous, false), "delete");
    EXPECT_EQ(item(0, false), "none");
}

TEST_F(ProfileScreenTest, CountsShowDashWithoutANumberAndZeroAsZero)
{
    service->addAccount(QStringLiteral("viewer"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("viewer"), QStringLiteral("pw")).model);
    // An account the service does not know: the reload fails and no count is known.
    ProfileViewController *profile = showProfile(friendNamed(QStringLiteral("ghost"), QStringLiteral("k")));
    // A dash means that the number is unknown. The failed reload must also raise exactly one
    // alert.
    EXPECT_EQ(profile->filmsCountLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(profile->moviesCountLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(alerts().size(), 1);
    harness.reset();

    service->addAccount(QStringLiteral("empty"), QStringLiteral("pw"));
    // This account exists but has no films, so the reload succeeds and zero is a real number, to
    // be shown as "0" and not as a dash.
    profile = showProfile(friendNamed(QStringLiteral("empty"), QStringLiteral("k")));
    EXPECT_EQ(profile->filmsCountLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(profile->tvseriesCountLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(profile->moviesCountLabel()->text(), QStringLiteral("0"));
}

TEST_F(ProfileScreenTest, BarItemIsOffWhileASyncRuns)
{
    service->addAccount(QStringLiteral("eve"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("eve"), QStringLiteral("pw")).model);
    // A non-empty activity text stands for a running sync; no sync is started. It is set before
    // the profile is shown, so the button has to be off from the start.
    FVNetworkManager::sharedManager().runValues().setActivity(QStringLiteral("Synchronizing"));
    ProfileViewController *profile = showProfile(manager().loggedInUser());
    EXPECT_FALSE(rightItem(profile)->isEnabled());
    // Clearing the text alone does not reach the screen, which looks at the activity again when
    // the notification below is posted.
    FVNetworkManager::sharedManager().runValues().setActivity(QString());
    harness->settle();
    EXPECT_FALSE(rightItem(profile)->isEnabled()) << "until the progress notification after the end";
    platform::NotificationCenter::defaultCenter().post(FVNetworkManager::activityChangedNotification);
    harness->settle();
    EXPECT_TRUE(rightItem(profile)->isEnabled());
}

// The profile used to swap a shown friend for the signed-in user on any change of user.
TEST_F(ProfileScreenTest, AFriendStaysAcrossAChangeOfTheSignedInUser)
{
    service->addAccount(QStringLiteral("fay"), QStringLiteral("pw"));
    // The friend bears the name of an existing account, so the reload finds it and does not fail
    // as it does for "ghost".
    const auto pal = friendNamed(QStringLiteral("fay"), QStringLiteral("key-7"));
    ProfileViewController *profile = showProfile(pal);
    service->addAccount(QStringLiteral("gus"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("gus"), QStringLiteral("pw")).model);
    harness->settle();
    // Compares the shared pointers: the profile must still hold this very object, not another user
    // with equal values.
    EXPECT_EQ(profile->user(), pal);
    EXPECT_EQ(rightItem(profile), profile->cancelFriendshipBarButtonItem());
    harness.reset();

    // The own profile follows the change.
    profile = showProfile(manager().loggedInUser());
    service->addAccount(QStringLiteral("hal"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("hal"), QStringLiteral("pw")).model);
    harness->settle();
    // Here the shown user was the signed-in one, so after the login as "hal" the profile must hold
    // the manager's new user.
    EXPECT_EQ(profile->user(), manager().loggedInUser());
}

TEST_F(ProfileScreenTest, DeleteCancelsTheFriendshipAndNoSendsNothing)
{
    service->addAccount(QStringLiteral("ida"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("ida"), QStringLiteral("pw")).model);
    service->addAccount(QStringLiteral("jon"), QStringLiteral("pw"));
    // The service and the friend object get the same key, "key-9", so the request can be matched
    // to this friendship.
    service->addFriendship(QStringLiteral("ida"), QStringLiteral("key-9"));
    ProfileViewController *profile = showProfile(friendNamed(QStringLiteral("jon"), QStringLiteral("key-9")));
    EXPECT_EQ(rightItem(profile)->title(), QStringLiteral("Delete"));

    // Pressing the button just opens a question. The request goes out after the destructive
    // choice.
    profile->cancelFriendshipBarButtonDidPress();
    harness->settle();
    ASSERT_TRUE(profile->currentActionSheet());
    // Counted with the sheet open, so requests from the login and the reload are left out.
    const int start = int(service->commandLog().size());
    // The index comes from the sheet itself, so the test does not depend on the order of its
    // buttons.
    profile->currentActionSheet()->dismissWithClickedButtonIndex(profile->currentActionSheet()->cancelButtonIndex(), false);
    settleRequests();
    EXPECT_TRUE(commandsAfter(start).isEmpty());
    EXPECT_EQ(delegate.cancelled, 0);

    // The first sheet was dismissed, so the button has to be pressed again to open a new one.
    profile->cancelFriendshipBarButtonDidPress();
    harness->settle();
    ASSERT_TRUE(profile->currentActionSheet());
    EXPECT_EQ(profile->currentActionSheet()->actionTitle(), QStringLiteral("Are you sure?"));
    profile->currentActionSheet()->dismissWithClickedButtonIndex(profile->currentActionSheet()->destructiveButtonIndex(), false);
    // The counter was still 0 after the refusal, so reaching 1 belongs to this second choice. The
    // checks below then confirm the key that was sent and that the service has dropped the
    // friendship.
    ASSERT_TRUE(settleUntil([&] { return delegate.cancelled == 1; }));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("CancelFriendship")).query.value(QStringLiteral("key")),
              QStringLiteral("key-9"));
    EXPECT_TRUE(service->account(QStringLiteral("ida")).friendshipKeys.isEmpty());
}

TEST_F(ProfileScreenTest, ThrowAwayAccountOpensTheCreateProfileForm)
{
    // The right and the flag are set together, the combination that offers the "create" button. No
    // login is needed, since the user is made locally.
    auto user = User::create();
    user->setPermissions(UserPermissionAnonymous);
    user->setIsAnonymousUser(true);
    ProfileViewController *profile = showProfile(user);
    profile->createUserBarButtonDidPress();
    harness->settle();
    // The cast gives null for any other kind of screen, so the assertion covers both that a form
    // was opened and that it has the right type.
    auto *form = qobject_cast<FVUserInputViewController *>(profile->navigationController()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->userInputType(), FVUserInputType::FVUserInputTypeCreateProfile);
}

TEST_F(ProfileScreenTest, Screenshots)
{
    service->addAccount(QStringLiteral("kim"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("kim"), QStringLiteral("Kim Example"), QStringLiteral("kim@example.invalid"));
    ASSERT_TRUE(login(QStringLiteral("kim"), QStringLiteral("pw")).model);
    // One login serves all four pictures, two devices times two themes; the harness is replaced in
    // between while the manager keeps its user.
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            showProfile(manager().loggedInUser(), device, theme);
            harness->saveScreenshot(QStringLiteral("profile"));
            harness.reset();
        }
}

// A friend without an avatar showed a blank disc where the placeholder belongs.
TEST_F(ProfileScreenTest, AFriendWithoutAnAvatarShowsThePlaceholder)
{
    service->addAccount(QStringLiteral("kim"), QStringLiteral("pw"));
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        // Drops the screen of the previous theme. In the first round there is nothing to drop.
        harness.reset();
        ProfileViewController *profile = showProfile(friendNamed(QStringLiteral("kim"), QStringLiteral("k")),
                                                     ScreenHarness::Device::Phone, theme);
        platform::ImageView *avatar = profile->avatarImageView();
        ASSERT_TRUE(avatar);
        // No avatar was set for this account, so an image that is present and visible can be taken
        // as the placeholder. Both themes are checked.
        EXPECT_FALSE(avatar->image().isNull());
        EXPECT_FALSE(avatar->isHidden());
        EXPECT_TRUE(harness->layoutIsSound());
    }
}
