/*
 * Builds the URL of a command, asks the server's addresses in turn and hands the outcome to a
 * completion. requestWithCmd queues the request; run() then works on the command queue, settles
 * the order of the addresses and calls tryServer for one after another. tryServer makes the
 * blocking call and leaves its outcome in m_requestResult and m_requestError. These two need no
 * lock, because requestDidFinish reads them on the main thread only after run() has posted it. The
 * key of an address that answered goes to the settings store, so that a later command can start
 * with it.
 */
#include "homeserver/WHSRequest.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "remote-control/RemoteConfiguration.h"
#include "remote-control/RemoteURL.h"
#include "homeserver/HomeServerTransport.h"
#include "homeserver/NetworkInfo.h"
#include "service/CommonReplyParsers.h"
#include "service/MainXMLParser.h"
#include "service/ReplyValidator.h"
#include "service/XMLDocument.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/AccountSettings.h"
#include "settings/RemoteControlSettings.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// Indexed by the value of WHSRequest::Command, so the order here must match the enum: entry 30 is
// GetStreamOptionUrl = 30. A name left out would shift the later ones and leave a null pointer at
// the end, which still compiles.
const std::array<const char *, 32> homeServerCommandNames = {
    "ping",
    "GetTitlePlayOptions",
    "GetPlayOptionFile",
    "GetMovieDiscCopyList",
    "GetMusicDiscCopyList",
    "GetMonitoringList",
    "GetVideoConverterList",
    "GetMovieDiscCopyListUpdateStatus",
    "GetMusicDiscCopyListUpdateStatus",
    "GetMonitoringListUpdateStatus",
    "GetVideoConverterListUpdateStatus",
    "MovieDiscCopierRemoveItem",
    "MusicDiscCopierRemoveItem",
    "MonitoringRemoveItem",
    "VideoConverterRemoveItem",
    "MovieDiscCopierCancelItem",
    "MusicDiscCopierCancelItem",
    "VideoConverterCancelItem",
    "MonitoringAddItemToConverter",
    "MovieDiscCopierAddItemToConverter",
    "VideoConverterRestartItem",
    "MovieDiscCopierItemDetails",
    "MusicDiscCopierItemDetails",
    "MonitoringItemDetails",
    "VideoConverterItemDetails",
    "MovieDiscCopierItemThumbnail",
    "MusicDiscCopierItemThumbnail",
    "MonitoringItemThumbnail",
    "AddTitleToConverter",
    "GetTitleStreamOptions",
    "GetStreamOptionUrl",
    "GetUserCredentials",
};

platform::DispatchQueue &commandQueue()
{
    // Created on first use; C++ makes the initialisation of a local static thread-safe, so
    // requests may be made from several threads.
    static const std::shared_ptr<platform::DispatchQueue> queue =
        platform::DispatchQueue::createSerial(QStringLiteral("WHSRequest"));
    return *queue;
}

platform::Error homeServerError(const QString &description, const QVariantMap &userInfo = {})
{
    return platform::Error(WHSRequest::errorDomain, -1, description, {}, userInfo);
}

platform::Error cannotConnect()
{
    return homeServerError(platform::localized(QStringLiteral("Can't connect to Home or Essentials Server")));
}

bool isThumbnail(int command)
{
    // A range test on the enum values 25 to 27: a new command placed between them would be treated
    // as an image.
    return command >= WHSRequest::MovieDiscCopierItemThumbnail && command <= WHSRequest::MonitoringItemThumbnail;
}

// Commands whose reply is only a status: one accepted reply is enough, so a job is never
// added, cancelled or removed twice.
bool hasNoResult(int command)
{
    // The range runs from 11 to 20 and takes in the remove, cancel, add-to-converter and restart
    // commands. Commands 2 and 28 lie outside it and are named one by one.
    return command == WHSRequest::GetPlayOptionFile || command == WHSRequest::AddTitleToConverter
        || (command >= WHSRequest::MovieDiscCopierRemoveItem && command <= WHSRequest::VideoConverterRestartItem);
}

std::optional<QVariant> firstAttributes(const QVariantList &list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.constFirst();
}

// The reply of a command past the status check, as the command table reads it. Sets *error for
// a status-only command the server refused.
std::optional<QVariant> readReply(int command, const XMLDocument &document, platform::Error *error)
{
    // An empty list from the list commands is still a result, so the search through the stored
    // addresses ends there. The single-item cases return nothing when the reply lacks the item,
    // and then the next address is asked.
    switch (command) {
    case WHSRequest::GetTitlePlayOptions:
    case WHSRequest::GetMovieDiscCopyList:
    case WHSRequest::GetMusicDiscCopyList:
    case WHSRequest::GetTitleStreamOptions:
        return MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Disc"));
    case WHSRequest::GetMonitoringList:
        return MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Entry"));
    case WHSRequest::GetVideoConverterList:
        return MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Conversion"));
    case WHSRequest::GetMovieDiscCopyListUpdateStatus:
    case WHSRequest::GetMusicDiscCopyListUpdateStatus:
    case WHSRequest::GetMonitoringListUpdateStatus:
    case WHSRequest::GetVideoConverterListUpdateStatus:
        return MainXMLParser::parseDownloadsStatus(document);
    case WHSRequest::MovieDiscCopierItemDetails:
    case WHSRequest::MusicDiscCopierItemDetails:
        return firstAttributes(MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Disc")));
    case WHSRequest::MonitoringItemDetails:
        return firstAttributes(MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Entry")));
    case WHSRequest::VideoConverterItemDetails:
        return firstAttributes(MainXMLParser::parseDownloadsAttributes(document, QStringLiteral("Conversion")));
    case WHSRequest::GetStreamOptionUrl: {
        const QVariant text = CommonReplyParsers::parseResponseAtributes(document).toMap().value(QStringLiteral("Response"));
        return text.isValid() ? std::optional<QVariant>(text) : std::nullopt;
    }
    case WHSRequest::GetUserCredentials: {
        const QVariant all = CommonReplyParsers::parseResponseAtributes(document);
        return all.isValid() ? std::optional<QVariant>(all) : std::nullopt;
    }
    default:
        break;
    }
    // Only the server's refusal matters for these commands. GetPlayOptionFile is left out, so a
    // reply of its that got this far counts as accepted.
    if (hasNoResult(command) && command != WHSRequest::GetPlayOptionFile) {
        const QString refusal = ReplyValidator::parseResponseErrorWithEmptyStatus(document);
        if (!refusal.isEmpty())
            *error = homeServerError(refusal);
    }
    return std::nullopt;
}

} // namespace

WHSRequest::WHSRequest(int command, QVariantMap params, bool silent, Completion completion,
                       std::optional<ServerModelList> servers)
    : m_command(command),
      m_userParams(std::move(params)),
      m_isSilent(silent),
      m_completionBlock(std::move(completion)),
      m_servers(std::move(servers))
{
}

WHSRequestPtr WHSRequest::requestWithCmd(int command, const QVariantMap &params, bool silent, Completion completion,
                                         std::optional<ServerModelList> servers)
{
    // The request must be owned by a shared_ptr, since run() calls shared_from_this(). The queued
    // lambda holds a reference of its own, so the caller may drop the returned pointer and the
    // command still completes.
    auto request = std::make_shared<WHSRequest>(command, params, silent, std::move(completion), std::move(servers));
    commandQueue().async([request] { request->run(); });
    return request;
}

WHSRequestPtr WHSRequest::requestWithCmd(int command, const QVariantMap &params, bool silent, Completion completion)
{
    return requestWithCmd(command, params, silent, std::move(completion), std::nullopt);
}

QString WHSRequest::commandName(int command)
{
    // The check comes before the cast to size_t, which would turn a negative command into a huge
    // index.
    if (command < 0 || command >= int(homeServerCommandNames.size()))
        return {};
    return QString::fromLatin1(homeServerCommandNames[size_t(command)]);
}

QString WHSRequest::hostFromAdress(const QString &adres)
{
    const QString text = adres.trimmed();
    const QUrl url(text);
    // "host:port" parses with "host" as its scheme; only a text with "://" is a URL whose
    // host may be empty ("https://" names no server).
    if (!url.scheme().isEmpty() && (!url.host().isEmpty() || text.contains(QLatin1String("://"))))
        return url.host();
    return text;
}

ServerModelList WHSRequest::storedServers()
{
    // Gives zero to two entries: an address whose archive yields no model is skipped, so an
    // external one may stand first.
    const RemoteControlSettings &settings = RemoteControlSettings::shared();
    ServerModelList list;
    if (ServerModelPtr internal = ServerModel::fromArchive(settings.internalServer()))
        list.append(internal);
    if (ServerModelPtr external = ServerModel::fromArchive(settings.externalServer()))
        list.append(external);
    return list;
}

std::optional<QUrl> WHSRequest::URLWithCommand(int command, const QVariantMap &userParams, const ServerModelPtr &server,
                                               bool shouldResolveHost)
{
    // Returns nothing when the server is null, its address names no host or the finished text is
    // not a valid URL; tryServer then skips that server.
    if (!server || hostFromAdress(server->addres()).isEmpty())
        return std::nullopt;
    const QString base = server->serverURLStringWithResolveHost(shouldResolveHost);
    if (base.isEmpty())
        return std::nullopt;

    QVariantMap params;
    // Read once, because the same text is sent as clientdate and hashed into clientcheck. Two
    // readings could fall on different seconds and no longer match.
    const QString date = Toolbox::serviceStringWithDate(QDateTime::currentDateTimeUtc());
    params.insert(QStringLiteral("clientdate"), date);
    params.insert(QStringLiteral("clientcheck"), platform::md5sum(RemoteConfiguration::mediaCenterClientText() + date));
    params.insert(QStringLiteral("command"), commandName(command));
    // GetUserCredentials goes out without the stored account. For the other commands the name and
    // password are added together or not at all.
    if (command != GetUserCredentials) {
        const AccountSettings &settings = AccountSettings::shared();
        const QString username = settings.username();
        const QString password = settings.password();
        if (!username.isEmpty() && !password.isEmpty()) {
            params.insert(QStringLiteral("username"), username);
            params.insert(QStringLiteral("password"), password);
        }
    }
    params.insert(QStringLiteral("devicetype"), Toolbox::devicePlatform());
    if (command == GetTitleStreamOptions || command == GetStreamOptionUrl) {
        params.insert(QStringLiteral("connection"), NetworkInfo::isCellular() ? QStringLiteral("wwan") : QStringLiteral("wifi"));
        // Qt gives the screen size in device-independent units, so it is multiplied by the pixel
        // ratio: 1280 by 800 at ratio 2 is sent as w=2560 and h=1600.
        QSize pixels;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
        params.insert(QStringLiteral("w"), pixels.width());
        params.insert(QStringLiteral("h"), pixels.height());
    }
    // The caller's values win over every value the client sets.
    for (auto it = userParams.cbegin(); it != userParams.cend(); ++it)
        params.insert(it.key(), it.value());

    QByteArray query;
    // QVariantMap iterates in key order, so the parameters are sent sorted by name, not in the
    // order of the inserts above. Only the values are encoded; keys go in as they are.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!query.isEmpty())
            query.append('&');
        query.append(it.key().toUtf8());
        query.append('=');
        query.append(remote_url::encode(it.value().toString(), remote_url::mediaCenterValueKeep));
    }
    // The query is encoded already, so it is parsed as such; strict mode rejects malformed text
    // instead of repairing it.
    const QUrl url = QUrl::fromEncoded(base.toUtf8() + query, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void WHSRequest::run()
{
    // Stored addresses are alternatives, and the first result ends the loop. A list given by the
    // caller is walked to its end unless tryServer sets stop, so that a ping can mark every
    // address that answers.
    const bool stored = !m_servers.has_value();
    ServerModelList list = stored ? storedServers() : *m_servers;
    if (list.isEmpty()) {
        m_requestError = cannotConnect();
    } else {
        // Puts the remembered address first. Swapping the first two entries is enough, as
        // storedServers() returns no more than two.
        if (stored && list.size() >= 2
            && list.constFirst()->serverKey() != platform::SettingsStore::standard().value(serverKeyDefaultsKey).toString())
            list.swapItemsAt(0, 1);
        bool stop = false;
        for (const ServerModelPtr &server : std::as_const(list)) {
            if (stop || (stored && m_requestResult))
                break;
            tryServer(server, list, stop);
        }
    }
    // The lambda keeps the request alive until requestDidFinish has run, even if nobody else holds
    // it by then.
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self] { self->requestDidFinish(); });
}

void WHSRequest::rememberAnsweringServer(const ServerModelPtr &server, const ServerModelList &list)
{
    // With a single address there is no order to choose, so the stored key is left alone.
    if (list.size() < 2)
        return;
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    defaults.setValue(serverKeyDefaultsKey, server->serverKey());
    defaults.synchronize();
}

// Asks one address. A failure is noted in m_requestError and leaves stop alone, so the next
// address gets its turn and a later failure replaces the earlier one. Setting stop ends the search
// for stored and given lists alike.
void WHSRequest::tryServer(const ServerModelPtr &server, const ServerModelList &list, bool &stop)
{
    if (!server)
        return;
    platform::logf("Connecting to server: %@", server->serverKey());
    const std::optional<QUrl> url = URLWithCommand(m_command, m_userParams, server, false);
    if (!url)
        return;
    // An address that answered long ago must not be chosen when it no longer answers.
    if (m_command == Ping)
        server->setIsAvailable(false);
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true);
    const platform::Result<QByteArray> reply = HomeServerTransport::get(*url, timeout);
    // Switched off right after the blocking call, ahead of the early returns below, so that none
    // of them leaves the indicator running.
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
    if (!reply.ok()) {
        m_requestError = reply.error();
        return;
    }
    const QByteArray &body = reply.value();
    // A thumbnail reply is raw image data, so it must be handled before the XML parser sees it. An
    // empty body lets the next address try; bytes that are no image give an empty map, which
    // counts as a result without an "image" entry.
    if (isThumbnail(m_command)) {
        if (body.isEmpty())
            return;
        const QImage image = QImage::fromData(body);
        m_requestResult = image.isNull() ? QVariantMap() : QVariantMap{{QStringLiteral("image"), image}};
        rememberAnsweringServer(server, list);
        return;
    }
    const platform::Result<XMLDocument> document = XMLDocument::fromData(body);
    if (!document.ok()) {
        // Said like any other failure: the next address may still answer.
        m_requestError = document.error();
        return;
    }
    const QVariantMap refusal = ReplyValidator::parseDetailedServerError(document.value());
    // The server was reached and said no, so no further address is asked. Its status travels in
    // the error's user info under statusKey.
    if (!refusal.isEmpty()) {
        m_requestError = homeServerError(refusal.value(QStringLiteral("description")).toString(),
                                  {{statusKey, refusal.value(QStringLiteral("status"))}});
        stop = true;
        return;
    }
    if (m_command == Ping) {
        const int verdict = MainXMLParser::parseDownloadsPingResponse(document.value());
        if (verdict == MainXMLParser::PingTooOld) {
            m_requestError = homeServerError(platform::localized(QStringLiteral("Please upgrade Filvano Server Suite to version %@ or higher"))
                                          .replace(QStringLiteral("%@"), QStringLiteral("2.1.1")));
            return;
        }
        if (verdict != MainXMLParser::PingSupported) {
            m_requestError = cannotConnect();
            return;
        }
        // Keeps the internal address preferred when both answer. If the internal one answered
        // first, its flag is set and the external one does not replace the key. If it comes
        // second, its own flag was cleared before the call, so it can still take the key over.
        const bool internalAvailable = std::any_of(list.cbegin(), list.cend(), [](const ServerModelPtr &entry) {
            return entry && entry->serverType() == ServerModel::Internal && entry->isAvailable();
        });
        if (!internalAvailable)
            rememberAnsweringServer(server, list);
        // The first answer sets the result to the whole list. The list holds pointers, so
        // availability set afterwards, here or for later addresses, shows in the result too.
        if (!m_requestResult) {
            m_requestResult = QVariant::fromValue(list);
        }
        server->setIsAvailable(true);
        return;
    }
    platform::Error refused;
    m_requestResult = readReply(m_command, document.value(), &refused);
    if (!refused.isNull())
        m_requestError = refused;
    // Remembered even when the command was refused: the address did answer.
    rememberAnsweringServer(server, list);
    if (hasNoResult(m_command)) {
        stop = true;
        // An accepted status-only command has no result to outweigh an old error. If the first
        // address timed out and the second accepted, the timeout would otherwise be reported as
        // the outcome.
        if (refused.isNull())
            m_requestError = {};
    }
}

void WHSRequest::requestDidFinish()
{
    // The flag is read here on the main thread, so a cancel() made there before this point
    // reliably suppresses both the alert and the completion.
    if (m_requestCanceled)
        return;
    if (!m_requestResult && !m_requestError.isNull() && !m_isSilent)
        ErrorAlert::showInAlertViewWithTitle(m_requestError, platform::localized(QStringLiteral("Server Error")));
    // A result outweighs an error left by another address, which is then dropped. Without a result
    // the error may still be null: that is how an accepted status-only command ends, and also a
    // reply that lacked the requested item.
    if (m_completionBlock) {
        if (m_requestResult)
            m_completionBlock(m_requestResult, {});
        else
            m_completionBlock(std::nullopt, m_requestError);
    }
}
