#pragma once

#include "platform/views/IndexPath.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class EpisodeItem;

using EpisodeList = QList<std::shared_ptr<EpisodeItem>>;

// One row of the episodes list: an episode, or (in seasons mode) a season or "All Seasons".
struct EpisodesRow {
    std::shared_ptr<EpisodeItem> episode;
    QString title;
    std::optional<qint64> number;        // the season; none for "All Seasons"
    std::optional<qint64> episodesCount; // none for "All Seasons"
    qint64 ownedCount = 0;
    // An episode's row: whether the episode was owned when the content was made, so that what is
    // derived from the content need not read every episode again.
    bool owned = false;
};

// One section: a season's episodes with its header and index title, or one of the two
// header-less sections of seasons mode.
struct EpisodesSection {
    QString title;
    QString sectionTitle;
    std::optional<qint64> seasonNumber;
    QList<EpisodesRow> rows;
};

using EpisodesTableContent = QList<EpisodesSection>;

// What the owned/all switch animates: the sections and rows that appear or vanish (index paths
// of the full list) and, in seasons mode, the season rows to refresh.
struct OwnedToggleDifference {
    QList<int> sections;
    QList<platform::IndexPath> rows;
    QList<platform::IndexPath> refreshRows;
};

// The pure parts of the episodes list: grouping by season, season texts, stepping between
// rows and the choice of earlier episodes to add or mark with a tapped one.
namespace EpisodesTableContentBuilder {

// More episodes than this open as a list of seasons.
constexpr qsizetype seasonsModeThreshold = 150;

bool isOwned(const EpisodeItem &episode);
std::optional<qint64> seasonNumberOf(const EpisodeItem &episode);
qint64 episodeNumberOf(const EpisodeItem &episode);

QString seasonNameFromNumber(qint64 season);
QString sectionTitleFromNumber(qint64 season);

// Episodes without a season number cannot be placed in a season and are left out.
EpisodesTableContent tableContentForEpisodes(const EpisodeList &episodes, bool showOwned, bool seasonsMode,
                                             std::optional<qint64> selectedSeason);

// The content for showOwned YES derived from `full`, the content for showOwned NO of the same
// episodes, mode and season: equal to building it anew, without reading the episodes again.
EpisodesTableContent ownedContentOf(const EpisodesTableContent &full, bool seasonsMode);

// The row before or after the one listing the episode with the same service id, across
// sections; null at either end and for an episode that is not listed.
std::shared_ptr<EpisodeItem> neighboringEpisodeForEpisode(const EpisodesTableContent &content,
                                                          const EpisodeItem &episode, bool next);
std::optional<platform::IndexPath> indexPathOfEpisode(const EpisodesTableContent &content, const QString &serviceId);

// `full` is the content for showOwned NO; the counts are the sections the table showed before
// the switch and those of the new content.
OwnedToggleDifference ownedToggleDifference(const EpisodesTableContent &full, bool seasonsMode,
                                            int sectionsShownBefore, int newSectionCount);

using ServiceIdTest = std::function<bool(const QString &serviceId)>;
// Missing episodes before the tapped one that adding it may bring along (none of the specials,
// none already queued, only the selected season's when there is one), in list order.
EpisodeList earlierMissingEpisodes(const EpisodeList &episodes, const EpisodeItem &tapped,
                                   std::optional<qint64> selectedSeason, const ServiceIdTest &inAddQueue);
// Owned, unwatched episodes before the tapped one without a queued watched upload.
EpisodeList earlierUnwatchedEpisodes(const EpisodeList &episodes, const EpisodeItem &tapped,
                                     const ServiceIdTest &uploadQueued);
// Whether to ask about the collected episodes: the tapped one is number 1 and something was
// collected, or the episode just before it was collected.
bool shouldAskAboutEarlier(const EpisodeList &collected, const EpisodeItem &tapped);

// The greatest season number of the list and the greatest episode number in that season; 0
// when there is none.
std::pair<qint64, qint64> lastSeasonAndEpisodeNumbers(const EpisodeList &episodes);

} // namespace EpisodesTableContentBuilder
