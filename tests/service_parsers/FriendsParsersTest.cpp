/*
 * Checks the readers for friends, requests, friends' collections, episode overviews, posters,
 * backdrops, covers and ratings. The fixture installs two hooks that outlast a single call: a
 * group list provider, which supplies display names for group codes, and a log sink, which
 * collects the lines the parsers write. Tests feed inline replies to one parse method and inspect
 * the typed lists inside the returned map, or the list itself. Several cases pin down which
 * incomplete elements are dropped and which still give an entry.
 */
#include "ParserFixture.h"

#include "model/DiscItem.h"
#include "platform/foundation/Log.h"
#include "service/MainXMLParser.h"

using namespace parser_test;

namespace {

class FriendsParsersTest : public InTimeZone {
protected:
    // The base is set up first and the hooks after it. TearDown undoes this in reverse order, so
    // both hooks are gone before the base cleans up.
    void SetUp() override
    {
        InTimeZone::SetUp();
        // Two entries share the name "owned" on purpose: the tests expect "Owned (last)", so the
        // later entry decides the display name.
        MainXMLParser::setGroupListProvider([] {
            return QVariantList{QVariantMap{{"name", "owned"}, {"name_english", "Owned"}},
                                QVariantMap{{"name", "owned"}, {"name_english", "Owned (last)"}}};
        });
        platform::setLogSink([this](const QString &line) { m_lines << line; });
    }
    // The sink captures this, so it must be removed before the fixture object is destroyed. The
    // empty provider keeps this group list from reaching later tests.
    void TearDown() override
    {
        platform::setLogSink({});
        MainXMLParser::setGroupListProvider({});
        InTimeZone::TearDown();
    }
    // Lines logged during the current test, in the order they were written. Each test gets a new
    // fixture object and so starts with an empty list.
    QStringList m_lines;
};

} // namespace

TEST_F(FriendsParsersTest, EpisodeOverview)
{
    auto reply = parseXml(R"(<Response><Episodes>
        <Episode Id="e1" SeasonNumber="1" EpisodeNumber="2" EnglishName="Pilot" SortName="Pilot, The"
                 Watched="True" inDatabase="True" Country="Neutral" LanguageCode="neu"/>
        <Episode Id="e2" Name="Zwei" Watched="False"/></Episodes></Response>)");
    const CollectionItemList episodes = MainXMLParser::parseTvSeriesOverview(reply);
    ASSERT_EQ(episodes.size(), 2);
    EXPECT_EQ(episodes[0]->serviceId(), "e1");
    // The first episode has no Name, so EnglishName serves as its title. Watched="True" becomes
    // one event with date 0, as the reply gives no date. The country "Neutral" leaves no value,
    // but the language code "neu" is kept as it is.
    expectFields(episodes[0]->data(), {
        {"season_number", qint64(1)}, {"episode_number", qint64(2)}, {"title", "Pilot"},
        {"sort_title", "Pilot, The"}, {"en_fields", {}}, {"_is_in_database", true},
        {"watched_events", QVariantList{QVariantMap{{"date", qint64(0)}}}},
        {"country_country_name", {}}, {"language", "neu"}, {"data_loaded", {}},
    });
    // Watched="False" leaves no event list at all, not an empty one.
    expectFields(episodes[1]->data(), {{"title", "Zwei"}, {"watched_events", {}}});
}

TEST_F(FriendsParsersTest, FriendsRequestsAndSearch)
{
    auto reply = parseXml(R"(<Response>
        <Friends><Friend UserName="ann" Name="Ann" ConfirmKey="k1" Confirmed="True" Avatar="https://img.example/a.png"/>
                 <Friend UserName="bob" Avatar="not a url"/></Friends>
        <Requests><Request UserName="cy" Blocked="True" Ignored="True"/><Request UserName="di"/>
                  <Request UserName="ed" Ignored="True"/></Requests></Response>)");
    const QVariantMap result = MainXMLParser::parseBaseFriendsItems(reply);
    const auto friends = result.value(MainXMLParser::friendsKey).value<FriendUserList>();
    ASSERT_EQ(friends.size(), 2);
    // The reply states no permissions: entries of the friends list get 32 from the reader, while
    // search hits below get 0.
    EXPECT_EQ(friends[0].permissions(), 32);
    EXPECT_EQ(friends[0].username(), "ann");
    EXPECT_EQ(friends[0].confirmKey(), "k1");
    EXPECT_TRUE(friends[0].isConfirmed());
    EXPECT_EQ(friends[0].avatarURL(), QUrl("https://img.example/a.png"));
    // Text that isn't a usable address leaves the avatar empty, and the friend is still listed.
    EXPECT_TRUE(friends[1].avatarURL().isEmpty());
    EXPECT_FALSE(friends[1].isConfirmed());

    // A request goes to exactly one of the two lists: blocked, ignored or both put it in the
    // second, and only "di", with neither mark, stays in the first.
    const auto requests = result.value(MainXMLParser::requestsKey).value<RequestUserList>();
    const auto blocked = result.value(MainXMLParser::blockedOrIgnoredRequestsKey).value<RequestUserList>();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].username(), "di");
    ASSERT_EQ(blocked.size(), 2); // blocked and ignored at once is listed once
    EXPECT_EQ(blocked[0].username(), "cy");
    EXPECT_EQ(blocked[1].username(), "ed");

    const FriendUserList found = MainXMLParser::parseSearchFriend(
        parseXml(R"(<Response><Users><User UserName="fy" Name="Fy" AddAble="True"/><User/></Users></Response>)"));
    // An empty User element still produces an entry, and without AddAble it counts as not addable.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].isAddable());
    EXPECT_EQ(found[0].permissions(), 0);
    EXPECT_FALSE(found[1].isAddable());
}

TEST_F(FriendsParsersTest, CollectionSectionsKeepARunningTotal)
{
    auto reply = parseXml(R"(<Response><Sections SynchronizedDate="3/4/2021 5:05:09 PM">
        <Section StartingLetter="A" ElementCount="3"/><Section StartingLetter="B" ElementCount="0"/>
        <Section ElementCount="5"/></Sections></Response>)");
    const QVariantMap result = MainXMLParser::parseFriendCollectionSections(reply);
    const auto sections = result.value(MainXMLParser::itemsKey).value<FriendsCollectionSectionList>();
    // Section B has no elements and is dropped, so two of the three sections remain.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].title(), "A");
    EXPECT_EQ(sections[0].lastSectionIndex(), 3);
    EXPECT_EQ(sections[1].title(), "Uncknown Section");
    EXPECT_EQ(sections[1].count(), 5);
    // The index is the sum of the counts so far: 3 after the first section, then 3 + 5 = 8. A
    // reader that restarted for each section would give 5.
    EXPECT_EQ(sections[1].lastSectionIndex(), 8);
    EXPECT_EQ(result.value(MainXMLParser::timestampKey), QVariant(kDate));

    // Without a synchronized date the key is absent, so a caller can tell "unknown" from a real
    // time.
    EXPECT_FALSE(MainXMLParser::parseFriendCollectionSections(parseXml("<Response/>"))
                     .contains(MainXMLParser::timestampKey));
}

TEST_F(FriendsParsersTest, FriendCollectionPageAndOwners)
{
    auto reply = parseXml(R"(<Response><Elements>
        <Element ElementType="DiscTitle" ID="d1" Title="Disc" Type="Blu-ray" Group="owned"
                 Genres="Drama|Comedy" LastWatched="03-04-2021" ProductionYear="1900" Country="Neutral"/>
        <Element ElementType="TVSeries" ID="s1" Type="Ignored" Group="other"/>
        <Element ElementType="Episode" ID="e1"/>
        <Element ElementType="Movie"/></Elements></Response>)");
    const QVariantMap page = MainXMLParser::parseFriendCollection(reply);
    const auto items = page.value(MainXMLParser::itemsKey).value<CollectionItemList>();
    // Two of the four elements become records. The Episode is left out although it has an ID, and
    // so is the Movie without one.
    ASSERT_EQ(items.size(), 2);
    // Genres is split at "|" into one entry per name. The year 1900 and the country "Neutral"
    // count as missing, as they do in the other readers.
    expectFields(items[0]->data(), {
        {"title", "Disc"}, {"disc_item_type_name", "Blu-ray"}, {"group_name_internal", "owned"},
        {"group_name", "Owned (last)"}, {"production_year", {}}, {"country_country_name", {}},
        {"_last_watched_date", qint64(kShortDate)},
        {"genres", QVariantList{QVariantMap{{"name", "Drama"}}, QVariantMap{{"name", "Comedy"}}}},
    });
    // The group "other" isn't in the provider's list, so its code is kept and no display name is
    // set.
    expectFields(items[1]->data(), {{"group_name_internal", "other"}, {"group_name", {}}});
    EXPECT_FALSE(page.contains(MainXMLParser::timestampKey));

    auto owners = parseXml(R"(<Response><Status UserName="ann" Name="Ann" ElementType="Movie" ID="m1"
        Type="Digital" Group="owned" IsBoxSetParent="False" Is3D="True"/><Status UserName="x"/></Response>)");
    const auto owned = MainXMLParser::parseCollectionItemsInFriendCollection(owners);
    // Each Status describes a friend and that friend's copy together. The second has a user name
    // but nothing about an item, so it yields no pair.
    ASSERT_EQ(owned.size(), 1);
    EXPECT_EQ(owned[0].owner.username(), "ann");
    EXPECT_EQ(owned[0].owner.permissions(), 32);
    // The type is stored under "_type" here, whereas the collection page above stores it as
    // "disc_item_type_name".
    expectFields(owned[0].record->data(), {{"_type", "Digital"}, {"group_name", "Owned (last)"},
                                           {"is3D", true}, {"is_box_set", false}});
}

TEST_F(FriendsParsersTest, PostersBackdropsCoverAndRating)
{
    auto reply = parseXml(R"(<Response><posters>
        <Poster Id="p1" File="f" ThumbFile="t" Hash="h" LanguageCode="neu" Rating="4" UserRating="0"
                Resolution="1080" Number="2" IsUserSelected="True"/>
        <Poster Id="p2" File="f" ThumbFile="t" Hash=""/></posters>
        <Serie><Posters><Poster Id="p3" File="f3" ThumbFile="t3" Hash="h3" LanguageCode="de"/></Posters></Serie>
        <Backdrops><Backdrop Id="b1" File="f" ThumbFile="t" Hash="h"/><backdrop id="b2" File="f"/></Backdrops>
        <Cover ThumbFile="ct" File="cf" Hash="ch"/>
        <Element><Rating Decimal="7.9"/></Element></Response>)");
    const PosterModelList posters = MainXMLParser::parseMovieAndSeriePosters(reply);
    // Posters are taken from both the top-level block and the one inside Serie. p2 is skipped
    // because its Hash is empty, so p3 is the second entry.
    ASSERT_EQ(posters.size(), 2);
    EXPECT_EQ(posters[0].serviceID(), "p1");
    // For posters the code "neu" means no language, so the optional is empty. The episode overview
    // keeps the same code as text.
    EXPECT_FALSE(posters[0].languageCode().has_value());
    EXPECT_EQ(posters[0].rating(), 4);
    // A user rating of 0 is kept as 0 here, while parseElementRating below treats 0 as no rating.
    EXPECT_EQ(posters[0].userRating(), 0);
    EXPECT_EQ(posters[0].resolution(), 1080);
    EXPECT_EQ(posters[0].posterNumber(), 2);
    EXPECT_TRUE(posters[0].userSelected());
    EXPECT_EQ(posters[1].serviceID(), "p3");
    EXPECT_EQ(posters[1].languageCode(), std::optional<QString>("de"));

    const PosterModelList backdrops = MainXMLParser::parseMovieAndSerieBackdrops(reply);
    ASSERT_EQ(backdrops.size(), 1);
    EXPECT_EQ(backdrops[0].serviceID(), "b1"); // "@Id" when "@id" is missing
    // One line is logged for each skipped picture. The posters are parsed before the backdrops,
    // and the expected order depends on that.
    EXPECT_EQ(m_lines, QStringList({"Empty poster Hash node!", "Empty backdrop ThumbFile node!"}));

    EXPECT_EQ(MainXMLParser::parseMovieInheritedCover(reply),
              QVariantMap({{"cover_front_thumb", "ct"}, {"cover_front_fullsize", "cf"}, {"_posterHash", "ch"}}));

    // Only a rating above zero gives a value. 0, -1 and an empty text give an invalid QVariant,
    // and 12 comes through as it is, so no upper limit is applied.
    const std::pair<const char *, QVariant> ratings[] = {{"7.9", 7.9}, {"0", {}}, {"-1", {}}, {"", {}}, {"12", 12.0}};
    for (const auto &[text, expected] : ratings) {
        SCOPED_TRACE(text);
        const QVariant rating = MainXMLParser::parseElementRating(
            parseXml(QByteArray("<Response><Element><Rating Decimal=\"") + text + "\"/></Element></Response>"));
        EXPECT_EQ(rating, expected);
    }
}
