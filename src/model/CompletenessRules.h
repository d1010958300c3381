#pragma once

#include "model/CompletenessInfo.h"

class DiscItem;
class MovieItem;
class SerieItem;
class EpisodeItem;

// The fixed completeness checks of each record kind; the weights of a kind add up to 100.
class CompletenessRules {
public:
    // Also raises the disc's cover-quality flags when a cover is of low quality.
    static CompletenessInfo forDisc(DiscItem &disc);
    static CompletenessInfo forMovie(const MovieItem &movie);
    static CompletenessInfo forSerie(const SerieItem &serie);
    static CompletenessInfo forEpisode(const EpisodeItem &episode);
};
