#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// Makes catalogue files from the schema SQL. The build makes the template "movies.sqlite" this
// way; tests make fresh catalogues with it.
class CatalogueSchema {
public:
    // Creates a new catalogue at `path` by running `sqlText` in one transaction. An existing file
    // is an error, and a failed statement leaves no file behind.
    static platform::Status createCatalogue(const QString &path, const QString &sqlText);
    static platform::Status createCatalogueFromFile(const QString &path, const QString &sqlPath);

    // Indexes a catalogue makes for itself as it opens, so that one made before them gets them
    // too: each a "CREATE INDEX IF NOT EXISTS" statement.
    static const QStringList &openingIndexes();
    // Makes those `db` lacks; false, with a log line each, when one could not be made. They only
    // speed reads up: the catalogue is usable without them.
    static bool makeOpeningIndexes(sqlite3 *db);
};
