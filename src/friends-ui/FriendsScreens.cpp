/*
 * Fills the shared registry with factories that build the friends screens by name. Registering
 * creates no screen; each factory makes new controllers when it is called, so two requests never
 * share one. Some names give a bare controller and others the same kind inside a navigation
 * controller, so the name decides what the caller receives. This has to run before the first
 * lookup of these names.
 */
#include "friends-ui/FriendsScreens.h"

#include "details/DetailsLinkedScreens.h"
#include "friends-ui/FriendsAddFriendViewController.h"
#include "friends-ui/FriendsCollectionViewController.h"
#include "friends-ui/FriendsViewController.h"
#include "friends-ui/InFriendsCollectionViewController.h"
#include "platform/views/Registry.h"
#include "platform/views/SplitViewController.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QString>

namespace {

platform::ViewController *makeFriendsSplit()
{
    // Kept in a variable because it is used twice: as the root of the first pane and as the
    // split's delegate. A second instance as delegate would not be the one on screen.
    auto *friends = new FriendsViewController;
    auto *split = new BaseSplitViewController;
    split->setViewControllers(new FVBaseNavigationController(friends),
                              new FVBaseNavigationController(new FriendsCollectionViewController));
    split->setDelegate(friends);
    return split;
}

} // namespace

void registerFriendsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(QStringLiteral("FVFriendsNCStoryboardIdentifier"),
                                [] { return new FVBaseNavigationController(new FriendsViewController); });
    registry.registerController(QStringLiteral("FVFriendsSCStoryboardIdentifier"), makeFriendsSplit);
    registry.registerController(FriendsViewController::storyboardIdentifier, [] { return new FriendsViewController; });
    // Callers get the navigation controller here, not the add-friend screen itself, so they should
    // ask for a type that fits both.
    registry.registerController(FriendsViewController::addFriendIdentifier,
                                [] { return new FVBaseNavigationController(new FriendsAddFriendViewController); });
    registry.registerController(FriendsCollectionViewController::storyboardIdentifier,
                                [] { return new FriendsCollectionViewController; });
    registry.registerController(DetailsLinkedScreens::inFriendsCollection, [] { return new InFriendsCollectionViewController; });
    registry.registerController(DetailsLinkedScreens::inFriendsCollectionNavigation,
                                [] { return new FVBaseNavigationController(new InFriendsCollectionViewController); });
}
