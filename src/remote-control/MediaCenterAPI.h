#pragma once

#include "remote-control/RemoteModel.h"
#include "remote-control/RemoteRequest.h"

#include <QUrl>
#include <QVariantMap>

// The numbered commands of the media-center edition, its tray service and remote bridges.
enum class MediaCenterCommand : int {
    Ping = 0,
    PlayFilvanoTitle = 1,
    PlayFilvanoDisc = 2,
    PlayFilvanoMovie = 3,
    PlayFilvanoEpisode = 4,
    SendKey = 5,
    TypeKey = 6,
    ResetName = 7,
    Rename = 8,
    GetMusicArtists = 9,
    GetMusicAlbums = 10,
    GetMusicTracks = 11,
    GetMusicTrackArtwork = 12,
    CurrentMediaInformation = 13,
    PlayMusicTrack = 14,
    QueueMusicTrack = 15,
    VolumeUp = 16,
    VolumeDown = 17,
    SetVolume = 18,
    GetVolume = 19,
    GetQueue = 20,
    PoweredOn = 21,
    StartWindowsMediaCenter = 22,
    ListCustomButtons = 23,
    ListRemoteBridgeDevices = 24,
    SendRemoteBridgeDeviceCommand = 25,
    Selected = 26,
    SendCustomButton = 27,
    MouseMove = 28,
    MouseClick = 29,
};

// Client of the media centers' HTTP command interface: one GET per command whose query carries
// the account and a client proof, answered by a small XML document. Queued commands run one at
// a time on a class-wide queue (at most 30 waiting) and complete on the main thread; the
// synchronous form runs on the caller's thread (the devices tracker's queue).
class MediaCenterAPI : public RemoteRequest {
public:
    static inline const QString errorDomain = QStringLiteral("kFVWMCErrorDomain");
    static constexpr int queueLimit = 30;

    // Whether "username" and "password" go with the command. Hosts that only announced
    // themselves on the network are not sent them.
    enum class Credentials { Send, Withhold };

    // Nothing (and the completion never runs) when 30 commands already wait. A time-out of 0 or
    // less means 20 seconds. The result is none (an invalid QVariant) for commands without one.
    static std::shared_ptr<MediaCenterAPI> requestWithCmd(MediaCenterCommand command, const QVariantMap &params,
                                                          const RemoteModel &server, qint64 port, bool silent,
                                                          double timeout, Callback callback);
    static platform::Result<QVariant> synchronousRequestWithCmd(MediaCenterCommand command,
                                                                const QVariantMap &params,
                                                                const RemoteModel &server, qint64 port,
                                                                bool silent, double timeout,
                                                                Credentials credentials = Credentials::Send);
    static platform::Result<QVariant> runRequest(MediaCenterCommand command, const QVariantMap &params,
                                                 const RemoteModel &server, qint64 port, double timeout,
                                                 Credentials credentials = Credentials::Send);
    static QUrl URLWithCommand(MediaCenterCommand command, const QVariantMap &userParams, const RemoteModel &server,
                               qint64 port, Credentials credentials = Credentials::Send);
    static QString commandText(MediaCenterCommand command);
    static void cancelAllRequests();
    // Tests: waits until every queued command has left the queue. A command's completion can
    // run before its operation leaves, while it still counts against the bound.
    static void waitUntilQueueIsIdle();

    MediaCenterCommand command() const { return m_command; }
    RemoteModel server() const { return m_server; }
    QVariantMap userParams() const { return m_userParams; }
    qint64 port() const { return m_port; }

    MediaCenterAPI(MediaCenterCommand command, const QVariantMap &params, const RemoteModel &server, qint64 port,
                   bool silent, double timeout, Callback callback);

protected:
    platform::Result<QVariant> send() override;
    void afterSuccess() override;

private:
    const MediaCenterCommand m_command;
    const RemoteModel m_server;
    const QVariantMap m_userParams;
    const qint64 m_port;
};
