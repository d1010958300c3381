#pragma once

#include "ui/containers/StartupScreenRoles.h"

// Registers every screen the start-up queue makes by identifier. Screens of parts not built yet
// are plain screens that say so; the shared widgets register theirs here too.
void registerStartupScreens();
