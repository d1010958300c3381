#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// Makes catalogue files from the schema SQL. The build makes the template "movies.sqlite" this
// way; tests make fresh catalogues with it.
class CatalogueSchema {
public:
    // Creates a new catalogue at `path` by running `sqlText` in one transaction. An existing file
    // is an error, and a failed statement leaves no file behind.
    static platform::Status createCatalogue(const QString &path, const QString &sqlText);
    static platform::Status createCatalogueFromFile(const QString &path, const QString &sqlPath);
};
