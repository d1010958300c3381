#pragma once

// Enters the settings tree and the screens its rows open (by class name) in the screen registry.
// Called once at start-up (and by tests).
void registerSettingsScreens();
