#pragma once

#include "ui/services/DetailsPlayMenu.h"

#include <functional>

namespace platform {
class ViewController;
} // namespace platform

// The play menu's targets. One hook carries them all: the targets the later subsystems add are
// asked first, in the order added; a play item with an address that none of them took plays in
// the movie player.
using PlayTargetHandler = std::function<bool(platform::ViewController *screen, const FVPlayItem &item)>;

// Installs the hook with no targets yet.
void installPlayerHooks();
// A target for the play items it answers true for; added after the hook is installed.
void addPlayTarget(PlayTargetHandler handler);
