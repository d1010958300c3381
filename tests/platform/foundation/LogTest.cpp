#include "platform/foundation/Log.h"

#include <QUrl>
#include <gtest/gtest.h>

using platform::logFormat;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    QString all() const { return lines.join(QLatin1Char('\n')); }

    QStringList lines;
};

TEST_F(LogTest, FormatSubstitutesDirectivesInOrder)
{
    struct Case { QString actual; const char *expected; };
    const Case cases[] = {
        {logFormat("Running req cmd=%@ params=%@ post data=%lu", QStringLiteral("GetUser"),
                   QStringLiteral("{username}"), quint64(42)),
         "Running req cmd=GetUser params={username} post data=42"},
        {logFormat("%d %i %ld %li %u", 1, -2, qint64(-3), qint64(4), 5u), "1 -2 -3 4 5"},
        {logFormat("%f|%.1f|%.0f|%5.2f", 1.5, 2.26, 2.7, 3.14159), "1.500000|2.3|3| 3.14"},
        {logFormat("%@ %@", 1.25, qint64(7)), "1.25 7"},
        {logFormat("%x %X %04d|%-3d|%3d", 255, 255, 7, 7, 7), "ff FF 0007|7  |  7"},
        {logFormat("%s and %@", "bytes", QVariant(QStringList{"a", "b"})), "bytes and (a, b)"},
        {logFormat("100%% done, %@", QVariant::fromValue(nullptr)), "100% done, <null>"},
        {logFormat("50% off"), "50% off"},                    // a lone % is text
        {logFormat("%@ then %@ then %d", QStringLiteral("one")), "one then %@ then %d"},
        {logFormat("no directives", 1, 2), "no directives"},  // extra arguments are dropped
        {logFormat("%@", QString::fromUtf8("Ünïcode ✓")), "Ünïcode ✓"},
        {logFormat("%d", QStringLiteral("text")), "text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST_F(LogTest, LinesGoToTheSink)
{
    platform::logf("Stored %d titles in %@", 3, QStringLiteral("movies.sqlite"));
    platform::logLine(QStringLiteral("plain"));
    EXPECT_EQ(lines, QStringList({QStringLiteral("Stored 3 titles in movies.sqlite"),
                                  QStringLiteral("plain")}));
}

TEST_F(LogTest, RedactUrl)
{
    struct Case { const char *url; const char *expected; };
    const Case cases[] = {
        {"https://bob:hunter2@example.com/api?cmd=Login",
         "https://example.com/api?cmd=Login"},
        {"https://example.com/api?command=Login&username=bob&password=hunter2&clientcheck=AB-CD&x=1",
         "https://example.com/api?command=Login&username=***&password=***&clientcheck=***&x=1"},
        {"http://10.0.0.2:51415/?command=ping&PassWord=h%26x&Access_Token=t",
         "http://10.0.0.2:51415/?command=ping&PassWord=***&Access_Token=***"},
        {"https://example.com/poster.jpg", "https://example.com/poster.jpg"},
        {"https://example.com/?author=Kubrick&title=2001", "https://example.com/?author=Kubrick&title=2001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(platform::redactUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.expected));
        EXPECT_EQ(platform::redactUrl(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.expected));
    }
}

TEST_F(LogTest, RedactParametersListsNamesOnly)
{
    const QVariantMap params{{QStringLiteral("username"), QStringLiteral("bob")},
                             {QStringLiteral("password"), QStringLiteral("hunter2")},
                             {QStringLiteral("cmd"), QStringLiteral("Login")}};
    EXPECT_EQ(platform::redactParameters(params), QStringLiteral("{cmd, password, username}"));
}

TEST_F(LogTest, CredentialsNeverReachTheSink)
{
    const QString password = QStringLiteral("hunter2");
    const QVariantMap params{{QStringLiteral("command"), QStringLiteral("Login")},
                             {QStringLiteral("password"), password},
                             {QStringLiteral("nested"), QVariantMap{{QStringLiteral("sourcepassword"), password}}}};
    // A map, a QUrl and URL text handed straight to the logger, and a post body.
    platform::logf("Running req cmd=%@ params=%@", QStringLiteral("Login"), params);
    platform::logf("GET %@", QUrl(QStringLiteral("https://bob:hunter2@example.com/?password=hunter2")));
    platform::logf("GET %@ failed", QStringLiteral("ftp://bob:hunter2@files.example.com/a.txt"));
    platform::logLine(QStringLiteral("posting body=command=Login&username=bob&password=hunter2;"));
    platform::logLine(QStringLiteral("user:p@ss odd: https://bob:hun@ter2@example.com/x"));

    ASSERT_EQ(lines.size(), 5);
    EXPECT_FALSE(all().contains(password)) << all().toStdString();
    EXPECT_FALSE(all().contains(QStringLiteral("ter2"))) << all().toStdString();
    EXPECT_FALSE(all().contains(QStringLiteral("bob"))) << all().toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Running req cmd=Login params={command = Login; "
                                          "nested = {sourcepassword = ***}; password = ***}"));
    EXPECT_EQ(lines.at(2), QStringLiteral("GET ftp://files.example.com/a.txt failed"));
}

TEST_F(LogTest, ScrubberLeavesOrdinaryLinesAlone)
{
    const QStringList ordinary = {
        QStringLiteral("Synchronized 12 titles, key press 5"),
        QStringLiteral("mailto:someone@example.com wrote a=b&c=d"),
        QStringLiteral("https://example.com/covers/12345.jpg?size=large"),
    };
    for (const QString &line : ordinary)
        EXPECT_EQ(platform::scrubLogLine(line), line);
}

} // namespace
