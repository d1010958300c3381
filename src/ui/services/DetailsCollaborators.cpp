/*
 * Supplies the process-wide set of hooks the details screens call, and builds their IMDb and help
 * addresses from configuration. The set is created with defaults on first use and then changed in
 * place through the reference that shared returns.
 */
#include "ui/services/DetailsCollaborators.h"

#include "service/APIRequest.h"
#include "settings/ShellConfiguration.h"
#include "ui/services/FVExternalLaunchManager.h"

namespace {

DetailsCollaborators defaults()
{
    // Hooks not assigned here stay empty, and calling an empty std::function throws, so test one
    // before use.
    DetailsCollaborators collaborators;
    collaborators.openApplicationURL = [](const QUrl &) { return false; };
    collaborators.openExternalURL = [](const QUrl &url) { return FVExternalLaunchManager::openURL(url); };
    collaborators.internetConnectionAvailable = [] { return APIRequest::internetConnectionAvailable(); };
    return collaborators;
}

// The id goes in as one path segment; it can never change more of the address.
QString withId(const QString &address, const QString &imdbId)
{
    QString filled = address;
    // Percent-encoding turns "a/b" into "a%2Fb", and its result is plain ASCII, so fromLatin1
    // loses nothing. An address without the placeholder comes back unchanged.
    return filled.replace(QStringLiteral("%@"), QString::fromLatin1(QUrl::toPercentEncoding(imdbId)));
}

} // namespace

DetailsCollaborators &DetailsCollaborators::shared()
{
    static DetailsCollaborators collaborators = defaults();
    return collaborators;
}

void DetailsCollaborators::reset()
{
    // Assigns into the same object, so references already held stay valid, but hooks installed
    // earlier are gone.
    shared() = defaults();
}

QUrl DetailsConfiguration::imdbApplicationURL(const QString &imdbId)
{
    return QUrl(withId(ShellConfiguration::value("FILVANO_IMDB_APP_URL", QStringLiteral("IMDbApplicationURL")), imdbId));
}

QString DetailsConfiguration::imdbWebAddress(const QString &imdbId)
{
    return withId(ShellConfiguration::value("FILVANO_IMDB_WEB_URL", QStringLiteral("IMDbWebURL")), imdbId);
}

QUrl DetailsConfiguration::inheritedLanguageDataHelpURL()
{
    return QUrl(ShellConfiguration::addressWithLanguage(
        ShellConfiguration::value("FILVANO_INHERITED_DATA_HELP_URL", QStringLiteral("InheritedLanguageDataHelpURL"))));
}

QUrl DetailsConfiguration::tvSeriesDiscTitleHelpURL()
{
    return QUrl(ShellConfiguration::addressWithLanguage(
        ShellConfiguration::value("FILVANO_TV_SERIES_DISC_HELP_URL", QStringLiteral("TVSeriesDiscTitleHelpURL"))));
}
