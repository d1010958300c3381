// The choice list over 5,000 items with 500 chosen: the view load with the scroll to the first
// chosen row, and one tick in multiple-choice mode with the reload that follows it. Prints the
// median and the worst of the runs. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ChooserLoad [runs]
#include "database/CatalogueProcessSettings.h"
#include "generator/CatalogueGenerator.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "ui/controls/Chooser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItems = 5000;
constexpr int kChosen = 500;

void print(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms   worst %7.2f ms\n", what, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    const int runs = catalogue_generator::countArgument(argc, argv, 20);
    catalogue_generator::TemporaryDataRoot root;
    platform::View::setAnimationsEnabled(false);

    QVariantList items;
    QVariantList chosen;
    for (int i = 0; i < kItems; ++i)
        items << QStringLiteral("Country %1").arg(i, 4, 10, QLatin1Char('0'));
    // Chosen from the far end, so the first chosen row sits deep in the list.
    for (int i = 0; i < kChosen; ++i)
        chosen << items.at(kItems - 1 - i * 3);

    std::vector<double> loads;
    std::vector<double> ticks;
    for (int run = 0; run < runs; ++run) {
        platform::Window window;
        window.applyDeviceSize();
        auto *chooser = new Chooser(items, QString(), QString(), chosen, false, {});
        chooser->setMultiselection(true);
        QElapsedTimer timer;
        timer.start();
        window.setRootViewController(chooser);
        window.makeKeyAndVisible();
        chooser->tableView()->layoutIfNeeded();
        loads.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        chooser->didSelectRowAtIndexPath(chooser->tableView(), platform::IndexPath(0, kItems - 2));
        chooser->tableView()->reloadData();
        chooser->tableView()->layoutIfNeeded();
        ticks.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("choice list: %d items, %d chosen, %d runs\n", kItems, kChosen, runs);
    print("view load and scroll to the first chosen row", loads);
    print("one tick with its reload", ticks);
    return 0;
}
