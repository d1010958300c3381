#pragma once

#include "platform/foundation/Error.h"
#include "service/PosterModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The service commands of the posters and backdrops selection, none of them silent: the
// service client shows its own alert for a failure. Replies come on the main thread.
namespace PosterImageRequests {

enum class Kind { movie, serie };
// 0 posters, 1 backdrops.
using Mode = qint64;

using ListCompletion = std::function<void(const std::optional<PosterModelList> &images)>;
using Completion = std::function<void(bool ok)>;

QString listCommand(Kind kind, Mode mode);
// The list of a title's images; none after a failure, including a reply that is not a list of
// images (then an alert says so, as the client does for its own failures). Nothing is
// delivered once `target` is gone.
void loadImages(Kind kind, Mode mode, const QString &titleServiceId, QObject *target, ListCompletion completion);
// The reply's images, or none when the reply is not a list of them.
std::optional<PosterModelList> imagesFromReply(const QVariant &reply);

void rateImage(Kind kind, const QString &imageId, const QString &pictureType, qint64 rating, Completion completion);
void reportImage(Kind kind, const QString &description, const QString &imageId, const QString &pictureType,
                 const QString &country, const QString &language, Completion completion);

} // namespace PosterImageRequests
