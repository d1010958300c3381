/*
 * Hands a movie's wording to the base report form as one braced list matched by position; the
 * second entry, ReportMissingMovie, is an identifier and so stays untranslated, unlike the others.
 */
#include "adding/FVReportMissMovieViewController.h"

#include "platform/foundation/Localization.h"

FVReportMissMovieViewController::FVReportMissMovieViewController(QObject *parent)
    : FVReportMissElementViewController(
          {platform::localized(QStringLiteral("Missing Movie")), QStringLiteral("ReportMissingMovie"),
           platform::localized(QStringLiteral("Please, enter a title of the movie")),
           platform::localized(QStringLiteral("Please, enter the movie's production year")),
           platform::localized(QStringLiteral("Please, provide the movie's website link (proof of existence)"))},
          parent)
{
}
