#pragma once

namespace platform {
class ViewController;
} // namespace platform

// Enters the personal-data screens in the screen registry under their identifiers of the
// "Main" storyboard. Called once at start-up (and by tests).
void registerPersonalScreens();

// The settings of how new titles are personalised (defaults, a group, the editor).
platform::ViewController *makePersonalizationSettingsScreen();
