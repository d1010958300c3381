#pragma once

#include <functional>

// The catalogue's check before anything of the start reads it. A damaged file is never shown as
// an empty collection: it is kept aside, the user is told and chooses between the last good
// copy and a fresh catalogue filled by a full synchronisation; the start resumes after that.
class StartupCatalogueCheck {
public:
    static inline const char *restoreTitle = "Restore Backup";
    static inline const char *freshTitle = "Start Fresh";

    // True when the catalogue is sound (the start goes on). Otherwise the question is shown
    // through the core's prompt hooks and `resume` runs on the main thread once a working
    // catalogue is in place.
    static bool checkBeforeStart(std::function<void()> resume);
    // Damage met later, by any statement: the same question, unless it is already asked; nothing
    // syncs meanwhile. `resume` runs once a working catalogue is in place.
    static void installLaterDamageHandler(std::function<void()> resume);

private:
    static void askAboutDamage(std::function<void()> resume);
};
