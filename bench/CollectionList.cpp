// Rebuilds the collection list of a generated catalogue (10,000 disc titles by default, a third
// of them with a connected movie or series, 15 credits each) and prints the figures: every sort
// type, a search keystroke, the counts, and the bare SQL scan of the same rows. Run by hand:
//   build/bench/bench_CollectionList [count]
#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the request to the list in place on the main thread.
double timedRebuild(VOVovazuduZeridav &db, qsizetype *count = nullptr)
{
    bool done = false;
    const auto start = Clock::now();
    db.reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&done] { return done; });
    const double ms = millisecondsSince(start);
    if (count)
        *count = db.collectionItemsQueue().size();
    return ms;
}

double medianRebuild(VOVovazuduZeridav &db, int runs, qsizetype *count = nullptr)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timedRebuild(db, count));
    return median(times);
}

// Steps the rows without making records: `columns` reads every column as the list does.
double scan(VOVovazuduZeridav &db, const QList<CatalogueQuery> &queries, qint64 *rows)
{
    const auto start = Clock::now();
    *rows = 0;
    db.executeSQLQuery([&] {
        for (const CatalogueQuery &query : queries) {
            sqlite3_stmt *statement = db.cachedStatement(query.sql);
            if (!statement)
                continue;
            for (int i = 0; i < query.values.size(); ++i)
                sqlite3_bind_text(statement, i + 1, query.values.at(i).toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++*rows;
                for (int c = 0; c < columns; ++c)
                    if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                        sqlite3_column_text(statement, c);
            }
            sqlite3_reset(statement);
        }
    });
    return millisecondsSince(start);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(1));
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), qint64(1));

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    timedRebuild(db); // warm the statement cache and the file pages

    std::printf("titles: %d disc titles + %d connected\n", count, (count + 2) / 3);
    const char *names[] = {"Title", "Collection Number", "Rating", "Production Year", "Running Time", "Parental Level",
                           "Release Date", "Added Date", "Watched", "Genre", "Category", "Director", "Type", "Group",
                           "Country", "Media Type", "Company", "Completeness"};
    for (qint64 type = 0; type < 18; ++type) {
        defaults.setCollectionSortByType(type);
        double ms[2];
        qsizetype listed = 0;
        for (qint64 direction : {0, 1}) {
            defaults.setCollectionSortDirection(direction);
            timedRebuild(db);
            ms[direction] = medianRebuild(db, 3, &listed);
        }
        std::printf("rebuild, sort %2lld %-18s asc %7.1f ms  desc %7.1f ms  (%lld listed)\n", type, names[type], ms[0], ms[1],
                    qint64(listed));
    }
    defaults.setCollectionSortByType(0);
    defaults.setCollectionSortDirection(0);

    // The same statements stepped bare, and a plain select of every column of the three tables.
    QList<CatalogueQuery> queries;
    QList<CatalogueQuery> plain;
    for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
        DatabaseManagerFetchOptions options(QString::fromLatin1(table));
        options.setTvSeriesOnDiscOption(TVSeriesOnDisc(1));
        options.setMoviesOnDiscOption(MoviesOnDisc(1));
        options.setSortInfo(db.configValue(QStringLiteral("items-sorting")).toList().value(0).toMap());
        if (const auto query = db.getQueryForOptions(options))
            queries.append(*query);
        plain.append({QStringLiteral("select rowid, * from %1").arg(QLatin1String(table)), {}});
    }
    qint64 rows = 0;
    std::vector<double> bare, built;
    for (int i = 0; i < 5; ++i) {
        bare.push_back(scan(db, plain, &rows));
        built.push_back(scan(db, queries, &rows));
    }
    const double titleRebuild = medianRebuild(db, 5);
    std::printf("bare SQL scan (select rowid, *):      %7.1f ms (%lld rows)\n", median(bare), rows);
    std::printf("list statements stepped, no records:  %7.1f ms\n", median(built));
    std::printf("rebuild by title:                     %7.1f ms = %.1fx the bare scan\n", titleRebuild, titleRebuild / median(bare));

    std::vector<double> keystrokes;
    for (const char *text : {"T", "Ti", "Tit", "Titl", "Title 1", "Title 12", "Title 123"}) {
        db.setSearchString(QString::fromLatin1(text));
        qsizetype listed = 0;
        keystrokes.push_back(timedRebuild(db, &listed));
    }
    db.setSearchString(std::nullopt);
    timedRebuild(db);
    std::printf("search keystroke (median of 7):       %7.1f ms\n", median(keystrokes));

    std::vector<double> counts;
    qint64 titles = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        titles = db.getCollectionItemsCount();
        counts.push_back(millisecondsSince(start));
    }
    std::printf("getCollectionItemsCount:              %7.1f ms (%lld titles)\n", median(counts), titles);
    platform::SettingsStore::standard().setValue(QStringLiteral("ShowTitlesCount"), true);
    platform::SettingsStore::standard().setValue(QStringLiteral("ShowPersonsCount"), true);
    const auto start = Clock::now();
    qint64 items = 0, persons = 0;
    db.getItemsCount(&items, &persons);
    std::printf("getItemsCount:                        %7.1f ms (%lld titles, %lld credits)\n", millisecondsSince(start), items,
                persons);
    return 0;
}
