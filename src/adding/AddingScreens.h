#pragma once

// Registers the screens of adding titles under their storyboard identifiers.
void registerAddingScreens();
