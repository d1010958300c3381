/*
 * Walks through the contribution search and editing screens and saves pictures of them. The
 * episodes editor is shown on phone and tablet in both themes, the other screens in the white
 * theme alone. Assertions cover the loading of records and the finding of screens and cells; the
 * pictures themselves are not compared with anything. One disc and one series serve all rounds, so
 * whatever a round sets on the disc must be taken back before the next.
 */
#include "ContributionSearchFixture.h"

#include "contribution-ui/ContributionAddEpisodeViewController.h"
#include "contribution-ui/ContributionTVEpisodesViewController.h"
#include "model/SerieItem.h"
#include "platform/views/BarButtonItem.h"

namespace filvano::test {
namespace {

class ContributionSearchScreenshotsTest : public ContributionSearchTest {};

TEST_F(ContributionSearchScreenshotsTest, ScreensOnPhoneAndTablet)
{
    auto disc = storedDisc();
    auto added = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return serie->loadFromDatabase(); }).ok());
    // Changed after the load and on this object alone; the stored record is not saved again.
    serie->setDataValue(QStringLiteral("Neutral"), QStringLiteral("country_country_name"));
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            const bool white = theme == ScreenHarness::Theme::White;
            // Two devices and two themes make four rounds, each with its own harness, so screens
            // are opened anew and no controller is carried over from the round before.
            newHarness(device, theme);

            auto *episodes = openScreen<ContributionTVEpisodesViewController>(
                ContributionStoryboard::addTVEpisodesSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("TV Episodes"), Type::connectTVEpisodes), false);
            disc->setDataValue(QStringLiteral("S6102"), QStringLiteral("serie_item_id_on_server"));
            // Opened again now that the disc names its series.
            episodes = openScreen<ContributionTVEpisodesViewController>(
                ContributionStoryboard::addTVEpisodesSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("TV Episodes"), Type::connectTVEpisodes), false);
            // The episodes arrive through this queue and then the main thread. Without both waits
            // the picture could be taken before the table has its rows.
            episodes->queue().waitUntilAllOperationsAreFinished();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
            harness().settle();
            closeHelp(episodes);
            // Section 1, row 1 is the second episode of the second section. The tap is left out if
            // the cell is not there, and the picture is then taken without a check mark.
            if (auto *cell = dynamic_cast<ContributionTVEpisodesTableViewCell *>(
                    episodes->tableView()->cellForRowAtIndexPath(platform::IndexPath(1, 1))))
                harness().tap(cell->checkButton());
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-tv-episodes"));
            // Comes before the continue below, so that black rounds clear the series as well. The
            // next round, and the series search further down, then start from a disc that names
            // none.
            disc->setDataValue({}, QStringLiteral("serie_item_id_on_server"));
            // Black rounds end here: four rounds give four episode pictures but two of each later
            // screen, one per device.
            if (!white)
                continue;

            auto *movies = openScreen<ContributionChildMoviesViewController>(
                ContributionStoryboard::childMoviesSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Movies"), Type::childMovieItems));
            movies->toolbarItems().first()->trigger();
            harness().settle();
            auto *movieSearch = dynamic_cast<ContributionChildMovieSearchViewController *>(movies->navigationController()->topViewController());
            ASSERT_TRUE(movieSearch);
            search(movieSearch->search(), movieSearch, QStringLiteral("Alien"));
            // The result is ignored on purpose of the picture alone: a cover that has not arrived
            // within five seconds does not fail the test.
            platform::DispatchQueue::drainMain(std::chrono::seconds(5), [&] {
                auto *cell = resultCell(movieSearch->tableView(), 0);
                return cell && !cell->coverImageView()->image().isNull();
            });
            tapMark(movieSearch->tableView(), 1);
            harness().saveScreenshot(QStringLiteral("contribution-child-movie-search"));
            movieSearch->doneBarButtonItem()->trigger();
            harness().settle();
            // Adds two more movies, so the editor ends up with results 1, 0 and 2 in that order.
            // Done closes the search, so each pick opens it again and fetches the new controller.
            for (const int row : {0, 2}) {
                movies->toolbarItems().first()->trigger();
                harness().settle();
                movieSearch = dynamic_cast<ContributionChildMovieSearchViewController *>(movies->navigationController()->topViewController());
                ASSERT_TRUE(movieSearch);
                search(movieSearch->search(), movieSearch, QStringLiteral("Alien"));
                tapMark(movieSearch->tableView(), row);
                movieSearch->doneBarButtonItem()->trigger();
                harness().settle();
            }
            // Leaves up to two seconds for work still due on the main thread, such as list images,
            // before the picture is taken.
            platform::DispatchQueue::drainMain(std::chrono::seconds(2));
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-child-movies"));

            auto *series = openSeriesSearch(disc);
            search(series->search(), series, QStringLiteral("Alien"));
            tapMark(series->tableView(), 0);
            platform::DispatchQueue::drainMain(std::chrono::seconds(2));
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-tv-series-search"));

            // Made from the registry and given its own navigation controller, as openMovieSearch()
            // does, instead of going through openScreen().
            auto *addEpisode = platform::Registry::shared().make<ContributionAddEpisodeViewController>(
                ContributionAddEpisodeScreens::identifier, ContributionAddEpisodeScreens::storyboard);
            addEpisode->setupWithOptions({serie, serie->settingsCountryName(), serie->settingsLanguageCode(), 1, 4});
            harness().show(new FVBaseNavigationController(addEpisode));
            harness().settle();
            closeHelp(addEpisode);
            // The row number is fixed here, so a change in the screen's row order has to be
            // followed by hand. The cast catches a row that is not a text field.
            auto *name = dynamic_cast<DetailsTextFieldTableViewCell *>(ScreenHarness::cellAt(addEpisode->tableView(), 0, 4));
            ASSERT_TRUE(name);
            harness().type(name->titleTextFiled()->editor(), QStringLiteral("Fog"));
            // Ends the editing of the name before another row is tapped.
            name->titleTextFiled()->resignFirstResponder();
            harness().tapRow(addEpisode->tableView(), 0, 6);
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-add-episode"));
        }
    }
}

} // namespace
} // namespace filvano::test
