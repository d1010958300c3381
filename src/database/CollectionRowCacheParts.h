#pragma once

// What the row cache's files share.

#include <QString>
#include <sqlite3.h>

namespace CollectionRowCacheParts {

// The title table a fields statement reads its rows from, or -1 when it reads several title
// tables (or one twice), so that a change to one title row may show in another's fields.
int rowLocalTable(const QString &rowsSql);

// Steps a statement to its end, handing each row over; false unless it ended cleanly.
template <typename Each>
bool stepAll(sqlite3_stmt *statement, Each each)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        each();
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

} // namespace CollectionRowCacheParts
