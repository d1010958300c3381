#include "sync/SynchronizationPrompts.h"

#include "platform/foundation/Localization.h"
#include "sync/FVNetworkManager.h"
#include "sync/RatePrompt.h"
#include "ui/CustomAlertController.h"

void SynchronizationPrompts::install()
{
    // The end step runs on the shared synchroniser or a private one; the alert's synchronisation
    // is always the shared collection's, which is what the user is asked about.
    FVNetworkManager::setSynchronizationNeededAlertPresenter(
        [] { showSynchronizationNeededAlert(FVNetworkManager::sharedManager()); });
    FVNetworkManager::setRatePrompt([] { RatePrompt::askForRateIfNeeded(); });
}

void SynchronizationPrompts::uninstall()
{
    FVNetworkManager::setSynchronizationNeededAlertPresenter({});
    FVNetworkManager::setRatePrompt({});
}

CustomAlertController *SynchronizationPrompts::showSynchronizationNeededAlert(FVNetworkManager &manager)
{
    const QList<AlertAction> actions{
        {platform::localized(QStringLiteral("No")), AlertAction::Style::Cancel, {}},
        {platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default,
         [weakManager = manager.weak_from_this()](const AlertAction &) {
             if (const auto strong = weakManager.lock())
                 strong->synchronizeCollection();
         }},
    };
    auto *alert = CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Synchronization Required")),
        platform::localized(QStringLiteral("Database must be syncronized to perform this action, would you like to synchronize now?")),
        actions);
    alert->show();
    return alert;
}
