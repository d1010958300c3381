/*
 * Turns typed calls into requests to the title service: a function sets the command name, builds
 * the parameter map, chooses silent or not, and hands over to APIRequest. Asynchronous forms
 * return the request and answer through a completion or callback; synchronous ones block and
 * return a Result. Where the caller supplies the command name, it is first checked against one of
 * three constant lists, and a name outside the list is refused without a request. Apart from those
 * lists nothing is kept here between calls.
 */
#include "service/ServiceCommands.h"

#include "platform/foundation/DispatchQueue.h"
#include "settings/Toolbox.h"

#include <QStringList>

namespace ServiceCommands {
namespace {

// Matching is exact and case-sensitive, so a new search command is refused until its name is added
// here.
const QStringList searchCommands{QStringLiteral("SearchDiscTitleByBarcodeV2"), QStringLiteral("SearchDiscTitleByTitleV2"),
                                 QStringLiteral("SearchMovieByTitleV2"), QStringLiteral("SearchSeries")};
// Used by the synchronous report only; the report by IMDb id chooses its names itself.
const QStringList missingTitleCommands{QStringLiteral("ReportMissingDiscTitle"), QStringLiteral("ReportMissingMovie"),
                                       QStringLiteral("ReportMissingTVSeries")};
const QStringList incorrectDataCommands{QStringLiteral("ReportDiscTitleIncorrectData"),
                                        QStringLiteral("ReportTVElementIncorrectData"),
                                        QStringLiteral("ReportMovieElementIncorrectData")};

// Shared by the queued and the synchronous refusals, so both carry the same domain and code. The
// refused name is quoted in the text, which helps to find the caller that sent it.
platform::Error notInFamily(const QString &command)
{
    return platform::Error(errorDomain, commandNotInFamilyCode,
                           QStringLiteral("\"%1\" is not a command of this kind").arg(command));
}

// The queued form delivers on the main thread later; so does a refused command.
std::shared_ptr<APIRequest> sendOfFamily(const QStringList &family, const QString &command, const QVariantMap &params,
                                         bool silent, Completion completion)
{
    // Checked before anything is sent. A name from another family is refused too: SearchSeries
    // passes as a search but not as an incorrect data report.
    if (!family.contains(command)) {
        // The error is built now and the completion copied into the closure, because the arguments
        // may be gone by the time the main queue runs it. Queuing also keeps the completion from
        // running inside this call. An empty completion is allowed and skipped.
        platform::DispatchQueue::main().async([completion, error = notInFamily(command)] {
            if (completion)
                completion(QVariant(), error);
        });
        // Null here means refused, yet the completion still follows; callers must not take it as a
        // sign that no answer comes.
        return nullptr;
    }
    return APIRequest::performRequestWithCmd(command, params, silent, std::move(completion));
}

} // namespace

std::shared_ptr<APIRequest> checkMessages(Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("CheckMessages"), {}, true, std::move(completion));
}

std::shared_ptr<APIRequest> messageDisplayed(const QVariant &messageId, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("MessageDisplayed"), {{QStringLiteral("id"), messageId}}, true,
                                             std::move(completion));
}

std::shared_ptr<APIRequest> registerUserEvent(const QString &event, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("RegisterUserEvent"), {{QStringLiteral("event"), event}}, true,
                                             std::move(completion));
}

// Waits for the reply, so a failure comes back in the Result. The parameters go out as given, with
// no check of their keys.
platform::Result<QVariant> reportCrash(const QVariantMap &parameters)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("ReportIOSCrash"), parameters, true);
}

// Uses the callback-and-target form of the request rather than a completion. Counts and switches
// are sent as text, so 100 travels as a string.
std::shared_ptr<APIRequest> searchDiscTitlesByBarcode(const QString &barcode, APIRequest::Callback callback, QObject *target)
{
    const QVariantMap params{
        {QStringLiteral("barcode"), barcode},
        {QStringLiteral("country"), QString()},
        {QStringLiteral("results"), QStringLiteral("100")},
        {QStringLiteral("includeenglish"), QStringLiteral("false")},
        {QStringLiteral("includeadult"), QStringLiteral("false")},
    };
    return APIRequest::performRequestWithCmd(QStringLiteral("SearchDiscTitleByBarcodeV2"), params, false, std::move(callback),
                                             target, QVariant());
}

// Only the command name is checked; whether the parameters suit it is up to the caller.
std::shared_ptr<APIRequest> searchTitles(const QString &command, const QVariantMap &params, Completion completion)
{
    return sendOfFamily(searchCommands, command, params, false, std::move(completion));
}

std::shared_ptr<APIRequest> searchMovieByTitleForContribution(const QString &title, Completion completion)
{
    // The service text for false comes from Toolbox and is shared by three switches, while
    // useEnglish is written out. The search asks for 25 results, against 100 for a barcode.
    const QString no = Toolbox::serviceStringWithBool(false);
    const QVariantMap params{{QStringLiteral("title"), title},           {QStringLiteral("useEnglish"), QStringLiteral("false")},
                             {QStringLiteral("results"), QStringLiteral("25")}, {QStringLiteral("strict"), no},
                             {QStringLiteral("includeenglish"), no},     {QStringLiteral("includeadult"), no}};
    return APIRequest::performRequestWithCmd(QStringLiteral("SearchMovieByTitleV2"), params, false, std::move(completion));
}

// Sends no result count, so the length of the reply is left to the service.
std::shared_ptr<APIRequest> searchSeriesForContribution(const QString &title, Completion completion)
{
    const QVariantMap params{{QStringLiteral("title"), title}, {QStringLiteral("useEnglish"), QStringLiteral("false")}};
    return APIRequest::performRequestWithCmd(QStringLiteral("SearchSeries"), params, false, std::move(completion));
}

std::shared_ptr<APIRequest> isDiscTitleBarcodeOnSticker(const QString &barcode, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("IsDiscTitleBarcodeOnSticker"),
                                             {{QStringLiteral("barcode"), barcode}}, true, std::move(completion));
}

// Being synchronous, it returns a refusal at once in the Result; nothing goes through the main
// queue.
platform::Result<QVariant> reportMissingTitle(const QString &command, const QVariantMap &params)
{
    if (!missingTitleCommands.contains(command))
        return notInFamily(command);
    return APIRequest::synchronousRequestWithCmd(command, params, true);
}

// Only movies and series have a command. For another kind the function returns null and never
// calls the completion, unlike a refused family command, so a caller waiting for an answer must
// check the returned pointer.
std::shared_ptr<APIRequest> reportMissingByImdb(CollectionItemType kind, const QString &imdbId, Completion completion)
{
    QString command;
    if (kind == CollectionItemType::Movie)
        command = QStringLiteral("ReportMissingMovie");
    else if (kind == CollectionItemType::TVSeries)
        command = QStringLiteral("ReportMissingTVSeries");
    else
        return nullptr;
    const QVariantMap params{{QStringLiteral("imdbid"), imdbId},
                             {QStringLiteral("informexists"), Toolbox::serviceStringWithBool(true)}};
    return APIRequest::performRequestWithCmd(command, params, false, std::move(completion));
}

platform::Result<QVariant> uploadPersonalTitleDataAndCovers(const QVariantMap &params)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("UploadPersonalTitleDataAndCovers"), params, true);
}

// Asynchronous, unlike the reports of missing titles by command, and not silent. A refused name
// reaches the completion as an error.
std::shared_ptr<APIRequest> reportIncorrectData(const QString &command, const QVariantMap &params, Completion completion)
{
    return sendOfFamily(incorrectDataCommands, command, params, false, std::move(completion));
}

platform::Result<QVariant> loadDiscTitleMobileTrailer(const QString &titleId)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("LoadDiscTitleMobileTrailer"),
                                                 {{QStringLiteral("titleid"), titleId}}, true);
}

// The element type goes through unchecked, so a wrong one is not noticed before the service is
// asked.
platform::Result<QVariant> loadElementRating(const QString &elementId, const QString &elementType)
{
    return APIRequest::synchronousRequestWithCmd(
        QStringLiteral("LoadElementRating"),
        {{QStringLiteral("elementid"), elementId}, {QStringLiteral("elementtype"), elementType}}, true);
}

std::shared_ptr<APIRequest> lastEpisodesChange(const QString &serieServiceId, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("GetUserTVSeriesLastEpisodesChange"),
                                             {{QStringLiteral("seriesid"), serieServiceId}}, true, std::move(completion));
}

// Like the barcode search it answers through a callback and target, but it is silent.
std::shared_ptr<APIRequest> loadPersonByName(const QString &name, APIRequest::Callback callback, QObject *target)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("LoadPersonByName"), {{QStringLiteral("personname"), name}}, true,
                                             std::move(callback), target, {});
}

platform::Result<QVariant> listDiscTitlesByPeriod(const QString &country, const QString &discType, const QDate &from,
                                                  const QDate &to)
{
    // The format pads month and day with zeros, so 5 March 2024 becomes 2024-03-05. An invalid
    // QDate gives an empty string. The order of the two dates is not checked.
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("ListDiscTitlesByPeriod"),
                                                 {{QStringLiteral("country"), country},
                                                  {QStringLiteral("type"), discType},
                                                  {QStringLiteral("datefrom"), from.toString(dayFormat)},
                                                  {QStringLiteral("dateto"), to.toString(dayFormat)},
                                                  {QStringLiteral("results"), QStringLiteral("500")}},
                                                 false);
}

// Unlike the disc title list it sends no result limit. The sort order is passed on as given.
platform::Result<QVariant> listMoviesByPeriod(const QString &country, const QDate &from, const QDate &to,
                                              const QString &languageCode, const QString &sortOrder)
{
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("ListMoviesByPeriod"),
                                                 {{QStringLiteral("country"), country},
                                                  {QStringLiteral("datefrom"), from.toString(dayFormat)},
                                                  {QStringLiteral("dateto"), to.toString(dayFormat)},
                                                  {QStringLiteral("languagecode"), languageCode},
                                                  {QStringLiteral("sortorder"), sortOrder}},
                                                 false);
}

// Blocks, where the contribution search with the same command answers through a completion; it
// also leaves out the result count and useEnglish.
platform::Result<QVariant> searchMoviesByTitle(const QString &title)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("SearchMovieByTitleV2"),
                                                 {{QStringLiteral("strict"), QStringLiteral("false")},
                                                  {QStringLiteral("includeadult"), QStringLiteral("false")},
                                                  {QStringLiteral("includeenglish"), QStringLiteral("false")},
                                                  {QStringLiteral("title"), title}},
                                                 false);
}

// No alert is shown on failure, so a caller that wants the user to know must use the error given
// to the completion. The same holds for the Trakt calls with a completion below.
std::shared_ptr<APIRequest> getCollectionSettings(Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("GetCollectionSettings"), {}, true, std::move(completion));
}

platform::Result<QVariant> setCollectionSettings(const QString &filename)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("SetCollectionSettings"),
                                                 {{QStringLiteral("filename"), filename}}, true);
}

std::shared_ptr<APIRequest> getTraktSettings(Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("GetTraktSettings"), {}, true, std::move(completion));
}

platform::Result<QVariant> setTraktSettings(const QString &filename)
{
    return APIRequest::synchronousRequestWithCmd(QStringLiteral("SetTraktSettings"),
                                                 {{QStringLiteral("filename"), filename}}, true);
}

std::shared_ptr<APIRequest> disconnectTrakt(Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("DisconnectTrakt"), {}, true, std::move(completion));
}

// The boolean is turned into the service's text by Toolbox, as in the contribution search, so the
// two stay alike.
std::shared_ptr<APIRequest> transferCollection(const QString &sourceUsername, const QString &sourcePassword,
                                               bool invalidateSource, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("TransferCollection"),
                                             {{QStringLiteral("sourceusername"), sourceUsername},
                                              {QStringLiteral("sourcepassword"), sourcePassword},
                                              {QStringLiteral("invalidatesource"), Toolbox::serviceStringWithBool(invalidateSource)}},
                                             true, std::move(completion));
}

// Not silent, in contrast to the settings and transfer calls above.
std::shared_ptr<APIRequest> getTitlesInBoxSet(const QString &titleId, Completion completion)
{
    return APIRequest::performRequestWithCmd(QStringLiteral("GetTitlesInBoxSet"), {{QStringLiteral("titleid"), titleId}},
                                             false, std::move(completion));
}

} // namespace ServiceCommands
