/*
 * Looks up two web addresses through ShellConfiguration, each by an environment variable name and
 * a configuration key; the help address then also passes through addressWithLanguage.
 */
#include "settings/AddingConfiguration.h"

#include "settings/ShellConfiguration.h"

QString AddingConfiguration::imdbStartURLString()
{
    return ShellConfiguration::value(imdbStartVariable, QStringLiteral("IMDbHomeURL"));
}

QString AddingConfiguration::reportMissingHelpURLString()
{
    return ShellConfiguration::addressWithLanguage(
        ShellConfiguration::value(reportMissingHelpVariable, QStringLiteral("ReportMissingHelpURL")));
}
