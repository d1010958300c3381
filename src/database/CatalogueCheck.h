#pragma once

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The start-up check of the catalogue file, and the two ways back from a damaged one. A damaged
// file is never opened as a collection and never deleted: it is renamed aside, then either the
// last good copy comes back or a fresh catalogue from the template waits for a full
// synchronisation. Until one of them ran, the catalogue counts as damaged and nothing syncs.
class CatalogueCheck {
public:
    static inline const QString errorDomain = QStringLiteral("CatalogueCheck");
    enum ErrorCode : qint64 { Damaged = 1, NoBackup = 2, FileError = 3 };

    // The start's check of the open catalogue, bounded by the time budget: every page of every
    // table and index read, SQLite's quick check of the title tables' records, and the main
    // tables present, which an empty or foreign file lacks. Marks the catalogue damaged on
    // failure.
    static platform::Status check();
    // SQLite's quick check of the whole file, every table's and index's records (about 135 ms
    // at 10,000 titles, past the start's budget): run once per opened catalogue, right after
    // the window is up and before the first synchronisation, on a background thread. Damage
    // found goes the way of damage found later.
    static platform::Status checkWholeFile();
    static bool isDamaged();
    // Damage SQLite meets at any later time (SQLITE_CORRUPT, SQLITE_NOTADB from any statement)
    // marks the catalogue damaged and calls the handler once, on the main queue, so the user
    // gets the same choice as at start. Without a handler the catalogue is only marked.
    static void setDamageHandler(std::function<void()> handler);
    static void reportDamageFound(int sqliteCode, const QString &message);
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
    // consistent. It is taken after a synchronisation completed and after an upgrade, never from
    // a damaged catalogue; the previous copy stays until the new one is complete and checked.
    static QString lastGoodBackupPath();
    struct BackupSummary {
        QDateTime date;   // when the copy was taken
        qint64 titles = 0; // disc titles, movies and series
    };
    // What the copy holds; none when there is no readable copy.
    static std::optional<BackupSummary> lastGoodBackupSummary();
    // A copy worth restoring: one that holds titles.
    static bool hasLastGoodBackup();
    static platform::Status keepLastGoodBackup();
    // The same on a background queue; the caller goes on at once. The copy takes the database
    // queue a few hundred pages at a time, so statements run between its turns.
    static void keepLastGoodBackupInBackground();
    // Asks a running copy to stop at its next turn (the catalogue is closing); the previous copy
    // stays. A copy queued later runs again.
    static void stopLastGoodBackup();
    // Waits until the copies queued so far have ended.
    static void waitForLastGoodBackup();
    // Tests: runs on the backup queue before each turn of a background copy.
    static void setBackupTurnHookForTesting(std::function<void()> hook);
    // The same, only when there is no copy or it is older than a day.
    static platform::Status keepLastGoodBackupIfDue();
    // Puts the last good copy in place of the set-aside file, opens and checks it.
    static platform::Status restoreLastGoodBackup();
    // A catalogue from the template in place of the set-aside file; the synchronisation stamps
    // are cleared, so the next synchronisation fills it from the account.
    static platform::Status startFresh();
};
