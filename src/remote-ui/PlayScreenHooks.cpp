/*
 * Connects the play menu to its users through shared hooks and carries out the entries that
 * concern remotes and casting. install fills the hooks, which later supply the menu's content, the
 * cast state and the play screen on request. The chosen entry comes back through the answer
 * callback, and playTarget either deals with it or returns false so that the opener plays it.
 */
#include "remote-ui/PlayScreenHooks.h"

#include "cast/FVChromecastsManager.h"
#include "platform/foundation/SettingsStore.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/FVPlayViewController.h"
#include "remote-ui/PlayMenuContent.h"
#include "remote-ui/RemoteSettings.h"
#include "servers-ui/ServerScreens.h"
#include "shell/RemoteScreens.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/DetailsPlayMenu.h"

namespace {

void makeTargetCurrent(const RemoteModel &server)
{
    FVRemoteDevicesTracker &tracker = FVRemoteDevicesTracker::sharedTracker();
    // Looks the target up again by name and type, because the tracker selects by index. A target
    // it does not list changes nothing and does not open the remote.
    const qint64 index = tracker.serverIndexWithName(server.name(), server.remoteType());
    if (index == FVRemoteDevicesTracker::notFound)
        return;
    tracker.setCurrentServerIndex(index);
    if (platform::SettingsStore::standard().value(QStringLiteral("JumpToRemote")).toBool())
        selectRemoteInMenu();
}

} // namespace

namespace PlayScreenHooks {

void install()
{
    PlayMenuContent::install();
    DetailsCastState::setProvider([] {
        // Read when the state is asked for, so the provider reports the connection as it is then.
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
        RemoteSettings::openFromScreen(screen);
        return true;
    case PlayItemTypeMediaCenterDisc:
    case PlayItemTypeMediaCenterMovie:
    case PlayItemTypeMediaCenterEpisode:
    case PlayItemTypeDunePlayer:
    case PlayItemTypeBridgeDevice:
        // An entry without a server still counts as handled: true tells the opener to play nothing
        // itself, not that a target was chosen.
        if (item.server)
            makeTargetCurrent(*item.server);
        return true;
    case PlayItemTypeCastTrailer:
    case PlayItemTypeCastStream:
        // The device is connected; the control screen loads the item.
        showCastControl(screen, item);
        return true;
    default:
        return false;
    }
}

} // namespace PlayScreenHooks
