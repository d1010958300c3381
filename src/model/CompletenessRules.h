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

    // While one lives, the rules of this thread compute the percentage and the disc flags but
    // leave the texts empty: a save stores only the percentage, and localizing every missing
    // field of every saved record costs more than the rest of the check.
    class PercentageOnly {
    public:
        PercentageOnly();
        ~PercentageOnly();
        PercentageOnly(const PercentageOnly &) = delete;
        PercentageOnly &operator=(const PercentageOnly &) = delete;

    private:
        bool m_previous;
    };
};
