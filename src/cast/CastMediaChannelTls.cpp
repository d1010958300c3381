/*
 * Controls media playback in the application on a cast device by exchanging JSON messages through
 * the device manager. Commands go out through sendCommand() and return a request id, or -1 when
 * they could not be sent. Answers come back through handleMessage(), which stores the newest
 * status and tells the delegate. Play, pause and seek need the media session id from that status,
 * so they work only after one has arrived. Between statuses the position is estimated from the
 * time passed.
 */
#include "cast/CastMediaChannelTls.h"

#include "cast/CastChannelConnection.h"
#include "cast/CastDeviceManagerTls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>

namespace {

// The index is the numeric stream type, and both JSON conversions rely on it, so the order must
// not change.
const QString streamTypeNames[] = {QStringLiteral("NONE"), QStringLiteral("BUFFERED"), QStringLiteral("LIVE")};

// The match is exact and case-sensitive; a missing state arrives as an empty string and becomes
// unknown.
int playerStateFromText(const QString &state)
{
    if (state == QLatin1String("IDLE"))
        return CastPlayerStateIdle;
    if (state == QLatin1String("PLAYING"))
        return CastPlayerStatePlaying;
    if (state == QLatin1String("PAUSED"))
        return CastPlayerStatePaused;
    if (state == QLatin1String("BUFFERING"))
        return CastPlayerStateBuffering;
    return CastPlayerStateUnknown;
}

platform::Error requestError(const QString &text)
{
    return platform::Error(QStringLiteral("kFVChromecastErrorDomain"), 4, QStringLiteral("Filvano"), text);
}

} // namespace

// Leaves the manager's list so that no later message is handed to a destroyed channel. A channel
// without a manager has nothing to leave.
CastMediaChannelTls::~CastMediaChannelTls()
{
    if (m_manager)
        m_manager->removeChannel(this);
}

// Empty titles and subtitles are left out altogether, while the images array is present even when
// empty.
QJsonObject CastMediaChannelTls::mediaToJson(const CastMediaInformation &media)
{
    QJsonObject metadata{{QStringLiteral("metadataType"), 0}};
    if (!media.metadata.title.isEmpty())
        metadata.insert(QStringLiteral("title"), media.metadata.title);
    if (!media.metadata.subtitle.isEmpty())
        metadata.insert(QStringLiteral("subtitle"), media.metadata.subtitle);
    QJsonArray images;
    for (const CastImage &image : media.metadata.images)
        images.append(QJsonObject{{QStringLiteral("url"), image.url.toString(QUrl::FullyEncoded)},
                                  {QStringLiteral("width"), image.width},
                                  {QStringLiteral("height"), image.height}});
    metadata.insert(QStringLiteral("images"), images);
    // Checked before it is used as an array index: a stream type of 7 or -1 is sent as "NONE".
    const int streamType = media.streamType >= 0 && media.streamType <= 2 ? media.streamType : 0;
    return QJsonObject{{QStringLiteral("contentId"), media.contentID},
                       {QStringLiteral("streamType"), streamTypeNames[streamType]},
                       {QStringLiteral("contentType"), media.contentType},
                       {QStringLiteral("metadata"), metadata},
                       {QStringLiteral("duration"), media.streamDuration},
                       {QStringLiteral("customData"), QJsonObject::fromVariantMap(media.customData)}};
}

// The reverse of mediaToJson(). Missing fields read as empty text or zero, and a stream type text
// that is not in the table leaves the default of CastMediaInformation in place.
CastMediaInformation CastMediaChannelTls::mediaFromJson(const QJsonObject &json)
{
    CastMediaInformation media;
    media.contentID = json.value(QStringLiteral("contentId")).toString();
    const QString streamType = json.value(QStringLiteral("streamType")).toString();
    for (int type = 0; type < 3; ++type)
        if (streamType == streamTypeNames[type])
            media.streamType = type;
    media.contentType = json.value(QStringLiteral("contentType")).toString();
    media.streamDuration = json.value(QStringLiteral("duration")).toDouble();
    media.customData = json.value(QStringLiteral("customData")).toObject().toVariantMap();
    const QJsonObject metadata = json.value(QStringLiteral("metadata")).toObject();
    media.metadata.title = metadata.value(QStringLiteral("title")).toString();
    media.metadata.subtitle = metadata.value(QStringLiteral("subtitle")).toString();
    for (const QJsonValue &value : metadata.value(QStringLiteral("images")).toArray()) {
        const QJsonObject image = value.toObject();
        media.metadata.images.append(CastImage{QUrl(image.value(QStringLiteral("url")).toString()),
                                               image.value(QStringLiteral("width")).toInt(),
                                               image.value(QStringLiteral("height")).toInt()});
    }
    return media;
}

qint64 CastMediaChannelTls::sendCommand(const QString &type, QJsonObject payload)
{
    if (!m_manager)
        return -1;
    // Set last, so it replaces a "type" the caller may have put in the payload. The request id is
    // added further down, by the connection.
    payload.insert(QStringLiteral("type"), type);
    return m_manager->sendToApplication(CastChannelConnection::mediaNamespace, payload);
}

qint64 CastMediaChannelTls::requestStatus()
{
    return sendCommand(QStringLiteral("GET_STATUS"), {});
}

// A load needs no earlier status, as it starts a media session of its own. Only the newest load is
// tracked: after a second call, an answer to the first no longer counts as the load's result, and
// its failure is reported as an ordinary refused request. When nothing could be sent, the delegate
// hears of it before the -1 is returned.
qint64 CastMediaChannelTls::loadMedia(const CastMediaInformation &media, bool autoplay, double startTime)
{
    m_loadRequestID = sendCommand(QStringLiteral("LOAD"), QJsonObject{{QStringLiteral("media"), mediaToJson(media)},
                                                                     {QStringLiteral("autoplay"), autoplay},
                                                                     {QStringLiteral("currentTime"), startTime}});
    if (m_loadRequestID < 0 && m_delegate)
        m_delegate->mediaChannelDidFailToLoad(requestError(QStringLiteral("Application not connected to chromecast")));
    return m_loadRequestID;
}

// Without a status there is no session to address, so -1 comes back and the delegate is not
// called; the same holds for pause() and seekToTimeInterval().
qint64 CastMediaChannelTls::play()
{
    if (!m_status)
        return -1;
    return sendCommand(QStringLiteral("PLAY"), QJsonObject{{QStringLiteral("mediaSessionId"), m_status->mediaSessionID}});
}

qint64 CastMediaChannelTls::pause()
{
    if (!m_status)
        return -1;
    return sendCommand(QStringLiteral("PAUSE"), QJsonObject{{QStringLiteral("mediaSessionId"), m_status->mediaSessionID}});
}

// The position is in seconds and is sent as given, without being held to the duration.
qint64 CastMediaChannelTls::seekToTimeInterval(double position)
{
    if (!m_status)
        return -1;
    return sendCommand(QStringLiteral("SEEK"), QJsonObject{{QStringLiteral("mediaSessionId"), m_status->mediaSessionID},
                                                          {QStringLiteral("currentTime"), position}});
}

// With a reported position of 58 s, a duration of 60 s and 5 s passed while playing, the sum is 63
// and the result 60. When paused or buffering the reported position stands. Without a status the
// result is 0.
double CastMediaChannelTls::approximateStreamPosition() const
{
    if (!m_status)
        return 0;
    double position = m_status->streamPosition;
    // The receiver reports the position with each status; in between it moves on while playing.
    if (m_status->playerState == CastPlayerStatePlaying && m_sinceStatus.isValid())
        position += double(m_sinceStatus.elapsed()) / 1000.0;
    // A duration of 0 means no known end, so the estimate is then not capped.
    if (m_status->mediaInformation && m_status->mediaInformation->streamDuration > 0)
        position = std::min(position, m_status->mediaInformation->streamDuration);
    return position;
}

void CastMediaChannelTls::handleMessage(const QJsonObject &payload)
{
    const QString type = payload.value(QStringLiteral("type")).toString();
    const qint64 requestID = payload.value(QStringLiteral("requestId")).toInteger(-1);
    if (type == QLatin1String("MEDIA_STATUS")) {
        // The status is stored before the load is reported complete, so the delegate receives the
        // session id of the new media, and its status event comes first.
        handleStatus(payload);
        // A message without a requestId reads as -1, which is also the value for no pending load;
        // the check for 0 or more keeps the two from matching.
        if (requestID >= 0 && requestID == m_loadRequestID) {
            m_loadRequestID = -1;
            if (m_delegate)
                m_delegate->mediaChannelDidCompleteLoad(m_status ? m_status->mediaSessionID : 0);
        }
        return;
    }
    const bool failure = type == QLatin1String("LOAD_FAILED") || type == QLatin1String("LOAD_CANCELLED")
        || type == QLatin1String("INVALID_REQUEST") || type == QLatin1String("INVALID_PLAYER_STATE");
    if (!failure || !m_delegate)
        return;
    // The same failure types answer loads and other commands alike, so only the request id decides
    // which event the delegate gets.
    if (requestID >= 0 && requestID == m_loadRequestID) {
        m_loadRequestID = -1;
        m_delegate->mediaChannelDidFailToLoad(requestError(QStringLiteral("The cast device could not load the media")));
    } else {
        m_delegate->mediaChannelRequestDidFail(requestError(QStringLiteral("The cast device refused the request")));
    }
}

// Replaces the stored status as a whole, using the first entry of the list only. An empty list
// means there is no media session, after which the session commands return -1.
void CastMediaChannelTls::handleStatus(const QJsonObject &payload)
{
    const QJsonArray statuses = payload.value(QStringLiteral("status")).toArray();
    if (statuses.isEmpty()) {
        m_status.reset();
        m_mediaJson = {};
    } else {
        const QJsonObject status = statuses.first().toObject();
        CastMediaStatus next;
        next.mediaSessionID = status.value(QStringLiteral("mediaSessionId")).toInteger();
        next.playerState = playerStateFromText(status.value(QStringLiteral("playerState")).toString());
        next.streamPosition = status.value(QStringLiteral("currentTime")).toDouble();
        // Has to be worked out while m_status still holds the previous status. Media information
        // is carried over only within one session, so a new session never shows the media of the
        // old one.
        const bool sameSession = m_status && m_status->mediaSessionID == next.mediaSessionID;
        if (status.contains(QStringLiteral("media"))) {
            const QJsonObject media = status.value(QStringLiteral("media")).toObject();
            // The same media keeps the same object, so listeners see a change only when there is one.
            if (sameSession && media == m_mediaJson && m_status->mediaInformation)
                next.mediaInformation = m_status->mediaInformation;
            else
                next.mediaInformation = std::make_shared<const CastMediaInformation>(mediaFromJson(media));
            // Kept as raw JSON for comparison with the next status, which spares comparing the
            // parsed fields.
            m_mediaJson = media;
        } else if (sameSession && next.playerState != CastPlayerStateIdle) {
            // Receivers leave the media out of a status when it has not changed; an idle player
            // without media has none.
            next.mediaInformation = m_status->mediaInformation;
        } else {
            // A new session or an idle player without media: the remembered JSON goes as well, so
            // that later media is parsed anew.
            m_mediaJson = {};
        }
        m_status = next;
        // Restarts the clock together with the new position; without this, time already counted in
        // streamPosition would be added again.
        m_sinceStatus.start();
    }
    if (m_delegate)
        m_delegate->mediaChannelDidUpdateStatus();
}
