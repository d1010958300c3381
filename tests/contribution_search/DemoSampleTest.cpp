/*
 * Checks that the demo's sample records lead to usable contribution screens. The first test stores
 * a disc, loads it back and looks for the expected row among those
 * generateContributionTableContent builds from it. The second stores series S301 to S309 one by
 * one, opens the add-episode screen for each and types a title, to see whether Done becomes
 * available.
 */
#include "record_ops/DemoSampleFixture.h"

#include "contribution/model/ContributionTableContent.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "contribution-ui/ContributionAddEpisodeViewController.h"
#include "model/GeneralDataFieldType.h"
#include "platform/views/BarButtonItem.h"
#include "ScreenHarness.h"
#include "platform/views/TextField.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QLineEdit>

namespace filvano::test {
namespace {

class SeriesDiscsSampleTest : public DemoSampleFixture {
protected:
    std::shared_ptr<DiscItem> stored(const QString &id)
    {
        // One object is stored and a second one is loaded, so what the tests see has come through
        // the database and is not left over from the object that was added.
        auto added = DiscItem::discTitleWithServiceId(id);
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // return type does not allow.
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
    // The row only has to be among the titles; the disc may offer others. The joined titles are
    // printed when it is missing.
    EXPECT_TRUE(rowTitles(*episodes).contains(QStringLiteral("TV Episodes"))) << rowTitles(*episodes).join(", ").toStdString();
    const auto serie = episodes->connectedTvSerie();
    ASSERT_TRUE(serie);
    // Episodes are requested by an explicit option, and the list is read after the load has
    // succeeded.
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return serie->loadDataFromServer({{RecordService::loadEpisodesKey, true}}); }).ok());
    EXPECT_EQ(serie->episodesList().size(), 4);

    auto series = stored(QStringLiteral("D161"));
    EXPECT_TRUE(rowTitles(*series).contains(QStringLiteral("Connect TV Series"))) << rowTitles(*series).join(", ").toStdString();

    auto movies = stored(QStringLiteral("D162"));
    EXPECT_TRUE(rowTitles(*movies).contains(QStringLiteral("Movies")));
    EXPECT_TRUE(movies->imdbId().isEmpty() && movies->tvSerieId().isEmpty()) << "the movies editor opens for it";
}

// The sample series carry the country their data is for, so Add Episodes can be finished in the
// demo; "Kestrel Bay" stays neutral, where Done never enables.
TEST_F(SeriesDiscsSampleTest, SampleSeriesHaveACountrySoAddEpisodesCanBeDone)
{
    for (int number = 301; number <= 309; ++number) {
        const QString id = QStringLiteral("S%1").arg(number);
        // Names the series in any failure below, as the same checks run for nine of them.
        SCOPED_TRACE(id.toStdString());
        auto added = SerieItem::serieWithServiceId(id);
        ASSERT_TRUE(RecordOpsTest::offMain([&] { return added->addToCollection(); }).ok());
        auto serie = SerieItem::serieWithServiceId(id);
        ASSERT_TRUE(serie->loadFromDatabase().ok());
        // Comparing with this flag checks both directions: S301 to S308 must have a country name
        // and S309 must have none.
        const bool neutral = id == QLatin1String("S309");
        EXPECT_EQ(serie->settingsCountryName().isEmpty(), neutral) << serie->settingsCountryName().toStdString();

        // A new harness per series keeps the state of one screen from reaching the next.
        ScreenHarness harness;
        auto *screen = new ContributionAddEpisodeViewController;
        screen->setupWithOptions({serie, serie->settingsCountryName(), serie->settingsLanguageCode(), 1, 4});
        harness.show(new FVBaseNavigationController(screen));
        harness.settle();
        // Help may be presented on top of the screen and would be in the way of the taps, so it is
        // tapped away when it is there. Its absence is no failure.
        if (platform::ViewController *help = screen->presentedViewController()) {
            harness.tap(help->view());
            harness.settle();
        }
        // The title's position is taken from the screen's own rows, so the test still finds the
        // field if rows are added or moved. indexOf gives -1 when there is no such row.
        const int titleRow = int(screen->rows().indexOf(ContributionAddEpisodeViewController::Row::value(GeneralDataFieldType::Base::title)));
        auto *cell = dynamic_cast<DetailsTextFieldTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, titleRow));
        ASSERT_TRUE(cell);
        harness.tap(cell);
        harness.type(cell->titleTextFiled()->editor(), QStringLiteral("Fog"));
        harness.settle();
        // The title is filled in for each series, so the country decides: Done is enabled for S301
        // to S308 and stays disabled for S309.
        EXPECT_EQ(screen->doneBarButtonItem()->isEnabled(), !neutral);
        harness.close();
    }
}

} // namespace
} // namespace filvano::test
