#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <chrono>

// The start-up check of the catalogue file, and the two ways back from a damaged one. A damaged
// file is never opened as a collection and never deleted: it is renamed aside, then either the
// last good copy comes back or a fresh catalogue from the template waits for a full
// synchronisation. Until one of them ran, the catalogue counts as damaged and nothing syncs.
class CatalogueCheck {
public:
    static inline const QString errorDomain = QStringLiteral("CatalogueCheck");
    enum ErrorCode : qint64 { Damaged = 1, NoBackup = 2, FileError = 3 };

    // SQLite's quick check of the open catalogue (bounded: it stops at the first problem), and the
    // main tables present, which an empty or foreign file lacks. Marks the catalogue damaged on
    // failure.
    static platform::Status check();
    static bool isDamaged();
    // How long the start waits on the pages' walk and the records' check; past it the check
    // stops and counts as passed. Tests that must see every damage on a loaded machine lift it.
    static constexpr std::chrono::milliseconds defaultTimeBudget{50};
    static void setTimeBudgetForTesting(std::chrono::milliseconds budget);
    // A catalogue opened anew is not known to be damaged until checked.
    static void forget();

    // Closes the catalogue and renames its file (and journal files) to
    // "movies.sqlite.damaged-<UTC time>"; the new path, or an error when the rename failed.
    static platform::Result<QString> setAside();

    // A copy of a catalogue that passed the check, made through SQLite's backup so it is
    // consistent; refreshed when older than a day.
    static QString lastGoodBackupPath();
    static bool hasLastGoodBackup();
    static platform::Status keepLastGoodBackupIfDue();
    // Puts the last good copy in place of the set-aside file, opens and checks it.
    static platform::Status restoreLastGoodBackup();
    // A catalogue from the template in place of the set-aside file; the synchronisation stamps
    // are cleared, so the next synchronisation fills it from the account.
    static platform::Status startFresh();
};
