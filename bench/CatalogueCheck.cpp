// The start-up check of a catalogue of 10,000 disc titles (and their connected titles): SQLite's
// quick check with the table probe, first with the file just written and then after the page
// cache was dropped by reopening, and the copy kept as the last good backup. Run by hand:
//   build/bench/bench_CatalogueCheck [count]
#include "database/CatalogueCheck.h"
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    std::printf("catalogue file: %.1f MB\n", QFileInfo(VOVovazuduZeridav::databaseFilePath()).size() / (1024.0 * 1024.0));

    catalogue_generator::measure("quick check, warm", 9, [] { return qint64(CatalogueCheck::check().ok()); });
    catalogue_generator::measure("quick check, reopened", 9, [] {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.closeSQLiteConnection();
        db.openSQLiteConnection();
        return qint64(CatalogueCheck::check().ok());
    });
    catalogue_generator::measure("last good backup", 5, [] {
        QFile::remove(CatalogueCheck::lastGoodBackupPath());
        return qint64(CatalogueCheck::keepLastGoodBackupIfDue().ok());
    });
    return 0;
}
