#pragma once

// Plugs the service's transport into the records' cover downloads. Called once at start (the
// application's start-up hooks, the test main).
class CoverFetch {
public:
    static void install();
};
