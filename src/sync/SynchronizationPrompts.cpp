#include "sync/SynchronizationPrompts.h"

#include "platform/foundation/Localization.h"
#include "sync/FVNetworkManager.h"
#include "sync/RatePrompt.h"
#include "settings/Presenter.h"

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

void SynchronizationPrompts::showSynchronizationNeededAlert(FVNetworkManager &manager)
{
    const QList<Presenter::Action> actions{
        {platform::localized(QStringLiteral("No")), Presenter::Action::Style::Cancel, {}},
        {platform::localized(QStringLiteral("Yes")), Presenter::Action::Style::Default,
         [weakManager = manager.weak_from_this()] {
             if (const auto strong = weakManager.lock())
                 strong->synchronizeCollection();
         }},
    };
    Presenter::showAlert(
        {platform::localized(QStringLiteral("Synchronization Required")),
         platform::localized(QStringLiteral("Database must be syncronized to perform this action, would you like to synchronize now?")),
         actions});
}
