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

// How the remote-control screens reach the side menu. The menu's settings screen opens its
// remote-control page: true when it could, false when there is no such settings screen (the
// caller opens the page itself then).
bool openRemoteSettingsInMenu();
// Shows the menu's Remote entry, when the menu has one.
void selectRemoteInMenu();
