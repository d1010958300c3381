/*
 * Sends the commands with which the user lists, rates and reports a title's posters and backdrops.
 * The kind of title selects the command and, for listing and reporting, the name of the id
 * parameter. Listing checks the type of the reply before handing on the images, while rating and
 * reporting reduce the outcome to success or failure.
 */
#include "service/PosterImageRequests.h"

#include "platform/foundation/Log.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/ErrorAlert.h"

#include <QMetaType>
#include <QPointer>

namespace {

using PosterImageRequests::Kind;

// Shared by rating and reporting. The reply's content is ignored, and an empty completion is
// allowed.
void send(const QString &command, const QVariantMap &params, PosterImageRequests::Completion completion)
{
    APIRequest::performRequestWithCmd(command, params, false,
                                      [completion = std::move(completion)](const QVariant &, const platform::Error &error) {
                                          if (completion)
                                              completion(error.isNull());
                                      });
}

} // namespace

// Mode 1 selects backdrops; any other value falls back to posters.
QString PosterImageRequests::listCommand(Kind kind, Mode mode)
{
    const bool movie = kind == Kind::movie;
    if (mode == 1)
        return movie ? QStringLiteral("LoadMovieBackdrops") : QStringLiteral("LoadSerieBackdrops");
    return movie ? QStringLiteral("LoadMoviePosters") : QStringLiteral("LoadSeriePosters");
}

// Compares the exact type instead of converting. A valid list without images therefore comes back
// as an empty list, which callers can tell apart from an unusable reply.
std::optional<PosterModelList> PosterImageRequests::imagesFromReply(const QVariant &reply)
{
    if (reply.metaType() != QMetaType::fromType<PosterModelList>())
        return std::nullopt;
    return reply.value<PosterModelList>();
}

// The completion is called without a check, so unlike in rateImage and reportImage it must not be
// empty.
void PosterImageRequests::loadImages(Kind kind, Mode mode, const QString &titleServiceId, QObject *target,
                                     ListCompletion completion)
{
    const QVariantMap params{{kind == Kind::movie ? QStringLiteral("movieid") : QStringLiteral("seriesid"), titleServiceId}};
    APIRequest::performRequestWithCmd(
        listCommand(kind, mode), params, false,
        [completion = std::move(completion)](const platform::Result<QVariant> &outcome, const QVariant &) {
            // No alert is raised here, because the service client has already shown its own for
            // this failure.
            if (!outcome.ok()) {
                completion(std::nullopt);
                return;
            }
            std::optional<PosterModelList> images = imagesFromReply(outcome.value());
            if (!images) {
                // The client shows nothing for a reply it could read; this one cannot be used.
                const QString description = QStringLiteral("Uncknown response from server: ")
                                            + QString::fromLatin1(outcome.value().typeName());
                platform::logLine(description);
                ErrorAlert::showInAlertView(platform::Error(QStringLiteral("FVPostersSelectionErrorDomain"), -1, description));
            }
            // Also reached after the alert for an unusable reply, with no images, so the caller
            // hears about that case too.
            completion(images);
        },
        target, {});
}

// The rating is sent as decimal text, so 7 becomes "7".
void PosterImageRequests::rateImage(Kind kind, const QString &imageId, const QString &pictureType, qint64 rating,
                                    Completion completion)
{
    send(kind == Kind::movie ? QStringLiteral("RateMovieImage") : QStringLiteral("RateTVImage"),
         {{QStringLiteral("imageid"), imageId},
          {QStringLiteral("type"), pictureType},
          {QStringLiteral("rating"), QString::number(rating)}},
         std::move(completion));
}

void PosterImageRequests::reportImage(Kind kind, const QString &description, const QString &imageId,
                                      const QString &pictureType, const QString &country, const QString &language,
                                      Completion completion)
{
    // The service takes the image's own id under the title's parameter name.
    const bool movie = kind == Kind::movie;
    // A serie report names its parameter "id", not "seriesid" as the image list does.
    send(movie ? QStringLiteral("ReportMovieElementIncorrectData") : QStringLiteral("ReportTVElementIncorrectData"),
         {{QStringLiteral("description"), description},
          {movie ? QStringLiteral("movieid") : QStringLiteral("id"), imageId},
          {QStringLiteral("type"), pictureType},
          {QStringLiteral("country"), country},
          {QStringLiteral("language"), language}},
         std::move(completion));
}
