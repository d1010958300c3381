// Screenshots of the episodes list for a person to look at: a stored series listing all its
// episodes with their buttons, and a long series opening as its seasons.
#include "EpisodesScreenFixture.h"

#include "episodes-ui/EpisodesControllerCell.h"
#include "platform/views/Button.h"

#include <QFile>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using EpisodesScreenshotsTest = EpisodesScreenTest;

TEST_F(EpisodesScreenshotsTest, Episodes)
{
    // Together with the four episodes of season 1 this gives twelve in three sections, well under
    // the limit at which the seasons would open instead.
    QList<std::tuple<QString, int, int>> extra{{QStringLiteral("SP1"), 0, 1}, {QStringLiteral("SP2"), 0, 2}};
    for (int number = 1; number <= 6; ++number)
        extra.append({QStringLiteral("S2E%1").arg(number), 2, number});
    addCatalogueEpisodes(extra);
    // Owned and missing episodes are mixed in each section, so both kinds of row button are in the
    // list.
    ownOnService({QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("S2E1"), QStringLiteral("SP1")});
    const auto serie = storeSerie();
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            auto *episodes = open(serie, device, theme);
            // Each new screen starts with the owned episodes only, so the switch is needed in all
            // four rounds.
            episodes->showOwnedToggle();
            screen().settle();
            EXPECT_FALSE(episodes->showOwned());
            // The first episode watched, by its button.
            const auto first = std::find_if(episodes->episodesList().cbegin(), episodes->episodesList().cend(),
                                            [](const auto &episode) { return episode->serviceId() == QLatin1String("E1"); });
            ASSERT_NE(first, episodes->episodesList().cend());
            // The mark is kept with the stored series, so the button is tapped only while E1 is
            // unwatched. A second tap in a later round would take the mark away again.
            if (!(*first)->isWatched()) {
                auto *cell = ScreenHarness::cellAt(episodes->tableView(), 0, 0);
                ASSERT_TRUE(cell);
                screen().tap(static_cast<EpisodesControllerCell *>(cell)->actionButton());
                waitForIdle();
                waitForLoads(episodes);
            }
            EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("episodes"))));
        }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

// Past 150 episodes: the seasons.
TEST_F(EpisodesScreenshotsTest, Seasons)
{
    QList<std::tuple<QString, int, int>> many;
    // With the four episodes of season 1 these make 154. Forty go to each of the seasons 3 to 5
    // and the last thirty to season 6; there is no season 2.
    for (int index = 0; index < 150; ++index)
        many.append({QStringLiteral("L%1").arg(index), 3 + index / 40, 1 + index % 40});
    addCatalogueEpisodes(many);
    // L0 and L1 are in season 3 and L41 is in season 4, so seasons with two, one and no owned
    // episodes appear together.
    ownOnService({QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L41")});
    const auto serie = storeSerie();
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            auto *episodes = open(serie, device, theme);
            episodes->showOwnedToggle();
            screen().settle();
            EXPECT_TRUE(episodes->seasonsMode());
            EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("episodes-seasons"))));
        }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

} // namespace
} // namespace filvano::test
