#pragma once

#include <functional>

// What the players' clients leave to the application once a title started playing (a launch
// from another application may ask to be sent back then). The application installs the hook at
// start (FVExternalLaunchManager::installPlaybackHooks); without it nothing more happens.
class PlaybackHooks {
public:
    // Main thread: a media centre or a Dune player accepted a playback command.
    static void didStartPlayback();

    struct Hooks {
        std::function<void()> didStartPlayback;
    };
    // Empty hooks restore the default.
    static void setHooks(Hooks hooks);
};
