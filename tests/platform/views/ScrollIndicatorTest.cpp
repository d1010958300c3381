// The bars that show a person where a scroll view stands, driven through the window on the
// controlled clock and checked in the drawn pixels.
#include "LayoutCheck.h"
#include "ScreenHarness.h"
#include "WindowInput.h"

#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SectionIndexStrip.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ScreenHarness;
namespace WindowInput = filvano::test::WindowInput;

namespace scroll_indicator_test {
namespace {

constexpr double kIndicatorRowHeight = 44;
constexpr double kPhoneHeight = 844;

struct IndicatorRows : TableViewDataSource, TableViewDelegate {
    int count = 100;
    QList<int> selected;
    int numberOfRowsInSection(TableView *, int) override { return count; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell("Row", path);
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row()));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected << path.row(); }
    QStringList indexTitles;
    QStringList sectionIndexTitles(TableView *) override { return indexTitles; }
};

// A phone screen that is one table of `count` rows on `background`.
struct IndicatorTableScreen {
    ScreenHarness harness;
    ViewController *controller = new ViewController;
    TableView *table = new TableView;
    IndicatorRows rows;

    explicit IndicatorTableScreen(int count = 100, const QColor &background = Qt::white, std::function<void(TableView *)> setUp = {})
        : harness(ScreenHarness::Device::Phone,
                  background.lightnessF() < 0.5f ? ScreenHarness::Theme::Black : ScreenHarness::Theme::White)
    {
        rows.count = count;
        table->setFrame(QRectF(0, 0, 390, kPhoneHeight));
        table->setBackgroundColor(background);
        table->setRowHeight(kIndicatorRowHeight);
        table->registerCell("Row", [background] {
            auto *cell = new TableViewCell(TableViewCell::CellStyle::Default);
            cell->setBackgroundColor(background);
            cell->textLabel()->setTextColor(background.lightnessF() < 0.5f ? Qt::white : Qt::black);
            return cell;
        });
        if (setUp)
            setUp(table);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        controller->view()->addSubview(table);
        harness.show(controller);
    }

    // The drawn colour at a point of the table's bounds.
    QColor drawnAt(const QPointF &point) const
    {
        const QPointF local = point - table->contentOffset();
        return table->grab().toImage().pixelColor(local.toPoint());
    }
    // Strokes are given in the screen's view, which stays put while the table scrolls.
    View *screenView() const { return controller->view(); }
    // The middle of the row at `point`, clear of the lines between rows.
    QPointF onRow(const QPointF &point) const
    {
        return QPointF(point.x(), table->rectForRowAtIndexPath(table->indexPathForRowAtPoint(point)).center().y());
    }
    QRectF bar() const { return table->verticalScrollIndicatorFrame(); }
    // The bar in the visible part of the table (0 at its top edge).
    QRectF barOnScreen() const { return bar().translated(-table->contentOffset()); }
};

// The harness's screenshot waits for the screen to settle, by which time the bar has gone: this
// one is taken as it is, after the same layout check.
void saveWhileScrolling(ScreenHarness &harness, const QString &name)
{
    EXPECT_TRUE(filvano::test::layoutIsSound(harness.window())) << "on screenshot " << qPrintable(name);
    const QString path = ScreenHarness::screenshotPath(name, harness.device(), harness.theme());
    EXPECT_TRUE(harness.window().grab().save(path, "PNG")) << qPrintable(path);
}

// How far the drawn colour is from the background, in grey levels.
int indicatorContrast(const QColor &drawn, const QColor &background)
{
    return qAbs(drawn.lightness() - background.lightness());
}

} // namespace

// A person drags a long list: the bar shows at the visible fraction's place and length, stays
// while the finger is down, and fades once the clock passes the delay after the release.
TEST(ScrollIndicator, ALongTableShowsWhereItIsWhileDraggedThenFades)
{
    IndicatorTableScreen screen;
    TableView *table = screen.table;
    EXPECT_TRUE(screen.bar().isEmpty()) << "a table at rest shows no bar";

    WindowInput::press(screen.screenView(), QPointF(200, 700));
    for (int y = 680; y >= 300; y -= 20) {
        screen.harness.advance(16);
        WindowInput::move(screen.screenView(), QPointF(200, y));
    }
    screen.harness.advance(ScrollView::scrollIndicatorHideDelayMs * 2);
    const double offset = table->contentOffset().y();
    ASSERT_GT(offset, 300);

    // Held still long past the delay: the bar stays while the finger is down.
    const QRectF bar = screen.barOnScreen();
    ASSERT_FALSE(bar.isEmpty());
    const double content = 100 * kIndicatorRowHeight;
    const double track = kPhoneHeight - 6;
    EXPECT_NEAR(bar.height(), track * kPhoneHeight / content, 1);
    EXPECT_NEAR(bar.top() - 3, offset / (content - kPhoneHeight) * (track - bar.height()), 1);
    EXPECT_LE(bar.right(), 390);
    EXPECT_GE(bar.left(), 390 - 10);
    const QPointF spot = screen.onRow(screen.bar().center());
    const int full = indicatorContrast(screen.drawnAt(spot), Qt::white);
    EXPECT_GT(full, 40) << "a dark bar on the light list";
    EXPECT_TRUE(filvano::test::layoutIsSound(screen.harness.window()));

    WindowInput::release(screen.screenView(), QPointF(200, 300));
    screen.harness.advance(ScrollView::scrollIndicatorHideDelayMs - 100);
    EXPECT_FALSE(screen.bar().isEmpty()) << "a moment after the list stops the bar is still there";
    screen.harness.advance(100 + ScrollView::scrollIndicatorFadeMs / 2);
    ASSERT_FALSE(screen.bar().isEmpty());
    const int half = indicatorContrast(screen.drawnAt(spot), Qt::white);
    EXPECT_GT(half, 5);
    EXPECT_LT(half, full - 10) << "fading";
    screen.harness.advance(ScrollView::scrollIndicatorFadeMs);
    EXPECT_TRUE(screen.bar().isEmpty());
    EXPECT_EQ(screen.drawnAt(spot), QColor(Qt::white));
}

// The wheel shows the bar as a drag does, and it follows the list to the end.
TEST(ScrollIndicator, TheWheelShowsTheBarAndItReachesTheEnd)
{
    IndicatorTableScreen screen;
    TableView *table = screen.table;
    for (int i = 0; i < 40; ++i) {
        screen.harness.wheel(screen.screenView(), QPointF(200, 400), QPoint(0, -600));
        screen.harness.advance(16);
    }
    ASSERT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    const QRectF bar = screen.barOnScreen();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_NEAR(bar.bottom(), kPhoneHeight - 3, 1);
    screen.harness.settle();
    EXPECT_TRUE(screen.bar().isEmpty());
}

// Where there is nothing to show, or the owner turned the bar off, no bar is ever drawn.
TEST(ScrollIndicator, NoBarForContentThatFitsOrWhenTurnedOff)
{
    const struct {
        const char *name;
        int rows;
        std::function<void(TableView *)> setUp;
    } cases[] = {
        {"content that fits, bouncing", 5, [](TableView *table) { table->setAlwaysBounceVertical(true); }},
        {"turned off", 100, [](TableView *table) { table->setShowsVerticalScrollIndicator(false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorTableScreen screen(c.rows, Qt::white, c.setUp);
        TableView *table = screen.table;
        WindowInput::press(screen.screenView(), QPointF(200, 600));
        for (int y = 580; y >= 400; y -= 20) {
            screen.harness.advance(16);
            WindowInput::move(screen.screenView(), QPointF(200, y));
        }
        EXPECT_NE(table->contentOffset().y(), 0) << "the drag moved the list";
        EXPECT_TRUE(screen.bar().isEmpty());
        const QPointF edge = screen.onRow(QPointF(390 - 4.5, qMax(0.0, table->contentOffset().y()) + 60));
        EXPECT_EQ(screen.drawnAt(edge), QColor(Qt::white));
        WindowInput::release(screen.screenView(), QPointF(200, 400));
        screen.harness.wheel(screen.screenView(), QPointF(200, 400), QPoint(0, -120));
        EXPECT_TRUE(screen.bar().isEmpty());
        screen.harness.settle();
    }
}

// The bar takes no input: a click where it is drawn selects the row under it.
TEST(ScrollIndicator, AClickOnTheBarSelectsTheRowBelow)
{
    IndicatorTableScreen screen;
    TableView *table = screen.table;
    screen.harness.dragInWindow(screen.screenView(), QPointF(200, 700), QPointF(200, 400));
    const QRectF bar = screen.bar();
    ASSERT_FALSE(bar.isEmpty());
    const QPointF spot = bar.center();
    const int row = table->indexPathForRowAtPoint(spot).row();
    const TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
    ASSERT_TRUE(cell);
    const QWidget *hit = WindowInput::widgetAt(table, spot);
    EXPECT_TRUE(hit == cell || cell->isAncestorOf(hit)) << "the click reaches the row's cell";
    screen.harness.clickInWindow(table, spot);
    screen.harness.settle();
    EXPECT_EQ(screen.rows.selected, QList<int>{row});
}

// A list with an index strip keeps its bar left of the strip, so neither hides the other.
TEST(ScrollIndicator, TheBarStaysClearOfTheSectionIndex)
{
    IndicatorTableScreen screen;
    screen.rows.indexTitles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    screen.table->reloadData();
    screen.harness.settle();
    const SectionIndexStrip *strip = screen.table->sectionIndexStrip();
    ASSERT_TRUE(strip && !strip->isHidden());
    screen.harness.wheel(screen.screenView(), QPointF(200, 400), QPoint(0, -240));
    const QRectF bar = screen.bar();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_LE(bar.right(), strip->frame().left() + 0.5);
    EXPECT_TRUE(filvano::test::layoutIsSound(screen.harness.window()));
    screen.harness.settle();
}

// The bar contrasts with what it is drawn on: dark on a light list, light on a dark one.
TEST(ScrollIndicator, TheBarContrastsWithTheBackground)
{
    for (const QColor background : {QColor(Qt::white), QColor(Qt::black)}) {
        SCOPED_TRACE(background.name().toStdString());
        IndicatorTableScreen screen(100, background);
        screen.harness.wheel(screen.screenView(), QPointF(200, 400), QPoint(0, -240));
        const QRectF bar = screen.bar();
        ASSERT_FALSE(bar.isEmpty());
        const QColor drawn = screen.drawnAt(screen.onRow(bar.center()));
        EXPECT_GT(indicatorContrast(drawn, background), 40);
        EXPECT_EQ(drawn.lightness() > background.lightness(), background == QColor(Qt::black));
        saveWhileScrolling(screen.harness, QStringLiteral("scroll-indicator-table"));
        screen.harness.settle();
    }
}

// A programmatic animated scroll shows the bars, each inside the insets and out of the other's
// corner; one without animation does not.
TEST(ScrollIndicator, AnAnimatedScrollShowsBothBarsInsideTheInsets)
{
    ScreenHarness harness;
    auto *controller = new ViewController;
    auto *scroll = new ScrollView(QRectF(0, 0, 390, kPhoneHeight));
    scroll->setBackgroundColor(Qt::white);
    scroll->setContentSize(QSizeF(1200, 3000));
    scroll->setContentInset(QMarginsF(0, 64, 0, 49));
    controller->view()->addSubview(scroll);
    harness.show(controller);

    scroll->setContentOffset(QPointF(200, 400));
    EXPECT_TRUE(scroll->verticalScrollIndicatorFrame().isEmpty());
    EXPECT_TRUE(scroll->horizontalScrollIndicatorFrame().isEmpty());

    scroll->setContentOffset(scroll->maximumContentOffset(), true);
    harness.advance(100);
    EXPECT_FALSE(scroll->verticalScrollIndicatorFrame().isEmpty());
    harness.advance(400);
    ASSERT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    const QRectF vertical = scroll->verticalScrollIndicatorFrame().translated(-scroll->contentOffset());
    const QRectF horizontal = scroll->horizontalScrollIndicatorFrame().translated(-scroll->contentOffset());
    ASSERT_FALSE(vertical.isEmpty());
    ASSERT_FALSE(horizontal.isEmpty());
    EXPECT_LE(vertical.bottom(), horizontal.top()) << "the vertical bar leaves the corner";
    EXPECT_LE(horizontal.bottom(), kPhoneHeight - 49) << "above the bottom bar";
    EXPECT_NEAR(horizontal.right(), 390 - 3 - 6, 1) << "at the right end, short of the corner";

    scroll->setContentOffset(scroll->minimumContentOffset(), true);
    harness.advance(500);
    EXPECT_NEAR(scroll->verticalScrollIndicatorFrame().translated(-scroll->contentOffset()).top(), 64 + 3, 1)
        << "below the top bar";
    harness.settle();
    EXPECT_TRUE(scroll->verticalScrollIndicatorFrame().isEmpty());
}

} // namespace scroll_indicator_test
