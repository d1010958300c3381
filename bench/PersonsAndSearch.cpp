// The persons list, the local title search and the export on a generated catalogue of 10,000
// disc titles (15 credits each, so 150,000 person rows), and prints the figures. The search of
// every title is also shown after a change, when the titles' rows are read again. Run by hand:
//   build/bench/bench_PersonsAndSearch [count]
#include "collection/PersonsContent.h"
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    // Both settings are stored before the catalogue is generated and queried, so all the figures
    // below are taken under the same values.
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 0);
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 0);

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // The division rounds up: 10,000 titles give 10,002 / 3 = 3,334 connected ones, and 150,000
    // credits.
    std::printf("titles: %d disc titles (+%d connected), %d credits\n\n", count, (count + 2) / 3, count * 15);

    const int runs = 7;
    // In these calls the first argument picks the role (0 for every role, 1 for actors, 5 for
    // crew) and the fourth the order (0 by name, 1 by credits).
    catalogue_generator::measure("persons, by name, every role", runs,
            [&] { return db.persons().personsWithPersonsType(0, 0, QString(), 0, true).personsCount(); });
    catalogue_generator::measure("persons, by credits, actors", runs,
            [&] { return db.persons().personsWithPersonsType(1, 0, QString(), 1, false).personsCount(); });
    catalogue_generator::measure("persons, by credits, crew, disc titles", runs,
            [&] { return db.persons().personsWithPersonsType(5, 1, QString(), 1, false).personsCount(); });
    // The search text begins in the middle of a word, so it can only be found inside a name and
    // not at the start of one.
    catalogue_generator::measure("persons, by credits, search \"son 12\"", runs,
            [&] { return db.persons().personsWithPersonsType(0, 0, QStringLiteral("son 12"), 1, false).personsCount(); });
    // A search that gives no result list is counted as an empty one, so it shows up as 0 titles
    // and does not stop the run.
    catalogue_generator::measure("search by text \"title 12\"", runs,
            [&] { return db.search().getCollectionItemsForSearchString(QStringLiteral("title 12"), false, false).value_or(CollectionItemList()).size(); });
    catalogue_generator::measure("search by text, connected titles dropped", runs, [&] {
        return db.search().getCollectionItemsForSearchString(QStringLiteral("title 12"), false, true, true).value_or(CollectionItemList()).size();
    });
    catalogue_generator::measure("search by person \"person 12\"", runs,
            [&] { return db.search().getCollectionItemsForSearchString(QStringLiteral("person 12"), true, false).value_or(CollectionItemList()).size(); });
    const auto everyTitle = [&] {
        return db.search().getCollectionItemsForSearchString(QString(), false, false).value_or(CollectionItemList()).size();
    };
    // Runs the statement directly on the catalogue's own connection, past the methods that save
    // titles. The text is captured by reference and the caller starts its clock right afterwards,
    // so both count on the statement having run when executeSQLQuery returns.
    const auto change = [&](const QString &sql) {
        db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), qPrintable(sql), nullptr, nullptr, nullptr); });
    };
    // Nothing changes the catalogue between these runs, which makes them the figure to hold the
    // two below against. They have to come before the first change.
    catalogue_generator::measure("every title (empty search text)", 3, everyTitle);
    // The search alone, each run after a change: medians (and the slowest run) of 5.
    const auto afterChange = [&](const char *label, const auto &sqlFor) {
        std::vector<double> times;
        qint64 found = 0;
        for (int run = 0; run < 5; ++run) {
            // The change is made before the clock starts, so the update itself is not timed, only
            // the search that follows it.
            change(sqlFor(run));
            const auto start = std::chrono::steady_clock::now();
            found = everyTitle();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // The median and the maximum are taken by position, so the times must be in order: of
        // five, index 5 / 2 = 2 is the third smallest and the last is the slowest.
        std::sort(times.begin(), times.end());
        std::printf("%-46s median %7.2f ms  max %7.2f ms  (%lld)\n", label, times[times.size() / 2], times.back(),
                    static_cast<long long>(found));
    };
    // The rating goes from 1 to 5 over the runs, so each update writes another value than the run
    // before it.
    afterChange("every title, after one title changed",
                [](int run) { return QStringLiteral("update disc_items set _rating = %1 where rowid = 1").arg(run + 1); });
    // A change no title can be found for: every title is read again.
    afterChange("every title, cold (every row read)", [](int run) {
        // Each run appends its own digit, so the stored name differs every time: after five runs
        // it ends in "01234".
        return QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(run);
    });
    // Runs last, over the catalogue as the updates above left it. The result is the size of the
    // CSV in bytes, and would be 0 if the export held no such entry.
    catalogue_generator::measure("export, CSV and list", 3, [&] {
        return db.catalogueExport().generateExportData().value(QStringLiteral("csv")).toByteArray().size();
    });
    return 0;
}
