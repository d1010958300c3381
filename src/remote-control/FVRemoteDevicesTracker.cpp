/*
 * Keeps the list of remote-control targets and the chosen one, and posts notifications when the
 * list, the choice or the status changes. Targets come from the settings, from the user and from
 * network discovery; a new one is checked on a one-at-a-time background queue and added on the
 * main thread. List changes go through setRemoteServers, which stores the list, finds the current
 * target again and announces the difference. Server indexes count positions in a derived list,
 * without duplicates and with bridges replaced by their devices. m_mutex guards the list and the
 * current target, and a generation counter drops cancelled work.
 */
#include "remote-control/FVRemoteDevicesTracker.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/RemoteBonjourDiscovery.h"
#include "remote-control/RemotePowerSequences.h"
#include "service/CommonReplyParsers.h"
#include "settings/RemoteControlSettings.h"

#include <QHostAddress>
#include <QVariantList>
#include <utility>

namespace {

std::unique_ptr<FVRemoteDevicesTracker> &trackerInstance()
{
    static std::unique_ptr<FVRemoteDevicesTracker> tracker;
    return tracker;
}

// Guards the creation and the reset of the shared tracker. It is not recursive, so the tracker's
// constructor must not call sharedTracker(), which holds it meanwhile.
std::mutex &instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The queue with a counter that each cancellation raises. Work remembers the number it was queued
// under and is stale once the two differ.
struct TrackerQueue {
    platform::OperationQueue *queue;
    std::atomic<quint64> generation{0};
};

TrackerQueue &trackerQueue()
{
    // Never deleted, because queued blocks and blocks waiting on the main queue hold a reference
    // to it, and they may outlast a tracker that was reset.
    static TrackerQueue *queue = [] {
        auto *q = new TrackerQueue{new platform::OperationQueue(QStringLiteral("FVRemoteDevicesTracker"))};
        // One operation at a time, so checks of new targets and the work of the power sequences
        // don't overlap.
        q->queue->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return *queue;
}

// True for targets found by discovery. These are left out of the stored list, and their wake-up
// settings are kept apart under their address.
bool isBonjourType(quint64 type)
{
    return type == quint64(RemoteType::RemoteTypeMediaCenterBonjour) || type == quint64(RemoteType::RemoteTypeTrayBonjour);
}

RemoteModelList ofType(const RemoteModelList &servers, std::initializer_list<RemoteType> types)
{
    RemoteModelList result;
    for (const RemoteModel &server : servers)
        for (RemoteType type : types)
            if (server.type() == type)
                result.append(server);
    return result;
}

platform::Error wmcError(const QString &description)
{
    return platform::Error(MediaCenterAPI::errorDomain, 2, description);
}

platform::Error wrongResponse()
{
    return wmcError(QStringLiteral("Wrong server response"));
}

// Positions in `from` of the entries that `missingIn` lacks. With A, B before and B, C after,
// "inserted" is 1, a position in the new list, and "deleted" is 0, a position in the old one.
QVariantList indexes(const RemoteModelList &from, const RemoteModelList &missingIn)
{
    QVariantList result;
    for (qsizetype i = 0; i < from.size(); ++i)
        if (!missingIn.contains(from.at(i)))
            result.append(qint64(i));
    return result;
}

} // namespace

FVRemoteDevicesTracker &FVRemoteDevicesTracker::sharedTracker()
{
    std::lock_guard lock(instanceMutex());
    auto &tracker = trackerInstance();
    if (!tracker)
        tracker.reset(new FVRemoteDevicesTracker());
    return *tracker;
}

// The order matters: cancelling raises the generation, so results still waiting for the main
// thread are dropped and can't reach the deleted tracker. The wait then covers a check that is
// already running. The mutex is taken only afterwards, as running work that calls sharedTracker()
// would otherwise block while this waits for it.
void FVRemoteDevicesTracker::resetSharedTracker()
{
    cancelServerTrackerOperations();
    // A check under way still uses the tracker it was queued by.
    trackerQueue().queue->waitUntilAllOperationsAreFinished();
    std::lock_guard lock(instanceMutex());
    trackerInstance().reset();
}

// The power sequences and the discovery get only callbacks into the tracker, not the tracker
// itself. The callbacks capture `this`, so both helpers are owned here and must not outlive it.
// Discovered servers come in through addServer without a callback, so a failed check of one is not
// reported.
FVRemoteDevicesTracker::FVRemoteDevicesTracker()
    : m_power(std::make_unique<RemotePowerSequences>(RemotePowerSequences::Host{
          [this] { return currentServer(); }, [this](int status) { setStatus(status); },
          [this] { updateCurrentServerStatusForced(true); },
          [this](RemotePowerSequences::Work work) { enqueueCancellable(std::move(work)); },
          [] { cancelServerTrackerOperations(); }})),
      m_bonjour(std::make_unique<RemoteBonjourDiscovery>(RemoteBonjourDiscovery::Host{
          [this](const RemoteModel &server) { addServer(server, nullptr); }, [this] { return remoteServers(); },
          [this] { return wmcBonjourServers(); }, [this](const RemoteModelList &servers) { removeServers(servers); }}))
{
    auto &center = platform::NotificationCenter::defaultCenter();
    m_remoteEnabledToken = center.addObserver(RemoteControlSettings::remoteEnabledDidChangeNotification, nullptr,
                                              [this](const platform::Notification &) { remoteEnabledDidChange(); });
    m_bonjourEnabledToken = center.addObserver(RemoteControlSettings::bonjourEnabledDidChangeNotification, nullptr,
                                               [this](const platform::Notification &) { bonjourEnabledDidChange(); });
}

// Defined here, where the two helper classes are complete types, as their unique_ptr members need
// for deletion.
FVRemoteDevicesTracker::~FVRemoteDevicesTracker() = default;

// --- Discovery ----------------------------------------------------------------------------------

void FVRemoteDevicesTracker::startBonjourScannersIfNeeded()
{
    m_bonjour->startBonjourScannersIfNeeded();
}

void FVRemoteDevicesTracker::stopBonjourScannersIfNeeded()
{
    m_bonjour->stopBonjourScannersIfNeeded();
}

bool FVRemoteDevicesTracker::isBrowsing() const
{
    return m_bonjour->isBrowsing();
}

void FVRemoteDevicesTracker::remoteEnabledDidChange()
{
    m_bonjour->remoteEnabledDidChange();
}

void FVRemoteDevicesTracker::bonjourEnabledDidChange()
{
    m_bonjour->bonjourEnabledDidChange();
}

QStringList FVRemoteDevicesTracker::mediaCenterNetServices() const
{
    return m_bonjour->mediaCenterNetServices();
}

QStringList FVRemoteDevicesTracker::noMediaCenterNetServices() const
{
    return m_bonjour->noMediaCenterNetServices();
}

// Raising the counter comes first, so a running block already sees itself as stale while the
// waiting ones are cancelled. The queue's own cancel can't take back a result already handed to
// the main queue; the counter does. Callbacks of cancelled work are not called.
void FVRemoteDevicesTracker::cancelServerTrackerOperations()
{
    ++trackerQueue().generation;
    trackerQueue().queue->cancelAllOperations();
}

// Index 0 is the PC itself; the others are numbered, so index 2 gives "Ext. 2" in the short form
// before translation.
QString FVRemoteDevicesTracker::extenderName(qint64 index, bool shorten)
{
    if (index == 0)
        return platform::localized(QStringLiteral("Host PC"));
    const QString base = platform::localized(shorten ? QStringLiteral("Ext.") : QStringLiteral("Media Center Extender"));
    return QStringLiteral("%1 %2").arg(base).arg(index);
}

QString FVRemoteDevicesTracker::nameForDuneRemoteConfigurationType(quint64 type)
{
    switch (type) {
    case 0: return platform::localized(QStringLiteral("Full"));
    case 1: return platform::localized(QStringLiteral("Medium"));
    case 2: return platform::localized(QStringLiteral("Simple"));
    default: return {};
    }
}

QStringList FVRemoteDevicesTracker::extenders() const
{
    QStringList names;
    // Six names, from 0 to 5, so that a position in the list equals the extender's number.
    for (int i = 0; i <= 5; ++i)
        names.append(extenderName(i, false));
    return names;
}

void FVRemoteDevicesTracker::setStatus(int status)
{
    platform::logf("New remote server status = %i", status);
    // Stored before the post, so observers that read the status get the new one. An unchanged
    // status is posted again too. Callers let go of m_mutex first, since observers may ask the
    // tracker for its servers.
    m_status = status;
    platform::NotificationCenter::defaultCenter().post(remoteStatusDidChangeNotification);
}

// --- The list ---------------------------------------------------------------------------------

void FVRemoteDevicesTracker::ensureLoaded() const
{
    // Must be called with m_mutex held. The settings are read once, at the first access; from then
    // on the list in memory counts, and it also holds the discovered servers that are not stored.
    if (m_loaded)
        return;
    m_remoteServers = RemoteModel::fromVariantList(RemoteControlSettings::shared().remoteServers());
    m_loaded = true;
}

RemoteModelList FVRemoteDevicesTracker::remoteServers() const
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    return m_remoteServers;
}

// The single way to change the list. An equal list ends here without storing or posting anything.
// Otherwise the new list is stored, the current target is matched against it and the difference is
// posted on the main thread.
void FVRemoteDevicesTracker::setRemoteServers(const RemoteModelList &servers)
{
    QVariantMap userInfo;
    {
        std::lock_guard lock(m_mutex);
        ensureLoaded();
        if (servers == m_remoteServers)
            return;
        // Taken before the list is overwritten, as the deleted positions refer to the old state.
        // Duplicates are left out but bridges count as one row, so these positions differ from
        // server indexes when a bridge is present.
        const RemoteModelList before = withoutDuplicates(m_remoteServers);
        m_remoteServers = servers;
        RemoteModelList stored;
        // Discovered servers stay in memory only; after a restart they have to be found on the
        // network again.
        for (const RemoteModel &server : servers)
            if (!isBonjourType(server.remoteType()))
                stored.append(server);
        RemoteControlSettings::shared().setRemoteServers(RemoteModel::toVariantList(stored));
        const RemoteModelList after = withoutDuplicates(servers);
        userInfo.insert(QStringLiteral("inserted"), indexes(after, before));
        userInfo.insert(QStringLiteral("deleted"), indexes(before, after));
    }
    // Called after the lock is released, because it takes m_mutex itself and may post a status. It
    // also runs before the list notification is queued, so observers of that find the current
    // target already updated.
    updateCurrentAfterListChange();
    platform::DispatchQueue::main().async([userInfo] {
        // The tracker may have been replaced (tests); the notification names the one of now.
        sharedTracker().postServersChanged(userInfo);
    });
}

// Follows the current target to its new place. If it was at index 2 and the row at index 0 is
// removed, its index becomes 1. If it is gone, the index becomes -1 and the status unreachable.
void FVRemoteDevicesTracker::updateCurrentAfterListChange()
{
    bool lost = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_currentServer)
            return;
        const RemoteModelList list = expanded(withoutDuplicates(m_remoteServers));
        qint64 found = -1;
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Matched with isSameDevice instead of equality, and the held copy is then replaced by
            // the list's entry, so that edited settings reach the current target.
            if (list.at(i).isSameDevice(*m_currentServer)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            m_currentServer.reset();
            m_currentServerIndex = -1;
            lost = true;
        } else {
            m_currentServer = list.at(found);
            m_currentServerIndex = found;
        }
    }
    if (lost)
        setStatus(RemoteStatusUnreachable);
}

// One device can be in the list several times under the same address. A server added by hand hides
// both discovered kinds, and a discovered media center hides a discovered tray. For example, a
// manual, a media center and a tray entry at one address leave just the manual one. The order of
// the rest is kept.
RemoteModelList FVRemoteDevicesTracker::withoutDuplicates(const RemoteModelList &servers)
{
    RemoteModelList result;
    for (const RemoteModel &server : servers) {
        const auto sameAddressOf = [&](RemoteType type) {
            for (const RemoteModel &other : servers)
                if (other.type() == type && other.ipAdres() == server.ipAdres())
                    return true;
            return false;
        };
        if (isBonjourType(server.remoteType()) && sameAddressOf(RemoteType::RemoteTypeMediaCenterManual))
            continue;
        if (server.type() == RemoteType::RemoteTypeTrayBonjour && sameAddressOf(RemoteType::RemoteTypeMediaCenterBonjour))
            continue;
        result.append(server);
    }
    return result;
}

// A bridge is no target itself, so its devices take its place and the indexes after it shift: a
// bridge with two devices followed by a player puts the player at index 2. A bridge without
// devices adds nothing.
RemoteModelList FVRemoteDevicesTracker::expanded(const RemoteModelList &servers)
{
    RemoteModelList result;
    for (const RemoteModel &server : servers) {
        if (server.type() == RemoteType::RemoteTypeBridgeManual) {
            if (const auto devices = server.bridgeDevices())
                result.append(*devices);
        } else {
            result.append(server);
        }
    }
    return result;
}

RemoteModelList FVRemoteDevicesTracker::wmcBonjourServers() const
{
    return ofType(remoteServers(), {RemoteType::RemoteTypeMediaCenterBonjour, RemoteType::RemoteTypeTrayBonjour});
}

RemoteModelList FVRemoteDevicesTracker::wmcManualServers() const
{
    return ofType(remoteServers(), {RemoteType::RemoteTypeMediaCenterManual});
}

RemoteModelList FVRemoteDevicesTracker::bridgeManualServers() const
{
    return ofType(remoteServers(), {RemoteType::RemoteTypeBridgeManual});
}

RemoteModelList FVRemoteDevicesTracker::duneManualServers() const
{
    return ofType(remoteServers(), {RemoteType::RemoteTypeDunePlayer});
}

RemoteModelList FVRemoteDevicesTracker::remoteServersWithoutDuplicates() const
{
    return withoutDuplicates(remoteServers());
}

RemoteModelList FVRemoteDevicesTracker::remoteServersWithoutDuplicatesAndWithBridgeDevices() const
{
    return expanded(withoutDuplicates(remoteServers()));
}

bool FVRemoteDevicesTracker::isServersFound() const
{
    return !remoteServersWithoutDuplicatesAndWithBridgeDevices().isEmpty();
}

void FVRemoteDevicesTracker::postServersChanged(const QVariantMap &userInfo)
{
    platform::NotificationCenter::defaultCenter().post(remoteServerDidChangeNotification, this, userInfo);
}

// --- The current target -----------------------------------------------------------------------

qint64 FVRemoteDevicesTracker::currentServerIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_currentServerIndex;
}

std::optional<RemoteModel> FVRemoteDevicesTracker::currentServer() const
{
    std::lock_guard lock(m_mutex);
    return m_currentServer;
}

// Answers nothing for an index outside the list, including the -1 that stands for no current
// target.
std::optional<RemoteModel> FVRemoteDevicesTracker::serverWithIndex(qint64 index) const
{
    const RemoteModelList list = remoteServersWithoutDuplicatesAndWithBridgeDevices();
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

void FVRemoteDevicesTracker::setCurrentServerIndex(qint64 index)
{
    // Looked up before the lock is taken, because the lookup locks m_mutex itself.
    const std::optional<RemoteModel> server = serverWithIndex(index);
    {
        std::lock_guard lock(m_mutex);
        // An invalid index leaves the current target alone, and choosing the same index again
        // doesn't restart its check.
        if (!server || index == m_currentServerIndex)
            return;
        m_currentServerIndex = index;
        m_currentServer = server;
    }
    // Work and requests for the former target are dropped before the new check is queued; done
    // later, the cancellation would take the new check with it.
    cancelServerTrackerOperations();
    MediaCenterAPI::cancelAllRequests();
    DuneAPI::cancelAllRequests();
    // Sent without "inserted" and "deleted", as only the choice changed and not the rows.
    postServersChanged({});
    setStatus(RemoteStatusChecking);
    updateCurrentServerStatusForced(true, true, server->isWakeOnLanEnabled() ? 1 : 15);
}

qint64 FVRemoteDevicesTracker::serverIndexWithName(const QString &name) const
{
    const RemoteModelList list = remoteServersWithoutDuplicatesAndWithBridgeDevices();
    // Searched from the end, so among servers of the same name the last one is found.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i).name() == name)
            return i;
    return notFound;
}

qint64 FVRemoteDevicesTracker::serverIndexWithName(const QString &name, quint64 remoteType) const
{
    const RemoteModelList list = remoteServersWithoutDuplicatesAndWithBridgeDevices();
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i).name() == name && list.at(i).remoteType() == remoteType)
            return i;
    return notFound;
}

bool FVRemoteDevicesTracker::isWmcServerWithIndex(qint64 index) const
{
    const auto server = serverWithIndex(index);
    return server && server->remoteType() < 2;
}

bool FVRemoteDevicesTracker::isDuneServerWithIndex(qint64 index) const
{
    const auto server = serverWithIndex(index);
    return server && server->isDune();
}

// --- Adding, replacing, removing --------------------------------------------------------------

void FVRemoteDevicesTracker::enqueue(std::function<std::function<void()>()> work)
{
    TrackerQueue &queue = trackerQueue();
    const quint64 generation = queue.generation.load();
    queue.queue->addOperation(platform::Operation::fromBlock([work = std::move(work), generation, &queue] {
        if (generation != queue.generation.load())
            return;
        std::function<void()> finish = work();
        if (!finish)
            return;
        platform::DispatchQueue::main().async([finish = std::move(finish), generation, &queue] {
            // Cancelled while the check ran: the result is dropped.
            if (generation == queue.generation.load())
                finish();
        });
    }));
}

// For long work that should stop midway: `work` gets a function that tells whether a cancellation
// came after it was queued. It has to ask for itself, as nothing interrupts a running block.
void FVRemoteDevicesTracker::enqueueCancellable(
    std::function<std::function<void()>(const std::function<bool()> &cancelled)> work)
{
    TrackerQueue &queue = trackerQueue();
    const quint64 generation = queue.generation.load();
    enqueue([work = std::move(work), generation, &queue]() -> std::function<void()> {
        return work([generation, &queue] { return generation != queue.generation.load(); });
    });
}

// Accepts a reply by product first, then by version. A null error means accepted.
platform::Error FVRemoteDevicesTracker::checkWMCVersionInResponse(const QVariantMap &response)
{
    const QString product = response.value(QStringLiteral("product")).toString();
    if (product != QLatin1String("Filvano Center") && product != QLatin1String("Filvano Desktop"))
        return wmcError(platform::localized(QStringLiteral("The remote control function requires Filvano Center.")));
    const QStringList version = response.value(QStringLiteral("version")).toString().split(QLatin1Char('.'));
    const QStringList minimum = QStringLiteral("4.0.5.107").split(QLatin1Char('.'));
    const platform::Error tooOld =
        wmcError(platform::localized(QStringLiteral("Please upgrade to Filvano Center 4.05 Build 7 or later.")));
    // A version must have exactly four parts. A missing one splits into a single empty part and so
    // counts as too old.
    if (version.size() != minimum.size())
        return tooOld;
    for (qsizetype i = 0; i < version.size(); ++i) {
        const qint64 part = version.at(i).toLongLong();
        const qint64 least = minimum.at(i).toLongLong();
        if (part != least)
            return part < least ? tooOld : platform::Error();
    }
    return {};
}

// Runs on the tracker's queue: the checks of one new target, which may fill in what the device
// reports.
platform::Error FVRemoteDevicesTracker::checkAndPrepare(RemoteModel &server) const
{
    // A copy of the list, so the lock isn't held during the slow network requests below.
    const RemoteModelList list = remoteServers();
    const auto ping = [&server](MediaCenterAPI::Credentials credentials) -> platform::Error {
        // The PC itself (extender 0) is asked at the fixed tray port, an extender at the port of
        // its own entry.
        const qint64 port = server.extender() == 0 ? RemoteModel::trayPort : server.port();
        const auto reply = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, server, port, true,
                                                                     0, credentials);
        if (!reply.ok())
            return reply.error();
        if (!RemoteStatusCheck::isPong(reply.value()))
            return wrongResponse();
        return checkWMCVersionInResponse(reply.value().toMap());
    };

    switch (server.type()) {
    case RemoteType::RemoteTypeDunePlayer: {
        // Here and in the other cases for manual targets, the search for a duplicate comes before
        // any request, so a known target is refused without waiting for the network.
        for (const RemoteModel &other : ofType(list, {RemoteType::RemoteTypeDunePlayer}))
            if (other.ipAdres() == server.ipAdres())
                return platform::Error(CommonReplyParsers::duneErrorDomain, 2,
                                       platform::localized(QStringLiteral(
                                           "You already have a player configured with this IP address")));
        platform::Error error;
        const QVariant reply = DuneAPI::synchronousRequestWithCmd(DuneCommand::Status, {}, server, true, 3, &error);
        if (!error.isNull())
            return error;
        // Passing no server makes the reply alone decide: without a "protocol_version"
        // autodetection is off, whatever the entry said before.
        server.setAutodetectMediaType(DuneAPI::shouldAutodetectMediaType(reply.toMap(), nullptr));
        return {};
    }
    case RemoteType::RemoteTypeMediaCenterBonjour:
    case RemoteType::RemoteTypeTrayBonjour: {
        // Announced on the network is not chosen by the user: the account stays home.
        if (const platform::Error error = ping(MediaCenterAPI::Credentials::Withhold); !error.isNull())
            return error;
        // The wake-up settings of a discovered server are not in the stored list. They are looked
        // up by address, as replaceServer saved them, so they come back when the server is found
        // again.
        const QVariantMap config = platform::SettingsStore::standard().value(bonjourServersConfigKey).toMap();
        if (config.contains(server.ipAdres())) {
            const QVariantMap entry = config.value(server.ipAdres()).toMap();
            server.setIsWakeOnLanEnabled(entry.value(QStringLiteral("isWakeOnLanEnabled")).toBool());
            server.setMacAdres(entry.value(QStringLiteral("mac")).toString());
            server.setTimeout(entry.value(QStringLiteral("timeout")).toLongLong());
        }
        return {};
    }
    case RemoteType::RemoteTypeBridgeManual: {
        // Two bridges may share an address if their ports differ.
        for (const RemoteModel &other : ofType(list, {RemoteType::RemoteTypeBridgeManual}))
            if (other.ipAdres() == server.ipAdres() && other.port() == server.port())
                return wmcError(platform::localized(QStringLiteral("You already have same server")));
        const auto reply =
            MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, server, server.port(), true, 0);
        if (!reply.ok())
            return reply.error();
        if (!RemoteStatusCheck::isPong(reply.value()))
            return wrongResponse();
        const auto devices = reloadBridgeDevicesForServer(server);
        if (!devices.ok())
            return devices.error();
        // An empty answer is no error, but it leaves the devices the entry already has.
        if (!devices.value().isEmpty())
            server.setBridgeDevices(devices.value());
        return {};
    }
    case RemoteType::RemoteTypeMediaCenterManual:
        // The address alone is not enough here, since one PC can be added once for each of its
        // extenders.
        for (const RemoteModel &other : ofType(list, {RemoteType::RemoteTypeMediaCenterManual}))
            if (other.ipAdres() == server.ipAdres() && other.extender() == server.extender())
                return wmcError(platform::localized(QStringLiteral("You already have same server")));
        return ping(MediaCenterAPI::Credentials::Send);
    default:
        return wrongResponse();
    }
}

void FVRemoteDevicesTracker::appendServer(const RemoteModel &server)
{
    RemoteModelList list = remoteServers();
    list.append(server);
    setRemoteServers(list);
}

// Queues the check of a new target and answers a token that the caller can set to true to abandon
// it. Bridge devices and unknown types are refused at once: nothing is queued and the callback
// doesn't run.
FVRemoteDevicesTracker::CancelToken FVRemoteDevicesTracker::addServer(const RemoteModel &server, ErrorCallback callback)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    if (server.type() == RemoteType::RemoteTypeBridgeDevice || server.remoteType() > 5)
        return cancelled;
    enqueue([this, server, callback, cancelled]() -> std::function<void()> {
        // The token is read twice: here to skip the network check, and again on the main thread in
        // case it was set while the check ran.
        if (*cancelled)
            return {};
        if (isBonjourType(server.remoteType())) {
            // Discovery can report the same server repeatedly. One that is already listed ends
            // here without a check, and the callback isn't called.
            for (const RemoteModel &other : remoteServers())
                if (other.remoteType() == server.remoteType() && other.ipAdres() == server.ipAdres())
                    return {};
        }
        // The check works on a copy, since it may fill in fields; this filled-in copy is what
        // joins the list.
        RemoteModel checked = server;
        const platform::Error error = checkAndPrepare(checked);
        return [this, checked, error, callback, cancelled] {
            if (*cancelled)
                return;
            // Added before the callback runs, so that the callback already finds the server in the
            // list.
            if (error.isNull())
                appendServer(checked);
            if (callback)
                callback(error);
        };
    });
    return cancelled;
}

// `oldServer` must equal the entry as it is in the list; if the caller's copy is out of date,
// nothing is changed and the miss is logged.
void FVRemoteDevicesTracker::replaceServer(const RemoteModel &oldServer, const RemoteModel &newServer)
{
    RemoteModelList list = remoteServers();
    const qsizetype index = list.indexOf(oldServer);
    if (index < 0) {
        platform::logLine(QStringLiteral("Cant find server in manualServers"));
        return;
    }
    // setRemoteServers doesn't store discovered servers, so their wake-up settings are saved here
    // under the address. Turning wake-up off removes the record, and the server then comes back
    // without it.
    if (isBonjourType(newServer.remoteType())) {
        platform::SettingsStore &defaults = platform::SettingsStore::standard();
        QVariantMap config = defaults.value(bonjourServersConfigKey).toMap();
        if (newServer.isWakeOnLanEnabled())
            config.insert(newServer.ipAdres(), QVariantMap{{QStringLiteral("isWakeOnLanEnabled"), true},
                                                           {QStringLiteral("mac"), newServer.macAdres()},
                                                           {QStringLiteral("timeout"), newServer.timeout()}});
        else
            config.remove(newServer.ipAdres());
        defaults.setValue(bonjourServersConfigKey, config);
        defaults.synchronize();
    }
    list.replace(index, newServer);
    setRemoteServers(list);
}

// All removals are gathered into one list change, so observers get one notification. Servers that
// are not found are logged and skipped, and the rest are still removed.
void FVRemoteDevicesTracker::removeServers(const RemoteModelList &servers)
{
    RemoteModelList list = remoteServers();
    for (const RemoteModel &server : servers) {
        const qsizetype index = list.indexOf(server);
        if (index < 0) {
            platform::logLine(QStringLiteral("Cant find server in remoteServers"));
            continue;
        }
        list.removeAt(index);
    }
    // The current target, when removed, is let go by the list change itself.
    setRemoteServers(list);
}

// Sends the new name to the server; the local entry is not changed here. Without a name, or for a
// server added by hand, nothing is queued and the callback doesn't run.
void FVRemoteDevicesTracker::renameBonjourServer(const RemoteModel &server, ErrorCallback callback)
{
    if (!isBonjourType(server.remoteType()) || server.name().isEmpty())
        return;
    enqueue([server, callback]() -> std::function<void()> {
        const auto reply = MediaCenterAPI::synchronousRequestWithCmd(
            MediaCenterCommand::Rename, {{QStringLiteral("name"), server.name()}}, server, RemoteModel::trayPort, true, 0);
        const platform::Error error = reply.ok() ? platform::Error() : reply.error();
        return [callback, error] {
            if (callback)
                callback(error);
        };
    });
}

// Like the rename, but the server is told to drop its name, so the name in `server` plays no part.
void FVRemoteDevicesTracker::resetNameForBonjourServer(const RemoteModel &server, ErrorCallback callback)
{
    if (!isBonjourType(server.remoteType()))
        return;
    enqueue([server, callback]() -> std::function<void()> {
        const auto reply = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::ResetName, {}, server,
                                                                     RemoteModel::trayPort, true, 0);
        const platform::Error error = reply.ok() ? platform::Error() : reply.error();
        return [callback, error] {
            if (callback)
                callback(error);
        };
    });
}

// Blocks during the request, so it belongs on the tracker's queue. An empty list is a valid
// answer, while a reply that is no list at all is an error.
platform::Result<RemoteModelList> FVRemoteDevicesTracker::reloadBridgeDevicesForServer(const RemoteModel &bridge) const
{
    const auto reply = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::ListRemoteBridgeDevices, {},
                                                                 bridge, bridge.port(), true, 3);
    if (!reply.ok())
        return reply.error();
    if (reply.value().typeId() != QMetaType::QVariantList)
        return wrongResponse();
    return bridgeDevicesFromResponse(reply.value(), bridge);
}

// Reports on the main thread and leaves the bridge's entry in the list as it is; storing the
// devices is up to the caller. On failure the callback gets an empty list with the error.
void FVRemoteDevicesTracker::reloadBridgeDevicesForServer(const RemoteModel &bridge, DevicesCallback callback)
{
    enqueue([this, bridge, callback]() -> std::function<void()> {
        const auto devices = reloadBridgeDevicesForServer(bridge);
        return [devices, callback] {
            if (callback)
                callback(devices.ok() ? devices.value() : RemoteModelList(),
                         devices.ok() ? platform::Error() : devices.error());
        };
    });
}

RemoteModelList FVRemoteDevicesTracker::bridgeDevicesFromResponse(const QVariant &response, const RemoteModel &bridge)
{
    // The numbers are those that nameForDuneRemoteConfigurationType names, so "DuneMedium" gives
    // 1, shown as Medium. Plain "Dune" gets the full layout.
    static const QMap<QString, quint64> layouts = {{QStringLiteral("Dune"), 0},
                                                   {QStringLiteral("DuneFull"), 0},
                                                   {QStringLiteral("DuneMedium"), 1},
                                                   {QStringLiteral("DuneSimple"), 2}};
    RemoteModelList devices;
    for (const QVariant &entry : response.toList()) {
        const QVariantMap map = entry.toMap();
        const QString name = map.value(QStringLiteral("Name")).toString();
        const QString type = map.value(QStringLiteral("Type")).toString();
        // An entry without a name or with an unlisted type is left out, and the others are still
        // taken. Types must match exactly, including upper and lower case.
        if (name.isEmpty() || type.isEmpty() || !layouts.contains(type))
            continue;
        RemoteModel device;
        device.setRemoteType(RemoteType::RemoteTypeBridgeDevice);
        device.setName(name);
        // A device has the address and port of its bridge, because it is reached through the
        // bridge; devices of one bridge therefore differ only by name and layout.
        device.setIpAdres(bridge.ipAdres());
        device.setPort(bridge.port());
        device.setDuneRemoteConfigurationType(layouts.value(type));
        devices.append(device);
    }
    return devices;
}
