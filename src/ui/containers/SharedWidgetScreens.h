#pragma once

namespace platform {
class Registry;
}

// Puts the shared screens made by identifier (the help screen, the drop-down menu) into the
// device storyboards; called once at launch.
void registerSharedWidgetScreens(platform::Registry &registry);
