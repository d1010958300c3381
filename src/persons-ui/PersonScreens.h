#pragma once

// Enters the person screen in the screen registry under its storyboard identifier, so the
// details screens' person rows open it. Called once at start-up (and by tests).
void registerPersonScreens();
