// Scrolls the small list (phone) and the big list (tablet) of a generated catalogue with a cover
// file for every title, one screen per step, in a few walks each starting further in. Prints per
// step layout plus paint (median, 95th percentile; then 99th and the frames over 16 ms) with
// covers cold and cached, then steps of a sixteenth of a screen as a fling draws them, the cells
// alive, the cover requests still pending
// after a fast fling, and the redraw after a rebuild. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_CollectionListScroll [titles]
#include "CoverScrollSupport.h"

#include "database/CatalogueProcessSettings.h"
#include "generator/CatalogueGenerator.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace cover_scroll;

// Wall and main-thread processor time of the same steps: a step that waits for a core or
// another thread shows as wall time beyond its processor time.
void print(const char *what, const std::vector<double> &wall, const std::vector<double> &cpu, qsizetype live)
{
    std::printf("%-40s steps %5zu  median %.3f ms  p95 %.3f ms  (cpu median %.3f  p95 %.3f)  live cells %lld\n", what,
                wall.size(), percentile(wall, 0.5), percentile(wall, 0.95), percentile(cpu, 0.5), percentile(cpu, 0.95),
                static_cast<long long>(live));
}

void scrollList(bool tablet, qint64 tableType, const char *name)
{
    platform::Device::setIdiom(tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
    const QSizeF screenSize = tablet ? QSizeF(1024, 1366) : QSizeF(390, 844);
    platform::View screen(QRectF(QPointF(), screenSize));
    auto *list = new FVCollectionItemsListTableViewController;
    list->setTableType(tableType);
    platform::View *view = list->view();
    view->setFrame(screen.bounds());
    screen.addSubview(view);
    screen.show();
    list->reloadData();
    platform::TableView *table = list->tableView();
    table->layoutIfNeeded();
    const double maxOffset = std::max(0.0, table->contentSize().height() - screenSize.height());
    const auto liveCells = [&] { return table->findChildren<FVMoviesTableViewCell *>().size(); };

    const auto pass = [&](const char *label, bool cold) {
        std::vector<double> samples, cpu;
        QElapsedTimer timer;
        for (int walk = 0; walk < kWalks; ++walk) {
            if (cold)
                CollectionItem::coversCache().removeAllObjects();
            for (double y = walkStart(walk, screenSize.height()); y <= maxOffset; y += screenSize.height()) {
                timer.start();
                const double cpuStart = threadCpuMs();
                table->setContentOffset(QPointF(0, y));
                table->layoutIfNeeded();
                screen.repaint();
                samples.push_back(msSince(timer));
                cpu.push_back(threadCpuMs() - cpuStart);
                // Covers are made off the main thread; their answers come between frames.
                drainCovers();
            }
        }
        char line[96];
        std::snprintf(line, sizeof line, "%s, covers %s", name, label);
        print(line, samples, cpu, liveCells());
        printSpread(line, samples, cpu);
    };
    pass("cold", true);
    pass("cached", false);
    char stepsLine[96];
    std::snprintf(stepsLine, sizeof stepsLine, "%s, 1/16 screen a step", name);
    smallSteps(stepsLine, "layout+paint", [&](double y) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
    }, [&] { screen.repaint(); }, 0, maxOffset, screenSize.height());

    // A fling: many screens in a row without a pause for the cover queue.
    CollectionItem::coversCache().removeAllObjects();
    CollectionItem::coversCreateOperationQueue().setSuspended(true);
    for (double y = 0; y <= maxOffset; y += screenSize.height() / 2) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
    }
    std::printf("%-40s pending cover requests %d, visible rows %lld\n", name, list->pendingCoverRequests(),
                static_cast<long long>(table->indexPathsForVisibleRows().size()));
    CollectionItem::coversCreateOperationQueue().setSuspended(false);
    drainCovers();

    std::vector<double> redraws, redrawsCpu;
    for (int i = 0; i < 5; ++i) {
        rebuild();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        list->refreshMovies();
        table->layoutIfNeeded();
        screen.repaint();
        redraws.push_back(msSince(timer));
        redrawsCpu.push_back(threadCpuMs() - cpuStart);
    }
    char line[96];
    std::snprintf(line, sizeof line, "%s, redraw after a rebuild", name);
    print(line, redraws, redrawsCpu, liveCells());
    view->removeFromSuperview();
    delete list;
    drainCovers();
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    platform::View::setAnimationsEnabled(false);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    const auto items = rebuild();
    if (!items)
        return 1;
    QImage cover(300, 450, QImage::Format_RGB32);
    for (const CollectionItemPtr &item : items->queue) {
        cover.fill(QColor::fromHsv(int(qHash(item->serviceId()) % 360), 160, 200));
        (void)item->setFrontCover(cover);
    }
    std::printf("%lld titles in %lld sections\n", static_cast<long long>(items->count),
                static_cast<long long>(items->sectionSequence.size()));
    scrollList(false, 2, "small list, phone");
    scrollList(true, 1, "big list, tablet");
    return 0;
}
