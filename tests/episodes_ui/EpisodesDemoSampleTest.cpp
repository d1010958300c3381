// The demo's sample collection carries a series for the episodes list: three seasons and
// specials, partly owned, with episodes 1 to 4 of the first season missing before an owned 5.
#include "EpisodesScreenFixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

const QString demoFolder = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service");

class EpisodesDemoSampleTest : public EpisodesScreenTest {
protected:
    void SetUp() override
    {
        EpisodesScreenTest::SetUp();
        service = std::make_unique<FakeTitleService>(demoFolder + QStringLiteral("/sample-collection.xml"));
        service->connectClient(std::chrono::seconds(5));
        settings().setUsername(QStringLiteral("demo"));
        settings().setPassword(QStringLiteral("filvano-demo"));
    }
};

TEST_F(EpisodesDemoSampleTest, KestrelBayListsItsOwnedEpisodesBySeason)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S309"));
    (void)offMain([&] { return serie->addToCollection(); });
    auto stored = SerieItem::serieWithServiceId(QStringLiteral("S309"));
    (void)offMain([&] { return stored->loadFromDatabase(); });
    auto *episodes = open(stored);
    EXPECT_EQ(episodes->episodesList().size(), 20);
    EXPECT_EQ(rowTexts(episodes), (QStringList{"E3090105", "E3090106", "E3090107", "E3090201", "E3090202", "E3090203",
                                               "E3090001"}));
    EXPECT_EQ(episodes->sectionIndexTitles(episodes->tableView()), (QStringList{"1", "2", "s"}));
    // The service's change dates are those stored with the series.
    const auto reply = offMain([] {
        return APIRequest::synchronousRequestWithCmd(QStringLiteral("GetUserTVSeriesLastEpisodesChange"),
                                                     {{QStringLiteral("seriesid"), QStringLiteral("S309")}}, true);
    });
    ASSERT_TRUE(reply.ok());
    EXPECT_TRUE(reply.value().toMap().contains(QStringLiteral("last_episode_data_changed")));
    EXPECT_EQ(stored->value(QStringLiteral("last_episode_data_changed")).toLongLong(),
              reply.value().toMap().value(QStringLiteral("last_episode_data_changed")).toLongLong());
}

} // namespace
} // namespace filvano::test
