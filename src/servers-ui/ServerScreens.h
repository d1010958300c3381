#pragma once

// Registers the home-server screens: the browser under the main menu's server identifiers
// (navigation on phones, split view on tablets) and the connection screen under its class name.
void registerServerScreens();
