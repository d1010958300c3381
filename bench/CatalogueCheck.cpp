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
#include <ctime>
#include <sqlite3.h>

namespace {

// Processor time of the whole process, so a loaded machine's waits do not count.
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    std::printf("catalogue file: %.1f MB\n", QFileInfo(VOVovazuduZeridav::databaseFilePath()).size() / (1024.0 * 1024.0));

    // The whole check without its time budget, and its pieces alone.
    CatalogueCheck::setTimeBudgetForTesting(std::chrono::minutes(10));
    catalogue_generator::measure("whole check, no budget", 5, [] { return qint64(CatalogueCheck::check().ok()); });
    for (const char *sql : {"SELECT count(*) FROM dbstat", "PRAGMA quick_check", "PRAGMA quick_check(disc_items)"})
        catalogue_generator::measure(sql, 5, [sql] {
            qint64 rows = 0;
            VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
            (void)db.executeSQLQuery([&] {
                sqlite3_stmt *statement = nullptr;
                sqlite3_prepare_v2(db.sqliteDatabase(), sql, -1, &statement, nullptr);
                while (sqlite3_step(statement) == SQLITE_ROW)
                    ++rows;
                sqlite3_finalize(statement);
            });
            return rows;
        });
    CatalogueCheck::setTimeBudgetForTesting(CatalogueCheck::defaultTimeBudget);
    catalogue_generator::measure("quick check, warm", 9, [] { return qint64(CatalogueCheck::check().ok()); });
    catalogue_generator::measure("quick check, reopened", 9, [] {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.closeSQLiteConnection();
        db.openSQLiteConnection();
        return qint64(CatalogueCheck::check().ok());
    });
    const double before = processMilliseconds();
    for (int run = 0; run < 9; ++run)
        (void)CatalogueCheck::check();
    std::printf("quick check, processor time per check: %.1f ms\n", (processMilliseconds() - before) / 9);
    catalogue_generator::measure("last good backup", 5, [] {
        QFile::remove(CatalogueCheck::lastGoodBackupPath());
        return qint64(CatalogueCheck::keepLastGoodBackupIfDue().ok());
    });
    return 0;
}
