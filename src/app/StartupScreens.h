#pragma once

#include "ui/containers/StartupScreenRoles.h"

// Registers every screen the program makes by identifier; the shared widgets register theirs
// here too.
void registerStartupScreens();
