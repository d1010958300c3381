/*
 * Makes a fresh copy of a folder tree in which the database file goes through SQLite's backup
 * interface and the other files are copied as they are. The target is removed and made anew, then
 * the source is walked once, making folders and copying files as they come up. The first error
 * ends the walk and is returned, with what was copied so far left in the target.
 */
#include "database/DatabaseFolderCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

const QString errorDomain = QStringLiteral("DatabaseFolderCopy");

platform::Error copyError(const QString &description)
{
    return platform::Error(errorDomain, 1, description);
}

platform::Status backupDatabase(const QString &source, const QString &target)
{
    // Both start as null so that the closing calls below serve every path: closing null does
    // nothing, while a failed open can still leave a handle that gives the message and has to be
    // closed.
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    QString failure;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        failure = QString::fromUtf8(sqlite3_errmsg(from));
    else if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr)
             != SQLITE_OK)
        failure = QString::fromUtf8(sqlite3_errmsg(to));
    else if (sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main"); !backup)
        failure = QString::fromUtf8(sqlite3_errmsg(to));
    else {
        // A writer holding the database makes a step busy: wait for it rather than give up.
        int rc = SQLITE_OK;
        // -1 asks for all remaining pages in one step, so a finished copy reports SQLITE_DONE, not
        // SQLITE_OK.
        while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
        // The backup has to be finished before its connections are closed, after a failed step
        // too.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            failure = QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    if (!failure.isEmpty())
        return copyError(QStringLiteral("Cannot copy the catalogue: %1").arg(failure));
    return {};
}

} // namespace

platform::Status DatabaseFolderCopy::copyFolder(const QString &source, const QString &target,
                                                const QString &databaseFileName)
{
    // Neither folder may lie inside the other: a source within the target would be deleted here,
    // and a target within the source would be met by the walk.
    if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
        return copyError(QStringLiteral("Cannot remove %1").arg(target));
    if (!QDir().mkpath(target))
        return copyError(QStringLiteral("Cannot make %1").arg(target));
    const QDir from(source);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = from.relativeFilePath(entry.filePath());
        const QString destination = target + QLatin1Char('/') + relative;
        if (entry.isDir()) {
            // QFile::copy makes no folders, so they are made here, which also keeps the empty
            // ones.
            if (!QDir().mkpath(destination))
                return copyError(QStringLiteral("Cannot make %1").arg(destination));
            continue;
        }
        // The journal files belong to the open database; the backup carries their content.
        if (relative.startsWith(databaseFileName + QLatin1Char('-')))
            continue;
        // The path relative to the source is compared, so only a file directly in it counts as the
        // database; one of the same name in a subfolder is copied as a plain file. QFile::copy
        // does not overwrite, which is why the target starts out empty.
        const platform::Status copied = relative == databaseFileName
            ? backupDatabase(entry.filePath(), destination)
            : (QFile::copy(entry.filePath(), destination) ? platform::Status()
                                                            : copyError(QStringLiteral("Cannot copy %1").arg(relative)));
        if (!copied.ok())
            return copied;
    }
    return {};
}
