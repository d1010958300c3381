#pragma once

// Enters the episode details screen in the screen registry under its identifier
// (EpisodeScreens::episodeDetails). Called once at start-up (and by tests).
void registerEpisodeDetailsScreens();
