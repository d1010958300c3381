/*
 * Tests how home server commands are built, sent to one or more addresses, and answered. Most
 * tests store addresses or pass an explicit list, run a command through the fixture, then check
 * the outcome, the fake server's command count and the order in which addresses were tried. That
 * order is read from log lines, which the fixture here captures for the length of each test.
 * Several addresses often lead to the same fake server, so an extra attempt shows up as a higher
 * command count.
 */
#include "HomeServerFixture.h"
#include "platform/foundation/Log.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// Adds log capture to the home server fixture, so that tests can see which addresses a request
// tried and in what order.
class WHSRequestTest : public HomeServerTest {
protected:
    void SetUp() override
    {
        HomeServerTest::SetUp();
        // The sink captures this fixture, so TearDown must remove it before the object goes away.
        // The lock allows log lines to come from another thread than the one reading them.
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            m_log.append(line);
        });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        HomeServerTest::TearDown();
    }

    // Collects the server keys in the order tried, over the whole test so far. The prefix is 22
    // characters long, so "Connecting to server: extAddr" yields "extAddr".
    QStringList triedKeys()
    {
        QMutexLocker lock(&m_logMutex);
        QStringList keys;
        for (const QString &line : std::as_const(m_log))
            if (line.startsWith(QLatin1String("Connecting to server: ")))
                keys.append(line.mid(22));
        return keys;
    }

    // An address of the running fake.
    ServerModelPtr alive(qint64 type) const { return ServerModel::create(server->address(), type); }

    QMutex m_logMutex;
    QStringList m_log;
};


} // namespace

TEST(ServerModel, ArchiveUrlsAndTheAddressChosenAfterAPing)
{
    const ServerModelPtr stored = ServerModel::fromArchive(
        QVariantMap{{QStringLiteral("addres"), QStringLiteral("http://nas.local/x")},
                    {QStringLiteral("serverType"), 2},
                    {QStringLiteral("isAvailable"), true}});
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isAvailable());
    EXPECT_EQ(stored->serverKey(), QStringLiteral("extAddr"));
    EXPECT_EQ(stored->serverURLStringWithResolveHost(false), QStringLiteral("http://nas.local:51415/?"));
    EXPECT_FALSE(ServerModel::fromArchive(QVariant()));

    // Type 1 gives HTTPS with the /Filvano/ path and keeps the port written in the address. A bare
    // IPv6 address gets brackets, without which its colons would run into the port. An unknown
    // type such as 7 gives an empty string.
    EXPECT_EQ(ServerModel::create(QStringLiteral("home.example:8443"), 1)->serverURLStringWithResolveHost(false),
              QStringLiteral("https://home.example:8443/Filvano/?"));
    EXPECT_EQ(ServerModel::create(QStringLiteral("fe80::2"), 0)->serverURLStringWithResolveHost(false),
              QStringLiteral("http://[fe80::2]:51415/?"));
    EXPECT_TRUE(ServerModel::create(QStringLiteral("10.0.0.2"), 7)->serverURLStringWithResolveHost(false).isEmpty());
    EXPECT_EQ(ServerModel::create(QStringLiteral("10.0.0.2"), 0)->serverKey(), QStringLiteral("intAddr"));

    // HTTPS wins over HTTP among external addresses, whatever their order; internal wins over both.
    const ServerModelPtr https = ServerModel::create(QStringLiteral("a"), 1, true);
    const ServerModelPtr http = ServerModel::create(QStringLiteral("b"), 2, true);
    const ServerModelPtr internal = ServerModel::create(QStringLiteral("c"), 0, false);
    // The internal address is not yet available here, so it is passed over and HTTPS wins. Once
    // marked available it wins from the middle of the list, and a list with no available address
    // gives null.
    EXPECT_EQ(ServerModel::currentServerFromList({https, http, internal}), https);
    internal->setIsAvailable(true);
    EXPECT_EQ(ServerModel::currentServerFromList({https, internal, http}), internal);
    EXPECT_FALSE(ServerModel::currentServerFromList({ServerModel::create(QStringLiteral("d"), 2)}));
}

TEST_F(WHSRequestTest, CommandUrlCarriesCredentialsCallerValuesAndStreamValues)
{
    const ServerModelPtr target = alive(0);
    // Pretends to be on a cellular network, which only the stream command below should pass on as
    // "wwan". The fixture's TearDown clears the provider.
    NetworkInfo::setCellularProvider([] { return true; });

    // The caller's "bob" replaces the stored user name "ann", while the password still comes from
    // the settings. The "&" in the note has to be encoded, or it would split the value into two
    // query items.
    const QUrlQuery list(*WHSRequest::URLWithCommand(WHSRequest::GetMovieDiscCopyList,
                                                     {{QStringLiteral("username"), QStringLiteral("bob")},
                                                      {QStringLiteral("note"), QStringLiteral("a&b c")}},
                                                     target, false));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("command")), QStringLiteral("GetMovieDiscCopyList"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("username")), QStringLiteral("bob"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("password")), QStringLiteral("secret"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("note"), QUrl::FullyDecoded), QStringLiteral("a&b c"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("clientcheck")).size(), 47);
    EXPECT_FALSE(list.hasQueryItem(QStringLiteral("connection")));

    // This command leaves out the stored user name and password that the list command above sends.
    const QUrlQuery credentials(*WHSRequest::URLWithCommand(WHSRequest::GetUserCredentials, {}, target, false));
    EXPECT_FALSE(credentials.hasQueryItem(QStringLiteral("username")));
    EXPECT_FALSE(credentials.hasQueryItem(QStringLiteral("password")));

    const QUrlQuery stream(*WHSRequest::URLWithCommand(WHSRequest::GetTitleStreamOptions, {}, target, false));
    EXPECT_EQ(stream.queryItemValue(QStringLiteral("connection")), QStringLiteral("wwan"));
    EXPECT_TRUE(stream.hasQueryItem(QStringLiteral("w")));
    EXPECT_TRUE(stream.hasQueryItem(QStringLiteral("h")));

    // Without a server, or with an empty address, there is no URL at all.
    EXPECT_FALSE(WHSRequest::URLWithCommand(WHSRequest::Ping, {}, nullptr, false));
    EXPECT_FALSE(WHSRequest::URLWithCommand(WHSRequest::Ping, {}, ServerModel::create({}, 0), false));
    EXPECT_EQ(WHSRequest::hostFromAdress(QStringLiteral("https://nas.example:8080/a")), QStringLiteral("nas.example"));
}

TEST_F(WHSRequestTest, PingWithOnlyTheExternalAddressTriesItAloneAndRemembersNothing)
{
    storeServers(nullptr, alive(ServerModel::ExternalHTTP));
    const CommandOutcome outcome = run(WHSRequest::Ping);
    ASSERT_TRUE(outcome.result);
    const ServerModelList answered = outcome.result->value<ServerModelList>();
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.first()->isAvailable());
    EXPECT_EQ(triedKeys(), QStringList{QStringLiteral("extAddr")});
    // The ping was answered, yet it leaves the remembered key unset, unlike the list command in
    // the next test.
    EXPECT_TRUE(lastAnsweringKey().isEmpty());
}

TEST_F(WHSRequestTest, StoredListTriesTheAddressThatAnsweredLastFirst)
{
    // The internal address would fail if tried, so a single attempt at "extAddr" shows that the
    // remembered key decides which address goes first.
    storeServers(ServerModel::create(deadAddress, 0), alive(ServerModel::ExternalHTTP));
    platform::SettingsStore::standard().setValue(WHSRequest::serverKeyDefaultsKey, QStringLiteral("extAddr"));
    CommandOutcome outcome = run(WHSRequest::GetMovieDiscCopyList);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->toList().size(), 1);
    EXPECT_EQ(triedKeys(), QStringList{QStringLiteral("extAddr")});

    // The internal address first: it fails, the external one answers and is remembered.
    platform::SettingsStore::standard().setValue(WHSRequest::serverKeyDefaultsKey, QStringLiteral("intAddr"));
    outcome = run(WHSRequest::GetMonitoringList);
    ASSERT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.error.isNull());
    // The log still holds the attempt from the first run, so it is skipped here.
    EXPECT_EQ(triedKeys().mid(1), (QStringList{QStringLiteral("intAddr"), QStringLiteral("extAddr")}));
    EXPECT_EQ(lastAnsweringKey(), QStringLiteral("extAddr"));
}

TEST_F(WHSRequestTest, PingOfAnExplicitListTriesEveryAddressAndMarksOnlyThoseThatAnswerNow)
{
    const ServerModelPtr internal = alive(ServerModel::Internal);
    // Answered long ago; nothing listens there now.
    const ServerModelPtr https = ServerModel::create(deadAddress + QStringLiteral(":1"), ServerModel::ExternalHTTPS, true);
    const ServerModelPtr http = alive(ServerModel::ExternalHTTP);
    const CommandOutcome outcome = run(WHSRequest::Ping, {}, ServerModelList{internal, https, http});
    ASSERT_TRUE(outcome.result);
    // The ping does not stop at the first answer: all three addresses are tried and two reach the
    // fake. The marks are set on the very objects passed in, so the test reads them from its own
    // pointers.
    EXPECT_EQ(server->commandCount(QStringLiteral("ping")), 2);
    EXPECT_EQ(triedKeys().size(), 3);
    EXPECT_TRUE(internal->isAvailable());
    EXPECT_FALSE(https->isAvailable());
    EXPECT_TRUE(http->isAvailable());
    EXPECT_EQ(ServerModel::currentServerFromList(outcome.result->value<ServerModelList>()), internal);
}

TEST_F(WHSRequestTest, ReplyStatusDecidesBetweenResultAndError)
{
    // A "notfound" status still counts as a completed command with a result, not as an error.
    server->setStatusOverride(QStringLiteral("notfound"));
    CommandOutcome outcome = run(WHSRequest::GetVideoConverterList, {}, ServerModelList{alive(0)});
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.error.isNull());

    // No status is an error, and no further address is tried.
    server->setStatusOverride(std::nullopt);
    outcome = run(WHSRequest::GetVideoConverterList, {}, ServerModelList{alive(0), alive(2)});
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.error.domain(), QStringLiteral("API"));
    // A reply without a status is reported as "failed".
    EXPECT_EQ(outcome.error.userInfo().value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    // One from the first run and one from this one. Going on to the second address would have made
    // it three, since both lead to the same fake.
    EXPECT_EQ(server->commandCount(QStringLiteral("GetVideoConverterList")), 2);

    // An explicit empty list and a ping with nothing stored end in the same error.
    outcome = run(WHSRequest::Ping, {}, ServerModelList{});
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("Can't connect to Home or Essentials Server"));
    storeServers(nullptr, nullptr);
    outcome = run(WHSRequest::Ping);
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("Can't connect to Home or Essentials Server"));
}

TEST_F(WHSRequestTest, PingChecksProductAndVersion)
{
    // The product name is judged apart from the version: "Filvano Home Server 2011" is recognised
    // but too old at 2.0.9, so it gets the upgrade text, while "Other Server" is refused even at
    // 3.0. A version of "2.1" counts as lower than 2.1.1.
    const struct {
        const char *product;
        const char *version;
        const char *error; // empty: accepted
    } cases[] = {
        {"Filvano Server Suite", "2.1.10", ""},
        {"Filvano Desktop", "2.1.1", ""},
        {"Filvano Server Suite", "2.1", "Please upgrade Filvano Server Suite to version 2.1.1 or higher"},
        {"Filvano Home Server 2011", "2.0.9", "Please upgrade Filvano Server Suite to version 2.1.1 or higher"},
        {"Other Server", "3.0", "Can't connect to Home or Essentials Server"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.version);
        server->setProduct(QString::fromLatin1(c.product), QString::fromLatin1(c.version));
        // A new model for each case, so availability set by an accepted case cannot carry over to
        // the next.
        const ServerModelPtr target = alive(0);
        const CommandOutcome outcome = run(WHSRequest::Ping, {}, ServerModelList{target});
        EXPECT_EQ(bool(outcome.result), !*c.error);
        EXPECT_EQ(target->isAvailable(), !*c.error);
        EXPECT_EQ(outcome.error.localizedDescription(), QString::fromLatin1(c.error));
    }
}

TEST_F(WHSRequestTest, ThumbnailsDecodeImagesAndAnswerEmptyForOtherBytes)
{
    server->setThumbnail("not an image");
    CommandOutcome outcome = run(WHSRequest::MonitoringItemThumbnail, {{QStringLiteral("id"), 1}}, ServerModelList{alive(0)});
    ASSERT_TRUE(outcome.result);
    // Bytes that do not decode give an empty map as the result, so the caller sees a missing image
    // and not a failed command.
    EXPECT_TRUE(outcome.result->toMap().isEmpty());

    // Width and height differ, so the size check would also notice if they were swapped.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    server->setThumbnail(png);
    outcome = run(WHSRequest::MovieDiscCopierItemThumbnail, {{QStringLiteral("id"), 1}}, ServerModelList{alive(0)});
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->toMap().value(QStringLiteral("image")).value<QImage>().size(), QSize(3, 2));
}

TEST_F(WHSRequestTest, CancelledRequestStillReachesTheServerButCompletesNothing)
{
    bool completed = false;
    // The completion captures a local by reference, which holds because the run call below waits
    // before this test returns.
    WHSRequestPtr request = WHSRequest::requestWithCmd(
        WHSRequest::VideoConverterCancelItem, {{QStringLiteral("id"), 4}}, false,
        [&completed](const std::optional<QVariant> &, const platform::Error &) { completed = true; },
        ServerModelList{alive(0)});
    // Cancelling only silences the completion; the command itself is still sent, as the count of
    // one shows.
    request->cancel();
    // Commands run in order, so the next one's completion comes after the cancelled one's end.
    run(WHSRequest::GetMonitoringList, {}, ServerModelList{alive(0)});
    EXPECT_FALSE(completed);
    EXPECT_EQ(server->commandCount(QStringLiteral("VideoConverterCancelItem")), 1);
}

// A status-only command used to go on to the second stored address after the first accepted it.
TEST_F(WHSRequestTest, ConversionWithTwoStoredAddressesReachesTheServerOnce)
{
    // Both addresses lead to the same fake, so a second attempt would raise the count to two.
    storeServers(alive(ServerModel::Internal), alive(ServerModel::ExternalHTTP));
    CommandOutcome outcome = run(WHSRequest::AddTitleToConverter, {{QStringLiteral("webserviceid"), QStringLiteral("m-7")}});
    // The accepted command carries a status but no data, so it completes with neither result nor
    // error. That must still count as an answer and end the search for a server.
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_EQ(server->commandCount(QStringLiteral("AddTitleToConverter")), 1);

    // Repeating the same id is answered with "exists", which arrives as an error. It too ends the
    // request at the first address, so the count grows by just one.
    outcome = run(WHSRequest::AddTitleToConverter, {{QStringLiteral("webserviceid"), QStringLiteral("m-7")}});
    EXPECT_EQ(outcome.error.userInfo().value(QStringLiteral("status")).toString(), QStringLiteral("exists"));
    EXPECT_EQ(server->commandCount(QStringLiteral("AddTitleToConverter")), 2);
}

TEST_F(WHSRequestTest, HttpsAddressIsTrustedOnlyThroughItsOwnCa)
{
    const auto ping = [this] {
        // Made anew for each call, so availability from the first ping cannot make the second look
        // answered.
        const ServerModelPtr https = ServerModel::create(server->httpsAddress(), ServerModel::ExternalHTTPS);
        const CommandOutcome outcome = run(WHSRequest::Ping, {}, ServerModelList{https});
        return std::make_pair(bool(outcome.result) && https->isAvailable(), outcome.error);
    };
    HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::testCaFile());
    EXPECT_TRUE(ping().first);

    // The server and its certificate stay the same and only the CA file changes. The failure comes
    // from the transport and carries its error domain, not the "API" domain used for a bad reply
    // status.
    HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::otherCaFile());
    const auto [answered, error] = ping();
    EXPECT_FALSE(answered);
    EXPECT_EQ(error.domain(), HomeServerTransport::errorDomain);
}

TEST_F(WHSRequestTest, MalformedReplyMovesOnToTheNextStoredAddressWithoutAnError)
{
    // Needed for the HTTPS address to get as far as a reply; otherwise the connection would fail
    // first and the garbled reply would go to the other address.
    HomeServerTransport::setCertificateAuthorityFile(FakeHomeServer::testCaFile());
    storeServers(alive(ServerModel::Internal), ServerModel::create(server->httpsAddress(), ServerModel::ExternalHTTPS));
    // Nothing answered before, so the external address goes first, and its reply is garbled.
    server->injectMalformedReply();
    const CommandOutcome outcome = run(WHSRequest::GetMovieDiscCopyList);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->toList().size(), 1);
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_EQ(triedKeys(), (QStringList{QStringLiteral("extAddr"), QStringLiteral("intAddr")}));
    // The garbled attempt also reached the fake, so it counts along with the one that succeeded.
    // Only the address with a usable reply is remembered, which is why the key is "intAddr"
    // although "extAddr" was tried first.
    EXPECT_EQ(server->commandCount(QStringLiteral("GetMovieDiscCopyList")), 2);
    EXPECT_EQ(lastAnsweringKey(), QStringLiteral("intAddr"));
}
