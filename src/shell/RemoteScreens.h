#pragma once

namespace platform {
class PanGestureRecognizer;
}

// What the menu asks of the remote-control screen: it takes the side menu's pan first and
// passes it on to the container's transition.
class RemotePanHandling {
public:
    virtual ~RemotePanHandling() = default;
    virtual void handlePanGesture(platform::PanGestureRecognizer *recognizer) = 0;
};

// What the menu asks of the settings screen: open its remote-control page.
class RemoteSettingsOpening {
public:
    virtual ~RemoteSettingsOpening() = default;
    virtual void openRemoteSettingsAnimated(bool animated) = 0;
};
