// One input path: recognisers, controls and scroll views share each mouse sequence.
#include "ScreenHarness.h"

#include "platform/views/Button.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegate.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/GestureDispatcher.h"
#include "platform/views/Label.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextField.h"
#include "platform/views/Touch.h"
#include "platform/views/ViewController.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

// What happened during one scenario, in the order it happened.
using Log = QStringList;

// Keeps the first occurrence only, so a drag that scrolls in many steps leaves one "scroll",
// placed where scrolling began. Scenarios can then compare the order of events without depending
// on how many there were.
void logOnce(Log &log, const QString &entry)
{
    if (!log.contains(entry))
        log << entry;
}

// The actions hold the log by reference, so it must outlive the button. The three entries tell
// apart a press that fired from one that was taken away.
void watchButton(Button *button, Log &log)
{
    button->addAction(Control::TouchDown, [&log](Control *) { logOnce(log, "button down"); });
    button->addAction(Control::TouchUpInside, [&log](Control *) { logOnce(log, "button fired"); });
    button->addAction(Control::TouchCancel, [&log](Control *) { logOnce(log, "button cancelled"); });
}

// A 300 x 400 vertical scroll view over 2000 points of content, shown in a root view.
struct ScrollScene {
    // `root` is the parent of `scroll`, which goes with it when the scene ends. The content is as
    // wide as the view and 1600 points taller, so there is room to scroll down but not sideways.
    View root{QRectF(0, 0, 300, 400)};
    ScrollView *scroll = new ScrollView(QRectF(0, 0, 300, 400), &root);
    explicit ScrollScene(Log &log)
    {
        scroll->setContentSize(QSizeF(300, 2000));
        // The connection captures the log by reference, so the log must outlive the scene.
        QObject::connect(scroll, &ScrollView::didScroll, [&log] { logOnce(log, "scroll"); });
        root.show();
        EventSimulator::drainMainQueue();
    }
};

// A pan that wants only drags whose first movement is horizontal.
struct HorizontalOnly : GestureRecognizerDelegate {
    // The cast needs the delegate to be set on a pan recogniser only. The comparison is strict, so
    // a drag at exactly 45 degrees, such as 10 across and 10 down, is refused and left to others.
    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override
    {
        const QPointF moved = static_cast<PanGestureRecognizer *>(recognizer)->translationInView();
        return qAbs(moved.x()) > qAbs(moved.y());
    }
};

// Data source and delegate in one object. `log` starts null and is dereferenced on selection, so
// it must be set before any row can be selected.
struct PathRows : TableViewDataSource, TableViewDelegate {
    Log *log = nullptr;
    int numberOfRowsInSection(TableView *, int) override { return 100; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell("Row", path);
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row()));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        logOnce(*log, "select row " + QString::number(path.row()));
    }
};

// A grid whose cells each have a long press.
struct Items : CollectionViewDataSource, CollectionViewDelegate {
    // Must be set before a cell's long press or a selection can happen; both callbacks dereference
    // it.
    Log *log = nullptr;
    int numberOfItemsInSection(CollectionView *, int) override { return 200; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *grid, const IndexPath &path) override
    {
        CollectionViewCell *cell = grid->dequeueReusableCell("Item", path);
        // Dequeued cells are reused, so one may already carry its recogniser. Without this check a
        // reused cell would gather another on each pass.
        if (cell->gestureRecognizers().isEmpty()) {
            // The callback captures `this`, so the data source must outlive the cells it hands
            // out.
            cell->addGestureRecognizer(new LongPressGestureRecognizer([this](GestureRecognizer *g) {
                // A long press reports further states after it begins; only the beginning counts
                // as the event here.
                if (g->state() == GestureRecognizer::State::Began)
                    logOnce(*log, "long press");
            }));
        }
        return cell;
    }
    void didSelectItemAtIndexPath(CollectionView *, const IndexPath &) override { logOnce(*log, "select item"); }
};

// A child filling most of the scroll view, with a pan that logs when it begins.
View *childWithPan(ScrollScene &scene, Log &log, GestureRecognizerDelegate *rules = nullptr)
{
    auto *child = new View(QRectF(0, 0, 300, 300), scene.scroll);
    auto *pan = new PanGestureRecognizer([&log](GestureRecognizer *g) {
        if (g->state() == GestureRecognizer::State::Began)
            logOnce(log, "child pan");
    });
    // With null rules nothing restrains the pan's direction; `HorizontalOnly` makes it refuse
    // vertical drags so that the scroll view can have them.
    pan->setDelegate(rules);
    child->addGestureRecognizer(pan);
    return child;
}

// The frame is 200 x 44, so (100, 22) in the button's own coordinates is its centre, where the
// scenarios press.
Button *buttonIn(View *parent, Log &log)
{
    auto *button = new Button(Button::Type::System, parent);
    button->setFrame(QRectF(50, 200, 200, 44));
    watchButton(button, log);
    return button;
}

// A shown table of 100 rows of 44 points.
struct TableScene {
    // Declared before `table` so that it is destroyed after it: the table holds pointers to the
    // rows as data source and delegate.
    PathRows rows;
    TableView table{QRectF(0, 0, 300, 400), TableView::Style::Plain};
    explicit TableScene(Log &log)
    {
        rows.log = &log;
        table.registerCell("Row", [] { return new TableViewCell(TableViewCell::CellStyle::Default); });
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        QObject::connect(&table, &ScrollView::didScroll, [&log] { logOnce(log, "scroll"); });
        table.show();
        // Lays the rows out now, so that the cells are there when the first simulated event
        // arrives.
        table.layoutIfNeeded();
    }
};

// `run` builds its own views and fills the log it is given. Entries named in neither list are
// allowed, so a row states only what matters to it.
struct Scenario {
    const char *name;
    std::function<void(Log &)> run;
    QStringList happened;  // in this order
    QStringList neverHappened;
};

} // namespace

// Each row names what wins a sequence and what is cancelled or never fires.
TEST(InputPath, OneArbiterDecidesWhoGetsTheSequence)
{
    // Static, so the scenarios' lambdas can use it without capturing it.
    static HorizontalOnly horizontalOnly;
    const Scenario scenarios[] = {
        // A vertical drag over a child's pan used to fire the pan and fling the parent too.
        {"vertical pan on a child in a vertical scroll view",
         [](Log &log) {
             ScrollScene scene(log);
             View *child = childWithPan(scene, log);
             // A fast upward drag of 200 points in a tenth of a second, quick enough to leave a
             // fling behind if the scroll view had taken part.
             EventSimulator::drag(child, QPointF(150, 250), QPointF(150, 50), 10, 0.1);
             // Lets motion that follows the release play out before the log is checked; a late
             // "scroll" would otherwise go unseen.
             ControlledClock::settle();
         },
         {"child pan"}, {"scroll"}},
        {"horizontal pan child in a vertical scroll view, dragged vertically",
         [](Log &log) {
             ScrollScene scene(log);
             View *child = childWithPan(scene, log, &horizontalOnly);
             // The pan has moved 0 across and up to 200 upwards, so its delegate refuses it and
             // the scroll view gets the drag.
             EventSimulator::drag(child, QPointF(150, 250), QPointF(150, 50), 10, 0.4);
         },
         {"scroll"}, {"child pan"}},
        {"horizontal pan child in a vertical scroll view, dragged sideways",
         [](Log &log) {
             ScrollScene scene(log);
             View *child = childWithPan(scene, log, &horizontalOnly);
             // 180 points across against 40 down: the delegate lets the pan begin, although the
             // movement also has a vertical part the scroll view could have used.
             EventSimulator::drag(child, QPointF(20, 100), QPointF(200, 140), 6, 0.2);
         },
         {"child pan"}, {"scroll"}},
        // A drag that started on a button used not to scroll at all.
        {"drag starting on a held button in a scroll view",
         [](Log &log) {
             ScrollScene scene(log);
             Button *button = buttonIn(scene.scroll, log);
             EventSimulator::press(button, QPointF(100, 22));
             // Waits past the delay so that the button has received its press before the finger
             // moves. That is what makes "button down" come first and a cancellation necessary.
             ControlledClock::advance(GestureDispatcher::contentTouchDelayMs + 50);
             // Eight moves of 20 points, from y = 12 to y = -128, ending well above the button.
             // The release comes at the last of these points.
             for (int y = 12; y >= -128; y -= 20)
                 EventSimulator::move(button, QPointF(100, y));
             EventSimulator::release(button, QPointF(100, -128));
         },
         {"button down", "button cancelled", "scroll"}, {"button fired"}},
        {"quick drag starting on a button in a scroll view",
         [](Log &log) {
             ScrollScene scene(log);
             Button *button = buttonIn(scene.scroll, log);
             // The drag starts without a pause, so scrolling begins while the press is still held
             // back: the button never hears of it, and there is nothing to cancel.
             EventSimulator::drag(button, QPointF(100, 22), QPointF(100, -150), 8, 0.1);
         },
         {"scroll"}, {"button down", "button fired"}},
        {"tap on a button in a scroll view",
         [](Log &log) {
             ScrollScene scene(log);
             Button *button = buttonIn(scene.scroll, log);
             // A tap is released without a long hold, yet the button must still get both its press
             // and its release, in that order.
             EventSimulator::tapCenter(button);
         },
         {"button down", "button fired"}, {"scroll", "button cancelled"}},
        // A tap on a button with its own tap recogniser used to fire both.
        {"tap on a button with a tap recogniser: the recogniser",
         [](Log &log) {
             View root(QRectF(0, 0, 300, 300));
             auto *button = new Button(Button::Type::System, &root);
             button->setFrame(QRectF(50, 50, 200, 44));
             watchButton(button, log);
             // The recogniser sits on the button itself, so it wins: the button shows its press,
             // then is cancelled instead of firing.
             button->addGestureRecognizer(new TapGestureRecognizer([&log](GestureRecognizer *) { logOnce(log, "tap"); }));
             root.show();
             EventSimulator::tapCenter(button);
         },
         {"button down", "button cancelled", "tap"}, {"button fired"}},
        {"tap on a button inside a view with a tap recogniser: the button",
         [](Log &log) {
             View root(QRectF(0, 0, 300, 300));
             // Here the recogniser belongs to the button's parent, and the control under the
             // finger wins over it. Compare the scenario above, where the same recogniser on the
             // button takes the tap.
             root.addGestureRecognizer(new TapGestureRecognizer([&log](GestureRecognizer *) { logOnce(log, "tap"); }));
             auto *button = new Button(Button::Type::System, &root);
             button->setFrame(QRectF(50, 50, 200, 44));
             watchButton(button, log);
             root.show();
             EventSimulator::tapCenter(button);
         },
         {"button down", "button fired"}, {"tap", "button cancelled"}},
        {"long press on a grid cell in a scrolling grid",
         [](Log &log) {
             // Declared before the grid so that it outlives the grid's cells, whose recognisers
             // point back to it.
             Items items;
             items.log = &log;
             auto *layout = new CollectionViewFlowLayout;
             layout->setItemSize(QSizeF(90, 90));
             CollectionView grid(QRectF(0, 0, 300, 400), layout);
             grid.registerCell("Item", [] { return new CollectionViewCell; });
             grid.setDataSource(&items);
             grid.setDelegate(&items);
             QObject::connect(&grid, &ScrollView::didScroll, [&log] { logOnce(log, "scroll"); });
             grid.show();
             grid.layoutIfNeeded();
             EventSimulator::longPress(&grid, QPointF(45, 45), 0.8);
             // The release that ends a long press must not count as a tap on the cell, so nothing
             // may be selected.
             EXPECT_TRUE(grid.indexPathsForSelectedItems().isEmpty());
         },
         {"long press"}, {"scroll", "select item"}},
        {"swipe on a table row",
         [](Log &log) {
             TableScene scene(log);
             TableView &table = scene.table;
             // Row 1 spans y = 44 to 88, so y = 66 is its middle. The drag goes 130 points left
             // and only 2 down, clearly sideways.
             EventSimulator::drag(&table, QPointF(250, 66), QPointF(120, 68), 6, 0.15);
             TableViewCell *cell = table.cellForRowAtIndexPath(IndexPath(0, 1));
             // The lookup may give null, so the cell is tested first. A rectangle that isn't empty
             // means the delete button is being offered.
             if (cell && !cell->deleteConfirmationRect().isEmpty())
                 logOnce(log, "delete offered on row 1");
             EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
         },
         {"delete offered on row 1"}, {"scroll", "select row 1"}},
        {"tap on a table row",
         [](Log &log) {
             TableScene scene(log);
             TableView &table = scene.table;
             // y = 110 is the middle of row 2, which spans 88 to 132.
             EventSimulator::tap(&table, QPointF(150, 110));
             EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 2));
         },
         {"select row 2"}, {}},
        {"double tap beats a single tap that requires it to fail",
         [](Log &log) {
             View root(QRectF(0, 0, 300, 300));
             // These two append directly instead of through `logOnce`, so a repeated firing is
             // recorded too.
             auto *single = new TapGestureRecognizer([&log](GestureRecognizer *) { log << "single"; });
             auto *twice = new TapGestureRecognizer([&log](GestureRecognizer *) { log << "double"; });
             twice->setNumberOfTapsRequired(2);
             // Holds the single tap back until the double has failed; otherwise the first tap of a
             // pair would fire it at once.
             single->requireToFail(twice);
             root.addGestureRecognizer(single);
             root.addGestureRecognizer(twice);
             root.show();
             EventSimulator::tap(&root, QPointF(100, 100), 2);
             // Ends the first sequence completely, so that the next tap can't be taken as a
             // continuation of the double tap.
             ControlledClock::advance(1000);
             // One tap: the single fires once the double has given up, not before.
             EventSimulator::tap(&root, QPointF(100, 100));
             // Records that the single tap is still pending. Had it fired early, during the double
             // tap or right after this one, the entry would be missing and the scenario would
             // fail.
             if (!log.contains("single"))
                 log << "single waits";
             // The interval is in seconds and the clock advances in milliseconds; 20 more take it
             // past the limit.
             ControlledClock::advance(int(twice->maximumTapInterval() * 1000) + 20);
         },
         {"double", "single waits", "single"}, {}},
    };
    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Each scenario gets a new clock and log, so timers and entries from one can't affect the
        // next. The clock exists before the scenario builds its views and outlives them.
        ControlledClock clock;
        Log log;
        scenario.run(log);
        // Work still queued by the scenario runs before the log is judged.
        EventSimulator::drainMainQueue();
        // Each search starts after the previous match, so the entries must appear in order, though
        // others may lie between. In "button down, button cancelled, scroll" the matches are 0, 1
        // and 2. A missing entry gives -1 and fails the comparison.
        qsizetype at = -1;
        for (const QString &entry : scenario.happened) {
            const qsizetype found = log.indexOf(entry, at + 1);
            EXPECT_GT(found, at) << qPrintable(entry + " in " + log.join(", "));
            // Keeps the last good position when an entry is missing, so the remaining ones are
            // still checked from there.
            at = qMax(at, found);
        }
        for (const QString &entry : scenario.neverHappened)
            EXPECT_FALSE(log.contains(entry)) << qPrintable(entry + " in " + log.join(", "));
    }
}

namespace {

// Records the raw touches that reach it.
struct TouchLog {
    QStringList entries;
    // The position is written in the coordinates of the view passed in, so an entry shows both
    // that a touch arrived and that it was converted correctly.
    void add(const char *what, const Touch &touch, const View *in)
    {
        const QPointF p = touch.locationInView(in);
        entries << QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(p.x()).arg(p.y());
    }
};

// Handles the four touch events without calling the base class, so they aren't passed on from
// here. `log` must be set before the first touch.
struct TouchView : View {
    using View::View;
    TouchLog *log = nullptr;
    void touchesBegan(const Touch &t) override { log->add("began", t, this); }
    void touchesMoved(const Touch &t) override { log->add("moved", t, this); }
    void touchesEnded(const Touch &t) override { log->add("ended", t, this); }
    void touchesCancelled(const Touch &t) override { log->add("cancelled", t, this); }
};

// Positions are given in the controller's own view, not in the subview that was touched.
struct TouchController : ViewController {
    TouchLog *log = nullptr;
    void touchesBegan(const Touch &t) override { log->add("controller began", t, view()); }
    void touchesEnded(const Touch &t) override { log->add("controller ended", t, view()); }
};

} // namespace

TEST(InputPath, RawTouchesGoUpTheResponderChainAndAreCancelledWhenARecogniserTakesThem)
{
    // Time moves only when the test advances it, so the delay below can be checked at its exact
    // end.
    ControlledClock clock;
    TouchLog log;

    // A plain subview of a controller's view passes its touches on to the controller.
    TouchController controller;
    controller.log = &log;
    controller.view()->setFrame(QRectF(0, 0, 200, 200));
    auto *plain = new View(QRectF(20, 20, 100, 100), controller.view());
    controller.view()->show();
    EventSimulator::tap(plain, QPointF(10, 10));
    // The subview starts at (20, 20) and is tapped at (10, 10), which is (30, 30) in the
    // controller's view.
    EXPECT_EQ(log.entries, (QStringList{"controller began 30,30", "controller ended 30,30"}));

    // Inside a scroll view the touches reach the content after the delay, and end cancelled
    // once the scroll view's drag begins.
    log.entries.clear();
    View root(QRectF(0, 0, 300, 400));
    auto *scroll = new ScrollView(QRectF(0, 0, 300, 400), &root);
    scroll->setContentSize(QSizeF(300, 2000));
    auto *content = new TouchView(QRectF(0, 0, 300, 2000), scroll);
    content->log = &log;
    root.show();
    EventSimulator::press(content, QPointF(100, 300));
    EXPECT_TRUE(log.entries.isEmpty()) << "held back while the scroll view may still take it";
    // Exactly the delay and not a millisecond more: the press must be delivered when it runs out.
    ControlledClock::advance(GestureDispatcher::contentTouchDelayMs);
    EXPECT_EQ(log.entries, QStringList{"began 100,300"});
    // Four points is still too little to start a scroll, so the content receives it as an ordinary
    // move.
    EventSimulator::move(content, QPointF(100, 296));
    // Fifty points from the press starts the drag. The content gets a cancellation at this point
    // and nothing afterwards: neither the move to y = 200 nor the release adds an entry.
    EventSimulator::move(content, QPointF(100, 250));
    EventSimulator::move(content, QPointF(100, 200));
    EventSimulator::release(content, QPointF(100, 200));
    EXPECT_EQ(log.entries, (QStringList{"began 100,300", "moved 100,296", "cancelled 100,250"}));
    EXPECT_GT(scroll->contentOffset().y(), 0);

    // Without the delay the press reaches the content at once.
    log.entries.clear();
    // Puts the content back where it was for the first press, so the two sequences start alike.
    scroll->setContentOffset(QPointF());
    scroll->setDelaysContentTouches(false);
    EventSimulator::press(content, QPointF(100, 300));
    // No time has been advanced since the press, so the entry can't come from the delayed
    // delivery.
    EXPECT_EQ(log.entries, QStringList{"began 100,300"});
    EventSimulator::release(content, QPointF(100, 300));
    EXPECT_EQ(log.entries, (QStringList{"began 100,300", "ended 100,300"}));
}

TEST(InputPath, AScrollViewThatMayNotCancelLeavesATrackingControlAlone)
{
    ControlledClock clock;
    Log log;
    ScrollScene scene(log);
    scene.scroll->setCanCancelContentTouches(false);
    Button *button = buttonIn(scene.scroll, log);
    EventSimulator::press(button, QPointF(100, 22));
    // The button must be tracking before the moves begin, since the setting protects a touch that
    // has already been delivered.
    ControlledClock::advance(GestureDispatcher::contentTouchDelayMs);
    // The finger moves 22 points up and then comes back to y = 10, inside the button's 44 points,
    // so the release counts as inside and fires it.
    EventSimulator::move(button, QPointF(100, 0));
    EventSimulator::move(button, QPointF(100, 10));
    EventSimulator::release(button, QPointF(100, 10));
    // Comparing the whole log also proves that no scroll and no cancellation took place.
    EXPECT_EQ(log, (Log{"button down", "button fired"}));
}

TEST(InputPath, KeyboardMovesTheTableSelectionScrollsPagesAndActivatesTheFocusedControl)
{
    Log log;
    TableScene scene(log);
    TableView &table = scene.table;
    EventSimulator::pressKey(&table, Qt::Key_Down);
    EventSimulator::pressKey(&table, Qt::Key_Down);
    EventSimulator::pressKey(&table, Qt::Key_Down);
    EventSimulator::pressKey(&table, Qt::Key_Up);
    // The arrows used to open every row they landed on.
    EXPECT_TRUE(log.isEmpty()) << "the arrows move the highlight only";
    // With nothing selected, the first Down lands on row 0, the next two on 1 and 2, and Up
    // returns to 1.
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 1));
    EXPECT_TRUE(table.cellForRowAtIndexPath(IndexPath(0, 1))->isSelected());
    // The highlight has to leave the row it was on, not just appear on the new one.
    EXPECT_FALSE(table.cellForRowAtIndexPath(IndexPath(0, 2))->isSelected());
    EventSimulator::pressKey(&table, Qt::Key_Return);
    EXPECT_EQ(log, Log{"select row 1"}) << "Return opens the highlighted row as a tap would";
    // Cleared so that the next comparison covers only the row opened with Space.
    log.clear();
    EventSimulator::pressKey(&table, Qt::Key_Down);
    EventSimulator::pressKey(&table, Qt::Key_Space);
    EXPECT_EQ(log, Log{"select row 2"});
    EventSimulator::pressKey(&table, Qt::Key_PageDown);
    // A page is 360 points, 40 less than the table's visible 400, so the last part of one page
    // stays in view at the top of the next.
    EXPECT_EQ(table.contentOffset().y(), 360);
    EventSimulator::pressKey(&table, Qt::Key_PageUp);
    EXPECT_EQ(table.contentOffset().y(), 0);

    // A separate button without a parent: each of the two keys must fire it once, with no mouse
    // event involved.
    Button button;
    int fired = 0;
    button.addAction(Control::TouchUpInside, [&fired](Control *) { ++fired; });
    EventSimulator::pressKey(&button, Qt::Key_Return);
    EventSimulator::pressKey(&button, Qt::Key_Space);
    EXPECT_EQ(fired, 2);
}

TEST(InputPath, TheWheelScrollsTheInnermostScrollViewThatCanMoveThatWay)
{
    View root(QRectF(0, 0, 300, 400));
    auto *outer = new ScrollView(QRectF(0, 0, 300, 400), &root);
    outer->setContentSize(QSizeF(300, 2000));
    // The inner view lies inside the outer one's content, so a wheel turn over it could move
    // either of them.
    auto *inner = new ScrollView(QRectF(0, 100, 300, 100), outer);
    inner->setContentSize(QSizeF(1200, 100)); // scrolls sideways only
    root.show();
    // The inner view has 900 points to go sideways and takes the turn, leaving the outer one where
    // it was.
    EventSimulator::wheel(inner, QPointF(150, 50), QPoint(-120, 0));
    EXPECT_GT(inner->contentOffset().x(), 0);
    EXPECT_EQ(outer->contentOffset(), QPointF());
    inner->setContentOffset(inner->maximumContentOffset());
    // A vertical turn at the same place: the inner content is exactly as high as its view, so the
    // turn passes to the outer one.
    EventSimulator::wheel(inner, QPointF(150, 50), QPoint(0, -120));
    EXPECT_GT(outer->contentOffset().y(), 0) << "the inner one is at its end";
}

TEST(InputPath, ASwipeOffersDeleteAndATapOnItDeletesTheRow)
{
    filvano::test::ScreenHarness screen;
    Log log;
    struct Deleting : PathRows {
        // Hides the fixed 100 of `PathRows`: this count has to shrink as rows are deleted.
        int rows = 100;
        int numberOfRowsInSection(TableView *, int) override { return rows; }
        void commitEditingStyle(TableView *table, TableViewCell::EditingStyle, const IndexPath &path) override
        {
            logOnce(*log, "delete row " + QString::number(path.row()));
            // The count drops before the table is told, so the data source already answers 99 when
            // the table removes the row. In the other order the two would disagree during the
            // update.
            --rows;
            table->deleteRowsAtIndexPaths({path});
        }
    } rows;
    rows.log = &log;
    auto *controller = new ViewController;
    auto *table = new TableView(QRectF(QPointF(), controller->view()->frame().size()), TableView::Style::Plain,
                                controller->view());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->registerCell("Row", [] { return new TableViewCell(TableViewCell::CellStyle::Default); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    screen.show(controller);

    // 180 points to the left at the height of row 2, whose middle is y = 110.
    screen.drag(table, QPointF(330, 110), QPointF(150, 112), 0.15);
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 2));
    // Asserted, not expected, because the lines below dereference the cell.
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->deleteConfirmationRect().isEmpty());
    // The swipe must not leave the row selected as a tap would.
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    screen.saveScreenshot(QStringLiteral("swipe-to-delete"));

    // The delete rectangle is in the cell's coordinates and the tap in the table's, so the row's
    // top left corner is added: for row 2 that moves it down by 88 points.
    screen.tap(table, table->rectForRowAtIndexPath(IndexPath(0, 2)).topLeft() + cell->deleteConfirmationRect().center());
    EXPECT_EQ(log, Log{"delete row 2"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 99);

    // The Delete key offers the same on the selected row, outside editing.
    table->selectRowAtIndexPath(IndexPath(0, 4), false, TableView::ScrollPosition::None);
    screen.pressKey(table, Qt::Key_Delete);
    // Looked up again, because the earlier pointer belonged to the row that has been deleted.
    cell = table->cellForRowAtIndexPath(IndexPath(0, 4));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->deleteConfirmationRect().isEmpty());
    screen.tap(table, table->rectForRowAtIndexPath(IndexPath(0, 4)).topLeft() + cell->deleteConfirmationRect().center());
    // The index counts the rows as they are now: the second deletion is row 4 of the 99 that
    // remained.
    EXPECT_EQ(log, (Log{"delete row 2", "delete row 4"}));
}

// Input through the window, as a person gives it: Qt routes the click to the widget drawn at the
// point and moves the keyboard focus with it; the keys then go wherever the focus is.
TEST(InputPath, AClickThroughTheWindowSelectsTheRowDrawnThereAndFocusesAField)
{
    filvano::test::ScreenHarness screen;
    Log log;
    PathRows rows;
    rows.log = &log;
    auto *controller = new ViewController;
    auto *field = new TextField;
    field->setFrame(QRectF(10, 10, 300, 34));
    controller->view()->addSubview(field);
    // Starts at y = 60, below the field that ends at y = 44, so a click on one can't land on the
    // other.
    auto *table = new TableView(QRectF(0, 60, 390, 600), TableView::Style::Plain, controller->view());
    table->registerCell("Row", [] { return new TableViewCell(TableViewCell::CellStyle::Default); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    screen.show(controller);
    // Clicks go to whatever is drawn at a point, so a broken layout would make the results below
    // meaningless; the test stops here instead.
    ASSERT_TRUE(screen.layoutIsSound());

    screen.clickInWindow(table, table->rectForRowAtIndexPath(IndexPath(0, 3)).center());
    // Lets the effects of the click finish before the log is read.
    screen.settle();
    EXPECT_EQ(log, Log{"select row 3"});

    screen.clickInWindow(field);
    screen.typeInWindow(QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    ASSERT_TRUE(screen.focusWidget());
    // The keyboard focus may sit on a widget inside the field or on the field itself; both count
    // as the field having it.
    EXPECT_TRUE(field->isAncestorOf(screen.focusWidget()) || screen.focusWidget() == field);

    // A steady drag through the window scrolls the table and selects nothing.
    screen.dragInWindow(table, QPointF(200, 400), QPointF(200, 150));
    screen.settle();
    // The drag covers 250 points upwards. The bound is lower because some of the movement may be
    // used up before scrolling begins.
    EXPECT_GT(table->contentOffset().y(), 100);
    EXPECT_EQ(log, Log{"select row 3"});
}
