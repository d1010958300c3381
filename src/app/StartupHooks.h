#pragma once

// The one place where the application plugs its answers into the hooks the core leaves for it:
// the presenters of alerts and progress, the catalogue services, the synchronisation prompts,
// the idle-timer switch, analytics senders and the screens made by identifier. Called once at
// start, before the application delegate launches.
class StartupHooks {
public:
    static void install();
};
