#pragma once

#include <functional>

// Whether the network is reached over a cellular interface. A desktop never is; tests install
// a fake that says yes.
class NetworkInfo {
public:
    static bool isCellular();
    // An empty provider puts the desktop answer back.
    static void setCellularProvider(std::function<bool()> provider);
};
