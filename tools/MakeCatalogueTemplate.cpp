// Makes the template catalogue from the schema SQL: MakeCatalogueTemplate schema.sql out.sqlite
#include "database/CatalogueSchema.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    // argc counts the program name too, so two arguments make three. Exit code 2 means wrong
    // usage, 1 a failed creation.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s schema.sql out.sqlite\n", argv[0]);
        return 2;
    }
    const QString sqlPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    // Drops the output of an earlier run; a missing file is no error here.
    QFile::remove(outPath);
    const platform::Status status = CatalogueSchema::createCatalogueFromFile(outPath, sqlPath);
    if (!status) {
        std::fprintf(stderr, "%s\n", qPrintable(status.error().toString()));
        return 1;
    }
    return 0;
}
