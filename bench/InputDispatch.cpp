// Mouse input through the view layer's one input path: drags and flings over a 10,000-row
// table and a 10,000-item grid whose cells each hold a button and a long-press recogniser.
// Prints per mouse event the dispatch cost (median, 95th percentile), the deceleration
// frames a fling runs and their cost, the recognisers consulted per press next to the views
// under the pointer, and the cells made. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_InputDispatch
#include "database/CatalogueProcessSettings.h"
#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/EventClock.h"
#include "platform/views/GestureDispatcher.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewDataSource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace platform;

namespace {

constexpr int kCount = 10000;
// Raised by equip() and set to 0 at the start of each benchmark. Compared with the visible cells,
// it shows how far scrolling reuses cells instead of making new ones.
int g_cellsMade = 0;

// Gives a new cell something to hit. The button spans x 8 to 78 of the content, so in a full-width
// table row a press at x 40 is within its width and one at x 200 is not. The long press does
// nothing when it fires; it is there to take part in the dispatch.
void equip(View *cell, View *content)
{
    auto *button = new Button(Button::Type::System, content);
    button->setTitle(QStringLiteral("Play"));
    button->setFrame(QRectF(8, 6, 70, 30));
    cell->addGestureRecognizer(new LongPressGestureRecognizer([](GestureRecognizer *) {}));
    ++g_cellsMade;
}

// Hands out dequeued cells without filling them in, so the figures show input and scrolling rather
// than content. The identifier has to match the one registered on the table.
struct Rows : TableViewDataSource {
    int numberOfRowsInSection(TableView *, int) override { return kCount; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        return table->dequeueReusableCell(QStringLiteral("Row"), path);
    }
};

struct Items : CollectionViewDataSource {
    int numberOfItemsInSection(CollectionView *, int) override { return kCount; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *grid, const IndexPath &path) override
    {
        return grid->dequeueReusableCell(QStringLiteral("Item"), path);
    }
};

// Sends mouse events the way a window does, timing only their dispatch.
class Pointer {
public:
    explicit Pointer(ScrollView *view) : m_view(view) {}
    // Collects the events of all strokes, whereas the two counts below describe the latest stroke
    // only.
    std::vector<double> eventMs;
    qint64 consulted = 0;
    int viewsUnderPointer = 0;

    // Plays a press, evenly spaced moves and a release, moving the controlled clock between them.
    // Twenty steps of 16 ms make a drag of 320 ms however long the dispatch really takes.
    void stroke(const QPointF &from, const QPointF &to, int steps, int stepMs)
    {
        const QPointF local = from;
        // The widget is looked up once, at the press, and gets the moves and the release too, as
        // Qt's own mouse grab would have it. Where no child lies under the point, the scroll view
        // itself is the target.
        QWidget *target = m_view->childAt(local.toPoint());
        if (!target)
            target = m_view;
        m_target = target;
        viewsUnderPointer = 0;
        // Climbs from the target to the top-level widget, so the scroll view and any View above it
        // are counted as well.
        for (QWidget *w = target; w; w = w->parentWidget())
            viewsUnderPointer += qobject_cast<View *>(w) ? 1 : 0;
        // The dispatcher's counter keeps running, so the difference around the press alone gives
        // the recognisers consulted for it.
        const qint64 before = GestureDispatcher::instance()->recognizersConsulted();
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        consulted = GestureDispatcher::instance()->recognizersConsulted() - before;
        for (int i = 1; i <= steps; ++i) {
            EventClock::advance(stepMs);
            // Dividing as a double keeps the fractions: step 5 of 20 from y 680 to 280 lands on
            // 580. A move names no button of its own but still reports the left one as held.
            send(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::NoButton, Qt::LeftButton);
        }
        EventClock::advance(1);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

private:
    void send(QEvent::Type type, const QPointF &viewPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Goes through global coordinates because the target may be nested and may have moved with
        // the scrolled content since the press; its local position is worked out again for each
        // event.
        const QPointF global = m_view->mapToGlobal(viewPoint);
        QMouseEvent event(type, m_target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        // Stamped from the controlled clock, so the speed of a stroke follows the scripted steps
        // and not the machine. The wall clock starts only after the event is built.
        event.setTimestamp(quint64(EventClock::now()));
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(m_target, &event);
        eventMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    ScrollView *m_view;
    QPointer<QWidget> m_target;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 21 samples a share of 0.95 gives 19 + 0.5, cut to index 19,
    // the second largest. The empty case above matters when no fling decelerated and there are no
    // frame times.
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

// One drag and one fling per iteration; the fling's deceleration is stepped frame by frame.
void run(benchmark::State &state, ScrollView *view, int visibleCells)
{
    // From here time moves only when the code advances it. This and the animation switch are
    // global, so both are set back at the end of the function for the next benchmark.
    EventClock::setControlled(true);
    View::setAnimationsEnabled(true);
    Pointer pointer(view);
    std::vector<double> frameMs;
    int flings = 0;
    int frames = 0;
    qint64 dragConsulted = 0;
    int dragViews = 0;
    for (auto _ : state) {
        // Starts each iteration at the top, so the strokes meet the same content every time.
        view->setContentOffset(QPointF());
        // A drag that starts on a cell's button and ends still, then a fling on a cell's body.
        pointer.stroke(QPointF(40, 680), QPointF(40, 280), 20, 16);
        // Copied now because the fling's stroke overwrites both values.
        dragConsulted = pointer.consulted;
        dragViews = pointer.viewsUnderPointer;
        EventClock::advance(100);
        // Covers 300 points in 60 ms, or 5 points per ms, and lets go 1 ms after the last move,
        // which is what sets off the deceleration.
        pointer.stroke(QPointF(200, 700), QPointF(200, 400), 6, 10);
        ++flings;
        while (view->isDecelerating()) {
            const auto start = std::chrono::steady_clock::now();
            // The frame's work runs inside this call, so timing it takes in the scrolling and
            // whatever cell changes the frame causes.
            EventClock::advance(EventClock::frameMs);
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
        }
    }
    state.counters["event_median_ms"] = percentile(pointer.eventMs, 0.5);
    state.counters["event_p95_ms"] = percentile(pointer.eventMs, 0.95);
    // The lower bound of 1 keeps the division valid if no iteration ran.
    state.counters["frames_per_fling"] = double(frames) / std::max(1, flings);
    state.counters["frame_median_ms"] = percentile(frameMs, 0.5);
    state.counters["frame_p95_ms"] = percentile(frameMs, 0.95);
    state.counters["drag_recognizers"] = double(dragConsulted);
    state.counters["drag_views"] = dragViews;
    // Still holds the last fling's press, while the drag's figures come from the copies above.
    state.counters["fling_recognizers"] = double(pointer.consulted);
    state.counters["fling_views"] = pointer.viewsUnderPointer;
    state.counters["cells_made"] = g_cellsMade;
    state.counters["cells_visible"] = visibleCells;
    View::setAnimationsEnabled(false);
    EventClock::setControlled(false);
}

void BM_TableDragAndFling(benchmark::State &state)
{
    g_cellsMade = 0;
    // Declared before the table, so it is destroyed after the view that points to it.
    Rows rows;
    TableView table(QRectF(0, 0, 390, 844), TableView::Style::Plain);
    table.registerCell(QStringLiteral("Row"), [] {
        auto *cell = new TableViewCell(TableViewCell::CellStyle::Default);
        equip(cell, cell->contentView());
        return cell;
    });
    table.setDataSource(&rows);
    table.show();
    // The first layout makes the cells; run() needs them under the pointer, and the visible count
    // passed to it is taken straight afterwards.
    table.layoutIfNeeded();
    run(state, &table, int(table.visibleCells().size()));
}
BENCHMARK(BM_TableDragAndFling)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_GridDragAndFling(benchmark::State &state)
{
    g_cellsMade = 0;
    Items items;
    auto *layout = new CollectionViewFlowLayout;
    // Three items and two gaps take 380 of the 390 points; a fourth would need 510, so the grid
    // has three columns.
    layout->setItemSize(QSizeF(120, 160));
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(10);
    CollectionView grid(QRectF(0, 0, 390, 844), layout);
    grid.registerCell(QStringLiteral("Item"), [] {
        auto *cell = new CollectionViewCell;
        equip(cell, cell->contentView());
        return cell;
    });
    grid.setDataSource(&items);
    grid.show();
    grid.layoutIfNeeded();
    run(state, &grid, int(grid.visibleCells().size()));
}
// A fixed count lets both benchmarks play the same number of strokes, so their totals of cells
// made can be compared.
BENCHMARK(BM_GridDragAndFling)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first because the benchmarks create widgets, which Qt allows only
// once it exists.
int main(int argc, char **argv)
{
    CatalogueProcessSettings::apply();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
