#include "record_ops/DemoSampleFixture.h"

#include "contribution/model/ContributionTableContent.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"

namespace filvano::test {
namespace {

class SeriesDiscsSampleTest : public DemoSampleFixture {
protected:
    std::shared_ptr<DiscItem> stored(const QString &id)
    {
        auto added = DiscItem::discTitleWithServiceId(id);
        EXPECT_TRUE(RecordOpsTest::offMain([&] { return added->addToCollection(); }).ok());
        auto disc = DiscItem::discTitleWithServiceId(id);
        EXPECT_TRUE(disc->loadFromDatabase().ok());
        return disc;
    }
    static QStringList rowTitles(const DiscItem &disc)
    {
        QStringList titles;
        for (const ContributionMainModelPtr &row : generateContributionTableContent(disc))
            titles << row->title();
        return titles;
    }
};

// "Add Missing Data" in the demo offers the episodes of a series disc, the series of a series
// disc without one, and the movies of a double feature.
TEST_F(SeriesDiscsSampleTest, TheSampleOffersTheSeriesEpisodesAndMoviesRows)
{
    auto episodes = stored(QStringLiteral("D160"));
    EXPECT_EQ(episodes->tvSerieId(), u"S301");
    EXPECT_TRUE(rowTitles(*episodes).contains(QStringLiteral("TV Episodes"))) << rowTitles(*episodes).join(", ").toStdString();
    const auto serie = episodes->connectedTvSerie();
    ASSERT_TRUE(serie);
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return serie->loadDataFromServer({{RecordService::loadEpisodesKey, true}}); }).ok());
    EXPECT_EQ(serie->episodesList().size(), 4);

    auto series = stored(QStringLiteral("D161"));
    EXPECT_TRUE(rowTitles(*series).contains(QStringLiteral("Connect TV Series"))) << rowTitles(*series).join(", ").toStdString();

    auto movies = stored(QStringLiteral("D162"));
    EXPECT_TRUE(rowTitles(*movies).contains(QStringLiteral("Movies")));
    EXPECT_TRUE(movies->imdbId().isEmpty() && movies->tvSerieId().isEmpty()) << "the movies editor opens for it";
}

} // namespace
} // namespace filvano::test
