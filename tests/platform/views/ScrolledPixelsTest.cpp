// A scroll moves the pixels already drawn and paints only what comes into view. Whatever moves
// on the same frame (a pinned header, the scroll bar, rows sliding in an animated update, a
// view animating inside a row), the window must show what a fresh paint of that state draws.
#include "FreshPaint.h"
#include "LayoutCheck.h"
#include "ScreenHarness.h"
#include "WindowInput.h"

#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ScreenHarness;
using filvano::test::showsAFreshPaint;
using filvano::test::shownNow;
namespace WindowInput = filvano::test::WindowInput;

namespace scrolled_pixels_test {
namespace {

constexpr double kRowHeight = 44;

// An opaque block in each row, drawn with the row's number: Qt may move its pixels itself, and
// it counts how often it is painted.
class Swatch : public View {
public:
    int paints = 0;
    int number = 0;

protected:
    void draw(QPainter &painter, const QRectF &rect) override
    {
        ++paints;
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter, QString::number(number));
    }
};

// The row's swatch; a plain C++ subclass, so qobject_cast (and findChild) cannot tell it.
Swatch *swatchOf(const TableViewCell *cell)
{
    for (View *view : cell->contentView()->subviews())
        if (auto *swatch = dynamic_cast<Swatch *>(view))
            return swatch;
    return nullptr;
}

struct SectionedRows : TableViewDataSource {
    QList<QList<int>> sections;
    int nextId = 0;
    SectionedRows()
    {
        for (int s = 0; s < 4; ++s) {
            sections.append(QList<int>());
            for (int r = 0; r < 30; ++r)
                sections[s].append(nextId++);
        }
    }
    int numberOfSections(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return int(sections.value(section).size()); }
    QString titleForHeaderInSection(TableView *, int section) override { return QStringLiteral("Section %1").arg(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell("Row", path);
        const int id = sections[path.section()][path.row()];
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(id));
        auto *swatch = swatchOf(cell);
        swatch->number = id;
        swatch->setBackgroundColor(QColor::fromHsv(id * 37 % 360, 120, 230));
        return cell;
    }
};

// A phone screen holding one plain table of four sections, whose headers pin to the top.
struct TableScreen {
    ScreenHarness harness;
    ViewController *controller = new ViewController;
    TableView *table = new TableView;
    SectionedRows rows;

    TableScreen(ScreenHarness::Theme theme, const QColor &background)
        : harness(ScreenHarness::Device::Phone, theme)
    {
        const QColor text = background.lightnessF() < 0.5f ? Qt::white : Qt::black;
        table->setFrame(QRectF(0, 0, 390, 844));
        table->setBackgroundColor(background);
        table->setRowHeight(kRowHeight);
        table->registerCell("Row", [background, text] {
            auto *cell = new TableViewCell(TableViewCell::CellStyle::Default);
            cell->setBackgroundColor(background);
            cell->textLabel()->setTextColor(text);
            auto *swatch = new Swatch;
            swatch->setFrame(QRectF(300, 6, 70, 32));
            cell->contentView()->addSubview(swatch);
            return cell;
        });
        table->setDataSource(&rows);
        controller->view()->addSubview(table);
        harness.show(controller);
    }

    // A notch of the wheel where a person points, given to the widget drawn there.
    void wheel(int notches, const QPointF &at = QPointF(150, 400)) { WindowInput::wheel(controller->view(), at, notches); }

    // What the window shows is a fresh paint, and every row and header stands at its place.
    ::testing::AssertionResult drawnSoundly(const QString &step);

    // The rows' middles stay clear of the headers: the middle of the visible area.
    IndexPath rowInTheMiddle() const
    {
        return table->indexPathForRowAtPoint(table->contentOffset() + QPointF(100, 420));
    }
};

// Every subview of the table stands at the whole pixels of its frame in the content as drawn
// now: a fraction rounded the other way after a scroll leaves a row a pixel off, which a paint
// of the same geometry cannot show.
::testing::AssertionResult placedAsDrawn(const TableView &table, const QString &step)
{
    const QPointF offset = table.contentOffset();
    for (const View *sub : table.subviews()) {
        const QRectF shown = sub->presentationFrame().translated(-offset);
        const int left = qRound(shown.left());
        const int top = qRound(shown.top());
        const QRect expected(left, top, qRound(shown.right()) - left, qRound(shown.bottom()) - top);
        if (sub->presentationTransform().isIdentity() && sub->geometry() != expected)
            return ::testing::AssertionFailure()
                   << qPrintable(step) << ": a " << sub->metaObject()->className() << " at (" << sub->geometry().x() << ", "
                   << sub->geometry().y() << ") belongs at (" << expected.x() << ", " << expected.y() << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TableScreen::drawnSoundly(const QString &step)
{
    ::testing::AssertionResult painted = showsAFreshPaint(harness.window(), step);
    return painted ? placedAsDrawn(*table, step) : painted;
}

struct Case {
    const char *name;
    ScreenHarness::Theme theme;
    QColor background;
};

class ScrolledPixels : public ::testing::TestWithParam<Case> {};

// A step the table takes, then frames of 16 ms on the clock, each compared with a fresh paint.
struct Step {
    QString what;
    std::function<void(TableScreen &)> act;
    int frames = 1;
};

TEST_P(ScrolledPixels, EveryStepShowsWhatAFreshPaintDraws)
{
    TableScreen screen(GetParam().theme, GetParam().background);
    TableView *table = screen.table;
    const auto offsetBy = [](double dy) {
        return [dy](TableScreen &s) { s.table->setContentOffset(s.table->contentOffset() + QPointF(0, dy)); };
    };
    QPointer<Swatch> sliding;
    const QList<Step> steps = {
        {QStringLiteral("a wheel notch down"), [](TableScreen &s) { s.wheel(1); }, 2},
        {QStringLiteral("two notches down, past a header"), [](TableScreen &s) { s.wheel(2); }, 2},
        {QStringLiteral("a fraction down"), offsetBy(10.5)},
        {QStringLiteral("another fraction down"), offsetBy(7.25)},
        {QStringLiteral("a fraction up"), offsetBy(-3.75)},
        {QStringLiteral("a whole point up"), offsetBy(-1)},
        {QStringLiteral("rows inserted, sliding in, while the wheel turns"),
         [](TableScreen &s) {
             const IndexPath at = s.rowInTheMiddle();
             s.rows.sections[at.section()].insert(at.row(), s.rows.nextId++);
             s.rows.sections[at.section()].insert(at.row(), s.rows.nextId++);
             s.table->insertRowsAtIndexPaths({IndexPath(at.section(), at.row()), IndexPath(at.section(), at.row() + 1)},
                                             TableView::RowAnimation::Top);
             s.wheel(1);
         },
         6},
        {QStringLiteral("a notch up while they settle"), [](TableScreen &s) { s.wheel(-1); }, 20},
        {QStringLiteral("a row's block slides inside it as the content moves"),
         [&sliding](TableScreen &s) {
             sliding = swatchOf(s.table->cellForRowAtIndexPath(s.rowInTheMiddle()));
             View::animate(0.25, [&sliding] { sliding->setFrame(sliding->frame().translated(-200, 0)); });
             s.table->setContentOffset(s.table->contentOffset() + QPointF(0, 5));
         },
         4},
        {QStringLiteral("a fraction down while it slides"), offsetBy(2.5), 4},
        {QStringLiteral("rows deleted while the wheel turns"),
         [](TableScreen &s) {
             const IndexPath at = s.rowInTheMiddle();
             QList<int> &rows = s.rows.sections[at.section()];
             const int count = int(qMin<qsizetype>(3, rows.size() - at.row()));
             QList<IndexPath> paths;
             for (int i = 0; i < count; ++i)
                 paths.append(IndexPath(at.section(), at.row() + i));
             rows.remove(at.row(), count);
             s.table->deleteRowsAtIndexPaths(paths, TableView::RowAnimation::Fade);
             s.wheel(1);
         },
         6},
        {QStringLiteral("a notch down while they go"), [](TableScreen &s) { s.wheel(1); }, 20},
        {QStringLiteral("pressed in the window"),
         [](TableScreen &s) { WindowInput::press(s.controller->view(), QPointF(150, 600)); }},
    };
    ASSERT_TRUE(showsAFreshPaint(screen.harness.window(), QStringLiteral("at rest")));
    for (const Step &step : steps) {
        step.act(screen);
        for (int frame = 0; frame < step.frames; ++frame) {
            screen.harness.advance(16);
            ASSERT_TRUE(screen.drawnSoundly(step.what + QStringLiteral(", frame %1").arg(frame)));
        }
    }
    // A drag through the window, down and back up, a frame per move: the bar shows all along.
    for (int y = 590; y >= 300; y -= 17) {
        screen.harness.advance(16);
        WindowInput::move(screen.controller->view(), QPointF(150, y));
        ASSERT_TRUE(screen.drawnSoundly(QStringLiteral("dragged to %1").arg(y)));
    }
    EXPECT_FALSE(table->verticalScrollIndicatorFrame().isEmpty()) << "the bar shows while dragged";
    for (int y = 300; y <= 700; y += 23) {
        screen.harness.advance(16);
        WindowInput::move(screen.controller->view(), QPointF(150, y));
        ASSERT_TRUE(screen.drawnSoundly(QStringLiteral("dragged back to %1").arg(y)));
    }
    // Let go while moving: the fling decelerates, then pulls back from past the top.
    screen.harness.advance(8);
    WindowInput::move(screen.controller->view(), QPointF(150, 800));
    WindowInput::release(screen.controller->view(), QPointF(150, 800));
    for (int frame = 0; frame < 60; ++frame) {
        screen.harness.advance(16);
        ASSERT_TRUE(screen.drawnSoundly(QStringLiteral("flung, frame %1").arg(frame)));
    }
    ASSERT_TRUE(screen.harness.layoutIsSound());
    EXPECT_TRUE(showsAFreshPaint(screen.harness.window(), QStringLiteral("settled")));
}

INSTANTIATE_TEST_SUITE_P(Tables, ScrolledPixels,
                         ::testing::Values(Case{"White", ScreenHarness::Theme::White, Qt::white},
                                           Case{"Black", ScreenHarness::Theme::Black, Qt::black},
                                           // Not opaque: every row paints again, as before.
                                           Case{"Translucent", ScreenHarness::Theme::White, QColor(255, 255, 255, 200)}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A plain widget over the table that is not one of its views, as a badge a screen puts there.
class Badge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(220, 40, 40, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(rect());
    }
};

// The point of it: a wheel notch repaints the strip that comes into view and what moved on its
// own (the pinned header), not every row on screen. A widget that is no view stays where it is.
TEST(ScrolledPixels, AWheelNotchPaintsOnlyWhatComesIntoView)
{
    TableScreen screen(ScreenHarness::Theme::White, Qt::white);
    TableView *table = screen.table;
    auto *badge = new Badge(table);
    badge->setGeometry(20, 300, 40, 40);
    badge->show();
    table->setContentOffset(QPointF(0, 400));
    (void)shownNow(screen.harness.window());
    screen.harness.settle();
    (void)shownNow(screen.harness.window());

    QHash<Swatch *, int> paints;
    for (TableViewCell *cell : table->visibleCells())
        if (auto *swatch = swatchOf(cell))
            paints.insert(swatch, swatch->paints);
    const QRectF before = table->bounds();
    screen.wheel(1);
    (void)shownNow(screen.harness.window());
    const QRectF after = table->bounds();
    ASSERT_EQ(after.top() - before.top(), 60);

    int stayed = 0;
    for (TableViewCell *cell : table->visibleCells()) {
        auto *swatch = swatchOf(cell);
        const QRectF row = cell->frame();
        // Rows whole on screen before and after, clear of the pinned header at the top.
        const double header = table->rectForHeaderInSection(table->indexPathForRowAtPoint(row.center()).section()).height();
        if (!swatch || !paints.contains(swatch) || row.top() < before.top() + header || row.top() < after.top() + header
            || row.bottom() > before.bottom() || row.bottom() > after.bottom())
            continue;
        ++stayed;
        EXPECT_EQ(swatch->paints, paints.value(swatch)) << "row " << swatch->number << " was painted again";
    }
    EXPECT_GT(stayed, 10);
    EXPECT_EQ(badge->geometry(), QRect(20, 300, 40, 40));
    EXPECT_TRUE(showsAFreshPaint(screen.harness.window(), QStringLiteral("a notch down")));
    // Past the wheel's stillness, which ends its drag.
    screen.harness.settle();
}

// Turns of the wheel at one point used to share a time, and all but the first were dropped as
// copies of it: a test's second notch never arrived.
TEST(ScrolledPixels, EveryWheelTurnAtOnePointArrives)
{
    TableScreen screen(ScreenHarness::Theme::White, Qt::white);
    const double top = screen.table->bounds().top();
    for (int turn = 1; turn <= 3; ++turn) {
        screen.wheel(1);
        screen.harness.settle();
        EXPECT_EQ(screen.table->bounds().top() - top, 60 * turn) << "after turn " << turn;
    }
}

} // namespace
} // namespace scrolled_pixels_test
