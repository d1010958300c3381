/*
 * Drives the HTTP transport against a local fake peer and checks which replies count as data, how
 * failures are named and which URLs may be contacted at all. The fixture points the service
 * endpoint at the peer, because the URL rules depend on the endpoint; without that the peer's
 * plain http address would be refused. Tests then set up routes or faults on the peer, make
 * blocking calls, and compare the result with the number of requests that arrived. Refusals, bad
 * statuses and broken connections each have their own error code, so the tests check the code and
 * not just the failure.
 */
#include "FakePeer.h"

#include "platform/foundation/Log.h"
#include "service/HTTPTransport.h"
#include "service/ServiceConfiguration.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

FakeResponse plain(int status, const QByteArray &body)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.contentType = QStringLiteral("application/octet-stream");
    return response;
}

// The peer stands in for the service on loopback, so the URLs it serves may be fetched.
class HTTPTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceConfiguration::setEndpoint(QUrl(peer.baseUrl() + "/Default.aspx")); }
    // The endpoint is a process-wide setting, so it must not outlast the fixture.
    void TearDown() override { ServiceConfiguration::reset(); }

    // A member rather than a local, so it is running before SetUp asks for its address and is
    // still there during TearDown.
    FakePeer peer;
};

// An error or redirect page used to be handed on as data, so one that read as an empty list
// emptied the catalogue.
TEST_F(HTTPTransportTest, OnlyA2xxReplyIsData)
{
    // Valid XML that reads as a successful empty list. The failing statuses send it too, so the
    // status alone can be the reason for refusing it.
    const QByteArray list = "<?xml version=\"1.0\"?><Response status=\"ok\"><Titles/></Response>";
    struct Case {
        int status;
        bool data;
    };
    const Case cases[] = {{200, true}, {204, true}, {302, false}, {304, false}, {404, false}, {500, false}, {503, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // The handler refers to the row and the list by reference, which works because the request
        // below blocks until it is done.
        peer.route("GET", "/file", [&](const RecordedRequest &) {
            FakeResponse response = plain(c.status, c.status == 204 ? QByteArray() : list);
            if (c.status == 302)
                response.headers.insert(QStringLiteral("Location"), peer.baseUrl() + "/elsewhere");
            return response;
        });
        QStringList lines;
        platform::setLogSink([&lines](const QString &line) { lines.append(line); });
        const auto result = HTTPTransport::sendSynchronousRequestWithURL(QUrl(peer.baseUrl() + "/file"));
        // The sink refers to the local list and is removed before the checks, since a failing
        // ASSERT leaves the function at once.
        platform::setLogSink({});
        if (c.data) {
            ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
            EXPECT_EQ(result.value(), c.status == 204 ? QByteArray() : list);
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().is(HTTPTransport::errorDomain, HTTPTransport::BadStatus));
        // The status travels in the user info, as the error code only says that it was a bad one.
        EXPECT_EQ(result.error().userInfo().value(HTTPTransport::statusKey).toLongLong(), c.status);
        // The log tells what came: the status and how the body begins.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QString::number(c.status))) << lines.first().toStdString();
        if (c.status != 304) { // never has a body
            EXPECT_TRUE(lines.first().contains(QStringLiteral("<Titles/>"))) << lines.first().toStdString();
        }
        // Redirects are not followed.
        EXPECT_EQ(peer.requestCount("/elsewhere"), 0);
    }
}

TEST_F(HTTPTransportTest, DownloadRetriesABadConnection)
{
    peer.route("GET", "/cover.jpg", [](const RecordedRequest &) { return plain(200, "jpeg"); });
    QStringList lines;
    platform::setLogSink([&lines](const QString &line) { lines.append(line); });
    // Breaks one connection only, so the second attempt gets through.
    peer.injectFault(Fault::DropBeforeResponse, 1);
    const auto result = HTTPTransport::dataWithContentsOfURL(QUrl(peer.baseUrl() + "/cover.jpg"), 3);
    platform::setLogSink({});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), QByteArray("jpeg"));
    // The dropped attempt counts as well: one lost and one answered make two. Only the retry
    // leaves a log line.
    EXPECT_EQ(peer.requestCount("/cover.jpg"), 2);
    EXPECT_EQ(lines, QStringList({"Bad connection, retrying..."}));

    // Three faults are queued for two allowed attempts, so both break and the call fails. The
    // count goes from 2 to 4, which shows that the last argument is the total number of attempts,
    // not of extra ones.
    peer.injectFault(Fault::DropBeforeResponse, 3);
    EXPECT_FALSE(HTTPTransport::dataWithContentsOfURL(QUrl(peer.baseUrl() + "/cover.jpg"), 2).ok());
    EXPECT_EQ(peer.requestCount("/cover.jpg"), 4);
}

TEST_F(HTTPTransportTest, CommandsGoOnlyToTheEndpointAndReplyURLsNeverToThisMachine)
{
    const QString same = peer.baseUrl();
    // Takes port 1, or 2 if the peer itself has port 1, so the port always differs from the
    // endpoint's.
    const QString otherPort = QStringLiteral("http://127.0.0.1:%1").arg(peer.port() == 1 ? 2 : 1);
    const QString localhost = QStringLiteral("http://localhost:%1").arg(peer.port());
    struct Case {
        QString url;
        bool command;
        bool replyNamed;
    };
    // A command URL must match the endpoint's scheme, host and port; "localhost" is refused
    // although it names the same machine. A URL named in a reply may also be https to another
    // host, but neither plain http elsewhere nor loopback, not even over https.
    const Case cases[] = {
        {same + "/Default.aspx", true, true},
        {same + "/images/a.jpg", true, true},
        {otherPort + "/x", false, false},
        {localhost + "/x", false, false},
        {"https://127.0.0.1/x", false, false},
        {"https://[::1]/x", false, false},
        {"https://images.example/a.jpg", false, true},
        {"http://images.example/a.jpg", false, false},
        {"http://192.0.2.1/x", false, false},
        {"ftp://images.example/a.jpg", false, false},
        {"file:///etc/passwd", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(ServiceConfiguration::isAcceptableCommandURL(QUrl(c.url)), c.command);
        EXPECT_EQ(ServiceConfiguration::isAcceptableReplyURL(QUrl(c.url)), c.replyNamed);
    }

    // Refused unsent, whichever way asked.
    for (const QString &url : QStringList{otherPort + "/x", QStringLiteral("http://192.0.2.1/x")}) {
        HTTPRequest request;
        request.url = QUrl(url);
        const auto command = HTTPTransport::sendSynchronousRequest(request);
        ASSERT_FALSE(command.ok());
        // InsecureURL rather than Failed shows that the URL was turned down by the rules and not
        // by a connection that broke.
        EXPECT_TRUE(command.error().is(HTTPTransport::errorDomain, HTTPTransport::InsecureURL));
        const auto fetched = HTTPTransport::sendSynchronousRequestWithURL(QUrl(url));
        ASSERT_FALSE(fetched.ok());
        EXPECT_TRUE(fetched.error().is(HTTPTransport::errorDomain, HTTPTransport::InsecureURL));
    }

    // Off loopback the service's own images are not fetched over plain http either.
    ServiceConfiguration::setEndpoint(QUrl("https://service.example/Default.aspx"));
    EXPECT_FALSE(ServiceConfiguration::isAcceptableReplyURL(QUrl(same + "/images/a.jpg")));
    EXPECT_FALSE(ServiceConfiguration::isAcceptableCommandURL(QUrl(same + "/Default.aspx")));
}

// A peer that stops sending mid-body used to hold the request until the whole time-out.
TEST_F(HTTPTransportTest, APeerThatStallsEndsAsAFailure)
{
    peer.route("GET", "/slow", [](const RecordedRequest &) { return plain(200, "late"); });
    peer.injectFault(Fault::Stall, 1, 500, std::chrono::seconds(5));
    HTTPRequest request;
    request.url = QUrl(peer.baseUrl() + "/slow");
    // Far shorter than the five seconds given to the fault, so the request's own limit is what
    // ends the wait.
    request.timeout = std::chrono::milliseconds(300);
    const auto result = HTTPTransport::sendSynchronousRequest(request);
    ASSERT_FALSE(result.ok());
    // The route answers with 200, yet an incomplete reply is a transport failure and not a bad
    // status.
    EXPECT_TRUE(result.error().is(HTTPTransport::errorDomain, HTTPTransport::Failed));
}

} // namespace
} // namespace filvano::test
