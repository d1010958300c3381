/*
 * Checks the table view from its bare geometry up to animated updates. Many tests share a plain
 * table of 320 by 480 with rows of 44 and headers of 28, so expected positions can be worked out
 * by hand. A data source holds lists of texts; a test edits the lists, tells the table the same
 * change, and compares what the cells show with the lists. The source also keeps track of which
 * cells were announced as displayed. The fixture turns animations off; tests that watch them load
 * first, turn them on and then move a controlled clock.
 */
#include "GeometryPrinting.h"
#include "LayoutCheck.h"
#include "ScreenHarness.h"

#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/SectionIndexStrip.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewHeaderFooterView.h"
#include "platform/views/View.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Remembers the text it was given and reports a height set from outside, so a test can tell which
// row a cell stands for and choose its height without depending on fonts.
struct TextCell : TableViewCell {
    TextCell() : TableViewCell(CellStyle::Default) {}
    QString value;
    double height = 44;
    QSizeF sizeThatFits(const QSizeF &size) const override { return QSizeF(size.width(), height); }
};

// Sections of texts with titled headers; edits change the lists and tell the table.
struct Rows : TableViewDataSource, TableViewDelegate {
    QList<QStringList> sections;
    // Cells announced as displayed and not yet as ended. It holds cells and not paths, because a
    // reused cell serves one row after another and paths shift with each edit.
    QSet<TableViewCell *> displayed;
    // Goes up when a cell is announced twice without an end between, or ended without having been
    // announced. Zero means the two calls came in pairs.
    int displayErrors = 0;
    // Counted by the fixture's cell factory alone, so a cell taken from the pool leaves it
    // unchanged; that makes it the measure of reuse.
    int made = 0;
    QList<IndexPath> selectedLog;
    QStringList editLog;
    // Sets the height each cell reports for itself; when it is empty, cells report 44. It must be
    // set before the rows are loaded, since cells read it as they are filled.
    std::function<double(const IndexPath &)> measuredHeight;
    std::function<IndexPath(const IndexPath &, const IndexPath &)> moveTarget;
    bool movable = false;

    int numberOfSections(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return int(sections[section].size()); }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // The cast holds because each factory registered under this name makes a TextCell or a
        // subclass of it.
        auto *cell = static_cast<TextCell *>(table->dequeueReusableCell("Text", path));
        // Text, label and height are all set on each call, as a reused cell still carries those of
        // its former row.
        cell->value = sections[path.section()][path.row()];
        cell->textLabel()->setText(cell->value);
        cell->height = measuredHeight ? measuredHeight(path) : 44;
        return cell;
    }
    QString titleForHeaderInSection(TableView *, int section) override { return "Section " + QString::number(section); }
    bool canMoveRowAtIndexPath(TableView *, const IndexPath &) override { return movable; }
    void commitEditingStyle(TableView *table, TableViewCell::EditingStyle, const IndexPath &path) override
    {
        // Logged before the removal, while the path still names the row that goes.
        editLog << "delete " + sections[path.section()][path.row()];
        sections[path.section()].removeAt(path.row());
        // The list must already be shorter here: the table compares the change with the counts the
        // source gives, and reloads everything when they disagree.
        table->deleteRowsAtIndexPaths({path}, TableView::RowAnimation::Fade);
    }
    void moveRowAtIndexPath(TableView *, const IndexPath &from, const IndexPath &to) override
    {
        editLog << "move " + from.toString() + " " + to.toString();
        // The row is taken out before it is put in, so within one section the target counts places
        // in the list without it. Moving 0 to 2 in a0 a1 a2 a3 leaves a1 a2 a3 and then gives a1
        // a2 a0 a3.
        sections[to.section()].insert(to.row(), sections[from.section()].takeAt(from.row()));
    }
    IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView *, const IndexPath &source,
                                                       const IndexPath &proposed) override
    {
        // Without a function set, each proposed place is accepted as it is.
        return moveTarget ? moveTarget(source, proposed) : proposed;
    }
    void willDisplayCell(TableView *, TableViewCell *cell, const IndexPath &) override
    {
        // Looked up before the insert below, which would otherwise make each cell seem announced
        // already.
        displayErrors += displayed.contains(cell) ? 1 : 0;
        displayed.insert(cell);
    }
    void didEndDisplayingCell(TableView *, TableViewCell *cell, const IndexPath &) override
    {
        // remove() answers false for a cell that is not in the set, which here means the end of a
        // display that never began.
        displayErrors += displayed.remove(cell) ? 0 : 1;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selectedLog << path; }

    static QStringList texts(const QString &prefix, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << prefix + QString::number(i);
        return list;
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        View::setAnimationsEnabled(false);
        table.setFrame(QRectF(0, 0, 320, 480));
        table.registerCell("Text", [this] {
            ++rows.made;
            return new TextCell;
        });
        table.show();
    }
    // Animations are switched for the whole process, and TearDown runs even when an ASSERT leaves
    // the test early, so later tests find them on.
    void TearDown() override { View::setAnimationsEnabled(true); }

    void load(QList<QStringList> sections)
    {
        rows.sections = std::move(sections);
        // The delegate goes in before the source, so it is there when the source brings the first
        // cells. A cell displayed without being announced would count as an error when it ends.
        table.setDelegate(&rows);
        table.setDataSource(&rows);
    }
    QString valueAt(const IndexPath &path)
    {
        auto *cell = static_cast<TextCell *>(table.cellForRowAtIndexPath(path));
        // A row without a live cell reads as an empty string, so a comparison fails where a null
        // pointer would crash.
        return cell ? cell->value : QString();
    }
    // The texts of the visible rows, in order.
    QStringList shown()
    {
        QStringList list;
        for (const IndexPath &path : table.indexPathsForVisibleRows())
            list << valueAt(path);
        return list;
    }

    TableView table{TableView::Style::Plain};
    Rows rows;
};

} // namespace

TEST(TableViewGeometry, RowsHeadersAndFootersStack)
{
    TableViewGeometry geometry;
    // Each section gives its header, its footer and its row heights; the last argument is where
    // the first section starts. Section 0 runs from 100 to 100 + 28 + 44 + 44 + 60 + 10 = 286,
    // section 1 adds nothing, and section 2 adds 28 + 44 and ends at 358.
    geometry.reset({{28, 10, {44, 44, 60}}, {0, 0, {}}, {28, 0, {44}}}, 100);
    struct Case { double y; IndexPath row; };
    // A row owns its top edge but not its bottom one: 171.9 is still row 0 and 172 is row 1. An
    // empty path stands for no row, as at 358, where the content ends.
    const Case cases[] = {
        {50, {}},         // table header
        {110, {}},        // section 0 header (100..128)
        {128, {0, 0}},    {171.9, {0, 0}}, {172, {0, 1}}, {216, {0, 2}}, {275.9, {0, 2}},
        {280, {}},        // section 0 footer (276..286)
        {286, {}},        // section 2 header: the empty section takes no room
        {320, {2, 0}},    {358, {}}, {-1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(geometry.rowAt(c.y), c.row);
    }
    EXPECT_EQ(geometry.contentHeight(), 358);
    // 170 falls in row 0 (128 to 172) and 330 in the row of section 2 (314 to 358). Rows partly
    // inside the range count, and the empty section between them is passed over.
    EXPECT_EQ(geometry.rowsBetween(170, 330), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {2, 0}}));

    // A changed row height moves everything below it, later sections included.
    geometry.setRowHeight({0, 1}, 144);
    // Row 1 grows by 100, so row 2 moves from 216 to 316 and the header of section 2 from 286 to
    // 386.
    EXPECT_EQ(geometry.rowSpan({0, 2}), std::make_pair(316.0, 376.0));
    EXPECT_EQ(geometry.headerSpan(2), std::make_pair(386.0, 414.0));
    EXPECT_EQ(geometry.contentHeight(), 458);
}

TEST_F(TableViewTest, ScrollingThreeSectionsReusesCellsAndReportsDisplayConsistently)
{
    load({Rows::texts("a", 30), Rows::texts("b", 5), Rows::texts("c", 40)});
    // 75 rows of 44 and three headers of 28 make 3384; less the 480 in view, the last offset is
    // 2904.
    const double end = table.maximumContentOffset().y();
    ASSERT_GT(end, 2800);
    int most = 0;
    // A step of 97 is no multiple of the row height, so the stops cut the rows at shifting places,
    // and it is far less than the view, so some cells stay on while others change rows.
    for (double y = 0; y <= end; y += 97) {
        table.setContentOffset(QPointF(0, y));
        // Every live row was announced once; every announced cell is live and shows its row.
        QSet<TableViewCell *> live;
        for (TableViewCell *cell : table.findChildren<TableViewCell *>()) {
            // A cell waiting for reuse remains a child of the table but is hidden, so it is not
            // counted as live.
            if (!cell->isHidden())
                live.insert(cell);
        }
        ASSERT_EQ(rows.displayed, live) << "at " << y;
        for (const IndexPath &path : table.indexPathsForVisibleRows())
            ASSERT_EQ(valueAt(path), rows.sections[path.section()][path.row()]);
        most = qMax(most, int(live.size()));
    }
    EXPECT_EQ(rows.displayErrors, 0);
    EXPECT_LE(rows.made, most + 2) << "cells scrolled away are reused";
    // The division is between integers, so the bound is 10 + 4 = 14 cells for 75 rows.
    EXPECT_LE(most, 480 / 44 + 4);
    // The loop stops at 29 * 97 = 2813, short of the end at 2904, so the last row needs a scroll
    // of its own.
    table.setContentOffset(QPointF(0, end));
    EXPECT_EQ(shown().last(), "c39");
}

TEST_F(TableViewTest, TenThousandRowsLayOutFromTheHeightTable)
{
    load({Rows::texts("r", 10000)});
    EXPECT_EQ(table.contentSize().height(), 28 + 10000 * 44);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 9999}), QRectF(0, 28 + 9999 * 44, 320, 44));
    table.scrollToRowAtIndexPath({0, 5000}, TableView::ScrollPosition::Top, false);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 5000}).top(), table.contentOffset().y() + 28) << "under the header";
    EXPECT_EQ(valueAt({0, 5000}), "r5000");
    // At most 14 cells for the first screen and the one at row 5000 together: a jump must not
    // build cells for the rows it passes.
    EXPECT_LE(rows.made, 480 / 44 + 4);
}

TEST_F(TableViewTest, RowAtPoint)
{
    load({Rows::texts("a", 2), Rows::texts("b", 2)});
    struct Case { QPointF point; IndexPath row; };
    // Section 0 has its header at 0 to 28 and rows ending at 72 and 116; section 1 has its header
    // at 116 to 144 and rows ending at 188 and 232. The points at 144, 231 and 232 test the edges.
    const Case cases[] = {
        {{10, 10}, {}},          // header of section 0
        {{10, 30}, {0, 0}},      {{300, 115}, {0, 1}},
        {{10, 120}, {}},         // header of section 1 (116..144)
        {{10, 144}, {1, 0}},     {{10, 231}, {1, 1}},
        {{10, 232}, {}},         // past the last row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toString().toStdString());
        EXPECT_EQ(table.indexPathForRowAtPoint(c.point), c.row);
    }
}

TEST_F(TableViewTest, BatchDeleteUpdatesRowsAndSelection)
{
    load({Rows::texts("a", 3), Rows::texts("b", 6), Rows::texts("c", 2)});
    table.selectRowAtIndexPath({1, 4}, false, TableView::ScrollPosition::None);
    bool finished = false;
    table.performBatchUpdates(
        [&] {
            // The higher row goes first so that index 0 and 3 both count in the list as it was,
            // and the section goes last, since removing it earlier would make sections[1] the list
            // of c.
            rows.sections[1].removeAt(3);
            rows.sections[1].removeAt(0);
            rows.sections.removeAt(0);
            // These paths name rows as they were before the batch; the deletion of section 0 told
            // after them does not renumber them.
            table.deleteRowsAtIndexPaths({{1, 0}, {1, 3}});
            table.deleteSections({0});
        },
        [&](bool f) { finished = f; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(shown(), (QStringList{"b1", "b2", "b4", "b5", "c0", "c1"}));
    // The selected b4 was row 4 of section 1. Two deleted rows above it bring it to row 2, and the
    // deleted section before it brings its section to 0.
    EXPECT_EQ(table.indexPathsForSelectedRows(), QList<IndexPath>{IndexPath(0, 2)});
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(rows.displayErrors, 0);

    // Inserting and reloading in one batch.
    table.beginUpdates();
    rows.sections[0].insert(0, "new");
    rows.sections[1][1] = "c1 changed";
    table.insertRowsAtIndexPaths({{0, 0}});
    // The insert shifts rows of section 0 only, so this row has the same path before and after the
    // batch.
    table.reloadRowsAtIndexPaths({{1, 1}});
    table.endUpdates();
    EXPECT_EQ(shown(), (QStringList{"new", "b1", "b2", "b4", "b5", "c0", "c1 changed"}));
}

TEST_F(TableViewTest, InconsistentBatchUpdateReloadsInsteadOfCorrupting)
{
    load({Rows::texts("a", 4)});
    // Starts as true, so the check below also fails if the completion is never called.
    bool finished = true;
    table.performBatchUpdates(
        [&] {
            rows.sections[0].removeLast();
            // Four rows and one insert would make five, while the source now answers three.
            table.insertRowsAtIndexPaths({{0, 0}}); // says insert, did delete
        },
        [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(shown(), (QStringList{"a0", "a1", "a2"}));
    EXPECT_EQ(rows.displayErrors, 0);
}

TEST_F(TableViewTest, AutomaticHeightsComeFromTheCells)
{
    table.setRowHeight(TableView::automaticDimension);
    table.setEstimatedRowHeight(50);
    // Row n measures 30 + 10n, so the first rows are 30, 40 and 50 high, and row 3 starts at 28 +
    // 120 = 148 with a height of 60.
    rows.measuredHeight = [](const IndexPath &path) { return 30.0 + 10 * path.row(); };
    load({Rows::texts("a", 40)});
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}), QRectF(0, 28, 320, 30));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}), QRectF(0, 28 + 30 + 40 + 50, 320, 60));
    // Rows not shown yet keep the estimate until they are.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 39}).height(), 50);
    // Bringing the row into view makes its cell, whose own height of 30 + 390 = 420 then replaces
    // the estimate of 50.
    table.scrollToRowAtIndexPath({0, 39}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 39}).height(), 30 + 390);
}

TEST_F(TableViewTest, TapSelectsOneRowAndTheDelegateCanRedirect)
{
    load({Rows::texts("a", 5)});
    // The point is 20 into row 1, past the header of 28 and one row of 44; the other taps are
    // worked out the same way.
    EventSimulator::tap(&table, QPointF(100, 28 + 44 + 20));
    EXPECT_EQ(rows.selectedLog, QList<IndexPath>{IndexPath(0, 1)});
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 1})->isSelected());
    EventSimulator::tap(&table, QPointF(100, 28 + 3 * 44 + 20));
    // The second tap takes the selection away from row 1, as the list holds row 3 alone.
    EXPECT_EQ(table.indexPathsForSelectedRows(), QList<IndexPath>{IndexPath(0, 3)});
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 1})->isSelected());
    EventSimulator::tap(&table, QPointF(100, 10)); // the header selects nothing
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 3));

    // Refuses row 0 by giving an empty path and sends a tap on another row to row 4.
    struct Refusing : Rows {
        IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &path) override
        {
            return path.row() == 0 ? IndexPath() : IndexPath(0, 4);
        }
    } refusing;
    // Only the delegate is exchanged; the table keeps its data source, and the selection of row 3
    // must still be there after the refused tap.
    refusing.sections = rows.sections;
    table.setDelegate(&refusing);
    EventSimulator::tap(&table, QPointF(100, 28 + 20));
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 3));
    EventSimulator::tap(&table, QPointF(100, 28 + 2 * 44 + 20));
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 4));
    // The refused tap is not reported, and the redirected one is reported as row 4 and not as row
    // 2, where the tap fell.
    EXPECT_EQ(refusing.selectedLog, QList<IndexPath>{IndexPath(0, 4)});
}

TEST_F(TableViewTest, DeletingWhileEditingGoesThroughTheConfirmation)
{
    load({Rows::texts("a", 4)});
    table.setEditing(true);
    // The middle of row 2, at 28 + 88 + 22 = 138. The taps below differ only in x, which decides
    // whether they hit the control, the row or the button.
    const double row2 = 28 + 2 * 44 + 22;
    EventSimulator::tap(&table, QPointF(15, row2)); // the red control
    TableViewCell *cell = table.cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    EXPECT_EQ(cell->deleteConfirmationTitle(), "Delete");
    EventSimulator::tap(&table, QPointF(100, row2)); // elsewhere: cancels
    EXPECT_FALSE(cell->isShowingDeleteConfirmation());
    EXPECT_TRUE(rows.editLog.isEmpty());

    // The cancelled confirmation has to be opened again: the first tap only shows the button, and
    // the second one commits through commitEditingStyle, which edits the list and tells the table.
    EventSimulator::tap(&table, QPointF(15, row2));
    EventSimulator::tap(&table, QPointF(300, row2)); // the Delete button at the right
    EXPECT_EQ(rows.editLog, QStringList{"delete a2"});
    EXPECT_EQ(shown(), (QStringList{"a0", "a1", "a3"}));
}

TEST_F(TableViewTest, ReorderingDragsARowByItsGrip)
{
    // Set before the table starts editing, because the table asks the source whether a row may
    // move, and the drags below need a grip to hold.
    rows.movable = true;
    load({Rows::texts("a", 4), Rows::texts("b", 2)});
    table.setEditing(true);
    // Drag a0's grip down to the middle of a2.
    EventSimulator::drag(&table, QPointF(300, 28 + 22), QPointF(300, 28 + 2 * 44 + 22), 6, 0.3);
    // The target counts without the dragged row: among a1 a2 a3, place 2 is between a2 and a3.
    EXPECT_EQ(rows.editLog, QStringList{"move [0, 0] [0, 2]"});
    EXPECT_EQ(shown().mid(0, 4), (QStringList{"a1", "a2", "a0", "a3"}));
    EXPECT_EQ(table.contentOffset(), QPointF(0, 0)) << "the grip drag does not scroll";

    // The delegate keeps rows in their section.
    rows.editLog.clear();
    rows.moveTarget = [](const IndexPath &source, const IndexPath &proposed) {
        // A proposal in another section becomes row 3, the last place in a section of four rows
        // once the moved row is taken out.
        return proposed.section() == source.section() ? proposed : IndexPath(source.section(), 3);
    };
    // The drag starts on a1, which is the first row by now, and ends at 28 + 176 + 28 + 50 = 282,
    // over b1 in section 1, so the delegate has to bring it back.
    EventSimulator::drag(&table, QPointF(300, 28 + 22), QPointF(300, 28 + 4 * 44 + 28 + 50), 6, 0.3);
    EXPECT_EQ(rows.editLog, QStringList{"move [0, 0] [0, 3]"});
    EXPECT_EQ(shown().mid(0, 6), (QStringList{"a2", "a0", "a3", "a1", "b0", "b1"}));
}

TEST_F(TableViewTest, SectionIndexStripScrollsToTheSection)
{
    // The source names the section for each title itself, so a title need not stand at the index
    // of its section.
    struct Indexed : Rows {
        QStringList sectionIndexTitles(TableView *) override { return {"A", "B", "C"}; }
        int sectionForSectionIndexTitle(TableView *, const QString &title, int) override
        {
            return title == "C" ? 2 : (title == "B" ? 1 : 0);
        }
    } indexed;
    indexed.sections = {Rows::texts("a", 20), Rows::texts("b", 20), Rows::texts("c", 20)};
    table.setDelegate(&indexed);
    table.setDataSource(&indexed);
    SectionIndexStrip *strip = table.sectionIndexStrip();
    ASSERT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->frame().right(), 320);

    const QRectF area = strip->frame();
    const double step = 14;
    // Three titles of 14 stand centred in the strip, so the first begins 21 above its centre. B
    // covers 14 to 28 below that, and 1.5 steps down is its middle.
    const double top = area.center().y() - 1.5 * step;
    EventSimulator::press(&table, QPointF(area.center().x(), top + 1.5 * step)); // "B"
    // Checked before the release: the press alone scrolls. Section 1 starts at 28 + 20 * 44 = 908,
    // and enough rows follow it to let it reach the top.
    EXPECT_EQ(table.contentOffset().y(), table.rectForSection(1).top());
    EventSimulator::release(&table, QPointF(area.center().x(), top + 1.5 * step));
    EXPECT_EQ(table.indexPathsForVisibleRows().first(), IndexPath(1, 0));
    EXPECT_EQ(table.sectionIndexStrip()->frame().top(), table.contentOffset().y()) << "the strip stays in view";
}

TEST_F(TableViewTest, PlainHeadersStayPinnedWhileTheirSectionScrolls)
{
    load({Rows::texts("a", 20), Rows::texts("b", 20)});
    table.setContentOffset(QPointF(0, 300));
    View *header = table.headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().top(), 300);
    // Near its section's end the next header pushes it up.
    const double sectionEnd = table.rectForSection(0).bottom();
    // The section ends at 908, so the offset is 898. A header pinned there would reach to 926,
    // over the next header at 908; it is pushed up to 880 to 908 instead.
    table.setContentOffset(QPointF(0, sectionEnd - 10));
    EXPECT_EQ(table.headerViewForSection(0)->frame().bottom(), sectionEnd);
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    load({Rows::texts("a", 100)});
    const QRectF row = table.rectForRowAtIndexPath({0, 50});
    struct Case { TableView::ScrollPosition position; double y; };
    // Row 50 spans 2228 to 2272, so the three offsets are 2200, 2010 and 1792.
    const Case cases[] = {
        {TableView::ScrollPosition::Top, row.top() - 28}, // below the pinned header
        {TableView::ScrollPosition::Middle, row.center().y() - 240},
        {TableView::ScrollPosition::Bottom, row.bottom() - 480},
    };
    for (const Case &c : cases) {
        // Each case starts from the top, so none gains from where the case before it left the
        // table.
        table.setContentOffset(QPointF(0, 0));
        table.scrollToRowAtIndexPath({0, 50}, c.position, false);
        EXPECT_EQ(table.contentOffset().y(), c.y);
    }
    // None scrolls only as far as needed, and not at all for a row in view.
    table.scrollToRowAtIndexPath({0, 45}, TableView::ScrollPosition::None, false);
    // The last case left 1792 to 2272 in view. Row 45, at 2008 to 2052, lies inside, so nothing
    // moves; row 60 ends at 2712, so the table goes just far enough, to 2232.
    EXPECT_EQ(table.contentOffset().y(), row.bottom() - 480);
    table.scrollToRowAtIndexPath({0, 60}, TableView::ScrollPosition::None, false);
    EXPECT_EQ(table.contentOffset().y(), table.rectForRowAtIndexPath({0, 60}).bottom() - 480);
}

TEST(TableViewCellStyles, LabelsArePlacedByStyle)
{
    TableViewCell value1(TableViewCell::CellStyle::Value1);
    value1.setFrame(QRectF(0, 0, 320, 44));
    value1.textLabel()->setText("Title");
    value1.detailTextLabel()->setText("Detail");
    value1.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    value1.layoutIfNeeded();
    const QRectF content = value1.contentView()->frame();
    EXPECT_LT(content.width(), 320) << "the disclosure indicator takes room";
    EXPECT_EQ(value1.detailTextLabel()->frame().right(), content.width() - 16);
    // Both labels share one line in this style, so the title has to end before the detail starts.
    EXPECT_LE(value1.textLabel()->frame().right(), value1.detailTextLabel()->frame().left());

    TableViewCell subtitle(TableViewCell::CellStyle::Subtitle);
    subtitle.setFrame(QRectF(0, 0, 320, 60));
    subtitle.textLabel()->setText("Title");
    subtitle.detailTextLabel()->setText("Detail");
    subtitle.layoutIfNeeded();
    EXPECT_EQ(subtitle.detailTextLabel()->frame().top(), subtitle.textLabel()->frame().bottom());
    EXPECT_EQ(subtitle.textLabel()->frame().left(), subtitle.detailTextLabel()->frame().left());

    TableViewCell plain;
    // A cell made without a style has no detail label, so code that fills one has to check for
    // null.
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
    // Zero lines means no limit; the text can then wrap and raise the height that the cell asks
    // for.
    plain.textLabel()->setNumberOfLines(0);
    plain.textLabel()->setText(QString("many words ").repeated(40));
    EXPECT_GT(plain.sizeThatFits(QSizeF(320, 0)).height(), 44) << "wrapped text makes the row taller";
}

TEST(TableViewCellStyles, TheEditingAccessoryShowsOnlyWhileEditing)
{
    TableViewCell cell;
    cell.setFrame(QRectF(0, 0, 320, 44));
    cell.setAccessoryType(TableViewCell::AccessoryType::Checkmark);
    cell.setEditingAccessoryType(TableViewCell::AccessoryType::DetailButton);
    cell.layoutIfNeeded();
    // Kept to compare with the width once editing is over.
    const double plainWidth = cell.contentView()->frame().width();
    EXPECT_LT(plainWidth, 320) << "the check mark takes room";
    EXPECT_TRUE(cell.accessoryButtonRect().isEmpty()) << "a check mark is no button";

    cell.setEditing(true);
    cell.layoutIfNeeded();
    const QRectF editing = cell.contentView()->frame();
    const QRectF detail = cell.accessoryButtonRect();
    EXPECT_FALSE(detail.isEmpty());
    EXPECT_EQ(detail.right(), 320);
    EXPECT_LE(editing.right(), detail.left());

    // With the reorder grip, the editing accessory sits left of it.
    cell.setShowsReorderControl(true);
    cell.layoutIfNeeded();
    // From the right edge come the grip, the button and the content, and none may reach into the
    // next.
    EXPECT_EQ(cell.accessoryButtonRect().right(), cell.reorderControlRect().left());
    EXPECT_LE(cell.contentView()->frame().right(), cell.accessoryButtonRect().left());

    cell.setEditing(false);
    cell.layoutIfNeeded();
    // The reorder control is still asked for here, yet the width is exactly the earlier one, so
    // the grip takes room only while editing.
    EXPECT_EQ(cell.contentView()->frame().width(), plainWidth);
    EXPECT_TRUE(cell.accessoryButtonRect().isEmpty());
}

// The selected background used to cover the painted chevron of a row whose selection stays.
TEST(TableViewCellStyles, ASelectedRowKeepsItsAccessoryOverTheSelectedBackground)
{
    // One light and one dark grey, as an accessory that stands out against one may be lost on the
    // other.
    const QColor selectedColours[] = {QColor::fromRgbF(0.85, 0.85, 0.87), QColor::fromRgbF(0.22, 0.22, 0.22)};
    for (const QColor &selectedColour : selectedColours) {
        SCOPED_TRACE(selectedColour.name().toStdString());
        TableViewCell cell;
        cell.setFrame(QRectF(0, 0, 320, 44));
        cell.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        auto *selected = new View;
        selected->setBackgroundColor(selectedColour);
        cell.setSelectedBackgroundView(selected);
        cell.setSelected(true, false);
        cell.show();
        cell.layoutIfNeeded();
        // The loop below reads pixels by the cell's own coordinates, which holds while the grab
        // has one pixel to a point.
        const QImage drawn = cell.grab().toImage();
        int chevron = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = int(cell.contentView()->frame().right()); x < 320; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // The comparison is made before the addition, so each pixel adds 0 or 1: 1 when
                // its red, green and blue together differ from the background by more than 30.
                chevron += qAbs(c.red() - selectedColour.red()) + qAbs(c.green() - selectedColour.green())
                               + qAbs(c.blue() - selectedColour.blue()) > 30;
            }
        EXPECT_GT(chevron, 10) << "the chevron shows over the selected background";
    }
}

TEST(TableViewCellStyles, AnImageMovesTheLabelsRightOfIt)
{
    TableViewCell cell(TableViewCell::CellStyle::Subtitle);
    cell.setFrame(QRectF(0, 0, 320, 44));
    cell.textLabel()->setText("Title");
    cell.detailTextLabel()->setText("Detail");
    // The view exists before it has an image, and asking again gives the same one, so it can be
    // kept and filled later.
    ImageView *image = cell.imageView();
    EXPECT_EQ(cell.imageView(), image);
    cell.layoutIfNeeded();
    EXPECT_TRUE(image->isHidden()) << "no image, no room taken";
    EXPECT_EQ(cell.textLabel()->frame().left(), 16);

    // At 30 by 60 the picture is taller than the row. Fitted to 44 it keeps its shape and becomes
    // 22 wide, so the labels start at 16 + 22 + 16 = 54.
    QImage tall(30, 60, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::red);
    image->setImage(Image(tall));
    cell.layoutIfNeeded();
    EXPECT_FALSE(image->isHidden());
    EXPECT_EQ(image->frame(), QRectF(16, 0, 22, 44)) << "scaled down to the row height";
    EXPECT_EQ(cell.textLabel()->frame().left(), image->frame().right() + 16);
    EXPECT_EQ(cell.detailTextLabel()->frame().left(), cell.textLabel()->frame().left());
    EXPECT_EQ(cell.textLabel()->frame().right(), cell.contentView()->frame().width() - 16);
}

TEST_F(TableViewTest, SectionViewsAndHeightsFromTheDelegate)
{
    // Answers for section 1 only; an empty height or a null view leaves section 0 with the table's
    // own header and row height.
    struct Custom : Rows {
        int headersMade = 0;
        std::optional<double> heightForHeaderInSection(TableView *, int section) override
        {
            return section == 1 ? std::optional<double>(60) : std::nullopt;
        }
        View *viewForHeaderInSection(TableView *, int section) override
        {
            if (section != 1)
                return nullptr;
            ++headersMade;
            return new View;
        }
        std::optional<double> heightForRowAtIndexPath(TableView *, const IndexPath &path) override
        {
            return path.section() == 1 ? std::optional<double>(80) : std::nullopt;
        }
    } custom;
    custom.sections = {Rows::texts("a", 2), Rows::texts("b", 2)};
    table.setDelegate(&custom);
    table.setDataSource(&custom);
    EXPECT_EQ(table.rectForHeaderInSection(0), QRectF(0, 0, 320, 28));
    // Section 0 ends at 28 + 2 * 44 = 116. The header of 60 reaches to 176, and rows of 80 start
    // at 176 and 256.
    EXPECT_EQ(table.rectForHeaderInSection(1), QRectF(0, 116, 320, 60));
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 1}), QRectF(0, 256, 320, 80));
    // The table has to hold on to the view it was given and not ask for another at each layout.
    EXPECT_EQ(custom.headersMade, 1);
    EXPECT_EQ(table.headerViewForSection(1)->frame(), QRectF(0, 116, 320, 60));

    // A grouped table separates sections even without titles.
    TableView grouped(TableView::Style::Grouped);
    grouped.setFrame(QRectF(0, 0, 320, 480));
    Rows untitled;
    untitled.sections = {Rows::texts("a", 1), Rows::texts("b", 1)};
    grouped.registerCell("Text", [] { return new TextCell; });
    grouped.setDataSource(&untitled);
    EXPECT_GT(grouped.rectForRowAtIndexPath({1, 0}).top(), grouped.rectForRowAtIndexPath({0, 0}).bottom());
}

TEST_F(TableViewTest, AnimatedDeleteFadesTheRowOutAndReusesItsCell)
{
    filvano::test::ControlledClock clock;
    // Loaded while animations are still off, so the rows are at rest before the delete and the
    // fade is the only thing moving.
    load({Rows::texts("a", 5)});
    View::setAnimationsEnabled(true);
    TableViewCell *doomed = table.cellForRowAtIndexPath({0, 1});
    bool done = false;
    table.performBatchUpdates(
        [&] {
            rows.sections[0].removeAt(1);
            table.deleteRowsAtIndexPaths({{0, 1}}, TableView::RowAnimation::Fade);
        },
        [&](bool) { done = true; });
    EXPECT_FALSE(doomed->isHidden()) << "still fading";
    // The fading cell is still drawn, but the table's paths already follow the new data and leave
    // it out.
    EXPECT_EQ(shown(), (QStringList{"a0", "a2", "a3", "a4"}));
    filvano::test::ControlledClock::settle();
    ASSERT_TRUE(done && doomed->isHidden());
    EXPECT_EQ(rows.displayErrors, 0);
    rows.sections[0].append("a5");
    // Four rows are left after the delete, so index 4 is the end. This row needs a cell, and the
    // pool has the faded one to give.
    table.insertRowsAtIndexPaths({{0, 4}}, TableView::RowAnimation::None);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 4}), doomed) << "the faded cell went back to the pool";
}

// A chooser reloads each tapped row with a fade. From the second tap on, the new cell came from
// the pool, and its reset to full opacity inside the fade became the fade's start: the row
// stayed transparent, an empty gap.
TEST_F(TableViewTest, RowsReloadedOneAfterTheOtherWithAFadeShowTheirNewCells)
{
    filvano::test::ControlledClock clock;
    load({Rows::texts("a", 8)});
    View::setAnimationsEnabled(true);
    // The first reload puts a cell into the pool for the later ones to draw from, and row 2 comes
    // twice, so a cell that was itself faded in gets replaced too.
    for (const int row : {2, 5, 2}) {
        SCOPED_TRACE(row);
        rows.sections[0][row] += "*";
        table.reloadRowsAtIndexPaths({{0, row}}, TableView::RowAnimation::Fade);
        filvano::test::ControlledClock::settle();
        TableViewCell *cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(valueAt({0, row}), rows.sections[0][row]);
        EXPECT_FALSE(cell->isHidden());
        // The opacity as drawn, not as set: a fade that starts or ends at the wrong value shows
        // here.
        EXPECT_DOUBLE_EQ(cell->presentationAlpha(), 1.0);
        // A widget with updates disabled keeps its frame and is not hidden, yet paints nothing, so
        // the checks above would miss it.
        EXPECT_TRUE(cell->updatesEnabled());
        EXPECT_EQ(rows.displayErrors, 0);
    }
}

TEST(TableViewFooters, AGroupedFooterGrowsWithItsWrappedText)
{
    // Long footers used to keep the one-line height and were cut off after the first line.
    struct Footers : Rows {
        QStringList footers;
        QString titleForFooterInSection(TableView *, int section) override { return footers.value(section); }
    };
    Footers footers;
    footers.sections = {Rows::texts("a", 1), Rows::texts("b", 1)};
    footers.footers = {QStringLiteral("Short."),
                       QStringLiteral("A footer long enough to take several lines in a narrow table, so the section "
                                      "below must start after its last line and not on top of it.")};
    TableView grouped(TableView::Style::Grouped);
    // Narrow enough that the second footer has to wrap while the first fits on one line.
    grouped.setFrame(QRectF(0, 0, 240, 480));
    grouped.registerCell("Text", [] { return new TextCell; });
    grouped.setDataSource(&footers);
    EXPECT_EQ(grouped.rectForFooterInSection(0).height(), 34) << "one line keeps the usual height";
    // More than 60, which is the height of one line and at least two further lines of 13.
    EXPECT_GT(grouped.rectForFooterInSection(1).height(), 34 + 2 * 13);
}

namespace {

// A row with a control in its accessory place, as the settings screens' option rows.
struct SwitchCell : TextCell {
    // Being a TextCell, it still fits the casts in the data source; the accessory gives each cell
    // a child view that has to be laid out along with it.
    SwitchCell() { setAccessoryView(new Switch); }
};

// Compares the four edges, each to within 1, so that a frame rounded to whole pixels passes while
// one that is a row off or too narrow does not.
bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
           && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

// Every kind of animated update, as the screens make them. A cell made during the update kept
// its construction frame (0,0 320x44) as the end of the animation: drawn at the top of the
// table, over the header or another row and narrower than the table, while hit at its row.
TEST(TableViewAnimatedUpdates, DrawEveryCellAtItsRowAndEverySectionThatIsThere)
{
    // Each change edits the lists and tells the table the same thing with the given animation; if
    // the two disagreed, the table would reload and there would be no animation to check.
    struct Case {
        const char *name;
        std::function<void(Rows &, TableView &, TableView::RowAnimation)> change;
    };
    const Case cases[] = {
        {"reload a row",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections[0][1] += "*";
             t.reloadRowsAtIndexPaths({{0, 1}}, a);
         }},
        {"insert a row",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections[0].insert(1, "new");
             t.insertRowsAtIndexPaths({{0, 1}}, a);
         }},
        {"insert a row at the end",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections[1].append("new");
             // Section 1 holds two rows, so index 2 is one past the last.
             t.insertRowsAtIndexPaths({{1, 2}}, a);
         }},
        {"delete a row",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections[0].removeAt(1);
             t.deleteRowsAtIndexPaths({{0, 1}}, a);
         }},
        {"insert a section",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections.insert(1, Rows::texts("n", 2));
             t.insertSections({1}, a);
         }},
        {"delete a section",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections.removeAt(0);
             t.deleteSections({0}, a);
         }},
        {"reload a section",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             r.sections[0] = Rows::texts("x", 2);
             t.reloadSections({0}, a);
         }},
        {"a batch of all",
         [](Rows &r, TableView &t, TableView::RowAnimation a) {
             t.performBatchUpdates([&] {
                 r.sections[1][0] += "*";
                 r.sections[0].removeAt(2);
                 r.sections.insert(1, Rows::texts("n", 1));
                 r.sections[0].insert(0, "first");
                 // Reloads and deletes name rows as they were before the batch, inserts as they
                 // are after it. So b0 is reloaded at section 1 although it ends up in section 2,
                 // behind the new section, and a2 is deleted at row 2 although "first" now stands
                 // above it.
                 t.reloadRowsAtIndexPaths({{1, 0}}, a);
                 t.deleteRowsAtIndexPaths({{0, 2}}, a);
                 t.insertSections({1}, a);
                 t.insertRowsAtIndexPaths({{0, 0}}, a);
             });
         }},
    };
    filvano::test::ControlledClock clock;
    for (const auto animation : {TableView::RowAnimation::Fade, TableView::RowAnimation::Automatic}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // A table of its own, so that the cells the update shows are made during it; wider
            // than the cells' construction frame, as a phone is.
            TableView table(TableView::Style::Plain);
            table.setFrame(QRectF(0, 0, 390, 600));
            table.registerCell("Text", [] { return new SwitchCell; });
            table.show();
            Rows rows;
            rows.sections = {Rows::texts("a", 4), Rows::texts("b", 2), Rows::texts("c", 3)};
            // The first load is not animated and the clock is settled, so the frames noted below
            // are those of rows at rest.
            View::setAnimationsEnabled(false);
            table.setDelegate(&rows);
            table.setDataSource(&rows);
            filvano::test::ControlledClock::settle();
            View::setAnimationsEnabled(true);
            // Where each cell was drawn before the change. A cell found here whose old frame is
            // not its row's new one is on its way and is passed over; a cell not found here is new
            // and has to stand at its row from the first frame.
            QHash<TableViewCell *, QRectF> before;
            for (TableViewCell *cell : table.visibleCells())
                before.insert(cell, cell->presentationFrame());
            c.change(rows, table, animation);
            // At every frame, the rows that do not move stand at their place; new rows fade in there.
            for (int frame = 0; frame < 12; ++frame) {
                for (TableViewCell *cell : table.visibleCells()) {
                    const IndexPath path = table.indexPathForCell(cell);
                    // Rows are laid out for the new data at once, so this is the final place even
                    // while cells are still moving.
                    const QRectF row = table.rectForRowAtIndexPath(path);
                    if (before.contains(cell) && !near(before.value(cell), row))
                        continue; // moving to its new place
                    ASSERT_TRUE(near(cell->presentationFrame(), row))
                        << "frame " << frame << " row " << path.toString().toStdString() << " drawn at "
                        << ::testing::PrintToString(cell->presentationFrame()) << " instead of "
                        << ::testing::PrintToString(row);
                }
                // The clock moves after the check, so the first look comes before any time has
                // passed and the last one at 330 ms.
                filvano::test::ControlledClock::advance(30);
            }
            filvano::test::ControlledClock::settle();
            EXPECT_TRUE(filvano::test::layoutIsSound(table));
            EXPECT_EQ(rows.displayErrors, 0);
            // The visible cells have to give the whole list, since all rows fit: even with a
            // section of two rows added, 11 rows of 44 and 4 headers of 28 make 596 of the table's
            // 600.
            QStringList expected, shown;
            for (const QStringList &section : rows.sections)
                expected << section;
            for (TableViewCell *cell : table.visibleCells())
                shown << static_cast<TextCell *>(cell)->value;
            EXPECT_EQ(shown, expected);
            // Each section's header is there, at its place; the deleted ones are gone.
            QSet<const View *> headers;
            for (int s = 0; s < table.numberOfSections(); ++s) {
                const View *header = table.headerViewForSection(s);
                ASSERT_TRUE(header) << "section " << s;
                EXPECT_TRUE(near(header->presentationFrame(), table.rectForHeaderInSection(s))) << "section " << s;
                headers.insert(header);
            }
            // A header no longer in use may stay as a hidden child, but one that shows has to
            // belong to a section the table still has.
            for (const auto *view : table.findChildren<TableViewHeaderFooterView *>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(view->isHidden() || headers.contains(view)) << "a stale header";
        }
    }
}
