/*
 * Turns a flat list of episodes into the sections and rows of the episodes table and answers
 * questions about both. The full content is built once from the episodes; the owned-only content
 * and the difference to animate are then derived from it, relying on its order and, in seasons
 * mode, on section 0 being "All Seasons" and section 1 the seasons. The choice of earlier episodes
 * works on the flat list instead and reads each episode afresh. No state is kept between calls.
 */
#include "episodes-ui/EpisodesTableContent.h"

#include "model/EpisodeItem.h"
#include "platform/foundation/Localization.h"

#include <algorithm>
#include <map>
#include <vector>

namespace EpisodesTableContentBuilder {

namespace {

// Keeps a missing number apart from zero: an invalid, null or non-numeric value gives none, while
// 0 stays 0. Callers need the distinction because season 0 is the specials.
std::optional<qint64> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Ascending, with the specials after the numbered seasons (a lone season 0 stays).
QList<qint64> seasonOrder(QList<qint64> seasons)
{
    // Seasons 2, 0, 1 sort to 0, 1, 2 and end as 1, 2, 0.
    std::sort(seasons.begin(), seasons.end());
    if (seasons.size() >= 2 && seasons.first() == 0)
        seasons.append(seasons.takeFirst());
    return seasons;
}

// The season decides first, the episode number only within the same season. For a tapped season 2
// episode 3, season 1 episode 9 and season 2 episode 2 are earlier. The comparison is strict, so
// the tapped episode never counts as earlier than itself.
bool isEarlier(const EpisodeItem &episode, qint64 tappedSeason, qint64 tappedNumber)
{
    const std::optional<qint64> season = seasonNumberOf(episode);
    if (!season)
        return false;
    return *season < tappedSeason || (*season == tappedSeason && episodeNumberOf(episode) < tappedNumber);
}

} // namespace

bool isOwned(const EpisodeItem &episode)
{
    return episode.isDiscConnected() || episode.isInCollection();
}

std::optional<qint64> seasonNumberOf(const EpisodeItem &episode)
{
    return numberOf(episode.seasonNumber());
}

// A missing number reads as 0, so such an episode sorts before number 1 of its season and counts
// as earlier than it.
qint64 episodeNumberOf(const EpisodeItem &episode)
{
    return numberOf(episode.episodeNumber()).value_or(0);
}

QString seasonNameFromNumber(qint64 season)
{
    if (season == 0)
        return platform::localized(QStringLiteral("Specials"));
    return platform::withArguments(QStringLiteral("%@ %@"),
                                   {platform::localized(QStringLiteral("Season")), QString::number(season)});
}

// The short index title: the lower-cased first letter of the localized word for specials, or the
// plain number, such as "3" for season 3.
QString sectionTitleFromNumber(qint64 season)
{
    if (season == 0)
        return platform::localized(QStringLiteral("Specials")).left(1).toLower();
    return QString::number(season);
}

EpisodesTableContent tableContentForEpisodes(const EpisodeList &episodes, bool showOwned, bool seasonsMode,
                                             std::optional<qint64> selectedSeason)
{
    // Ownership and number are read once per episode and kept here, so sorting and counting need
    // not ask the episode again.
    struct Entry {
        qint64 number;
        bool owned;
        const std::shared_ptr<EpisodeItem> *episode;
    };
    // An ordered map gives the seasons ascending; seasonOrder then only has to move the specials.
    std::map<qint64, std::vector<Entry>> groups;
    for (const std::shared_ptr<EpisodeItem> &episode : episodes) {
        if (!episode)
            continue;
        const bool owned = isOwned(*episode);
        if (showOwned && !owned)
            continue;
        const std::optional<qint64> season = seasonNumberOf(*episode);
        if (!season || (selectedSeason && *selectedSeason != *season))
            continue;
        // The loop variable is a reference into the caller's list, so this address stays valid
        // after the loop. A loop by value would leave the entries pointing at a dead copy.
        groups[*season].push_back({episodeNumberOf(*episode), owned, &episode});
    }
    QList<qint64> seasons;
    seasons.reserve(qsizetype(groups.size()));
    for (const auto &group : groups)
        seasons.append(group.first);
    seasons = seasonOrder(seasons);

    EpisodesTableContent content;
    if (seasonsMode) {
        EpisodesSection seasonRows;
        qint64 ownedTotal = 0;
        for (qint64 season : std::as_const(seasons)) {
            const std::vector<Entry> &group = groups.at(season);
            EpisodesRow row;
            row.title = seasonNameFromNumber(season);
            row.number = season;
            // With showOwned the group holds owned episodes only, so both counts agree. A season
            // of 10 episodes with 4 owned shows 10 and 4 in the full list, 4 and 4 in the owned
            // one.
            row.episodesCount = qint64(group.size());
            row.ownedCount = std::count_if(group.cbegin(), group.cend(), [](const Entry &e) { return e.owned; });
            ownedTotal += row.ownedCount;
            seasonRows.rows.append(row);
        }
        // Without a season row there is no lone "All Seasons" row either: content in seasons mode
        // has no sections or exactly two.
        if (seasonRows.rows.isEmpty())
            return content;
        EpisodesRow all;
        all.title = platform::localized(QStringLiteral("All Seasons"));
        all.ownedCount = ownedTotal;
        content.append(EpisodesSection{{}, {}, {}, {all}});
        content.append(seasonRows);
        return content;
    }
    content.reserve(seasons.size());
    for (qint64 season : std::as_const(seasons)) {
        std::vector<Entry> &group = groups.at(season);
        // Stable, so episodes sharing a number keep their list order.
        std::stable_sort(group.begin(), group.end(), [](const Entry &a, const Entry &b) { return a.number < b.number; });
        EpisodesSection section{seasonNameFromNumber(season), sectionTitleFromNumber(season), season, {}};
        section.rows.reserve(qsizetype(group.size()));
        for (const Entry &entry : group) {
            EpisodesRow row;
            row.episode = *entry.episode;
            row.owned = entry.owned;
            section.rows.append(std::move(row));
        }
        content.append(std::move(section));
    }
    return content;
}

EpisodesTableContent ownedContentOf(const EpisodesTableContent &full, bool seasonsMode)
{
    EpisodesTableContent owned;
    if (seasonsMode) {
        // "All Seasons" first, then the seasons: a season keeps only its owned episodes.
        if (full.size() < 2)
            return owned;
        // A copy, since rows are removed and recounted while the full content must stay as it is.
        EpisodesSection seasonRows = full.at(1);
        seasonRows.rows.removeIf([](const EpisodesRow &row) { return row.ownedCount == 0; });
        if (seasonRows.rows.isEmpty())
            return owned;
        // Matches what building with showOwned gives: 10 episodes with 4 owned become 4 and 4. The
        // "All Seasons" total needs no change, as the seasons dropped above added 0 to it.
        for (EpisodesRow &row : seasonRows.rows)
            row.episodesCount = row.ownedCount;
        owned.append(full.at(0));
        owned.append(std::move(seasonRows));
        return owned;
    }
    // Leaving rows out keeps the order of the rest: the seasons' order and each season's
    // episode order are the same for any part of the list.
    for (const EpisodesSection &section : full) {
        EpisodesSection kept{section.title, section.sectionTitle, section.seasonNumber, {}};
        for (const EpisodesRow &row : section.rows)
            if (row.episode && row.owned)
                kept.rows.append(row);
        // A season without owned episodes loses its whole section, so section indexes here can
        // differ from those of the full content.
        if (!kept.rows.isEmpty())
            owned.append(std::move(kept));
    }
    return owned;
}

// Rows without an episode are skipped, so content in seasons mode gives no result.
std::optional<platform::IndexPath> indexPathOfEpisode(const EpisodesTableContent &content, const QString &serviceId)
{
    for (int section = 0; section < content.size(); ++section) {
        const QList<EpisodesRow> &rows = content.at(section).rows;
        for (int row = 0; row < rows.size(); ++row)
            if (rows.at(row).episode && rows.at(row).episode->serviceId() == serviceId)
                return platform::IndexPath(section, row);
    }
    return std::nullopt;
}

std::shared_ptr<EpisodeItem> neighboringEpisodeForEpisode(const EpisodesTableContent &content, const EpisodeItem &episode,
                                                          bool next)
{
    const std::optional<platform::IndexPath> found = indexPathOfEpisode(content, episode.serviceId());
    if (!found)
        return nullptr;
    int section = found->section();
    // The row may now be one past either end; the loop then moves to the adjacent section. With
    // sections of 3 and 2 rows, next from section 0 row 2 tries row 3 and lands on section 1 row
    // 0; previous from there tries row -1 and lands back on section 0 row 2.
    int row = found->row() + (next ? 1 : -1);
    // Empty sections never occur in built content; walk past them anyway.
    while (section >= 0 && section < content.size()) {
        const QList<EpisodesRow> &rows = content.at(section).rows;
        if (row >= 0 && row < rows.size())
            return rows.at(row).episode;
        section += next ? 1 : -1;
        if (section < 0 || section >= content.size())
            break;
        row = next ? 0 : int(content.at(section).rows.size()) - 1;
    }
    return nullptr;
}

OwnedToggleDifference ownedToggleDifference(const EpisodesTableContent &full, bool seasonsMode, int sectionsShownBefore,
                                            int newSectionCount)
{
    OwnedToggleDifference difference;
    for (int section = 0; section < full.size(); ++section) {
        const QList<EpisodesRow> &rows = full.at(section).rows;
        // The "All Seasons" section is on both sides of the switch unless one side is empty, so it
        // appears or vanishes only when either count is 0.
        if (seasonsMode && section == 0) {
            if (sectionsShownBefore == 0 || newSectionCount == 0)
                difference.sections.append(section);
            continue;
        }
        QList<platform::IndexPath> vanishing;
        for (int row = 0; row < rows.size(); ++row) {
            const EpisodesRow &entry = rows.at(row);
            // The same tests by which ownedContentOf drops rows; the two must agree, or the
            // animated rows would not match the new content.
            const bool vanishes = seasonsMode ? entry.ownedCount == 0 : !(entry.episode && entry.owned);
            // A season row that stays may still change its text, since its episode count differs
            // between the full and the owned list.
            if (vanishes)
                vanishing.append(platform::IndexPath(section, row));
            else if (seasonsMode)
                difference.refreshRows.append(platform::IndexPath(section, row));
        }
        // A section that goes entirely is listed once as a section and its rows are left out, so
        // no row is reported both by itself and through its section.
        if (!rows.isEmpty() && vanishing.size() == rows.size())
            difference.sections.append(section);
        else
            difference.rows += vanishing;
    }
    return difference;
}

EpisodeList earlierMissingEpisodes(const EpisodeList &episodes, const EpisodeItem &tapped,
                                   std::optional<qint64> selectedSeason, const ServiceIdTest &inAddQueue)
{
    const std::optional<qint64> tappedSeason = seasonNumberOf(tapped);
    if (!tappedSeason)
        return {};
    const qint64 tappedNumber = episodeNumberOf(tapped);
    EpisodeList collected;
    for (const std::shared_ptr<EpisodeItem> &episode : episodes) {
        if (!episode)
            continue;
        const std::optional<qint64> season = seasonNumberOf(*episode);
        // The tapped episode's own ownership plays no part here; it is not collected, and the
        // caller adds it.
        if (!season || *season == 0 || isOwned(*episode) || !isEarlier(*episode, *tappedSeason, tappedNumber))
            continue;
        // An empty test function counts as nothing being queued.
        if (inAddQueue && inAddQueue(episode->serviceId()))
            continue;
        if (selectedSeason && *selectedSeason != *season)
            continue;
        collected.append(episode);
    }
    return collected;
}

// Unlike the choice of missing episodes, this one ignores the selected season: tapping season 3
// episode 1 can also collect episodes of seasons 1 and 2.
EpisodeList earlierUnwatchedEpisodes(const EpisodeList &episodes, const EpisodeItem &tapped, const ServiceIdTest &uploadQueued)
{
    const std::optional<qint64> tappedSeason = seasonNumberOf(tapped);
    if (!tappedSeason)
        return {};
    const qint64 tappedNumber = episodeNumberOf(tapped);
    EpisodeList collected;
    for (const std::shared_ptr<EpisodeItem> &episode : episodes) {
        if (!episode)
            continue;
        const std::optional<qint64> season = seasonNumberOf(*episode);
        if (!season || *season == 0 || !isOwned(*episode) || episode->isWatched()
            || !isEarlier(*episode, *tappedSeason, tappedNumber))
            continue;
        if (uploadQueued && uploadQueued(episode->serviceId()))
            continue;
        collected.append(episode);
    }
    return collected;
}

// Tapping number 5 asks only if number 4 of the same season was collected; having just 2 and 3
// does not. Number 1 follows no numbered episode of its season, so anything collected from earlier
// is enough. The collected list must hold no null entries, which both collecting functions ensure.
bool shouldAskAboutEarlier(const EpisodeList &collected, const EpisodeItem &tapped)
{
    const std::optional<qint64> tappedSeason = seasonNumberOf(tapped);
    const qint64 tappedNumber = episodeNumberOf(tapped);
    if (tappedNumber == 1 && !collected.isEmpty())
        return true;
    return std::any_of(collected.cbegin(), collected.cend(), [&](const std::shared_ptr<EpisodeItem> &episode) {
        return seasonNumberOf(*episode) == tappedSeason && episodeNumberOf(*episode) == tappedNumber - 1;
    });
}

std::pair<qint64, qint64> lastSeasonAndEpisodeNumbers(const EpisodeList &episodes)
{
    // Two passes, because the episode maximum counts only within the last season: season 1 episode
    // 10 and season 2 episode 3 give 2 and 3, not 2 and 10. Episodes without a season never match
    // in the second pass, even when the last season is 0.
    qint64 lastSeason = 0;
    for (const std::shared_ptr<EpisodeItem> &episode : episodes)
        if (episode)
            lastSeason = std::max(lastSeason, seasonNumberOf(*episode).value_or(0));
    qint64 lastEpisode = 0;
    for (const std::shared_ptr<EpisodeItem> &episode : episodes)
        if (episode && seasonNumberOf(*episode) == lastSeason)
            lastEpisode = std::max(lastEpisode, episodeNumberOf(*episode));
    return {lastSeason, lastEpisode};
}

} // namespace EpisodesTableContentBuilder
