/*
 * Registers a factory that builds a new episode details screen per request, and also builds one
 * directly for a given episode.
 */
#include "episodes-ui/EpisodeDetailsScreens.h"

#include "episodes-ui/EpisodeDetails.h"
#include "episodes-ui/EpisodeDetailsScreen.h"
#include "platform/views/Registry.h"

void registerEpisodeDetailsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // A repeated call leaves the factory already registered in place.
    if (!registry.hasController(EpisodeScreens::episodeDetails))
        registry.registerController(EpisodeScreens::episodeDetails, [] { return new EpisodeDetails; });
}

platform::ViewController *makeEpisodeDetails(const std::shared_ptr<EpisodeItem> &episode)
{
    auto *details = new EpisodeDetails;
    details->setEpisode(episode);
    return details;
}
