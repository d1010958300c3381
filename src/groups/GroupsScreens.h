#pragma once

// Registers the groups screen, the group row nibs and the persons browser (phone navigation
// and tablet split view) under their identifiers.
void registerGroupsScreens();
