/*
 * Runs the process-wide cast manager against a fake receiver and checks both ends: the state,
 * notifications and errors the manager reports, and the messages the receiver recorded. Answers
 * come back asynchronously, so a test acts, pumps the main queue until the expected effect shows,
 * and then asserts. The fixture owns the receiver, the device description pointing at it and the
 * captured log lines, and it renews the manager around a test so that no connection carries over.
 * Two of the tests replace the service browser factory to cover discovery, then connect to a
 * device that was found.
 */
#include "FakeCastReceiver.h"
#include "TestEnvironment.h"
#include "platform/devices/ServiceBrowser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "cast/CastChannelConnection.h"
#include "cast/CastConfiguration.h"
#include "cast/FVChromecastsManager.h"
#include "settings/Toolbox.h"

#include <QJsonArray>
#include <QtGlobal>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

// Runs the main queue until the condition holds or 20 seconds have passed, then evaluates it once
// more, so a timeout comes back as false. Wrap it in ASSERT_TRUE where the lines after it depend
// on the effect.
bool pumpUntil(const std::function<bool()> &condition)
{
    platform::DispatchQueue::drainMain(std::chrono::seconds(20), condition);
    return condition();
}

// Counts the posts of one notification.
struct PostCounter {
    // The observer captures this, so a counter has to stay where it was built: a copy or a moved
    // object would leave the count going to the old address. Posts made before construction are
    // not counted, which is why tests create it just before the step they measure.
    explicit PostCounter(const QString &name)
        : token(platform::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const platform::Notification &) {
              ++count;
          }))
    {
    }
    int count = 0;
    // Declared after count on purpose: members are initialised in order, so count is already 0
    // when the observer is registered, and the token is destroyed before count.
    platform::NotificationToken token;
};

// Gives a test a fresh manager, a listening receiver and a log capture. The connect and load
// helpers turn the manager's completion callbacks into return values, so a test reads as a
// straight sequence.
class CastManagerTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        FVChromecastsManager::resetSharedManager();
        receiver = std::make_unique<FakeCastReceiver>(0);
        // A failed assertion here skips the test body but still runs TearDown, so TearDown must
        // cope with a set-up that stopped before the log sink was installed.
        ASSERT_TRUE(receiver->isListening()) << receiver->startError().toStdString();
        device = receiver->device();
        // The sink writes into this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        platform::setLogSink([this](const QString &line) { log.append(line); });
    }

    void TearDown() override
    {
        // The manager goes before the receiver, so the connection is given up from the manager's
        // side while its peer still exists. The queue is then drained with the log sink still in
        // place, so work already queued runs before the next test starts.
        FVChromecastsManager::resetSharedManager();
        receiver.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        platform::setLogSink({});
        TestEnvironment::TearDown();
    }

    static FVChromecastsManager &manager() { return FVChromecastsManager::sharedManager(); }

    // Waits for the completion and hands back its error. An empty optional means success, hence
    // EXPECT_FALSE(connect()) for a connection that should work. A missing completion also returns
    // empty, but is recorded as a failure of its own. The optional counter is raised once per
    // completion call, which shows whether a repeated connect is answered too.
    std::optional<platform::Error> connect(int *calls = nullptr)
    {
        bool done = false;
        std::optional<platform::Error> result;
        manager().connectToChromecastDevice(device, [&, calls](const std::optional<platform::Error> &error) {
            result = error;
            done = true;
            if (calls)
                ++*calls;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; })) << "no connect completion";
        return result;
    }

    // Like connect(): empty on success, the error otherwise, with a separate failure if no
    // completion comes. By default playback starts at 0 and at once.
    std::optional<platform::Error> load(const FVPlayItem &item, double startTime = 0, bool autoPlay = true)
    {
        bool done = false;
        std::optional<platform::Error> result;
        manager().loadMediaForPlayItem(item, startTime, autoPlay, [&](const std::optional<platform::Error> &error) {
            result = error;
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; })) << "no load completion";
        return result;
    }

    // A complete item for casting. Its plain title stays empty, and its address carries a password
    // that the log checks search for.
    static FVPlayItem streamItem()
    {
        FVPlayItem item;
        item.playItemType = PlayItemTypeCastStream;
        item.serviceId = QStringLiteral("4711");
        item.url = QUrl(QStringLiteral("http://192.0.2.5:51415/?cmd=GetPlayOptionFile&titleid=4711&password=s3cret"));
        item.chromecastTitle = QStringLiteral("The Lantern Keeper");
        item.chromecastSubtitle = QStringLiteral("Germany, 2019");
        item.chromecastCoverURL = QUrl(QStringLiteral("http://127.0.0.1/cover.jpg"));
        return item;
    }

    // Plain, case-sensitive substring search over the lines logged since SetUp.
    bool logMentions(const QString &text) const
    {
        for (const QString &line : log)
            if (line.contains(text))
                return true;
        return false;
    }

    std::unique_ptr<FakeCastReceiver> receiver;
    CastDevice device;
    QStringList log;
};

TEST_F(CastManagerTest, ConnectLaunchesThePhoneReceiverOnceAndReusesTheConnection)
{
    // The application id compared below is the one for phones, so the test means nothing if the
    // environment counts as an iPad.
    ASSERT_FALSE(Toolbox::isIPad());
    int calls = 0;
    EXPECT_FALSE(connect(&calls));
    EXPECT_TRUE(manager().isConnected());
    EXPECT_TRUE(manager().isConnectedToApp());
    const auto launches = receiver->messagesOfType(QStringLiteral("LAUNCH"));
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first().payload.value(QStringLiteral("appId")).toString(), CastConfiguration::receiverApplicationIdPhone());
    EXPECT_TRUE(launches.first().payload.contains(QStringLiteral("requestId")));
    // The platform receiver and then the application's transport were connected, and the
    // media channel asked for the status.
    ASSERT_TRUE(pumpUntil([&] { return receiver->messagesOfType(QStringLiteral("CONNECT")).size() == 2; }));
    // The receiver keeps messages in order of arrival, so the index tells which CONNECT came
    // first.
    const auto connects = receiver->messagesOfType(QStringLiteral("CONNECT"));
    EXPECT_EQ(connects.at(0).destination, CastChannelConnection::receiverID);
    EXPECT_EQ(connects.at(1).destination, FakeCastReceiver::transportID);
    EXPECT_EQ(connects.at(0).payload.value(QStringLiteral("userAgent")).toString(), CastConfiguration::clientPackageName());
    // The type alone is not enough: GET_STATUS exists in the receiver namespace of the cast
    // protocol as well, so the namespace is compared too.
    EXPECT_TRUE(pumpUntil([&] {
        for (const auto &message : receiver->messagesOfType(QStringLiteral("GET_STATUS")))
            if (message.nameSpace == CastChannelConnection::mediaNamespace)
                return true;
        return false;
    }));

    // The second call must still be answered, taking calls to 2, while the connection count and
    // the number of LAUNCH messages stay at 1.
    EXPECT_FALSE(connect(&calls));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(receiver->connectionCount(), 1);
    EXPECT_EQ(receiver->messagesOfType(QStringLiteral("LAUNCH")).size(), 1);
    EXPECT_EQ(manager().currentDevice()->friendlyName, QStringLiteral("Living Room"));
}

TEST_F(CastManagerTest, ConnectFailuresReachTheCompletion)
{
    // Destroys the receiver but keeps the device description, so the manager connects to a port
    // where nothing listens any more.
    receiver.reset();
    const std::optional<platform::Error> refused = connect();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(manager().isConnected());
}

TEST_F(CastManagerTest, LoadChecksConnectionAndAddress)
{
    // The item has a valid address, so error 1 can only be about the missing connection. Below,
    // with a connection but no address, the code is 2.
    const std::optional<platform::Error> notConnected = load(streamItem());
    ASSERT_TRUE(notConnected);
    EXPECT_TRUE(notConnected->is(FVChromecastsManager::errorDomain, 1));
    EXPECT_EQ(notConnected->localizedRecoverySuggestion(), QStringLiteral("Application not connected to chromecast"));

    ASSERT_FALSE(connect());
    FVPlayItem withoutAddress = streamItem();
    withoutAddress.url = QUrl();
    const std::optional<platform::Error> noURL = load(withoutAddress);
    ASSERT_TRUE(noURL);
    EXPECT_TRUE(noURL->is(FVChromecastsManager::errorDomain, 2));
    EXPECT_EQ(noURL->localizedRecoverySuggestion(), QStringLiteral("URL required"));
    // The missing address is caught before sending, so the receiver sees no LOAD.
    EXPECT_TRUE(receiver->messagesOfType(QStringLiteral("LOAD")).isEmpty());
}

TEST_F(CastManagerTest, LoadSendsTheItemAndRebuildsItFromTheStatus)
{
    ASSERT_FALSE(connect());
    // Created after connecting, so it counts just the change caused by the load.
    PostCounter mediaChanges(FVChromecastsManager::mediaInformationDidChangeNotification);
    FVPlayItem item = streamItem();
    // Differs from the cast title to show which one travels: the metadata must hold the cast
    // title, and this one must not come back with the rebuilt item.
    item.title = QStringLiteral("Play Title");
    EXPECT_FALSE(load(item, 12.5, true));

    const auto loads = receiver->messagesOfType(QStringLiteral("LOAD"));
    ASSERT_EQ(loads.size(), 1);
    const QJsonObject payload = loads.first().payload;
    EXPECT_EQ(loads.first().destination, FakeCastReceiver::transportID);
    EXPECT_TRUE(payload.value(QStringLiteral("autoplay")).toBool());
    EXPECT_DOUBLE_EQ(payload.value(QStringLiteral("currentTime")).toDouble(), 12.5);
    const QJsonObject media = payload.value(QStringLiteral("media")).toObject();
    EXPECT_EQ(media.value(QStringLiteral("contentType")).toString(), QStringLiteral("video/mp4"));
    EXPECT_EQ(media.value(QStringLiteral("contentId")).toString(), item.url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(media.value(QStringLiteral("streamType")).toString(), QStringLiteral("NONE"));
    // The fallback of -1 tells a missing duration from one sent as 0; the metadata type below is
    // read the same way.
    EXPECT_EQ(media.value(QStringLiteral("duration")).toDouble(-1), 0.0);
    const QJsonObject metadata = media.value(QStringLiteral("metadata")).toObject();
    EXPECT_EQ(metadata.value(QStringLiteral("metadataType")).toInt(-1), 0);
    EXPECT_EQ(metadata.value(QStringLiteral("title")).toString(), item.chromecastTitle);
    EXPECT_EQ(metadata.value(QStringLiteral("subtitle")).toString(), item.chromecastSubtitle);
    const QJsonArray images = metadata.value(QStringLiteral("images")).toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.at(0).toObject().value(QStringLiteral("width")).toInt(), 200);
    EXPECT_EQ(images.at(0).toObject().value(QStringLiteral("height")).toInt(), 100);
    const QJsonObject customData = media.value(QStringLiteral("customData")).toObject();
    // Compares the complete key set, so a field added to or dropped from the custom data fails
    // here. There is no key for the plain title.
    QStringList keys = customData.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"chromecastCoverURLStr", "chromecastSubtitle", "chromecastTitle", "playItemType",
                                 "serviceId", "urlStr"}));

    // This is the item rebuilt from the receiver's status, not the one passed to load: the service
    // id and address survive the round trip, while the plain title set above is gone.
    ASSERT_TRUE(manager().playItem());
    EXPECT_EQ(manager().playItem()->serviceId, QStringLiteral("4711"));
    EXPECT_EQ(manager().playItem()->url, item.url);
    EXPECT_TRUE(manager().playItem()->title.isEmpty());
    EXPECT_EQ(mediaChanges.count, 1);
    EXPECT_EQ(manager().playerState(), int(CastPlayerStatePlaying));
    EXPECT_EQ(manager().statusDescription(), QStringLiteral("Casting to Living Room"));
    // The stream address carries the home server's password: it never reaches the log.
    EXPECT_FALSE(logMentions(QStringLiteral("s3cret")));
    // The command name sits in the same query, so logging the address with just the password
    // masked would fail as well.
    EXPECT_FALSE(logMentions(QStringLiteral("GetPlayOptionFile")));
}

TEST_F(CastManagerTest, AFailedLoadReachesTheCompletion)
{
    ASSERT_FALSE(connect());
    // Set after connecting, so the connection itself works and the error comes from the load.
    receiver->setFailLoads(true);
    const std::optional<platform::Error> failed = load(streamItem());
    ASSERT_TRUE(failed);
    EXPECT_FALSE(manager().playItem());
    // The failure path must keep the password out of the log too, since an error message could
    // easily quote the address.
    EXPECT_FALSE(logMentions(QStringLiteral("s3cret")));
}

TEST_F(CastManagerTest, StatusUpdatesPostOnlyRealChanges)
{
    ASSERT_FALSE(connect());
    ASSERT_FALSE(load(streamItem()));
    // Both counters start after the load, so its own posts are not in the numbers below.
    PostCounter mediaChanges(FVChromecastsManager::mediaInformationDidChangeNotification);
    PostCounter statusUpdates(FVChromecastsManager::mediaControlChannelDidUpdateStatusNotification);

    // The same media again: a status, but no change of media.
    const qint64 session = receiver->messagesOfType(QStringLiteral("LOAD")).size();
    // Echoes the media object from the LOAD, so the status describes what the manager already has.
    const QJsonObject media = receiver->messagesOfType(QStringLiteral("LOAD")).first().payload.value(QStringLiteral("media")).toObject();
    receiver->sendMediaStatus(QJsonArray{QJsonObject{{"mediaSessionId", session}, {"playerState", "PLAYING"}, {"currentTime", 3.0}, {"media", media}}});
    // Waiting for the status post first gives the zero below its meaning: the message has been
    // handled and still caused no media change.
    ASSERT_TRUE(pumpUntil([&] { return statusUpdates.count == 1; }));
    EXPECT_EQ(mediaChanges.count, 0);

    // Nothing loaded any more, twice: one change.
    receiver->sendMediaStatus(QJsonArray());
    receiver->sendMediaStatus(QJsonArray());
    // One status from above plus the two empty ones makes 3, while the media goes from present to
    // absent just once.
    ASSERT_TRUE(pumpUntil([&] { return statusUpdates.count == 3; }));
    EXPECT_EQ(mediaChanges.count, 1);
    EXPECT_FALSE(manager().playItem());
    EXPECT_FALSE(manager().mediaInformation());
}

TEST_F(CastManagerTest, PlayerControlsFollowThePlayerState)
{
    ASSERT_FALSE(connect());
    // Loaded without autoplay, so the sequence starts from the paused state.
    ASSERT_FALSE(load(streamItem(), 0, false));
    EXPECT_EQ(manager().playerState(), int(CastPlayerStatePaused));
    EXPECT_EQ(manager().statusDescription(), QStringLiteral("Paused on Living Room"));

    manager().pausePlay(); // already paused: nothing
    manager().startPlay();
    // The next calls are judged by the state the manager knows, so the receiver's answer has to
    // arrive before they are made.
    ASSERT_TRUE(pumpUntil([&] { return manager().playerState() == CastPlayerStatePlaying; }));
    manager().startPlay(); // already playing: nothing
    manager().pausePlay();
    ASSERT_TRUE(pumpUntil([&] { return manager().playerState() == CastPlayerStatePaused; }));
    // Two calls of each kind, one message of each: the calls that matched the current state sent
    // nothing.
    EXPECT_EQ(receiver->messagesOfType(QStringLiteral("PLAY")).size(), 1);
    EXPECT_EQ(receiver->messagesOfType(QStringLiteral("PAUSE")).size(), 1);
}

TEST_F(CastManagerTest, SeekClampsAndNeedsADuration)
{
    ASSERT_FALSE(connect());
    ASSERT_FALSE(load(streamItem()));
    // The receiver reported no duration yet.
    manager().setPlaybackPercent(0.5);
    // Messages arrive in order: once the volume step is in, a seek would be too.
    manager().changeVolume(true);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->messagesOfType(QStringLiteral("SET_VOLUME")).isEmpty(); }));
    EXPECT_TRUE(receiver->messagesOfType(QStringLiteral("SEEK")).isEmpty());

    receiver->setMediaDuration(100.0);
    // The position is a share of the duration, so the manager must have learnt the 100 seconds
    // before the seeks start.
    ASSERT_TRUE(pumpUntil([&] { return manager().streamDuration() == 100.0; }));

    // With a duration of 100, 1.5 is held to 1 and gives 100, -0.2 is held to 0 and gives 0, and
    // 0.25 gives 25.
    const struct {
        double percent;
        double expected;
    } cases[] = {{1.5, 100.0}, {-0.2, 0.0}, {0.25, 25.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        // The count is taken before each seek, so waiting for one more makes last() the message of
        // this case and not of the previous one.
        const auto before = receiver->messagesOfType(QStringLiteral("SEEK")).size();
        manager().setPlaybackPercent(c.percent);
        ASSERT_TRUE(pumpUntil([&] { return receiver->messagesOfType(QStringLiteral("SEEK")).size() == before + 1; }));
        EXPECT_DOUBLE_EQ(receiver->messagesOfType(QStringLiteral("SEEK")).last().payload.value(QStringLiteral("currentTime")).toDouble(),
                         c.expected);
    }
}

TEST_F(CastManagerTest, VolumeStepsStopAtTheEnds)
{
    // A step is 0.1: 0.95 up would be 1.05 and stops at 1.0, 0.05 down would be -0.05 and stops at
    // 0.0, and 0.5 up gives a plain 0.6.
    const struct {
        double reported;
        bool up;
        double sent;
    } cases[] = {{0.95, true, 1.0}, {0.05, false, 0.0}, {0.5, true, 0.6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported);
        receiver->setVolume(c.reported);
        // Connecting anew makes the manager take over the volume set for this case. The step is
        // computed from that value, so the wait below must come before changeVolume.
        manager().disconnect();
        ASSERT_FALSE(connect());
        ASSERT_TRUE(pumpUntil([&] { return manager().deviceVolume() == c.reported; }));
        const auto before = receiver->messagesOfType(QStringLiteral("SET_VOLUME")).size();
        manager().changeVolume(c.up);
        ASSERT_TRUE(pumpUntil([&] { return receiver->messagesOfType(QStringLiteral("SET_VOLUME")).size() == before + 1; }));
        EXPECT_NEAR(receiver->messagesOfType(QStringLiteral("SET_VOLUME")).last().payload.value("volume").toObject().value("level").toDouble(),
                    c.sent, 1e-9);
    }
}

TEST_F(CastManagerTest, DisconnectStopsTheReceiverApplication)
{
    ASSERT_FALSE(connect());
    ASSERT_FALSE(load(streamItem()));
    manager().disconnect();
    // Checked without pumping: the manager's own state is cleared by the time disconnect()
    // returns. The STOP reaches the receiver later and has to be waited for.
    EXPECT_FALSE(manager().isConnected());
    EXPECT_FALSE(manager().playItem());
    ASSERT_TRUE(pumpUntil([&] { return receiver->messagesOfType(QStringLiteral("STOP")).size() == 1; }));
    EXPECT_EQ(receiver->messagesOfType(QStringLiteral("STOP")).first().payload.value("sessionId").toString(), FakeCastReceiver::sessionID);
}

// A dropped connection, a frame over 64 KB and a message that is no cast message each end the
// connection with an error and leave nothing cast; none of them may crash.
TEST_F(CastManagerTest, ABrokenConnectionEndsNotConnected)
{
    // Just the four-byte big-endian length, with no body behind it. 70000 is above 65536, so the
    // announced size alone must end the connection.
    QByteArray oversize(4, Qt::Uninitialized);
    qToBigEndian<quint32>(70000, oversize.data());
    QByteArray garbage(4, Qt::Uninitialized);
    // The length matches the five bytes that follow, so the frame is complete and within the
    // limit, and the failure comes from decoding its content.
    qToBigEndian<quint32>(5, garbage.data());
    garbage.append("\xff\xff\xff\xff\xff", 5);
    const struct {
        const char *name;
        std::function<void(FakeCastReceiver &)> fault;
    } cases[] = {
        {"dropped", [](FakeCastReceiver &r) { r.dropConnections(); }},
        {"oversize frame", [&](FakeCastReceiver &r) { r.sendRaw(oversize); }},
        {"undecodable", [&](FakeCastReceiver &r) { r.sendRaw(garbage); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so from the second on this also shows that it can connect
        // again after a broken connection.
        ASSERT_FALSE(connect());
        ASSERT_FALSE(load(streamItem()));
        ASSERT_TRUE(manager().playItem());
        // Made anew for each case and after the load, so the one expected post is the loss of the
        // media.
        PostCounter mediaChanges(FVChromecastsManager::mediaInformationDidChangeNotification);
        c.fault(*receiver);
        ASSERT_TRUE(pumpUntil([&] { return !manager().isConnected(); }));
        EXPECT_FALSE(manager().isConnectedToApp());
        EXPECT_FALSE(manager().playItem());
        EXPECT_EQ(mediaChanges.count, 1);
    }
}

TEST_F(CastManagerTest, ASilentReceiverLeavesTheConnectionPending)
{
    // The receiver still accepts the connection and records messages but does not answer, which
    // separates the two stages: connected to the device, not yet to its application.
    receiver->setSilent(true);
    bool done = false;
    manager().connectToChromecastDevice(device, [&](const std::optional<platform::Error> &) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return !receiver->messagesOfType(QStringLiteral("LAUNCH")).isEmpty(); }));
    // Seeing the LAUNCH proves the attempt got as far as asking for the application; without a
    // reply the completion must not have been called.
    EXPECT_FALSE(done);
    EXPECT_TRUE(manager().isConnected());
    EXPECT_FALSE(manager().isConnectedToApp());
}

TEST_F(CastManagerTest, ControlVisibilityPostsOnlyOnChange)
{
    // The control starts out hidden: true is a change, the second true is not, and false is the
    // second change.
    PostCounter changes(FVChromecastsManager::controlVisibleDidChangeNotification);
    manager().setIsChromecastControlVisible(true);
    manager().setIsChromecastControlVisible(true);
    manager().setIsChromecastControlVisible(false);
    EXPECT_EQ(changes.count, 2);
    // Idle: no position, the last duration.
    EXPECT_EQ(manager().streamPosition(), 0.0);
}

// A Bonjour browser the test drives; nothing leaves the machine.
class ScriptedBrowser : public platform::ServiceBrowser {
public:
    // Keeps a reference to the delegate, so the delegate must outlive the browser.
    explicit ScriptedBrowser(Delegate &delegate) : delegate(delegate) {}
    void searchForServicesOfType(const QString &type) override { browsedType = type; }
    // Looks the name up at once but answers through the main queue, so the delegate is not called
    // back from inside its own call to resolve. A name that was not scripted gives a
    // default-constructed service. The browser must still exist when the queued block runs.
    void resolve(const QString &name, std::chrono::seconds) override
    {
        const platform::ResolvedService service = services.value(name);
        platform::DispatchQueue::main().async([this, service] { delegate.serviceResolved(*this, service); });
    }
    void stop() override {}
    bool isSearching() const override { return !browsedType.isEmpty(); }
    QString type() const override { return browsedType; }

    Delegate &delegate;
    QString browsedType;
    QMap<QString, platform::ResolvedService> services;
};

TEST_F(CastManagerTest, TheScanFindsDevicesByTheirFriendlyName)
{
    // Borrowed pointer: the factory hands ownership to its caller, so it may be used only as long
    // as the manager keeps the browser.
    ScriptedBrowser *browser = nullptr;
    platform::ServiceBrowser::setFactory([&](platform::ServiceBrowser::Delegate &delegate) {
        auto made = std::make_unique<ScriptedBrowser>(delegate);
        browser = made.get();
        return made;
    });
    // The factory is in place before the manager is made anew, so the manager gets the scripted
    // browser whenever it asks for one.
    FVChromecastsManager::resetSharedManager();
    PostCounter deviceChanges(FVChromecastsManager::devicesDidChangeNotification);
    manager().startScan();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->browsedType, QStringLiteral("_googlecast._tcp"));

    platform::ResolvedService service;
    service.name = QStringLiteral("Chromecast-abc123");
    // The receiver's address stands second, behind an IPv6 link-local one, so simply taking the
    // first entry would fail the address check below.
    service.addresses = {QStringLiteral("fe80::1"), FakeCastReceiver::address};
    service.port = receiver->port();
    // The name shown to people comes from this record, not from the service name; the umlaut
    // checks that its bytes are read as UTF-8.
    service.txtRecords.insert(QStringLiteral("fn"), QByteArray("Küche"));
    browser->services.insert(service.name, service);
    // Finding a service gives just its name. The device appears after the manager has resolved it,
    // which answers through the main queue, hence the wait.
    browser->delegate.serviceFound(*browser, service.name);
    ASSERT_TRUE(pumpUntil([&] { return deviceChanges.count == 1; }));
    ASSERT_EQ(manager().chromecastDevices().size(), 1);
    const CastDevice found = manager().chromecastDevices().first();
    EXPECT_EQ(found.friendlyName, QStringLiteral("Küche"));
    EXPECT_EQ(found.ipAddress, FakeCastReceiver::address);

    // The device found is one the manager connects to.
    device = found;
    EXPECT_FALSE(connect());

    // Removal goes by service name, not by friendly name, and takes effect within the call, so no
    // pumping is needed.
    browser->delegate.serviceRemoved(*browser, service.name);
    EXPECT_EQ(deviceChanges.count, 2);
    EXPECT_TRUE(manager().chromecastDevices().isEmpty());
    manager().stopScan();
    FVChromecastsManager::resetSharedManager();
    // The factory refers to a local variable of this test, so it must not stay installed after the
    // test returns.
    platform::ServiceBrowser::setFactory({});
}

// Where no Bonjour daemon answers, devices configured by address are found all the same.
TEST_F(CastManagerTest, DevicesConfiguredByAddressAreFoundWithoutBonjour)
{
    // An empty browser stands for a machine without Bonjour; the scan has to go on without one.
    platform::ServiceBrowser::setFactory([](platform::ServiceBrowser::Delegate &) { return std::unique_ptr<platform::ServiceBrowser>(); });
    // Four entries, two of them usable: the first is complete, the second has no address, the
    // third has a host that is no IP address, and the last leaves out the port.
    qputenv("FILVANO_CAST_DEVICES", QStringLiteral("Living Room@%1:%2; no address@; Den@not-an-address:8009; Hall@127.0.0.7")
                                        .arg(FakeCastReceiver::address)
                                        .arg(receiver->port())
                                        .toUtf8());
    FVChromecastsManager::resetSharedManager();
    PostCounter deviceChanges(FVChromecastsManager::devicesDidChangeNotification);
    manager().startScan();
    // Read straight after startScan(), without pumping: configured devices are there when the call
    // returns.
    const QList<CastDevice> found = manager().chromecastDevices();
    // Unset before the assertions, because a failing ASSERT leaves the function at once and the
    // variable would reach later tests.
    qunsetenv("FILVANO_CAST_DEVICES");
    ASSERT_EQ(found.size(), 2);
    // One post for each device added, not one for the whole list.
    EXPECT_EQ(deviceChanges.count, 2);
    // Looked up by name, so the test does not depend on the order of the list.
    const auto living = std::find_if(found.cbegin(), found.cend(), [](const CastDevice &d) { return d.friendlyName == QLatin1String("Living Room"); });
    ASSERT_NE(living, found.cend());
    EXPECT_EQ(living->port, receiver->port());
    const auto hall = std::find_if(found.cbegin(), found.cend(), [](const CastDevice &d) { return d.friendlyName == QLatin1String("Hall"); });
    ASSERT_NE(hall, found.cend());
    // An entry without a port gets 8009, the usual cast port.
    EXPECT_EQ(hall->port, 8009);

    // The device is one the manager connects to.
    device = *living;
    EXPECT_FALSE(connect());
    manager().stopScan();
    FVChromecastsManager::resetSharedManager();
    platform::ServiceBrowser::setFactory({});
}

} // namespace
} // namespace filvano::test
