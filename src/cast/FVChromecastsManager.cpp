/*
 * Runs casting as a chain of events. Connecting makes a device manager; its connect event launches
 * the receiver application, and the application's connect event makes the media channel, asks it
 * for a status and then reports success to the caller. Status events pass through
 * setMediaInformation, which rebuilds the play item and posts a notification when the media object
 * changed. The connection and load callbacks wait in members until endConnection or endLoad takes
 * them out and calls them.
 */
#include "cast/FVChromecastsManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "cast/CastConfiguration.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"

#include <algorithm>
#include <mutex>

namespace {

std::unique_ptr<FVChromecastsManager> &sharedInstance()
{
    static std::unique_ptr<FVChromecastsManager> instance;
    return instance;
}

std::mutex &sharedInstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

void post(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(name);
}

void showError(const platform::Error &error)
{
    if (!error.isNull())
        ErrorAlert::showInAlertView(error);
}

} // namespace

FVChromecastsManager &FVChromecastsManager::sharedManager()
{
    std::lock_guard lock(sharedInstanceMutex());
    std::unique_ptr<FVChromecastsManager> &instance = sharedInstance();
    if (!instance)
        instance.reset(new FVChromecastsManager(CastSender::shared()));
    return *instance;
}

void FVChromecastsManager::resetSharedManager()
{
    // Declared outside the locked block so the old manager is destroyed after the mutex is
    // released; a call to sharedManager() during its destruction would otherwise deadlock on the
    // non-recursive mutex.
    std::unique_ptr<FVChromecastsManager> old;
    {
        std::lock_guard lock(sharedInstanceMutex());
        old = std::move(sharedInstance());
    }
}

FVChromecastsManager::FVChromecastsManager(std::shared_ptr<CastSender> sender)
    : m_sender(std::move(sender)), m_chromecastScanner(m_sender->makeScanner())
{
}

// The links back to this object are cut before the channel and the manager are destroyed, so
// nothing they do on the way out can call into a half-destroyed object. The channel goes first
// because it speaks through the manager.
FVChromecastsManager::~FVChromecastsManager()
{
    if (m_chromecastScanner)
        m_chromecastScanner->removeListener(this);
    if (m_chromecastManager)
        m_chromecastManager->setDelegate(nullptr);
    if (m_mediaControlChannel)
        m_mediaControlChannel->setDelegate(nullptr);
    m_mediaControlChannel.reset();
    m_chromecastManager.reset();
}

platform::Error FVChromecastsManager::error(qint64 code)
{
    const QString suggestion = code == NotConnectedError ? QStringLiteral("Application not connected to chromecast")
                                                         : QStringLiteral("URL required");
    return platform::Error(errorDomain, code, platform::localized(QStringLiteral("Filvano")), platform::localized(suggestion));
}

void FVChromecastsManager::logFromFunction(const char *function, const QString &message)
{
    platform::logLine(QStringLiteral("%1  %2").arg(QString::fromLatin1(function), message));
}

// ---- scan

void FVChromecastsManager::startScan()
{
    // Set even without a scanner, so isScanning() tells what was asked for, not what the scanner
    // does.
    m_scanning = true;
    if (!m_chromecastScanner)
        return;
    m_chromecastScanner->addListener(this);
    m_chromecastScanner->startScan();
}

void FVChromecastsManager::stopScan()
{
    m_scanning = false;
    if (!m_chromecastScanner)
        return;
    m_chromecastScanner->stopScan();
    m_chromecastScanner->removeListener(this);
}

bool FVChromecastsManager::isScanning() const
{
    return m_scanning;
}

QList<CastDevice> FVChromecastsManager::chromecastDevices() const
{
    return m_chromecastScanner ? m_chromecastScanner->devices() : QList<CastDevice>();
}

void FVChromecastsManager::deviceDidComeOnline(const CastDevice &)
{
    post(devicesDidChangeNotification);
}

void FVChromecastsManager::deviceDidGoOffline(const CastDevice &)
{
    post(devicesDidChangeNotification);
}

// ---- connection

std::optional<CastDevice> FVChromecastsManager::currentDevice() const
{
    if (!m_chromecastManager)
        return std::nullopt;
    return m_chromecastManager->device();
}

bool FVChromecastsManager::isConnected() const
{
    return m_chromecastManager && m_chromecastManager->isConnected();
}

bool FVChromecastsManager::isConnectedToApp() const
{
    return m_chromecastManager && m_chromecastManager->isConnectedToApp();
}

void FVChromecastsManager::connectToChromecastDevice(const CastDevice &device, Completion callback)
{
    m_chromecastManagerConnectionCallback = std::move(callback);
    // Device equality looks at id, address and port: a new friendly name keeps the connection,
    // while the same id at a new address makes a new one. When already connected, the callback
    // runs before this method returns.
    if (m_chromecastManager && m_chromecastManager->device() == device && isConnected() && isConnectedToApp()) {
        endConnection(std::nullopt);
        return;
    }
    // The previous device keeps its application running; only our connection goes.
    dropMediaChannel();
    dropDeviceManager();
    m_chromecastManager = m_sender->makeDeviceManager(device, CastConfiguration::clientPackageName());
    m_chromecastManager->setDelegate(this);
    m_chromecastManager->connect();
}

// The member is emptied before the call, so the callback may start another connection and store
// its own callback without this one wiping it. A second end event finds nothing to call.
void FVChromecastsManager::endConnection(const std::optional<platform::Error> &error)
{
    Completion callback = std::move(m_chromecastManagerConnectionCallback);
    m_chromecastManagerConnectionCallback = nullptr;
    if (callback)
        callback(error);
}

void FVChromecastsManager::disconnect()
{
    if (isConnected() && isConnectedToApp())
        m_chromecastManager->stopApplication();
    // A manager exists before it is connected, so a connection still being made is closed here
    // too.
    if (m_chromecastManager)
        m_chromecastManager->disconnect();
    // The manager goes before the media is cleared, so listeners to the notification already see
    // isConnected() as false.
    dropDeviceManager();
    setMediaInformation(nullptr);
    dropMediaChannel();
}

// Moving the pointer out makes the manager count as gone at once, while the queued empty block
// keeps the object alive until the main queue drops it. Disconnect events arrive from inside the
// manager, and destroying it there would return into freed memory. The shared_ptr keeps the block
// copyable.
void FVChromecastsManager::dropDeviceManager()
{
    if (!m_chromecastManager)
        return;
    m_chromecastManager->setDelegate(nullptr);
    std::shared_ptr<CastDeviceManager> dropped(std::move(m_chromecastManager));
    platform::DispatchQueue::main().async([dropped] {});
}

// Delayed like the manager, since the channel's own events can lead here, for example when a load
// callback calls disconnect().
void FVChromecastsManager::dropMediaChannel()
{
    if (!m_mediaControlChannel)
        return;
    m_mediaControlChannel->setDelegate(nullptr);
    std::shared_ptr<CastMediaChannel> dropped(std::move(m_mediaControlChannel));
    platform::DispatchQueue::main().async([dropped] {});
}

// The connection callback stays pending here until the application answers.
void FVChromecastsManager::deviceManagerDidConnect()
{
    const QString application = Toolbox::isIPad() ? CastConfiguration::receiverApplicationIdTablet()
                                                  : CastConfiguration::receiverApplicationIdPhone();
    m_chromecastManager->launchApplication(application);
}

void FVChromecastsManager::deviceManagerDidFailToConnect(const platform::Error &error)
{
    endConnection(error);
}

// The channel must be added to the manager before requestStatus, which travels through it. The
// callback comes last, so the caller may load media from within it.
void FVChromecastsManager::deviceManagerDidConnectToApplication(bool)
{
    m_mediaControlChannel = m_sender->makeMediaChannel();
    m_mediaControlChannel->setDelegate(this);
    m_chromecastManager->addChannel(m_mediaControlChannel.get());
    m_mediaControlChannel->requestStatus();
    endConnection(std::nullopt);
}

void FVChromecastsManager::deviceManagerDidFailToConnectToApplication(const platform::Error &error)
{
    endConnection(error);
}

void FVChromecastsManager::deviceManagerDidDisconnect(const platform::Error &error)
{
    disconnect();
    showError(error);
}

void FVChromecastsManager::deviceManagerDidDisconnectFromApplication(const platform::Error &error)
{
    disconnect();
    if (!error.isNull())
        logFromFunction(__func__, error.toString());
}

void FVChromecastsManager::deviceManagerDidFailToStopApplication(const platform::Error &error)
{
    showError(error);
}

void FVChromecastsManager::deviceManagerVolumeDidChange(double level, bool)
{
    m_deviceVolume = level;
}

// ---- media

void FVChromecastsManager::loadMediaForPlayItem(const FVPlayItem &item, double startTime, bool autoPlay, Completion callback)
{
    m_chromecastManagerLoadMediaCallback = std::move(callback);
    if (!isConnected() || !isConnectedToApp() || !m_mediaControlChannel) {
        endLoad(error(NotConnectedError));
        return;
    }
    if (item.url.isEmpty()) {
        endLoad(error(URLRequiredError));
        return;
    }
    CastMediaInformation media;
    if (!item.chromecastTitle.isEmpty())
        media.metadata.title = item.chromecastTitle;
    if (!item.chromecastSubtitle.isEmpty())
        media.metadata.subtitle = item.chromecastSubtitle;
    if (!item.chromecastCoverURL.isEmpty())
        media.metadata.images.append(CastImage{item.chromecastCoverURL, 200, 100});
    // The stream address carries the home server's password: the receiver needs it whole.
    media.contentID = item.url.toString(QUrl::FullyEncoded);
    media.streamType = CastMediaStreamTypeNone;
    media.contentType = QStringLiteral("video/mp4");
    // No length is given here; streamDuration() reads it from the status later.
    media.streamDuration = 0;
    // The item travels with the media, and setMediaInformation rebuilds it from the custom data in
    // the status.
    media.customData = FVPlayItem::customDataFromPlayItem(item).value_or(QVariantMap());
    m_mediaControlChannel->loadMedia(media, autoPlay, startTime);
}

// Cleared before the call as in endConnection, so the callback may start the next load.
void FVChromecastsManager::endLoad(const std::optional<platform::Error> &error)
{
    Completion callback = std::move(m_chromecastManagerLoadMediaCallback);
    m_chromecastManagerLoadMediaCallback = nullptr;
    if (callback)
        callback(error);
}

void FVChromecastsManager::mediaChannelDidCompleteLoad(qint64)
{
    endLoad(std::nullopt);
}

void FVChromecastsManager::mediaChannelDidFailToLoad(const platform::Error &error)
{
    logFromFunction(__func__, error.toString());
    endLoad(error);
}

void FVChromecastsManager::mediaChannelDidUpdateStatus()
{
    const std::optional<CastMediaStatus> status = m_mediaControlChannel ? m_mediaControlChannel->mediaStatus() : std::nullopt;
    // The media is updated first, so listeners to the status notification find mediaInformation()
    // and playItem() current. That notification follows even when the media stayed the same.
    setMediaInformation(status ? status->mediaInformation : nullptr);
    post(mediaControlChannelDidUpdateStatusNotification);
}

void FVChromecastsManager::mediaChannelDidUpdateMetadata()
{
    const std::optional<CastMediaStatus> status = m_mediaControlChannel ? m_mediaControlChannel->mediaStatus() : std::nullopt;
    setMediaInformation(status ? status->mediaInformation : nullptr);
}

void FVChromecastsManager::mediaChannelRequestDidFail(const platform::Error &error)
{
    showError(error);
}

void FVChromecastsManager::setMediaInformation(const CastMediaInformationPtr &mediaInformation)
{
    // Compares pointers, so a status with the same media object neither parses the custom data
    // again nor posts.
    if (mediaInformation == m_mediaInformation)
        return;
    m_mediaInformation = mediaInformation;
    // Media without custom data still gives an item, with type 0 and empty fields; only a null
    // pointer gives none.
    m_playItem = m_mediaInformation ? FVPlayItem::playItemFromCustomData(m_mediaInformation->customData) : std::nullopt;
    post(mediaInformationDidChangeNotification);
}

// ---- player

bool FVChromecastsManager::canControlPlayer() const
{
    // False until the channel holds a status, even with the application connected.
    return isConnected() && isConnectedToApp() && m_mediaControlChannel && m_mediaControlChannel->mediaStatus();
}

int FVChromecastsManager::playerState() const
{
    if (!m_mediaControlChannel)
        return CastPlayerStateUnknown;
    const std::optional<CastMediaStatus> status = m_mediaControlChannel->mediaStatus();
    return status ? status->playerState : CastPlayerStateUnknown;
}

bool FVChromecastsManager::isStopped() const
{
    const int state = playerState();
    return state == CastPlayerStateUnknown || state == CastPlayerStateIdle;
}

void FVChromecastsManager::startPlay()
{
    if (canControlPlayer() && playerState() == CastPlayerStatePaused)
        m_mediaControlChannel->play();
}

void FVChromecastsManager::pausePlay()
{
    const int state = playerState();
    // Buffering counts as running, so a pause asked for during a stall is sent too.
    if (canControlPlayer() && (state == CastPlayerStatePlaying || state == CastPlayerStateBuffering))
        m_mediaControlChannel->pause();
}

// The percent is a fraction from 0 to 1: 0.25 of a 3600-second stream seeks to 900, while 25 is
// clamped to 1 and seeks to 3600. Without a known duration no seek is sent.
void FVChromecastsManager::setPlaybackPercent(double percent)
{
    if (!isConnected() || !isConnectedToApp() || !m_mediaControlChannel)
        return;
    const double fraction = std::clamp(percent, 0.0, 1.0);
    const double duration = streamDuration();
    if (duration > 0)
        m_mediaControlChannel->seekToTimeInterval(fraction * duration);
}

void FVChromecastsManager::changeVolume(bool up)
{
    if (!m_chromecastManager)
        return;
    // Steps by a tenth within 0 to 1: from 0.95, up gives 1.05, clamped to 1. This method does not
    // write m_deviceVolume; that follows when the device manager reports the change.
    const double level = std::clamp(m_deviceVolume + (up ? 0.1 : -0.1), 0.0, 1.0);
    m_chromecastManager->setDeviceVolume(level);
}

double FVChromecastsManager::streamPosition()
{
    m_streamPosition = isStopped() || !m_mediaControlChannel ? 0 : m_mediaControlChannel->approximateStreamPosition();
    return m_streamPosition;
}

double FVChromecastsManager::streamDuration()
{
    // The last known duration is kept while stopped or while the status has no media, unlike the
    // position, which falls to 0.
    if (isStopped() || !m_mediaControlChannel)
        return m_streamDuration;
    const std::optional<CastMediaStatus> status = m_mediaControlChannel->mediaStatus();
    if (status && status->mediaInformation)
        m_streamDuration = status->mediaInformation->streamDuration;
    return m_streamDuration;
}

QString FVChromecastsManager::statusDescription() const
{
    const std::optional<CastDevice> device = currentDevice();
    const QString name = device ? device->friendlyName : QString();
    QString format;
    switch (playerState()) {
    case CastPlayerStateUnknown:
    case CastPlayerStateIdle:
    case CastPlayerStatePlaying:
        format = QStringLiteral("Casting to %@");
        break;
    case CastPlayerStatePaused:
        format = QStringLiteral("Paused on %@");
        break;
    case CastPlayerStateBuffering:
        format = QStringLiteral("Buffering on %@");
        break;
    // playerState() is a plain int, so a value outside the enum ends here with an empty text.
    default:
        return {};
    }
    // The name goes in after translation, so the lookup uses the fixed text and a translation may
    // place the name where its grammar needs it.
    return platform::localized(format).replace(QStringLiteral("%@"), name);
}

void FVChromecastsManager::setIsChromecastControlVisible(bool visible)
{
    if (visible == m_isChromecastControlVisible)
        return;
    m_isChromecastControlVisible = visible;
    post(controlVisibleDidChangeNotification);
}
