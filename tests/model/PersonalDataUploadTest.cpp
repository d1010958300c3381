/*
 * Checks how a record's personal data becomes the document that is uploaded. personalDataToUpload
 * turns data columns into a map of element names, either in full or for a given list of columns,
 * and personalDataXMLRepWithServiceId writes such a map as XML under the title's id. The tests pin
 * the exact bytes, the replacement values for absent fields and the elements that differ between
 * kinds of record.
 */
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/PersonalDataUpload.h"
#include "model/SerieItem.h"
#include "support/TestEnvironment.h"

class PersonalDataUploadTest : public filvano::test::TestEnvironment {};

TEST_F(PersonalDataUploadTest, SmallDiscTitleDocumentIsByteExact)
{
    // The ampersand in the id and the angle brackets in the notes make the document escape text
    // both in an attribute and in an element.
    auto disc = DiscItem::discTitleWithServiceId("D&1");
    disc->setData({{"id_on_server", "D&1"}, {"_collection_num", qint64(12)}, {"group_name_internal", "Owned"},
                   {"_rating", 7.5}, {"_notes", "Top <shelf>"}, {"_added_date", qint64(1600000000)},
                   {"categories", QVariantList{QVariantMap{{"name", "A"}}, QVariantMap{{"name", "B"}}}},
                   {"_purchase_price", 0.5}, {"_exclude_online_collection", qint64(1)}});
    const QByteArray document = PersonalDataUpload::personalDataXMLRepWithServiceId(
        disc->personalDataToUpload(std::nullopt), disc->serviceId(), "TitleID");
    // Elements come in alphabetical order. 1600000000 seconds become 9/13/2020 12:26:40 PM, an
    // absent date becomes the first day of 9999, an absent switch False and an absent text an
    // empty pair of tags. The purchase price 0.5 is sent as -1 because it lies below one.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<PersonalData TitleID=\"D&amp;1\"><AddedDate>9/13/2020 12:26:40 PM</AddedDate>"
        "<Categories><Category>A</Category><Category>B</Category></Categories>"
        "<CollectionNumber>12</CollectionNumber><Condition></Condition>"
        "<ExcludeFromMobileSoftware>False</ExcludeFromMobileSoftware>"
        "<ExcludeFromOnlineCollection>True</ExcludeFromOnlineCollection><Group>Owned</Group>"
        "<InvisibleToFriends>False</InvisibleToFriends><LentDue>1/1/9999 12:00:00 AM</LentDue><LentTo></LentTo>"
        "<Location></Location><Notes>Top &lt;shelf&gt;</Notes><PersonalSortTitle></PersonalSortTitle>"
        "<PersonalTitle></PersonalTitle><PurchaseCurrency></PurchaseCurrency>"
        "<PurchaseDate>1/1/9999 12:00:00 AM</PurchaseDate><PurchasePlace></PurchasePlace>"
        "<PurchasePrice>-1</PurchasePrice><Rating>7.5</Rating><Tags></Tags><TitleLocations></TitleLocations>"
        "<ValueCurrency></ValueCurrency><ValueDate>1/1/9999 12:00:00 AM</ValueDate><ValuePrice>-1</ValuePrice>"
        "</PersonalData>\n";
    EXPECT_EQ(document.toStdString(), expected.toStdString());
}

TEST_F(PersonalDataUploadTest, NumberValuesBelowOneAreSentAsMinusOne)
{
    // The limit is exactly 1, and nothing is rounded up to it: 0.99 gives -1, while 1 and 12.5
    // pass through.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), "-1"}, {qint64(0), "-1"}, {0.99, "-1"}, {qint64(-3), "-1"},
        {qint64(1), "1"}, {12.5, "12.5"}, {qint64(12), "12"},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        auto movie = MovieItem::movieItemWithServiceId("M1");
        movie->setDataValue(value, "_collection_num");
        EXPECT_EQ(movie->personalDataToUpload(std::nullopt).value("CollectionNumber").toString(), text);
    }
}

TEST_F(PersonalDataUploadTest, SectionsKeyFilterAndJoinedLists)
{
    auto serie = SerieItem::serieWithServiceId("S1");
    serie->setData({{"conc_categories", "A{[<sep>]}B{[<sep>]}A"}, {"_notes", "n"}});
    const QVariantMap all = serie->personalDataToUpload(std::nullopt);
    for (const char *key : {"CollectionNumber", "Group", "Type"})
        EXPECT_TRUE(all.contains(key)) << key;
    QStringList items;
    for (const QVariant &entry : all.value("Categories").toList())
        items.append(entry.toMap().value("Category").toString());
    // Sorted first, so the check covers the removed repeat of A without fixing the order of the
    // entries.
    items.sort();
    EXPECT_EQ(items, (QStringList{"A", "B"}));

    // The filter takes column names, not element names. The record has no tags, and a filtered map
    // leaves such a column out, whereas the full document above sends an empty Tags element.
    const QVariantMap some = serie->personalDataToUpload(QStringList{"_notes", "_tags"});
    EXPECT_EQ(some, (QVariantMap{{"Notes", "n"}}));

    // An episode has its own set of elements, with InCollection and without a collection number.
    auto episode = EpisodeItem::episodeWithServiceId("E1");
    const QVariantMap episodeMap = episode->personalDataToUpload(std::nullopt);
    EXPECT_TRUE(episodeMap.contains("InCollection"));
    EXPECT_FALSE(episodeMap.contains("CollectionNumber"));
    EXPECT_TRUE(CollectionItem::initWithServiceId("X")->personalDataToUpload(std::nullopt).contains("Group"));

    // An empty list gives an empty element.
    const QByteArray document =
        PersonalDataUpload::personalDataXMLRepWithServiceId({{"Categories", QVariantList{}}}, "E1", "EpisodeID");
    EXPECT_TRUE(document.contains("<PersonalData EpisodeID=\"E1\"><Categories/></PersonalData>"));
}
