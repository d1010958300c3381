// Opens a stored disc title with 50 persons from a generated catalogue on the details screen and
// prints the time to its first frame, then scrolls it a step at a time and prints the longest
// main-thread step (layout plus paint). Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_DetailsScreen [titles]
#include "generator/CatalogueGenerator.h"

#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreens.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionView.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// The calling thread's processor time: on a busy machine the wall time also holds the waits
// for a core.
double threadCpuMs()
{
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500.0.
    // The clock counts the calling thread alone, so both readings of a difference must be taken on
    // the same thread, and work done on other threads is not in it.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The reload reports back through a completion, so the main queue is run here until that
// completion has set `done`, or for at most 60 seconds. main ends with 1 when the result is null.
std::shared_ptr<const CollectionItems> rebuild()
{
    bool done = false;
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&done] { return done; });
    return VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
}

// Runs one whole pass for a phone or a tablet. The device idiom is set before any view is made, so
// the screen is built for the chosen kind of device.
void openAndScroll(const CollectionItemPtr &disc, bool tablet)
{
    platform::Device::setIdiom(tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
    const QSizeF screenSize = tablet ? QSizeF(1024, 1366) : QSizeF(390, 844);
    platform::View screen(QRectF(QPointF(), screenSize));
    screen.show();

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    // The title is looked up by its service id instead of passing `disc` itself. main must
    // therefore have saved the persons before this call.
    details->setItemObj(DiscItem::discTitleWithServiceId(disc->serviceId()));
    details->view()->setFrame(screen.bounds());
    screen.addSubview(details->view());
    // The times up to the first frame are all counted from the same start, so each includes the
    // ones before it: 20 ms opened and 50 ms loaded mean 30 ms for the load.
    const double opened = double(timer.nsecsElapsed()) / 1e6;
    // The first frame is the one with the record's content: its load is the first work queued.
    platform::DispatchQueue::drainMain(std::chrono::seconds(30), [details] {
        return !details->detailsContentProvider().detailsSections().isEmpty();
    });
    const double loaded = double(timer.nsecsElapsed()) / 1e6;
    // Layout is forced on its own before the repaint, which lets the two be told apart: `laidOut`
    // minus `loaded` is the layout, `firstFrame` minus `laidOut` the painting.
    details->view()->layoutIfNeeded();
    const double laidOut = double(timer.nsecsElapsed()) / 1e6;
    screen.repaint();
    const double firstFrame = double(timer.nsecsElapsed()) / 1e6;
    const double firstFrameCpu = threadCpuMs() - cpuStart;
    platform::CollectionView *collection = details->collectionView();
    std::printf("%-8s screen made %.1f ms, content generated %.1f ms, laid out %.1f ms; %lld cells on the first frame; "
                "main thread busy %.1f ms of it\n",
                tablet ? "tablet" : "phone", opened, loaded, laidOut,
                static_cast<long long>(collection->visibleCells().size()), firstFrameCpu);

    collection->layoutIfNeeded();
    // Content 2000 high on the 844 high phone leaves 1156 to scroll, so y runs 0, 40, ... 1120 in
    // 29 steps and ends 36 short of the bottom. Content shorter than the screen gives 0 and a
    // single step at the top.
    const double maxOffset = std::max(0.0, collection->contentSize().height() - screenSize.height());
    std::vector<double> steps;
    for (double y = 0; y <= maxOffset; y += 40) {
        // Restarting the timer here is possible because the opening times are already held in
        // their own variables. Layout and repaint are called directly so that the cost of both
        // falls inside this step.
        timer.start();
        collection->setContentOffset(QPointF(0, y));
        collection->layoutIfNeeded();
        screen.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Sorting puts the longest step last and the median in the middle. For an even count the upper
    // of the two middle values is taken: with 30 steps that is index 15.
    std::sort(steps.begin(), steps.end());
    // The index may be absent when the content has no persons section; 0 is printed then instead
    // of looking up a section.
    const auto persons = details->detailsContentProvider().sectionIndex(DetailsSectionType::Case::persons);
    std::printf("%-8s first frame %.1f ms; scrolling %zu steps of 40 pt: median %.2f ms, longest %.2f ms; %lld persons shown\n",
                tablet ? "tablet" : "phone", firstFrame, steps.size(), steps.empty() ? 0.0 : steps[steps.size() / 2],
                steps.empty() ? 0.0 : steps.back(),
                static_cast<long long>(persons ? details->detailsContentProvider().detailsSection(*persons)->rows().size() : 0));
    // `screen` is a local view and goes away at return, so the details view is taken off it first.
    details->view()->removeFromSuperview();
}

} // namespace

int main(int argc, char *argv[])
{
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    // With animations off, a change takes its final state at once and does not spread over later
    // frames, which would blur the step times.
    platform::View::setAnimationsEnabled(false);
    catalogue_generator::TemporaryDataRoot root;
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    const auto items = rebuild();
    if (!items)
        return 1;
    // The first disc title in the list's order is used; a catalogue without one ends the run with
    // 1.
    CollectionItemPtr disc;
    for (const CollectionItemPtr &item : items->queue)
        if (item->itemType() == CollectionItemType::DiscTitle) {
            disc = item;
            break;
        }
    if (!disc)
        return 1;
    // 50 persons, a stored trailer id (no trailer request) and no backdrop.
    QVariantList persons;
    // Persons 0 to 44 get type 1 and the last five type 2.
    for (int i = 0; i < 50; ++i)
        persons.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("Person %1").arg(i)},
                                   {QStringLiteral("type"), i < 45 ? 1 : 2},
                                   {QStringLiteral("role"), QStringLiteral("Role %1").arg(i)}});
    disc->setDataValue(persons, QStringLiteral("persons"));
    disc->setDataValue(QStringLiteral("stored"), QStringLiteral("youtube_trailer_id"));
    (void)disc->saveToDatabase();
    // The setting must be in place before the first screen opens, since it is what keeps backdrops
    // out of the measured frames.
    platform::SettingsStore::standard().setValue(QStringLiteral("DisplayBackdrops"), false);
    registerDetailsScreens();
    std::printf("%lld titles\n", static_cast<long long>(items->count));
    openAndScroll(disc, false);
    openAndScroll(disc, true);
    // _Exit ends the process without flushing stdio, so figures still in the buffer, as when the
    // output goes to a pipe, would be lost without this flush.
    std::fflush(stdout);
    // The rating and friends requests still running have no service to reach here.
    std::_Exit(0);
}
