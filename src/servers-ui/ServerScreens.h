#pragma once

class QObject;
struct FVPlayItem;

namespace platform {
class ViewController;
} // namespace platform

// Registers the home-server screens: the browser under the main menu's server identifiers
// (navigation on phones, split view on tablets) and the connection screen under its class name.
void registerServerScreens();

// The bar of the cast session a screen shows at its top; the screen adds it as a child.
platform::ViewController *makeCastBar(QObject *parent);

// The cast control screen for `item`, which the connected device plays, shown over `from`
// (a popup on tablets, full screen on phones).
void showCastControl(platform::ViewController *from, const FVPlayItem &item);
