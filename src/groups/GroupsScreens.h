#pragma once

// Registers the groups screen and the group row nibs under their identifiers.
void registerGroupsScreens();
