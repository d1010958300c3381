/*
 * Brings an existing catalogue up to the current layout by running the SQL scripts it still lacks.
 * A stored flag per step says whether it is done: needUpdate() fills absent flags by probing the
 * database, and updateSynchronously() runs the steps whose flag is false, in list order. The whole
 * catalogue is copied aside first and put back when a step fails, since each step commits on its
 * own. update() does this on a background queue and reports to the delegate on the main one.
 */
#include "database/Updater.h"

#include "database/CatalogueCheck.h"

#include "database/SqliteError.h"
#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/AccountSettings.h"
#include "settings/SyncSettings.h"

#include <QFile>
#include <mutex>
#include <sqlite3.h>

namespace {

// Guards both hooks below. Callers copy a hook under the lock and call it after releasing, so a
// hook may itself set a new one without deadlocking on this non-recursive mutex.
std::mutex hooksMutex;
std::function<void(bool)> idleTimerSwitch;
std::function<void()> completenessSettingsUpdater;

platform::SettingsStore &updaterStore() { return platform::SettingsStore::standard(); }

void switchIdleTimer(bool disabled)
{
    std::function<void(bool)> hook;
    {
        std::lock_guard lock(hooksMutex);
        hook = idleTimerSwitch;
    }
    if (hook)
        hook(disabled);
}

platform::Error databaseError(const QString &description)
{
    return platform::Error(Updater::errorDomain, -1, description);
}

// Copies one whole database into another with SQLite's online backup, so a live connection is
// copied consistently (a file copy could catch it half-written).
platform::Status copyDatabase(sqlite3 *from, sqlite3 *to)
{
    // The destination comes first in this call, and SQLite leaves a failed init's error on the
    // destination connection, which is why the message is read from `to`.
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return databaseError(QString::fromUtf8(sqlite3_errmsg(to)));
    // With -1 all pages are copied in a single call, so only SQLITE_DONE means a complete copy; a
    // busy or locked database is returned as an error, with no retry.
    const int rc = sqlite3_backup_step(backup, -1);
    // Finishing releases the backup whatever the step returned, so it comes before the result is
    // checked.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return databaseError(SqliteError::text(nullptr, rc));
    return platform::Status::success();
}

// Opens the copy beside the catalogue; `create` makes it when missing.
sqlite3 *openBackup(bool create)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(Updater::backupPath());
    // Without the create flag a missing copy fails to open. Otherwise SQLite would make an empty
    // database, and restoreCatalogue() would copy that over the catalogue.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

} // namespace

const QList<Updater::Step> &Updater::steps()
{
    // The order matters twice: pending steps run in it, and the updateDatabaseseFrom methods pick
    // the first three by position, so new steps belong at the end. A step is probed by table and
    // column, or by its query when it has one, and a returned row means it is already applied. The
    // exclusive-values query, for example, gives a row only when all three tables hold their
    // value; if just one lacks it, the step is pending.
    static const QList<Step> list{
        {QStringLiteral("3.03"), QStringLiteral("DATABASE_UPDATED_FROM_3_03"), QStringLiteral("disc_items"),
         QStringLiteral("is_no_imdb_id"), QStringLiteral("database_update_3_03")},
        {QStringLiteral("3.15"), QStringLiteral("DATABASE_UPDATED_FROM_3_15"), QStringLiteral("groups"),
         QStringLiteral("sort"), QStringLiteral("database_update_3_15")},
        {QStringLiteral("3.22"), QStringLiteral("DATABASE_UPDATED_FROM_3_22"), QStringLiteral("disc_item_child_movie_items"),
         QStringLiteral("id_on_server"), QStringLiteral("database_update_3_22")},
        // The exclusive first values of the digital copies, HDR formats and region codes.
        {QStringLiteral("exclusive-values"), QStringLiteral("DATABASE_UPDATED_EXCLUSIVE_VALUES"), QString(), QString(),
         QStringLiteral("database_update_exclusive_values"),
         QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM digital_copies WHERE name_internal = 'Not Included' OR name = 'Not Included') "
                        "AND EXISTS (SELECT 1 FROM high_dynamic_ranges WHERE name_internal = 'Not Included' OR name = 'Not Included') "
                        "AND EXISTS (SELECT 1 FROM region_codes WHERE name_internal = 'NoRegionCode' OR name = 'No Region Code')"),
         false},
        // The DVD and Blu-ray region codes tied to their disc kind.
        {QStringLiteral("region-code-kinds"), QStringLiteral("DATABASE_UPDATED_REGION_CODE_KINDS"), QString(), QString(),
         QStringLiteral("database_update_region_code_kinds"),
         QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM region_codes WHERE disc_item_type_id IS NULL "
                        "AND name_internal IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', 'A', 'B', 'C') "
                        "AND EXISTS (SELECT 1 FROM disc_item_types WHERE name IN ('DVD', 'Blu-ray')))"),
         false},
    };
    return list;
}

void Updater::setIdleTimerSwitch(std::function<void(bool)> hook)
{
    std::lock_guard lock(hooksMutex);
    idleTimerSwitch = std::move(hook);
}

void Updater::setDetailsCompletenessSettingsUpdater(std::function<void()> updater)
{
    std::lock_guard lock(hooksMutex);
    completenessSettingsUpdater = std::move(updater);
}

QString Updater::backupPath()
{
    return VOVovazuduZeridav::dbFolderPath() + QStringLiteral("/movies.sqlite.before-upgrade");
}

// --- probing ---

bool Updater::hasColumn(const QString &table, const QString &column)
{
    auto &manager = VOVovazuduZeridav::sharedManager();
    bool found = false;
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(manager.sqliteDatabase(), "SELECT 1 FROM pragma_table_info(?) WHERE name = ?", -1,
                               &statement, nullptr) == SQLITE_OK) {
            const QByteArray tableName = table.toUtf8();
            const QByteArray columnName = column.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since both arrays go out of scope
            // before the statement is finalized.
            sqlite3_bind_text(statement, 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, columnName.constData(), int(columnName.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(statement) == SQLITE_ROW;
        }
        sqlite3_finalize(statement);
    });
    return found;
}

// Only a first row gives true. Invalid SQL, an empty query and a failed step all give false, so a
// probe that names a table the catalogue lacks leaves its step pending.
bool Updater::hasRow(const QString &query)
{
    auto &manager = VOVovazuduZeridav::sharedManager();
    bool found = false;
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = query.toUtf8();
        if (sqlite3_prepare_v2(manager.sqliteDatabase(), sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK
            && statement)
            found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
    });
    return found;
}

// Steps each query once, so it passes whether or not it returns rows. A failure doesn't stop the
// loop, but the result stays false from then on. An empty list passes, while a blank query fails
// because it compiles to no statement.
bool Updater::testWithSQLQueries(const QStringList &queries)
{
    auto &manager = VOVovazuduZeridav::sharedManager();
    bool result = true;
    (void)manager.executeSQLQuery([&] {
        for (const QString &query : queries) {
            sqlite3_stmt *statement = nullptr;
            const QByteArray sql = query.toUtf8();
            if (sqlite3_prepare_v2(manager.sqliteDatabase(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK
                || !statement) {
                result = false;
            } else {
                const int rc = sqlite3_step(statement);
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    result = false;
            }
            sqlite3_finalize(statement);
        }
    });
    return result;
}

// A flag once stored is not probed again; one that a failed upgrade removed is.
bool Updater::needUpdate()
{
    // The loop doesn't stop at the first missing step, so afterwards every step has a stored flag,
    // which updateSynchronously() relies on. For example, a catalogue whose groups table has no
    // sort column gets false stored for 3.15, and the method returns true.
    bool missing = false;
    for (const Step &step : steps()) {
        if (!updaterStore().contains(step.flagKey))
            updaterStore().setValue(step.flagKey, step.probeQuery.isEmpty() ? hasColumn(step.probeTable, step.probeColumn)
                                                                     : hasRow(step.probeQuery));
        if (!updaterStore().value(step.flagKey).toBool())
            missing = true;
    }
    updaterStore().synchronize();
    return missing;
}

// --- running ---

void Updater::updateStatus(const QString &status)
{
    // The captured pointer keeps the updater alive until the queued call has run, so the object
    // must be owned by a shared_ptr. The delegate is looked up when the call runs, not when it is
    // queued.
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self, status] {
        if (self->m_delegate)
            self->m_delegate->databaseUpdaterDidChangeStatus(self.get(), status);
    });
}

void Updater::update()
{
    auto self = shared_from_this();
    platform::DispatchQueue::global().async([self] {
        platform::DispatchQueue::main().async([self] {
            switchIdleTimer(true);
            if (self->m_delegate)
                self->m_delegate->databaseUpdaterDidStartUpdate(self.get());
        });
        self->updateStatus(platform::localized(QStringLiteral("Updating database...")));
        // Blocks this background thread for the whole upgrade while the main queue stays free. On
        // success the delegate gets a default-made Error.
        const platform::Status status = self->updateSynchronously();
        const platform::Error error = status.ok() ? platform::Error() : status.error();
        platform::DispatchQueue::main().async([self, error] {
            if (self->m_delegate)
                self->m_delegate->databaseUpdaterDidFinishUpdate(self.get(), error);
            // Reached after success and failure alike, so each switch to true at the start is
            // matched by one to false.
            switchIdleTimer(false);
        });
    });
}

platform::Status Updater::updateSynchronously()
{
    auto markAllDone = [] {
        for (const Step &step : steps())
            updaterStore().setValue(step.flagKey, true);
        updaterStore().synchronize();
    };
    // Steps never probed (no start-up check ran) are probed first, so a done step is not rerun.
    needUpdate();
    // A cleared database has no steps left to run, so all flags are set. The caller still gets an
    // error, with an empty domain instead of the updater's own, because no upgrade took place.
    if (clearDatabaseIfNeeded()) {
        markAllDone();
        return platform::Error(QString(), -1);
    }

    // No flag is set while the steps run; that waits until all have succeeded. If the second of
    // three fails, the first is undone by the restore as well, and a flag already set for it would
    // keep it from running again.
    QList<Step> pending;
    for (const Step &step : steps())
        if (!updaterStore().value(step.flagKey).toBool())
            pending << step;
    if (pending.isEmpty()) {
        markAllDone();
        return platform::Status::success();
    }

    // Nothing has been changed at this point, so returning is enough: the flags remain false and
    // needUpdate() asks for the upgrade again.
    const platform::Status backedUp = backUpCatalogue();
    if (!backedUp.ok()) {
        qWarning("Can't copy the catalogue aside before the upgrade: %s", qPrintable(backedUp.error().localizedDescription()));
        return backedUp;
    }
    for (const Step &step : pending) {
        const platform::Status status = runStep(step);
        if (status.ok())
            continue;
        // The failed step's own transaction undoes only that step. Earlier pending steps are
        // already committed, and only the copy takes the catalogue back to before them.
        const platform::Status restored = restoreCatalogue();
        if (!restored.ok()) {
            // Without the copy the half-upgraded file is useless; start again from the template.
            qWarning("Can't restore the catalogue after a failed upgrade: %s",
                     qPrintable(restored.error().localizedDescription()));
            VOVovazuduZeridav::sharedManager().clearDatabase();
            markAllDone();
        } else {
            // The file is as it was: let the next start probe and offer the upgrade again.
            for (const Step &later : pending)
                updaterStore().removeValue(later.flagKey);
            updaterStore().synchronize();
        }
        // The copy is dropped whether it was restored or not, and the caller gets the error of the
        // step, not that of the restore.
        QFile::remove(backupPath());
        return status;
    }
    // Runs after the last step, when the tables and columns that the steps add are in place for
    // the indexes to refer to.
    addMissingIndexes();
    markAllDone();
    QFile::remove(backupPath());
    // A copy from before the upgrade would bring the old layout back.
    (void)CatalogueCheck::keepLastGoodBackup();
    return platform::Status::success();
}

// Indexes came into the template after the older layouts; an upgraded catalogue gets them too.
// They only speed queries up, so one that can't be made is logged and the upgrade still counts.
void Updater::addMissingIndexes()
{
    QFile file(platform::Bundle::pathForResource(QStringLiteral("schema"), QStringLiteral("sql")));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Can't read the catalogue schema to add its indexes");
        return;
    }
    QStringList statements;
    // The schema is scanned line by line, so only an index written whole on one line, from CREATE
    // INDEX to the semicolon, is found; a unique index or one spread over lines is passed over.
    // The prefix is 13 characters long, so "CREATE INDEX a ON t(c);" becomes "CREATE INDEX IF NOT
    // EXISTS a ON t(c);", which does nothing where the index exists.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("CREATE INDEX "), Qt::CaseInsensitive) && trimmed.endsWith(QLatin1Char(';')))
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + trimmed.mid(13);
    }
    auto &manager = VOVovazuduZeridav::sharedManager();
    (void)manager.executeSQLQuery([&] {
        for (const QString &statement : statements) {
            char *message = nullptr;
            // Each statement is executed by itself, so one that fails doesn't keep the following
            // ones from being made.
            if (sqlite3_exec(manager.sqliteDatabase(), statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
                qWarning("Can't add an index after the upgrade: %s", message ? message : "unknown error");
            sqlite3_free(message);
        }
    });
}

platform::Status Updater::runStep(const Step &step)
{
    SyncSettings &settings = SyncSettings::shared();
    if (step.clearsSynchronizedTimestamp)
        settings.setSynchronizedTimestamp(QString());
    // Only this step also forces a sync with a profiles update and calls the completeness hook,
    // both before its script runs.
    if (step.version == QLatin1String("3.03")) {
        settings.setForceSyncWithProfilesUpdate(true);
        std::function<void()> updater;
        {
            std::lock_guard lock(hooksMutex);
            updater = completenessSettingsUpdater;
        }
        if (updater)
            updater();
    }
    return updateWithSQLInFile(step.scriptName);
}

// These three run their step directly: they neither probe, nor copy the catalogue aside, nor touch
// the step's flag.
platform::Status Updater::updateDatabaseseFrom_3_03() { return runStep(steps().at(0)); }
platform::Status Updater::updateDatabaseseFrom_3_15() { return runStep(steps().at(1)); }
platform::Status Updater::updateDatabaseseFrom_3_22() { return runStep(steps().at(2)); }

platform::Status Updater::updateWithSQLInFile(const QString &name)
{
    qInfo("Updating database with update script: %s.sql", qPrintable(name));
    const QString path = platform::Bundle::pathForResource(name, QStringLiteral("sql"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning("Error updating: there is no update script %s.sql", qPrintable(name));
        return databaseError(QStringLiteral("Missing update script: %1.sql").arg(name));
    }
    const QString script = QString::fromUtf8(file.readAll());
    qInfo("Filename: %s", qPrintable(name));
    qInfo("Path: %s", qPrintable(path));

    // A step applies whole or not at all; the guard rolls back a failed one.
    auto &manager = VOVovazuduZeridav::sharedManager();
    // Each early return below leaves the transaction uncommitted, and the guard's destructor rolls
    // it back. A script must not begin a transaction itself, as SQLite refuses one inside another.
    Transaction transaction(manager);
    if (!transaction.status().ok())
        return databaseError(transaction.status().error().localizedDescription());
    platform::Status status;
    // There are two results here: `status` is what the script gave, `ran` what the manager reports
    // for the call. The script's error wins, and the manager's is used only when the script
    // reported none, so neither is lost before the commit.
    const platform::Status ran = manager.executeSQLQuery([&] { status = runScript(manager.sqliteDatabase(), script); });
    if (status.ok() && !ran.ok())
        status = ran;
    if (!status.ok())
        return status;
    if (const platform::Status committed = transaction.commit(); !committed.ok())
        return databaseError(committed.error().localizedDescription());
    return platform::Status::success();
}

platform::Status Updater::runScript(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *const end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt *statement = nullptr;
        const char *next = nullptr;
        // Compiles only the first statement of the remaining text and points `next` just past it.
        // For "UPDATE a ...; UPDATE b ...;" the first pass runs the update of a and the second
        // starts right after its semicolon. Each statement is compiled after the one before has
        // run, so it can use a table or column that one added.
        int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &statement, &next);
        const QString text = QString::fromUtf8(tail, next ? int(next - tail) : int(end - tail)).trimmed();
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(statement);
            qWarning("Error updating for query: %s", qPrintable(text));
            qWarning("Error is: %s", qPrintable(message));
            return databaseError(message);
        }
        tail = next;
        if (!statement) // only blanks or comments were left
            continue;
        // Copied into a QString because SQLite frees this text with the statement, and it is still
        // logged after the finalize.
        const QString query = QString::fromUtf8(sqlite3_sql(statement));
        qInfo("Updating query: %s", qPrintable(query));
        // Rows a statement returns are stepped over and dropped; it has completed only once the
        // result is SQLITE_DONE.
        do
            rc = sqlite3_step(statement);
        while (rc == SQLITE_ROW);
        // Read before finalizing, since later calls on the connection may replace the message.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            qWarning("Error updating for query: %s", qPrintable(query));
            qWarning("Error is: %s", qPrintable(message));
            return databaseError(message);
        }
        qInfo("Update query successfull");
    }
    return platform::Status::success();
}

bool Updater::clearDatabaseIfNeeded()
{
    const AccountSettings &settings = AccountSettings::shared();
    // Both the user name and the password must be set for the catalogue to be kept; with either
    // one empty, the database is cleared.
    if (!settings.username().isEmpty() && !settings.password().isEmpty())
        return false;
    VOVovazuduZeridav::sharedManager().clearDatabase();
    return true;
}

// --- the copy aside ---

platform::Status Updater::backUpCatalogue()
{
    // Removes a copy left by an interrupted upgrade, so that the new one starts as a fresh file.
    QFile::remove(backupPath());
    auto &manager = VOVovazuduZeridav::sharedManager();
    platform::Status status;
    (void)manager.executeSQLQuery([&] {
        sqlite3 *copy = openBackup(true);
        if (!copy) {
            status = databaseError(QStringLiteral("Can't create ") + backupPath());
            return;
        }
        status = copyDatabase(manager.sqliteDatabase(), copy);
        sqlite3_close_v2(copy);
    });
    // A partial copy is deleted, so it can't later be taken for a full one.
    if (!status.ok())
        QFile::remove(backupPath());
    return status;
}

platform::Status Updater::restoreCatalogue()
{
    // Copies in the opposite direction to backUpCatalogue(), writing into the manager's open
    // connection. The catalogue's file is not swapped, so that connection stays valid.
    auto &manager = VOVovazuduZeridav::sharedManager();
    platform::Status status;
    (void)manager.executeSQLQuery([&] {
        sqlite3 *copy = openBackup(false);
        if (!copy) {
            status = databaseError(QStringLiteral("Can't open ") + backupPath());
            return;
        }
        status = copyDatabase(copy, manager.sqliteDatabase());
        sqlite3_close_v2(copy);
    });
    return status;
}
