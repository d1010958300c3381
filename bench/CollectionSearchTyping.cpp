// Types "the matrix" into the collection screen's search bar over a generated catalogue, on the
// cover wall and on the small list, with no pause and with 80 ms between keys. Prints per burst
// the longest main-thread stall of one key, the rebuilds that completed, and the time from the
// last key to the redrawn list. Then numbers the whole list's copies as the reset does.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_CollectionSearchTyping [titles]
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/CollectionNumbering.h"
#include "collection-ui/FVCollectionViewController.h"
#include "database/CatalogueProcessSettings.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Registry.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

std::shared_ptr<const CollectionItems> rebuild()
{
    bool done = false;
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&done] { return done; });
    return VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
}

void typeBurst(platform::Window &window, FVCollectionViewController *screen, const QString &text, int pauseMs, const char *name)
{
    int completed = 0;
    QElapsedTimer sinceLastKey;
    double lastKeyToRedraw = 0;
    bool lastKeyTyped = false;
    bool redrawnAfterLastKey = false;
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStopNotification, nullptr, [&](const platform::Notification &) {
            ++completed;
            // The browse controller redraws on the new list; the window paints it now.
            window.repaint();
            lastKeyToRedraw = double(sinceLastKey.nsecsElapsed()) / 1e6;
            redrawnAfterLastKey = lastKeyTyped;
        });
    screen->bar().searchBarButtonDidPress();
    QLineEdit *editor = screen->bar().searchBar()->textField()->editor();
    double longestStall = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QElapsedTimer stall;
        stall.start();
        platform::EventSimulator::pressKey(editor, c.unicode(), Qt::NoModifier, QString(c));
        longestStall = std::max(longestStall, double(stall.nsecsElapsed()) / 1e6);
        sinceLastKey.start();
        lastKeyTyped = i == text.size() - 1;
        // The pause is real time, with the main queue served meanwhile.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < pauseMs) {
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Settled once the list for the whole text is drawn and nothing more is queued.
    const auto settled = [&] {
        return redrawnAfterLastKey && VOVovazuduZeridav::sharedManager().collectionList().reloadQueue().operationCount() == 0;
    };
    platform::DispatchQueue::drainMain(std::chrono::seconds(30), settled);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    std::printf("%-46s longest key stall %7.2f ms  completed rebuilds %2d  last key to redrawn %7.1f ms  titles %lld\n",
                name, longestStall, completed, lastKeyToRedraw,
                static_cast<long long>(VOVovazuduZeridav::sharedManager().collectionList().collectionItems()->count));
    screen->bar().searchBarCancelButtonDidPress();
    rebuild();
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    platform::View::setAnimationsEnabled(false);
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    registerSharedWidgetScreens(platform::Registry::shared());
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    const auto items = rebuild();
    if (!items)
        return 1;
    std::printf("%lld titles\n", static_cast<long long>(items->count));

    for (const auto &[viewType, name] : {std::pair<qint64, const char *>{0, "wall"}, {2, "small list"}}) {
        ListViewSettings::shared().setCollectionViewType(viewType);
        platform::Window window;
        auto *screen = new FVCollectionViewController;
        window.setRootViewController(new FVBaseNavigationController(screen));
        window.makeKeyAndVisible();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        // "the matrix" finds nothing in a generated catalogue; "title 1" finds about a tenth of it.
        for (const QString &text : {QStringLiteral("the matrix"), QStringLiteral("title 1")})
            for (int pause : {0, 80}) {
                char label[96];
                std::snprintf(label, sizeof label, "%s, \"%s\", %d ms between keys", name, qPrintable(text), pause);
                typeBurst(window, screen, text, pause, label);
            }
    }

    // Reset numbering: copies of the whole list, numbered off the main thread.
    CollectionItemList copies;
    for (const CollectionItemPtr &record : VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue())
        copies.append(record->copy());
    double numberingMs = 0;
    qsizetype numbered = 0;
    std::thread worker([&] {
        QElapsedTimer timer;
        timer.start();
        numbered = CollectionNumbering::numberCollectionItems(copies).size();
        numberingMs = double(timer.nsecsElapsed()) / 1e6;
    });
    worker.join();
    std::printf("reset numbering of %lld titles      %.1f ms off the main thread\n", static_cast<long long>(numbered),
                numberingMs);
    return 0;
}
