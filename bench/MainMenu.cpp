// The main menu's work on the main thread: rebuilding its rows (the counts) on a catalogue of
// 10,000 disc titles with 150,000 person credits, and its header on each of the 1,000 progress
// notifications of a synchronisation. Run by hand:
//   build/bench/bench_MainMenu [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"
#include "shell/FVMainMenuViewController.h"
#include "sync/FVNetworkManager.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that line. It replaces a value given in the shell, and the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    // The generated data goes with this object, so it is made before the settings and the
    // catalogue are written and lives until main returns.
    catalogue_generator::TemporaryDataRoot root;
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("ShowTitlesCount"), true);
    UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("ShowPersonsCount"), true);
    bool loaded = false;
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&loaded] { loaded = true; });
    // The load reports its end through the callback, so the main queue is run until the flag turns
    // true, for 120 seconds at most.
    platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&loaded] { return loaded; });

    FVMainMenuViewController menu;
    menu.view();
    catalogue_generator::measure("updateTableContent", 50, [&menu] {
        menu.updateTableContent();
        // Reads the count from the first row, so the rebuilt table must not be empty.
        return menu.tableContent().first().toMap().value(FVMainMenuViewController::countKey).toLongLong();
    });

    FVNetworkManager &network = FVNetworkManager::sharedManager();
    network.runValues().setActivity(QStringLiteral("Synchronization..."));
    network.runValues().setOfItems(1000);
    qint64 step = 0;
    catalogue_generator::measure("updateUI per progress notification", 1000, [&] {
        // The counter lives outside the lambda and rises before use: the calls set items 1 to
        // 1000, which fits the total of 1000 set above. Change both numbers together.
        network.runValues().setItem(++step);
        menu.updateUI();
        return step;
    });
    network.runValues().setActivity({});
    return 0;
}
