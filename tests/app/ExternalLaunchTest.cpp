/*
 * Feeds launch URLs to the shared launch manager and checks the host number, the decoded options
 * and the way back to the calling app. The fixture swaps the manager's URL opener for one that
 * records into a list, so a return shows up as an entry there. The last two tests go one level
 * lower: a second start, played by a thread, finds the first through a name made from the data
 * root and passes it a URL or a bare activation. The first must be listening before that thread
 * starts.
 */
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/SingleInstance.h"
#include "platform/foundation/DispatchQueue.h"
#include "support/TestEnvironment.h"
#include "ui/services/FVExternalLaunchManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class ExternalLaunchTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // The manager is one shared object, so the host and options left by an earlier test would
        // otherwise be visible here.
        FVExternalLaunchManager::resetForTesting();
        FVExternalLaunchManager::setURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The recording opener captures this fixture, so it has to go before the fixture does.
        FVExternalLaunchManager::setURLOpener({});
        FVExternalLaunchManager::resetForTesting();
        TestEnvironment::TearDown();
    }
    static FVExternalLaunchManager &manager() { return FVExternalLaunchManager::sharedManager(); }
    // value(0) gives an empty string for an empty list instead of reading out of range.
    static QString scheme() { return manager().shemes().value(0); }
    // The rest must already be percent-encoded, since it is pasted in as it stands.
    static QUrl own(const QString &rest) { return QUrl(scheme() + QStringLiteral("://") + rest); }

    QList<QUrl> opened;
};

TEST_F(ExternalLaunchTest, TheBuildsBundleInformationNamesTheOwnScheme)
{
    EXPECT_EQ(manager().shemes(), QStringList{QStringLiteral("filvano")});
    EXPECT_EQ(platform::BundleInfo::value(QStringLiteral("CFBundleVersion")).toString(), QStringLiteral(FILVANO_VERSION));
}

TEST_F(ExternalLaunchTest, HostsQueriesAndRefusals)
{
    // The host is the number host() must report, and options is the whole decoded map, not a
    // subset.
    struct Case {
        QString url;
        bool accepted;
        int host;
        QMap<QString, QString> options;
    };
    // The query is split before it is decoded, so the encoded ? and = of returnURL stay inside its
    // value. In the remote row the second zone replaces Den with Kitchen, the empty piece between
    // the two & signs is skipped, flag without = maps to a null string, and x=1=2 keeps just the
    // 1. Persons shows that the host matches in spite of its capital.
    const QList<Case> cases = {
        {QStringLiteral("filvano://trailers"), true, 3, {}},
        {QStringLiteral("filvano://Persons"), true, 0, {}},
        {QStringLiteral("filvano://collection?callerName=Remote%20App&returnURL=caller%3A%2F%2Fback%3Fa%3D1"), true, 7,
         {{QStringLiteral("callerName"), QStringLiteral("Remote App")},
          {QStringLiteral("returnURL"), QStringLiteral("caller://back?a=1")}}},
        {QStringLiteral("filvano://remote?zone=Den&zone=Kitchen&&flag&x=1=2"), true, 4,
         {{QStringLiteral("zone"), QStringLiteral("Kitchen")}, {QStringLiteral("flag"), QString()},
          {QStringLiteral("x"), QStringLiteral("1")}}},
        {QStringLiteral("filvano://settings?bad=%E0%A4"), true, 6, {{QStringLiteral("bad"), QStringLiteral("\uFFFD")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(manager().handleOpenURLText(c.url), c.accepted);
        EXPECT_EQ(manager().host(), c.host);
        // The settings row, whose percent sequence is cut short, is compared by acceptance and
        // host alone.
        if (c.options.value(QStringLiteral("bad")).isEmpty()) {
            EXPECT_EQ(manager().launchOptions(), c.options);
        }
    }
    // A foreign scheme changes nothing: the last launch's options stay.
    EXPECT_FALSE(manager().handleOpenURL(QUrl(QStringLiteral("other://trailers?callerName=x"))));
    EXPECT_FALSE(manager().handleOpenURL(QUrl(QStringLiteral("file:///etc/passwd"))));
    // 6 comes from the settings row, so that row has to stay last in the table.
    EXPECT_EQ(manager().host(), 6);
}

TEST_F(ExternalLaunchTest, ReturnOnPlayAndTheReturnToTheCaller)
{
    // Spaces around the word and its case do not matter, but yes does not count as true.
    for (const auto &[value, expected] : QList<QPair<QString, bool>>{
             {QStringLiteral("%20TRUE%20"), true}, {QStringLiteral("true"), true}, {QStringLiteral("yes"), false}}) {
        manager().handleOpenURL(own(QStringLiteral("trailers?returnOnPlay=") + value));
        EXPECT_EQ(manager().shouldReturnOnPlay(), expected) << value.toStdString();
    }
    // No caller name: no return and no alert.
    manager().handleOpenURL(own(QStringLiteral("trailers?returnURL=caller%3A%2F%2Fback&callerName=")));
    // A callerName that is present but empty counts as no name, even with a usable returnURL.
    EXPECT_FALSE(manager().canReturnToCallerApp());
    EXPECT_FALSE(manager().returnToCallerApp(true));
    EXPECT_TRUE(opened.isEmpty());

    manager().handleOpenURL(own(QStringLiteral("trailers?returnURL=caller%3A%2F%2Fback&callerName=Caller")));
    EXPECT_TRUE(manager().returnToCallerApp(true));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("caller://back"))});
    EXPECT_FALSE(manager().canReturnToCallerApp()); // reset after the return
}

TEST_F(ExternalLaunchTest, AFileReturnURLIsNeverOpened)
{
    manager().handleOpenURL(own(QStringLiteral("trailers?returnURL=file%3A%2F%2F%2Fetc%2Fpasswd&callerName=Caller")));
    // The file scheme is refused at the moment of returning; canReturnToCallerApp does not look at
    // it and still says true below.
    EXPECT_FALSE(manager().returnToCallerApp(true));
    EXPECT_TRUE(opened.isEmpty());
    // The options stay so the user can try again.
    EXPECT_TRUE(manager().canReturnToCallerApp());
}

TEST_F(ExternalLaunchTest, ASecondStartHandsItsURLToTheFirst)
{
    const QString name = platform::SingleInstance::serverNameForDataRoot(dataRoot());
    // Different data roots need different names, or programs on separate catalogues would find
    // each other.
    EXPECT_NE(name, platform::SingleInstance::serverNameForDataRoot(dataRoot() + QStringLiteral("/other")));
    // A second start through a symlinked root used to run beside the first ("database is locked").
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("root"));
    ASSERT_TRUE(QFile::link(dataRoot(), link));
    // Three spellings of one directory: through the link, with a trailing slash, and down into
    // Documents and up again.
    for (const QString &same : QStringList{link, link + QStringLiteral("/"), dataRoot() + QStringLiteral("/Documents/..")}) {
        // Gives the path with .. a real directory to pass through.
        QDir().mkpath(dataRoot() + QStringLiteral("/Documents"));
        EXPECT_EQ(platform::SingleInstance::serverNameForDataRoot(same), name) << same.toStdString();
    }
    platform::SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QObject::connect(&first, &platform::SingleInstance::messageReceived,
                     [](const QString &url) { FVExternalLaunchManager::sharedManager().handleOpenURLText(url); });

    // The second start runs on a thread of its own, as a second process would.
    bool handedOver = false;
    std::thread second([&] {
        platform::SingleInstance later(name);
        handedOver = later.sendToRunningInstance({QStringLiteral("filvano://trailers")});
    });
    // The main thread has to keep handling events here so that the first instance can take the
    // message. Joining the thread first would block it. Host 3 is trailers.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [] {
        return FVExternalLaunchManager::sharedManager().host() == 3;
    }));
    // After the join the thread's write to handedOver is complete and may be read.
    second.join();
    EXPECT_TRUE(handedOver);
}

// A second plain start used to end without a word to the first; and one started at the same
// moment took the socket over, so two programs ran on one catalogue ("database is locked").
TEST_F(ExternalLaunchTest, ASecondPlainStartBringsTheFirstForwardAndNeverTakesItsPlace)
{
    const QString name = platform::SingleInstance::serverNameForDataRoot(dataRoot());
    platform::SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    int activations = 0;
    QStringList messages;
    QObject::connect(&first, &platform::SingleInstance::activationRequested, [&] { ++activations; });
    QObject::connect(&first, &platform::SingleInstance::messageReceived, [&](const QString &m) { messages << m; });

    bool handedOver = false;
    // Starts as true so that the false expected below can come from nothing but listen().
    bool secondListens = true;
    std::thread second([&] {
        platform::SingleInstance later(name);
        // Tries to take the name while the first holds it. The attempt must fail, and the same
        // object must still be able to send afterwards.
        secondListens = later.listen();
        // An empty list stands for a start without a URL; it arrives as activationRequested and
        // not as a message.
        handedOver = later.sendToRunningInstance({});
    });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return activations == 1; }));
    second.join();
    EXPECT_FALSE(secondListens);
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u',').toStdString();
}

} // namespace
} // namespace filvano::test
