#pragma once

// Enters the details screen (under its identifier of the "Main" storyboard) and the nibs of
// its cells and of the details table cells in the screen registry. Called once at start-up (and
// by tests).
void registerDetailsScreens();
