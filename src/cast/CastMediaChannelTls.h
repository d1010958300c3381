/*
 * Declares a media channel that keeps plain pointers to its device manager and its delegate and
 * owns neither. The manager links itself with attach, feeds in messages as JSON through
 * handleMessage and unlinks with detach, while callers read the stored status without sending a
 * request.
 */
#pragma once

#include "cast/CastSender.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <optional>

class CastDeviceManagerTls;

// The media namespace on the receiver application, through the device manager it was added to.
class CastMediaChannelTls final : public CastMediaChannel {
public:
    CastMediaChannelTls() = default;
    ~CastMediaChannelTls() override;

    void setDelegate(CastMediaChannelDelegate *delegate) override { m_delegate = delegate; }
    qint64 requestStatus() override;
    qint64 loadMedia(const CastMediaInformation &media, bool autoplay, double startTime) override;
    qint64 play() override;
    qint64 pause() override;
    qint64 seekToTimeInterval(double position) override;
    double approximateStreamPosition() const override;
    std::optional<CastMediaStatus> mediaStatus() const override { return m_status; }

    // The device manager's side.
    void attach(CastDeviceManagerTls *manager) { m_manager = manager; }
    // Clears only the link; the delegate and the stored status stay as they are.
    void detach() { m_manager = nullptr; }
    void handleMessage(const QJsonObject &payload);

    static QJsonObject mediaToJson(const CastMediaInformation &media);
    static CastMediaInformation mediaFromJson(const QJsonObject &json);

private:
    qint64 sendCommand(const QString &type, QJsonObject payload);
    void handleStatus(const QJsonObject &payload);

    CastDeviceManagerTls *m_manager = nullptr;
    CastMediaChannelDelegate *m_delegate = nullptr;
    // No value means there is no status to report, and FVChromecastsManager then sends neither
    // play nor pause.
    std::optional<CastMediaStatus> m_status;
    QJsonObject m_mediaJson;
    QElapsedTimer m_sinceStatus;
    qint64 m_loadRequestID = -1;
};
