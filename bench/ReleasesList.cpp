// The weekly releases list with a full reply: parsing a 500-title "ListDiscTitlesByPeriod"
// reply and filling the screen with it (rows made and laid out), and one filter keystroke over
// the loaded rows (filtered, reloaded and laid out). Medians of several runs. Run by hand:
//   build/bench/bench_ReleasesList [runs]
#include "database/CatalogueProcessSettings.h"
#include "generator/CatalogueGenerator.h"
#include "releases-ui/Releases.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "service/MainXMLParser.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The screen with its reply hook open to the benchmark.
class BenchReleases : public Releases {
public:
    using Releases::applyLoadedItems;
};

QByteArray releasesReply(int count)
{
    QByteArray titles;
    const char *types[] = {"DVD", "Blu-ray", "4K Ultra HD"};
    for (int i = 0; i < count; ++i)
        titles += "<Title ID=\"" + QByteArray::number(100000 + i) + "\" type=\"" + types[i % 3]
                  + "\" country=\"United States\" title=\"Release title " + QByteArray::number(i) + "\" year=\""
                  + QByteArray::number(1990 + i % 30) + "\" releasedate=\"01-1" + QByteArray::number(i % 7)
                  + "-2021\" parentalRating=\"0\" WorkAsTVSeries=\"False\" thumbnail=\"http://127.0.0.1:9/t"
                  + QByteArray::number(i) + ".jpg\" bigthumbnail=\"http://127.0.0.1:9/b" + QByteArray::number(i)
                  + ".jpg\"/>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"success\"><Titles>" + titles
           + "</Titles></Response>";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    platform::View::setAnimationsEnabled(false);
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    registerSharedWidgetScreens(platform::Registry::shared());
    if (!catalogue_generator::saveGeneratedCatalogue(10))
        return 1;
    // No service: the first load fails at once and leaves the list empty.
    Releases::setClock([] { return QDateTime(QDate(2021, 1, 13), QTime(12, 0)); });

    const QByteArray reply = releasesReply(500);
    platform::Window window;
    auto *screen = new BenchReleases;
    window.setRootViewController(new FVBaseNavigationController(screen));
    window.makeKeyAndVisible();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));

    std::vector<double> fills;
    qsizetype rows = 0;
    for (int run = 0; run < runs; ++run) {
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(0));
        QElapsedTimer timer;
        timer.start();
        const auto parsed = MainXMLParser::parseCollectionItemsFromData(reply);
        if (!parsed)
            return 1;
        screen->applyLoadedItems(parsed.value().value(MainXMLParser::discItemsKey).value<CollectionItemList>());
        screen->tableView()->reloadData();
        screen->tableView()->layoutIfNeeded();
        fills.push_back(double(timer.nsecsElapsed()) / 1e6);
        rows = screen->filteredContent().size();
    }
    std::printf("%-52s median %7.2f ms  max %7.2f ms  (%lld rows, %lld bytes)\n",
                "parse and fill a 500-title reply", median(fills), *std::max_element(fills.begin(), fills.end()),
                static_cast<long long>(rows), static_cast<long long>(reply.size()));

    // Typing "title 12" and deleting it again, one keystroke at a time.
    const QString text = QStringLiteral("title 12");
    std::vector<double> keys;
    std::vector<double> changing;
    for (int run = 0; run < runs; ++run)
        for (qsizetype length = 1; length <= text.size() * 2; ++length) {
            const qsizetype shown = length <= text.size() ? length : text.size() * 2 - length;
            // The events a keystroke leaves are handled before the next one, as in the running program.
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(0));
            QElapsedTimer timer;
            timer.start();
            screen->searchBarTextDidChange(nullptr, text.left(shown));
            screen->tableView()->layoutIfNeeded();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            keys.push_back(ms);
            // "t" to "title " keep every row; from "title 1" on the rows change.
            if (shown >= 7 || shown == 0)
                changing.push_back(ms);
        }
    std::printf("%-52s median %7.2f ms  max %7.2f ms  (%zu keystrokes)\n", "one filter keystroke over 500 rows",
                median(keys), *std::max_element(keys.begin(), keys.end()), keys.size());
    std::printf("%-52s median %7.2f ms  max %7.2f ms  (%zu keystrokes)\n", "  of which keystrokes that change the rows",
                median(changing), *std::max_element(changing.begin(), changing.end()), changing.size());
    return 0;
}
