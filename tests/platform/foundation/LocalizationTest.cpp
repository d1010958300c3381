#include "platform/foundation/Localization.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <gtest/gtest.h>

using platform::localized;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        platform::Bundle::setResourceDirectory(root.path());
        platform::resetLocalizationCache();
        write("en", "Localizable", "\"Watched\" = \"Watched\";\n\"Only English\" = \"Only English\";\n");
        write("de", "Localizable",
              "/* Status of a title */\n\"Watched\" = \"Gesehen\";\n"
              "// Menu\n\"Delete\" = \"Löschen\";\n");
        write("de", "Database", "\"Germany\" = \"Deutschland\";\n");
        write("pt-BR", "Localizable", "\"Watched\" = \"Assistido\";\n");
    }

    void TearDown() override
    {
        platform::setPreferredLanguage({});
        platform::resetLocalizationCache();
        platform::Bundle::setResourceDirectory({});
        platform::setLogSink({});
    }

    void write(const char *language, const char *table, const QByteArray &content)
    {
        const QString dir = root.path() + QStringLiteral("/strings/") + QLatin1String(language);
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + QLatin1String(table) + QStringLiteral(".strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir root;
};

TEST_F(LocalizationTest, LooksUpThePreferredLanguageThenEnglishThenTheKey)
{
    struct Case { const char *language; const char *key; const char *table; const char *text; };
    const Case cases[] = {
        {"de", "Watched", "Localizable", "Gesehen"},
        {"de-AT", "Delete", "Localizable", "Löschen"},     // region falls back to the language
        {"de_CH", "Watched", "Localizable", "Gesehen"},
        {"de", "Only English", "Localizable", "Only English"},
        {"de", "Not anywhere", "Localizable", "Not anywhere"},
        {"de", "Germany", "Database", "Deutschland"},
        {"de", "Germany", "Localizable", "Germany"},
        {"de", "Germany", "NoSuchTable", "Germany"},
        {"de", "Germany", "../de/Database", "Germany"},     // a table name is never a path
        {"pt-BR", "Watched", "Localizable", "Assistido"},
        {"pt_BR", "Watched", "Localizable", "Assistido"},
        {"pt", "Watched", "Localizable", "Watched"},
        {"fr", "Delete", "Localizable", "Delete"},
        {"../../etc", "Watched", "Localizable", "Watched"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key + " " + c.table);
        platform::setPreferredLanguage(QString::fromUtf8(c.language));
        EXPECT_EQ(localized(QString::fromUtf8(c.key), QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.text));
    }
    platform::setPreferredLanguage(QStringLiteral("de"));
    EXPECT_EQ(localized(QStringLiteral("Watched")), QStringLiteral("Gesehen")); // default table
}

TEST_F(LocalizationTest, TablesAreReadOnceUntilTheCacheIsReset)
{
    platform::setPreferredLanguage(QStringLiteral("de"));
    EXPECT_EQ(localized(QStringLiteral("Watched")), QStringLiteral("Gesehen"));
    write("de", "Localizable", "\"Watched\" = \"Angesehen\";");
    EXPECT_EQ(localized(QStringLiteral("Watched")), QStringLiteral("Gesehen"));
    platform::resetLocalizationCache();
    EXPECT_EQ(localized(QStringLiteral("Watched")), QStringLiteral("Angesehen"));
}

TEST_F(LocalizationTest, MalformedTableIsReportedAndFallsBack)
{
    QStringList logged;
    platform::setLogSink([&](const QString &line) { logged << line; });
    write("de", "Localizable", "\"Watched\" = \"Gesehen\";\n\"Delete\" = \"Löschen\"\n\"x\" = \"y\";");
    platform::setPreferredLanguage(QStringLiteral("de"));
    EXPECT_EQ(localized(QStringLiteral("Watched")), QStringLiteral("Watched"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("line 3"))) << logged.first().toStdString();
}

TEST_F(LocalizationTest, Utf16TableWithByteOrderMarkIsRead)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    write("fr", "Localizable", encoder.encode(QString::fromUtf8("\"Watched\" = \"Vu\";\n\"Delete\" = \"Supprimé\";")));
    platform::setPreferredLanguage(QStringLiteral("fr"));
    EXPECT_EQ(localized(QStringLiteral("Delete")), QString::fromUtf8("Supprimé"));
}

TEST_F(LocalizationTest, ConcurrentLookupsAgree)
{
    platform::setPreferredLanguage(QStringLiteral("de"));
    QStringList keys;
    for (int i = 0; i < 300; ++i)
        keys << (i % 2 ? QStringLiteral("Watched") : QStringLiteral("Germany"));
    const QStringList texts = QtConcurrent::blockingMapped(keys, [](const QString &key) {
        return localized(key, key == QLatin1String("Germany") ? QStringLiteral("Database")
                                                              : QStringLiteral("Localizable"));
    });
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts.at(i), i % 2 ? QStringLiteral("Gesehen") : QStringLiteral("Deutschland"));
}

TEST(StringsTable, ParsesEscapesCommentsAndBareWords)
{
    const QString text = QString::fromUtf8(R"(
        /* A note for translators,
           over two lines */
        "Quote" = "Say \"hi\"";   // trailing comment
        "Back\\slash" = "a\\b";
        "Lines" = "one\ntwo\tthree";
        "Unicode" = "\U00E9t\u00E9 \UD83C\UDFAC";
        "Raw" = "Grüße";
        "Same";
        bare_key = bare.value;
        "Key with = and ; inside" = "/* not a comment */ // nor this";
        "Empty" = "";
    )");
    const auto parsed = platform::parseStringsTable(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().toString().toStdString();
    const QHash<QString, QString> expected{
        {QStringLiteral("Quote"), QStringLiteral("Say \"hi\"")},
        {QStringLiteral("Back\\slash"), QStringLiteral("a\\b")},
        {QStringLiteral("Lines"), QStringLiteral("one\ntwo\tthree")},
        {QStringLiteral("Unicode"), QString::fromUtf8("été 🎬")},
        {QStringLiteral("Raw"), QString::fromUtf8("Grüße")},
        {QStringLiteral("Same"), QStringLiteral("Same")},
        {QStringLiteral("bare_key"), QStringLiteral("bare.value")},
        {QStringLiteral("Key with = and ; inside"), QStringLiteral("/* not a comment */ // nor this")},
        {QStringLiteral("Empty"), QString()},
    };
    EXPECT_EQ(parsed.value(), expected);
}

TEST(StringsTable, MalformedInputNamesTheLine)
{
    struct Case { const char *text; int line; };
    const Case cases[] = {
        {"\"a\" = \"b\"", 1},                       // no semicolon
        {"\"a\" = \"b\";\n\"c\" \"d\";", 2},         // no equals sign
        {"\"a\" = \"unterminated;\n", 1},
        {"\"a\" = \"b\";\n\"c\" = \"ends with backslash\\", 2},
        {"\"a\" = \"b\";\n/* open comment", 2},
        {"\"a\" = \"\\U12\";", 1},                   // short unicode escape
        {"= \"b\";", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = platform::parseStringsTable(QString::fromUtf8(c.text));
        ASSERT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.error().localizedDescription().startsWith(
            QStringLiteral("line %1:").arg(c.line)))
            << parsed.error().localizedDescription().toStdString();
    }
}

} // namespace
