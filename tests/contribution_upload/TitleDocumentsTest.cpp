/*
 * Builds disc records from plain maps, writes the three upload documents for them (personal data,
 * user-created title and covers) and checks the XML. One test compares the whole text with golden
 * forms, one repeats the dates under two time zones, and a table of edge cases reads the parsed
 * documents back as nodes. The helpers at the top carry this path: discWith makes the record,
 * write picks the document builder, and child and names search the parsed result. Some edge cases
 * look past the documents at the custom nodes and values that the disc itself supplies.
 */
#include "FakeTitleService.h"

#include "contribution/TitleDocuments.h"
#include "contribution/XMLElementWrapper.h"
#include "model/DiscItem.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

namespace filvano::test {
namespace {

using Node = FakeTitleService::Node;

// Goes through the data in the map's key order, not in the order written in a test. setDataValue
// takes the value first and the key second.
std::shared_ptr<DiscItem> discWith(const QVariantMap &data, const QString &id = QStringLiteral("P1"))
{
    auto disc = DiscItem::initWithServiceId(id);
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        disc->setDataValue(it.value(), it.key());
    return disc;
}

// Drops white space between tags, so indentation and line breaks do not count, while spaces inside
// a text stay. An element that holds nothing but white space also becomes empty: "<A> </A>" turns
// into "<A></A>".
QString normalised(const QByteArray &xml)
{
    return QString::fromUtf8(xml).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).trimmed();
}

enum class Doc { Personal, UserCreated, Covers };

// The defaults name all three uploaded files; the edge cases pass an empty front id instead. A
// failed build is recorded here and returned as empty bytes, so the comparison or parse that
// follows fails too.
QByteArray write(const DiscItem &disc, Doc doc, const QString &front = QStringLiteral("F1"),
                 const QString &back = QStringLiteral("B1"), const QString &evidence = QStringLiteral("E1"))
{
    using namespace TitleDocuments;
    const auto bytes = doc == Doc::Personal
        ? dataForUserUploadedPersonalDataContributionXMLRepresentation(disc, front, back, evidence)
        : doc == Doc::UserCreated ? dataForUserCreatedItemContributionXMLRepresentation(disc, front, back, evidence)
                                  : coversDataForUserCreatedItemContributionXMLRepresentation(disc, front, back, evidence);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : QByteArray();
}

// Finds the first direct child of that exact name, or null. The pointer leads into the given node,
// so the node must be kept in a variable for as long as the result is used.
const Node *child(const Node &node, const QString &name)
{
    for (const Node &c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Keeps document order and repeated names, so tests can check the sequence of elements and not
// just their presence.
QStringList names(const Node &node)
{
    QStringList result;
    for (const Node &c : node.children)
        result.append(c.name);
    return result;
}

// 2010-01-01 12:00:00 UTC and 2015-06-30 23:30:00 UTC.
constexpr qint64 releaseSeconds = 1262347200;
// Half an hour before midnight in UTC, so a local time would be plainly wrong: Berlin already has
// 1:30 on July 1, and New York has 19:30 on June 30.
constexpr qint64 purchaseSeconds = 1435707000;

// The ampersand in the title and the angle brackets in the description make the writer escape. The
// discs have names of their own, Feature and Extras, which must not turn up in the documents.
// Dates are stored as seconds in a double, and counts as 64-bit integers.
const QVariantMap fixtureDisc{
    {"barcode", "4006680012345"}, {"disc_item_type_name", "Blu-ray"}, {"country_name", "Germany"},
    {"title", "Home & Away"}, {"original_title", "Home & Away"}, {"sort_title", "Home and Away"},
    {"edition", "Special"}, {"aspect_ratio", "16:9"}, {"video_standard", "PAL"}, {"production_year", qint64(1998)},
    {"release_date", double(releaseSeconds)}, {"running_time", qint64(95)}, {"description", "A <short> film."},
    {"extra_features", "Trailer"}, {"parental_rating", qint64(12)}, {"imdb_id", "tt1234567"},
    {"discs", QVariantList{QVariantMap{{"name", "Feature"}}, QVariantMap{{"name", "Extras"}}}},
    {"_collection_num", qint64(7)}, {"group_name_internal", "Owned"}, {"_location", "Shelf"}, {"_notes", "Signed"},
    {"_purchase_date", double(purchaseSeconds)}, {"_purchase_price", 9.99}, {"_purchase_curr", "EUR"},
    {"_purchase_place", "Shop"}};

// Shared by the personal and the user-created document, which differ only in what follows these
// rows. Because the comparison is by text, the order of the elements and the short form of empty
// ones, as in TVCountry, are part of what is checked.
const QString titleRows = QStringLiteral(
    "<Barcode>4006680012345</Barcode><Type>Blu-ray</Type><Country>Germany</Country>"
    "<LocalTitle>Home &amp; Away</LocalTitle><OriginalTitle>Home &amp; Away</OriginalTitle>"
    "<SortTitle>Home and Away</SortTitle><Edition>Special</Edition><AspectRatio>16:9</AspectRatio>"
    "<VideoStandard>PAL</VideoStandard><ProductionYear>1998</ProductionYear>"
    "<ReleaseDate>1/1/2010 12:00:00 PM</ReleaseDate><RunningTime>95</RunningTime>"
    "<Description>A &lt;short&gt; film.</Description><ExtraFeatures>Trailer</ExtraFeatures>"
    "<ParentalRating><Value>12</Value></ParentalRating><IMDB>tt1234567</IMDB>"
    "<Discs><Disc><Name>Disc 1</Name><DoubleSided>False</DoubleSided><DiscIdSideA/><DiscIdSideB/></Disc>"
    "<Disc><Name>Disc 2</Name><DoubleSided>False</DoubleSided><DiscIdSideA/><DiscIdSideB/></Disc></Discs>"
    "<CollectionNumber>7</CollectionNumber><Group>Owned</Group><Location>Shelf</Location><Notes>Signed</Notes>"
    "<Purchased>6/30/2015 11:30:00 PM</Purchased><PurchasePrice>9.99</PurchasePrice>"
    "<PurchaseCurrency>EUR</PurchaseCurrency><PurchasePlace>Shop</PurchasePlace><TVCountry/><TVLanguageCode/>");
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");

TEST(TitleDocuments, TheThreeDocumentsOfOneDiscTitleMatchTheirGoldenForms)
{
    const auto disc = discWith(fixtureDisc);
    // Purchase date and price travel in the personal document too, so the personal reload that
    // follows the upload brings them back instead of wiping them.
    EXPECT_EQ(normalised(write(*disc, Doc::Personal)), declaration + "<Title>" + titleRows + "</Title>");
    // Same rows as the personal document, with the ids of the uploaded files added in a Covers
    // element at the end.
    EXPECT_EQ(normalised(write(*disc, Doc::UserCreated)),
              declaration + "<Title>" + titleRows + "<Covers><Front>F1</Front><Back>B1</Back><Evidence>E1</Evidence></Covers></Title>");
    // Here the file ids stand directly under Title with longer names for the covers, and the
    // service id ties them to a title whose other data is not repeated.
    EXPECT_EQ(normalised(write(*disc, Doc::Covers)),
              declaration
                  + "<Title><FrontCover>F1</FrontCover><BackCover>B1</BackCover><Evidence>E1</Evidence>"
                    "<WebserviceId>P1</WebserviceId></Title>");
}

// Service dates are written in GMT whatever the device's zone.
TEST(TitleDocuments, DatesAreWrittenInGmtUnderEveryZone)
{
    // The zone belongs to the whole process, so it is kept here and put back at the end; later
    // tests would otherwise run in the last zone of the loop.
    const QByteArray zone = qgetenv("TZ");
    for (const char *tz : {"America/New_York", "Europe/Berlin"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        // Changing the variable is not enough by itself: tzset makes the C library read it again.
        tzset();
        const Node title = FakeTitleService::parseXml(write(*discWith(fixtureDisc), Doc::UserCreated));
        ASSERT_TRUE(child(title, QStringLiteral("ReleaseDate")));
        // With local time this would read 7:00:00 AM in New York and 1:00:00 PM in Berlin.
        EXPECT_EQ(child(title, QStringLiteral("ReleaseDate"))->text, u"1/1/2010 12:00:00 PM");
        EXPECT_EQ(child(title, QStringLiteral("Purchased"))->text, u"6/30/2015 11:30:00 PM");
    }
    // A null value means that the variable was not set at all, which differs from being set to an
    // empty text, so it is removed instead of being set.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// A record's data and service id, with a check that receives the disc itself and its three
// documents already parsed. Most checks need just some of these and leave the other parameters
// unnamed.
struct EdgeCase {
    const char *name;
    QVariantMap data;
    QString serviceId;
    std::function<void(const DiscItem &disc, const Node &personal, const Node &userCreated, const Node &covers)> check;
};

// Unwraps the elements in the order the disc returns them, so an index in a check corresponds to
// the entry's place in the list.
QList<XMLBuilderElement> customNodes(const DiscItem &disc, const QString &key)
{
    QList<XMLBuilderElement> elements;
    for (const XMLElementWrapper &wrapper : disc.getCustomNodeElementForKey(key))
        elements.append(wrapper.xmlElement());
    return elements;
}

// A missing attribute gives a marker text and not an empty one. A check for an empty value
// therefore also proves that the attribute is there.
QString attributeOf(const XMLBuilderElement &element, const QString &name)
{
    for (const auto &[key, value] : element.attributes())
        if (key == name)
            return value;
    return QStringLiteral("<absent>");
}

TEST(TitleDocuments, EdgeCasesOfTheRecordsValues)
{
    const QList<EdgeCase> cases = {
        {"no release date: neither title document has one", {}, QStringLiteral("P1"),
         [](const DiscItem &, const Node &personal, const Node &userCreated, const Node &) {
             EXPECT_FALSE(child(personal, QStringLiteral("ReleaseDate")));
             EXPECT_FALSE(child(userCreated, QStringLiteral("ReleaseDate")));
             // The purchase date follows the same rule as the release date: without a value the
             // element is left out, not written empty.
             EXPECT_FALSE(child(personal, QStringLiteral("Purchased")));
         }},
        {"no IMDb id marked while one is stored", {{"is_no_imdb_id", qint64(1)}, {"imdb_id", "tt7654321"}}, QStringLiteral("P1"),
         [](const DiscItem &, const Node &personal, const Node &userCreated, const Node &) {
             // The mark wins over the stored id: the zero id is written and tt7654321 is not.
             EXPECT_EQ(child(personal, QStringLiteral("IMDB"))->text, u"tt0000000");
             EXPECT_EQ(child(userCreated, QStringLiteral("IMDB"))->text, u"tt0000000");
         }},
        {"three discs: numbered names, never their own values",
         {{"discs", QVariantList{QVariantMap{{"name", "A"}, {"double_sided", true}, {"bonus_disc", true}},
                                 QVariantMap{{"name", "B"}}, QStringLiteral("not a map")}}},
         QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &personal, const Node &, const Node &) {
             const Node *discs = child(personal, QStringLiteral("Discs"));
             ASSERT_TRUE(discs);
             // The third entry is a text and not a map, yet it still counts as a disc and gets the
             // name Disc 3.
             ASSERT_EQ(discs->children.size(), 3);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(child(discs->children[i], QStringLiteral("Name"))->text, QStringLiteral("Disc %1").arg(i + 1));
                 // Holds for the first disc too, although its entry says double_sided is true; the
                 // document takes neither name nor flag from the entries.
                 EXPECT_EQ(child(discs->children[i], QStringLiteral("DoubleSided"))->text, u"False");
             }
             // The custom nodes carry each entry's own name and flags, with six children.
             const auto nodes = customNodes(disc, QStringLiteral("discs"));
             // In contrast to the document above, the first node shows A and True from its own
             // entry. The entry that is not a map still gives a node, with an empty name.
             ASSERT_EQ(nodes.size(), 3);
             EXPECT_EQ(nodes[0].children().size(), 6);
             EXPECT_EQ(nodes[0].children()[0].text(), u"A");
             EXPECT_EQ(nodes[0].children()[1].text(), u"True");
             EXPECT_EQ(attributeOf(nodes[0], QStringLiteral("BonusDisc")), u"True");
             EXPECT_EQ(nodes[2].children()[0].text(), QString());
         }},
        {"no collection number", {}, QStringLiteral("P1"),
         [](const DiscItem &, const Node &personal, const Node &userCreated, const Node &) {
             // A missing collection number is written as -1 and not left out, unlike a missing
             // date.
             EXPECT_EQ(child(personal, QStringLiteral("CollectionNumber"))->text, u"-1");
             EXPECT_EQ(child(userCreated, QStringLiteral("CollectionNumber"))->text, u"-1");
         }},
        {"no parental rating values at all", {}, QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &personal, const Node &, const Node &) {
             // The disc's custom value fills the gaps with -1 and False, while the document keeps
             // a single Value element without text. The -1 must not leak into the document.
             EXPECT_EQ(disc.getCustomValueForKey(QStringLiteral("parental_rating")), u"-1|False|False");
             const Node *rating = child(personal, QStringLiteral("ParentalRating"));
             ASSERT_TRUE(rating);
             EXPECT_EQ(names(*rating), QStringList{QStringLiteral("Value")});
             EXPECT_EQ(rating->children[0].text, QString());
         }},
        {"a subtitle entry that is not a dictionary of texts", {{"subtitles", QVariantList{QVariantMap{{"name", 3}}}}},
         QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &, const Node &, const Node &) {
             const auto nodes = customNodes(disc, QStringLiteral("subtitles"));
             // The name is the number 3 and not a text. The entry is kept as a node, and its
             // Language attribute is present but empty.
             ASSERT_EQ(nodes.size(), 1);
             EXPECT_EQ(attributeOf(nodes[0], QStringLiteral("Language")), QString());
         }},
        {"one child movie entry that is not a dictionary of texts",
         {{"disc_item_child_movie_items", QVariantList{QVariantMap{{"id_on_server", "M1"}}, QVariantMap{{"id_on_server", 2}}}}},
         QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &, const Node &, const Node &) {
             // One bad entry drops the whole list, including the sound entry M1. Subtitles and
             // discs behave differently: there a bad entry still gives a node.
             EXPECT_TRUE(customNodes(disc, QStringLiteral("disc_item_child_movie_items")).isEmpty());
         }},
        {"episodes of another shape give empty attributes",
         {{"disc_item_episodes", QVariantList{QStringLiteral("1x2"), QVariantMap{{"season_number", "1"}, {"episode_number", 2}}}}},
         QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &, const Node &, const Node &) {
             const auto nodes = customNodes(disc, QStringLiteral("disc_item_episodes"));
             // The text 1x2 is not taken apart and gives a node with two empty attributes. In the
             // second entry each value is judged by its own type: the season is the text "1" and
             // comes out empty, the episode is the number 2 and is written as 2.
             ASSERT_EQ(nodes.size(), 2);
             EXPECT_EQ(attributeOf(nodes[0], QStringLiteral("Episode")), QString());
             EXPECT_EQ(attributeOf(nodes[0], QStringLiteral("Season")), QString());
             EXPECT_EQ(attributeOf(nodes[1], QStringLiteral("Season")), QString());
             EXPECT_EQ(attributeOf(nodes[1], QStringLiteral("Episode")), u"2");
         }},
        {"no service id: WebserviceId is present without text", {}, QString(),
         [](const DiscItem &, const Node &, const Node &, const Node &covers) {
             // The element must exist even without an id, and the check before the dereference
             // keeps a missing one from crashing the test.
             ASSERT_TRUE(child(covers, QStringLiteral("WebserviceId")));
             EXPECT_EQ(child(covers, QStringLiteral("WebserviceId"))->text, QString());
         }},
        {"TV country and language are always there and empty", {{"country_name", "Germany"}}, QStringLiteral("P1"),
         [](const DiscItem &, const Node &personal, const Node &userCreated, const Node &) {
             for (const Node *title : {&personal, &userCreated}) {
                 // Takes the two names that follow PurchasePlace. Were that element missing,
                 // indexOf would give -1 and the slice would start at 0, so the comparison would
                 // fail on the document's first two names.
                 EXPECT_EQ(names(*title).mid(names(*title).indexOf(QStringLiteral("PurchasePlace")) + 1, 2),
                           (QStringList{QStringLiteral("TVCountry"), QStringLiteral("TVLanguageCode")}));
                 EXPECT_EQ(child(*title, QStringLiteral("TVCountry"))->text, QString());
                 EXPECT_EQ(child(*title, QStringLiteral("TVLanguageCode"))->text, QString());
             }
             // The personal document ends there; only the contribution names its files.
             EXPECT_EQ(names(personal).last(), u"TVLanguageCode");
             EXPECT_EQ(names(userCreated).last(), u"Covers");
         }},
        {"value kinds of keys outside the kinds table", {}, QStringLiteral("P1"),
         [](const DiscItem &disc, const Node &, const Node &, const Node &) {
             // A key without a kind of its own still has a value key, name, while its value type
             // is 0. An unknown key gives the same 0 and no error.
             EXPECT_EQ(disc.getValueKeyForKey(QStringLiteral("digital_copies")), std::optional<QString>(QStringLiteral("name")));
             EXPECT_EQ(disc.getValueTypeForKey(QStringLiteral("parental_description")), 0);
             EXPECT_EQ(disc.getValueTypeForKey(QStringLiteral("no_such_key")), 0);
         }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new disc, so no data carries over from the case before.
        const auto disc = discWith(c.data, c.serviceId);
        // No front cover uploaded: the documents name it with an empty id.
        const Node personal = FakeTitleService::parseXml(write(*disc, Doc::Personal, QString()));
        const Node userCreated = FakeTitleService::parseXml(write(*disc, Doc::UserCreated, QString()));
        const Node covers = FakeTitleService::parseXml(write(*disc, Doc::Covers, QString()));
        // Checked first, because an empty or unparsable document would otherwise show up as many
        // unrelated failures in the case's own check.
        ASSERT_EQ(personal.name, u"Title");
        // These three lines hold for each case whatever its data: the empty front id keeps its
        // element in both documents, and it does not shift the back cover's id into its place.
        EXPECT_EQ(child(*child(userCreated, QStringLiteral("Covers")), QStringLiteral("Front"))->text, QString());
        EXPECT_EQ(child(covers, QStringLiteral("FrontCover"))->text, QString());
        EXPECT_EQ(child(covers, QStringLiteral("BackCover"))->text, u"B1");
        c.check(*disc, personal, userCreated, covers);
    }
}

} // namespace
} // namespace filvano::test
