/*
 * Checks the XML document that a record builds for a contribution, and the message shown once one
 * is finished. Each document test fills a record with chosen values, asks for the document of some
 * keys, parses the bytes again and reads them by XPath, so the checks do not depend on how the XML
 * is laid out. A document has room for two pairs of data type and value, followed by the user
 * message and the client. Simple values become text in a pair, while lists such as discs or
 * subtitles become child elements of it.
 */
#include "RecordOpsFixture.h"

#include "contribution/ContributionDataType.h"
#include "contribution/ContributionResponseModel.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "service/XMLDocument.h"

#include <QRegularExpression>

namespace filvano::test {
namespace {

// The record is held as a function, so it is built inside the loop, where a failure is reported
// with the name of its case.
struct DocumentCase {
    const char *name;
    std::function<CollectionItemPtr()> record;
    QStringList keys;
    // Expected texts of DataType, DataValue, DataType2, DataValue2.
    QStringList expected;
};

// The values are set on the object alone. Nothing is stored or loaded, so a key left out is truly
// absent from the record.
CollectionItemPtr discWith(const QVariantMap &data)
{
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        disc->setDataValue(it.value(), it.key());
    return disc;
}

// Kept apart from discWith because the record type decides which data type name a key is given.
CollectionItemPtr movieWith(const QVariantMap &data)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        movie->setDataValue(it.value(), it.key());
    return movie;
}

// Failures are noted with EXPECT and an empty document is returned, so the caller's checks fail in
// turn instead of reading a value that is not there.
XMLDocument documentOf(const CollectionItem &item, const QStringList &keys, const std::optional<QString> &message = {})
{
    auto bytes = item.contributionDataXMLRepresentation(keys, message);
    EXPECT_TRUE(bytes.ok());
    auto document = XMLDocument::fromData(bytes.valueOr({}));
    EXPECT_TRUE(document.ok()) << bytes.valueOr({}).toStdString();
    return document.ok() ? document.value() : XMLDocument();
}

// An invalid result becomes an empty text, so this cannot tell a node without text from no node.
// Tests that care about the difference ask for the node itself.
QString text(const XMLDocument &document, const QString &path)
{
    return document.stringForXPath(path).toString();
}

// Direct child elements in document order; attributes and text are left out.
QStringList childNames(const XMLDocument &document, const QString &path)
{
    QStringList names;
    for (const XMLNode &node : nodesOrNone(document, path + QStringLiteral("/*")))
        names.append(node.name());
    return names;
}

TEST_F(RecordOpsTest, ContributionDocumentWritesEachValueKindOfItsKeys)
{
    // Half past eleven at night, so that reading the time as UTC would show in zones west of it:
    // the day would come out as 03-05-2021 instead of 03-04-2021.
    const QDateTime released(QDate(2021, 3, 4), QTime(23, 30), Qt::LocalTime);
    // The middle entry has no name and must still keep its place, hence Drama||Crime with two
    // separators.
    const QVariantList genres{QVariantMap{{"name", "Drama"}}, QVariantMap{{"id", 4}}, QVariantMap{{"name", "Crime"}}};
    const QVariantList subtitles{QVariantMap{{"name", "English"}}, QVariantMap{{"name", "German"}}};
    // An absent value is treated according to its kind. A missing release_date is skipped, and
    // edition takes the first pair; a missing production_year keeps its pair with an empty value;
    // a missing slip_cover is written as False. The parental rating is put together from three
    // parts, so 12 with a true series flag gives 12|True|False, and -1 stands in for a missing
    // number.
    const std::vector<DocumentCase> cases = {
        {"one text key leaves the second pair empty", [] { return movieWith({{"original_title", "Orig"}}); },
         {"original_title"}, {"OriginalTitle", "Orig", "", ""}},
        {"list entries join with a separator, a missing entry text stays an empty piece",
         [&] { return movieWith({{"genres", genres}}); }, {"genres"}, {"Genres", "Drama||Crime", "", ""}},
        {"a list field holding no list is empty", [] { return movieWith({{"genres", "Drama"}}); }, {"genres"},
         {"Genres", "", "", ""}},
        {"a date without a number makes no pair and the next key moves up",
         [] { return discWith({{"edition", "Steelbook"}}); }, {"release_date", "edition"},
         {"Edition", "Steelbook", "", ""}},
        {"a date is the local short service date", [&] { return discWith({{"release_date", released.toSecsSinceEpoch()}}); },
         {"release_date"}, {"ReleaseDate", released.toString(QStringLiteral("MM-dd-yyyy")), "", ""}},
        {"Booleans: absent is False, a true number True", [] { return discWith({{"is3D", qint64(1)}}); },
         {"slip_cover", "is3D"}, {"SlipCover", "False", "BluRay3D", "True"}},
        {"numbers: integral without a point, absent empty", [] { return discWith({{"running_time", 98.0}}); },
         {"running_time", "production_year"}, {"RunningTime", "98", "ProductionYear", ""}},
        {"a fraction keeps its digits", [] { return movieWith({{"budget", 2.5}}); }, {"budget"}, {"Budget", "2.5", "", ""}},
        {"only the first two pairs are written", [] { return movieWith({{"status", "Released"}, {"tagline", "T"}}); },
         {"status", "tagline", "original_title"}, {"Status", "Released", "Tagline", "T"}},
        {"the composed parental rating", [] { return discWith({{"parental_rating", qint64(12)}, {"serie_parental_rating", qint64(1)}}); },
         {"parental_rating"}, {"ParentalRating", "12|True|False", "", ""}},
        {"no parental rating values at all", [] { return discWith({}); }, {"parental_rating"},
         {"ParentalRating", "-1|False|False", "", ""}},
        {"a key the movie maps to an empty data type", [] { return movieWith({{"title", "T"}, {"sort_title", "S"}}); },
         {"title", "sort_title"}, {"Titles", "T", "", "S"}},
        {"custom nodes carry no text", [&] { return discWith({{"subtitles", subtitles}}); }, {"subtitles"},
         {"Subtitles", "", "", ""}},
    };
    for (const DocumentCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CollectionItemPtr record = c.record();
        const XMLDocument document = documentOf(*record, c.keys);
        // The first five children have a fixed order and are present even when the second pair is
        // unused. Later ones, such as the client, are cut off here.
        EXPECT_EQ(childNames(document, "/Contribution").mid(0, 5),
                  QStringList({"DataType", "DataValue", "DataType2", "DataValue2", "UserMessage"}));
        const QStringList got{text(document, "/Contribution/DataType"), text(document, "/Contribution/DataValue"),
                              text(document, "/Contribution/DataType2"), text(document, "/Contribution/DataValue2")};
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(RecordOpsTest, ContributionDocumentCustomNodesMessageAndClient)
{
    ServiceConfiguration::setClientText(QStringLiteral("FilvanoTest"));
    // The second subtitle is a bare number, and the disc sets just two of its fields, to show what
    // is written for the rest.
    auto disc = discWith({{"subtitles", QVariantList{QVariantMap{{"name", "English"}}, QVariant(7)}},
                          {"discs", QVariantList{QVariantMap{{"name", "Main"}, {"bonus_disc", qint64(1)}}}}});
    const XMLDocument document = documentOf(*disc, {"subtitles", "discs"}, QStringLiteral("Scan <back> & front"));

    // A subtitle entry that is no text map still gives its element, with an empty language.
    EXPECT_EQ(childNames(document, "/Contribution/DataValue"), QStringList({"Subtitle", "Subtitle"}));
    EXPECT_EQ(text(document, "/Contribution/DataValue/Subtitle[1]/@Language"), QStringLiteral("English"));
    // This and the next check belong together: the attribute exists, but being empty it reads as
    // no value.
    EXPECT_EQ(document.stringForXPath("/Contribution/DataValue/Subtitle[2]/@Language").isValid(), false);
    EXPECT_EQ(nodesOrNone(document, "/Contribution/DataValue/Subtitle[2]/@Language").size(), 1);
    // All six elements are written although the disc has only a name, so the form of a disc entry
    // does not depend on how much is known.
    EXPECT_EQ(childNames(document, "/Contribution/DataValue2/Disc"),
              QStringList({"Name", "DoubleSided", "DiscIdSideA", "DiscIdSideB", "TitlesSideA", "TitlesSideB"}));
    // The number 1 reads as True and the flag that was never set as False.
    EXPECT_EQ(text(document, "/Contribution/DataValue2/Disc/@BonusDisc"), QStringLiteral("True"));
    EXPECT_EQ(text(document, "/Contribution/DataValue2/Disc/@DigitalCopy"), QStringLiteral("False"));
    EXPECT_EQ(text(document, "/Contribution/DataValue2/Disc/Name"), QStringLiteral("Main"));
    // The message's markup characters are escaped: the document reads back as written.
    EXPECT_EQ(text(document, "/Contribution/UserMessage"), QStringLiteral("Scan <back> & front"));
    EXPECT_EQ(text(document, "/Contribution/Client"),
              QStringLiteral("FilvanoTest ") + ServiceConfiguration::appVersion());

    // No message: the element is there and empty.
    const XMLDocument silent = documentOf(*disc, {"subtitles"});
    EXPECT_EQ(childNames(silent, "/Contribution").mid(4, 1), QStringList({"UserMessage"}));
    EXPECT_FALSE(silent.stringForXPath("/Contribution/UserMessage").isValid());
}

// The second track gives its language as the number 3, which disqualifies the entry as a text map.
// Episodes are different: their season and episode are numbers and are written as 1 and 4.
TEST_F(RecordOpsTest, ContributionDocumentListsOfDiscTitlesAsElements)
{
    auto disc = discWith({{"audiotracks", QVariantList{QVariantMap{{"language", "English"}, {"type", "DTS"}, {"channels", "5.1"}},
                                                       QVariantMap{{"language", 3}}}},
                          {"disc_item_episodes", QVariantList{QVariantMap{{"season_number", 1}, {"episode_number", 4}}}}});
    const XMLDocument document = documentOf(*disc, {"audiotracks", "disc_item_episodes"});
    EXPECT_EQ(text(document, "/Contribution/DataType"), QStringLiteral("AudioTracks"));
    EXPECT_EQ(text(document, "/Contribution/DataValue/AudioTrack[1]/@Channels"), QStringLiteral("5.1"));
    // An entry that is no text map gives three empty attributes.
    EXPECT_EQ(nodesOrNone(document, "/Contribution/DataValue/AudioTrack[2]/@*").size(), 3);
    EXPECT_FALSE(document.stringForXPath("/Contribution/DataValue/AudioTrack[2]/@Language").isValid());
    EXPECT_EQ(text(document, "/Contribution/DataValue2/Episode/@Episode"), QStringLiteral("4"));
    EXPECT_EQ(text(document, "/Contribution/DataValue2/Episode/@Season"), QStringLiteral("1"));

    // Child movies are taken only when every entry is a text map.
    const QVariantMap good{{"id_on_server", "M7001"}};
    // One bad entry empties the complete list: two good movies give 2 elements, a good one beside
    // the numeric id 7 gives 0 and not 1.
    for (const auto &[movies, expected] : {std::pair{QVariantList{good, good}, 2}, std::pair{QVariantList{good, QVariantMap{{"id_on_server", 7}}}, 0}}) {
        auto withMovies = discWith({{"disc_item_child_movie_items", movies}});
        const XMLDocument d = documentOf(*withMovies, {"disc_item_child_movie_items"});
        EXPECT_EQ(nodesOrNone(d, "/Contribution/DataValue/Movie[@ID='M7001']").size(), expected);
    }
}

// Looks at the raw bytes, since a parsed document would no longer show the declaration or the
// encoding. The accented letter has to appear as its UTF-8 bytes, not as a character reference.
TEST_F(RecordOpsTest, ContributionDocumentDeclaresUtf8AndStandaloneNo)
{
    auto movie = movieWith({{"original_title", QStringLiteral("Amélie")}});
    const auto bytes = movie->contributionDataXMLRepresentation({"original_title"}, std::nullopt);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes.value().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"))
        << bytes.value().toStdString();
    EXPECT_TRUE(bytes.value().contains(QStringLiteral("Amélie").toUtf8()));
}

// Tests both ends of the range, 0 and 5, and the nearest value beyond each, 6 and -1, which must
// give no kind instead of an invalid one.
TEST(ContributionDataTypeTest, RawValuesOutsideTheKindsMakeNone)
{
    EXPECT_EQ(contributionDataTypeFromRaw(5), ContributionDataType::customNodeElement);
    EXPECT_EQ(contributionDataTypeFromRaw(0), ContributionDataType::stringValue);
    EXPECT_FALSE(contributionDataTypeFromRaw(6).has_value());
    EXPECT_FALSE(contributionDataTypeFromRaw(-1).has_value());
}

// The text consists of an optional service message, a blank line and the thanks, with a sentence
// on points when there are some to mention.
TEST(ContributionResponseModelTest, ConclusiveMessage)
{
    const QString thanks = QStringLiteral("Contribution finished, thank you for supporting our online service.");
    const QString points = QStringLiteral("Contribution finished, thank you for supporting our online service. "
                                          "You have received 5 contribution points for this contribution.");
    struct Case {
        std::optional<qint64> points;
        std::optional<QString> message;
        QString expected;
    };
    // Points are mentioned for 5 but not for 0, -3 or a missing value. A message that is present
    // but empty still counts as one, so the last text begins with the blank line.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, thanks},
        {5, QStringLiteral("Great scan"), QStringLiteral("Great scan\n\n") + points},
        {0, std::nullopt, thanks},
        {-3, std::nullopt, thanks},
        {std::nullopt, QString(), QStringLiteral("\n\n") + thanks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(ContributionResponseModel(c.points, c.message, std::nullopt).conclusiveMessage(), c.expected);
    }
    // The error plays no part in the text.
    EXPECT_EQ(ContributionResponseModel(std::nullopt, std::nullopt, platform::Error("API", 1)).conclusiveMessage(), thanks);
}

} // namespace
} // namespace filvano::test
