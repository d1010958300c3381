#pragma once

#include <QString>
#include <functional>

namespace platform {

// The application's private data root and the folders inside it. Nothing is written beside
// user files. The root is $FILVANO_DATA_ROOT when set, else the per-user application data
// folder; tests set their own temporary root.
class Paths {
public:
    // Empty while the root is closed.
    static QString dataRoot();
    static void setDataRoot(const QString &path);

    // Takes a test's root away until the next setDataRoot(): work left over from the test then
    // gets empty paths and reports to the handler, rather than falling back to the user's folder.
    static void closeDataRoot();
    static bool isDataRootClosed();
    static void setClosedRootHandler(std::function<void()> handler);

    // The root holds the user's loans, ratings, purchases and names: it is made 0700. From now
    // on this process creates folders 0700 and files 0600 (its umask), and a root left open by
    // an earlier version is tightened, with everything in it. Called once at start.
    static void keepPrivate();

    // Folders under the root; each is created on first request. Empty while the root is closed.
    static QString documentsDirectory();
    static QString cachesDirectory();
    static QString temporaryDirectory();

    // Keeps a file or folder out of device backups. There is no backup service here: a no-op
    // that reports success when the path exists.
    static bool excludeFromBackup(const QString &path);

    // True when a name taken from outside (a service id, say) is safe as one path component:
    // letters, digits, "-", "_" and "." only, not empty, and neither "." nor "..".
    static bool isSafePathComponent(const QString &name);

private:
    static QString ensureFolder(const QString &name);
};

// The read-only resource tree shipped with the program.
class Bundle {
public:
    // $FILVANO_RESOURCES when set, else the installed data folder relative to the program
    // ("../share/filvano" beside "bin"), else the build tree's "resources"; empty when none is found.
    static QString resourceDirectory();
    static void setResourceDirectory(const QString &path);

    // Path of the resource "name.type" (type may be empty, or given inside name), searched in
    // the resource folder and its sub-folders; empty when there is none.
    static QString pathForResource(const QString &name, const QString &type = {});

    // The build folder the program runs from (marked by the file "filvano-build-tree" at its top,
    // in the program's folder or up to two above it); empty for an installed program.
    static QString buildTreeDirectory();
};

} // namespace platform
