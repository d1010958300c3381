#pragma once

class ProfileViewController;

// Told by the profile screen of a friend when the friendship was cancelled; the delegate
// decides what follows (the screen itself stays).
class ProfileViewControllerDelegate {
public:
    virtual ~ProfileViewControllerDelegate() = default;
    virtual void profileViewControllerDidCancelFriendship(ProfileViewController *controller) { (void)controller; }
};
