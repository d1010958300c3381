/*
 * Registers a factory that builds a new EpisodeDetails under the episode-details key, unless a
 * controller is already registered there.
 */
#include "media/EpisodeDetailsScreens.h"

#include "media/EpisodeDetails.h"
#include "media/EpisodeDetailsScreen.h"
#include "platform/views/Registry.h"

void registerEpisodeDetailsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(EpisodeScreens::episodeDetails))
        registry.registerController(EpisodeScreens::episodeDetails, [] { return new EpisodeDetails; });
}
