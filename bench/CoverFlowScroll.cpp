// Scrolls the titles flow of a generated catalogue with a cover file for every title, one screen
// per step from end to end, with 1, 3 and 5 rows on a landscape phone and on a tablet. Prints per
// step layout plus paint (median, 95th percentile; then 99th and the frames over 16 ms, over a
// few walks each starting further in) while covers are made and with covers cached, then steps
// of a sixteenth of a screen as a fling draws them,
// the cells alive, the cover creations pending after a fling of 100 screens in one second
// against the covers visible, and the main-thread time of a delivered cover. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_CoverFlowScroll [titles]
#include "CoverScrollSupport.h"

#include "collection-ui/FVCoverFlowCell.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "settings/WallSettings.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/View.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace cover_scroll;

void scrollFlow(bool tablet, qint64 rows)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s, %lld rows", tablet ? "tablet" : "phone", static_cast<long long>(rows));
    platform::Device::setIdiom(tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
    WallSettings::shared().setCoverFlowVerticalRowsCount(rows);
    const QSizeF portrait = platform::Device::screenSize();
    // Landscape on the phone; on the tablet the band fills the screen's width.
    const QSizeF screenSize = tablet ? portrait : QSizeF(portrait.height(), portrait.width());
    platform::View screen(QRectF(QPointF(), screenSize));
    auto *flow = new FVCoverFlowViewController;
    platform::View *view = flow->view();
    view->setFrame(screen.bounds());
    screen.addSubview(view);
    screen.show();
    platform::CollectionView *band = flow->collectionView();
    const auto liveCells = [&] { return band->findChildren<FVCoverFlowCell *>().size(); };
    const auto visibleCovers = [&] { return band->indexPathsForVisibleItems().size(); };

    CollectionItem::clearCoversCache();
    QElapsedTimer timer;
    timer.start();
    view->layoutIfNeeded();
    band->layoutIfNeeded();
    screen.repaint();
    drainCovers();
    screen.repaint();
    std::printf("%-26s cold first screen %.1f ms (%lld covers of %.0f x %.0f)\n", name, msSince(timer),
                static_cast<long long>(visibleCovers()), flow->layout()->itemSize().width(),
                flow->layout()->itemSize().height());

    const double maxOffset = std::max(0.0, band->contentSize().width() - screenSize.width());
    const auto pass = [&](const char *label, bool made) {
        std::vector<double> samples, cpu;
        qsizetype mostLive = 0;
        int missed = 0;
        for (int walk = 0; walk < kWalks; ++walk) {
            if (made)
                CollectionItem::clearCoversCache();
            for (double x = walkStart(walk, screenSize.width()); x <= maxOffset; x += screenSize.width()) {
                if (!made) {
                    band->setContentOffset(QPointF(x, 0));
                    band->layoutIfNeeded();
                    screen.repaint();
                    drainCovers();
                    band->setContentOffset(QPointF(std::max(0.0, x - screenSize.width()), 0));
                    band->layoutIfNeeded();
                }
                timer.start();
                const double cpuStart = threadCpuMs();
                band->setContentOffset(QPointF(x, 0));
                band->layoutIfNeeded();
                screen.repaint();
                samples.push_back(msSince(timer));
                cpu.push_back(threadCpuMs() - cpuStart);
                mostLive = std::max(mostLive, liveCells());
                if (made)
                    platform::DispatchQueue::drainMain(std::chrono::milliseconds(2));
                else
                    missed += flow->pendingCoverRequests();
            }
        }
        print(name, label, samples);
        printSpread(name, samples, cpu);
        if (!made)
            std::printf("%-26s   covers missing the cache while timed %d; the cache holds %d covers, %.1f MB\n", name,
                        missed, CollectionItem::coversCache().count(),
                        double(CollectionItem::coversCache().totalCost()) / (1024 * 1024));
        std::printf("%-26s   live cells at most %lld\n", name, static_cast<long long>(mostLive));
        drainCovers();
    };
    pass("layout+paint, covers being made", true);
    pass("layout+paint, covers cached", false);
    smallSteps(name, "layout+paint, 1/16 screen a step", [&](double x) {
        band->setContentOffset(QPointF(x, 0));
        band->layoutIfNeeded();
    }, [&] { screen.repaint(); }, 0, maxOffset, screenSize.width());

    // A fling: 100 screens in one second.
    fling([&](double x) {
        band->setContentOffset(QPointF(x, 0));
        band->layoutIfNeeded();
    }, 0, maxOffset, screenSize.width());
    std::printf("%-26s after a fling: pending creations %d, visible covers %lld\n", name, flow->pendingCoverRequests(),
                static_cast<long long>(visibleCovers()));
    drainCovers();

    // Delivered covers: decoded and scaled off the main thread, handed to the cells on it.
    deliverAndClose(name, flow, view, [&] { band->layoutIfNeeded(); });
}

} // namespace

int main(int argc, char *argv[])
{
    return runWithCatalogue(argc, argv, [](const CollectionItems &items) {
        std::printf("%lld titles\n", static_cast<long long>(items.queue.size()));
        for (bool tablet : {false, true})
            for (qint64 rows : {1, 3, 5})
                scrollFlow(tablet, rows);
    });
}
