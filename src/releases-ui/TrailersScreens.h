#pragma once

// Enters the trailers screen, in its navigation controller, in the screen registry under its
// storyboard identifier (with the phone's trailer player it opens), so the side menu and the
// "trailers" launch open it. Called once at start-up (and by tests).
void registerTrailersScreens();
