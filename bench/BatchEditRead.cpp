// Opening the batch editor on many checked titles: each title read as stored, then the editor
// made and laid out. Prints the time until the editor is shown and the main thread's longest
// stall, for the read on the main thread, one title after another (as the menu did), and for the
// read on the reader's worker; then the time closing the editor holds up the main thread. Run by
// hand:
//   build/bench/bench_BatchEditRead [titles]
#include "collection-ui/StoredTitlesReader.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A block on the main queue every millisecond, as a window's events would come: the longest gap
// between two is the longest time the window could not answer (1 ms when it always could).
struct StallWatch : std::enable_shared_from_this<StallWatch> {
    QElapsedTimer timer;
    qint64 last = 0;
    qint64 longest = 0;
    bool stopped = false;

    void tick()
    {
        const qint64 now = timer.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        // A tick a millisecond leaves the core to the reader's worker, as an idle window does.
        if (!stopped)
            platform::DispatchQueue::main().after(std::chrono::milliseconds(1), [self = shared_from_this()] { self->tick(); });
    }
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

platform::ViewController *showEditor(const CollectionItemList &copies, platform::View &screen)
{
    platform::ViewController *editor = makeBatchPersonalDataEditor(copies, {});
    editor->view()->setFrame(screen.bounds());
    screen.addSubview(editor->view());
    editor->view()->layoutIfNeeded();
    editor->view()->removeFromSuperview();
    return editor;
}

void run(const char *label, const CollectionItemList &checked, platform::View &screen,
         const std::function<void(std::function<void(const CollectionItemList &)>)> &read)
{
    auto watch = std::make_shared<StallWatch>();
    bool shown = false;
    qint64 shownAt = 0;
    qsizetype count = 0;
    double editorMs = 0;
    // Closing the editor is a stall of its own: the editor is kept past the watch so the figure
    // is about opening, and closed last, as the only holder of the copies, as in the app.
    platform::ViewController *editor = nullptr;
    watch->timer.start();
    watch->tick();
    // The menu's tap, as a block of the main queue.
    platform::DispatchQueue::main().async([&] {
        read([&](const CollectionItemList &copies) {
            const qint64 editorStart = watch->timer.nsecsElapsed();
            editor = showEditor(copies, screen);
            editorMs = ms(watch->timer.nsecsElapsed() - editorStart);
            count = copies.size();
            shownAt = watch->timer.nsecsElapsed();
            shown = true;
            // The main queue empties only once the watch stops asking for more.
            watch->stopped = true;
        });
    });
    platform::DispatchQueue::drainMain(std::chrono::minutes(10), [&] { return shown; });
    // The tick after the editor was shown measures the last stall.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    QElapsedTimer closing;
    closing.start();
    delete editor;
    const double closeMs = ms(closing.nsecsElapsed());
    std::printf("%-30s %lld of %lld titles: editor shown after %.0f ms (making it %.0f ms), longest main-thread stall "
                "%.1f ms; closing the editor %.0f ms\n",
                label, static_cast<long long>(count), static_cast<long long>(checked.size()), ms(shownAt), editorMs,
                ms(watch->longest), closeMs);
}

} // namespace

int main(int argc, char *argv[])
{
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    platform::View::setAnimationsEnabled(false);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    registerPersonalScreens();
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    // The list's records: a service id and little else.
    CollectionItemList checked;
    for (int i = 0; i < count; ++i)
        checked.append(DiscItem::discTitleWithServiceId(QStringLiteral("D%1").arg(i)));
    platform::View screen(QRectF(0, 0, 390, 844));
    screen.show();

    run("read on the main thread", checked, screen, [&](const std::function<void(const CollectionItemList &)> &done) {
        CollectionItemList copies;
        for (const CollectionItemPtr &item : checked) {
            CollectionItemPtr copy = item->copy();
            if (copy->loadFromDatabase().ok())
                copies.append(copy);
        }
        done(copies);
    });
    run("read by StoredTitlesReader", checked, screen, [&](std::function<void(const CollectionItemList &)> done) {
        StoredTitlesReader::read(checked, true, &screen,
                                 [done](const StoredTitlesReader::Result &result) { done(result.copies); });
    });
    return 0;
}
