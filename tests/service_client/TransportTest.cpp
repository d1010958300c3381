#include "FakePeer.h"

#include "platform/foundation/Log.h"
#include "service/HTTPTransport.h"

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

TEST(HTTPTransport, AnyReplyIsDataWhateverItsStatus)
{
    FakePeer peer;
    peer.route("GET", "/file", [](const RecordedRequest &) { return plain(500, "broken"); });
    const auto result = HTTPTransport::sendSynchronousRequestWithURL(QUrl(peer.baseUrl() + "/file"));
    ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
    EXPECT_EQ(result.value(), QByteArray("broken"));
}

TEST(HTTPTransport, DownloadRetriesABadConnection)
{
    FakePeer peer;
    peer.route("GET", "/cover.jpg", [](const RecordedRequest &) { return plain(200, "jpeg"); });
    QStringList lines;
    platform::setLogSink([&lines](const QString &line) { lines.append(line); });
    peer.injectFault(Fault::DropBeforeResponse, 1);
    const auto result = HTTPTransport::dataWithContentsOfURL(QUrl(peer.baseUrl() + "/cover.jpg"), 3);
    platform::setLogSink({});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), QByteArray("jpeg"));
    EXPECT_EQ(peer.requestCount("/cover.jpg"), 2);
    EXPECT_EQ(lines, QStringList({"Bad connection, retrying..."}));

    peer.injectFault(Fault::DropBeforeResponse, 3);
    EXPECT_FALSE(HTTPTransport::dataWithContentsOfURL(QUrl(peer.baseUrl() + "/cover.jpg"), 2).ok());
    EXPECT_EQ(peer.requestCount("/cover.jpg"), 4);
}

TEST(HTTPTransport, PlainHttpOnlyToLoopback)
{
    const auto result = HTTPTransport::sendSynchronousRequestWithURL(QUrl("http://192.0.2.1/x"));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is(HTTPTransport::errorDomain, HTTPTransport::InsecureURL));
}

} // namespace
} // namespace filvano::test
