/*
 * Turns button tags into commands for the current remote target. A tag is looked up in the key
 * table, which decides whether the button is enabled, whether it repeats while held and what is
 * sent; sendKeyWithTag then picks the media center or the Dune route. A failed send normally leads
 * to failed(), which cancels pending work and checks the target again. The power and home buttons
 * choose by the tracker's status between sending a key, asking first and starting a wake sequence.
 * That status is shared with the tracker, and RemoteStatusChecking blocks the buttons meanwhile.
 */
#include "remote-control/KeySender.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/EventClock.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/MediaCenterAPI.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantList>
#include <optional>

namespace {

QMutex &tableMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty means not read yet, which differs from a table that was read and has no keys. Hold
// tableMutex() while using the reference.
std::optional<QVariantMap> &table()
{
    static std::optional<QVariantMap> keys;
    return keys;
}

// The last entry with the tag wins. remoteKeys() takes the table lock itself and the mutex is not
// recursive, so this must not be called with the lock held.
QVariantMap entryForTag(const QString &array, int tag)
{
    QVariantMap found;
    for (const QVariant &entry : KeySender::remoteKeys().value(array).toList()) {
        const QVariantMap map = entry.toMap();
        // Without the contains test an entry lacking a tag would convert to 0 and match tag 0.
        if (map.contains(QStringLiteral("tag")) && map.value(QStringLiteral("tag")).toLongLong() == tag)
            found = map;
    }
    return found;
}

} // namespace

QVariantMap KeySender::remoteKeys()
{
    QMutexLocker lock(&tableMutex());
    if (!table()) {
        const auto read = platform::PropertyList::readResource(QStringLiteral("KeySender"));
        if (!read.ok())
            platform::logLine(QStringLiteral("KeySender.plist not readable: ") + read.error().toString());
        // A failed read is stored as an empty map, so the resource is not read again on each
        // lookup; an invalid value given to setRemoteKeys clears that.
        table() = read.ok() ? read.value().toMap() : QVariantMap();
    }
    return *table();
}

// A valid value replaces the table, and an invalid one makes the next remoteKeys() read the
// resource again.
void KeySender::setRemoteKeys(const QVariant &keys)
{
    QMutexLocker lock(&tableMutex());
    if (keys.isValid())
        table() = keys.toMap();
    else
        table().reset();
}

QVariantMap KeySender::wmcKeyInfoForTag(int tag)
{
    return entryForTag(QStringLiteral("wmcKeys"), tag);
}

QVariantMap KeySender::duneKeyInfoForTag(int tag)
{
    return entryForTag(QStringLiteral("duneKeys"), tag);
}

QString KeySender::wmcKeyNameForTag(int tag)
{
    return wmcKeyInfoForTag(tag).value(QStringLiteral("name")).toString();
}

QString KeySender::duneIrCodeForTag(int tag)
{
    return duneKeyInfoForTag(tag).value(QStringLiteral("name")).toString();
}

QString KeySender::customButtonNameForTag(int tag)
{
    if (tag < customButtonTagBase)
        return {};
    const std::optional<RemoteModel> current = FVRemoteDevicesTracker::sharedTracker().currentServer();
    if (!current || !current->customButtons())
        return {};
    const QVariantList buttons = *current->customButtons();
    // The remainder is the button's position in the target's list: customButtonTagBase itself
    // gives 0 and the next tag gives 1. A position past the end gives an empty name, so nothing is
    // sent for it.
    const int index = tag % customButtonTagBase;
    if (index >= buttons.size())
        return {};
    return buttons.at(index).toMap().value(QStringLiteral("Name")).toString();
}

// The media center entry is tried before the Dune one. An entry without a selector, like an
// unknown tag, gives the plain key press.
QString KeySender::selectorNameForTag(int tag)
{
    for (const QVariantMap &entry : {wmcKeyInfoForTag(tag), duneKeyInfoForTag(tag)}) {
        if (!entry.isEmpty())
            return entry.value(QStringLiteral("selector"), QStringLiteral("keyPressed:")).toString();
    }
    return QStringLiteral("keyPressed:");
}

bool KeySender::keyShouldBeRepeated(int tag)
{
    const QVariantMap wmc = wmcKeyInfoForTag(tag);
    // A media center entry settles the answer even when it has no repeat value, which reads as
    // false; the Dune entry is then not consulted.
    if (!wmc.isEmpty())
        return wmc.value(QStringLiteral("repeat")).toBool();
    return duneKeyInfoForTag(tag).value(QStringLiteral("repeat")).toBool();
}

// --- The sender -----------------------------------------------------------------------------------

namespace {

bool containsStatus(const QVariant &list, int status)
{
    for (const QVariant &value : list.toList())
        if (value.toInt() == status)
            return true;
    return false;
}

FVRemoteDevicesTracker &senderTracker()
{
    return FVRemoteDevicesTracker::sharedTracker();
}

// The tracker's queue is cancelled along with the requests, so a status check already under way
// cannot overwrite the status a caller sets next.
void cancelMediaCenterWork()
{
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
    MediaCenterAPI::cancelAllRequests();
}

void cancelDuneWork()
{
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
    DuneAPI::cancelAllRequests();
}

void postAction(int action)
{
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStartNotification,
                                                       nullptr, QVariantMap{{QStringLiteral("action"), action}});
}

} // namespace

KeySender::KeySender() : m_context(std::make_unique<QObject>()) {}

KeySender &KeySender::sharedSender()
{
    // Allocated once and not deleted, so the this captured by timers and request callbacks stays
    // valid until the process ends.
    static KeySender *sender = new KeySender();
    return *sender;
}

void KeySender::reset()
{
    stopTimer();
    m_request.reset();
}

// A media center entry takes precedence over a Dune entry with the same tag, and a tag in neither
// table is disabled. Custom buttons skip the table and need a target that is ready or in standby.
bool KeySender::isKeyEnabled(int tag)
{
    const int status = senderTracker().status();
    if (status == RemoteStatusChecking)
        return false;
    if (tag >= customButtonTagBase)
        return status == RemoteStatusReady || status == RemoteStatusStandby;
    QVariantMap entry = wmcKeyInfoForTag(tag);
    if (entry.isEmpty())
        entry = duneKeyInfoForTag(tag);
    if (entry.isEmpty())
        return false;
    const QVariant wakeStatuses = entry.value(QStringLiteral("wakeOnLanRequiredStatuses"));
    // Wake-on-LAN can only add statuses. With wake statuses [0] and enabled statuses [1], an
    // unreachable target (0) enables the key if it has Wake-on-LAN on; otherwise the key waits for
    // ready (1).
    if (!wakeStatuses.toList().isEmpty()) {
        const auto current = senderTracker().currentServer();
        if (current && current->isWakeOnLanEnabled() && containsStatus(wakeStatuses, status))
            return true;
    }
    return containsStatus(entry.value(QStringLiteral("enabledStatuses")), status);
}

void KeySender::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Deletion is deferred because this can run inside the timer's own callback.
    m_timer->deleteLater();
    m_timer = nullptr;
    m_heldTag = -1;
}

// A running timer means a repeating key is held, and further presses are ignored until it is
// released. A repeating key is sent at once, again after repeatDelayMs and then at intervals of
// repeatIntervalMs; other keys start no timer and are sent once per press.
void KeySender::keyPressed(int tag)
{
    if (m_timer)
        return;
    // There is no keyboard click on a desktop.
    if (keyShouldBeRepeated(tag)) {
        m_heldTag = tag;
        m_timer = new platform::ClockTimer([this] { delayTimerFired(); }, m_context.get());
        m_timer->start(repeatDelayMs);
    }
    sendKeyWithTag(tag);
}

void KeySender::keyReleased(int tag)
{
    // Releasing a different key must not end the repeat of the held one.
    if (m_timer && m_heldTag == tag)
        stopTimer();
}

void KeySender::delayTimerFired()
{
    if (!m_timer)
        return;
    // stopTimer() is not used here because it would also clear m_heldTag, which the repeat timer
    // still needs.
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = new platform::ClockTimer([this] { repeatTimerFired(); }, m_context.get());
    repeatTimerFired();
}

void KeySender::repeatTimerFired()
{
    if (!m_timer)
        return;
    const int tag = m_heldTag;
    // Armed before the send: if something reacting to the send calls reset(), m_timer is null
    // afterwards and could no longer be started here.
    m_timer->start(repeatIntervalMs);
    sendKeyWithTag(tag);
}

// The order matters. Cancelling after the new check was queued would drop that check too, and the
// check must be forced because an unforced one returns while the status is RemoteStatusChecking.
void KeySender::failed(bool dune)
{
    if (dune)
        cancelDuneWork();
    else
        cancelMediaCenterWork();
    senderTracker().setStatus(RemoteStatusChecking);
    senderTracker().updateCurrentServerStatusForced(true);
}

// Tries the media center name, then the Dune code, then the custom button, and sends at most one
// command. The notification goes out first, even if there is no target or nothing matches the tag.
void KeySender::sendKeyWithTag(int tag)
{
    platform::NotificationCenter::defaultCenter().post(remoteWillSendKeyNotification);
    const QVariantMap wmcEntry = wmcKeyInfoForTag(tag);
    const QString wmcName = wmcEntry.value(QStringLiteral("name")).toString();
    const QString duneCode = duneIrCodeForTag(tag);
    const QString buttonName = customButtonNameForTag(tag);
    const std::optional<RemoteModel> server = senderTracker().currentServer();
    if (!server)
        return;
    const bool bridged = server->type() == RemoteType::RemoteTypeBridgeDevice;
    const QVariantMap device{{QStringLiteral("device"), server->name().isNull() ? QString() : server->name()}};
    const auto showAndFail = [this](bool dune) {
        return [this, dune](const QVariant &, const platform::Error &error) {
            if (error.isNull())
                return;
            ErrorAlert::showInAlertView(error);
            failed(dune);
        };
    };

    if (!wmcName.isEmpty()) {
        // The target's own port is used only while the status is ready; in any other status,
        // including checking, the key goes to trayPort.
        const qint64 port = senderTracker().status() == RemoteStatusReady ? server->port() : RemoteModel::trayPort;
        const double timeout = wmcEntry.contains(QStringLiteral("timeout"))
            ? wmcEntry.value(QStringLiteral("timeout")).toDouble()
            : 3.0;
        // Keys marked doNotHandleCallback drop their error: no alert is shown and the status is
        // not checked again.
        const bool handle = !wmcEntry.value(QStringLiteral("doNotHandleCallback")).toBool();
        m_request = MediaCenterAPI::requestWithCmd(
            MediaCenterCommand::SendKey, {{QStringLiteral("key"), wmcName}}, *server, port, true, timeout,
            [this, handle](const QVariant &, const platform::Error &error) {
                m_request.reset();
                if (error.isNull() || !handle)
                    return;
                ErrorAlert::showInAlertView(error);
                failed(false);
            });
        return;
    }
    if (!duneCode.isEmpty()) {
        const QVariantMap irParams{{QStringLiteral("ir_code"), duneCode}};
        // A bridged player is reached through its media center, so the IR command is packed into a
        // string and sent with the device's name. A Dune player gets it directly, and for other
        // target types a Dune code sends nothing.
        if (bridged) {
            QVariantMap params = device;
            params.insert(QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(int(DuneCommand::IRCode), irParams));
            MediaCenterAPI::requestWithCmd(MediaCenterCommand::SendRemoteBridgeDeviceCommand, params, *server,
                                           server->port(), true, 0, showAndFail(true));
        } else if (server->type() == RemoteType::RemoteTypeDunePlayer) {
            DuneAPI::requestWithCmd(DuneCommand::IRCode, irParams, *server, true, 0, showAndFail(true));
        }
        return;
    }
    if (!buttonName.isEmpty()) {
        QVariantMap params{{QStringLiteral("button"), buttonName}};
        if (bridged)
            params.insert(device);
        MediaCenterAPI::requestWithCmd(MediaCenterCommand::SendCustomButton, params, *server,
                                       bridged ? server->port() : RemoteModel::trayPort, true, 0, showAndFail(true));
    }
}

void KeySender::askToSuspend(const QString &message, int tag, bool mediaCenter)
{
    Presenter::Alert alert;
    alert.title = QStringLiteral("Filvano");
    alert.message = platform::localized(message);
    alert.actions.append({platform::localized(QStringLiteral("Cancel")), Presenter::Action::Style::Cancel, {}});
    alert.actions.append({platform::localized(QStringLiteral("Suspend")), Presenter::Action::Style::Default,
                          [this, tag, mediaCenter] {
                              // Cancelled on confirmation, so choosing Cancel leaves running work
                              // alone. It must precede sendKeyWithTag, or it would cancel the
                              // suspend key itself. The Dune path has already cancelled before
                              // asking.
                              if (mediaCenter)
                                  cancelMediaCenterWork();
                              // Set before the key is sent, so a media center suspend key goes to
                              // trayPort even if the target was ready.
                              senderTracker().setStatus(RemoteStatusChecking);
                              sendKeyWithTag(tag);
                              postAction(3);
                              // The target gets suspendWaitMs to go down before the action is
                              // reported as stopped and a forced check replaces the checking
                              // status.
                              platform::EventClock::singleShot(suspendWaitMs, m_context.get(), [] {
                                  platform::NotificationCenter::defaultCenter().post(
                                      FVRemoteDevicesTracker::remoteActionDidStopNotification);
                                  senderTracker().updateCurrentServerStatusForced(true);
                              });
                          }});
    alert.defaultAction = 0;
    Presenter::showAlert(alert);
}

// A target that answers is suspended after a question, and an unreachable one is woken. While a
// check runs the press is ignored.
void KeySender::wmcPowerButtonPressed(int tag)
{
    switch (senderTracker().status()) {
    case RemoteStatusReady:
    case RemoteStatusStandby:
        askToSuspend(QStringLiteral("This will suspend your Media Center. Would you like to do that?"), tag, true);
        break;
    case RemoteStatusUnreachable:
        cancelMediaCenterWork();
        senderTracker().setStatus(RemoteStatusChecking);
        senderTracker().startWMCFromSleepStateIfResponds(true);
        break;
    default:
        break;
    }
}

void KeySender::wmcHomeButtonPressed(int tag)
{
    // Cancels in every status, even when nothing is sent afterwards. Standby starts the media
    // center from its tray state, while a ready one simply gets the key.
    cancelMediaCenterWork();
    const int status = senderTracker().status();
    if (status == RemoteStatusStandby) {
        senderTracker().setStatus(RemoteStatusChecking);
        senderTracker().startWMCFromTrayStateIfResponds(true);
    } else if (status == RemoteStatusReady) {
        sendKeyWithTag(tag);
    }
}

// Unlike the media center button, this starts nothing for an unreachable target: the wake sequence
// here needs standby.
void KeySender::dunePowerButtonPressed(int tag)
{
    cancelDuneWork();
    const int status = senderTracker().status();
    if (status == RemoteStatusReady) {
        askToSuspend(QStringLiteral("This will suspend your device. Would you like to do that?"), tag, false);
    } else if (status == RemoteStatusStandby) {
        senderTracker().setStatus(RemoteStatusChecking);
        senderTracker().startDuneFromStandByState(true);
    }
}
