// The comparison of the full synchronisation without the network: a service list of 10,000 disc
// titles against a generated catalogue of 10,000 disc titles (and their connected movies and
// series) that differ in 100 titles (40 changed, 30 gone from the service, 30 new there).
// Prints the median and slowest of repeated runs of reading the stamps from the catalogue and
// of the comparison itself. Run by hand:
//   build/bench/bench_FullSync [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "sync/CollectionComparison.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

using Kind = CollectionComparison::Kind;

// The service's view of the stored disc titles: the same stamps, with the differences made.
CollectionItemList serviceList(const CollectionItemList &local)
{
    CollectionItemList service;
    for (qsizetype i = 0; i < local.size(); ++i) {
        if (i % 100 == 7 && i / 100 < 30)
            continue; // removed on another device
        const QVariantMap row = local.at(i)->data();
        auto entry = DiscItem::discTitleWithServiceId(row.value(QStringLiteral("id_on_server")).toString());
        QVariantMap data = entry->data();
        for (const char *key : {"data_changed", "covers_changed", "_data_changed"})
            data.insert(QString::fromLatin1(key), row.value(QString::fromLatin1(key)).toDouble());
        if (i % 100 == 3 && i / 100 < 40)
            data.insert(QStringLiteral("data_changed"), data.value(QStringLiteral("data_changed")).toDouble() + 60);
        entry->setData(data);
        service.append(entry);
    }
    for (int i = 0; i < 30; ++i) {
        auto added = DiscItem::discTitleWithServiceId(QStringLiteral("NEW%1").arg(i));
        QVariantMap data = added->data();
        data.insert(QStringLiteral("data_changed"), 1.7e9);
        added->setData(data);
        service.append(added);
    }
    return service;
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
    auto &db = VOVovazuduZeridav::sharedManager();
    db.executeSQLQuery([&] {
        sqlite3_exec(db.sqliteDatabase(),
                     "update disc_items set data_changed = 1600000000 + rowid, covers_changed = 1600000500 + rowid, "
                     "_data_changed = 1600000900 + rowid",
                     nullptr, nullptr, nullptr);
    });
    std::printf("catalogue: %d disc titles (+%d connected)\n", count, (count + 2) / 3);

    const auto local = CollectionComparison::localRecords(Kind::DiscTitles);
    if (!local) {
        std::fprintf(stderr, "%s\n", qPrintable(local.error().toString()));
        return 1;
    }
    const CollectionItemList service = serviceList(local.value());
    const CollectionComparison comparison(true);
    const int runs = 20;

    catalogue_generator::measure("read disc-title stamps as the sync does (rows)", runs,
            [] { return CollectionComparison::localRows(Kind::DiscTitles).value().size(); });
    catalogue_generator::measure("read disc-title stamps as records (rows)", runs, [] { return CollectionComparison::localRecords(Kind::DiscTitles).value().size(); });
    catalogue_generator::measure("read series stamps with episode counts (rows)", runs, [] { return CollectionComparison::localRows(Kind::Series).value().size(); });
    catalogue_generator::measure("read movie stamps (rows)", runs, [] { return CollectionComparison::localRows(Kind::Movies).value().size(); });
    catalogue_generator::measure("compare 10,000 with 10,000 (differences)", runs,
            [&] { return comparison.compare(Kind::DiscTitles, local.value(), service).size(); });
    catalogue_generator::measure("read + compare disc titles as the sync does (differences)", runs, [&] {
        return comparison.compare(Kind::DiscTitles, CollectionComparison::localRows(Kind::DiscTitles).value(), service).size();
    });
    return 0;
}
