#pragma once

#include "account/LoginManagerModel.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FVUserInputViewController;
class ProfileViewController;
class User;

namespace platform {
class ViewController;
} // namespace platform

enum class FVUserInputType {
    FVUserInputTypeLogIn = 0,
    FVUserInputTypeRegister = 1,
    FVUserInputTypeLostAccount = 2,
    FVUserInputTypeEditProfile = 3,
    FVUserInputTypeCreateProfile = 4,
};

// The screen a form returns to when it has done its work (the login screen).
class UserInputUnwindTarget {
public:
    virtual ~UserInputUnwindTarget() = default;
    virtual void unwindToThisViewController(FVUserInputViewController *source) = 0;
};

// Told by the profile screen of a friend when the friendship was cancelled; the delegate
// decides what follows (the screen itself stays).
class ProfileViewControllerDelegate {
public:
    virtual ~ProfileViewControllerDelegate() = default;
    virtual void profileViewControllerDidCancelFriendship(ProfileViewController *controller) { (void)controller; }
};

// Makes the account screens known to the screen registry under their storyboard identifiers
// (login, account forms, profile, newsletter) and puts the password re-prompt on the themed
// alert. Called once at start.
void registerAccountScreens();

// Asks for a new password and its confirmation; `done` receives it, or nothing when both rows
// were left empty.
platform::ViewController *makePasswordRequest(std::function<void(const std::optional<QString> &password)> done);

// The profile screen in its navigation controller, as `storyboard` registers it; null if none.
platform::ViewController *makeProfileNavigation(const QString &storyboard);

// How the profile screen on top of a navigation from makeProfileNavigation is shown: whose
// profile, inside a popover or not, and who hears of a cancelled friendship.
struct ProfileScreenOptions {
    std::shared_ptr<User> user;
    bool inPopover = false;
    ProfileViewControllerDelegate *delegate = nullptr;
};
// Nothing when `navigation` holds no profile screen on top.
void setUpProfileScreen(platform::ViewController *navigation, const ProfileScreenOptions &options);

// Turns the account form on top of `navigation` into the editor of `user`'s profile; nothing when
// no form is on top.
void setUpEditProfileForm(platform::ViewController *navigation, const std::shared_ptr<User> &user);

// One of the account forms, not yet shown: which form, whose account, the theme it is drawn in
// and whether a log-in stores the account (false: it only checks it, for checkedAccount()).
struct AccountFormOptions {
    FVUserInputType type = FVUserInputType::FVUserInputTypeLogIn;
    std::shared_ptr<User> user;
    QString applicationTheme;
    bool storeAccount = true;
};
platform::ViewController *makeAccountForm(const AccountFormOptions &options);
// The account a form checked, once it has; nothing without a form.
std::optional<LoginManagerModel> checkedAccount(const FVUserInputViewController *form);
