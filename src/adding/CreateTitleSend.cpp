/*
 * Sends a title in a fixed order: check that the database is synchronised, upload the files, then
 * issue one command that refers to them by the ids the uploads returned. Any failure ends the run
 * with an error, and the command goes out only after every upload has succeeded. The caller then
 * passes the reply to applyReply, which ties the local record to the title's id on the service and
 * asks for it to be loaded again.
 */
#include "adding/CreateTitleSend.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "settings/SyncSettings.h"
#include "sync/FVNetworkManager.h"

#include <QVariant>

namespace CreateTitleSend {

namespace {

platform::Error sendError(const QString &description, const QString &recoverySuggestion = {})
{
    return platform::Error(errorDomain, -1, description, recoverySuggestion);
}

QString yesNo(const QVariantMap &request, const char *key)
{
    return request.value(QLatin1String(key)).toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

// Leaves out the parameters of a part that did not change, so a request for the covers alone
// carries no file name for the title document.
QVariantMap commandParameters(const QVariantMap &request, const QVariantMap &fileNames, const QString &serviceId)
{
    QVariantMap params;
    if (request.value(QStringLiteral("sendInfo")).toBool()) {
        params.insert(QStringLiteral("filename"), fileNames.value(QStringLiteral("infoData")).toString());
        params.insert(QStringLiteral("dataversion"), QStringLiteral("111"));
    }
    if (request.value(QStringLiteral("sendCovers")).toBool()) {
        for (const auto &[parameter, key] : {std::pair{"frontcoverfile", "frontData"}, std::pair{"backcoverfile", "backData"}}) {
            const QString file = fileNames.value(QLatin1String(key)).toString();
            // Both covers are named whenever either changed. With only a front uploaded, the front
            // parameter holds its id and the back one holds "none".
            params.insert(QLatin1String(parameter), file.isEmpty() ? QStringLiteral("none") : file);
        }
    }
    if (!serviceId.isEmpty())
        params.insert(QStringLiteral("titleid"), serviceId);
    return params;
}

platform::Result<Reply> sendData(const QVariantMap &request, const QString &serviceId)
{
    const QVariantMap state = SyncStateCheck::synchronousSyncStateCheck();
    if (!state.value(QStringLiteral("synchronized")).toBool()) {
        // The check's own error is passed on when there is one; otherwise the user is told to
        // synchronise first.
        if (state.contains(QStringLiteral("error")))
            return state.value(QStringLiteral("error")).value<platform::Error>();
        return sendError(QStringLiteral("Synchronization Required"), QStringLiteral("Database must be syncronized to perform this action"));
    }
    platform::logLine(QStringLiteral("Have to send info: %1 covers: %2").arg(yesNo(request, "sendInfo"), yesNo(request, "sendCovers")));

    QVariantMap fileNames;
    for (const char *key : {"infoData", "frontData", "backData"}) {
        const QByteArray bytes = request.value(QLatin1String(key)).toByteArray();
        // Absent data is no error: the key gets no file id, and commandParameters deals with the
        // gap.
        if (bytes.isEmpty())
            continue;
        const platform::Result<QString> uploaded = APIRequest::synchronousPostData(bytes, true);
        if (!uploaded)
            return uploaded.error();
        fileNames.insert(QLatin1String(key), uploaded.value());
    }

    const platform::Result<QVariant> reply =
        ServiceCommands::uploadPersonalTitleDataAndCovers(commandParameters(request, fileNames, serviceId));
    if (!reply)
        return reply.error();
    // A reply that is not a map turns into an empty one here and so ends in the empty id error
    // below.
    const QVariantMap values = reply.value().toMap();
    const QString titleId = values.value(QStringLiteral("Response")).toString();
    if (titleId.isEmpty())
        return sendError(QStringLiteral("Empty title ID"));
    // The id names the record's files and rows from now on: only a plain name is taken.
    if (!platform::Paths::isSafePathComponent(titleId))
        return sendError(QStringLiteral("Invalid title ID"));
    return Reply{titleId, values.value(QStringLiteral("SynchronizedDate")).toString()};
}

void applyReply(const CollectionItemPtr &item, const Reply &reply)
{
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    // The id is set before the reload is requested, so the record already carries it when the load
    // is queued.
    item->setServiceId(reply.titleId);
    // The load checks the stamps before it runs, so the stamp goes first; it is kept only when
    // the load will be queued (none while a synchronisation runs, none for a locked record).
    const bool willQueue = !network.checkIsSynchronizingStatus(true) && !item->value(QStringLiteral("data_locked")).toBool();
    if (willQueue && !reply.synchronizedDate.isEmpty())
        SyncSettings::shared().setSynchronizedTimestamp(reply.synchronizedDate);
    // Requested in either case; only keeping the stamp depends on the check above.
    network.itemRequests().reloadCollectionItems({item});
}

} // namespace CreateTitleSend
