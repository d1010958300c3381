// The group list with title counts on a generated catalogue of 10,000 disc titles (and their
// connected movies and series), as the group menu and the group configuration screen ask for
// it. Prints the median and slowest of repeated runs. Run by hand:
//   build/bench/bench_GroupCounts [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/TitleDefaultsSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

void exec(const char *sql)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), sql, nullptr, nullptr, nullptr); });
}

void measure(const char *label, int runs)
{
    catalogue_generator::measure(label, runs, [] {
        qint64 total = 0;
        for (const QVariant &group : VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(true, true, true))
            total += group.toMap().value(QStringLiteral("count")).toLongLong();
        return total;
    });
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
    std::printf("catalogue: %d disc titles (+%d connected)\n", count, (count + 2) / 3);

    auto &store = platform::SettingsStore::standard();
    const int runs = 30;
    measure("as generated (all in Owned), on-disc 0/0", runs);
    // Spread the titles over the 18 groups, with connected titles in other groups than their discs.
    exec("update disc_items set _group_id = (rowid % 18) + 1");
    exec("update movie_items set _group_id = ((rowid + 5) % 18) + 1");
    exec("update serie_items set _group_id = ((rowid + 7) % 18) + 1");
    measure("spread over 18 groups, on-disc 0/0", runs);
    store.setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(1));
    store.setValue(QStringLiteral("dMoviesOnDisc"), qint64(1));
    measure("spread over 18 groups, on-disc 1/1", runs);
    TitleDefaultsSettings::shared().setIsNestDiscTitleBoxSets(true);
    measure("spread, on-disc 1/1, box sets nested", runs);
    return 0;
}
