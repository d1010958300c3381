/*
 * Plays three kinds of remote-controlled device on loopback addresses: a media-center PC, a bridge
 * with devices behind it, and a Dune player. A constructor binds its ports through bindSomewhere()
 * and then installs a handler that turns a request into an XML reply, with the device's state
 * guarded by a mutex. Media-center and bridge requests must first pass clientCheckHolds(). Dune
 * commands end in duneParams(), whether sent straight to a player or relayed by a bridge, and
 * change that player's state there. Destructors stop the peers before the state their handlers
 * point to goes away.
 */
#include "FakePeerRemoteDevices.h"

#include "platform/foundation/Crypto.h"
#include "remote-control/RemoteConfiguration.h"
#include "remote-control/RemoteModel.h"

#include <QMap>
#include <stdexcept>

namespace filvano::test {

namespace {

// Calls the observer, read under the device's lock, outside that lock.
void notify(std::mutex &mutex, const DeviceRequestObserver &observer, quint16 port, const RecordedRequest &request)
{
    // Working on a copy lets another thread replace the observer during the call, and lets the
    // observer use state() or setState(), which take this same non-recursive mutex.
    DeviceRequestObserver current;
    {
        std::lock_guard lock(mutex);
        current = observer;
    }
    if (current)
        current(port, request);
}

} // namespace

// --- Gate ---------------------------------------------------------------------------------------

void RequestGate::hold()
{
    // Affects requests that reach pass() from now on; those already through are not called back.
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void RequestGate::release()
{
    {
        // The inner scope frees the mutex before the waiters are woken, so they can take it at
        // once.
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

void RequestGate::pass()
{
    std::unique_lock lock(m_mutex);
    // Counting and waiting share one lock, so waiting() never sees a request that walks through an
    // open gate, just those really held.
    ++m_waiting;
    // The condition is tested again on waking, so a stray wake-up, or a hold() that follows
    // release() quickly, keeps the request here.
    m_changed.wait(lock, [this] { return !m_held; });
    --m_waiting;
}

int RequestGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

namespace {

QString attribute(const QString &name, const QString &value)
{
    // The leading space lets attributes be chained right after a tag name. Escaping covers double
    // quotes, so a value cannot end its attribute early; the name goes in as given.
    return u' ' + name + QStringLiteral("=\"") + value.toHtmlEscaped() + u'"';
}

FakeResponse xml(const QString &body)
{
    FakeResponse response;
    response.body = (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body).toUtf8();
    return response;
}

FakeResponse ok(const QString &inner = {})
{
    return xml(QStringLiteral("<Response status=\"ok\">") + inner + QStringLiteral("</Response>"));
}

FakeResponse failure(const QString &text)
{
    // The text is escaped here, whereas ok() takes markup and inserts it untouched.
    return xml(QStringLiteral("<Response status=\"error\">") + text.toHtmlEscaped() + QStringLiteral("</Response>"));
}

QString buttonsXml(const QVariantList &buttons)
{
    QString inner;
    for (const QVariant &button : buttons) {
        inner += QStringLiteral("<Button");
        const QVariantMap map = button.toMap();
        // A QVariantMap iterates by key, so the attributes come out sorted by name, not in the
        // order the test set them.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            inner += attribute(it.key(), it.value().toString());
        inner += QStringLiteral("/>");
    }
    return inner;
}

// The proof every media-center command must carry.
bool clientCheckHolds(const RecordedRequest &request)
{
    // The expected sum is the MD5 of the client text followed by the date the request itself
    // carries, so it differs from date to date. An empty date fails before any sum is compared.
    const QString date = request.query.value(QStringLiteral("clientdate"));
    return !date.isEmpty()
        && request.query.value(QStringLiteral("clientcheck"))
               == platform::md5sum(RemoteConfiguration::mediaCenterClientText() + date);
}

// One Dune command on a player: its "param" elements.
QString duneParams(FakeDunePlayerState &player, const QList<QPair<QString, QString>> &items)
{
    // If "cmd" is repeated the last one counts, and a repeated parameter likewise keeps its last
    // value. The log line keeps them all in order: cmd=ir_code followed by ir_code=X is logged as
    // "cmd=ir_code&ir_code=X".
    QString command;
    QString line;
    QMap<QString, QString> params;
    for (const auto &[name, value] : items) {
        if (name == QLatin1String("cmd"))
            command = value;
        else
            params.insert(name, value);
        line += (line.isEmpty() ? QString() : QStringLiteral("&")) + name + u'=' + value;
    }
    // Logged before the outcome is decided, so failed and unknown commands show up too.
    player.commands.append(line);

    const auto param = [](const QString &name, const QString &value) -> QString {
        return QStringLiteral("<param") + attribute(QStringLiteral("name"), name)
            + attribute(QStringLiteral("value"), value) + QStringLiteral("/>");
    };
    QString result;
    // A one-shot failure: the flag is cleared as it is used, the command has no effect on the
    // player, and the reply still goes on to report the unchanged player state.
    if (player.failNext) {
        player.failNext = false;
        result += param(QStringLiteral("command_status"), QStringLiteral("failed"));
        if (!player.failDescription.isEmpty())
            result += param(QStringLiteral("error_description"), player.failDescription);
    } else {
        // The power code toggles: from "file_playback" it leads to "standby", and sent again, to
        // "navigator". With an empty powerCode nothing toggles. Any other ir_code leaves the state
        // alone and is still answered "ok", because the last branch lets it through.
        if (command == QLatin1String("ir_code") && !player.powerCode.isEmpty()
            && params.value(QStringLiteral("ir_code")) == player.powerCode)
            player.playerState = player.playerState == QLatin1String("standby") ? QStringLiteral("navigator")
                                                                                 : QStringLiteral("standby");
        else if (command == QLatin1String("start_file_playback") || command == QLatin1String("launch_media_url"))
            player.playerState = QStringLiteral("file_playback");
        else if (command == QLatin1String("start_dvd_playback"))
            player.playerState = QStringLiteral("dvd_playback");
        else if (command == QLatin1String("start_bluray_playback"))
            player.playerState = QStringLiteral("bluray_playback");
        else if (command != QLatin1String("status") && command != QLatin1String("ir_code"))
            return param(QStringLiteral("command_status"), QStringLiteral("failed"))
                + param(QStringLiteral("error_description"), QStringLiteral("Unknown command"));
        // An unknown command has already returned above, with neither player state nor protocol
        // version in its reply.
        result += param(QStringLiteral("command_status"), QStringLiteral("ok"));
    }
    result += param(QStringLiteral("player_state"), player.playerState);
    // Zero stands for a player that does not report a version, so the element is left out.
    if (player.protocolVersion > 0)
        result += param(QStringLiteral("protocol_version"), QString::number(player.protocolVersion));
    return result;
}

// Runs `make` with `preferred`, then 127.N.<third>.<last> for N = 1, 2, ... until it binds.
template <typename Make>
void bindSomewhere(const QString &preferred, Make make)
{
    QStringList parts = preferred.split(QLatin1Char('.'));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (attempt > 0 && parts.size() == 4)
            parts[1] = QString::number(attempt);
        // A std::runtime_error from `make` means "try the next address"; any other exception
        // leaves the function. `make` must therefore bind all it needs or throw.
        try {
            make(attempt == 0 ? preferred : parts.join(QLatin1Char('.')));
            return;
        } catch (const std::runtime_error &) {
        }
    }
    throw std::runtime_error("fake device: no loopback address with free ports");
}

} // namespace

// --- Media-center PC ----------------------------------------------------------------------------

struct FakePeerMediaCenterPC::Private {
    QString address;
    std::unique_ptr<FakePeer> tray;
    QMap<int, std::shared_ptr<FakePeer>> mediaCenters; // by extender
    mutable std::mutex mutex;
    State state;
    RequestGate gate;
    DeviceRequestObserver observer;

    // `extender` is -1 for the tray; from 0 up it is the offset of the media center's port.
    FakeResponse answer(const RecordedRequest &request, int extender);
};

FakeResponse FakePeerMediaCenterPC::Private::answer(const RecordedRequest &request, int extender)
{
    // The observer hears of a request before the gate, so a test learns of it while it is still
    // held. Neither step keeps the state mutex, so setState() works meanwhile and the reply is
    // built from the state as it is after release.
    notify(mutex, observer, quint16(extender < 0 ? RemoteModel::trayPort : RemoteModel::mediaCenterPort + extender), request);
    gate.pass();
    if (!clientCheckHolds(request))
        return failure(QStringLiteral("Client check failed"));
    const QString command = request.query.value(QStringLiteral("command"));
    std::lock_guard lock(mutex);
    if (extender >= 0) {
        // The media center answers only while it runs.
        if (!state.mediaCenterRunning) {
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        }
        // An extender is pinged on its own port when it is added, so its reply names the edition.
        if (command == QLatin1String("Ping"))
            return xml(QStringLiteral("<Response") + attribute(QStringLiteral("product"), state.product)
                       + attribute(QStringLiteral("version"), state.version) + QStringLiteral(">pong</Response>"));
        if (command == QLatin1String("PlayFilvanoTitle"))
            return ok(QStringLiteral("<Disc Number=\"1\" Name=\"Disc 1\"/><Disc Number=\"2\" Name=\"Disc 2\"/>"));
        // Acknowledged without any effect on the state. Names are compared with case, so
        // "playfilvanomovie" matches just as spelled here.
        static const QStringList plain = {QStringLiteral("SendKey"), QStringLiteral("PlayFilvanoDisc"),
                                          QStringLiteral("playfilvanomovie"), QStringLiteral("PlayFilvanoEpisode"),
                                          QStringLiteral("GetVolume")};
        if (plain.contains(command))
            return ok();
        return failure(QStringLiteral("Unknown command"));
    }
    // "custombuttons" tells the client whether ListCustomButtons has anything to return.
    if (command == QLatin1String("Ping"))
        return xml(QStringLiteral("<Response") + attribute(QStringLiteral("product"), state.product)
                   + attribute(QStringLiteral("version"), state.version)
                   + attribute(QStringLiteral("custombuttons"), state.customButtons.isEmpty() ? QStringLiteral("False")
                                                                                              : QStringLiteral("True"))
                   + QStringLiteral(">pong</Response>"));
    // This command and Rename change the state and then fall through to the list below for their
    // "ok". Taken out of that list, they would still take effect but be answered as unknown.
    // Starting the media center is what makes its ports answer instead of dropping connections.
    if (command == QLatin1String("StartWindowsMediaCenter"))
        state.mediaCenterRunning = true;
    if (command == QLatin1String("Rename"))
        state.computerName = request.query.value(QStringLiteral("name"));
    if (command == QLatin1String("ListCustomButtons"))
        return ok(buttonsXml(state.customButtons));
    static const QStringList plain = {
        QStringLiteral("PoweredOn"), QStringLiteral("StartWindowsMediaCenter"), QStringLiteral("Rename"),
        QStringLiteral("ResetName"), QStringLiteral("SendKey"), QStringLiteral("TypeKey"),
        QStringLiteral("MouseMove"), QStringLiteral("MouseClick"), QStringLiteral("Selected"),
        QStringLiteral("SendCustomButton")};
    if (plain.contains(command))
        return ok();
    return failure(QStringLiteral("Unknown command"));
}

FakePeerMediaCenterPC::FakePeerMediaCenterPC(const QString &address, QList<int> extenders)
    : d(std::make_unique<Private>())
{
    // All ports must be free on one address. The peers are built in locals, so if a later port is
    // taken the earlier ones are closed again and the next address is tried. Extenders 1 and 2
    // give ports 51408, 51409 and 51410; extender 6 would land on the tray's 51414.
    bindSomewhere(address, [&](const QString &candidate) {
        auto tray = std::make_unique<FakePeer>(candidate, quint16(51414));
        QMap<int, std::shared_ptr<FakePeer>> centers;
        for (int extender : QList<int>{0} + extenders)
            centers.insert(extender, std::make_shared<FakePeer>(candidate, quint16(51408 + extender)));
        d->address = candidate;
        d->tray = std::move(tray);
        d->mediaCenters = centers;
    });
    Private *p = d.get();
    d->tray->setFallback([p](const RecordedRequest &request) { return p->answer(request, -1); });
    for (auto it = d->mediaCenters.cbegin(); it != d->mediaCenters.cend(); ++it) {
        const int extender = it.key();
        it.value()->setFallback([p, extender](const RecordedRequest &request) { return p->answer(request, extender); });
    }
}

FakePeerMediaCenterPC::~FakePeerMediaCenterPC()
{
    // The gate opens first, since a handler blocked in pass() could not finish. The explicit stops
    // matter because members are destroyed in reverse order: gate, state and mutex would go before
    // the peers whose handlers use them.
    d->gate.release();
    d->tray->stop();
    for (const auto &peer : std::as_const(d->mediaCenters))
        peer->stop();
}

QString FakePeerMediaCenterPC::address() const
{
    return d->address;
}

FakePeer &FakePeerMediaCenterPC::tray()
{
    return *d->tray;
}

FakePeer &FakePeerMediaCenterPC::mediaCenter(int extender)
{
    // value() gives a null pointer for an extender that was not passed to the constructor.
    const auto peer = d->mediaCenters.value(extender);
    if (!peer)
        throw std::out_of_range("no such extender");
    return *peer;
}

FakePeerMediaCenterPC::State FakePeerMediaCenterPC::state() const
{
    std::lock_guard lock(d->mutex);
    return d->state;
}

void FakePeerMediaCenterPC::setState(const State &state)
{
    std::lock_guard lock(d->mutex);
    // Replaces the whole state, so a change made by a request between a test's state() and
    // setState() is lost.
    d->state = state;
}

RequestGate &FakePeerMediaCenterPC::gate()
{
    return d->gate;
}

QList<QPair<quint16, RecordedRequest>> FakePeerMediaCenterPC::requests() const
{
    // Grouped by port, the tray first and then the media centers by rising extender, so this is
    // not the order of arrival across ports. The observer can show that order.
    QList<QPair<quint16, RecordedRequest>> all;
    for (const RecordedRequest &request : d->tray->requests())
        all.append({d->tray->port(), request});
    for (const auto &peer : std::as_const(d->mediaCenters))
        for (const RecordedRequest &request : peer->requests())
            all.append({peer->port(), request});
    return all;
}

void FakePeerMediaCenterPC::setRequestObserver(DeviceRequestObserver observer)
{
    // An empty function turns observing off. A call that notify() has already copied may still run
    // after this returns.
    std::lock_guard lock(d->mutex);
    d->observer = std::move(observer);
}

void FakePeerMediaCenterPC::clearRequests()
{
    d->tray->clearRequests();
    for (const auto &peer : std::as_const(d->mediaCenters))
        peer->clearRequests();
}

// --- Remote bridge ------------------------------------------------------------------------------

std::optional<FakeResponse> answerBridgeDeviceCommand(const QString &command, const RecordedRequest &request,
                                                      FakePeerRemoteBridge::Device *device)
{
    static const QStringList known = {QStringLiteral("Selected"), QStringLiteral("SendCustomButton"),
                                      QStringLiteral("ListCustomButtons"), QStringLiteral("SendRemoteBridgeDeviceCommand")};
    // No value means "not a device command", which leaves the caller to answer it. A missing
    // device is an error just for the commands listed above. The caller must hold the lock that
    // guards `device`, since a relayed command changes its player.
    if (!known.contains(command))
        return std::nullopt;
    if (!device)
        return failure(QStringLiteral("Unknown device"));
    if (command == QLatin1String("ListCustomButtons"))
        return ok(buttonsXml(device->customButtons));
    if (command != QLatin1String("SendRemoteBridgeDeviceCommand"))
        return ok();
    // The command string arrives as one value; inside it the player's own query.
    QList<QPair<QString, QString>> items;
    // Splitting at the first equals sign keeps later ones in the value: "url=a?b=c" gives "url"
    // and "a?b=c". A piece without one becomes a name with an empty value, as left(-1) returns the
    // whole string. An empty command string still yields one empty pair, which duneParams() treats
    // as an unknown command.
    for (const QString &pair : request.query.value(QStringLiteral("commandstring")).split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        items.append({pair.left(equals), equals < 0 ? QString() : pair.mid(equals + 1)});
    }
    // The outer status is "ok" even when the player refuses; its own failure is in the inner
    // "command_status".
    return ok(QStringLiteral("<command_result>") + duneParams(device->player, items) + QStringLiteral("</command_result>"));
}

struct FakePeerRemoteBridge::Private {
    QString address;
    std::unique_ptr<FakePeer> peer;
    mutable std::mutex mutex;
    QList<Device> devices;

    FakeResponse answer(const RecordedRequest &request);
};

FakeResponse FakePeerRemoteBridge::Private::answer(const RecordedRequest &request)
{
    if (!clientCheckHolds(request))
        return failure(QStringLiteral("Client check failed"));
    const QString command = request.query.value(QStringLiteral("command"));
    const QString deviceName = request.query.value(QStringLiteral("device"));
    // Held until the reply is built, because `device` points into the list that setDevices()
    // replaces.
    std::lock_guard lock(mutex);
    Device *device = nullptr;
    // The loop runs to the end, so of devices sharing a name the last one is used.
    for (Device &candidate : devices)
        if (candidate.name == deviceName)
            device = &candidate;
    // Ping and the device list are answered without regard to `device`, so they work with no
    // device named.
    if (command == QLatin1String("Ping"))
        return xml(QStringLiteral("<Response product=\"Filvano Home Server\" version=\"2.1.1\">pong</Response>"));
    if (command == QLatin1String("ListRemoteBridgeDevices")) {
        QString inner;
        for (const Device &entry : std::as_const(devices))
            inner += QStringLiteral("<Device") + attribute(QStringLiteral("Name"), entry.name)
                + attribute(QStringLiteral("Type"), entry.type) + QStringLiteral("/>");
        return ok(inner);
    }
    if (std::optional<FakeResponse> reply = answerBridgeDeviceCommand(command, request, device))
        return *reply;
    return failure(QStringLiteral("Unknown command"));
}

FakePeerRemoteBridge::FakePeerRemoteBridge(const QString &address) : d(std::make_unique<Private>())
{
    bindSomewhere(address, [&](const QString &candidate) {
        // The address is stored after the peer is bound, so it names the one that succeeded.
        d->peer = std::make_unique<FakePeer>(candidate, quint16(51415));
        d->address = candidate;
    });
    Private *p = d.get();
    d->peer->setFallback([p](const RecordedRequest &request) { return p->answer(request); });
}

FakePeerRemoteBridge::~FakePeerRemoteBridge()
{
    // Stopped here because the mutex and the devices, declared after the peer, would otherwise be
    // destroyed before it.
    d->peer->stop();
}

QString FakePeerRemoteBridge::address() const
{
    return d->address;
}

FakePeer &FakePeerRemoteBridge::peer()
{
    return *d->peer;
}

QList<FakePeerRemoteBridge::Device> FakePeerRemoteBridge::devices() const
{
    std::lock_guard lock(d->mutex);
    // The copy includes each device's player, so the commands relayed to it can be read from its
    // log.
    return d->devices;
}

void FakePeerRemoteBridge::setDevices(const QList<Device> &devices)
{
    std::lock_guard lock(d->mutex);
    // Replaces the players as well, with their states and logged commands.
    d->devices = devices;
}

// --- Dune player --------------------------------------------------------------------------------

struct FakePeerDunePlayer::Private {
    QString address;
    std::unique_ptr<FakePeer> peer;
    mutable std::mutex mutex;
    FakeDunePlayerState state;
    DeviceRequestObserver observer;
};

FakePeerDunePlayer::FakePeerDunePlayer(const QString &address, quint16 port) : d(std::make_unique<Private>())
{
    // Port 0 selects the configured Dune port.
    const quint16 bound = port ? port : RemoteConfiguration::dunePort();
    bindSomewhere(address, [&](const QString &candidate) {
        d->peer = std::make_unique<FakePeer>(candidate, bound);
        d->address = candidate;
    });
    Private *p = d.get();
    d->peer->route(QStringLiteral("GET"), QStringLiteral("/cgi-bin/do"), [p, bound](const RecordedRequest &request) {
        // Must come before the lock below: notify() takes the same mutex and would deadlock under
        // it.
        notify(p->mutex, p->observer, bound, request);
        std::lock_guard lock(p->mutex);
        // queryItems is a list of pairs, so order and repeated names reach the command log.
        return xml(QStringLiteral("<command_result>") + duneParams(p->state, request.queryItems)
                   + QStringLiteral("</command_result>"));
    });
}

FakePeerDunePlayer::~FakePeerDunePlayer()
{
    d->peer->stop();
}

QString FakePeerDunePlayer::address() const
{
    return d->address;
}

FakePeer &FakePeerDunePlayer::peer()
{
    return *d->peer;
}

FakeDunePlayerState FakePeerDunePlayer::state() const
{
    std::lock_guard lock(d->mutex);
    return d->state;
}

void FakePeerDunePlayer::setState(const FakeDunePlayerState &state)
{
    std::lock_guard lock(d->mutex);
    // Also replaces the command log, which is part of the state.
    d->state = state;
}

void FakePeerDunePlayer::setRequestObserver(DeviceRequestObserver observer)
{
    std::lock_guard lock(d->mutex);
    d->observer = std::move(observer);
}

} // namespace filvano::test
