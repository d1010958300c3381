#pragma once

#include "platform/foundation/Error.h"

#include <QString>

struct sqlite3;

// The one way a failed SQLite call becomes text and an error value.
class SqliteError {
public:
    // "sqlite: " and SQLite's text: the connection's last message, else the text of `resultCode`
    // (when it is not SQLITE_OK), else "no connection".
    static QString text(sqlite3 *db, int resultCode = 0);
    // "sqlite: " and a message SQLite handed back (sqlite3_exec's), else the text of `resultCode`.
    static QString messageText(const char *message, int resultCode);
    // That text as an error of `domain` and `code`.
    static platform::Error error(sqlite3 *db, int resultCode = 0, const QString &domain = QStringLiteral("DB"),
                                 qint64 code = -1);
};
