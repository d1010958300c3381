/*
 * Runs MediaCenterAPI over HTTP against local fake peers and checks both what goes out and how the
 * reply is turned into a result. Most tests set a body on a ScriptedDevice, send one blocking
 * command to it and then look at the result or at the request the peer recorded. The last test
 * uses the queued form instead, where completions arrive through the main thread and the test has
 * to pump for them.
 */
#include "RemoteFixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <atomic>

using namespace filvano::test;

namespace {

// A device that answers every request with the body the test sets.
struct ScriptedDevice {
    FakePeer peer;
    RemoteModel server;
    // Guards body, which the test writes and the peer's handler reads, so the handler may run on
    // another thread than the test.
    std::mutex mutex;
    QByteArray body;

    ScriptedDevice()
    {
        server.setIpAdres(QStringLiteral("127.0.0.1"));
        // The handler captures this, so a ScriptedDevice has to stay where it was built.
        peer.setFallback([this](const RecordedRequest &) {
            std::lock_guard lock(mutex);
            FakeResponse response;
            response.body = body;
            return response;
        });
    }
    // The body stays in force until the next call, so several requests in a row can get the same
    // answer.
    void answer(const QByteArray &reply)
    {
        std::lock_guard lock(mutex);
        body = reply;
    }
    // Blocks until the reply or the time-out, given in seconds. The port is the peer's own, so a
    // test can change the server model without losing the way to the peer.
    platform::Result<QVariant> send(MediaCenterCommand command, const QVariantMap &params = {}, double timeout = 5)
    {
        return MediaCenterAPI::synchronousRequestWithCmd(command, params, server, peer.port(), true, timeout);
    }
};

} // namespace

class MediaCenterAPITest : public RemoteTest {};

TEST_F(MediaCenterAPITest, AnAddressThatIsNoIPAddressFailsUnsent)
{
    ScriptedDevice device;
    // Names are refused just like an empty address, even localhost, which would resolve: the API
    // wants a literal IP address.
    for (const QString &address : {QString(), QStringLiteral("den-pc"), QStringLiteral("localhost")}) {
        SCOPED_TRACE(address.toStdString());
        device.server.setIpAdres(address);
        const auto result = device.send(MediaCenterCommand::Ping);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain(), QStringLiteral("kFVWMCErrorDomain"));
        EXPECT_EQ(result.error().code(), 2);
        EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Media Center address has not been set"));
    }
    // Counts over all three passes, so one request that slipped out in any of them would show.
    EXPECT_EQ(device.peer.requestCount(), 0);
}

TEST_F(MediaCenterAPITest, ReplyStatusesAndResults)
{
    ScriptedDevice device;
    struct Case {
        const char *body;
        MediaCenterCommand command;
        qint64 code; // 0: success
        // For a success this is the text under "Response", and null means the result must be an
        // invalid QVariant. For a failure it is the error's description, and null leaves the
        // description unchecked.
        const char *text;
    };
    // A failed status hands its text on as the description, or a general message when the text is
    // empty. Well-formed XML without a Response element is the same general failure with code 1,
    // while a body that does not parse gives code 8. A status other than "failed", such as
    // selectoption, counts as success even with nothing inside.
    const Case cases[] = {
        {"<Response>pong</Response>", MediaCenterCommand::Ping, 0, "pong"},
        {"<Response status=\"selectoption\"/>", MediaCenterCommand::GetVolume, 0, nullptr},
        {"<Response status=\"failed\">The disc is not in the changer</Response>", MediaCenterCommand::PlayFilvanoDisc, 1,
         "The disc is not in the changer"},
        {"<Response status=\"failed\"></Response>", MediaCenterCommand::Ping, 1, "Invalid server response"},
        {"<Other>pong</Other>", MediaCenterCommand::Ping, 1, "Invalid server response"},
        {"not xml <", MediaCenterCommand::Ping, 8, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        device.answer(c.body);
        const auto result = device.send(c.command);
        if (c.code == 0) {
            ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
            if (c.text) {
                EXPECT_EQ(result.value().toMap().value(QStringLiteral("Response")).toString(), QString::fromUtf8(c.text));
            } else {
                EXPECT_FALSE(result.value().isValid());
            }
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().code(), c.code);
            if (c.text) {
                EXPECT_EQ(result.error().localizedDescription(), QString::fromUtf8(c.text));
            }
        }
    }

    // A relayed player's failure is an error of the Dune domain.
    device.answer("<Response status=\"ok\"><command_result><param name=\"command_status\" value=\"failed\"/>"
                  "</command_result></Response>");
    // The outer status is ok here, yet the result is a failure, because the command_status inside
    // the relayed reply decides. That reply carries no description, hence the general text.
    const auto relayed = device.send(MediaCenterCommand::SendRemoteBridgeDeviceCommand,
                                     {{QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(0, {})}});
    ASSERT_FALSE(relayed.ok());
    EXPECT_EQ(relayed.error().domain(), QStringLiteral("kFVDuneErrorDomain"));
    EXPECT_EQ(relayed.error().localizedDescription(), QStringLiteral("Unknown error"));
}

TEST_F(MediaCenterAPITest, QueryCarriesTheFixedParametersEncodedAndCredentialsOnlyAsAPair)
{
    ScriptedDevice device;
    device.answer("<Response status=\"ok\"/>");
    struct Case {
        QString username, password;
        bool sent;
    };
    // Only the last case has both halves. Its password holds an ampersand, a comma and a plus,
    // which would come out split or altered if they were not encoded.
    for (const Case &c : {Case{{}, {}, false}, Case{QStringLiteral("ann"), {}, false},
                          Case{{}, QStringLiteral("pw"), false}, Case{QStringLiteral("ann"), QStringLiteral("p&w,+1"), true}}) {
        SCOPED_TRACE(c.username.toStdString() + "/" + c.password.toStdString());
        settings().setUsername(c.username);
        settings().setPassword(c.password);
        // Without this, lastRequest could show the request of the case before if this one never
        // arrived.
        device.peer.clearRequests();
        // The caller's own "command" parameter tries to replace the fixed one. The peer must still
        // see TypeKey, since otherwise a parameter could turn one command into another.
        ASSERT_TRUE(device.send(MediaCenterCommand::TypeKey, {{QStringLiteral("key"), QStringLiteral("a&b,c d/é")},
                                                              {QStringLiteral("command"), QStringLiteral("Rename")}})
                        .ok());
        const RecordedRequest request = device.peer.lastRequest();
        EXPECT_EQ(request.query.value(QStringLiteral("command")), QStringLiteral("TypeKey"));
        EXPECT_EQ(request.query.value(QStringLiteral("key")), QStringLiteral("a&b,c d/é"));
        // The decoded value above cannot tell which encoding was used, so the raw text is compared
        // too: the ampersand becomes %26, the comma %2C, the space %20 and not a plus, the slash
        // stays, and é becomes its two UTF-8 bytes.
        EXPECT_TRUE(request.rawQuery.contains(QStringLiteral("key=a%26b%2Cc%20d/%C3%A9"))) << request.rawQuery.toStdString();
        EXPECT_EQ(request.query.contains(QStringLiteral("username")), c.sent);
        EXPECT_EQ(request.query.contains(QStringLiteral("password")), c.sent);
        if (c.sent) {
            EXPECT_EQ(request.query.value(QStringLiteral("password")), c.password);
        }
        // Just the length of this value and the presence of the next two are checked, so the test
        // does not depend on the clock or the machine.
        EXPECT_EQ(request.query.value(QStringLiteral("clientcheck")).size(), 47);
        EXPECT_FALSE(request.query.value(QStringLiteral("clientdate")).isEmpty());
        EXPECT_FALSE(request.query.value(QStringLiteral("devicetype")).isEmpty());
    }
    // Never a URL or a value in the log: the query carries the password.
    EXPECT_FALSE(logged(QStringLiteral("p&w")));
    // A logged URL would hold the password in its encoded form, which the plain search above would
    // miss.
    EXPECT_FALSE(logged(QStringLiteral("p%26w")));

    // The relayed command string goes as it came.
    device.peer.clearRequests();
    device.answer("<Response status=\"ok\"><command_result/></Response>");
    // The command string is already in its final form. The raw query is compared, because a second
    // round of encoding would vanish again in the decoded value.
    const QString relay = DuneAPI::commandStringForCommand(1, {{QStringLiteral("ir_code"), QStringLiteral("A0B7BF00")}});
    ASSERT_TRUE(device.send(MediaCenterCommand::SendRemoteBridgeDeviceCommand,
                            {{QStringLiteral("commandstring"), relay}, {QStringLiteral("device"), QStringLiteral("Den")}})
                    .ok());
    EXPECT_TRUE(device.peer.lastRequest().rawQuery.contains(QStringLiteral("commandstring=") + relay));
}

TEST_F(MediaCenterAPITest, URLsBracketIPv6Literals)
{
    RemoteModel server;
    server.setIpAdres(QStringLiteral("fe80::21a:2bff:fe3c:4d5e"));
    // Without brackets the colons of the address would run into the one before the port. Reading
    // the port back as 51414 shows that the two are kept apart.
    const QUrl url = MediaCenterAPI::URLWithCommand(MediaCenterCommand::Ping, {}, server, 51414);
    EXPECT_TRUE(url.toString().startsWith(QStringLiteral("http://[fe80::21a:2bff:fe3c:4d5e]:51414/?")));
    EXPECT_EQ(url.port(), 51414);
    // The Dune URL builder has to bracket the same address on its own path.
    server.setAutodetectMediaType(true);
    EXPECT_TRUE(DuneAPI::URLStringWithCommand(0, {}, &server, false, true).startsWith(QStringLiteral("http://[fe80::")));
}

TEST_F(MediaCenterAPITest, ATimeOutIsAConnectionProblem)
{
    ScriptedDevice device;
    device.peer.injectFault(Fault::Stall, 1, 500, std::chrono::minutes(5)); // cut short when the peer stops
    // The peer stalls for minutes, so it is the client's limit of 0.3 seconds that ends the
    // request.
    const auto result = device.send(MediaCenterCommand::Ping, {}, 0.3);
    ASSERT_FALSE(result.ok());
    // Code 2 is also what an address that is no IP address gets, so the description is what tells
    // the two apart.
    EXPECT_EQ(result.error().code(), 2);
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Connection Problem"));
    EXPECT_EQ(result.error().localizedRecoverySuggestion(),
              QStringLiteral("Please ensure that the machine is on, and a user is logged into the desktop."));
}

TEST_F(MediaCenterAPITest, QueuedCommandsCompleteOnTheMainThreadAndTheThirtyFirstIsDropped)
{
    FakePeerMediaCenterPC pc;
    RemoteModel server = target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408);
    // With the gate closed no request can finish. Otherwise early ones might complete during the
    // loop and make room for the thirty-first.
    pc.gate().hold();
    std::atomic<int> completed = 0;
    bool onMain = true;
    QList<std::shared_ptr<MediaCenterAPI>> requests;
    // Indexes 0 to 29 are accepted and give a request object, while index 30 finds the queue full
    // and gives null.
    for (int i = 0; i < 31; ++i)
        requests.append(MediaCenterAPI::requestWithCmd(
            MediaCenterCommand::SendKey, {{QStringLiteral("key"), QStringLiteral("Up")}}, server, 51408, true, 0,
            [&](const QVariant &, const platform::Error &error) {
                // Once false it stays false, so a single completion on another thread fails the
                // test at the end.
                onMain = onMain && platform::DispatchQueue::isMainThread();
                EXPECT_TRUE(error.isNull()) << error.toString().toStdString();
                ++completed;
            }));
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(requests.at(i)) << i;
    EXPECT_FALSE(requests.at(30));
    // One more waits; cancelled, its completion never runs.
    ASSERT_TRUE(pumpUntil([&] { return pc.gate().waiting() == 1; }));
    // Index 29 is the last in the queue and has not reached the PC. It has to be cancelled before
    // the gate opens, or it might already have been sent.
    requests.at(29)->cancel();
    pc.gate().release();
    // Thirty accepted less one cancelled leaves 29.
    ASSERT_TRUE(pumpUntil([&] { return completed == 29; }));
    // Gives a completion of the cancelled request time to turn up, so that the count below would
    // catch it.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_EQ(completed, 29);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(pc.mediaCenter().requestCount(), 29);
}
