// The screens the side menu puts on top: made once from the storyboard, each with its side-menu
// pan, and the destination an external launch names.
#include "shell/FVMainMenuViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/SplitViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "ui/services/LockForEditing.h"
#include "shell/RemoteScreens.h"
#include "ui/containers/SideMenu.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/transitions/FVSlidingViewControllerTransition.h"

#include <QPointer>
#include <functional>
#include <limits>

namespace {

// The index is a position in topControllerIdentifiers(). The getters below pass 0 to 10, so the
// list needs at least eleven entries, in the getters' order; moving an entry makes a getter build
// another screen.
QString topControllerIdentifier(int index)
{
    return FVMainMenuViewController::topControllerIdentifiers().at(index);
}

} // namespace

// Swaps the top screen first, then resets the container onto it, and updates the menu's selected
// row last, when the container already holds the new screen. Without a container or a controller
// nothing changes, the selection included.
void FVMainMenuViewController::showOnTop(platform::ViewController *controller)
{
    platform::SlidingViewController *sliding = container();
    if (!sliding || !controller)
        return;
    sliding->setTopViewController(controller);
    sliding->resetTopViewAnimated(true);
    updateSelectedIndexPath();
}

// Top controllers ---------------------------------------------------------------------------

platform::SlidingViewController *FVMainMenuViewController::container() const
{
    return SideMenu::container();
}

// Asking for a row's screen also makes it if it does not exist yet. HelpAndSupport and Statistics
// have no top screen and give null, as does an unknown value, so callers must check the result.
platform::ViewController *FVMainMenuViewController::viewControllerForRowType(qint64 rowType)
{
    const bool pad = platform::Device::isPad();
    switch (rowType) {
    case Collection: return collectionNC();
    case Persons: return pad ? personsSC() : personsNC();
    case Releases: return releasesNC();
    case Trailers: return trailersNC();
    case Friends: return pad ? friendsSC() : friendsNC();
    case Remote: return remoteNC();
    case Server: return pad ? serverSC() : serverNC();
    case Settings: return settingsNC();
    default: return nullptr;
    }
}

// Host numbers are not RowType values, although 1 to 3 agree: 4 is the remote here but Friends
// there, and 7 is the collection here but Settings there. Friends has no host number. An unknown
// host gives null.
platform::ViewController *FVMainMenuViewController::destinationControllerWithHost(int host)
{
    const bool pad = platform::Device::isPad();
    switch (host) {
    case 1: return pad ? personsSC() : personsNC();
    case 2: return releasesNC();
    case 3: return trailersNC();
    case 4: {
        const QString zone = FVExternalLaunchManager::sharedManager().launchOptions().value(QStringLiteral("zone"));
        FVRemoteDevicesTracker &tracker = FVRemoteDevicesTracker::sharedTracker();
        // The server named by the launch is made current before the remote screen is fetched. An
        // empty zone or an empty server list leaves the current server as it was.
        if (!zone.isEmpty() && !tracker.remoteServersWithoutDuplicatesAndWithBridgeDevices().isEmpty()) {
            const qint64 index = tracker.serverIndexWithName(zone);
            // The largest qint64 stands for a name without a match, so it must not reach
            // setCurrentServerIndex.
            if (index != std::numeric_limits<qint64>::max())
                tracker.setCurrentServerIndex(index);
        }
        return remoteNC();
    }
    case 5: return pad ? serverSC() : serverNC();
    case 6: return settingsNC();
    case 7: return collectionNC();
    default: return nullptr;
    }
}

void FVMainMenuViewController::openDestinationForCurrentHost(bool fromNotification)
{
    platform::ViewController *destination = destinationControllerWithHost(FVExternalLaunchManager::sharedManager().host());
    if (!destination)
        return;
    platform::SlidingViewController *sliding = container();
    // A notification for the screen already on top stops here, so the container is not reset under
    // the user. Other launches go on and bring the screen forward again.
    if (fromNotification && sliding && sliding->topViewController() == destination)
        return;
    // The lookup above has already run settingsNC() if settings were asked for, so the member is
    // filled and can be compared. Settings must not take the direct path below, which would pass
    // by the pincode question.
    if (destination == m_settingsNC) {
        showSettingsAfterLock();
        return;
    }
    showOnTop(destination);
}

// Puts the settings on top once the lock check answers with something other than 0; on 0 nothing
// happens and `shown` is not called. `shown` runs after the switch, so it can work on the settings
// screen as the top one.
void FVMainMenuViewController::showSettingsAfterLock(std::function<void()> shown)
{
    // The answer comes through a callback, so the menu is held weakly and checked again before
    // use.
    QPointer<FVMainMenuViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedSettingsWithCallback(this, [self, shown](int answer) {
        if (!self || answer == 0)
            return;
        self->showOnTop(self->settingsNC());
        if (shown)
            shown();
    }, 0);
}

platform::ViewController *FVMainMenuViewController::makeTopController(QPointer<platform::ViewController> &slot,
                                                                      const QString &identifier)
{
    // The slot is the caller's own member, passed by reference. A QPointer turns null when its
    // object is deleted, so the next call then makes a new screen instead of returning a dangling
    // one.
    if (!slot)
        slot = platform::Registry::shared().makeController(identifier, Storyboard::mainForDevice().name());
    return slot;
}

void FVMainMenuViewController::addPanGestureRecognizerForController(platform::ViewController *controller, bool remote,
                                                                    bool withDelegate)
{
    if (!controller)
        return;
    auto *navigation = dynamic_cast<platform::NavigationController *>(controller);
    // Stays null for a controller that is not a navigation controller; the pan then has no remote
    // handler and gets a null delegate.
    platform::ViewController *top = navigation ? navigation->topViewController() : nullptr;
    QPointer<platform::ViewController> remoteScreen(remote ? top : nullptr);
    auto *pan = new platform::PanGestureRecognizer(
        [remoteScreen](platform::GestureRecognizer *recognizer) {
            // This callback is handed to the pan recognizer created here and to nothing else, so
            // the static cast matches the real type.
            auto *panRecognizer = static_cast<platform::PanGestureRecognizer *>(recognizer);
            // The remote screen takes the pan first and passes it on to the container.
            if (auto *handler = dynamic_cast<RemotePanHandling *>(remoteScreen.data())) {
                handler->handlePanGesture(panRecognizer);
                return;
            }
            // The transition is looked up at each pan event rather than captured, so a pan uses
            // the one current at that moment and is ignored when there is none.
            if (FVSlidingViewControllerTransition *transition = SideMenu::transition())
                transition->handlePanGesture(panRecognizer);
        },
        controller);
    // The delegate is the screen inside the navigation controller, not the container. A screen
    // without the delegate interface results in null.
    if (withDelegate)
        pan->setDelegate(dynamic_cast<platform::GestureRecognizerDelegate *>(top));
    controller->view()->addGestureRecognizer(pan);
}

platform::ViewController *FVMainMenuViewController::collectionNC()
{
    // Must be read before makeTopController fills the slot; afterwards it would be false on the
    // first call too and the pan would never be added. It also keeps later calls from adding a
    // second pan.
    const bool made = !m_collectionNC;
    platform::ViewController *controller = makeTopController(m_collectionNC, topControllerIdentifier(0));
    if (made)
        addPanGestureRecognizerForController(controller, false, true);
    return controller;
}

// `setUp` is pasted as statements that may use the local `controller`, and it runs just once per
// made screen. Semicolons may separate its statements, but a comma outside parentheses would split
// it into extra macro arguments.
#define FV_TOP_CONTROLLER(getter, member, index, setUp)                                                          \
    platform::ViewController *FVMainMenuViewController::getter()                                                 \
    {                                                                                                            \
        const bool made = !member;                                                                               \
        platform::ViewController *controller = makeTopController(member, topControllerIdentifier(index));        \
        if (made && controller) {                                                                                \
            setUp;                                                                                               \
        }                                                                                                        \
        return controller;                                                                                       \
    }

namespace {
void showBothColumns(platform::ViewController *controller)
{
    if (auto *split = dynamic_cast<platform::SplitViewController *>(controller))
        split->setMasterVisible(true, false);
}

// The title goes to the screen inside the navigation controller, not to the navigation controller
// itself. Nothing happens if there is no such screen.
void setTopTitle(platform::ViewController *controller, const QString &title)
{
    if (auto *navigation = dynamic_cast<platform::NavigationController *>(controller))
        if (platform::ViewController *top = navigation->topViewController())
            top->setTitle(title);
}
} // namespace

// Index 0 belongs to collectionNC(), so the numbering goes on from 1. remoteNC alone passes true
// for `remote`; serverNC and the split screens add their pan without a delegate.
FV_TOP_CONTROLLER(personsNC, m_personsNC, 1, addPanGestureRecognizerForController(controller, false, true))
FV_TOP_CONTROLLER(personsSC, m_personsSC, 2,
                  showBothColumns(controller);
                  addPanGestureRecognizerForController(controller, false, false))
FV_TOP_CONTROLLER(releasesNC, m_releasesNC, 3, addPanGestureRecognizerForController(controller, false, true))
FV_TOP_CONTROLLER(trailersNC, m_trailersNC, 4, addPanGestureRecognizerForController(controller, false, true))
FV_TOP_CONTROLLER(remoteNC, m_remoteNC, 5, addPanGestureRecognizerForController(controller, true, true))
FV_TOP_CONTROLLER(serverNC, m_serverNC, 6, addPanGestureRecognizerForController(controller, false, false))
FV_TOP_CONTROLLER(serverSC, m_serverSC, 7,
                  showBothColumns(controller);
                  addPanGestureRecognizerForController(controller, false, false))
FV_TOP_CONTROLLER(settingsNC, m_settingsNC, 8,
                  setTopTitle(controller, platform::localized(QStringLiteral("Settings")));
                  addPanGestureRecognizerForController(controller, false, true))
FV_TOP_CONTROLLER(friendsNC, m_friendsNC, 9,
                  setTopTitle(controller, platform::localized(QStringLiteral("Friends")));
                  addPanGestureRecognizerForController(controller, false, true))
FV_TOP_CONTROLLER(friendsSC, m_friendsSC, 10,
                  showBothColumns(controller);
                  addPanGestureRecognizerForController(controller, false, false))

#undef FV_TOP_CONTROLLER
