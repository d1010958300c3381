#pragma once

#include "platform/foundation/Error.h"
#include "sync/FVNetworkOperation.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FVNetworkManager;
class SerieItem;

// The single-item operations that carry a user's own work to the service: the personal title
// (type 8), the user-created title (10) and the new episode (queued as 10, reported as 12).
// Each reports its start, checks the synchronisation state, runs its work and reports one stop:
// with the error (and the end of the synchronisation), with the work's message, or, once
// cancelled, with "cancelled" and neither.
namespace ContributionOperationRun {

struct Outcome {
    std::optional<platform::Error> error;
    QString message;
};

// `stopId` gives the id the stop is reported under once the work has run (the work may give
// the record a new one); without it the stop uses `serviceId`. `onStop`, when given, hears the
// stop's error (the cancellation error for a cancelled run) and id just before it is posted.
using StopObserver = std::function<void(const std::optional<platform::Error> &error, const QString &serviceId)>;
std::shared_ptr<FVNetworkOperation> make(FVNetworkManager &manager, const QString &serviceId,
                                         FVNetworkOperationType queueType, FVNetworkOperationType reportType,
                                         std::function<Outcome()> work, std::function<QString()> stopId = {},
                                         StopObserver onStop = {});

// "AddEpisodeToSeries", then the series reloads its data, personal data and episodes and saves
// itself. The reply's synchronisation stamp is stored only after that succeeded.
platform::Status sendNewEpisode(SerieItem &serie, qint64 seasonNumber, qint64 episodeNumber, const QString &title,
                                const QString &sortTitle, const QDateTime &firstAired);

} // namespace ContributionOperationRun
