/*
 * Turns SQLite result codes and messages into text and platform::Error values. The numeric code
 * travels in the error's info map under sqliteCode, and a full disk gets a plain message while
 * SQLite's own words go to the log.
 */
#include "database/SqliteError.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/WriteError.h"

#include <QVariantMap>
#include <sqlite3.h>

QString SqliteError::text(sqlite3 *db, int resultCode)
{
    const char *message = db ? sqlite3_errmsg(db) : resultCode != SQLITE_OK ? sqlite3_errstr(resultCode) : "no connection";
    return QStringLiteral("sqlite: ") + QString::fromUtf8(message);
}

QString SqliteError::messageText(const char *message, int resultCode)
{
    return QStringLiteral("sqlite: ") + QString::fromUtf8(message ? message : sqlite3_errstr(resultCode));
}

platform::Error SqliteError::error(sqlite3 *db, int resultCode, const QString &domain, qint64 code)
{
    // Given no failing code, the connection's latest one is used.
    const int rc = resultCode != SQLITE_OK ? resultCode : db ? sqlite3_errcode(db) : SQLITE_OK;
    const QVariantMap info{{QStringLiteral("sqliteCode"), rc}};
    // The low byte is the primary code, so extended forms of SQLITE_FULL match too.
    if ((rc & 0xff) == SQLITE_FULL) {
        // The file's path and SQLite's words are for the log; the user is told what helps.
        platform::logf("Can't write the catalogue %@: %@", db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString(),
                       text(db, resultCode));
        const platform::Error plain = platform::WriteError::noSpaceError(domain, code);
        return platform::Error(domain, code, plain.localizedDescription(), {}, info);
    }
    return platform::Error(domain, code, text(db, resultCode), {}, info);
}
