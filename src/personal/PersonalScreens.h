#pragma once

// Enters the personal-data screens in the screen registry under their identifiers of the
// "Main" storyboard. Called once at start-up (and by tests).
void registerPersonalScreens();
