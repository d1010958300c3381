/*
 * Asks for the synchronisation state and turns the reply into an analytics property, a
 * synchronisation or a prompt when the device is out of step, and a yes or no for the caller. An
 * error reply ends early with false and leaves the property as it was. False is also reported when
 * a synchronisation has just been started here, so it describes the state found by the check, not
 * the outcome of that synchronisation.
 */
#include "app/StartupSynchronizationCheck.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"

void StartupSynchronizationCheck::checkSynchronizedStateWithAlertIfNeeded(std::function<void(bool)> completion)
{
    SyncStateCheck::checkSyncState(
        [completion = std::move(completion)](const QVariantMap &result) {
            // Each path through the reply calls this once, and an empty completion is allowed. It
            // captures by reference, so it must not be kept beyond this callback.
            const auto finish = [&](bool synchronized) {
                if (completion)
                    completion(synchronized);
            };
            if (result.contains(QStringLiteral("error"))) {
                platform::logf("Error check sync state %@",
                               result.value(QStringLiteral("error")).value<platform::Error>().toString());
                finish(false);
                return;
            }
            // A count missing from the reply reads as 0. The account is empty only when the sum is
            // 0: counts of 0, 3 and 0 give 3, which is not empty.
            const qint64 titles = result.value(QStringLiteral("titleCount")).toLongLong()
                + result.value(QStringLiteral("movieCount")).toLongLong()
                + result.value(QStringLiteral("seriesCount")).toLongLong();
            setCollectionEmptyUserPropertyWithValue(titles == 0);
            if (result.value(QStringLiteral("synchronized")).toBool()) {
                finish(true);
                return;
            }
            FVNetworkManager &network = FVNetworkManager::sharedManager();
            // While a synchronisation is already running, none is started and nothing is asked,
            // but the caller still gets false.
            if (!network.runValues().isSyncing()) {
                const bool automatic = UserDefaultsManager::sharedManager()
                                           .defs()
                                           .value(QStringLiteral("SyncAutomaticSynchronization"))
                                           .toBool();
                if (automatic)
                    network.fullSynchronization().synchronizeCollection();
                else
                    network.prompts().showSynchronizeRequestAlert();
            }
            finish(false);
        },
        true, FVNetworkManager::sharedManager().shared_from_this());
}

void StartupSynchronizationCheck::setCollectionEmptyUserPropertyWithValue(bool empty)
{
    AnalyticsHelper::setUserProperty(QStringLiteral("CollectionEmpty"), Toolbox::serviceStringWithBool(empty));
}
