/*
 * Sets up the shared missing-element report form for a TV series by passing its screen title,
 * command name and three input prompts to the base constructor; only the command name is left
 * unlocalized.
 */
#include "adding/FVReportMissTvSeriesViewController.h"

#include "platform/foundation/Localization.h"

FVReportMissTvSeriesViewController::FVReportMissTvSeriesViewController(QObject *parent)
    : FVReportMissElementViewController(
          {platform::localized(QStringLiteral("Missing TV Series")), QStringLiteral("ReportMissingTVSeries"),
           platform::localized(QStringLiteral("Please, enter a title of the TV series")),
           platform::localized(QStringLiteral("Please, enter the TV series' production year")),
           platform::localized(QStringLiteral("Please, provide the TV series' website link (proof of existence)"))},
          parent)
{
}
