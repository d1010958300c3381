#include "remote-ui/PlayScreenHooks.h"

#include "details/DetailsCollaborators.h"
#include "ui/services/DetailsPlayMenu.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "remote-ui/FVPlayViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/PlayMenuContent.h"
#include "remote-ui/RemoteSettings.h"
#include "servers-ui/FVChromecastControlViewController.h"
#include "cast/FVChromecastsManager.h"
#include "shell/FVMainMenuViewController.h"
#include "shell/RemoteScreens.h"
#include "ui/containers/SideMenu.h"

namespace {

FVMainMenuViewController *mainMenu()
{
    platform::SlidingViewController *container = SideMenu::container();
    return container ? qobject_cast<FVMainMenuViewController *>(container->underLeftViewController()) : nullptr;
}

// The remote targets' settings: through the settings tree when there is one, else on the
// screen's own stack.
void openRemoteConfiguration(platform::ViewController *screen)
{
    FVMainMenuViewController *menu = mainMenu();
    auto *settingsNavigation = menu ? dynamic_cast<platform::NavigationController *>(menu->settingsNC()) : nullptr;
    platform::ViewController *settingsRoot = settingsNavigation ? settingsNavigation->viewControllers().value(0) : nullptr;
    if (dynamic_cast<RemoteSettingsOpening *>(settingsRoot)) {
        menu->openRemoteConfiguration();
        return;
    }
    platform::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    if (auto *page = platform::Registry::shared().make<RemoteSettings>(RemoteSettings::storyboardIdentifier))
        navigation->pushViewController(page, true);
}

void makeTargetCurrent(const RemoteModel &server)
{
    FVRemoteDevicesTracker &tracker = FVRemoteDevicesTracker::sharedTracker();
    const qint64 index = tracker.serverIndexWithName(server.name(), server.remoteType());
    if (index == FVRemoteDevicesTracker::notFound)
        return;
    tracker.setCurrentServerIndex(index);
    if (!platform::SettingsStore::standard().value(QStringLiteral("JumpToRemote")).toBool())
        return;
    if (FVMainMenuViewController *menu = mainMenu())
        menu->selectRemoteTabBarItem();
}

} // namespace

namespace PlayScreenHooks {

void install()
{
    PlayMenuContent::install();
    DetailsCastState::setProvider([] {
        const FVChromecastsManager &manager = FVChromecastsManager::sharedManager();
        return DetailsCastState::State{manager.isConnectedToApp(), manager.playItem().has_value(),
                                       manager.isChromecastControlVisible()};
    });
    DetailsCollaborators::shared().playMenu = [](const QList<PlayMenuSection> &content,
                                                 std::function<void(const std::optional<FVPlayItem> &)> answer)
        -> platform::ViewController * {
        auto *screen = new FVPlayViewController(std::move(answer));
        screen->setPlayMenyContent(content);
        return screen;
    };
}

bool playTarget(platform::ViewController *screen, const FVPlayItem &item)
{
    switch (item.playItemType) {
    case PlayItemTypeAddTarget:
        openRemoteConfiguration(screen);
        return true;
    case PlayItemTypeMediaCenterDisc:
    case PlayItemTypeMediaCenterMovie:
    case PlayItemTypeMediaCenterEpisode:
    case PlayItemTypeDunePlayer:
    case PlayItemTypeBridgeDevice:
        if (item.server)
            makeTargetCurrent(*item.server);
        return true;
    case PlayItemTypeCastTrailer:
    case PlayItemTypeCastStream:
        // The device is connected; the control screen loads the item.
        FVChromecastControlViewController::showFromViewController(screen, item);
        return true;
    default:
        return false;
    }
}

} // namespace PlayScreenHooks
