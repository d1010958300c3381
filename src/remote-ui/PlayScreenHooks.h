#pragma once

#include "cast/FVPlayItem.h"

namespace platform {
class ViewController;
} // namespace platform

// Wires the play menu into the details and episode screens: the menu's content, the play
// screen, the cast bar's state, and what a chosen remote or cast entry does afterwards.
namespace PlayScreenHooks {

void install();
// Carries out a returned entry for the remote control and casting; false for the entries the
// opener plays itself (a stream or a download).
bool playTarget(platform::ViewController *screen, const FVPlayItem &item);

} // namespace PlayScreenHooks
