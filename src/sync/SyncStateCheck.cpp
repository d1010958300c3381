/*
 * Asks the service for its stamp of the collection and compares it with the stamp stored on this
 * device. Both synchronous checks take the same path: one request through stateReply, then the
 * stored settings, then putStamps for the verdict. The variant with counters also copies the
 * counts and Trakt flags, and may write settings. checkSyncState runs either one on a background
 * queue and counts it in a shared atomic until its answer has been delivered.
 */
#include "sync/SyncStateCheck.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "service/APIRequest.h"
#include "settings/ConfConstants.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"

#include <QDateTime>
#include <atomic>
#include <optional>
#include <utility>

namespace {

std::atomic<int> inFlight{0};

const QString errorKey = QStringLiteral("error");
const QString localKey = QStringLiteral("LocalSynchronizedDate");
const QString serverKey = QStringLiteral("syncTimestamp");
const QString synchronizedKey = QStringLiteral("synchronized");
const QString replyStampKey = QStringLiteral("SynchronizedDate");

std::optional<QVariantMap> stateReply(const QString &command, QVariantMap &result)
{
    const auto reply = APIRequest::synchronousRequestWithCmd(command, {}, true);
    if (!reply) {
        platform::logLine(QStringLiteral("Error while checking sync state"));
        // Replaces the whole map, so a failed check carries the error and no verdict; reading
        // "synchronized" from it as a bool gives false.
        result = {{errorKey, QVariant::fromValue(reply.error())}};
        return std::nullopt;
    }
    return reply.value().toMap();
}

bool preferencesWaitForUpload(const UserDefaultsManager &settings)
{
    // Just these two kinds of preferences hold back the verdict; a flag missing from the map reads
    // as false.
    const QVariantMap flags = settings.unuploadedPreferencesFlagsInfo();
    return flags.value(ConfServiceConstant::filtersType).toBool() || flags.value(ConfServiceConstant::groupsType).toBool();
}

// Puts both stamps and the verdict. A stamp missing on either side never counts as equal.
void putStamps(QVariantMap &result, const QString &local, const QString &server, bool preferencesBlock)
{
    if (!local.isEmpty())
        result.insert(localKey, local);
    if (!server.isEmpty())
        result.insert(serverKey, server);
    // With both stamps "S1" the result says synchronized, unless local preferences still wait for
    // upload: then equal stamps give false, because the service does not have everything yet.
    const bool equal = !server.isEmpty() && !local.isEmpty() && server == local;
    result.insert(synchronizedKey, equal && !preferencesBlock);
}

} // namespace

void SyncStateCheck::checkSyncState(std::function<void(const QVariantMap &)> completion, bool checkCounters,
                                    std::shared_ptr<void> keepAlive)
{
    // Counted before the block is queued, so a caller waiting for zero cannot miss a check that
    // has not started.
    ++inFlight;
    platform::DispatchQueue::global().async([keepAlive = std::move(keepAlive), completion = std::move(completion),
                                             checkCounters] {
        // keepAlive belongs to this background block and is not handed to the main-queue one, so
        // the completion must not rely on it still being held.
        const QVariantMap result = checkCounters ? synchronousSyncStateCheckWithCounters()
                                                 : synchronousSyncStateCheckWithIgnoreUnuploaded(false);
        if (!completion) {
            --inFlight;
            return;
        }
        platform::DispatchQueue::main().async([completion, result] {
            completion(result);
            // Lowered after the completion returns, so zero means no completion is still using the
            // settings or catalogue. This runs on the main queue: blocking that queue while
            // waiting for zero would never finish.
            --inFlight;
        });
    });
}

int SyncStateCheck::checksInFlight() { return inFlight.load(); }

QVariantMap SyncStateCheck::synchronousSyncStateCheckWithIgnoreUnuploaded(bool ignoreUnuploaded)
{
    QVariantMap result;
    const auto reply = stateReply(QStringLiteral("CheckCollectionSyncDate"), result);
    if (!reply)
        return result;
    const auto &settings = UserDefaultsManager::sharedManager();
    const QString local = settings.synchronizedTimestamp();
    const QString server = reply->value(replyStampKey).toString();
    // When asked to ignore unuploaded preferences, the stamps alone decide.
    putStamps(result, local, server, !ignoreUnuploaded && preferencesWaitForUpload(settings));
    platform::logf("Checking sync state: [server %@] [local %@]", server, local);
    return result;
}

QVariantMap SyncStateCheck::synchronousSyncStateCheckWithCounters()
{
    QVariantMap result;
    const auto reply = stateReply(QStringLiteral("CheckCollection"), result);
    if (!reply)
        return result;
    auto &settings = UserDefaultsManager::sharedManager();
    // The sum serves the empty-account test and the log; the result receives the counters
    // separately.
    qint64 total = 0;
    for (const char *key : {"TitleCount", "MovieCount", "SeriesCount"})
        total += reply->value(QString::fromLatin1(key)).toLongLong();
    QString local = settings.synchronizedTimestamp();
    const QString server = reply->value(replyStampKey).toString();
    // An empty account on a device that never synchronised has nothing to synchronise.
    if (total == 0 && local.isEmpty() && !server.isEmpty()) {
        settings.setSynchronizedTimestamp(server);
        settings.setForceSyncWithProfilesUpdate(false);
        settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
        // The copy read above must follow the stored value. With a total of 0, no local stamp and
        // server stamp "S1", both sides now read "S1" and the verdict can be true on this first
        // check.
        local = server;
    }
    putStamps(result, local, server, preferencesWaitForUpload(settings));
    for (const auto &[from, to] : {std::pair{"TitleCount", "titleCount"}, std::pair{"MovieCount", "movieCount"},
                                   std::pair{"SeriesCount", "seriesCount"}}) {
        // A counter the service left out stays out of the result, so readers can tell unknown from
        // zero.
        if (reply->contains(QString::fromLatin1(from)))
            result.insert(QString::fromLatin1(to), reply->value(QString::fromLatin1(from)));
    }
    // Without this key in the reply the stored setting keeps its value; the same holds for the
    // connection flag below.
    if (reply->contains(QStringLiteral("TraktTokenRevoked")))
        settings.setTraktTokenRevoked(Toolbox::boolFromServiceString(reply->value(QStringLiteral("TraktTokenRevoked")).toString()));
    if (reply->contains(QStringLiteral("TraktConnected")))
        settings.setTraktConnected(Toolbox::boolFromServiceString(reply->value(QStringLiteral("TraktConnected")).toString()));
    platform::logf("Checking sync state: [server %@] [local %@] [items %@]", server, local, total);
    return result;
}
