#pragma once

// Registers the posters and backdrops selection under its storyboard names (the screen on a
// phone, the navigation controller around it on a tablet) for both devices' storyboards.
void registerPostersScreens();
