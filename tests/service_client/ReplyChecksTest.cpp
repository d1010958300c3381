/*
 * Feeds small XML replies to the validator and the common parsers and checks the errors, maps and
 * lists that come out. The first half covers how a reply is judged from its root element: status,
 * validation flags and own text, read either from a parsed tree or while streaming. The second
 * half covers the parsers that turn accepted replies into variant maps, mostly pinning which empty
 * or missing parts leave no key behind. The tree-based checks go through one local parse helper,
 * and no state is carried between tests.
 */
#include "service/CommonReplyParsers.h"
#include "service/ReplyValidator.h"

#include <gtest/gtest.h>

namespace {

// Malformed XML fails the test through EXPECT rather than ASSERT, since ASSERT cannot be used in a
// function that returns a value; the caller then goes on with an empty document.
XMLDocument parse(const char *xml)
{
    auto document = XMLDocument::fromData(QByteArray(xml));
    EXPECT_TRUE(document.ok()) << xml;
    return document.ok() ? document.value() : XMLDocument();
}

TEST(ReplyChecks, StatusValues)
{
    struct Case {
        const char *xml;
        QString error;           // parseResponseError, null for success
        QString errorEmptyStatus; // parseResponseErrorWithEmptyStatus
    };
    const QString invalid = QStringLiteral("Invalid server response");
    // The two checks part only when the status is absent: "Busy" without a status is an error for
    // the first and a success for the second. A wrong root element fails both, whatever its status
    // says.
    const Case cases[] = {
        {"<Response status=\"ok\"/>", {}, {}},
        {"<Response status=\"none\"/>", {}, {}},
        {"<Response status=\"notfound\"/>", {}, {}},
        {"<Response status=\"selectoption\"/>", {}, {}},
        {"<Response status=\"OK\"/>", invalid, invalid}, // case matters
        {"<Response status=\"failed\"/>", invalid, invalid},
        {"<Response status=\"failed\">No such title</Response>", QStringLiteral("No such title"),
         QStringLiteral("No such title")},
        {"<Response>Busy</Response>", QStringLiteral("Busy"), {}},
        {"<Response/>", invalid, {}},
        {"<Other status=\"ok\"/>", invalid, invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const XMLDocument document = parse(c.xml);
        EXPECT_EQ(ReplyValidator::parseResponseError(document), c.error);
        // QString compares null and empty as equal, so success, which is a null string, has to be
        // checked separately from an empty message.
        EXPECT_EQ(ReplyValidator::parseResponseError(document).isNull(), c.error.isNull());
        EXPECT_EQ(ReplyValidator::parseResponseErrorWithEmptyStatus(document), c.errorEmptyStatus);
    }
}

TEST(ReplyChecks, UserValidation)
{
    struct Case {
        const char *xml;
        qint64 code; // -1: no error
        QString suggestion;
    };
    // validationfailed decides whether there is an error at all, in any letter case;
    // passwordchanged alone does nothing, as the second row shows. With both set the code is 1,
    // otherwise 2. Text in the reply replaces the fixed message of either code.
    const Case cases[] = {
        {"<Response status=\"ok\"/>", -1, {}},
        {"<Response status=\"ok\" validationfailed=\"False\" passwordchanged=\"True\"/>", -1, {}},
        {"<Response status=\"failed\" validationfailed=\"tRuE\">Unknown user</Response>", 2,
         QStringLiteral("Unknown user")},
        {"<Response status=\"failed\" validationfailed=\"True\"></Response>", 2, QStringLiteral("User validation failed")},
        {"<Response status=\"failed\" validationfailed=\"True\" passwordchanged=\"true\"/>", 1,
         QStringLiteral("Password could not be verified")},
        // White space of its own still replaces the fixed message.
        {"<Response status=\"failed\" validationfailed=\"True\" passwordchanged=\"True\"> </Response>", 1,
         QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const platform::Error error = ReplyValidator::parseUserValidationError(parse(c.xml));
        if (c.code < 0) {
            EXPECT_TRUE(error.isNull());
            // Without an error there is no domain, code or suggestion to compare.
            continue;
        }
        EXPECT_EQ(error.domain(), QStringLiteral("kFVAPIErrorDomain"));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Filvano"));
        EXPECT_EQ(error.localizedRecoverySuggestion(), c.suggestion);
    }
}

// Requests with a stream parser check the head read while streaming: it must be the tree's.
TEST(ReplyChecks, StreamedHeadIsTheTreeHead)
{
    // The reader is built around another handler; this one ignores the elements, because only the
    // head is of interest here.
    struct Discard : XMLStreamHandler {
        void startElement(const XMLStreamElement &) override {}
        void endElement() override {}
    };
    // No row states its expected head: the tree's reading is the reference. The rows pick spots
    // where streaming could drift from it, such as own text split by a child element, character
    // references, CDATA, prefixed names, and a nested Response whose status must not be taken for
    // the root's.
    const char *replies[] = {
        "<Response status=\"ok\"/>",
        "<Response status=\"\">x</Response>",
        "<Response status=\"failed\" validationfailed=\"True\" passwordchanged=\"true\"> </Response>",
        "<Response status=\"failed\">A &amp; B<Titles>inner</Titles> &#233;<!-- c --><![CDATA[ <d> ]]></Response>",
        "<Response x:status=\"ok\" xmlns:x=\"urn:x\">Busy</Response>",
        "<Response xmlns=\"urn:x\" status=\"ok\">Busy</Response>",
        "<x:Response xmlns:x=\"urn:x\" status=\"ok\"/>",
        "<Other status=\"ok\">text</Other>",
        "<Response><Response status=\"ok\">inner</Response></Response>",
        "<Response status=\"a&#38;b\"/>",
    };
    for (const char *xml : replies) {
        SCOPED_TRACE(xml);
        Discard discard;
        ReplyHeadReader reader(discard);
        ASSERT_TRUE(XMLDocument::streamData(QByteArray(xml), reader).ok());
        const ReplyHead tree = ReplyValidator::headOf(parse(xml));
        EXPECT_EQ(reader.head().isResponse, tree.isResponse);
        EXPECT_EQ(reader.head().status, tree.status);
        // An empty status attribute and a missing one compare equal as strings, yet they are
        // judged differently, so nullness must match as well. The same goes for the text below.
        EXPECT_EQ(reader.head().status.isNull(), tree.status.isNull());
        EXPECT_EQ(reader.head().validationFailed, tree.validationFailed);
        EXPECT_EQ(reader.head().passwordChanged, tree.passwordChanged);
        EXPECT_EQ(reader.head().text, tree.text);
        EXPECT_EQ(reader.head().text.isNull(), tree.text.isNull());
    }
}

TEST(ReplyChecks, DetailedServerError)
{
    EXPECT_TRUE(ReplyValidator::parseDetailedServerError(parse("<Response status=\"ok\"/>")).isEmpty());
    // A reply without a status is reported as "failed", with its text as the description.
    const QVariantMap missing = ReplyValidator::parseDetailedServerError(parse("<Response>Disk full</Response>"));
    EXPECT_EQ(missing.value("status"), QStringLiteral("failed"));
    EXPECT_EQ(missing.value("description"), QStringLiteral("Disk full"));
    // A status that is not a success is passed through as sent; without text the fixed message
    // fills the description.
    const QVariantMap busy = ReplyValidator::parseDetailedServerError(parse("<Response status=\"busy\"/>"));
    EXPECT_EQ(busy.value("status"), QStringLiteral("busy"));
    EXPECT_EQ(busy.value("description"), QStringLiteral("Invalid server response"));
}

TEST(CommonParsers, ResponseAttributesAndTitleLists)
{
    // The root's own text also includes the line breaks between the lists, which is why "Done" is
    // checked as a prefix further down.
    const XMLDocument document = parse(R"(<Response status="ok" SynchronizedDate="3/4/2021 5:05:09 PM" Empty="">Done
        <TitleList><Title>D1</Title><Title>D2</Title></TitleList>
        <MovieList><Movie>M9</Movie></MovieList>
        <MoviesList><Movie>M1</Movie></MoviesList></Response>)");
    const QVariantMap map = CommonReplyParsers::parseResponseAtributes(document).toMap();
    EXPECT_EQ(map.value("status"), QStringLiteral("ok"));
    EXPECT_EQ(map.value("SynchronizedDate"), QStringLiteral("3/4/2021 5:05:09 PM"));
    // Attributes with an empty value are left out of the map.
    EXPECT_FALSE(map.contains("Empty"));
    EXPECT_TRUE(map.value("Response").toString().startsWith(QStringLiteral("Done")));
    // A title list becomes a string list under its element name, in document order.
    EXPECT_EQ(map.value("TitleList").toStringList(), QStringList({"D1", "D2"}));
    // Both list spellings merge, "MoviesList" first.
    EXPECT_EQ(map.value("MoviesList").toStringList(), QStringList({"M1", "M9"}));
    // A list that the reply does not contain gets no key, rather than an empty list.
    EXPECT_FALSE(map.contains("TVSeriesList"));

    // A root other than Response gives an invalid variant, which a caller can tell from an empty
    // map.
    EXPECT_FALSE(CommonReplyParsers::parseResponseAtributes(parse("<Other/>")).isValid());
}

TEST(CommonParsers, DuneReplies)
{
    platform::Error error;
    // The flag goes with the shape of the reply: false for a bare command_result root, true for
    // one wrapped in a Response. Here the empty value of "x" is kept while the parameter without a
    // name is dropped, leaving two entries.
    const QVariantMap plain = CommonReplyParsers::parseDuneResponse(
        parse(R"(<command_result><param name="player_state" value="navigator"/><param name="x" value=""/><param value="1"/></command_result>)"),
        false, &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(plain.value("player_state"), QStringLiteral("navigator"));
    EXPECT_TRUE(plain.contains("x"));
    EXPECT_EQ(plain.size(), 2);

    const QVariantMap failed = CommonReplyParsers::parseDuneResponse(
        parse(R"(<Response status="ok"><command_result><param name="command_status" value="failed"/></command_result></Response>)"),
        true, &error);
    EXPECT_EQ(failed.value("command_status"), QStringLiteral("failed"));
    // In the wrapped form the attributes of the Response join the parameters in one map.
    EXPECT_EQ(failed.value("status"), QStringLiteral("ok"));
    // A command_status of "failed" raises the error even though the Response around it says "ok".
    // The map is still returned, and the same map travels in the error's user info.
    EXPECT_TRUE(error.is("kFVDuneErrorDomain", 1));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unknown error"));
    EXPECT_EQ(error.userInfo().value("FVXMLParserFullResponce").toMap(), failed);
}

TEST(CommonParsers, SettingsReplies)
{
    // Keys come out in lower case, and SortOrder is renamed to "sortdir". Of the four groups only
    // "owned" and "ordered" survive: "wish" is not included and one has no name.
    const QVariantMap collection = CommonReplyParsers::parseCollectionSettings(parse(R"(<Response status="ok">
        <Collection Active="True" Password="" SortBy="Title" SortOrder="Asc">
          <Groups><Group Name="owned" Include="True"/><Group Name="wish" Include="False"/>
                  <Group Name="" Include="True"/><Group Name="ordered" Include="True"/></Groups>
        </Collection></Response>)"));
    EXPECT_EQ(collection.value("active"), QStringLiteral("True"));
    EXPECT_FALSE(collection.contains("password"));
    EXPECT_EQ(collection.value("sortdir"), QStringLiteral("Asc"));
    EXPECT_EQ(collection.value("groups").toStringList(), QStringList({"owned", "ordered"}));
    const QVariantMap noGroups = CommonReplyParsers::parseCollectionSettings(parse("<Response status=\"ok\"/>"));
    // Without a Collection the key is still there, but holds an empty variant list instead of a
    // string list; the type is checked because both convert to an empty list.
    EXPECT_EQ(noGroups.value("groups").typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(noGroups.value("groups").toList().isEmpty());

    const QVariantMap newsletter = CommonReplyParsers::parseNewsletterSettings(
        parse(R"(<Response status="ok"><Newsletter Newsletter="True" ReleaseNotification="true"/></Response>)"));
    EXPECT_EQ(newsletter.value("newsletter"), QVariant(true));
    EXPECT_EQ(newsletter.value("releasenotification"), QVariant(false)); // lower case reads as NO
    EXPECT_TRUE(CommonReplyParsers::parseNewsletterSettings(parse("<Response/>")).isEmpty());

    const QVariantMap stamps = CommonReplyParsers::parseTVSeriesLastEpisodeChangeTimestamps(parse(
        R"(<Response status="ok"><GlobalDataChanged>3/4/2021 5:05:09 PM</GlobalDataChanged><CountryDataChanged>x</CountryDataChanged></Response>)"));
    // The date is read month first and as UTC: 4 March 2021 begins at 1614816000, and 17:05:09
    // adds 61509 seconds, which gives 1614877509.
    EXPECT_EQ(stamps.value("last_episode_data_changed").toDouble(), 1614877509.0);
    // The unreadable "x" adds no key, so a caller cannot mistake it for a time of zero.
    EXPECT_EQ(stamps.size(), 1);
}

TEST(CommonParsers, SmallLookups)
{
    EXPECT_EQ(CommonReplyParsers::parseTrailer(parse("<Response><Title><YouTubeTrailerId>abc</YouTubeTrailerId></Title></Response>"))
                  .value("youtube_trailer_id"),
              QStringLiteral("abc"));
    // An empty trailer element counts as no trailer, so the map has no key at all.
    EXPECT_TRUE(CommonReplyParsers::parseTrailer(parse("<Response><Title><YouTubeTrailerId/></Title></Response>")).isEmpty());

    const QVariantMap person = CommonReplyParsers::parsePerson(
        parse("<Response><Person><Photo>p.jpg</Photo><Biography></Biography></Person></Response>"));
    // The empty Biography is dropped, leaving the photo as the only entry.
    EXPECT_EQ(person, QVariantMap({{"Photo", "p.jpg"}}));

    const QVariantList backdrops = CommonReplyParsers::parseSearchBackdrop(parse(
        R"(<Response><Backdrops><Backdrop Hash1080p="h" File1080p="f" File720p=""/><Backdrop/></Backdrops></Response>)"));
    // The second Backdrop has no attributes but still takes its place in the list as an empty map.
    // ASSERT stops the test before the indexing below could run past the end.
    ASSERT_EQ(backdrops.size(), 2);
    EXPECT_EQ(backdrops[0].toMap(), QVariantMap({{"Hash1080p", "h"}, {"File1080p", "f"}}));
    EXPECT_TRUE(backdrops[1].toMap().isEmpty());

    const QVariantList messages = CommonReplyParsers::parseMessages(
        parse(R"(<Response><Message ID="7" Title="Hi">Welcome</Message><Message ID="8"/></Response>)"));
    ASSERT_EQ(messages.size(), 2);
    // The text of a message is stored beside its attributes under "Message"; the second one has no
    // text and so lacks that key.
    EXPECT_EQ(messages[0].toMap(), QVariantMap({{"ID", "7"}, {"Title", "Hi"}, {"Message", "Welcome"}}));
    EXPECT_EQ(messages[1].toMap(), QVariantMap({{"ID", "8"}}));
}

} // namespace
