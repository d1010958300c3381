// Types into the title autocomplete without a source over a generated catalogue, one key after
// the other: per keystroke the main thread's share (handing the text over), the time until the
// answer is on screen, and the share of that spent in the catalogue's local title search. Then
// types a whole word with no pause and checks that only the last text's answer is shown.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_TitleAutocomplete [titles]
#include "adding/SearchAutocomplete.h"
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>

namespace {

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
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
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    std::printf("%d titles generated\n", count);

    platform::Window window;
    QElapsedTimer opening;
    opening.start();
    auto *list = new SearchAutocomplete;
    window.setRootViewController(new FVBaseNavigationController(list));
    window.makeKeyAndVisible();
    // The list reads the titles' rows while it opens; the keys come after that, as after a
    // user's first look at the field.
    list->waitUntilSearchesFinished();
    std::printf("titles' rows read while the list opens: %.2f ms (off the main thread)\n", milliseconds(opening));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));

    const QString word = QStringLiteral("title 12");
    double worstMain = 0;
    double worstAnswer = 0;
    double totalAnswer = 0;
    double totalLocal = 0;
    for (qsizetype length = 1; length <= word.size(); ++length) {
        const QString text = word.left(length);
        QElapsedTimer answer;
        answer.start();
        QElapsedTimer onMain;
        onMain.start();
        list->setSearchString(text);
        const double mainMs = milliseconds(onMain);
        list->waitUntilSearchesFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(0));
        const double answerMs = milliseconds(answer);
        // The local search alone, as the list's operation ran it.
        QElapsedTimer local;
        local.start();
        const auto direct = VOVovazuduZeridav::sharedManager().search().getCollectionItemsForSearchString(text, false, true, true);
        const double localMs = milliseconds(local);
        std::printf("key %2lld \"%-8s\"  main thread %6.3f ms  answer shown %7.2f ms  local search %7.2f ms  rows %lld\n",
                    static_cast<long long>(length), qPrintable(text), mainMs, answerMs, localMs,
                    static_cast<long long>(list->content().size()));
        worstMain = std::max(worstMain, mainMs);
        worstAnswer = std::max(worstAnswer, answerMs);
        totalAnswer += answerMs;
        totalLocal += localMs;
        (void)direct;
    }
    std::printf("worst main-thread share %.3f ms, worst answer %.2f ms (target under 50 ms), local search %.0f%% of the "
                "answer time\n",
                worstMain, worstAnswer, totalAnswer > 0 ? 100.0 * totalLocal / totalAnswer : 0.0);

    // A burst: every key at once; only the last text's answer may be shown.
    const QString burst = QStringLiteral("title 9");
    for (qsizetype length = 1; length <= burst.size(); ++length)
        list->setSearchString(burst.left(length));
    list->waitUntilSearchesFinished();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    bool onlyLast = true;
    for (const QVariant &row : list->content())
        onlyLast = onlyLast && SearchAutocomplete::textOfElement(row).contains(QStringLiteral("title 9"), Qt::CaseInsensitive);
    std::printf("burst of keys: %lld rows, all matching the last text: %s\n", static_cast<long long>(list->content().size()),
                onlyLast ? "yes" : "NO");
    return 0;
}
