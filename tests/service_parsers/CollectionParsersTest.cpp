/*
 * Checks the tree-based readers of MainXMLParser that turn collection replies into records and
 * dates. Each test loads a fixture or an inline reply, passes it to one static parse method and
 * inspects what comes back. Lists arrive inside a QVariantMap under one key per kind. A record
 * keeps its fields in data(), while its pictures and the records nested in it sit in userInfo(),
 * so the two are checked apart.
 */
#include "ParserFixture.h"

#include "model/DiscItem.h"
#include "service/MainXMLParser.h"

using namespace parser_test;

namespace {

// QVariant::value gives an empty list when the key is absent or holds another type, so the callers
// assert the size before they index.
CollectionItemList listAt(const QVariantMap &result, const QString &key)
{
    return result.value(key).value<CollectionItemList>();
}

// Picture addresses are kept in userInfo(), which the checks on data() don't reach.
QVariant small(const CollectionItemPtr &item) { return item->userInfo().value(MainXMLParser::imageURLSmallKey); }
QVariant big(const CollectionItemPtr &item) { return item->userInfo().value(MainXMLParser::imageURLBigKey); }

} // namespace

TEST(CollectionParsersTest, TitleListMakesRecordsOfEachKind)
{
    const QVariantMap result = MainXMLParser::parseCollectionItems(loadFixture("collection-list.xml"));
    // QVariantMap sorts its keys, so the expected names stand in alphabetical order and a stray
    // extra key would fail here.
    ASSERT_EQ(result.keys(), QStringList({"discItems", "movieItems", "serieItems"}));

    const CollectionItemList discs = listAt(result, "discItems");
    ASSERT_EQ(discs.size(), 2);
    EXPECT_EQ(discs[0]->itemType(), CollectionItemType::DiscTitle);
    EXPECT_EQ(discs[0]->serviceId(), "d1"); // empty "@ID" falls back to "@id"
    // An expected {} means the field has no value. A parental rating of -1 is different: it is
    // kept as a real number.
    expectFields(discs[0]->data(), {
        {"_collection_num", {}}, {"data_changed", kDate}, {"work_as_tvseries", false},
        {"disc_item_type_name", "Blu-ray"}, {"title", "Box"}, {"production_year", {}},
        {"release_date", kShortDate}, {"parental_rating", qint64(-1)},
    });
    EXPECT_EQ(small(discs[0]), QVariant("d1s.jpg"));
    EXPECT_EQ(big(discs[0]), QVariant("d1b.jpg"));

    // The records inside a box set hang on their parent through userInfo() and don't appear in the
    // top-level list, which is why discs has just two entries.
    const CollectionItemList children = recordList(discs[0]->userInfo().value("child_disc_items"));
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0]->serviceId(), "c1");
    // parent_id_on_server repeats the service id of the enclosing disc, "d1". The year 1901 is
    // kept, whereas 1900 counts as missing, as BoxSetChildren shows.
    expectFields(children[0]->data(), {{"parent_id_on_server", "d1"}, {"disc_item_type_name", "DVD"},
                                       {"sort_title", "Part 1"}, {"production_year", qint64(1901)}});
    EXPECT_EQ(small(children[0]), QVariant("c1s.jpg"));
    // A disc without children still gets the (empty) list.
    ASSERT_TRUE(discs[1]->userInfo().contains("child_disc_items"));
    EXPECT_TRUE(recordList(discs[1]->userInfo().value("child_disc_items")).isEmpty());
    expectFields(discs[1]->data(), {{"_collection_num", qint64(4)}, {"barcode", "123"}, {"imdb_id", "tt1"}});

    const CollectionItemList series = listAt(result, "serieItems");
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series[0]->serviceId(), "s1");
    // The series change date is stored as "_data_changed", with a leading underscore, unlike the
    // "data_changed" of a disc.
    expectFields(series[0]->data(), {
        {"language", {}}, {"country_country_name", {}}, {"_data_changed", kDate},
        {"number_of_episode_items_in_collection", qint64(3)}, {"_only_on_disc_item", true},
        {"search_main_title", "Show"}, {"production_year", qint64(2005)},
    });
    EXPECT_EQ(small(series[0]), QVariant("p2t.jpg")); // the last poster
    EXPECT_EQ(big(series[0]), QVariant("p2.jpg"));

    const CollectionItemList movies = listAt(result, "movieItems");
    ASSERT_EQ(movies.size(), 2);
    expectFields(movies[0]->data(), {{"production_year", qint64(2001)}, {"language", "de"},
                                     {"country_country_name", "Germany"}, {"title", "Film"}});
    EXPECT_EQ(movies[1]->serviceId(), "m2");
    expectField(movies[1]->data(), "production_year", qint64(1999));
    EXPECT_EQ(small(movies[1]), QVariant("m2t.jpg")); // poster fills only what is missing
    EXPECT_EQ(big(movies[1]), QVariant("m2b.jpg"));
}

TEST(CollectionParsersTest, EmptyRepliesGiveEmptyResults)
{
    const XMLDocument empty = parseXml("<Response status=\"success\"/>");
    const QVariantMap lists = MainXMLParser::parseCollectionItems(empty);
    // The three lists are present even when the reply has no section for them, so an empty
    // collection shows as empty lists and not as absent keys.
    EXPECT_EQ(lists.size(), 3);
    for (const QVariant &list : lists)
        EXPECT_TRUE(list.value<CollectionItemList>().isEmpty());
    EXPECT_TRUE(MainXMLParser::parseDiscItemChildren(empty).isEmpty());
    EXPECT_TRUE(MainXMLParser::parseCollectionItemDates(empty).isEmpty());
}

TEST(CollectionParsersTest, BoxSetChildren)
{
    auto reply = parseXml(R"(<Response><Title><Children>
        <Title WebServiceID="w1" Type="DVD" Title="One" Year="2000" Thumbnail="t.jpg" Bigthumbnail="b.jpg"/>
        <Title WebServiceID="w2" Year="1900"/></Children></Title></Response>)");
    const CollectionItemList children = MainXMLParser::parseDiscItemChildren(reply);
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0]->serviceId(), "w1");
    expectFields(children[0]->data(), {{"disc_item_type_name", "DVD"}, {"title", "One"},
                                       {"production_year", qint64(2000)}});
    EXPECT_EQ(big(children[0]), QVariant("b.jpg"));
    // The second child has Year="1900", which gives no production year, while the 2000 of the
    // first is kept as a number.
    expectField(children[1]->data(), "production_year", {});
}

TEST(CollectionParsersTest, ChangeDatesTakeTheFirstTableThatHasEachKey)
{
    // Each key takes its first usable date. data_changed comes from Title, so the 2020
    // GlobalChanged of Series is passed over. The 1753 LanguageChanged in Series counts as
    // missing, so the language date comes from Movie.
    auto reply = parseXml(R"(<Response>
        <Title><DataChanged>3/4/2021 5:05:09 PM</DataChanged></Title>
        <Series><GlobalChanged>1/2/2020 1:00:00 AM</GlobalChanged>
                <CountryChanged>3/4/2021 5:05:09 PM</CountryChanged>
                <LanguageChanged>1/1/1753 12:00:00 AM</LanguageChanged></Series>
        <Movie><LanguageChanged>3/4/2021 5:05:09 PM</LanguageChanged></Movie></Response>)");
    const QVariantMap dates = MainXMLParser::parseCollectionItemDates(reply);
    // The whole map is compared, so a date stored under a further key would fail as well.
    EXPECT_EQ(dates, QVariantMap({{"data_changed", kDate}, {"country_data_changed", kDate},
                                  {"language_data_changed", kDate}}));
}
