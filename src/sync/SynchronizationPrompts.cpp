/*
 * Connects the synchroniser's prompt hooks to real alerts. After install, a run's end step reaches
 * the alert or the rating request through SyncPrompts, and "Yes" starts a full synchronization on
 * the manager passed in.
 */
#include "sync/SynchronizationPrompts.h"

#include "platform/foundation/Localization.h"
#include "sync/FVNetworkManager.h"
#include "sync/RatePrompt.h"
#include "settings/Presenter.h"

void SynchronizationPrompts::install()
{
    // The end step runs on the shared synchroniser or a private one; "Yes" synchronises the one
    // whose run ended.
    SyncPrompts::setSynchronizationNeededAlertPresenterForManager(
        [](FVNetworkManager &manager) { showSynchronizationNeededAlert(manager); });
    SyncPrompts::setRatePrompt([] { RatePrompt::askForRateIfNeeded(); });
}

void SynchronizationPrompts::uninstall()
{
    // Empty functions clear both hooks, so later runs end without these prompts.
    SyncPrompts::setSynchronizationNeededAlertPresenterForManager({});
    SyncPrompts::setRatePrompt({});
}

void SynchronizationPrompts::showSynchronizationNeededAlert(FVNetworkManager &manager)
{
    const QList<Presenter::Action> actions{
        {platform::localized(QStringLiteral("No")), Presenter::Action::Style::Cancel, {}},
        {platform::localized(QStringLiteral("Yes")), Presenter::Action::Style::Default,
         [weakManager = manager.weak_from_this()] {
             // The alert can stay on screen longer than a private manager lives. The weak
             // reference does not prolong that life, and "Yes" does nothing once the manager is
             // gone.
             if (const auto strong = weakManager.lock())
                 strong->fullSynchronization().synchronizeCollection();
         }},
    };
    Presenter::showAlert(
        {platform::localized(QStringLiteral("Synchronization Required")),
         platform::localized(QStringLiteral("Database must be syncronized to perform this action, would you like to synchronize now?")),
         actions});
}
