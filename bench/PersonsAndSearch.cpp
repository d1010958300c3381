// The persons list, the local title search and the export on a generated catalogue of 10,000
// disc titles (15 credits each, so 150,000 person rows), and prints the figures. Run by hand:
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
#include <vector>

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 0);
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 0);

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    std::printf("titles: %d disc titles (+%d connected), %d credits\n\n", count, (count + 2) / 3, count * 15);

    const int runs = 7;
    catalogue_generator::measure("persons, by name, every role", runs,
            [&] { return db.personsWithPersonsType(0, 0, QString(), 0, true).personsCount(); });
    catalogue_generator::measure("persons, by credits, actors", runs,
            [&] { return db.personsWithPersonsType(1, 0, QString(), 1, false).personsCount(); });
    catalogue_generator::measure("persons, by credits, crew, disc titles", runs,
            [&] { return db.personsWithPersonsType(5, 1, QString(), 1, false).personsCount(); });
    catalogue_generator::measure("persons, by credits, search \"son 12\"", runs,
            [&] { return db.personsWithPersonsType(0, 0, QStringLiteral("son 12"), 1, false).personsCount(); });
    catalogue_generator::measure("search by text \"title 12\"", runs,
            [&] { return db.getCollectionItemsForSearchString(QStringLiteral("title 12"), false, false).value_or(CollectionItemList()).size(); });
    catalogue_generator::measure("search by text, connected titles dropped", runs, [&] {
        return db.getCollectionItemsForSearchString(QStringLiteral("title 12"), false, true, true).value_or(CollectionItemList()).size();
    });
    catalogue_generator::measure("search by person \"person 12\"", runs,
            [&] { return db.getCollectionItemsForSearchString(QStringLiteral("person 12"), true, false).value_or(CollectionItemList()).size(); });
    catalogue_generator::measure("every title (empty search text)", 3,
            [&] { return db.getCollectionItemsForSearchString(QString(), false, false).value_or(CollectionItemList()).size(); });
    catalogue_generator::measure("export, CSV and list", 3, [&] {
        return db.generateExportData().value(QStringLiteral("csv")).toByteArray().size();
    });
    return 0;
}
