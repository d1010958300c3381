#pragma once

// Registers the friends screens under the names the side menu, the friends screen and the
// details screen make them by.
void registerFriendsScreens();
