/*
 * Sends one command to a media center as an HTTP GET and turns the reply into a QVariant or an
 * error. Queued and synchronous calls meet in runRequest, which checks the address, has
 * URLWithCommand build the query, waits for the transport and hands the parsed XML to readResult.
 * requestWithCmd puts an object holding its own parameters on one shared queue, and send later
 * runs from those; synchronousRequestWithCmd blocks its caller and shows errors itself. The
 * numbers of the command enum index the text table, so the two must change together.
 */
#include "remote-control/MediaCenterAPI.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "remote-control/PlaybackHooks.h"
#include "remote-control/RemoteConfiguration.h"
#include "remote-control/RemoteURL.h"
#include "service/CommonReplyParsers.h"
#include "service/HTTPTransport.h"
#include "service/MainXMLParser.h"
#include "service/ReplyValidator.h"
#include "service/XMLDocument.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"
#include "settings/AccountSettings.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <chrono>

namespace {


// Indexed by the numeric value of MediaCenterCommand, so the order is the contract: entry 5 is
// "SendKey" because SendKey is 5. A new command needs its text at the same position; inserting one
// in the middle would shift all later commands to the wrong text.
const QStringList &commandTexts()
{
    static const QStringList texts = {
        QStringLiteral("Ping"), QStringLiteral("PlayFilvanoTitle"), QStringLiteral("PlayFilvanoDisc"),
        QStringLiteral("playfilvanomovie"), QStringLiteral("PlayFilvanoEpisode"), QStringLiteral("SendKey"),
        QStringLiteral("TypeKey"), QStringLiteral("ResetName"), QStringLiteral("Rename"),
        QStringLiteral("GetMusicArtists"), QStringLiteral("GetMusicAlbums"), QStringLiteral("GetMusicTracks"),
        QStringLiteral("GetMusicTrackArtwork"), QStringLiteral("CurrentMediaInformation"),
        QStringLiteral("PlayMusicTrack"), QStringLiteral("QueueMusicTrack"), QStringLiteral("VolumeUp"),
        QStringLiteral("VolumeDown"), QStringLiteral("SetVolume"), QStringLiteral("GetVolume"),
        QStringLiteral("GetQueue"), QStringLiteral("PoweredOn"), QStringLiteral("StartWindowsMediaCenter"),
        QStringLiteral("ListCustomButtons"), QStringLiteral("ListRemoteBridgeDevices"),
        QStringLiteral("SendRemoteBridgeDeviceCommand"), QStringLiteral("Selected"),
        QStringLiteral("SendCustomButton"), QStringLiteral("MouseMove"), QStringLiteral("MouseClick")};
    return texts;
}

platform::Error wmcError(qint64 code, const QString &description, const QString &suggestion = {})
{
    return platform::Error(MediaCenterAPI::errorDomain, code, description, suggestion);
}

// Reduces each entry map to its "title" value. An entry without a title still adds an invalid
// QVariant, so the result keeps the length and order of the input.
QVariantList titles(const QVariantList &entries)
{
    QVariantList result;
    for (const QVariant &entry : entries)
        result.append(entry.toMap().value(QStringLiteral("title")));
    return result;
}

// Chooses the parser by command. It expects a document that runRequest has already checked for a
// reported error.
platform::Result<QVariant> readResult(MediaCenterCommand command, const XMLDocument &document)
{
    using C = MediaCenterCommand;
    switch (command) {
    case C::Ping:
    case C::VolumeUp:
    case C::VolumeDown:
    case C::SetVolume:
    case C::PoweredOn:
    case C::StartWindowsMediaCenter:
    case C::Selected:
    case C::SendCustomButton:
        return CommonReplyParsers::parseResponseAtributes(document);
    case C::PlayFilvanoTitle:
        return QVariant(MainXMLParser::parseMediaCenterDiscs(document));
    case C::GetMusicArtists:
        return QVariant(titles(MainXMLParser::parseMediaCenterResponse(document, QStringLiteral("Artists/Artist"))));
    case C::GetMusicAlbums:
        return QVariant(titles(MainXMLParser::parseMediaCenterResponse(document, QStringLiteral("Albums/Album"))));
    case C::GetMusicTracks:
    case C::GetQueue:
        return QVariant(MainXMLParser::parseMediaCenterResponse(document, QStringLiteral("Tracks/Track")));
    case C::CurrentMediaInformation:
        return QVariant(MainXMLParser::parseMediaCenterTrackInfo(document));
    case C::ListCustomButtons:
        return QVariant(MainXMLParser::parseMediaCenterResponse(document, QStringLiteral("Button")));
    case C::ListRemoteBridgeDevices:
        return QVariant(MainXMLParser::parseMediaCenterResponse(document, QStringLiteral("Device")));
    // The parser reports failure through the out parameter, so the error has to be looked at
    // before the map is used as a result.
    case C::SendRemoteBridgeDeviceCommand: {
        platform::Error error;
        const QVariantMap reply = CommonReplyParsers::parseDuneResponse(document, true, &error);
        if (!error.isNull())
            return error;
        return QVariant(reply);
    }
    // A command without a case, such as SendKey or GetVolume, still succeeds, but with an invalid
    // QVariant. GetMusicTrackArtwork does not get this far, since runRequest returns its image
    // earlier.
    default:
        return QVariant();
    }
}

} // namespace

namespace {
RemoteRequest::Queue &mediaCenterQueue()
{
    // Created on first use and never deleted, so the queue stays usable while other static objects
    // are being destroyed at exit.
    static RemoteRequest::Queue *queue = new RemoteRequest::Queue(QStringLiteral("MediaCenterAPI"),
                                                                  MediaCenterAPI::queueLimit);
    return *queue;
}
} // namespace

// The parameters are kept as copies, so a caller may change or drop its own map while the command
// waits.
MediaCenterAPI::MediaCenterAPI(MediaCenterCommand command, const QVariantMap &params, const RemoteModel &server,
                               qint64 port, bool silent, double timeout, Callback callback)
    : RemoteRequest(mediaCenterQueue(), silent, timeout, std::move(callback)),
      m_command(command),
      m_server(server),
      m_userParams(params),
      m_port(port)
{
}

QString MediaCenterAPI::commandText(MediaCenterCommand command)
{
    // value() gives a null string for an index outside the table, where operator[] or at() would
    // assert.
    return commandTexts().value(int(command));
}

QUrl MediaCenterAPI::URLWithCommand(MediaCenterCommand command, const QVariantMap &userParams,
                                    const RemoteModel &server, qint64 port, Credentials credentials)
{
    QVariantMap params = userParams;
    params.insert(QStringLiteral("command"), commandText(command));
    // Account fields passed in by the caller are dropped first: with Withhold none are sent, and
    // with Send only the stored account can appear.
    params.remove(QStringLiteral("username"));
    params.remove(QStringLiteral("password"));
    if (credentials == Credentials::Send) {
        const AccountSettings &settings = AccountSettings::shared();
        const QString username = settings.username();
        const QString password = settings.password();
        // Name and password go together or not at all; a half-filled account is treated as none.
        if (!username.isEmpty() && !password.isEmpty()) {
            params.insert(QStringLiteral("username"), username);
            params.insert(QStringLiteral("password"), password);
        }
    }
    // The same date string is sent as "clientdate" and hashed into "clientcheck". Reading the
    // clock a second time for the hash could make the two disagree.
    const QString date = Toolbox::serviceStringWithDate(QDateTime::currentDateTimeUtc());
    params.insert(QStringLiteral("clientdate"), date);
    params.insert(QStringLiteral("devicetype"), Toolbox::devicePlatform());
    params.insert(QStringLiteral("clientcheck"), platform::md5sum(RemoteConfiguration::mediaCenterClientText() + date));

    QByteArray query;
    // QVariantMap iterates in key order, so a Ping without an account gives clientcheck,
    // clientdate, command, devicetype. Only values are encoded; keys go out as they are and must
    // be plain query-safe names.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!query.isEmpty())
            query.append('&');
        query.append(it.key().toUtf8());
        query.append('=');
        // A relayed command string arrives encoded already.
        if (command == MediaCenterCommand::SendRemoteBridgeDeviceCommand && it.key() == QLatin1String("commandstring"))
            query.append(it.value().toString().toUtf8());
        else
            query.append(remote_url::encode(it.value().toString(), remote_url::mediaCenterValueKeep));
    }
    const QString base = QStringLiteral("http://%1:%2/?").arg(remote_url::hostForAddress(server.ipAdres())).arg(port);
    // Strict parsing yields an invalid URL for bad encoding, for example a relayed command string
    // with a lone percent sign. runRequest tests for that before sending.
    return QUrl::fromEncoded(base.toUtf8() + query, QUrl::StrictMode);
}

// Blocks until the device answers or the time-out passes. Error codes tell the stages apart: 2 for
// an unusable address or a time-out, 4 for other transport failures, 8 for a body that is not
// readable XML, 1 for an error stated in the reply.
platform::Result<QVariant> MediaCenterAPI::runRequest(MediaCenterCommand command, const QVariantMap &params,
                                                      const RemoteModel &server, qint64 port, double timeout,
                                                      Credentials credentials)
{
    if (server.ipAdres().isEmpty() || !StringCustoms::isIPAddress(server.ipAdres()))
        return wmcError(2, platform::localized(QStringLiteral("Media Center address has not been set")));
    const QUrl url = URLWithCommand(command, params, server, port, credentials);
    if (!url.isValid())
        return wmcError(2, platform::localized(QStringLiteral("Media Center address has not been set")));

    // Nothing may return between this call and the one that hides the indicator, or it would stay
    // visible.
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true);
    // Seconds become whole milliseconds: 2.5 gives 2500, while 0 or a negative value gives 20000.
    const auto milliseconds = std::chrono::milliseconds(qint64((timeout > 0 ? timeout : 20.0) * 1000));
    const platform::Result<QByteArray> reply = HTTPTransport::sendDeviceRequest(url, milliseconds);
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
    if (!reply.ok()) {
        if (HTTPTransport::isTimeout(reply.error()))
            return wmcError(2, platform::localized(QStringLiteral("Connection Problem")),
                            platform::localized(QStringLiteral(
                                "Please ensure that the machine is on, and a user is logged into the desktop.")));
        return wmcError(4, reply.error().localizedDescription());
    }
    const QByteArray &body = reply.value();
    platform::logf("Received %.4f kB", double(body.size()) / 1024.0);

    // Artwork is raw image data, so it must be handled before the XML parser sees it. An empty or
    // undecodable body counts as success without an image, not as an error.
    if (command == MediaCenterCommand::GetMusicTrackArtwork) {
        QImage image;
        if (body.isEmpty() || !image.loadFromData(body))
            return QVariant();
        return QVariant(image);
    }
    const platform::Result<XMLDocument> document = XMLDocument::fromData(body);
    if (!document.ok())
        return wmcError(8, document.error().localizedDescription());
    // Null means no error. The test is isNull and not isEmpty, so an empty but non-null text still
    // fails the command.
    const QString replyError = ReplyValidator::parseResponseErrorWithEmptyStatus(document.value());
    if (!replyError.isNull())
        return wmcError(1, replyError);
    return readResult(command, document.value());
}

platform::Result<QVariant> MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand command,
                                                                     const QVariantMap &params,
                                                                     const RemoteModel &server, qint64 port,
                                                                     bool silent, double timeout,
                                                                     Credentials credentials)
{
    const platform::Result<QVariant> result =
        runRequest(command, params, server, port, timeout > 0 ? timeout : 20.0, credentials);
    // Only the display depends on silent; the error is returned to the caller either way.
    if (!result.ok() && !silent)
        showError(result.error(), false);
    return result;
}

std::shared_ptr<MediaCenterAPI> MediaCenterAPI::requestWithCmd(MediaCenterCommand command, const QVariantMap &params,
                                                               const RemoteModel &server, qint64 port, bool silent,
                                                               double timeout, Callback callback)
{
    // The callback is moved into the request, so when enqueue refuses it, request and callback are
    // both released here and the caller gets null.
    auto request = std::make_shared<MediaCenterAPI>(command, params, server, port, silent, timeout, std::move(callback));
    if (!enqueue(request))
        return nullptr;
    return request;
}

void MediaCenterAPI::cancelAllRequests()
{
    cancelAll(mediaCenterQueue());
}

void MediaCenterAPI::waitUntilQueueIsIdle()
{
    mediaCenterQueue().queue->waitUntilAllOperationsAreFinished();
}

// Uses the default credentials argument, so queued commands carry the stored account; withholding
// it is possible only through the static calls.
platform::Result<QVariant> MediaCenterAPI::send()
{
    return runRequest(m_command, m_userParams, m_server, m_port, timeout());
}

void MediaCenterAPI::afterSuccess()
{
    PlaybackHooks::didStartPlayback();
}
