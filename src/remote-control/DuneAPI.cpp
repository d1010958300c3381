/*
 * Builds command URLs for Dune players, sends them over HTTP and turns the XML reply into name and
 * value pairs. The queued and the synchronous form both end in runRequest, which builds the text
 * with URLStringWithCommand, sends it and parses the answer. The queued form goes through
 * requestWithCmd, a shared queue and send(), and reports playback starts in afterSuccess. Commands
 * for a remote bridge use the same text builder but are not sent from here.
 */
#include "remote-control/DuneAPI.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "remote-control/PlaybackHooks.h"
#include "remote-control/RemoteConfiguration.h"
#include "remote-control/RemoteURL.h"
#include "service/CommonReplyParsers.h"
#include "service/HTTPTransport.h"
#include "service/XMLDocument.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"

#include <QUrl>
#include <chrono>

namespace {

// Created on first use and never deleted, so queued requests can't outlive it, even at exit.
RemoteRequest::Queue &duneQueue()
{
    static RemoteRequest::Queue *queue = new RemoteRequest::Queue(QStringLiteral("DuneAPI"), DuneAPI::queueLimit);
    return *queue;
}

platform::Error duneError(qint64 code, const QString &description)
{
    return platform::Error(CommonReplyParsers::duneErrorDomain, code, description);
}

// With autodetection the three playback commands become one, as the player works out the media
// type itself. An unknown number gives a null text, which callers treat as unsupported.
QString commandText(int command, bool autodetect)
{
    switch (command) {
    case 0: return QStringLiteral("cmd=status");
    case 1: return QStringLiteral("cmd=ir_code");
    case 2: return autodetect ? QStringLiteral("cmd=launch_media_url") : QStringLiteral("cmd=start_file_playback");
    case 3: return autodetect ? QStringLiteral("cmd=launch_media_url") : QStringLiteral("cmd=start_dvd_playback");
    case 4: return autodetect ? QStringLiteral("cmd=launch_media_url") : QStringLiteral("cmd=start_bluray_playback");
    default: return {};
    }
}

bool isPlayback(DuneCommand command)
{
    return command == DuneCommand::StartFilePlayback || command == DuneCommand::StartDVDPlayback
        || command == DuneCommand::StartBlurayPlayback;
}

} // namespace

DuneAPI::DuneAPI(DuneCommand command, const QVariantMap &params, const RemoteModel &server, bool silent,
                 double timeout, Callback callback)
    : RemoteRequest(duneQueue(), silent, timeout, std::move(callback)),
      m_command(command),
      m_server(server),
      m_userParams(params)
{
}

// Parameters follow in key order, because QVariantMap is sorted: Status with b=2 and a=1 in the
// short form gives "cmd=status&a=1&b=2". Only values are encoded, so keys must already be fit for
// a URL. The port is written out unless it is 80.
QString DuneAPI::URLStringWithCommand(int command, const QVariantMap &userParams, const RemoteModel *server,
                                      bool shortForm, bool encode)
{
    QString text;
    if (!shortForm) {
        const quint16 port = RemoteConfiguration::dunePort();
        const QString host = remote_url::hostForAddress(server ? server->ipAdres() : QString());
        text = port == 80 ? QStringLiteral("http://%1/cgi-bin/do?").arg(host)
                          : QStringLiteral("http://%1:%2/cgi-bin/do?").arg(host).arg(port);
    }
    const QString command_ = commandText(command, server && server->autodetectMediaType());
    if (command_.isEmpty()) {
        platform::logLine(QStringLiteral("DuneAPI: Unsupported command"));
        return {};
    }
    text += command_;
    for (auto it = userParams.cbegin(); it != userParams.cend(); ++it) {
        const QString value = it.value().toString();
        text += u'&' + it.key() + u'='
            + (encode ? QString::fromLatin1(remote_url::encode(value, remote_url::duneValueKeep)) : value);
    }
    return text;
}

// The values stay plain in the first step because the whole text is encoded in the second;
// encoding in both would encode them twice. Without a server autodetection is off, so playback
// keeps its file, DVD or Blu-ray command.
QString DuneAPI::commandStringForCommand(int command, const QVariantMap &params)
{
    const QString plain = URLStringWithCommand(command, params, nullptr, true, false);
    if (plain.isNull())
        return {};
    return QString::fromLatin1(remote_url::encode(plain, remote_url::relayKeep));
}

// Blocks the calling thread until the player answers or the time-out passes. The error code tells
// the stage that failed: 2 for a bad command, URL or address, 4 for the transport, 8 for a reply
// that isn't XML. A null `error` is allowed.
QVariant DuneAPI::runRequest(DuneCommand command, const QVariantMap &params, const RemoteModel &server,
                             double timeout, platform::Error *error)
{
    const QString text = URLStringWithCommand(int(command), params, &server, false, true);
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (text.isNull() || !url.isValid() || !StringCustoms::isIPAddress(server.ipAdres())) {
        if (error)
            *error = duneError(2, platform::localized(QStringLiteral("Request can't be handled")));
        return {};
    }
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true);
    // Seconds become whole milliseconds: 0.5 gives 500, while 0 or a negative value gives 20000.
    const auto milliseconds = std::chrono::milliseconds(qint64((timeout > 0 ? timeout : 20.0) * 1000));
    const platform::Result<QByteArray> reply = HTTPTransport::sendDeviceRequest(url, milliseconds);
    // Switched off before the reply is examined, so that the failure returns below can't leave the
    // indicator on.
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
    if (!reply.ok()) {
        if (error)
            *error = duneError(4, reply.error().localizedDescription());
        return {};
    }
    const platform::Result<XMLDocument> document = XMLDocument::fromData(reply.value());
    if (!document.ok()) {
        if (error)
            *error = duneError(8, document.error().localizedDescription());
        return {};
    }
    // The parser may give both pairs and a failure, so the two are handed on separately and the
    // caller decides which counts.
    platform::Error failure;
    const QVariantMap result = CommonReplyParsers::parseDuneResponse(document.value(), false, &failure);
    if (error)
        *error = failure;
    return result;
}

// The failure is collected locally first, so it can be shown even when the caller passes no
// `error`. A silent call only reports it through `error`.
QVariant DuneAPI::synchronousRequestWithCmd(DuneCommand command, const QVariantMap &params, const RemoteModel &server,
                                            bool silent, double timeout, platform::Error *error)
{
    platform::Error failure;
    const QVariant result = runRequest(command, params, server, timeout > 0 ? timeout : 20.0, &failure);
    if (!failure.isNull() && !silent)
        showError(failure, false);
    if (error)
        *error = failure;
    return result;
}

std::shared_ptr<DuneAPI> DuneAPI::requestWithCmd(DuneCommand command, const QVariantMap &params,
                                                 const RemoteModel &server, bool silent, double timeout,
                                                 Callback callback)
{
    // Checked before queueing, so a target without a usable address takes no place in the queue.
    if (server.ipAdres().isEmpty() || !StringCustoms::isIPAddress(server.ipAdres())) {
        platform::logLine(QStringLiteral("DuneAPI: No server"));
        return nullptr;
    }
    auto request = std::make_shared<DuneAPI>(command, params, server, silent, timeout, std::move(callback));
    if (!enqueue(request)) {
        platform::logLine(QStringLiteral("DuneAPI: Queue length limit"));
        return nullptr;
    }
    return request;
}

bool DuneAPI::shouldAutodetectMediaType(const QVariantMap &reply, const RemoteModel *server)
{
    bool autodetect = server && server->autodetectMediaType();
    if (!reply.isEmpty()) {
        // A missing or non-numeric version reads as 0 and leaves the server's setting as it was.
        // Version 2 turns autodetection off and version 3 turns it on, whatever the setting.
        const qint64 version = reply.value(QStringLiteral("protocol_version")).toLongLong();
        if (version == 1 || version == 2)
            autodetect = false;
        else if (version != 0)
            autodetect = true;
    }
    return autodetect;
}

void DuneAPI::cancelAllRequests()
{
    cancelAll(duneQueue());
}

// Here an error replaces the reply, unlike in the synchronous form, where the caller gets both.
platform::Result<QVariant> DuneAPI::send()
{
    platform::Error error;
    const QVariant result = runRequest(m_command, m_userParams, m_server, timeout(), &error);
    if (!error.isNull())
        return error;
    return result;
}

void DuneAPI::afterSuccess()
{
    // Status and key commands also succeed through here, but they start no playback and must not
    // trigger the hook.
    if (!isPlayback(m_command))
        return;
    PlaybackHooks::didStartPlayback();
}
