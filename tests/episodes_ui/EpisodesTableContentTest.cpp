// The pure parts of the episodes list: grouping by season, the season texts, stepping between
// rows, the owned/all difference and the earlier episodes a row button brings along.
#include "EpisodesFixture.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

namespace Content = EpisodesTableContentBuilder;

// "title:row ids" per section, for comparing whole contents at a glance.
QStringList describe(const EpisodesTableContent &content)
{
    QStringList out;
    for (const EpisodesSection &section : content) {
        QStringList rows;
        for (const EpisodesRow &row : section.rows)
            rows.append(row.episode ? row.episode->serviceId()
                                    : QStringLiteral("%1/%2/%3").arg(row.title).arg(row.episodesCount ? *row.episodesCount : -1).arg(row.ownedCount));
        out.append(section.title + QLatin1Char('[') + section.sectionTitle + QStringLiteral("]:") + rows.join(u','));
    }
    return out;
}

TEST(EpisodesTableContent, GroupsSortsAndNamesSeasons)
{
    // Listed out of order; season 0 (the specials) goes last, and episodes sort by number.
    const EpisodeList episodes = makeEpisodes({{2, 2, true}, {0, 1}, {1, 2}, {2, 1}, {1, 1, true}, {1, 3, false, false, true}});
    struct Case {
        const char *name;
        bool showOwned;
        std::optional<qint64> season;
        QStringList expected;
    };
    const Case cases[] = {
        {"all", false, std::nullopt,
         {"Season 1[1]:E1x1,E1x2,E1x3", "Season 2[2]:E2x1,E2x2", "Specials[s]:E0x1"}},
        // Disc-connected episodes count as owned.
        {"owned", true, std::nullopt, {"Season 1[1]:E1x1,E1x3", "Season 2[2]:E2x2"}},
        {"one season", false, 2, {"Season 2[2]:E2x1,E2x2"}},
        {"owned, season without owned", true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(Content::tableContentForEpisodes(episodes, c.showOwned, false, c.season)), c.expected);
    }
    // A lone season 0 stays where it is.
    EXPECT_EQ(describe(Content::tableContentForEpisodes(makeEpisodes({{0, 2}, {0, 1}}), false, false, std::nullopt)),
              QStringList{"Specials[s]:E0x1,E0x2"});
    // An episode without a season number has no place and is left out.
    auto loose = makeEpisode({1, 9});
    loose->setDataValue({}, QStringLiteral("season_number"));
    EXPECT_EQ(describe(Content::tableContentForEpisodes({loose, makeEpisode({1, 1})}, false, false, std::nullopt)),
              QStringList{"Season 1[1]:E1x1"});
}

TEST(EpisodesTableContent, SeasonsModeCountsEpisodesAndOwned)
{
    const EpisodeList episodes = makeEpisodes({{1, 1, true}, {1, 2}, {2, 1}, {0, 1, true}, {0, 2, true}});
    EXPECT_EQ(describe(Content::tableContentForEpisodes(episodes, false, true, std::nullopt)),
              (QStringList{"[]:All Seasons/-1/3", "[]:Season 1/2/1,Season 2/1/0,Specials/2/2"}));
    EXPECT_EQ(describe(Content::tableContentForEpisodes(episodes, true, true, std::nullopt)),
              (QStringList{"[]:All Seasons/-1/3", "[]:Season 1/1/1,Specials/2/2"}));
    // Nothing owned: the owned list is empty, without the "All Seasons" section.
    EXPECT_TRUE(Content::tableContentForEpisodes(makeEpisodes({{1, 1}, {2, 1}}), true, true, std::nullopt).isEmpty());
    EXPECT_TRUE(Content::tableContentForEpisodes({}, false, true, std::nullopt).isEmpty());
}

TEST(EpisodesTableContent, OwnedContentTakenFromTheFullOneIsTheOwnedList)
{
    // Seasons out of order with specials, episodes sharing a number, a disc-connected one, a
    // season without owned episodes and lists with nothing or everything owned.
    const QList<QList<EpisodeSpec>> lists = {
        {{2, 2, true}, {0, 1}, {1, 2}, {2, 1}, {1, 1, true}, {1, 3, false, false, true}, {0, 2, true}},
        {{1, 2, true, false, false, QStringLiteral("A")}, {1, 2, true, false, false, QStringLiteral("B")}, {1, 1},
         {1, 2, false, false, false, QStringLiteral("C")}, {3, 1}},
        {{0, 1, true}, {1, 1}},
        {{1, 1}, {2, 1}},
        {{1, 1, true}, {2, 1, true}},
        {},
    };
    for (qsizetype list = 0; list < lists.size(); ++list) {
        const EpisodeList episodes = makeEpisodes(lists.at(list));
        for (bool seasonsMode : {false, true})
            for (const std::optional<qint64> season : {std::optional<qint64>(), std::optional<qint64>(1), std::optional<qint64>(0)}) {
                SCOPED_TRACE(QStringLiteral("list %1, %2, season %3")
                                 .arg(list)
                                 .arg(seasonsMode ? u"seasons" : u"episodes")
                                 .arg(season ? QString::number(*season) : QStringLiteral("any"))
                                 .toStdString());
                const EpisodesTableContent full = Content::tableContentForEpisodes(episodes, false, seasonsMode, season);
                EXPECT_EQ(describe(Content::ownedContentOf(full, seasonsMode)),
                          describe(Content::tableContentForEpisodes(episodes, true, seasonsMode, season)));
            }
    }
}

TEST(EpisodesTableContent, NeighboursWalkAcrossSeasonsInTableOrder)
{
    const EpisodeList episodes = makeEpisodes({{1, 1, true}, {1, 2}, {2, 1, true}, {0, 1, true}});
    const EpisodesTableContent all = Content::tableContentForEpisodes(episodes, false, false, std::nullopt);
    const EpisodesTableContent owned = Content::tableContentForEpisodes(episodes, true, false, std::nullopt);
    struct Case {
        const EpisodesTableContent *content;
        const char *from;
        bool next;
        QString expected; // empty: none
    };
    const Case cases[] = {
        {&all, "E1x1", true, "E1x2"},   {&all, "E1x2", true, "E2x1"},  {&all, "E2x1", true, "E0x1"},
        {&all, "E0x1", true, {}},       {&all, "E2x1", false, "E1x2"}, {&all, "E1x1", false, {}},
        {&all, "E0x1", false, "E2x1"},
        // The owned list steps over missing episodes; an unlisted episode has no neighbours.
        {&owned, "E1x1", true, "E2x1"}, {&owned, "E1x2", true, {}},   {&owned, "E1x2", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.next ? " next" : " previous"));
        const auto from = makeEpisode({0, 0, false, false, false, QString::fromLatin1(c.from)});
        const auto found = Content::neighboringEpisodeForEpisode(*c.content, *from, c.next);
        EXPECT_EQ(found ? found->serviceId() : QString(), c.expected);
    }
}

TEST(EpisodesTableContent, OwnedToggleDifference)
{
    using platform::IndexPath;
    // Season 1 half owned, season 2 not at all, specials owned.
    const EpisodeList episodes = makeEpisodes({{1, 1, true}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {0, 1, true}});
    const auto full = [&](bool seasons) { return Content::tableContentForEpisodes(episodes, false, seasons, std::nullopt); };

    // Episodes mode: missing rows vanish; a section without owned rows vanishes whole.
    const OwnedToggleDifference rows = Content::ownedToggleDifference(full(false), false, 3, 2);
    EXPECT_EQ(rows.sections, QList<int>{1});
    EXPECT_EQ(rows.rows, (QList<IndexPath>{{0, 1}, {0, 2}}));
    EXPECT_TRUE(rows.refreshRows.isEmpty());

    // Seasons mode: seasons without owned episodes vanish, the others are refreshed; "All
    // Seasons" stays while both lists have sections.
    const OwnedToggleDifference seasons = Content::ownedToggleDifference(full(true), true, 2, 2);
    EXPECT_TRUE(seasons.sections.isEmpty());
    EXPECT_EQ(seasons.rows, QList<IndexPath>{IndexPath(1, 1)});
    EXPECT_EQ(seasons.refreshRows, (QList<IndexPath>{{1, 0}, {1, 2}}));

    // Nothing owned: switching to all inserts every section of the full list.
    const EpisodeList none = makeEpisodes({{1, 1}, {2, 1}});
    for (bool seasonsMode : {false, true}) {
        SCOPED_TRACE(seasonsMode ? "seasons" : "episodes");
        const EpisodesTableContent content = Content::tableContentForEpisodes(none, false, seasonsMode, std::nullopt);
        const OwnedToggleDifference inserted = Content::ownedToggleDifference(content, seasonsMode, 0, int(content.size()));
        EXPECT_EQ(inserted.sections, (QList<int>{0, 1}));
        EXPECT_TRUE(inserted.rows.isEmpty());
    }
}

TEST(EpisodesTableContent, EarlierMissingEpisodesToAdd)
{
    // Season 1: 1 to 4 missing, 5 missing (tapped), 6 missing; season 2: 1 missing, 2 owned;
    // specials missing.
    const EpisodeList episodes = makeEpisodes({{0, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 1}, {2, 2, true}});
    const auto none = [](const QString &) { return false; };
    const auto tapped = [](qint64 season, qint64 number) { return makeEpisode({season, number}); };
    // Episode 5 of season 1: 1 to 4, and the question (the one before is among them).
    EpisodeList collected = Content::earlierMissingEpisodes(episodes, *tapped(1, 5), std::nullopt, none);
    EXPECT_EQ(idsOf(collected), (QStringList{"E1x1", "E1x2", "E1x3", "E1x4"}));
    EXPECT_TRUE(Content::shouldAskAboutEarlier(collected, *tapped(1, 5)));
    // Queued episodes are not offered again.
    collected = Content::earlierMissingEpisodes(episodes, *tapped(1, 5), std::nullopt,
                                                [](const QString &id) { return id == QLatin1String("E1x2"); });
    EXPECT_EQ(idsOf(collected), (QStringList{"E1x1", "E1x3", "E1x4"}));
    // Episode 1 of season 2 with season 1 missing asks; episode 1 of season 1 does not.
    collected = Content::earlierMissingEpisodes(episodes, *tapped(2, 1), std::nullopt, none);
    EXPECT_EQ(collected.size(), 6);
    EXPECT_TRUE(Content::shouldAskAboutEarlier(collected, *tapped(2, 1)));
    collected = Content::earlierMissingEpisodes(episodes, *tapped(1, 1), std::nullopt, none);
    EXPECT_TRUE(collected.isEmpty());
    EXPECT_FALSE(Content::shouldAskAboutEarlier(collected, *tapped(1, 1)));
    // On a season's own screen only that season counts.
    EXPECT_TRUE(Content::earlierMissingEpisodes(episodes, *tapped(2, 1), 2, none).isEmpty());
    // A special never collects anything.
    EXPECT_TRUE(Content::earlierMissingEpisodes(episodes, *tapped(0, 3), std::nullopt, none).isEmpty());

    // Episode 4 owned, 2 missing: tapping 5 adds it alone.
    const EpisodeList gap = makeEpisodes({{1, 1, true}, {1, 2}, {1, 3, true}, {1, 4, true}, {1, 5}});
    collected = Content::earlierMissingEpisodes(gap, *tapped(1, 5), std::nullopt, none);
    EXPECT_EQ(idsOf(collected), QStringList{"E1x2"});
    EXPECT_FALSE(Content::shouldAskAboutEarlier(collected, *tapped(1, 5)));
}

TEST(EpisodesTableContent, EarlierUnwatchedEpisodesToMark)
{
    const EpisodeList episodes = makeEpisodes({{0, 1, true}, {1, 1, true}, {1, 2, true, true}, {1, 3}, {1, 4, true},
                                               {2, 1, true}, {2, 2, true}});
    const auto tappedRecord = makeEpisode({2, 2, true});
    const EpisodeItem &tapped = *tappedRecord;
    // Owned, unwatched, earlier, outside the specials; all earlier seasons count.
    EpisodeList collected = Content::earlierUnwatchedEpisodes(episodes, tapped, [](const QString &) { return false; });
    EXPECT_EQ(idsOf(collected), (QStringList{"E1x1", "E1x4", "E2x1"}));
    EXPECT_TRUE(Content::shouldAskAboutEarlier(collected, tapped));
    // A pending watched upload keeps an episode out.
    collected = Content::earlierUnwatchedEpisodes(episodes, tapped, [](const QString &id) { return id == QLatin1String("E2x1"); });
    EXPECT_EQ(idsOf(collected), (QStringList{"E1x1", "E1x4"}));
    EXPECT_FALSE(Content::shouldAskAboutEarlier(collected, tapped));
}

TEST(EpisodesTableContent, LastSeasonAndEpisodeNumbers)
{
    EXPECT_EQ(Content::lastSeasonAndEpisodeNumbers({}), std::make_pair(qint64(0), qint64(0)));
    EXPECT_EQ(Content::lastSeasonAndEpisodeNumbers(makeEpisodes({{1, 9}, {3, 2}, {3, 7}, {0, 20}, {2, 11}})),
              std::make_pair(qint64(3), qint64(7)));
}

} // namespace
} // namespace filvano::test
