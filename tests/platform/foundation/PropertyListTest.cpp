/*
 * Checks PropertyList in both directions: toData turns a QVariant tree into XML, fromData turns
 * XML back into a tree, and the file and resource calls do the same against the disk. Several
 * tests are tables of cases run in one loop, where SCOPED_TRACE names the case that failed. A call
 * returns a result holding either a value or an error, so those loops assert ok() before they look
 * inside. Refusals are recognised by error code, by a fragment of the message, or by both.
 */
#include "support/TestEnvironment.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTimeZone>
#include <limits>

using filvano::test::writeTempFile;
using platform::PropertyList;

namespace {

class PropertyListTest : public filvano::test::TestEnvironment {};

QByteArray plist(const char *body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n")
        + body + QByteArrayLiteral("\n</plist>\n");
}

// Builds the time in UTC explicitly, so that expected values do not depend on the time zone of the
// machine running the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST_F(PropertyListTest, RoundTripsEveryValueType)
{
    // Chosen for the edges of each type: both ends of the 64-bit range, a whole double that must
    // not come back as an integer, characters XML reserves, a carriage return, and empty values
    // that must still be present. The byte array gives its length, 7, because its first byte is
    // zero and would otherwise end the string.
    const QVariantMap tree{
        {QStringLiteral("bool true"), true},
        {QStringLiteral("bool false"), false},
        {QStringLiteral("int min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("int max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("int negative"), qint64(-42)},
        {QStringLiteral("real tenth"), 0.1},
        {QStringLiteral("real tiny"), -2.5e-300},
        {QStringLiteral("real whole"), 100.0},
        {QStringLiteral("real inf"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("text escaped"), QStringLiteral("<&> \"quoted\" 'single' ]]>")},
        {QStringLiteral("text unicode"), QStringLiteral("Amélie 東京 🎬")},
        {QStringLiteral("text spaces"), QStringLiteral("  padded\r\n\tlines  ")},
        {QStringLiteral("text empty"), QString()},
        {QStringLiteral("date"), utc(2024, 2, 29, 23, 59, 58)},
        {QStringLiteral("date ms"), utc(1969, 7, 20, 20, 17, 40, 123)},
        {QStringLiteral("data"), QByteArray("\x00\x01\xfe\xff<&>", 7)},
        {QStringLiteral("data empty"), QByteArray()},
        {QStringLiteral("empty dict"), QVariantMap()},
        {QStringLiteral("empty array"), QVariantList()},
        {QStringLiteral("<key & more>"), QStringLiteral("key needs escaping")},
        {QStringLiteral("nested"),
         QVariantList{QVariantMap{{QStringLiteral("a"), QVariantList{qint64(1), QVariantList{}, true}}},
                      QStringLiteral("x"), 1.5}},
    };
    auto xml = PropertyList::toData(tree);
    ASSERT_TRUE(xml.ok()) << xml.error().toString().toStdString();
    auto back = PropertyList::fromData(xml.value());
    ASSERT_TRUE(back.ok()) << back.error().toString().toStdString();
    const QVariantMap read = back.value().toMap();
    // Comparing the key lists first catches keys that were added on the way, which the loop below
    // would miss because it visits only the keys of the original tree.
    ASSERT_EQ(read.keys(), tree.keys());
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The type is compared separately because QVariant treats numbers of different types as
        // equal: 100.0 read back as the integer 100 would pass the value check alone.
        EXPECT_EQ(read.value(it.key()).typeId(), it.value().typeId());
        EXPECT_EQ(read.value(it.key()), it.value());
    }

    const QString text = QString::fromUtf8(xml.value());
    SCOPED_TRACE(xml.value().left(400).toStdString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC")));
    // Pins the layout of the output: one tab of indentation inside the top dictionary, key and
    // value on lines of their own, and a boolean written as an empty element.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\t<key>bool false</key>\n\t<false/>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<real>0.1</real>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<date>2024-02-29T23:59:58Z</date>")));
    // The tree lists "bool true" first, but QVariantMap keeps its keys sorted, so "bool false" has
    // to come out ahead of it.
    EXPECT_LT(text.indexOf(QStringLiteral("<key>bool false</key>")), text.indexOf(QStringLiteral("<key>bool true</key>")));
}

// NaN has a test of its own because it is unequal even to itself, so the value comparison used for
// the other types could not succeed.
TEST_F(PropertyListTest, NaNRoundTrips)
{
    auto xml = PropertyList::toData(QVariantList{std::numeric_limits<double>::quiet_NaN()});
    ASSERT_TRUE(xml.ok());
    auto back = PropertyList::fromData(xml.value());
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(std::isnan(back.value().toList().value(0).toDouble()));
}

TEST_F(PropertyListTest, NormalizesValueKinds)
{
    // Each case pairs an accepted input with the one form it is reduced to: integers of any width
    // become qint64, float becomes double, a date becomes midnight UTC, and string lists and
    // hashes become QVariantList and QVariantMap.
    struct Case { const char *name; QVariant in; QVariant out; };
    // The uint 4000000000 is above the signed 32-bit maximum of 2147483647, so a conversion by way
    // of int would turn it negative. In the offset case, 12:00 in a zone 3600 seconds ahead of UTC
    // is 11:00 UTC.
    const Case cases[] = {
        {"int", QVariant(int(-7)), QVariant(qint64(-7))},
        {"uint", QVariant(uint(4000000000u)), QVariant(qint64(4000000000LL))},
        {"short", QVariant::fromValue<short>(12), QVariant(qint64(12))},
        {"ulonglong in range", QVariant(quint64(5)), QVariant(qint64(5))},
        {"float", QVariant(0.5f), QVariant(0.5)},
        {"date", QVariant(QDate(2020, 1, 2)), QVariant(utc(2020, 1, 2, 0, 0, 0))},
        {"string list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
         QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")})},
        {"hash", QVariant(QVariantHash{{QStringLiteral("k"), 1}}), QVariant(QVariantMap{{QStringLiteral("k"), qint64(1)}})},
        {"offset date",
         QVariant(QDateTime(QDate(2020, 1, 2), QTime(12, 0), QTimeZone(3600))),
         QVariant(utc(2020, 1, 2, 11, 0, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::normalized(c.in);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value().typeId(), c.out.typeId());
        EXPECT_EQ(result.value(), c.out);
        // QDateTime equality compares instants, so 12:00 at one hour ahead would equal 11:00 UTC.
        // Only the time spec shows that the value was really converted.
        if (c.out.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(result.value().toDateTime().timeSpec(), Qt::UTC);
        }
    }
}

TEST_F(PropertyListTest, RefusesValuesNoPropertyListHolds)
{
    // The path says where in the tree the refused value sits: a dictionary adds its key, an array
    // its zero-based index, and the root alone is "/". The second item of an array is therefore
    // "/1".
    struct Case { const char *name; QVariant value; const char *path; };
    // These values fail for different reasons: a type with no plist form, a number above the
    // qint64 maximum, a date that is not valid, or text that XML cannot carry. 0xD800 is half of a
    // surrogate pair and stands for no character by itself. Keys are held to the same rule as
    // string values.
    const Case cases[] = {
        {"null in a dict", QVariantMap{{QStringLiteral("a"), QVariant::fromValue(nullptr)}}, "/a"},
        {"absent in an array", QVariantList{1, QVariant()}, "/1"},
        {"unsigned past int64", QVariant(std::numeric_limits<quint64>::max()), "/"},
        {"invalid date", QVariant(QDateTime()), "/"},
        {"control character", QVariantList{QStringLiteral("bell\a")}, "/0"},
        {"lone surrogate", QVariant(QString(QChar(0xD800))), "/"},
        {"control character in key", QVariantMap{{QStringLiteral("a\x01"), 1}}, "/a\x01"},
        {"unknown type", QVariantMap{{QStringLiteral("p"), QVariant(QSize(1, 2))}}, "/p"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::toData(c.value);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().is(PropertyList::errorDomain, PropertyList::UnsupportedValue));
        // The quotes around the path make the match exact. Without them, the expected "/" would be
        // found in any longer path too.
        EXPECT_TRUE(result.error().localizedDescription().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.path))))
            << result.error().toString().toStdString();
    }
}

TEST_F(PropertyListTest, ReadsHandWrittenFile)
{
    // Gathers spellings that a person may use: a comment, a hexadecimal integer with spaces around
    // it, a leading plus, an exponent, CDATA next to escaped text, a self-closed string, and
    // base64 broken over indented lines.
    const QByteArray xml = plist(
        "<!-- written by hand -->\n"
        "<dict>\n"
        "  <key>Count</key><integer> 0x1F </integer>\n"
        "  <key>Plus</key><integer>+3</integer>\n"
        "  <key>Ratio</key><real>-1e3</real>\n"
        "  <key>Name</key><string><![CDATA[<raw> & ]]>text &amp; &#233;</string>\n"
        "  <key>Empty</key><string/>\n"
        "  <key>Blob</key><data>\n\tAAEC\n\t/w==\n</data>\n"
        "  <key>When</key><date>2011-03-04T05:06:07Z</date>\n"
        "  <key>Flags</key><array><true/><false/></array>\n"
        "</dict>");
    auto result = PropertyList::fromData(xml);
    ASSERT_TRUE(result.ok()) << result.error().toString().toStdString();
    // Worked out by hand from the text above: 0x1F is 31, -1e3 is -1000, the CDATA part and the
    // text after it join into one string, and AAEC/w== decodes to the four bytes 00 01 02 ff once
    // the white space is dropped.
    const QVariantMap expected{
        {QStringLiteral("Count"), qint64(31)},
        {QStringLiteral("Plus"), qint64(3)},
        {QStringLiteral("Ratio"), -1000.0},
        {QStringLiteral("Name"), QStringLiteral("<raw> & text & é")},
        {QStringLiteral("Empty"), QString()},
        {QStringLiteral("Blob"), QByteArray("\x00\x01\x02\xff", 4)},
        {QStringLiteral("When"), utc(2011, 3, 4, 5, 6, 7)},
        {QStringLiteral("Flags"), QVariantList{true, false}},
    };
    const QVariantMap read = result.value().toMap();
    ASSERT_EQ(read.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(read.value(it.key()), it.value()) << read.value(it.key()).toString().toStdString();
    }
    EXPECT_EQ(result.value().toMap().value(QStringLiteral("When")).toDateTime().timeSpec(), Qt::UTC);
}

TEST_F(PropertyListTest, RejectsMalformedInputWithWhereAndWhat)
{
    // The last field is a fragment that the message must contain, so wording around it can change
    // freely but the fragment itself cannot.
    struct Case { const char *name; QByteArray xml; const char *mentions; };
    // Covers input that is not well-formed XML as well as well-formed XML that breaks the plist
    // structure or holds unreadable content. All of it must give the same Malformed code. The
    // overflow case is 2^63, exactly one more than the largest qint64.
    const Case cases[] = {
        {"empty", QByteArray(), "empty"},
        {"not xml", QByteArray("hello"), "line 1"},
        {"unclosed", plist("<dict><key>a</key><string>x</string>"), "line"},
        {"unknown element", plist("<dict>\n<key>a</key>\n<color>red</color>\n</dict>"), "unknown element <color>"},
        {"key without value", plist("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"value without key", plist("<dict><string>a</string><string>b</string></dict>"), "expected <key>"},
        {"bad integer", plist("<integer>12abc</integer>"), "not a 64-bit integer"},
        {"integer overflow", plist("<integer>9223372036854775808</integer>"), "not a 64-bit integer"},
        {"bad real", plist("<real>1.2.3</real>"), "not a real number"},
        {"bad date", plist("<date>yesterday</date>"), "not an ISO 8601 date"},
        {"bad base64", plist("<data>!!!!</data>"), "base64"},
        {"two values", plist("<string>a</string><string>b</string>"), "exactly one value"},
        {"no value", plist(""), "exactly one value"},
        {"text in array", plist("<array>loose<true/></array>"), "unexpected content"},
        {"element in string", plist("<string>a<b/></string>"), "unexpected <b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PropertyList::fromData(c.xml);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().is(PropertyList::errorDomain, PropertyList::Malformed));
        EXPECT_TRUE(result.error().localizedDescription().contains(QString::fromUtf8(c.mentions)))
            << result.error().toString().toStdString();
    }
    // The line of the offending element is named.
    auto unknown = PropertyList::fromData(plist("<dict>\n<key>a</key>\n<color>red</color>\n</dict>"));
    EXPECT_TRUE(unknown.error().localizedDescription().contains(QStringLiteral("at line 6")))
        << unknown.error().toString().toStdString();
}

TEST_F(PropertyListTest, NeverExpandsEntities)
{
    // The file really exists, so a failure to parse cannot be put down to a missing target.
    const QString secret = writeTempFile(QStringLiteral("secret.txt"), "TOP SECRET");
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file://"
        + secret.toUtf8() + "\">]>\n<plist><string>&x;</string></plist>";
    // Each level repeats the one before ten times, so &c; would grow to 10 x 10 x 10 = 1000
    // characters if it were expanded.
    const QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n"
                              "<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n<plist><string>&c;</string></plist>";
    for (const QByteArray &xml : {external, laughs}) {
        auto result = PropertyList::fromData(xml);
        ASSERT_FALSE(result.ok());
        // The message is checked as well, since the file's content could reach the caller through
        // the error text even when parsing fails.
        EXPECT_FALSE(result.error().localizedDescription().contains(QStringLiteral("TOP SECRET")));
        EXPECT_TRUE(result.error().localizedDescription().contains(QStringLiteral("entity")))
            << result.error().toString().toStdString();
    }
}

TEST_F(PropertyListTest, FilesAndResources)
{
    const QString path = dataRoot() + QStringLiteral("/out.plist");
    const QVariantMap value{{QStringLiteral("k"), QStringLiteral("v")}};
    ASSERT_TRUE(PropertyList::writeFile(value, path).ok());
    EXPECT_EQ(PropertyList::readFile(path).value(), QVariant(value));
    // Replacing keeps no stray temporary files beside it.
    ASSERT_TRUE(PropertyList::writeFile(QVariantList{}, path).ok());
    // This listing has to come before bad.plist is created further down, because writeTempFile
    // puts its files under the same root.
    EXPECT_EQ(QDir(dataRoot()).entryList(QDir::Files), QStringList{QStringLiteral("out.plist")});

    auto missing = PropertyList::readFile(dataRoot() + QStringLiteral("/none.plist"));
    EXPECT_TRUE(missing.error().is(PropertyList::errorDomain, PropertyList::FileUnreadable));
    // out.plist is a regular file, so no folder of that name can be made and the write must fail.
    auto unwritable = PropertyList::writeFile(value, dataRoot() + QStringLiteral("/out.plist/inside.plist"));
    EXPECT_TRUE(unwritable.error().is(PropertyList::errorDomain, PropertyList::FileUnwritable));
    // A refused value leaves the existing file alone.
    EXPECT_FALSE(PropertyList::writeFile(QVariant::fromValue(nullptr), path).ok());
    // The empty list is what the second successful write left behind, so reading it back shows
    // that the refused value did not truncate or replace the file.
    EXPECT_EQ(PropertyList::readFile(path).value(), QVariant(QVariantList{}));
    auto broken = PropertyList::readFile(writeTempFile(QStringLiteral("bad.plist"), "<plist>"));
    // The parser sees only bytes, so the file name has to be added to the error on the way out of
    // readFile.
    EXPECT_TRUE(broken.error().localizedDescription().contains(QStringLiteral("bad.plist")));

    const QString resources = dataRoot() + QStringLiteral("/resources");
    // Placed one folder down, so the lookups by bare name below succeed only if subfolders of the
    // resource directory are searched.
    writeTempFile(QStringLiteral("resources/sub/Defaults.plist"), plist("<array><integer>1</integer></array>"));
    platform::Bundle::setResourceDirectory(resources);
    // The name is accepted with or without its extension, and both spellings must lead to the same
    // file.
    EXPECT_EQ(PropertyList::readResource(QStringLiteral("Defaults")).value(), QVariant(QVariantList{qint64(1)}));
    EXPECT_EQ(PropertyList::readResource(QStringLiteral("Defaults.plist")).value(), QVariant(QVariantList{qint64(1)}));
    EXPECT_TRUE(PropertyList::readResource(QStringLiteral("Nothing")).error().is(PropertyList::errorDomain,
                                                                                PropertyList::FileUnreadable));
    // The directory is set through a static call and would carry over into later tests. The checks
    // above use EXPECT, which does not return on failure, so this line is still reached when one
    // of them fails.
    platform::Bundle::setResourceDirectory(QString());
}
