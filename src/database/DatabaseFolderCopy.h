#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// A copy of the catalogue folder (the database and its covers) for the user to take away. The
// database is copied through SQLite's backup, so a catalogue open and in use is copied whole
// and consistent rather than byte by byte mid-write.
class DatabaseFolderCopy {
public:
    // Replaces `target` with a copy of `source`; the first failure ends the copy.
    static platform::Status copyFolder(const QString &source, const QString &target,
                                       const QString &databaseFileName = QStringLiteral("movies.sqlite"));
};
