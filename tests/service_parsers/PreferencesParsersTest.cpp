/*
 * Feeds small XML replies to MainXMLParser's parsers for preferences, contribution results and
 * Trakt settings, and checks the returned optional and, for some, the log. The fixture collects
 * log lines in m_lines, so a test can tell entries that are dropped silently from a reply that is
 * refused with a message. Preferences and Trakt settings without their main node give an empty
 * optional, while a contribution reply without titles is still a valid result.
 */
#include "ParserFixture.h"

#include "platform/foundation/Log.h"
#include "service/MainXMLParser.h"

using namespace parser_test;

namespace {

class PreferencesParsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture object, which googletest destroys after its test.
        // TearDown must replace the sink, or a later log call would write into a dead m_lines.
        platform::setLogSink([this](const QString &line) { m_lines << line; });
    }
    void TearDown() override
    {
        platform::setLogSink({});
    }
    QStringList m_lines;
};

} // namespace

TEST_F(PreferencesParsersTest, PreferenceDocumentGivesFiltersAndReadableGroups)
{
    auto reply = parseXml(R"(<Response><Preference Changed="stamp-1">
        <Filters>
          <Filter><FilterName>Kids</FilterName><DataChanged>3/4/2021 5:05:09 PM</DataChanged><UUID>u-1</UUID>
                  <Predicates/><Selected>True</Selected></Filter>
          <Filter><FilterName>No identity</FilterName><DataChanged>3/4/2021 5:05:09 PM</DataChanged></Filter>
        </Filters>
        <Groups>
          <Group><ServiceName>owned</ServiceName><DataChanged>3/4/2021 5:05:09 PM</DataChanged>
                 <Hidden>True</Hidden><CustomName>Mine</CustomName><Selected>True</Selected></Group>
          <Group><ServiceName>wish</ServiceName><DataChanged>3/4/2021 5:05:09 PM</DataChanged>
                 <Hidden>true</Hidden></Group>
          <Group><ServiceName>ordered</ServiceName><DataChanged></DataChanged></Group>
          <Group><DataChanged>3/4/2021 5:05:09 PM</DataChanged></Group>
        </Groups></Preference></Response>)");
    const auto container = MainXMLParser::parseApplicationPreferences(reply);
    ASSERT_TRUE(container.has_value());
    EXPECT_EQ(container->preferenceChangedTimestamp(), "stamp-1");
    // Two filters go in and one comes out: the entry without a UUID is dropped.
    ASSERT_EQ(container->filtersModels().size(), 1);
    EXPECT_EQ(container->filtersModels()[0].uuid(), "u-1");
    EXPECT_EQ(container->filtersModels()[0].filterName(), std::optional<QString>("Kids"));
    EXPECT_TRUE(container->filtersModels()[0].isSelected());
    const GroupConfigurationList groups = container->groupsConfigurations();
    // Of four groups two survive. The one with an empty DataChanged and the one without a
    // ServiceName are dropped, and the final check on m_lines shows that this logs nothing.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->serviceName(), "owned");
    // This fixture sets no time zone, so matching kDate on any machine requires the text to be
    // read as UTC.
    EXPECT_EQ(groups[0]->dataChanged().toSecsSinceEpoch(), qint64(kDate));
    EXPECT_TRUE(groups[0]->isHidden());
    EXPECT_EQ(groups[0]->customName(), std::optional<QString>("Mine"));
    EXPECT_FALSE(groups[0]->isSelected()); // the "Selected" child is not read
    EXPECT_FALSE(groups[1]->isHidden());   // "true" is not the service's boolean
    EXPECT_FALSE(groups[1]->customName().has_value());
    EXPECT_TRUE(m_lines.isEmpty());
}

TEST_F(PreferencesParsersTest, MalformedPreferenceRepliesGiveNoneAndOneLogLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<Response/>", "missing Preference node"},
        {"<Response><Preference><Groups/></Preference></Response>", "missing Changed attribute"},
    };
    for (const auto &[xml, problem] : cases) {
        SCOPED_TRACE(xml);
        // Both cases share one fixture object; without clearing, the second would find two lines.
        m_lines.clear();
        EXPECT_FALSE(MainXMLParser::parseApplicationPreferences(parseXml(xml)).has_value());
        ASSERT_EQ(m_lines.size(), 1);
        // The wording is pinned up to the start of the document text, and then just the closing
        // full stop is checked.
        EXPECT_TRUE(m_lines[0].startsWith(
            QStringLiteral("MainXMLParser - parseApplicationPreferences(_:): ") % problem
            % " in xml document: "));
        EXPECT_TRUE(m_lines[0].endsWith('.'));
    }
}

TEST_F(PreferencesParsersTest, ContributionReply)
{
    auto reply = parseXml(R"(<Response status="success" Points="10" Bonus="5" TimeStamp="ts"
          message="Thanks" ConfirmationRequired="TRUE">
        <Title DataChanged="3/4/2021 5:05:09 PM" OfflineID="OFFLINE1" WebServiceID="w9" ID="9"
               CollectionID="33" TimeStamp="t1"><Message>ok</Message><Message>second</Message></Title>
        <Title CollectionID="x"><AdditionDetails>more</AdditionDetails></Title></Response>)");
    const auto data = MainXMLParser::parseContributeDiscTitleDataAndCovers(reply);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->points, 10);
    EXPECT_EQ(data->bonus, 5);
    EXPECT_EQ(data->status, std::optional<QString>("success"));
    EXPECT_EQ(data->message, std::optional<QString>("Thanks"));
    EXPECT_TRUE(data->confirmationRequired); // read in any case
    ASSERT_EQ(data->itemsData.size(), 2);
    const auto &first = data->itemsData[0];
    EXPECT_EQ(first.dataChanged, std::optional<double>(kDate));
    EXPECT_FALSE(first.coversChanged.has_value());
    EXPECT_EQ(first.offlineID, std::optional<QString>("OFFLINE1"));
    // The title id comes from the ID attribute; WebServiceID holds w9 and must not be mistaken for
    // it.
    EXPECT_EQ(first.titleID, std::optional<QString>("9"));
    EXPECT_EQ(first.collectionID, 33);
    // Of two Message children the first is taken, whereas stringForXPath returns the last match.
    EXPECT_EQ(first.message, std::optional<QString>("ok"));
    EXPECT_FALSE(first.additionDetails.has_value());
    EXPECT_EQ(data->itemsData[1].additionDetails, std::optional<QString>("more"));

    const auto none = MainXMLParser::parseContributeDiscTitleDataAndCovers(parseXml("<Response Points=\"1\"/>"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->itemsData.isEmpty());
    EXPECT_FALSE(none->confirmationRequired);
}

TEST_F(PreferencesParsersTest, TraktSettings)
{
    const auto settings = MainXMLParser::parseTraktSettings(
        parseXml(R"(<Response><TraktConfiguration Scrobble="True" Sync="False" Rate="true"/></Response>)"));
    ASSERT_TRUE(settings.has_value());
    // Unlike a group's Hidden element, a lower-case "true" counts as true here.
    EXPECT_EQ(*settings, QVariantMap({{"Scrobble", true}, {"Sync", false}, {"Rate", true}}));

    EXPECT_FALSE(MainXMLParser::parseTraktSettings(parseXml("<Response/>")).has_value());
    // A count of one also shows that the successful parse above logged nothing.
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_TRUE(m_lines[0].contains("missing TraktConfiguration node"));
}
