/*
 * Reads two adding addresses from ShellConfiguration; the help address also passes through
 * addressWithLanguage(), the IMDb start address does not.
 */
#include "adding/AddingConfiguration.h"

#include "shell/ShellConfiguration.h"

QString AddingConfiguration::imdbStartURLString()
{
    return ShellConfiguration::value(imdbStartVariable, QStringLiteral("IMDbHomeURL"));
}

QString AddingConfiguration::reportMissingHelpURLString()
{
    return ShellConfiguration::addressWithLanguage(
        ShellConfiguration::value(reportMissingHelpVariable, QStringLiteral("ReportMissingHelpURL")));
}
