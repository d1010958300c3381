/*
 * Lets other code open and set up the account screens through free functions that deal in
 * platform::ViewController pointers, so the concrete classes stay in here.
 * registerAccountScreens() fills the shared registry with factories, and makeProfileNavigation()
 * later looks one up there, so registration has to come first. The set-up functions take such a
 * navigation and reach through it to the screen on top. Account forms take the other path:
 * makeAccountForm() builds one directly, and checkedAccount() reads its result afterwards.
 */
#include "account-ui/AccountScreens.h"

#include "account/FVPasswordRequestManager.h"
#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "account-ui/Newsletter.h"
#include "account-ui/ProfileViewController.h"
#include "account-ui/ThemedPasswordPrompt.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerAccountScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // Only the factory is stored; each request then builds a new screen inside a navigation
    // controller of its own.
    registry.registerController(FVLoginViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new FVLoginViewController()); });
    registry.registerController(FVUserInputViewController::storyboardIdentifier,
                                [] { return new FVUserInputViewController(); });
    registry.registerController(ProfileViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new ProfileViewController()); });
    // The settings tree opens this screen by its class name.
    registry.registerController(QStringLiteral("Newsletter"), [] { return new Newsletter(); });
    FVPasswordRequestManager::sharedManager()->setPresenter(std::make_shared<ThemedPasswordPrompt>());
}

platform::ViewController *makeProfileNavigation(const QString &storyboard)
{
    return platform::Registry::shared().makeController(ProfileViewController::navigationIdentifier, storyboard);
}

namespace {

// Both casts are checked, so a null pointer, a controller that is no navigation controller and a
// top screen of another class all give null.
template <typename T>
T *topOf(platform::ViewController *navigation)
{
    auto *stack = dynamic_cast<platform::NavigationController *>(navigation);
    return stack ? dynamic_cast<T *>(stack->topViewController()) : nullptr;
}

} // namespace

void setUpProfileScreen(platform::ViewController *navigation, const ProfileScreenOptions &options)
{
    auto *profile = topOf<ProfileViewController>(navigation);
    if (!profile)
        return;
    // A missing delegate leaves the one already set in place, and the popover flag below is
    // likewise only ever switched on.
    if (options.delegate)
        profile->setDelegate(options.delegate);
    profile->setUser(options.user);
    if (options.inPopover)
        profile->setIsInPopover(true);
}

void setUpEditProfileForm(platform::ViewController *navigation, const std::shared_ptr<User> &user)
{
    if (auto *form = topOf<FVUserInputViewController>(navigation)) {
        form->setUser(user);
        form->setUserInputType(FVUserInputType::FVUserInputTypeEditProfile);
    }
}

platform::ViewController *makeAccountForm(const AccountFormOptions &options)
{
    // The form comes back bare, without a navigation controller around it.
    auto *form = new FVUserInputViewController;
    form->setApplicationTheme(options.applicationTheme);
    form->setStoreAccount(options.storeAccount);
    form->setUser(options.user);
    form->setUserInputType(options.type);
    return form;
}

std::optional<LoginManagerModel> checkedAccount(const FVUserInputViewController *form)
{
    return form ? form->loginManagerModel() : std::nullopt;
}
