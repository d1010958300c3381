// Each statistic as its screen computes it (chart data and texts), on a generated catalogue of
// 10,000 disc titles (and their connected movies and series) with 3 watched events each and
// purchase, added and watched dates spread over 20 years. Prints the median and slowest of
// repeated runs; with --without-indexes it then times the two monthly queries once more without
// the indexes the statistics make. Run by hand:
//   build/bench/bench_Statistics [count] [--without-indexes]
#include "database/CatalogueProcessSettings.h"
#include "database/StatisticsQueries.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "statistics/StatisticInteractor.h"
#include "statistics/StatisticType.h"

#include <QApplication>
#include <cstdio>
#include <sqlite3.h>

namespace {

void exec(const char *sql)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    db.executeSQLQuery([&] {
        char *error = nullptr;
        if (sqlite3_exec(db.sqliteDatabase(), sql, nullptr, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv); // the parental scale reads the localisation
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    // Twenty years from 2005: formats, purchase and added dates, watches, prices and values.
    exec("UPDATE disc_items SET disc_item_type_id = (rowid % 4) + 1, is3D = (rowid % 7 = 0), "
         "_purchase_date = CASE WHEN rowid % 5 = 0 THEN NULL ELSE 1104537600 + (rowid * 7919) % 631152000 END, "
         "_added_date = 1104537600 + (rowid * 104729) % 631152000, _purchase_price = 3 + (rowid % 40), "
         "_purchase_curr = CASE WHEN rowid % 3 = 0 THEN 'USD' ELSE 'EUR' END, _value_price = 5 + (rowid % 60), "
         "_value_curr = 'EUR', _purchase_place = 'Shop ' || (rowid % 9), _condition = 'Good', "
         "cover_type = 'Keep Case', parental_rating = rowid % 6, country_id = (rowid % 20) + 1, _rating = rowid % 10");
    exec("UPDATE watched_events SET date = 1104537600 + (rowid * 15485863) % 631152000");
    exec("UPDATE movie_items SET running_time = 80 + rowid % 60, production_year = 1960 + rowid % 60");
    exec("UPDATE serie_items SET running_time = 45");
    std::printf("catalogue: %d disc titles (+%d connected), %lld watched events\n", count, (count + 2) / 3,
                static_cast<long long>(3 * count));

    auto &db = VOVovazuduZeridav::sharedManager();
    for (StatisticType type : StatisticTypes::allCases()) {
        const QByteArray label = StatisticTypes::title(type).toUtf8();
        catalogue_generator::measure(label.constData(), 7, [&] {
            StatisticInteractor interactor(db, type);
            qint64 entries = 0;
            if (const auto pie = interactor.pieChartData())
                entries += pie->slices.size();
            if (const auto lines = interactor.lineChartData()) {
                for (const auto &series : lines->series)
                    entries += series.points.size();
            }
            (void)interactor.statisticTexts();
            return entries;
        });
    }
    if (argc > 2 && QByteArray(argv[2]) == "--without-indexes") {
        exec("DROP INDEX watched_events_dated");
        catalogue_generator::measure("monthly disc formats, no extra index", 1, [&] {
            qint64 rows = 0;
            db.executeSQLQuery([&] {
                rows = StatisticsRunners::monthlyDiscFormats(db, StatisticsQueries::monthlyDiscFormats()).size();
            });
            return rows;
        });
        catalogue_generator::measure("monthly watch hours, no extra index", 1, [&] {
            qint64 rows = 0;
            db.executeSQLQuery([&] {
                rows = StatisticsRunners::monthlyWatchHours(db, StatisticsQueries::monthlyWatchHours()).size();
            });
            return rows;
        });
    }
    return 0;
}
