#include "app/AppCommandLine.h"

#include <QCommandLineParser>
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

} // namespace
