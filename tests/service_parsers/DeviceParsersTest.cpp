/*
 * Checks the readers for media center and home server replies, which return plain maps and lists
 * of strings instead of records. Inline XML goes into one parse method at a time and the whole
 * result is compared, so a surplus key fails too. The two families treat empty attributes
 * differently, and the ping reader reduces a reply to a number.
 */
#include "ParserFixture.h"

#include "service/MainXMLParser.h"

using namespace parser_test;

TEST(DeviceParsersTest, MediaCenterReplies)
{
    auto discs = parseXml(R"(<Response><Disc Number="2"/><Disc Number="3" Name="Extras"/></Response>)");
    EXPECT_EQ(MainXMLParser::parseMediaCenterDiscs(discs),
              QVariantList({QVariantMap{{"number", "2"}}, QVariantMap{{"number", "3"}, {"name", "Extras"}}}));

    // The element text becomes "title" and wins over an attribute of that name, so the second
    // track is "Real" and not "attr". The empty Length is dropped, and a bare Track still yields
    // an empty map, which keeps its place in the list.
    auto tracks = parseXml(R"(<Response><Tracks>
        <Track Id="7" Length="">Intro</Track><Track title="attr" Id="8">Real</Track><Track/>
        </Tracks></Response>)");
    EXPECT_EQ(MainXMLParser::parseMediaCenterResponse(tracks, "Tracks/Track"),
              QVariantList({QVariantMap{{"Id", "7"}, {"title", "Intro"}},
                            QVariantMap{{"Id", "8"}, {"title", "Real"}}, QVariantMap()}));

    // An empty Genre and an element the reader doesn't know both leave no key.
    auto info = parseXml(R"(<Response><TrackTitle>Song</TrackTitle><Position>12</Position>
        <Genre></Genre><Unknown>x</Unknown></Response>)");
    EXPECT_EQ(MainXMLParser::parseMediaCenterTrackInfo(info),
              QVariantMap({{"TrackTitle", "Song"}, {"Position", "12"}}));
}

TEST(DeviceParsersTest, HomeServerAttributesKeepEmptyValues)
{
    // Here Path="" stays as an empty string, while an absent Path gives no key, so the two cases
    // can be told apart.
    auto reply = parseXml(R"(<Response><Disc Id="1" Path=""/><Disc Id="2"/>
        <Status Running="True" Message=""/></Response>)");
    EXPECT_EQ(MainXMLParser::parseDownloadsAttributes(reply, "Disc"),
              QVariantList({QVariantMap{{"Id", "1"}, {"Path", ""}}, QVariantMap{{"Id", "2"}}}));
    EXPECT_EQ(MainXMLParser::parseDownloadsStatus(reply), QVariantMap({{"Running", "True"}, {"Message", ""}}));
    EXPECT_TRUE(MainXMLParser::parseDownloadsStatus(parseXml("<Response/>")).isEmpty());
    EXPECT_TRUE(MainXMLParser::parseDownloadsAttributes(reply, "Entry").isEmpty());
}

TEST(DeviceParsersTest, PingVerdicts)
{
    struct Case {
        const char *text, *product, *version;
        int verdict;
    };
    const Case cases[] = {
        {"pong", "Filvano Server Suite", "2.1.1", 0},
        {"pong", "Filvano Server Suite", "2.1.0", 2},
        {"pong", "Filvano Server Suite", "2.1", 2},
        {"pong", "Filvano Server Suite", "2.2", 0},
        {"pong", "Filvano Server Suite", "3", 0},
        {"pong", "Filvano Server Suite", "2.1.1.7", 0},
        {"pong", "Filvano Home Server 2011", "x.5", 2},
        {"pong", "Filvano Desktop", nullptr, 2},
        {"Pong", "Filvano Desktop", "9", 1},
        {"pong", "Other Server", "9", 1},
        {"pong", nullptr, "9", 1},
    };
    for (const Case &c : cases) {
        QByteArray xml = "<Response";
        // A null pointer leaves the attribute out altogether, which is not the same as sending it
        // empty.
        if (c.product)
            xml += QByteArray(" product=\"") + c.product + "\"";
        if (c.version)
            xml += QByteArray(" version=\"") + c.version + "\"";
        xml += QByteArray(">") + c.text + "</Response>";
        SCOPED_TRACE(xml.constData());
        EXPECT_EQ(MainXMLParser::parseDownloadsPingResponse(parseXml(xml)), c.verdict);
    }
}
