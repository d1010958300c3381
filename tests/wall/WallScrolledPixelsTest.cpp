// The wall scrolls by moving the covers already drawn while its background is one colour; over
// the picture, which stays put while the covers move, every cover is painted again. Either way
// each frame must show what a fresh paint of it draws: by wheel, drag and fling, in both themes,
// with the picture switched mid-scroll, the theme changed and the tablet turned.
#include "WallFixture.h"

#include "FreshPaint.h"
#include "WindowInput.h"

#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/WallSettingsCollectionViewCell.h"
#include "collection-ui/WallSettingsModel.h"
#include "model/CoverDisplay.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Switch.h"
#include "platform/views/Window.h"
#include "ui/controls/FVSectionIndexView.h"

#include <QChar>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

struct Case {
    const char *name;
    ScreenHarness::Device device;
    ScreenHarness::Theme theme;
    bool picture;
};

class WallScrolledPixelsTest : public WallTest, public ::testing::WithParamInterface<Case> {
protected:
    // Five sections of 30 titles, each with a cover of its own.
    FVCollectionItemsWallViewController *showCoveredWall(ScreenHarness &screen, bool picture, qint64 perRow,
                                                         int perSection = 30)
    {
        QStringList titles;
        for (const QChar letter : QStringLiteral("ABCDE"))
            for (int i = 1; i <= perSection; ++i)
                titles << QStringLiteral("%1 title %2").arg(letter).arg(i);
        storeTitles(titles);
        giveCovers(rebuildList());
        settings().setIsWallSectionsHeadersShown(true);
        settings().setFlatWallShowItemTitle(true);
        settings().setWallDisplayGraphicalBackground(picture);
        settings().setFlatWallCoversPerRowCount(perRow);
        settings().setFlatWallCoversPerRowCountDefault(perRow);
        FVCollectionItemsWallViewController *wall = showWall(screen);
        coversMade();
        screen.settle();
        return wall;
    }

    // Covers asked for by the last step are made and handed to their cells before a frame is
    // read: a cover arriving between the two reads would tell nothing about the scroll.
    static void coversMade()
    {
        for (platform::OperationQueue *queue :
             {&CoverDisplay::coversLoadOperationQueue(), &CoverDisplay::coversCreateOperationQueue()})
            queue->waitUntilAllOperationsAreFinished();
    }

    // Frames of 16 ms on the clock, each compared with a fresh paint.
    static ::testing::AssertionResult framesShowFreshPaints(ScreenHarness &screen, const QString &what, int count,
                                                            const QString &fault)
    {
        for (int frame = 0; frame < count; ++frame) {
            screen.advance(16);
            coversMade();
            // Over the picture a cover fading in blends a colour level apart when painted in
            // parts, on the old path as well; a stale strip is many levels off.
            const int tolerance = settings().wallDisplayGraphicalBackground() ? 1 : 0;
            ::testing::AssertionResult fresh =
                showsAFreshPaint(screen.window(), what + QStringLiteral(", frame %1").arg(frame), fault, tolerance);
            if (!fresh)
                return fresh;
        }
        return ::testing::AssertionSuccess();
    }
};

// A step, then frames of 16 ms on the clock, each compared with a fresh paint.
struct Step {
    QString what;
    std::function<void()> act;
    int frames = 1;
};

TEST_P(WallScrolledPixelsTest, EveryFrameShowsWhatAFreshPaintDraws)
{
    const Case &c = GetParam();
    const bool tablet = c.device == ScreenHarness::Device::Tablet;
    ScreenHarness screen(c.device, c.theme);
    FVCollectionItemsWallViewController *wall = showCoveredWall(screen, c.picture, tablet ? 7 : 3);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    platform::View *shown = wall->view();
    const auto at = [shown](double x, double y) { return QPointF(shown->bounds().width() * x, shown->bounds().height() * y); };
    const auto wheel = [&](int notches) { return [&, notches] { WindowInput::wheel(shown, at(0.5, 0.5), notches); }; };
    const auto offsetBy = [grid](double dy) {
        return [grid, dy] { grid->setContentOffset(grid->contentOffset() + QPointF(0, dy)); };
    };
    const auto switchPicture = [wall](bool on) {
        return [wall, on] { wall->wallSettingsCellDisplayGraphicalBackground(nullptr, on); };
    };
    const ScreenHarness::Theme other =
        c.theme == ScreenHarness::Theme::White ? ScreenHarness::Theme::Black : ScreenHarness::Theme::White;
    const auto frames = [&](const QString &what, int count) {
        return framesShowFreshPaints(screen, what, count, QStringLiteral("wall-scrolled-pixels-fault"));
    };

    QList<Step> steps = {
        {QStringLiteral("a wheel notch down"), wheel(1), 2},
        {QStringLiteral("two notches down, past a header"), wheel(2), 2},
        {QStringLiteral("a fraction down"), offsetBy(10.5)},
        {QStringLiteral("another fraction down"), offsetBy(7.25)},
        {QStringLiteral("a fraction up"), offsetBy(-3.75)},
        {QStringLiteral("the picture switched while the wheel turns"),
         [&] {
             switchPicture(!c.picture)();
             wheel(1)();
         },
         3},
        {QStringLiteral("a notch down over the switched background"), wheel(1), 2},
        {QStringLiteral("a fraction down over the switched background"), offsetBy(5.5)},
        {QStringLiteral("the picture switched back while the wheel turns"),
         [&] {
             switchPicture(c.picture)();
             wheel(-1)();
         },
         3},
        {QStringLiteral("the other theme while the wheel turns"),
         [&] {
             screen.setTheme(other);
             wheel(1)();
         },
         3},
        {QStringLiteral("a notch up in the other theme"), wheel(-1), 2},
        {QStringLiteral("the first theme again"), [&] { screen.setTheme(c.theme); }, 2},
    };
    if (tablet) {
        const auto turn = [] { WindowInput::shortcut(platform::Window::rotateShortcut()); };
        steps.append({QStringLiteral("the tablet turned"), turn, 2});
        steps.append({QStringLiteral("a notch down turned"), wheel(1), 2});
        steps.append({QStringLiteral("the picture switched turned"), [&] {
                          switchPicture(!c.picture)();
                          wheel(1)();
                      }, 2});
        steps.append({QStringLiteral("the picture switched back turned"), switchPicture(c.picture), 1});
        steps.append({QStringLiteral("the tablet turned back"), turn, 2});
    }
    ASSERT_TRUE(frames(QStringLiteral("at rest"), 1));
    for (const Step &step : steps) {
        step.act();
        ASSERT_TRUE(frames(step.what, step.frames));
    }
    // A drag through the window, up the wall and back, a frame per move.
    WindowInput::press(shown, at(0.5, 0.7));
    for (double y = 0.7; y >= 0.35; y -= 0.025) {
        WindowInput::move(shown, at(0.5, y));
        ASSERT_TRUE(frames(QStringLiteral("dragged to %1").arg(y), 1));
    }
    for (double y = 0.35; y <= 0.8; y += 0.03) {
        WindowInput::move(shown, at(0.5, y));
        ASSERT_TRUE(frames(QStringLiteral("dragged back to %1").arg(y), 1));
    }
    // The picture switched while the finger moves, then let go quickly: the fling decelerates.
    switchPicture(!c.picture)();
    ASSERT_TRUE(frames(QStringLiteral("the picture switched while dragged"), 1));
    WindowInput::move(shown, at(0.5, 0.5));
    screen.advance(8);
    WindowInput::move(shown, at(0.5, 0.2));
    WindowInput::release(shown, at(0.5, 0.2));
    ASSERT_TRUE(frames(QStringLiteral("flung"), 20));
    switchPicture(c.picture)();
    ASSERT_TRUE(frames(QStringLiteral("flung, the picture switched back"), 40));
    ASSERT_TRUE(screen.layoutIsSound());
    EXPECT_TRUE(frames(QStringLiteral("settled"), 1));
    EXPECT_EQ(bool(grid->backgroundView()), c.picture) << "only the picture stands behind the covers";
}

INSTANTIATE_TEST_SUITE_P(Walls, WallScrolledPixelsTest,
                         ::testing::Values(Case{"PhoneWhite", ScreenHarness::Device::Phone, ScreenHarness::Theme::White, false},
                                           Case{"PhoneBlackPicture", ScreenHarness::Device::Phone, ScreenHarness::Theme::Black, true},
                                           Case{"TabletBlack", ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black, false},
                                           Case{"TabletWhitePicture", ScreenHarness::Device::Tablet, ScreenHarness::Theme::White, true}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A wheel turn of more than a screen leaves nothing drawn to move: every cell is placed and
// painted afresh, at 15 a row two hundred of them at once.
class WallWholeScreenStepTest : public WallScrolledPixelsTest {};

TEST_P(WallWholeScreenStepTest, AStepOfAWholeScreenShowsWhatAFreshPaintDraws)
{
    const Case &c = GetParam();
    ScreenHarness screen(c.device, c.theme);
    FVCollectionItemsWallViewController *wall = showCoveredWall(screen, c.picture, 15, 150);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    platform::View *shown = wall->view();
    const double screenful = grid->bounds().height();
    // A notch is 60 points.
    const int notches = int(screenful / 60) + 2;
    const auto check = [&](const QString &what) -> ::testing::AssertionResult {
        ::testing::AssertionResult fresh =
            framesShowFreshPaints(screen, what, 2, QStringLiteral("wall-whole-screen-fault"));
        return fresh ? screen.layoutIsSound() : fresh;
    };
    ASSERT_TRUE(check(QStringLiteral("at rest")));
    // The wheel's events carry no time here, and the dispatcher takes one at the same point and
    // time for a copy: each turn is a point further right.
    const struct {
        const char *what;
        int notches;
    } turns[] = {
        {"a screen down", notches},          {"another screen down", notches}, {"a notch down after it", 1},
        {"a screen and a notch down", notches + 1}, {"a screen up", -notches},      {"a notch up", -1},
    };
    double right = 0;
    for (const auto &turn : turns) {
        const double before = grid->contentOffset().y();
        WindowInput::wheel(shown, shown->bounds().center() + QPointF(right += 3, 0), turn.notches);
        const double moved = std::abs(grid->contentOffset().y() - before);
        if (std::abs(turn.notches) > 1) {
            ASSERT_GE(moved, screenful) << turn.what;
        } else {
            ASSERT_GT(moved, 0) << turn.what;
        }
        ASSERT_TRUE(check(QString::fromLatin1(turn.what)));
    }
    // A drag through the window after the steps: the pixels drawn fresh are moved again.
    WindowInput::press(shown, shown->bounds().center());
    for (int move = 1; move <= 6; ++move) {
        WindowInput::move(shown, shown->bounds().center() - QPointF(0, 40.0 * move));
        ASSERT_TRUE(check(QStringLiteral("dragged %1").arg(move)));
    }
    WindowInput::release(shown, shown->bounds().center() - QPointF(0, 240));
    screen.settle();
}

INSTANTIATE_TEST_SUITE_P(Walls, WallWholeScreenStepTest,
                         ::testing::Values(Case{"TabletWhite", ScreenHarness::Device::Tablet, ScreenHarness::Theme::White, false},
                                           Case{"TabletBlack", ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black, false}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Counts the paints of the cells it watches.
class PaintCount : public QObject {
public:
    QHash<const QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// The point of it: over one colour a wheel notch paints the covers that come into view, not
// those that only moved. The picture's switch, clicked in the open panel, puts the background
// behind them again, and switched off it goes.
TEST_F(WallScrolledPixelsTest, AWheelNotchOverOneColourPaintsOnlyTheCoversComingIntoView)
{
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showCoveredWall(screen, true, 3);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    platform::View *shown = wall->view();
    wall->showWallSettingsPanelAnimated(false);
    screen.settle();
    auto *pictureSwitch =
        dynamic_cast<platform::Switch *>(panelControl(grid, WallSettingsModel::DisplayGraphicalBackground));
    ASSERT_TRUE(pictureSwitch);
    ASSERT_TRUE(grid->backgroundView());
    screen.clickInWindow(pictureSwitch);
    screen.settle();
    EXPECT_FALSE(settings().wallDisplayGraphicalBackground());
    EXPECT_FALSE(grid->backgroundView()) << "one colour needs no view of its own";
    EXPECT_TRUE(showsAFreshPaint(screen.window(), QStringLiteral("the picture switched off")));

    wall->hideWallSettingsPanelAnimated(false);
    grid->setContentOffset(grid->contentOffset() + QPointF(0, 400));
    coversMade();
    screen.settle();
    (void)shownNow(screen.window());
    PaintCount count;
    QHash<const QObject *, QRectF> before;
    for (platform::CollectionViewCell *cell : grid->visibleCells())
        if (auto *covered = dynamic_cast<WallCollectionViewCell *>(cell)) {
            // A cell draws its cover and caption itself.
            covered->installEventFilter(&count);
            before.insert(covered, covered->frame());
        }
    const QRectF from = grid->bounds();
    WindowInput::wheel(shown, shown->bounds().center(), 1);
    coversMade();
    (void)shownNow(screen.window());
    const QRectF to = grid->bounds();
    ASSERT_GT(to.top(), from.top());
    // The scroll bar, shown by the notch, and the index strip and add button drawn over the
    // wall paint the covers they stand over.
    QList<QRectF> over = {grid->verticalScrollIndicatorFrame()};
    ASSERT_FALSE(over.first().isEmpty());
    for (const platform::View *drawnOver : {static_cast<platform::View *>(screen.window().findChild<FVSectionIndexView *>()),
                                            static_cast<platform::View *>(screen.window().findChild<FVAddToCollectionView *>())})
        if (drawnOver)
            over.append(grid->convertRectFrom(drawnOver->bounds(), drawnOver));
    ASSERT_EQ(over.size(), 3);
    const auto clear = [&over](const QRectF &cover) {
        return std::none_of(over.cbegin(), over.cend(), [&cover](const QRectF &r) { return r.intersects(cover); });
    };
    int stayed = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (from.contains(it.value()) && to.contains(it.value()) && clear(it.value())) {
            ++stayed;
            EXPECT_EQ(count.paints.value(it.key()), 0) << "a cover at " << it.value().y() << " was painted again";
        }
    EXPECT_GE(stayed, 3);
    EXPECT_TRUE(showsAFreshPaint(screen.window(), QStringLiteral("a notch down")));
    screen.settle();
}

} // namespace
} // namespace filvano::test
