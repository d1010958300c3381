/*
 * Pins the exact results of the small helpers for text, numbers, dates and property lists, mostly
 * with tables of accepted and rejected input. The helpers without stored state are called
 * directly. The localization test runs in the environment fixture because it writes a strings file
 * and points the bundle at it. Default locale, preferred language and resource directory are
 * process-wide, so a test that changes one puts it back in its own body.
 */
#include "TestEnvironment.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "settings/ConfConstants.h"
#include "settings/DateCustoms.h"
#include "settings/NotificationName.h"
#include "settings/NumberFormats.h"
#include "settings/PropertyListLocalization.h"
#include "settings/StringCustoms.h"

#include <QFontDatabase>

namespace {

TEST(StringCustomsTest, Checks)
{
    EXPECT_TRUE(StringCustoms::isEmptyString(QString()));
    EXPECT_TRUE(StringCustoms::isEmptyString(QStringLiteral(" \t ")));
    // Spaces and tabs count as empty, a line break does not.
    EXPECT_FALSE(StringCustoms::isEmptyString(QStringLiteral("\n")));

    for (const char *yes : {"192.168.1.10", "::1", "fe80::1"})
        EXPECT_TRUE(StringCustoms::isIPAddress(QString::fromLatin1(yes))) << yes;
    // Four parts from 0 to 255 are required for the dotted form; the short form 1.2.3, which some
    // parsers accept, is refused.
    for (const char *no : {"256.1.1.1", "host", "", "1.2.3"})
        EXPECT_FALSE(StringCustoms::isIPAddress(QString::fromLatin1(no))) << no;

    // Twelve hex digits pass, either bare or as six pairs joined by colons. Dashes, a leading
    // colon, a colon inside a pair and five or seven pairs fail.
    const struct {
        const char *text;
        bool mac;
    } macs[] = {{"001A2B3C4D5E", true}, {"00:1A:2B:3C:4D:5E", true}, {"00-1A-2B-3C-4D-5E", false},
                {"", false}, {":001A2B3C4D5E", false}, {"001A2B3C4D", false}, {"00:1A:2B:3C:4D:5E:6F", false},
                {"0:01A2B3C4D5E", false}};
    for (const auto &m : macs)
        EXPECT_EQ(StringCustoms::isMacAdress(QString::fromLatin1(m.text)), m.mac) << m.text;

    // The last digit is a check digit. For 036000291452 the odd places add up to 14, times 3 is
    // 42, plus 16 from the even places is 58, and 2 more reach 60. Ending in 3 is therefore wrong.
    for (const char *yes : {"036000291452", "4006381333931"})
        EXPECT_TRUE(StringCustoms::isBarcode(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"036000291453", "4006381333932", "03600029145a", "12345"})
        EXPECT_FALSE(StringCustoms::isBarcode(QString::fromLatin1(no))) << no;

    for (const char *yes : {"tt1234567", "tt12345678"})
        EXPECT_TRUE(StringCustoms::isIMDBID(QString::fromLatin1(yes))) << yes;
    // Lower-case tt and seven or eight digits are required. The entry with a line break guards the
    // end of the match, since $ in a Perl-style pattern also matches before a final line break.
    for (const char *no : {"tt123456", "tt123456789", "TT1234567", "xtt1234567", "tt1234567\n"})
        EXPECT_FALSE(StringCustoms::isIMDBID(QString::fromLatin1(no))) << no;
}

TEST(StringCustomsTest, DunePathsDropAnIncompleteGroup)
{
    // Splitting at ## gives five fields, read in threes as name, type and path. Movies, smb and
    // //nas/m form a group; Series and nfs lack a path and are dropped.
    const QVariantList paths = StringCustoms::parsedDunePaths(QStringLiteral("Movies##smb##//nas/m##Series##nfs"));
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths[0].toMap(), (QVariantMap{{QStringLiteral("name"), QStringLiteral("Movies")},
                                             {QStringLiteral("type"), QStringLiteral("smb")},
                                             {QStringLiteral("path"), QStringLiteral("//nas/m")}}));
    EXPECT_TRUE(StringCustoms::parsedDunePaths(QStringLiteral("a##b")).isEmpty());
}

TEST(StringCustomsTest, TextSizeGrowsWithLinesWithinTheWidth)
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QSizeF one = StringCustoms::textSizeWithFont(QStringLiteral("Word"), font, QSizeF(300, 1000));
    // Seven words cannot fit in a width of 60 and have to wrap. Sizes are compared with each other
    // because font metrics differ between machines.
    const QSizeF many = StringCustoms::textSizeWithFont(QStringLiteral("Word word word word word word word"), font, QSizeF(60, 1000));
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(many.height(), one.height());
    // Half a unit is allowed for fractional text metrics.
    EXPECT_LE(many.width(), 60.5);
}

TEST(NumberFormatsTest, Texts)
{
    // 125 minutes are 2 x 60 + 5; the minutes are padded to two digits, the hours are not.
    EXPECT_EQ(NumberFormats::hoursAndMinutesString(125), QStringLiteral("2:05"));
    EXPECT_EQ(NumberFormats::hoursAndMinutesString(59), QStringLiteral("0:59"));
    EXPECT_EQ(NumberFormats::hoursAndMinutesString(95), QStringLiteral("1:35"));
    // 2097152 is 2 x 1024 x 1024, so a megabyte is counted in binary units.
    EXPECT_EQ(NumberFormats::stringInMemoryFormat(2097152), QStringLiteral("2 MB"));
    // Days run from 0 for Sunday to 6 for Saturday, and 7 stands for daily. Numbers outside 0 to 7
    // give a null string.
    EXPECT_EQ(NumberFormats::weekdayName(7), QStringLiteral("Daily"));
    EXPECT_TRUE(NumberFormats::weekdayName(8).isNull());
    EXPECT_TRUE(NumberFormats::weekdayName(-1).isNull());
    // Day names follow the default locale, so it is set to English for the two checks and then
    // restored.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(NumberFormats::weekdayName(0), QStringLiteral("Sunday"));
    EXPECT_EQ(NumberFormats::weekdayName(6), QStringLiteral("Saturday"));
    QLocale::setDefault(saved);
}

TEST(NumberFormatsTest, ParentalRatingLabels)
{
    // Ratings -1 and 0 have fixed texts, higher ones are looked up by country. Rating 3 in the
    // United States is PG-13 for a disc but TV-G for a series. An unknown country, such as
    // Atlantis, falls back to the number.
    const struct {
        qint64 rating;
        const char *country;
        bool serie;
        const char *label;
    } cases[] = {
        {-1, "Germany", false, "Not specified"},
        {0, "Germany", false, "Unrated"},
        {2, "Germany", false, "FSK 6"},
        {3, "United States", false, "PG-13"},
        {3, "United States", true, "TV-G"},   // the series table first
        {4, "Germany", true, "FSK 16"},        // no series table: the disc table
        {12, "Germany", false, "12"},         // no label: the number
        {2, "Atlantis", false, "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormats::parentalRatingForCountry(c.rating, QString::fromLatin1(c.country), c.serie),
                  QString::fromLatin1(c.label))
            << c.rating << " " << c.country;
}

TEST(DateCustomsTest, DaysAndTexts)
{
    const QDateTime noon(QDate(2021, 3, 4), QTime(12, 30), Qt::LocalTime);
    EXPECT_EQ(DateCustoms::dateByRemovingTime(noon), QDateTime(QDate(2021, 3, 4), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(DateCustoms::dateByAddingDay(noon).date(), QDate(2021, 3, 5));
    EXPECT_EQ(DateCustoms::dateBySubDay(noon).date(), QDate(2021, 3, 3));
    // Despite the name, the result is the last second of a day, 23:59:59 local time, not 00:00:00.
    const double lastSecond = NumberFormats::timeIntervalBySetMidnight(double(noon.toSecsSinceEpoch()));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(lastSecond)).toLocalTime().time(), QTime(23, 59, 59));

    // Month names depend on the preferred language, so it is fixed before the texts are compared.
    platform::setPreferredLanguage(QStringLiteral("en"));
    EXPECT_EQ(DateCustoms::monthAndYearFormat(noon), QStringLiteral("March, 2021"));
    EXPECT_EQ(DateCustoms::monthDayAndYearFormat(noon), QStringLiteral("March 04, 2021"));
    platform::setPreferredLanguage(QString());
    // The rest of each word is lowered too: mARCH becomes March, and de becomes De.
    EXPECT_EQ(DateCustoms::capitalized(QStringLiteral("mARCH de 2021")), QStringLiteral("March De 2021"));
    // The medium form varies with the machine's settings, so the test asks just for some text, and
    // for none when the date is invalid.
    EXPECT_FALSE(DateCustoms::stringWithDateMediumFormat(noon).isEmpty());
    EXPECT_TRUE(DateCustoms::stringWithDateMediumFormat(QDateTime()).isEmpty());
}

class LocalizationTest : public filvano::test::TestEnvironment {};

TEST_F(LocalizationTest, LocalizesChosenKeysAndRespectsDoNotLocalize)
{
    // The first entry shows that <br> becomes a line break. The second translates to itself, which
    // must not be mistaken for a missing entry.
    filvano::test::writeTempFile(QStringLiteral("res/strings/en/Plist.strings"),
                                 "\"Title\" = \"Title<br>Line\";\n\"Same\" = \"Same\";\n");
    platform::Bundle::setResourceDirectory(dataRoot() + QStringLiteral("/res"));
    // Tables loaded from the previous directory must not answer for the new one; the second reset
    // below keeps this table from reaching later tests.
    platform::resetLocalizationCache();
    platform::setPreferredLanguage(QStringLiteral("en"));

    // Each entry probes one rule: other is not among the chosen keys, a bare string in a list has
    // no key to match, a map in a list is still visited, and do-not-localize covers its own map
    // and the maps below it.
    QVariantMap data{{QStringLiteral("title"), QStringLiteral("Title")},
                     {QStringLiteral("header"), QStringLiteral("Same")},
                     {QStringLiteral("other"), QStringLiteral("Title")},
                     {QStringLiteral("rows"), QVariantList{QStringLiteral("Title"),
                                                           QVariantMap{{QStringLiteral("title"), QStringLiteral("Missing")}}}},
                     {QStringLiteral("frozen"), QVariantMap{{QStringLiteral("do-not-localize"), true},
                                                            {QStringLiteral("title"), QStringLiteral("Title")},
                                                            {QStringLiteral("inner"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Title")}}}}}};
    PropertyListLocalization::localizeKeys(data, {QStringLiteral("title"), QStringLiteral("header")}, QStringLiteral("Plist"));
    platform::Bundle::setResourceDirectory(QString());
    platform::setPreferredLanguage(QString());
    platform::resetLocalizationCache();

    EXPECT_EQ(data.value(QStringLiteral("title")), QVariant(QStringLiteral("Title\nLine")));
    EXPECT_EQ(data.value(QStringLiteral("header")), QVariant(QStringLiteral("Same")));
    EXPECT_EQ(data.value(QStringLiteral("other")), QVariant(QStringLiteral("Title")));
    const QVariantList rows = data.value(QStringLiteral("rows")).toList();
    EXPECT_EQ(rows[0], QVariant(QStringLiteral("Title")));
    // A chosen key whose text is not in the table keeps that text behind a (!) mark.
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("title")), QVariant(QStringLiteral("(!)Missing")));
    const QVariantMap frozen = data.value(QStringLiteral("frozen")).toMap();
    EXPECT_EQ(frozen.value(QStringLiteral("title")), QVariant(QStringLiteral("Title")));
    EXPECT_EQ(frozen.value(QStringLiteral("inner")).toMap().value(QStringLiteral("title")), QVariant(QStringLiteral("Title")));
}

TEST(ConstantsTest, NamesAndRawValues)
{
    // Observers are matched by this text, so the literal is spelled out to catch a changed value.
    EXPECT_EQ(NotificationName::groupsConfigurationsDidChange, QStringLiteral("GroupsConfigurationsDidChangeNotification"));
    EXPECT_EQ(NotificationName::readBeginnersGuideDidPress, QStringLiteral("ReadBeginnersGuideDidPressNotification"));
    EXPECT_EQ(imageSelectionItemTypeFromRawValue(1), ImageSelectionItemType::tvSeries);
    // Raw values without an enumerator give an empty result instead of an invalid enum value.
    EXPECT_FALSE(imageSelectionItemTypeFromRawValue(2));
    EXPECT_FALSE(imageSelectionItemTypeFromRawValue(-1));
    EXPECT_EQ(ConfConstants::completenessDefaultValue, -1);
}

} // namespace
