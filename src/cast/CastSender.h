#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

// What the cast manager needs of a cast sender: a device scanner, a device manager per device
// and a media channel on the receiver application. All calls and events are on the main thread.

struct CastDevice {
    QString deviceID;
    QString friendlyName;
    QString ipAddress;
    quint16 port = 8009;

    bool operator==(const CastDevice &other) const
    {
        return deviceID == other.deviceID && ipAddress == other.ipAddress && port == other.port;
    }
};

struct CastImage {
    QUrl url;
    int width = 0;
    int height = 0;
};

// Generic metadata: title, subtitle and images.
struct CastMediaMetadata {
    QString title;
    QString subtitle;
    QList<CastImage> images;
};

enum CastMediaStreamType : int { CastMediaStreamTypeNone = 0, CastMediaStreamTypeBuffered = 1, CastMediaStreamTypeLive = 2 };

struct CastMediaInformation {
    QString contentID;
    int streamType = CastMediaStreamTypeNone;
    QString contentType;
    CastMediaMetadata metadata;
    double streamDuration = 0;
    QVariantMap customData;
};
// Shared and never changed once made: the channel hands out the same object while the receiver
// reports the same media, so identity says whether the media changed.
using CastMediaInformationPtr = std::shared_ptr<const CastMediaInformation>;

enum CastPlayerState : int {
    CastPlayerStateUnknown = 0,
    CastPlayerStateIdle = 1,
    CastPlayerStatePlaying = 2,
    CastPlayerStatePaused = 3,
    CastPlayerStateBuffering = 4,
};

struct CastMediaStatus {
    qint64 mediaSessionID = 0;
    int playerState = CastPlayerStateUnknown;
    double streamPosition = 0;
    CastMediaInformationPtr mediaInformation;
};

class CastDeviceScannerListener {
public:
    virtual ~CastDeviceScannerListener() = default;
    virtual void deviceDidComeOnline(const CastDevice &) {}
    virtual void deviceDidGoOffline(const CastDevice &) {}
};

class CastDeviceScanner {
public:
    virtual ~CastDeviceScanner() = default;
    virtual void addListener(CastDeviceScannerListener *listener) = 0;
    virtual void removeListener(CastDeviceScannerListener *listener) = 0;
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;
    virtual QList<CastDevice> devices() const = 0;
};

class CastDeviceManagerDelegate {
public:
    virtual ~CastDeviceManagerDelegate() = default;
    virtual void deviceManagerDidConnect() {}
    virtual void deviceManagerDidFailToConnect(const platform::Error &) {}
    virtual void deviceManagerDidDisconnect(const platform::Error &) {}
    virtual void deviceManagerDidConnectToApplication(bool /*launched*/) {}
    virtual void deviceManagerDidFailToConnectToApplication(const platform::Error &) {}
    virtual void deviceManagerDidDisconnectFromApplication(const platform::Error &) {}
    virtual void deviceManagerDidFailToStopApplication(const platform::Error &) {}
    virtual void deviceManagerDidReceiveApplicationStatus() {}
    virtual void deviceManagerVolumeDidChange(double /*level*/, bool /*muted*/) {}
};

class CastMediaChannel;

// The connection to one device. Events go to the delegate; the manager may be destroyed only
// outside its own events.
class CastDeviceManager {
public:
    virtual ~CastDeviceManager() = default;
    virtual void setDelegate(CastDeviceManagerDelegate *delegate) = 0;
    virtual void connect() = 0;
    virtual void disconnect() = 0;
    virtual void launchApplication(const QString &applicationID) = 0;
    virtual void stopApplication() = 0;
    // The channel speaks to the receiver application through this manager from now on.
    virtual void addChannel(CastMediaChannel *channel) = 0;
    virtual void setDeviceVolume(double level) = 0;
    virtual CastDevice device() const = 0;
    virtual bool isConnected() const = 0;
    virtual bool isConnectedToApp() const = 0;
};

class CastMediaChannelDelegate {
public:
    virtual ~CastMediaChannelDelegate() = default;
    virtual void mediaChannelDidCompleteLoad(qint64 /*mediaSessionID*/) {}
    virtual void mediaChannelDidFailToLoad(const platform::Error &) {}
    virtual void mediaChannelDidUpdateStatus() {}
    virtual void mediaChannelDidUpdateMetadata() {}
    virtual void mediaChannelRequestDidFail(const platform::Error &) {}
};

class CastMediaChannel {
public:
    virtual ~CastMediaChannel() = default;
    virtual void setDelegate(CastMediaChannelDelegate *delegate) = 0;
    // Each request returns its id, or -1 when it could not be sent.
    virtual qint64 requestStatus() = 0;
    virtual qint64 loadMedia(const CastMediaInformation &media, bool autoplay, double startTime) = 0;
    virtual qint64 play() = 0;
    virtual qint64 pause() = 0;
    virtual qint64 seekToTimeInterval(double position) = 0;
    virtual double approximateStreamPosition() const = 0;
    virtual std::optional<CastMediaStatus> mediaStatus() const = 0;
};

// Makes the parts above; the application's own sender speaks TLS to the devices.
class CastSender {
public:
    virtual ~CastSender() = default;
    virtual std::unique_ptr<CastDeviceScanner> makeScanner() = 0;
    virtual std::unique_ptr<CastDeviceManager> makeDeviceManager(const CastDevice &device,
                                                                 const QString &clientPackageName) = 0;
    virtual std::unique_ptr<CastMediaChannel> makeMediaChannel() = 0;

    // The installed sender; without one, ours.
    static std::shared_ptr<CastSender> shared();
    // Tests: an empty pointer puts ours back.
    static void install(std::shared_ptr<CastSender> sender);
};
