/*
 * Builds file names from an id, a disc name and a number, then parses them back with the partial
 * suffix added. Both directions run on the same row, so a change to the escaping has to keep them
 * inverse to each other.
 */
#include "homeserver/DownloadFileName.h"

#include <gtest/gtest.h>

namespace names = download_file_name;

TEST(DownloadFileName, NamesStayInsideTheFolderAndReadBack)
{
    // Underscores separate the three fields, so one inside a field is escaped: m_12 becomes
    // m%5F12. A disc name that starts with a dot has that dot escaped, while the id ../m is
    // refused outright.
    const struct {
        const char *id;
        const char *disc;
        qint64 number;
        const char *fileName; // empty: refused
    } cases[] = {
        {"m-12", "Main Movie", 2, "m-12_Main Movie_2.mp4"},            // the old form is kept
        {"m-12", "../a_b/c", 1, "m-12_%2E.%2Fa%5Fb%2Fc_1.mp4"},
        {"m-12", "50%\\x", 3, "m-12_50%25%5Cx_3.mp4"},
        {"m_12", "Disc", 1, "m%5F12_Disc_1.mp4"},
        {"../m", "Disc", 1, ""},
        {"", "Disc", 1, ""},
        {"m-1", "", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.disc);
        const std::optional<QString> made = names::make(QString::fromUtf8(c.id), QString::fromUtf8(c.disc), c.number);
        if (!*c.fileName) {
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, QString::fromUtf8(c.fileName));
        EXPECT_FALSE(made->contains(QLatin1Char('/')));
        const std::optional<names::Parts> parts = names::parse(*made + names::partialSuffix);
        ASSERT_TRUE(parts);
        EXPECT_TRUE(parts->partial);
        EXPECT_EQ(parts->id, QString::fromUtf8(c.id));
        EXPECT_EQ(parts->disc, QString::fromUtf8(c.disc));
        EXPECT_EQ(parts->playOption, c.number);
    }
    EXPECT_FALSE(names::parse(QStringLiteral("stray.mp4")));
}
