#include "database/SqliteError.h"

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
    return platform::Error(domain, code, text(db, resultCode));
}
