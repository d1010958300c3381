/*
 * Checks that registering the main parser's functions makes them reachable by name, and that a
 * looked-up parser takes a document and returns its result wrapped in a QVariant. Registration has
 * to run before the lookups.
 */
#include "ParserFixture.h"

#include "service/MainXMLParser.h"
#include "service/ReplyParserRegistry.h"

using namespace parser_test;

TEST(RegistrationTest, EveryTableParserIsRegisteredAndDispatches)
{
    MainXMLParser::registerReplyParsers();
    for (const char *name :
         {"parseCollectionItems:", "parseDiscItemChildren:", "parseCollectionItemDates:",
          "parseApplicationPreferences:", "parseContributeDiscTitleDataAndCovers:",
          "parseTraktSettings:", "parseTvSeriesOverview:", "parseBaseFriendsItems:",
          "parseFriendCollectionSections:", "parseFriendCollection:", "parseSearchFriend:",
          "parseMovieInheritedCover:", "parseCollectionItemsInFriendCollection:",
          "parseMovieAndSeriePosters:", "parseMovieAndSerieBackdrops:", "parseElementRating:"})
        EXPECT_TRUE(ReplyParserRegistry::contains(name)) << name;

    // The collection result is a map inside the QVariant; its movieItems entry must be unwrapped
    // as a CollectionItemList before the items can be read.
    const QVariant lists = ReplyParserRegistry::parser("parseCollectionItems:")(
        parseXml("<Response><Movies><Movie ID=\"m1\"/></Movies></Response>"));
    const auto movies = lists.toMap().value("movieItems").value<CollectionItemList>();
    ASSERT_EQ(movies.size(), 1);
    EXPECT_EQ(movies[0]->serviceId(), "m1");

    // A none result stays distinguishable from an empty one.
    EXPECT_FALSE(ReplyParserRegistry::parser("parseTraktSettings:")(parseXml("<Response/>")).isValid());
    EXPECT_FALSE(ReplyParserRegistry::parser("parseElementRating:")(parseXml("<Response/>")).isValid());
}
