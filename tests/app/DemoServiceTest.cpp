#include "DemoServiceFixture.h"

#include "account/LoginManagerModel.h"
#include "service/MainXMLParser.h"
#include "platform/foundation/Error.h"
#include "releases-ui/ReleaseWeeks.h"
#include "service/APIRequest.h"
#include "service/HTTPTransport.h"
#include "service/ServiceCommands.h"
#include "sync/FVNetworkOperationQueue.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <string>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace filvano::test {
namespace {

// The reply of one command for the signed-in account, as its reply reader gives it.
QVariant serviceReply(const QString &command, const QVariantMap &params = {})
{
    QVariant reply;
    bool done = false;
    platform::Error failure;
    APIRequest::performRequestWithCmd(command, params, true, [&](const QVariant &result, const platform::Error &error) {
        reply = result;
        failure = error;
        done = true;
    });
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&done] { return done; }));
    EXPECT_TRUE(failure.isNull()) << command.toStdString() << ": " << failure.toString().toStdString();
    return reply;
}

// The messages the service holds for the signed-in account.
QVariantList serviceMessages()
{
    return serviceReply(QStringLiteral("CheckMessages")).toList();
}

TEST_F(DemoServiceTest, TheDemoAccountSignsInAndSynchronisesTheWholeSample)
{
    QString username;
    QString password;
    const auto owned = ownedSampleTitles(&username, &password);
    ASSERT_FALSE(username.isEmpty());
    ASSERT_GE(owned.value(QStringLiteral("disc_items")).size() + owned.value(QStringLiteral("movie_items")).size()
                  + owned.value(QStringLiteral("serie_items")).size(),
              50);

    startService({QStringLiteral("--reset")});
    EXPECT_EQ(printed.value(QStringLiteral("account")), username + QLatin1Char(' ') + password);

    ASSERT_NO_FATAL_FAILURE(signIn(username, password));

    auto &sync = FVNetworkManager::sharedManager();
    UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    sync.fullSynchronization().synchronizeCollectionSilent(true);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&] {
        return !sync.runValues().isSyncing() && sync.queue().observedOperationCount() == 0;
    }));
    for (auto it = owned.cbegin(); it != owned.cend(); ++it)
        for (const QString &id : *it)
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where id_on_server = '%2'").arg(it.key(), id)), 1)
                << it.key().toStdString() << " " << id.toStdString();
    EXPECT_GT(count(QStringLiteral("select count(*) from episode_items")), 0);
}

TEST_F(DemoServiceTest, AnAnsweredMessageStaysAnsweredAcrossRestarts)
{
    QString username;
    QString password;
    ownedSampleTitles(&username, &password);
    const QString welcome = QStringLiteral("demo-welcome");
    // The message's page is on the running program, wherever it listens this time.
    const auto guideOfThisRun = [this] {
        return printed.value(QStringLiteral("guide")).replace(QStringLiteral("%@"), QStringLiteral("1033"));
    };
    startService({QStringLiteral("--reset")});
    ASSERT_NO_FATAL_FAILURE(signIn(username, password));
    QVariantList messages = serviceMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().toMap().value(QStringLiteral("ID")), welcome);

    // Not answered yet: after a restart it is there once, pointing at the new run.
    stopService();
    startService();
    messages = serviceMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().toMap().value(QStringLiteral("ConfirmUrl")).toString(), guideOfThisRun());

    bool confirmed = false;
    APIRequest::performRequestWithCmd(QStringLiteral("MessageDisplayed"), {{QStringLiteral("id"), welcome}}, true,
                                      [&confirmed](const QVariant &, const platform::Error &error) {
                                          confirmed = error.isNull();
                                      });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&confirmed] { return confirmed; }));
    stopService();
    startService();
    EXPECT_TRUE(serviceMessages().isEmpty());

    // Starting over brings it back.
    stopService();
    startService({QStringLiteral("--reset")});
    EXPECT_EQ(serviceMessages().size(), 1);
}

// The demo account's friends own sample titles, in their groups, with when they last watched them;
// a title no friend owns is an empty, valid list.
TEST_F(DemoServiceTest, TheDemoFriendsOwnSampleTitles)
{
    QString username;
    ASSERT_NO_FATAL_FAILURE(startFromTheSampleSignedIn(&username));
    const auto owners = [](const QVariant &reply) {
        QStringList names;
        for (const auto &owned : reply.value<QList<MainXMLParser::FriendOwnedItem>>())
            names << owned.owner.username() + QLatin1Char(':') + owned.record->data().value(QStringLiteral("group_name_internal")).toString();
        names.sort();
        return names;
    };
    EXPECT_EQ(owners(serviceReply(QStringLiteral("GetTitleStatusOfFriends"), {{QStringLiteral("titleid"), QStringLiteral("D101")}})),
              (QStringList{"facebook-1000417:WishList", "mira:Owned"}));
    EXPECT_EQ(owners(serviceReply(QStringLiteral("GetMovieStatusOfFriends"), {{QStringLiteral("movieid"), QStringLiteral("M201")}})),
              QStringList{"mira:Owned"});
    EXPECT_TRUE(owners(serviceReply(QStringLiteral("GetTitleStatusOfFriends"), {{QStringLiteral("titleid"), QStringLiteral("D104")}}))
                    .isEmpty());
    // Requests in, one blocked, and the demo's own request still unanswered.
    const QVariantMap friends = serviceReply(QStringLiteral("GetFriends")).toMap();
    EXPECT_EQ(friends.value(MainXMLParser::friendsKey).value<FriendUserList>().size(), 4);
    EXPECT_EQ(friends.value(MainXMLParser::requestsKey).value<RequestUserList>().size(), 3);
    EXPECT_EQ(friends.value(MainXMLParser::blockedOrIgnoredRequestsKey).value<RequestUserList>().size(), 1);
}

// An uploaded file's id, as the client gets it from the service.
QString uploaded(const QByteArray &bytes)
{
    std::optional<platform::Result<QString>> result;
    platform::DispatchQueue::global().async([&result, bytes] { result = APIRequest::synchronousPostData(bytes, true); });
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&result] { return result.has_value(); }));
    EXPECT_TRUE(result && result->ok()) << (result ? result->error().toString().toStdString() : std::string());
    return result && result->ok() ? result->value() : QString();
}

// What an account contributed lived in the running service only: a restart lost it.
TEST_F(DemoServiceTest, ContributionsStayAcrossRestarts)
{
    QString username;
    ASSERT_NO_FATAL_FAILURE(startFromTheSampleSignedIn(&username));

    const QString description = QStringLiteral("Written for the demo by a test.");
    const QString document = uploaded(QStringLiteral("<Contribution><DataType>Description</DataType><DataValue>%1</DataValue>"
                                                     "</Contribution>")
                                          .arg(description)
                                          .toUtf8());
    ASSERT_FALSE(document.isEmpty());
    serviceReply(QStringLiteral("AddDiscTitleMissingDataExtended"),
                 {{QStringLiteral("titleid"), QStringLiteral("D121")}, {QStringLiteral("xmlfile"), document}});
    const QString poster = uploaded(QByteArray("\xff\xd8\xff poster"));
    serviceReply(QStringLiteral("ContributeMovieImage"), {{QStringLiteral("elementid"), QStringLiteral("M201")},
                                                          {QStringLiteral("filename"), poster},
                                                          {QStringLiteral("imagetype"), QStringLiteral("Poster")}});
    stopService();
    startService();
    // The service as the state file gives it back: the description is in the title, and both
    // contributions are the account's.
    FakeTitleService restored(samplePath);
    ASSERT_TRUE(restored.loadState(dataRoot() + QStringLiteral("/demo-state/accounts.xml")));
    QStringList commands;
    for (const auto &contribution : restored.account(username).contributions)
        commands << contribution.command + QLatin1Char(' ') + contribution.titleId;
    EXPECT_EQ(commands, (QStringList{QStringLiteral("AddDiscTitleMissingDataExtended D121"),
                                     QStringLiteral("ContributeMovieImage M201")}));
    for (const auto &contribution : restored.account(username).contributions)
        EXPECT_FALSE(contribution.params.contains(QStringLiteral("password")));
    const FakeTitleService::Node *title = nullptr;
    const QList<FakeTitleService::Node> titles = restored.discTitles();
    for (const auto &node : titles)
        if (node.attribute(QStringLiteral("ID")) == QLatin1String("D121"))
            title = &node;
    ASSERT_TRUE(title);
    QString stored;
    for (const auto &child : title->children)
        if (child.name == QLatin1String("Load"))
            for (const auto &field : child.children)
                if (field.name == QLatin1String("Description"))
                    stored = field.text;
    EXPECT_EQ(stored, description);
}

// A person trying the remote sees each request the fake devices receive, never a password.
TEST_F(DemoServiceTest, EachRequestToAFakeDeviceIsLoggedOnce)
{
    startService({QStringLiteral("--reset")});
    const QString pc = printed.value(QStringLiteral("media center PC")).section(QLatin1Char(' '), 0, 0);
    const QString homeServer = printed.value(QStringLiteral("home server")).section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(pc.isEmpty());
    ASSERT_FALSE(homeServer.isEmpty());
    struct Case { const char *device; QString url; QString expected; };
    const Case cases[] = {
        {"media center PC", QStringLiteral("http://%1:51408/?command=SendKey&key=Up&password=hunter2").arg(pc),
         QStringLiteral("request: media center PC %1:51408 GET / command=SendKey key=Up password=***").arg(pc)},
        {"home server", QStringLiteral("http://%1:51415/?command=GetVideoConverterList").arg(homeServer),
         QStringLiteral("request: home server %1:51415 GET / command=GetVideoConverterList").arg(homeServer)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        (void)HTTPTransport::sendDeviceRequest(QUrl(c.url), std::chrono::seconds(10));
        EXPECT_EQ(readReportedLineContaining(QStringLiteral("request: ")), c.expected);
    }
    // One line each: nothing more came for the two requests.
    (void)HTTPTransport::sendDeviceRequest(QUrl(QStringLiteral("http://%1:51414/?command=Ping").arg(pc)), std::chrono::seconds(10));
    EXPECT_EQ(readReportedLineContaining(QStringLiteral("request: ")),
              QStringLiteral("request: media center PC %1:51414 GET / command=Ping").arg(pc));
}

// The demo's pages were white in the dark theme: each follows the colour scheme it is asked for,
// and, asked for none, the browser's own preference.
TEST_F(DemoServiceTest, TheHelpPagesFollowTheColourScheme)
{
    startService({QStringLiteral("--reset")});
    for (const char *page : {"help", "guide"}) {
        SCOPED_TRACE(page);
        const QUrl url(printed.value(QLatin1String(page)).replace(QStringLiteral("%@"), QStringLiteral("1033")));
        const auto body = HTTPTransport::sendSynchronousRequestWithURL(url);
        ASSERT_TRUE(body) << body.error().toString().toStdString();
        EXPECT_TRUE(body.value().contains("@media (prefers-color-scheme: dark)")) << body.value().toStdString();
        EXPECT_TRUE(body.value().contains("<meta name=\"color-scheme\" content=\"light dark\">"));
    }
}

// The sample's releases lay in one week of December 2026, so Releases' "This Week" was empty on
// any later day: the demo moves them to lie around the day it runs.
TEST_F(DemoServiceTest, ThisWeeksReleasesHaveRowsWhicheverDayTheDemoRuns)
{
    startService({QStringLiteral("--reset")});
    const ReleaseWeeks::Week week = ReleaseWeeks::weekOfDate(QDate::currentDate());
    for (const char *country : {"United States", "United Kingdom"}) {
        SCOPED_TRACE(country);
        const auto reply = ServiceCommands::listDiscTitlesByPeriod(QString::fromLatin1(country), QString(),
                                                                   ReleaseWeeks::firstDayOfWeek(week),
                                                                   ReleaseWeeks::lastDayOfWeek(week));
        ASSERT_TRUE(reply) << reply.error().toString().toStdString();
        EXPECT_FALSE(reply.value().toMap().value(MainXMLParser::discItemsKey).toList().isEmpty());
    }
}

// The online collection and import addresses led nowhere: the demo serves a page for each, and
// every poster and backdrop offered for choosing used to be the same drawing.
TEST_F(DemoServiceTest, TheSitePagesAreServedAndEachImageChoiceIsItsOwnDrawing)
{
    startService({QStringLiteral("--reset")});
    const QStringList addresses{printed.value(QStringLiteral("online collection")) + QStringLiteral("demo"),
                                printed.value(QStringLiteral("import site"))};
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const auto body = HTTPTransport::sendSynchronousRequestWithURL(QUrl(address));
        ASSERT_TRUE(body) << body.error().toString().toStdString();
        EXPECT_TRUE(body.value().contains("<h1>")) << body.value().toStdString();
    }
    const QString images = QUrl(printed.value(QStringLiteral("endpoint"))).resolved(QUrl(QStringLiteral("/images/"))).toString();
    QList<QByteArray> drawn;
    for (const char *name : {"m201-poster-1.jpg", "m201-poster-2.jpg", "m201-poster-3.jpg", "m201-backdrop-1.jpg",
                             "m201-backdrop-3.jpg"}) {
        SCOPED_TRACE(name);
        const auto image = HTTPTransport::sendSynchronousRequestWithURL(QUrl(images + QLatin1String(name)));
        ASSERT_TRUE(image) << image.error().toString().toStdString();
        ASSERT_FALSE(image.value().isEmpty());
        EXPECT_FALSE(drawn.contains(image.value())) << "the same drawing as another choice";
        drawn.append(image.value());
    }
}

// The part of the test below that runs in a child copy of this program: it starts the service,
// says which process it is, and dies when told, with no teardown.
TEST_F(DemoServiceTest, CrashingChild)
{
    if (!qEnvironmentVariableIsSet("FILVANO_CRASHING_CHILD"))
        GTEST_SKIP() << "runs only as the child of TheServiceEndsWithATestThatDies";
    startService();
    std::cout << "service pid: " << servicePid() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    std::abort();
}

// A test that crashes skips its teardown: the service it started goes with it all the same.
TEST_F(DemoServiceTest, TheServiceEndsWithATestThatDies)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QStringLiteral("FILVANO_CRASHING_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=DemoServiceTest.CrashingChild")});
    endWithTheTest(child);
    child.start();
    ASSERT_TRUE(child.waitForStarted(-1));
    QString output;
    const QRegularExpression pidLine(QStringLiteral("service pid: (\\d+)"));
    QRegularExpressionMatch match;
    while (!(match = pidLine.match(output)).hasMatch()) {
        ASSERT_TRUE(child.waitForReadyRead(60000)) << output.toStdString();
        output += QString::fromUtf8(child.readAllStandardOutput());
    }
    const pid_t service = pid_t(match.captured(1).toLongLong());
    ASSERT_GT(service, 0);
    // Held while the service surely runs; it turns readable when the service ends.
    const int handle = int(::syscall(SYS_pidfd_open, service, 0));
    ASSERT_GE(handle, 0);
    child.write("die\n");
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    pollfd ended{handle, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 60000), 1) << "the demo service outlived the test that started it";
    ::close(handle);
}

} // namespace
} // namespace filvano::test
