#include "database/CatalogueCheck.h"

#include "database/CatalogueSettings.h"
#include "database/SqliteError.h"
#include "database/Updater.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sqlite3.h>

namespace {

std::atomic<bool> damaged{false};

// While the check's own statements run (on a file it may be about to find damaged, or on the
// copy), SQLite's reports are its to handle.
std::atomic<int> ownStatements{0};
struct OwnStatements {
    OwnStatements() { ++ownStatements; }
    ~OwnStatements() { --ownStatements; }
    OwnStatements(const OwnStatements &) = delete;
    OwnStatements &operator=(const OwnStatements &) = delete;
};

// Whether checkWholeFile ran on the catalogue opened now; held while it runs.
std::mutex wholeFileMutex;
bool wholeFileChecked = false;

std::mutex handlerMutex;
std::function<void()> &damageHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::atomic<qint64> checkBudgetMs{CatalogueCheck::defaultTimeBudget.count()};

// Journal files belong to their database: set aside or replaced with it.
const char *const journalSuffixes[] = {"-journal", "-wal", "-shm"};

platform::Error checkError(qint64 code, const QString &description)
{
    return platform::Error(CatalogueCheck::errorDomain, code, description);
}

// The first row's text of a statement, or the connection's error.
platform::Result<QString> firstText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    QString text;
    if (rc == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    const QString message = SqliteError::text(db, rc);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW)
        return checkError(CatalogueCheck::Damaged, message);
    return text;
}

platform::Status checkConnection(sqlite3 *db)
{
    if (!db)
        return checkError(CatalogueCheck::Damaged, QStringLiteral("The catalogue is not open"));
    // An empty or foreign file lacks them; a file that is no database fails to be read at all.
    const auto tables = firstText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                      "('disc_items', 'movie_items', 'serie_items', 'episode_items')");
    if (!tables.ok())
        return tables.error();
    if (tables.value() != QLatin1String("4"))
        return checkError(CatalogueCheck::Damaged, QStringLiteral("The catalogue's tables are missing"));
    // A file cut short holds fewer pages than its header counts.
    const auto pages = firstText(db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
    if (!pages.ok())
        return pages.error();
    if (QFileInfo(QString::fromUtf8(sqlite3_db_filename(db, "main"))).size() < pages.value().toLongLong())
        return checkError(CatalogueCheck::Damaged, QStringLiteral("The catalogue file is shorter than it says"));
    // Every page of every table and index read through its b-tree (a page overwritten with
    // anything but a page fails here), then SQLite's quick check of the title tables' records.
    // The start waits on them: past its budget the check stops and counts as passed.
    QDeadlineTimer budget(std::chrono::milliseconds(checkBudgetMs.load()));
    sqlite3_progress_handler(
        db, 1000, [](void *deadline) { return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0; },
        &budget);
    platform::Status status;
    for (const char *sql : {"SELECT 'ok' FROM (SELECT count(*) FROM dbstat)", "PRAGMA quick_check(disc_items)",
                            "PRAGMA quick_check(movie_items)", "PRAGMA quick_check(serie_items)",
                            "PRAGMA quick_check(episode_items)"}) {
        const auto checked = firstText(db, sql);
        if (!checked.ok() && budget.hasExpired()) {
            platform::logLine(QStringLiteral("The catalogue's check was cut short at its time budget"));
            break;
        }
        if (!checked.ok() || checked.value() != QLatin1String("ok")) {
            status = checked.ok() ? checkError(CatalogueCheck::Damaged, checked.value()) : checked.error();
            break;
        }
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    // Leaves no interruption behind as the connection's last error.
    (void)firstText(db, "SELECT 1");
    return status;
}

// The copy of the open catalogue to `target` through SQLite's backup, a bounded number of pages
// per turn on the database queue, so other statements run between turns (changes made through
// the same connection reach the copy). `stop` is asked before each turn; a stopped or failed
// copy, or one that does not read back whole, never replaces `target`.
platform::Status copyWholeDatabase(VOVovazuduZeridav &db, const QString &target, const std::function<bool()> &stop)
{
    constexpr int pagesPerTurn = 256;
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    sqlite3 *to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    sqlite3_backup *backup = nullptr;
    sqlite3 *from = nullptr;
    if (rc == SQLITE_OK) {
        (void)db.executeSQLQuery([&] {
            OwnStatements own;
            from = db.sqliteDatabase();
            if (from)
                backup = sqlite3_backup_init(to, "main", from, "main");
        });
        if (!backup)
            rc = sqlite3_errcode(to) == SQLITE_OK ? SQLITE_MISUSE : sqlite3_errcode(to);
    }
    while (backup && rc == SQLITE_OK) {
        if (stop && stop()) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        (void)db.executeSQLQuery([&] {
            OwnStatements own;
            // The connection closed (or another opened) between turns: the copy is of nothing.
            rc = db.sqliteDatabase() == from ? sqlite3_backup_step(backup, pagesPerTurn) : SQLITE_INTERRUPT;
        });
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            rc = SQLITE_OK;
    }
    if (backup) {
        (void)db.executeSQLQuery([&] {
            OwnStatements own;
            sqlite3_backup_finish(backup);
        });
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    QString message = rc == SQLITE_INTERRUPT ? QStringLiteral("stopped") : SqliteError::text(to, rc);
    // Only a copy that reads back whole replaces the last good one.
    if (rc == SQLITE_OK) {
        const auto checked = firstText(to, "PRAGMA quick_check");
        if (!checked.ok() || checked.value() != QLatin1String("ok")) {
            rc = SQLITE_CORRUPT;
            message = checked.ok() ? checked.value() : checked.error().localizedDescription();
        }
    }
    sqlite3_close_v2(to);
    // Renamed into place only whole, so a failed copy never replaces the last good one.
    if (rc != SQLITE_OK || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return checkError(CatalogueCheck::FileError, QStringLiteral("Can't keep a copy of the catalogue: ") + message);
    }
    return {};
}

// The queue the copies after a synchronisation run on, off the main thread, and what a close
// of the catalogue asks of the one running.
struct BackupQueue {
    std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::createSerial(QStringLiteral("catalogue backup"));
    std::atomic<bool> stop{false};
    std::mutex hookMutex;
    std::function<void()> hook;
};

// Never destroyed: the catalogue's close at exit, after statics are gone, still asks it.
BackupQueue &backupQueue()
{
    static BackupQueue *backups = new BackupQueue;
    return *backups;
}

// The catalogue reopened from whatever file is in place now (the template when there is none).
void reopen()
{
    {
        std::lock_guard lock(wholeFileMutex);
        wholeFileChecked = false;
    }
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    db.closeSQLiteConnection();
    db.copyAndOpenDatabaseFile();
}

} // namespace

platform::Status CatalogueCheck::check()
{
    OwnStatements own;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    platform::Status status;
    (void)db.executeSQLQuery([&] { status = checkConnection(db.sqliteDatabase()); });
    damaged = !status.ok();
    if (!status.ok())
        platform::logf("The catalogue failed its check: %@", status.error().localizedDescription());
    return status;
}

bool CatalogueCheck::isDamaged()
{
    return damaged;
}

void CatalogueCheck::setDamageHandler(std::function<void()> handler)
{
    std::lock_guard lock(handlerMutex);
    damageHandler() = std::move(handler);
}

platform::Status CatalogueCheck::checkWholeFile()
{
    std::lock_guard lock(wholeFileMutex);
    if (damaged)
        return checkError(Damaged, QStringLiteral("The catalogue is damaged"));
    if (wholeFileChecked)
        return {};
    platform::Status status;
    {
        OwnStatements own;
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        (void)db.executeSQLQuery([&] {
            const auto checked = firstText(db.sqliteDatabase(), "PRAGMA quick_check");
            if (!checked.ok() || checked.value() != QLatin1String("ok"))
                status = checked.ok() ? checkError(Damaged, checked.value()) : checked.error();
        });
    }
    wholeFileChecked = true;
    if (!status.ok())
        reportDamageFound(SQLITE_CORRUPT, status.error().localizedDescription());
    return status;
}

void CatalogueCheck::reportDamageFound(int sqliteCode, const QString &message)
{
    if (ownStatements > 0 || damaged.exchange(true))
        return;
    platform::logf("The catalogue is damaged (SQLite %@): %@", QString::number(sqliteCode), message);
    std::function<void()> handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = damageHandler();
    }
    // Called from inside SQLite, maybe on the database queue: the handler runs later, on the
    // main queue, where it may close and replace the catalogue.
    if (handler)
        platform::DispatchQueue::main().async(std::move(handler));
}

void CatalogueCheck::setTimeBudgetForTesting(std::chrono::milliseconds budget)
{
    checkBudgetMs = budget.count();
}

void CatalogueCheck::forget()
{
    {
        std::lock_guard lock(wholeFileMutex);
        wholeFileChecked = false;
    }
    damaged = false;
}

platform::Result<QString> CatalogueCheck::setAside()
{
    VOVovazuduZeridav::sharedManager().closeSQLiteConnection();
    const QString file = VOVovazuduZeridav::databaseFilePath();
    const QString aside = file + QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (QFile::exists(file) && !QFile::rename(file, aside))
        return checkError(FileError, QStringLiteral("Can't move the damaged catalogue aside"));
    for (const char *suffix : journalSuffixes) {
        const QString journal = file + QLatin1String(suffix);
        if (QFile::exists(journal))
            QFile::rename(journal, aside + QLatin1String(suffix));
    }
    platform::logf("Damaged catalogue kept as %@", aside);
    return aside;
}

QString CatalogueCheck::lastGoodBackupPath()
{
    return VOVovazuduZeridav::databaseFilePath() + QStringLiteral(".last-good");
}

std::optional<CatalogueCheck::BackupSummary> CatalogueCheck::lastGoodBackupSummary()
{
    const QFileInfo info(lastGoodBackupPath());
    if (info.size() <= 0)
        return std::nullopt;
    OwnStatements own;
    sqlite3 *copy = nullptr;
    std::optional<BackupSummary> summary;
    if (sqlite3_open_v2(QFile::encodeName(info.filePath()).constData(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const auto titles = firstText(copy, "SELECT (SELECT count(*) FROM disc_items) + (SELECT count(*) FROM movie_items)"
                                            " + (SELECT count(*) FROM serie_items)");
        if (titles.ok())
            summary = BackupSummary{info.lastModified(), titles.value().toLongLong()};
    }
    sqlite3_close_v2(copy);
    return summary;
}

bool CatalogueCheck::hasLastGoodBackup()
{
    const auto summary = lastGoodBackupSummary();
    return summary && summary->titles > 0;
}

platform::Status CatalogueCheck::keepLastGoodBackupIfDue()
{
    const QFileInfo info(lastGoodBackupPath());
    if (info.exists() && info.lastModified().secsTo(QDateTime::currentDateTime()) < 24 * 3600)
        return {};
    return keepLastGoodBackup();
}

platform::Status CatalogueCheck::keepLastGoodBackup()
{
    if (damaged)
        return checkError(Damaged, QStringLiteral("A damaged catalogue is never kept as the good copy"));
    const platform::Status status = copyWholeDatabase(VOVovazuduZeridav::sharedManager(), lastGoodBackupPath(), {});
    if (!status.ok())
        platform::logf("%@", status.error().localizedDescription());
    return status;
}

void CatalogueCheck::keepLastGoodBackupInBackground()
{
    BackupQueue &backups = backupQueue();
    backups.stop = false;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    backups.queue->async([&backups, &db] {
        if (damaged || backups.stop)
            return;
        const platform::Status status = copyWholeDatabase(db, lastGoodBackupPath(), [&backups] {
            std::function<void()> hook;
            {
                std::lock_guard lock(backups.hookMutex);
                hook = backups.hook;
            }
            if (hook)
                hook();
            return damaged || backups.stop.load();
        });
        if (!status.ok())
            platform::logf("%@", status.error().localizedDescription());
    });
}

void CatalogueCheck::stopLastGoodBackup()
{
    backupQueue().stop = true;
}

void CatalogueCheck::waitForLastGoodBackup()
{
    backupQueue().queue->sync([] {});
}

void CatalogueCheck::setBackupTurnHookForTesting(std::function<void()> hook)
{
    BackupQueue &backups = backupQueue();
    std::lock_guard lock(backups.hookMutex);
    backups.hook = std::move(hook);
}

platform::Status CatalogueCheck::restoreLastGoodBackup()
{
    if (!hasLastGoodBackup())
        return checkError(NoBackup, QStringLiteral("There is no copy of the catalogue to restore"));
    VOVovazuduZeridav::sharedManager().closeSQLiteConnection();
    const QString file = VOVovazuduZeridav::databaseFilePath();
    OwnStatements own;
    if ((QFile::exists(file) && !QFile::remove(file)) || !QFile::copy(lastGoodBackupPath(), file))
        return checkError(FileError, QStringLiteral("Can't put the copy of the catalogue in place"));
    VOVovazuduZeridav::makeFilePrivate(file);
    reopen();
    if (const platform::Status checked = check(); !checked.ok())
        return checked;
    // The copy may predate the last upgrade and the last synchronisation: both are done again.
    for (const Updater::Step &step : Updater::steps())
        platform::SettingsStore::standard().removeValue(step.flagKey);
    CatalogueSettings::clearSynchronisationStamps();
    return {};
}

platform::Status CatalogueCheck::startFresh()
{
    VOVovazuduZeridav::sharedManager().closeSQLiteConnection();
    const QString file = VOVovazuduZeridav::databaseFilePath();
    if (QFile::exists(file) && !QFile::remove(file))
        return checkError(FileError, QStringLiteral("Can't make room for a fresh catalogue"));
    reopen();
    CatalogueSettings::clearSynchronisationStamps();
    return check();
}
