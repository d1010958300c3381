/*
 * Builds a contribution as one network operation whose block carries the whole run, and holds the
 * request that adds an episode to a series. Control goes from the start report through the
 * synchronisation check to the caller's work, and then to a single stop report. The block returns
 * early when it is cancelled, when the check gives an error or when the device is not
 * synchronised, and the work is then not run. Failures travel as values in an Outcome or a Status,
 * and the block turns them into the stop and the end of the synchronisation.
 */
#include "sync/ContributionOperationRun.h"

#include "model/SerieItem.h"
#include "service/APIRequest.h"
#include "service/RecordService.h"
#include "settings/SyncSettings.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncStateCheck.h"

#include <QVariantMap>

namespace ContributionOperationRun {

// Nothing runs here: the operation is returned unqueued, and `work`, `stopId` and `onStop` are
// moved into its block. The manager must already be owned by a shared_ptr, since shared_from_this
// throws otherwise. `queueType` is what the operation itself carries, while `reportType` goes into
// the start and stop reports.
std::shared_ptr<FVNetworkOperation> make(FVNetworkManager &manager, const QString &serviceId,
                                         FVNetworkOperationType queueType, FVNetworkOperationType reportType,
                                         std::function<Outcome()> work, std::function<QString()> stopId,
                                         StopObserver onStop)
{
    auto operation = std::make_shared<FVNetworkOperation>();
    operation->setServiceId(serviceId);
    operation->setOperationType(queueType);
    operation->addExecutionBlock([self = manager.shared_from_this(), serviceId, type = quint64(reportType),
                                  work = std::move(work), stopId = std::move(stopId), onStop = std::move(onStop)](
                                     const std::weak_ptr<FVNetworkOperation> &weakOperation) {
        const auto cancelled = [&] { return FVNetworkOperation::isCancelled(weakOperation); };
        const auto stop = [&](const QString &id, const std::optional<platform::Error> &error, const QString &message = {}) {
            if (onStop)
                onStop(error, id);
            self->syncOperationDidStop(id, error, type, message);
        };
        const auto stopCancelled = [&](const QString &id) {
            if (onStop)
                onStop(FVNetworkManager::cancelledError(), id);
            self->syncOperationDidStop(id, std::nullopt, type, {}, true);
        };
        self->syncOperationDidStart(serviceId, type);
        const QVariantMap state = SyncStateCheck::synchronousSyncStateCheck();
        // Tested before the state is read, so a run cancelled during the check reports the
        // cancellation even when the check also returned an error.
        if (cancelled()) {
            stopCancelled(serviceId);
            return;
        }
        if (state.contains(QStringLiteral("error"))) {
            const auto error = state.value(QStringLiteral("error")).value<platform::Error>();
            stop(serviceId, error);
            self->runControl().endSyncWithError(error, false, false);
            return;
        }
        if (!state.value(QStringLiteral("synchronized")).toBool()) {
            stop(serviceId, FVNetworkManager::notSyncedError());
            self->runControl().endSyncWithError(std::nullopt, true, false);
            return;
        }
        const Outcome outcome = work();
        // An empty id from `stopId` still reaches `onStop`, but syncOperationDidStop posts nothing
        // for it.
        const QString id = stopId ? stopId() : serviceId;
        // A cancelled run reports nothing of what the work found, so no screen thanks the user.
        if (cancelled()) {
            stopCancelled(id);
            return;
        }
        stop(id, outcome.error, outcome.error ? QString() : outcome.message);
        if (outcome.error)
            self->runControl().endSyncWithError(outcome.error, false, false);
    });
    return operation;
}

platform::Status sendNewEpisode(SerieItem &serie, qint64 seasonNumber, qint64 episodeNumber, const QString &title,
                                const QString &sortTitle, const QDateTime &firstAired)
{
    QVariantMap params{{QStringLiteral("seriesid"), serie.serviceId()},
                       {QStringLiteral("languagecode"), serie.serviceLanguageCode()},
                       {QStringLiteral("country"), serie.serviceCountryCountryName()},
                       {QStringLiteral("name"), title},
                       {QStringLiteral("sortname"), sortTitle},
                       {QStringLiteral("seasonnumber"), seasonNumber},
                       {QStringLiteral("episodenumber"), episodeNumber}};
    // An invalid date is left out of the request rather than sent as empty text.
    if (firstAired.isValid())
        params.insert(QStringLiteral("firstaired"), Toolbox::localStringWithDate(firstAired));
    const auto reply = APIRequest::synchronousRequestWithCmd(QStringLiteral("AddEpisodeToSeries"), params, true);
    if (!reply)
        return reply.error();
    // A reply that is not a map counts as success, but the series is then neither reloaded nor
    // saved and no stamp is stored.
    if (reply.value().typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap options{{RecordService::loadDataKey, true},
                              {RecordService::loadPersonalKey, true},
                              {RecordService::loadEpisodesKey, true}};
    if (auto saved = RecordService::reloadAndSave(serie, options); !saved.ok())
        return saved;
    // Stored last: a failed reload must not leave the device counted as synchronised.
    const QVariant stamp = reply.value().toMap().value(RecordService::synchronizedDateKey);
    if (stamp.typeId() == QMetaType::QString)
        SyncSettings::shared().setSynchronizedTimestamp(stamp.toString());
    return {};
}

} // namespace ContributionOperationRun
