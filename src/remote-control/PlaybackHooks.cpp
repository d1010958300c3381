/*
 * Keeps one process-wide set of hooks, built on first use; an unset hook turns the notification
 * into a no-op.
 */
#include "remote-control/PlaybackHooks.h"

#include <utility>

namespace {

PlaybackHooks::Hooks &installed()
{
    static PlaybackHooks::Hooks hooks;
    return hooks;
}

} // namespace

void PlaybackHooks::didStartPlayback()
{
    if (installed().didStartPlayback)
        installed().didStartPlayback();
}

void PlaybackHooks::setHooks(Hooks hooks)
{
    installed() = std::move(hooks);
}
