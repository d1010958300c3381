#include "app/AppCommandLine.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// `filvano --help` used to list the options only: every variable the README documents has a line.
TEST(CommandLineTest, HelpListsEveryEnvironmentVariableTheReadmeDocuments)
{
    QFile readme(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    QSet<QString> documented;
    // CMake options ("-DFILVANO_...") and the scripts' own variables are not the program's.
    static const QRegularExpression name(QStringLiteral("(?<!-D)\\bFILVANO_[A-Z_]+[A-Z]"));
    for (auto it = name.globalMatch(text); it.hasNext();)
        documented.insert(it.next().captured());
    for (const char *script : {"FILVANO_BUILD_DIR", "FILVANO_SANITIZE_BUILD_DIR"})
        documented.remove(QLatin1String(script));
    ASSERT_GE(documented.size(), 4);

    QCommandLineParser parser;
    AppCommandLine::configure(parser);
    const QStringList lines = parser.helpText().split(QLatin1Char('\n'));
    for (const QString &variable : std::as_const(documented)) {
        SCOPED_TRACE(variable.toStdString());
        const auto listed = std::count_if(lines.cbegin(), lines.cend(), [&variable](const QString &line) {
            return line.trimmed().startsWith(variable + QLatin1Char(' '));
        });
        EXPECT_EQ(listed, 1);
    }
    EXPECT_TRUE(parser.helpText().contains(QLatin1String("--help")));
}

// The remote and social values were read from the environment but missing from the help.
TEST(CommandLineTest, HelpListsEveryEnvironmentVariableTheProgramReads)
{
    const QString sources = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../src");
    static const QRegularExpression name(QStringLiteral("\"(FILVANO_[A-Z_]+[A-Z])\""));
    QSet<QString> read;
    for (QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = name.globalMatch(text); match.hasNext();)
            read.insert(match.next().captured(1));
    }
    // Set by the test runner only, never by a user.
    read.remove(QStringLiteral("FILVANO_TESTING"));
    ASSERT_GE(read.size(), 10);

    QCommandLineParser parser;
    AppCommandLine::configure(parser);
    const QString help = parser.helpText();
    for (const QString &variable : std::as_const(read)) {
        SCOPED_TRACE(variable.toStdString());
        EXPECT_TRUE(help.contains(QStringLiteral("  ") + variable + QLatin1Char(' ')));
    }
}

} // namespace
