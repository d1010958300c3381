/*
 * Hands every hook holder used by the start-up an empty or null value, or uninstalls it, so
 * callbacks set by one test cannot run in the next. Fixtures call it from TearDown, ahead of the
 * base fixture's own teardown.
 */
#pragma once

#include "account/AccountServices.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/Updater.h"
#include "model/CollectionItem.h"
#include "remote-control/PlaybackHooks.h"
#include "settings/ErrorAlert.h"
#include "sync/FVNetworkManager.h"
#include "sync/SynchronizationPrompts.h"
#include "ui/containers/UiPresenter.h"

namespace filvano::test {

// Takes back what StartupHooks::install() plugged in, so a test leaves no hook behind.
inline void resetStartupHooks()
{
    ErrorAlert::setPresenter({});
    PlaybackHooks::setHooks({});
    CollectionItem::setOfflineErrorPresenter({});
    CollectionItem::setCoverLoadedAnalyticsSender({});
    CollectionActionsInteractor::setUserPropertySender({});
    SyncPrompts::setIdleTimerSwitch({});
    Updater::setIdleTimerSwitch({});
    AccountServices::install(nullptr);
    SynchronizationPrompts::uninstall();
    UiPresenter::uninstall();
}

} // namespace filvano::test
