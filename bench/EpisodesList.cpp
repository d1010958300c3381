// The episodes list of a long series: loading the stored series with its episodes, the table
// content in both modes (all and owned) and the owned/all difference, as the list computes
// them on the main thread. Prints the figures. Run by hand:
//   build/bench/bench_EpisodesList [runs]
#include "database/CatalogueProcessSettings.h"
#include "generator/CatalogueGenerator.h"
#include "episodes-ui/EpisodesTableContent.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>

namespace {

// 3,000 episodes: 40 seasons of 74 and 40 specials, every other episode owned.
std::shared_ptr<SerieItem> longSeries()
{
    CollectionItemList episodes;
    // The first 2,960 episodes fill the seasons: i = 73 is season 1 episode 74, i = 74 starts
    // season 2, and i = 2959 is season 40 episode 74. From i = 2960 on they go to season 0 as
    // episodes 1 to 40. Air dates lie 86,400 seconds, one day, apart, and odd numbers are owned,
    // 1,500 in all.
    for (int i = 0; i < 3000; ++i) {
        const bool special = i >= 2960;
        auto episode = EpisodeItem::create();
        episode->setData({{QStringLiteral("id_on_server"), QStringLiteral("E%1").arg(i)},
                          {QStringLiteral("serie_item_id_on_server"), QStringLiteral("S1")},
                          {QStringLiteral("title"), QStringLiteral("Episode %1").arg(i)},
                          {QStringLiteral("season_number"), qint64(special ? 0 : 1 + i / 74)},
                          {QStringLiteral("episode_number"), qint64(special ? i - 2959 : 1 + i % 74)},
                          {QStringLiteral("first_aired"), qint64(1262304000 + i * 86400)},
                          {QStringLiteral("_is_in_collection"), qint64(i % 2)}});
        // New episodes are written with the series' save.
        episode->setUserInfoValue(true, QStringLiteral("isDirty"));
        episodes.append(episode);
    }
    auto serie = SerieItem::create();
    // main loads the series back by this id, so the two must stay the same.
    serie->setData({{QStringLiteral("id_on_server"), QStringLiteral("S1")},
                    {QStringLiteral("title"), QStringLiteral("Long Runner")},
                    {QStringLiteral("episode_items"), recordListValue(episodes)}});
    return serie;
}

// Keeps the series' order and leaves out a record that is not an EpisodeItem. main's check for
// 3,000 episodes would show such a loss.
EpisodeList episodesOf(const SerieItem &serie)
{
    EpisodeList list;
    for (const CollectionItemPtr &record : serie.episodesList())
        if (auto episode = std::dynamic_pointer_cast<EpisodeItem>(record))
            list.append(episode);
    return list;
}

// Adds up the rows of all sections, which gives the table content measurements one number as their
// result.
qint64 rowCount(const EpisodesTableContent &content)
{
    qint64 rows = 0;
    for (const EpisodesSection &section : content)
        rows += section.rows.size();
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    namespace Content = EpisodesTableContentBuilder;
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const int runs = catalogue_generator::countArgument(argc, argv, 50);
    catalogue_generator::TemporaryDataRoot root;

    // The series made here is a temporary that is gone after this statement, so the load below
    // builds its own object from what was stored.
    if (!longSeries()->saveToDatabase().ok()) {
        std::fprintf(stderr, "storing the series failed\n");
        return 1;
    }
    EpisodeList episodes;
    // Loading gets a tenth of the runs: 50 give 5. The minimum of 1 matters beyond the figure,
    // because this step also fills `episodes` for all later measurements; 5 runs would otherwise
    // give 0 and leave it empty.
    catalogue_generator::measure("load the stored series with 3,000 episodes", std::max(1, runs / 10), [&] {
        auto serie = SerieItem::serieWithServiceId(QStringLiteral("S1"));
        (void)serie->loadFromDatabase();
        episodes = episodesOf(*serie);
        return qint64(episodes.size());
    });
    // A partly loaded series would make the table figures look better than they are, so the run
    // stops here unless the list is complete.
    if (episodes.size() != 3000) {
        std::fprintf(stderr, "the stored series has %lld episodes\n", qint64(episodes.size()));
        return 1;
    }
    // Four combinations are measured, all on the same loaded episodes, so database time is not
    // part of these figures.
    for (bool seasons : {false, true})
        for (bool owned : {false, true}) {
            const QByteArray label = QByteArray("table content, ") + (seasons ? "seasons" : "episodes") + " mode, "
                + (owned ? "owned" : "all");
            catalogue_generator::measure(label.constData(), runs, [&] {
                return rowCount(Content::tableContentForEpisodes(episodes, owned, seasons, std::nullopt));
            });
        }
    for (bool seasons : {false, true}) {
        const QByteArray label = QByteArray("owned/all difference, ") + (seasons ? "seasons" : "episodes") + " mode";
        catalogue_generator::measure(label.constData(), runs, [&] {
            // What the switch does: the full content, the owned one taken from it and the difference.
            const EpisodesTableContent full = Content::tableContentForEpisodes(episodes, false, seasons, std::nullopt);
            // The owned content is derived from `full`, so it has to come second, and both must be
            // built for the same `seasons` mode. The section counts of the two tables then go into
            // the difference, whose changed rows and sections are added up as the result.
            const EpisodesTableContent owned = Content::ownedContentOf(full, seasons);
            const OwnedToggleDifference difference =
                Content::ownedToggleDifference(full, seasons, int(full.size()), int(owned.size()));
            return qint64(difference.rows.size() + difference.sections.size());
        });
    }
    return 0;
}
