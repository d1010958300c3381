#pragma once

// Enters the weekly releases screen, in its navigation controller, in the screen registry under
// its storyboard identifier, so the side menu and the "releases" launch open it. Called once at
// start-up (and by tests).
void registerReleasesScreens();
