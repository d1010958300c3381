#pragma once

#include <QVariantMap>
#include <functional>
#include <memory>

class APIRequest;
class CollectionItem;
class SerieItem;

// Whether the service changed the episodes of a stored series since it was last filled: the
// service's five last-episode-change dates against those stored with the series.
namespace EpisodesChangeCheck {

// The reply keys in the order they are compared.
const QStringList &dateKeys();

// True at the first key of the reply whose value the series does not hold (a missing value
// differs too); false when every present key matches or none is present.
bool episodesChanged(const CollectionItem &serie, const QVariantMap &reply);

// Sends the silent, queued command for the series; the completion runs on the main thread with
// the parsed dates (none after an error or a reply of another form), unless the request was
// cancelled. The caller keeps the request weakly.
std::shared_ptr<APIRequest> requestLastEpisodesChange(const QString &serieServiceId,
                                                      std::function<void(const QVariantMap &dates)> completion);

// The series of a series or disc title, when stored: asks the service and queues the series'
// update (its data and episodes) once they changed. `answered` runs on the main thread after
// the answer was handled. Null when there is nothing to ask.
std::shared_ptr<APIRequest> updateSerieIfEpisodesChanged(const std::shared_ptr<CollectionItem> &item,
                                                         std::function<void()> answered);

} // namespace EpisodesChangeCheck
