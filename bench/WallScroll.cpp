// Scrolls the cover wall of a generated catalogue with a cover file for every title, one screen
// per step, in a few walks each starting further in, on a phone (3 per row) and a tablet (5 and
// 15 per row). Prints per step layout plus paint (median, 95th percentile; then 99th and the
// frames over 16 ms) with covers cached and while they are made, then steps of a sixteenth of a
// screen as a fling draws them, the layout's preparation, the
// cells alive, the cold fill of the first screen, the cover creations pending
// after 100 screens in one second, and the main-thread time of a single-title refresh and of a
// delivered cover. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_WallScroll [titles] [per row: 3, 5 or 15, else all]
#include "CoverScrollSupport.h"

#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/ImageView.h"
#include "platform/views/TextMeasure.h"
#include "platform/views/View.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace cover_scroll;

void scrollWall(bool tablet, qint64 perRow)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s, %lld per row", tablet ? "tablet" : "phone", static_cast<long long>(perRow));
    platform::Device::setIdiom(tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    settings.setFlatWallCoversPerRowCount(perRow);
    settings.setFlatWallCoversPerRowCountDefault(perRow);
    settings.setFlatWallCoverMargin(10);
    settings.setFlatWallShowItemTitle(true);
    settings.setIsWallSectionsHeadersShown(true);
    settings.setWallDisplayGraphicalBackground(false);
    const QSizeF screenSize = platform::Device::screenSize();
    platform::View screen(QRectF(QPointF(), screenSize));
    auto *wall = new FVCollectionItemsWallViewController;
    platform::View *view = wall->view();
    view->setFrame(screen.bounds());
    screen.addSubview(view);
    screen.show();
    platform::CollectionView *grid = wall->wallCollectionView();
    FVWallViewFlowLayout *layout = wall->wallLayout();
    const auto liveCells = [&] { return grid->findChildren<WallCollectionViewCell *>().size(); };
    const auto visibleCovers = [&] { return grid->indexPathsForVisibleItems().size(); };

    // Cold first screen: nothing cached, until every cover on it has arrived.
    CollectionItem::clearCoversCache();
    QElapsedTimer timer;
    timer.start();
    wall->reloadData();
    view->layoutIfNeeded();
    wall->hideWallSettingsPanelAnimated(false);
    grid->layoutIfNeeded();
    screen.repaint();
    drainCovers();
    screen.repaint();
    std::printf("%-26s cold first screen %.1f ms (%lld covers)\n", name, msSince(timer),
                static_cast<long long>(visibleCovers()));
    const QList<platform::CollectionViewCell *> shown = grid->visibleCells();
    for (platform::CollectionViewCell *cell : shown)
        if (auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell)) {
            std::printf("%-26s cover bitmaps %.0f pixels per point, the screen %.0f\n", name,
                        wallCell->imageView()->image().scale(), screen.devicePixelRatioF());
            break;
        }

    std::vector<double> preparations;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        layout->prepare();
        preparations.push_back(msSince(timer));
    }
    print(name, "layout preparation", preparations);

    const double maxOffset = std::max(0.0, grid->contentSize().height() - screenSize.height());
    const auto pass = [&](const char *label, bool made) {
        const int preparedBefore = layout->preparationCount();
        std::vector<double> samples, cpu;
        qsizetype mostLive = 0, mostVisible = 0;
        int missed = 0, mostQueued = 0;
        for (int walk = 0; walk < kWalks; ++walk) {
            if (made)
                CollectionItem::clearCoversCache();
            const double first = 308 + walkStart(walk, screenSize.height());
            for (double y = first; y <= maxOffset; y += screenSize.height()) {
                if (!made) {
                    // The cache holds only a few screens of covers: the step's own and those of
                    // the screen it comes from are put there first, so nothing is made while it
                    // is timed.
                    const double from =
                        y > first ? y - screenSize.height() : std::min(maxOffset, y + screenSize.height());
                    for (const double at : {y, from}) {
                        grid->setContentOffset(QPointF(0, at));
                        grid->layoutIfNeeded();
                        screen.repaint();
                        drainCovers();
                    }
                }
                timer.start();
                const double cpuStart = threadCpuMs();
                grid->setContentOffset(QPointF(0, y));
                grid->layoutIfNeeded();
                screen.repaint();
                samples.push_back(msSince(timer));
                cpu.push_back(threadCpuMs() - cpuStart);
                mostLive = std::max(mostLive, liveCells());
                mostVisible = std::max(mostVisible, visibleCovers());
                // Every queued creation is an entry the queue's scheduling keeps under its lock.
                mostQueued = std::max(mostQueued, CollectionItem::coversCreateOperationQueue().operationCount());
                // While covers are made they come back between frames.
                if (made)
                    platform::DispatchQueue::drainMain(std::chrono::milliseconds(2));
                else
                    missed += wall->pendingCoverRequests();
            }
        }
        print(name, label, samples, cpu);
        printSpread(name, samples, cpu);
        if (!made)
            std::printf("%-26s   covers missing the cache while timed %d; the cache holds %d covers, %.1f MB; "
                        "kept captions %.1f MB\n",
                        name, missed, CollectionItem::coversCache().count(),
                        double(CollectionItem::coversCache().totalCost()) / (1024 * 1024),
                        double(platform::TextDrawCache::keptTextKilobytes()) / 1024);
        std::printf("%-26s   live cells at most %lld, visible items at most %lld, preparations while scrolling %d, "
                    "queued operations at most %d\n",
                    name, static_cast<long long>(mostLive), static_cast<long long>(mostVisible),
                    layout->preparationCount() - preparedBefore, mostQueued);
        drainCovers();
    };
    pass("layout+paint, covers being made", true);
    pass("layout+paint, covers cached", false);
    smallSteps(name, "layout+paint, 1/16 screen a step", [&](double y) {
        grid->setContentOffset(QPointF(0, y));
        grid->layoutIfNeeded();
    }, [&] { screen.repaint(); }, 308, maxOffset, screenSize.height());

    // 100 screens in one second.
    fling([&](double y) {
        grid->setContentOffset(QPointF(0, y));
        grid->layoutIfNeeded();
    }, 308, maxOffset, screenSize.height());
    std::printf("%-26s after 100 screens: pending creations %d, queued operations %d, visible items %lld\n", name,
                wall->pendingCoverRequests(), CollectionItem::coversCreateOperationQueue().operationCount(),
                static_cast<long long>(visibleCovers()));
    drainCovers();

    // A single-title synchronisation: the cost of finding and reloading the record's items.
    std::vector<double> refreshes;
    const auto visible = grid->indexPathsForVisibleItems();
    for (int i = 0; i < 50 && !visible.isEmpty(); ++i) {
        const CollectionItemPtr item = wall->itemAtIndexPath(visible.at(i % visible.size()));
        if (!item)
            continue;
        timer.start();
        platform::NotificationCenter::defaultCenter().post(
            FVNetworkManager::syncOperationDidStopNotification, nullptr,
            {{QStringLiteral("id"), item->serviceId()}, {QStringLiteral("operationType"), 14}});
        grid->layoutIfNeeded();
        refreshes.push_back(msSince(timer));
        drainCovers();
    }
    print(name, "single-title refresh (main thread)", refreshes);

    // Delivered covers: made off the main thread, then handed to the cells on it.
    deliverAndClose(name, wall, view, [&] { grid->layoutIfNeeded(); });
}

} // namespace

int main(int argc, char *argv[])
{
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    return runWithCatalogue(argc, argv, [only](const CollectionItems &items) {
        std::printf("%lld titles in %lld sections\n", static_cast<long long>(items.count),
                    static_cast<long long>(items.sectionSequence.size()));
        for (const auto &[tablet, perRow] : {std::pair(false, 3), std::pair(true, 5), std::pair(true, 15)})
            if (only == 0 || only == perRow)
                scrollWall(tablet, perRow);
    });
}
