/*
 * Keeps the table of environment variables and turns it, with the options and the URL argument,
 * into the help text of a command line parser. The table only documents: nothing here reads the
 * environment, so a variable added or renamed where it is read has to be changed in the table by
 * hand. configure fills whatever parser it is given, and printHelpIfAsked runs it on a parser of
 * its own, so both describe the same options.
 */
#include "app/AppCommandLine.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace AppCommandLine {

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. Names and meanings are pointers to string literals; an entry made from a temporary
// string would dangle. The order here is the order in the help.
const QList<Variable> &environmentVariables()
{
    static const QList<Variable> variables{
        {"FILVANO_DATA_ROOT", "the private data root (default ~/.local/share/filvano)"},
        {"FILVANO_RESOURCES", "the resources folder (default: ../share/filvano beside the program, or the build folder's)"},
        {"FILVANO_DEVICE", "\"pad\" shows the tablet layout; otherwise the phone layout"},
        {"FILVANO_KEYCHAIN_SERVICE", "the keychain service the credentials are kept under (default \"Filvano\")"},
        {"FILVANO_SERVICE_ENDPOINT", "the title service's address (only a loopback one may be plain http)"},
        {"FILVANO_SERVICE_APPLICATION_ID", "the application id sent to the title service"},
        {"FILVANO_SERVICE_CLIENT", "the client name sent to the title service"},
        {"FILVANO_BUNDLE_IDENTIFIER", "the bundle identifier the service and analytics see"},
        {"FILVANO_ANONYMOUS_MAIL_DOMAIN", "the mail domain of throw-away accounts"},
        {"FILVANO_FACEBOOK_VALIDATION_TEXT", "the validation text of Facebook sign-in (empty here)"},
        {"FILVANO_APPLE_SIGN_IN_VALIDATION_TEXT", "the validation text of Sign in with Apple (empty here)"},
        {"FILVANO_ANALYTICS_KEYS", "analytics keys as \"bundle.identifier=KEY\" pairs; none: events only logged"},
        {"FILVANO_SUPPORT_EMAIL", "the address support mail goes to"},
        {"FILVANO_HELP_URL", "the help pages (\"%@\" takes the language number)"},
        {"FILVANO_BEGINNERS_GUIDE_URL", "the beginners guide (\"%@\" takes the language number)"},
        {"FILVANO_REPORT_MISSING_HELP_URL", "the help page of reporting a missing title"},
        {"FILVANO_INHERITED_DATA_HELP_URL", "the help page of inherited language data"},
        {"FILVANO_TV_SERIES_DISC_HELP_URL", "the help page of TV series on disc"},
        {"FILVANO_IMDB_START_URL", "the page the IMDb search browser starts at"},
        {"FILVANO_IMDB_APP_URL", "the IMDb application link of a title (\"%@\" takes its id)"},
        {"FILVANO_IMDB_WEB_URL", "the IMDb web page of a title (\"%@\" takes its id)"},
        {"FILVANO_REPORT_SITE", "the site collection reports are made on"},
        {"FILVANO_IMPORT_SITE_URL", "the import web site named after a collection is cleared"},
        {"FILVANO_ONLINE_COLLECTION_URL", "the online collection site, ending in \"/\" (the user name follows)"},
        {"FILVANO_TRAKT_SITE", "the Trakt.tv host the link is authorized at"},
        {"FILVANO_YOUTUBE_IFRAME_API_URL", "the YouTube IFrame Player API script the trailer players load"},
        {"FILVANO_YOUTUBE_PAGE_BASE_URL", "the https address the trailer players' pages are shown as coming from"},
        {"FILVANO_REVIEW_PAGE_URL", "the page the rating prompt opens (none: not offered)"},
        {"FILVANO_TWITTER_CONSUMER_KEY", "the Twitter consumer key"},
        {"FILVANO_TWITTER_CONSUMER_SECRET", "the Twitter consumer secret"},
        {"FILVANO_HOME_SERVER_CA_FILE", "a certificate authority file the home server's https address is checked against"},
        {"FILVANO_CONTRIBUTION_GUIDELINES_URL", "the contribution guidelines (the language number and \".aspx\" follow)"},
        {"FILVANO_CAST_RECEIVER_ID_PHONE", "the cast receiver application id used from a phone"},
        {"FILVANO_CAST_DEVICES", "cast devices found by address, \"name@host:port\" entries separated by \";\""},
        {"FILVANO_CAST_RECEIVER_ID_TABLET", "the cast receiver application id used from a tablet"},
        {"FILVANO_CAST_CLIENT_PACKAGE", "the client package name cast receivers are told"},
        {"FILVANO_MEDIA_CENTER_CLIENT_TEXT", "the client text the media center and home server check requests with"},
        {"FILVANO_WAKE_ON_LAN_ADDRESS", "where wake-on-LAN packets go (default 255.255.255.255)"},
        {"FILVANO_WAKE_ON_LAN_PORT", "the wake-on-LAN port (default 9)"},
        {"FILVANO_DUNE_PORT", "the Dune players' HTTP port (default 80)"},
        {"FILVANO_PHONE_DOWNLOAD_PAGE_URL", "the phone download page social posts link to"},
        {"FILVANO_TABLET_DOWNLOAD_PAGE_URL", "the tablet download page social posts link to"},
        {"FILVANO_SOCIAL_DEFAULT_PICTURE_URL", "the picture of a social post without a cover"},
        {"FILVANO_FACEBOOK_APP_ID", "the Facebook application id"},
        {"FILVANO_FACEBOOK_AUTHORIZE_URL", "Facebook's authorization page"},
        {"FILVANO_FACEBOOK_TOKEN_URL", "Facebook's token endpoint"},
        {"FILVANO_FACEBOOK_FEED_DIALOG_URL", "Facebook's feed dialog"},
        {"FILVANO_FACEBOOK_REDIRECT_URL", "the address Facebook's sign-in returns to"},
        {"FILVANO_TWITTER_REQUEST_TOKEN_URL", "Twitter's request-token endpoint"},
        {"FILVANO_TWITTER_AUTHORIZE_URL", "Twitter's authorization page"},
        {"FILVANO_TWITTER_ACCESS_TOKEN_URL", "Twitter's access-token endpoint"},
        {"FILVANO_TWITTER_UPLOAD_URL", "Twitter's media upload endpoint"},
        {"FILVANO_TWITTER_STATUS_URL", "Twitter's status update endpoint"},
        {"FILVANO_CONTACTS", "the vCard file or folder the contacts chooser lists (default ~/.local/share/contacts)"},
        {"FILVANO_TRUSTED_CERTIFICATE_FINGERPRINTS", "SHA-256 fingerprints (comma-separated) of certificates the browser trusts despite an error"},
    };
    return variables;
}

void configure(QCommandLineParser &parser)
{
    const QList<Variable> &variables = environmentVariables();
    // The longest name sets the column width, so a longer variable name needs no change here. At
    // present that is FILVANO_TRUSTED_CERTIFICATE_FINGERPRINTS with 40 characters.
    qsizetype width = 0;
    for (const Variable &variable : variables)
        width = std::max(width, qsizetype(qstrlen(variable.name)));
    QStringList lines{QStringLiteral("A catalogue of a personal film and TV collection, in step with an online title service."),
                      QString(), QStringLiteral("Environment variables:")};
    // A negative field width pads on the right, which lines the meanings up. FILVANO_DATA_ROOT has
    // 17 characters and gets 23 spaces, so its meaning starts after 2 + 40 + 2 = 44 characters,
    // like the others. The meaning is filled in last, so a percent sign in it is not searched for
    // place markers; several meanings contain "%@".
    for (const Variable &variable : variables)
        lines.append(QStringLiteral("  %1  %2").arg(QLatin1String(variable.name), -int(width)).arg(QLatin1String(variable.meaning)));
    parser.setApplicationDescription(lines.join(QLatin1Char('\n')));
    // The help and version options are answered by the parser's process(), not by parse(). Help
    // also has the earlier way through printHelpIfAsked; the version has none there.
    parser.addHelpOption();
    parser.addVersionOption();
    // Declared without a value name, so it is a plain switch to be asked for with isSet. This call
    // only makes it known and describes it; the check itself is up to the caller.
    parser.addOption({QStringLiteral("check-resources"),
                      QStringLiteral("Reads what a start needs from the resources and the plugins, prints where each was "
                                     "found and ends; exits non-zero when one is missing.")});
    // This serves the help text only. The parser neither demands the argument nor limits how many
    // are given, so the caller has to read and check them.
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A URL of the application's own scheme to open."));
}

// Compares the raw arguments, so it can run before any application object exists. The caller
// should end the program on true; on false nothing has been printed and the normal start goes on.
bool printHelpIfAsked(int argc, char **argv)
{
    // Starts at 1 because argv[0] is the program itself. The request is found at any position,
    // also behind other options or a URL.
    for (int i = 1; i < argc; ++i) {
        // Whole arguments are compared, so "--help" matches but "--help=x" or a combined short
        // form does not. The four spellings print the same text, "--help-all" included.
        for (const char *option : {"--help", "-h", "-?", "--help-all"}) {
            if (std::strcmp(argv[i], option) != 0)
                continue;
            // The parser is made only once help is asked for, so an ordinary start does not pay
            // for building the text. The first match prints and returns, so repeated help options
            // print once.
            QCommandLineParser parser;
            configure(parser);
            // Without an application object the parser does not know the program's name.
            std::fputs(qPrintable(parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("filvano"))),
                       stdout);
            return true;
        }
    }
    return false;
}

} // namespace AppCommandLine
