#include "app/StartupHooks.h"

#include "account/AccountServices.h"
#include "account/FacebookPostingSession.h"
#include "account/OAuthFacebookKit.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "adding/ScannerScreens.h"
#include "app/CoverViewerHooks.h"
#include "app/DetailsHooks.h"
#include "app/FilvanoAppDelegate.h"
#include "app/PlayerHooks.h"
#include "app/StartupScreens.h"
#include "database/CatalogueGroups.h"
#include "database/CatalogueServices.h"
#include "database/VOVovazuduZeridav.h"
#include "database/Updater.h"
#include "details/DetailsContentConfigurator.h"
#include "friends-ui/OAuthTwitterKit.h"
#include "friends/SocialConfiguration.h"
#include "friends/SocialService.h"
#include "friends/TwitterService.h"
#include "collection-ui/FVConnectedTitlesListTableViewController.h"
#include "episodes-ui/FVEpisodesViewController.h"
#include "artwork-ui/PostersScreens.h"
#include "model/CollectionItem.h"
#include "platform/devices/TwitterKit.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Application.h"
#include "remote-ui/PlayMenuContent.h"
#include "remote-ui/PlayScreenHooks.h"
#include "service/CoverFetch.h"
#include "service/MainXMLParser.h"
#include "service/ParentalFilter.h"
#include "service/RecordService.h"
#include "homeserver/DownloadsManager.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/SettingsServices.h"
#include "settings-ui/SocialSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/SynchronizationPrompts.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/UiPresenter.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The desktop's one idle-timer switch; callers may be on any thread.
void switchIdleTimer(bool disabled)
{
    platform::DispatchQueue::main().async([disabled] {
        if (auto *application = platform::Application::shared())
            application->setIdleTimerDisabled(disabled);
    });
}

// The download queue lives on the main thread; its callers may not.
void onMainQueue(std::function<void()> block)
{
    if (platform::DispatchQueue::isMainThread())
        block();
    else
        platform::DispatchQueue::main().async(std::move(block));
}

class ApplicationAccountServices : public AccountServices {
public:
    void setIdleTimerDisabled(bool disabled) override { switchIdleTimer(disabled); }
    void deleteAllDownloads() override
    {
        onMainQueue([] { DownloadsManager::sharedManager().deleteAllItems(); });
    }
    void setAllDownloadsOnPause(bool paused) override
    {
        onMainQueue([paused] { DownloadsManager::sharedManager().setAllItemsOnPause(paused); });
    }
    // The password re-prompt's way to the lost-account form.
    void showLostAccountViewController() override
    {
        if (FilvanoAppDelegate *delegate = FilvanoAppDelegate::shared())
            delegate->showLostAccountViewController();
    }
};

// The catalogue's answers, and the download queue's reachability when an address is stored.
class ApplicationSettingsServices : public CatalogueServices {
public:
    void updateDownloadsReachability() override
    {
        onMainQueue([] { DownloadsManager::sharedManager().updateReachability(); });
    }
};

void showErrorAlert(const ShownErrorAlertPtr &alert)
{
    CustomAlertController::makeWithTitle(
        alert->title, alert->message,
        QList<AlertAction>{{alert->buttonTitle.isEmpty() ? QStringLiteral("OK") : alert->buttonTitle,
                            AlertAction::Style::Cancel, [alert](const AlertAction &) { alert->pressButton(); }}})
        ->show();
}

// Posts of added, watched and shared titles. Facebook has a kit only where the deployment
// configured an application id.
void installSocialPosting()
{
    RecordService::setSocialPoster(SocialService::postToSocialWithCollectionItem);
    const bool facebookConfigured = !SocialConfiguration::value(SocialConfiguration::Value::FacebookAppId).isEmpty();
    FacebookPostingSession::install(facebookConfigured ? std::make_shared<OAuthFacebookKit>() : nullptr);
    // Without the deployment's consumer key its login says Twitter is not configured.
    TwitterKit::install(std::make_shared<OAuthTwitterKit>());
    TwitterService::setComposerTintProvider([] {
        return FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, FVThemeManager::whiteTheme);
    });
    SocialSettings::registerScreen();
}

// The details screen's Convert and Download actions reach the home-server client and the
// download queue; a removed title takes its downloads along.
void installHomeServerHooks()
{
    DetailsCollaborators::shared().downloadOptions = [](const QString &titleId, bool stream,
                                                        std::function<void(const std::optional<QVariantList> &)> callback) {
        DownloadsManager::sharedManager().getOptionsForTitleID(titleId, stream, std::move(callback));
    };
    DetailsCollaborators::shared().addDownload = [](const QVariantMap &option) { DownloadsManager::sharedManager().addDownload(option); };
    RecordService::setDownloadsRemover([](const QString &serviceId) {
        onMainQueue([serviceId] { DownloadsManager::sharedManager().deleteItemsWithId(serviceId); });
    });
    // The play menu's "On this device" entries are the queue's finished downloads.
    PlayMenuContent::Sources &play = PlayMenuContent::Sources::shared();
    play.loadedItemsForTitleID = [](const QString &titleId) {
        QVariantList downloads;
        for (const DownloadItemPtr &item : DownloadsManager::sharedManager().loadedItemsForTitleID(titleId))
            downloads.append(QVariantMap{{QStringLiteral("id"), item->id},
                                         {QStringLiteral("title"), item->title},
                                         {QStringLiteral("disc"), item->disc},
                                         {QStringLiteral("playOption"), item->playOption}});
        return downloads;
    };
    play.urlForItem = [](const QVariantMap &download) -> std::optional<QUrl> {
        DownloadsManager &downloads = DownloadsManager::sharedManager();
        for (const DownloadItemPtr &item : downloads.loadedItemsForTitleID(download.value(QStringLiteral("id")).toString()))
            if (item->playOption == download.value(QStringLiteral("playOption")).toLongLong())
                return downloads.urlForItem(item);
        return std::nullopt;
    };
    DetailsCollaborators::shared().homeServerRequest = [](int command, const QVariantMap &params, bool silent,
                                                          DetailsCollaborators::ServerCompletion completion) {
        WHSRequest::requestWithCmd(command, params, silent,
                                   [completion](const std::optional<QVariant> &result, const platform::Error &error) {
                                       if (!completion)
                                           return;
                                       completion(result.value_or(QVariant()),
                                                  error.isNull() ? std::nullopt : std::optional<platform::Error>(error));
                                   });
    };
}

} // namespace

void StartupHooks::install()
{
    // The core shows alerts, progress and themed images through the interface.
    UiPresenter::install();
    CoverFetch::install();
    // Before any catalogue upgrade can run: the 3.03 step also brings the details layouts along.
    DetailsContentConfigurator::installCompletenessSettingsUpdater();
    // Before the first-run defaults, which read the countries from the catalogue.
    CatalogueServices::install();
    SettingsServices::install(std::make_shared<ApplicationSettingsServices>());
    ParentalFilter::installCatalogueSettings();
    SynchronizationPrompts::install();
    SyncPrompts::setIdleTimerSwitch(switchIdleTimer);
    Updater::setIdleTimerSwitch(switchIdleTimer);
    AccountServices::install(std::make_shared<ApplicationAccountServices>());
    ErrorAlert::setPresenter(showErrorAlert);
    FVExternalLaunchManager::installPlaybackHooks();
    CollectionItem::setOfflineErrorPresenter([](const platform::Error &error) { ErrorAlert::showInAlertView(error); });
    CollectionItem::setCoverLoadedAnalyticsSender([](const QUrl &url, const QSizeF &size) {
        AnalyticsHelper::GeneralEvent::coverLoaded(url, size).send();
    });
    CollectionActionsInteractor::setUserPropertySender(
        [](const QString &name, const QString &value) { AnalyticsHelper::setUserProperty(name, value); });
    registerStartupScreens();
    registerScannerScreens();
    // The details screen's episodes row opens the list, which checks for changed episodes.
    DetailsCollaborators::shared().episodes = [](const CollectionItemPtr &item) -> platform::ViewController * {
        auto *episodes = new FVEpisodesViewController(item);
        episodes->setNeedEpisodesSyncCheck(true);
        return episodes;
    };
    installCoverViewerHooks();
    installDetailsHooks();
    installPlayerHooks();
    // The play menu, its screen and its remote and cast targets.
    PlayScreenHooks::install();
    addPlayTarget(PlayScreenHooks::playTarget);
    registerPostersScreens();
    DetailsCollaborators::shared().connectedTitles = [](const CollectionItemPtr &item, int mode) -> platform::ViewController * {
        return new FVConnectedTitlesListTableViewController(item, mode);
    };
    // Friends' copies of a title name their groups as the user's own groups do.
    MainXMLParser::setGroupListProvider(
        [] { return VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false); });
    installSocialPosting();
    installHomeServerHooks();
}
