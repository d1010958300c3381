#pragma once

#include <QtGlobal>
#include <sqlite3.h>

// Steps a statement to its end without making records, reading each text column as a list's
// rows do: the bare scan the benchmarks compare with. Returns the rows stepped.
inline qint64 stepEveryRow(sqlite3_stmt *statement)
{
    qint64 rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                sqlite3_column_text(statement, c);
    }
    return rows;
}
