/*
 * Puts scanner, device manager and media channel events on one object, which turns them into
 * notifications, callbacks and stored state. Connection and player state are asked of the live
 * parts at each call, while the media, play item, volume and scan flag are members kept up to date
 * by events and calls. A load is accepted only once the device, the receiver application and the
 * channel are all there, so it has to follow a finished connection.
 */
#pragma once

#include "platform/foundation/Error.h"
#include "cast/CastSender.h"
#include "cast/FVPlayItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The one cast service: the device scan, the connection to one device with the application's
// receiver on it, the media of an FVPlayItem and its control. Main thread only; screens follow
// it through the notifications below, posted with no object.
class FVChromecastsManager final : public CastDeviceScannerListener,
                                   public CastDeviceManagerDelegate,
                                   public CastMediaChannelDelegate {
public:
    static inline const QString devicesDidChangeNotification = QStringLiteral("nChromecastManagerDevicesDidChange");
    static inline const QString mediaControlChannelDidUpdateStatusNotification =
        QStringLiteral("nChromecastMangerMediaControlChannelDidUpdateStatus");
    // Posted when the media object is replaced or cleared, after playItem() has been updated.
    static inline const QString mediaInformationDidChangeNotification =
        QStringLiteral("nChromecastManagerMediaInformationDidChange");
    static inline const QString controlVisibleDidChangeNotification =
        QStringLiteral("nChromecastManagerControlVisibleDidChange");
    static inline const QString errorDomain = QStringLiteral("kFVChromecastErrorDomain");
    enum ErrorCode : qint64 { NotConnectedError = 1, URLRequiredError = 2 };

    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    // Made on first use with the sender installed at that moment; a sender installed later does
    // not reach an existing manager.
    static FVChromecastsManager &sharedManager();
    // Tests: the next sharedManager() is a new manager on the installed sender.
    static void resetSharedManager();
    ~FVChromecastsManager() override;

    void startScan();
    void stopScan();
    bool isScanning() const;

    // The callback gets no error once the receiver application is connected, or the error of a
    // failed connect or launch.
    void connectToChromecastDevice(const CastDevice &device, Completion callback);
    void disconnect();
    // Without a connection or a URL the callback gets NotConnectedError or URLRequiredError and
    // nothing is sent; otherwise the channel's load event ends it.
    void loadMediaForPlayItem(const FVPlayItem &item, double startTime, bool autoPlay, Completion callback);
    void startPlay();
    void pausePlay();
    void setPlaybackPercent(double percent);
    void changeVolume(bool up);

    bool isChromecastControlVisible() const { return m_isChromecastControlVisible; }
    void setIsChromecastControlVisible(bool visible);

    QList<CastDevice> chromecastDevices() const;
    std::optional<CastDevice> currentDevice() const;
    bool isConnected() const;
    bool isConnectedToApp() const;
    int playerState() const;
    bool isStopped() const;
    // Not const, since each call stores the value it returns.
    double streamPosition();
    double streamDuration();
    QString statusDescription() const;
    double deviceVolume() const { return m_deviceVolume; }
    CastMediaInformationPtr mediaInformation() const { return m_mediaInformation; }
    // Status events call this too, so a value set from outside holds only until the next one.
    void setMediaInformation(const CastMediaInformationPtr &mediaInformation);
    // The item being cast; none while nothing is.
    const std::optional<FVPlayItem> &playItem() const { return m_playItem; }

    static void logFromFunction(const char *function, const QString &message);

    // The cast sender's events.
    void deviceDidComeOnline(const CastDevice &device) override;
    void deviceDidGoOffline(const CastDevice &device) override;
    void deviceManagerDidConnect() override;
    void deviceManagerDidFailToConnect(const platform::Error &error) override;
    void deviceManagerDidDisconnect(const platform::Error &error) override;
    void deviceManagerDidConnectToApplication(bool launched) override;
    void deviceManagerDidFailToConnectToApplication(const platform::Error &error) override;
    void deviceManagerDidDisconnectFromApplication(const platform::Error &error) override;
    void deviceManagerDidFailToStopApplication(const platform::Error &error) override;
    void deviceManagerVolumeDidChange(double level, bool muted) override;
    void mediaChannelDidCompleteLoad(qint64 mediaSessionID) override;
    void mediaChannelDidFailToLoad(const platform::Error &error) override;
    void mediaChannelDidUpdateStatus() override;
    void mediaChannelDidUpdateMetadata() override;
    void mediaChannelRequestDidFail(const platform::Error &error) override;

private:
    explicit FVChromecastsManager(std::shared_ptr<CastSender> sender);
    static platform::Error error(qint64 code);
    void endConnection(const std::optional<platform::Error> &error);
    void endLoad(const std::optional<platform::Error> &error);
    bool canControlPlayer() const;
    // Dropped parts live until the current event has finished with them.
    void dropDeviceManager();
    void dropMediaChannel();

    // Must stay declared above m_chromecastScanner, which the constructor's initialiser list makes
    // from it.
    std::shared_ptr<CastSender> m_sender;
    bool m_isChromecastControlVisible = false;
    double m_streamPosition = 0;
    // The last known length, kept through stops and not reset by disconnect().
    double m_streamDuration = 0;
    CastMediaInformationPtr m_mediaInformation;
    // Derived from m_mediaInformation and written together with it in setMediaInformation.
    std::optional<FVPlayItem> m_playItem;
    std::unique_ptr<CastDeviceScanner> m_chromecastScanner;
    // Set from the connect request on, before the device has answered, so a non-null pointer does
    // not mean connected.
    std::unique_ptr<CastDeviceManager> m_chromecastManager;
    // Null until the receiver application connects; m_chromecastManager gets only a plain pointer
    // to it.
    std::unique_ptr<CastMediaChannel> m_mediaControlChannel;
    // Empty when no request is waiting.
    Completion m_chromecastManagerConnectionCallback;
    Completion m_chromecastManagerLoadMediaCallback;
    // Taken from volume events; 0 before the first.
    double m_deviceVolume = 0;
    bool m_scanning = false;
};
