#pragma once

class QObject;

namespace platform {
class ViewController;
} // namespace platform

// Registers the home-server screens: the browser under the main menu's server identifiers
// (navigation on phones, split view on tablets) and the connection screen under its class name.
void registerServerScreens();

// The bar of the cast session a screen shows at its top; the screen adds it as a child.
platform::ViewController *makeCastBar(QObject *parent);
