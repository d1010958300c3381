#pragma once

class FVNetworkManager;

// The alerts through which the synchroniser ends a run: the notice that an action needs a
// synchronised database, and the paced rating request. The application installs them at start;
// until then the synchroniser shows neither.
class SynchronizationPrompts {
public:
    static void install();
    static void uninstall();

    // "Synchronization Required"; "Yes" synchronises with `manager`. Main thread.
    static void showSynchronizationNeededAlert(FVNetworkManager &manager);
};
