// The wall's settings panel: its steps and limits, the snap open or closed after a drag, the
// fling and Home key that keep it closed, the parental lock, Reset, and the question about
// bigger covers.
#include "WallFixture.h"

#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/WallSettingsCollectionViewCell.h"
#include "collection-ui/WallSettingsModel.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/controls/FVSectionIndexView.h"

#include <QPointF>
#include <QRectF>
#include <gtest/gtest.h>
#include <optional>

namespace filvano::test {
namespace {

// What a panel asked its wall.
struct PanelAnswers : WallSettingsCollectionViewCellDelegate {
    // Empty means the panel has not asked, so comparing with an expected value also fails when no
    // call came.
    std::optional<qint64> count;
    std::optional<double> margin;
    bool reset = false;
    void wallSettingsCellDidChangeSectionsHeadersShownValue(WallSettingsCollectionViewCell *, bool) override {}
    void wallSettingsCellCoversPerRowCountDidChange(WallSettingsCollectionViewCell *, qint64 c) override { count = c; }
    void wallSettingsCellCoverMarginDidChange(WallSettingsCollectionViewCell *, double m) override { margin = m; }
    void wallSettingsCellShowItemTitle(WallSettingsCollectionViewCell *, bool) override {}
    void wallSettingsCellShowHDTitleGraphics(WallSettingsCollectionViewCell *, bool) override {}
    void wallSettingsCellDisplayGraphicalBackground(WallSettingsCollectionViewCell *, bool) override {}
    void wallSettingsCellResetToDefaults(WallSettingsCollectionViewCell *) override { reset = true; }
};

class WallPanelTest : public WallTest {
protected:
    // Sixty titles: enough covers to scroll well past the panel.
    FVCollectionItemsWallViewController *showLongWall(ScreenHarness &screen)
    {
        QStringList titles;
        // The numbers are padded to two digits, so sorting by text gives the same order as sorting
        // by number: "Title 02" comes before "Title 10".
        for (int i = 1; i <= 60; ++i)
            titles << QStringLiteral("Title %1").arg(i, 2, 10, QLatin1Char('0'));
        storeTitles(titles);
        return showWall(screen);
    }
    // Segment 0 is minus and segment 1 is plus. The result is null for a row whose accessory is
    // missing or of another kind, so callers check it first.
    static platform::SegmentedControl *minusPlus(WallSettingsCollectionViewCell *panel, qint64 rowType)
    {
        return dynamic_cast<platform::SegmentedControl *>(panel->accessoryViewForCellWithRowType(rowType));
    }
    // Looks for the button by its title in the topmost overlay and reports false when there is no
    // overlay or no such button. It returns right after the tap, because settling may close the
    // alert and leave the other pointers in the list dangling.
    static bool tapAlertButton(ScreenHarness &screen, const QString &title)
    {
        platform::View *overlay = screen.window().topOverlay();
        for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
            if (button->titleForState(platform::Control::Normal) == title) {
                screen.tap(button);
                screen.settle();
                return true;
            }
        return false;
    }
    // The passcode pad sits on top of a navigation controller of its own, and the wall, the
    // collection or the collection's navigation controller may be the one presenting it. Each is
    // tried in turn and null ones are skipped.
    PasscodeChecker *shownPad(platform::ViewController *wall) const
    {
        platform::ViewController *navigation = m_collection ? m_collection->navigationController() : nullptr;
        for (platform::ViewController *c : {wall, static_cast<platform::ViewController *>(m_collection), navigation}) {
            auto *presented = c ? dynamic_cast<platform::NavigationController *>(c->presentedViewController()) : nullptr;
            if (auto *pad = presented ? dynamic_cast<PasscodeChecker *>(presented->topViewController()) : nullptr)
                return pad;
        }
        return nullptr;
    }
};

TEST_F(WallPanelTest, StepsStopAtTheirLimits)
{
    WallSettingsCollectionViewCell panel;
    PanelAnswers answers;
    panel.setDelegate(&answers);
    struct Case { const char *what; qint64 row; qint64 count; double margin; bool minus, plus; int segment; double next; };
    // Counts move by 1 and spacing by 5, held between the limits: 28 + 5 = 33 becomes 30, and 3 -
    // 5 = -2 becomes 0. A segment is disabled only when the value already stands at its limit, so
    // 28 and 3 keep both segments enabled.
    const Case cases[] = {
        {"count 3 plus", WallSettingsModel::CoversPerRowCount, 3, 10, true, true, 1, 4},
        {"count at the maximum", WallSettingsModel::CoversPerRowCount, 5, 10, true, false, 0, 4},
        {"count at the minimum", WallSettingsModel::CoversPerRowCount, 1, 10, false, true, 1, 2},
        {"spacing 28 plus stops at 30", WallSettingsModel::CoverMargin, 3, 28, true, true, 1, 30},
        {"spacing 3 minus stops at 0", WallSettingsModel::CoverMargin, 3, 3, true, true, 0, 0},
        {"spacing at the maximum", WallSettingsModel::CoverMargin, 3, 30, true, false, 0, 25},
        {"spacing 0", WallSettingsModel::CoverMargin, 3, 0, false, true, 1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto model = std::make_shared<WallSettingsModel>(WallSettingsModel::wallContent());
        model->setCoversPerRowCount(c.count);
        model->setCoversPerRowCountMin(1);
        model->setCoversPerRowCountMax(5);
        model->setFlatWallCoverMargin(c.margin);
        model->setFlatWallMaximumCoverMargin(30);
        // The model must be complete before the control is asked for, since the control's enabled
        // segments are worked out from the count, spacing and limits set above.
        panel.setModel(model);
        platform::SegmentedControl *control = minusPlus(&panel, c.row);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->isEnabledForSegment(0), c.minus);
        EXPECT_EQ(control->isEnabledForSegment(1), c.plus);
        // Forgets the previous case's answer, which could otherwise satisfy the check when this
        // case sends nothing.
        answers = PanelAnswers();
        control->setSelectedSegmentIndex(c.segment);
        // Choosing a segment from code stands in for the touch, and the test sends the
        // ValueChanged action itself to reach the panel's handler.
        control->sendActions(platform::Control::ValueChanged);
        if (c.row == WallSettingsModel::CoversPerRowCount)
            EXPECT_EQ(answers.count, qint64(c.next));
        else
            EXPECT_EQ(answers.margin, c.next);
        // The panel only reports the wish. The wall decides, and may first ask about bigger covers
        // and drop the change on Cancel, so a panel that changed its own model could show a count
        // that was never applied.
        EXPECT_EQ(panel.wallSettingsModel()->coversPerRowCount(), c.count) << "the panel keeps the model as it was";
        // The control was never put into a view, so the test owns it and deletes it.
        delete control;
    }
    // Seven rows in five sections; only the reset row is a button.
    EXPECT_EQ(panel.numberOfSections(panel.tableView()), 5);
    EXPECT_FALSE(panel.accessoryViewForCellWithRowType(WallSettingsModel::ResetToDefaults));
    EXPECT_TRUE(WallSettingsCollectionViewCell::titleForCellWithRowType(7).isNull());
    // Section 4 is the last of the five and holds the reset row.
    panel.didSelectRowAtIndexPath(panel.tableView(), platform::IndexPath(4, 0));
    EXPECT_TRUE(answers.reset);
}

TEST_F(WallPanelTest, ReleaseSnapsOpenOrClosedFromWhereItWouldCome)
{
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showLongWall(screen);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    const double h = wall->settingsHeight();
    // Offset 0 shows the whole panel and offset h hides it, with the first covers at the top. The
    // fixed offsets in the cases, such as 250 and 900, are picked for a height of 308, whose half
    // is 154.
    ASSERT_EQ(h, 308);
    // Velocities as the grid reports them, in points per second.
    struct Case { const char *what; double offset, velocity, target, end; };
    // Inside the panel the resting place is foreseen from offset and velocity, and up to 154
    // opens. The pull from 250 at -200 counts as -0.1 points per millisecond: 250 - 0.1 x 499 =
    // 200.1, past 154, so it closes. A fling that begins among the covers does not open the panel:
    // a landing at 100 is moved to 308, while one at 700 is left alone.
    const Case cases[] = {
        {"one third open, still", h * 2 / 3, 0, 0, h},
        {"two thirds open, still", h / 3, 0, 0, 0},
        {"exactly half open: a tie opens", h / 2, 0, 0, 0},
        {"half open, flung towards the covers", h / 2, 1000, 0, h},
        // Counted fully this pull would open the panel (250 - 0.2 x 499 = 150); at half it closes.
        {"a pull towards the panel counts half", 250, -200, 0, h},
        {"among the covers, flung up past the panel", 900, -3000, 100, h},
        {"among the covers, landing among them", 900, -500, 700, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid->setContentOffset(QPointF(0, c.offset));
        // The target goes in as the place where the scroll would stop, and the wall may overwrite
        // it.
        QPointF target(0, c.target);
        wall->scrollViewWillBeginDragging(grid);
        wall->scrollViewWillEndDragging(grid, QPointF(0, c.velocity), &target);
        screen.settle();
        // From among the covers the wall answers by changing the target, and no real scroll
        // follows here, so the target is checked. From inside the panel the wall moves the grid
        // itself, so the settled offset is checked.
        if (c.offset > h)
            EXPECT_EQ(target.y(), c.end);
        else
            EXPECT_EQ(grid->contentOffset().y(), c.end);
    }

    // A real fling among the covers stops with the first covers at the top.
    grid->setContentOffset(QPointF(0, 700));
    // The finger moves down by 300 points, which takes the content back towards the panel from
    // offset 700.
    screen.fling(wall->view(), QPointF(200, 200), QPointF(200, 500));
    screen.settle();
    EXPECT_EQ(grid->contentOffset().y(), h);

    // A wheel scroll into the panel snaps too, once the wheel is still.
    screen.wheel(wall->view(), QPointF(200, 400), QPoint(0, 120));
    screen.wheel(wall->view(), QPointF(200, 400), QPoint(0, 120));
    EXPECT_LT(grid->contentOffset().y(), h);
    // A wheel has no release event, so the end of the scroll is recognised by a pause. The clock
    // goes just past that pause before the snap is expected.
    screen.advance(platform::ScrollView::wheelDragEndMs + 20);
    screen.settle();
    EXPECT_EQ(grid->contentOffset().y(), h) << "two thirds closed: it closes";

    // The Home key shows the first covers, not the panel.
    grid->setContentOffset(QPointF(0, 1500));
    screen.pressKey(grid, Qt::Key_Home);
    screen.settle();
    EXPECT_EQ(grid->contentOffset().y(), h);
}

TEST_F(WallPanelTest, UnderTheSettingsLockAPullAsksThePasscode)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    db.parental().setParentalPincode(QStringLiteral("1234"));
    db.parental().setParentalDisallowSettingsEditing(true);
    db.parental().setParentalDeactivated(false);
    db.parental().setParentalAllowUnrated(true);
    // Runs what is waiting on the main queue, so that the lock is in force before the wall is
    // built and asks for it.
    platform::DispatchQueue::drainMain(std::chrono::seconds(5));
    ASSERT_TRUE(FVCollectionItemsWallViewController::isSettingsLocked());
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showLongWall(screen);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();

    // At 60 of 308 points the panel is more than half open, and without the lock a still release
    // would open it. Closing here is therefore the work of the lock.
    grid->setContentOffset(QPointF(0, 60));
    QPointF target;
    wall->scrollViewWillEndDragging(grid, QPointF(), &target);
    screen.settle();
    EXPECT_EQ(grid->contentOffset().y(), wall->settingsHeight()) << "springs closed";
    PasscodeChecker *pad = shownPad(wall);
    ASSERT_TRUE(pad);
    pad->hiddenField()->setText(QStringLiteral("1234"));
    // Setting the text from code is followed by the change handler, called by hand as typing would
    // cause it.
    pad->textFieldDidChanged();
    // The code is not acted on at once but after a delay. The further two seconds below leave time
    // for the pad to go away and the panel to open.
    screen.advance(PasscodeChecker::codeEnteredDelayMs);
    screen.settle();
    screen.advance(2000);
    screen.settle();
    EXPECT_EQ(grid->contentOffset().y(), 0) << "the right passcode opens it";
    EXPECT_TRUE(wall->isSettingsModeActive());
}

TEST_F(WallPanelTest, ResetAndTheCoverCacheSwitch)
{
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showLongWall(screen);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    const qint64 computed = settings().flatWallCoversPerRowCountDefault();
    // Each value differs from the one Reset should restore, so a setting that Reset forgets shows
    // up below. The count is put two above the computed default for the same reason.
    settings().setIsWallSectionsHeadersShown(false);
    settings().setFlatWallCoverMargin(25);
    settings().setFlatWallShowItemTitle(true);
    settings().setFlatWallAlwaysShowHDTitleGraphics(true);
    settings().setWallDisplayGraphicalBackground(false);
    settings().setFlatWallCoversPerRowCount(computed + 2);

    // The grid hands out cells only for items it currently keeps live, so the panel is brought
    // into view before its cell is fetched.
    wall->showWallSettingsPanelAnimated(false);
    auto *panel = dynamic_cast<WallSettingsCollectionViewCell *>(grid->cellForItemAtIndexPath(platform::IndexPath(0, 0)));
    ASSERT_TRUE(panel);
    panel->didSelectRowAtIndexPath(panel->tableView(), platform::IndexPath(4, 0));
    screen.settle();
    const platform::SettingsStore &store = platform::SettingsStore::standard();
    // The values are read from the store by key, which also proves that Reset writes them under
    // the names used at the next start.
    EXPECT_TRUE(store.value(QStringLiteral("WallSectionsHeadersShownDefaultsKey")).toBool());
    EXPECT_EQ(store.value(QStringLiteral("FlatWallCoverMarginDefaultsKey")).toDouble(), 4.0);
    EXPECT_FALSE(store.value(QStringLiteral("FlatWallShowItemTitleDefaultsKey")).toBool());
    EXPECT_FALSE(store.value(QStringLiteral("FlatWallAlwaysShowHDTitleGraphicsDefaultsKey")).toBool());
    EXPECT_TRUE(store.value(QStringLiteral("DisplayWallBackground")).toBool());
    // The count has no fixed default: it returns to the one computed for this device by the first
    // run.
    EXPECT_EQ(settings().flatWallCoversPerRowCount(), computed);
    EXPECT_EQ(wall->wallLayout()->coversPerRowCount(), computed);
    EXPECT_FALSE(grid->backgroundView()->subviews().isEmpty()) << "the background picture is back";

    // The panel shows the stored values again.
    panel = dynamic_cast<WallSettingsCollectionViewCell *>(grid->cellForItemAtIndexPath(platform::IndexPath(0, 0)));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->wallSettingsModel()->flatWallCoverMargin(), 4.0);

    // HD title graphics: every cover is drawn again, the layout stays.
    CollectionItem::coversCache().setObject(platform::Image(filled(Qt::red)), QStringLiteral("some cover"));
    // The entry put into the cache above is a marker. If it is gone after the switch, the cache
    // was emptied and covers must be drawn anew; the two sizes recorded here show that the layout
    // was not touched.
    const QSizeF coverSize = wall->wallLayout()->wallCoverSize();
    const QSizeF contentSize = grid->contentSize();
    auto *hd = dynamic_cast<platform::Switch *>(panel->accessoryViewForCellWithRowType(WallSettingsModel::AlwaysShowHDTitleGraphics));
    ASSERT_TRUE(hd);
    hd->setOn(true);
    panel->flatWallAlwaysShowHDTitleGraphicsSwitcherValueDidChange(hd);
    delete hd;
    grid->layoutIfNeeded();
    EXPECT_TRUE(settings().flatWallAlwaysShowHDTitleGraphics());
    EXPECT_FALSE(CollectionItem::coversCache().object(QStringLiteral("some cover")));
    EXPECT_EQ(wall->wallLayout()->wallCoverSize(), coverSize);
    EXPECT_EQ(grid->contentSize(), contentSize);
}

TEST_F(WallPanelTest, BiggerCoversAreOfferedBeforeACountChange)
{
    storeDisc(QStringLiteral("D5001"));
    markSynchronized();
    rebuildList();
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWall(screen);
    ASSERT_TRUE(wall);
    ASSERT_EQ(wall->wallLayout()->coversPerRowCount(), 3);
    // Pretends that only the smallest covers were downloaded. On 390 points with spacing 10, two
    // per row are 180 wide and 252 high, past the 240 that size 2 serves at scale 2, so size 3 is
    // needed.
    settings().setSynchronizationCoverSize(1);

    // Two per row need full-size covers: the user is asked, and Cancel keeps three.
    wall->wallSettingsCellCoversPerRowCountDidChange(nullptr, 2);
    screen.settle();
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Reload covers?")));
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("The display setting you have selected requires to download Full-size")));
    ASSERT_TRUE(tapAlertButton(screen, QStringLiteral("Cancel")));
    EXPECT_EQ(settings().flatWallCoversPerRowCount(), 3);
    EXPECT_EQ(settings().synchronizationCoverSize(), 1);

    // Download: the size is stored, the covers reload, then the count changes.
    const qsizetype from = service->commandLog().size();
    // Cancel changed nothing, so the same request brings the same question again. The panel
    // argument is null, so the wall must act on the count alone.
    wall->wallSettingsCellCoversPerRowCountDidChange(nullptr, 2);
    screen.settle();
    ASSERT_TRUE(tapAlertButton(screen, QStringLiteral("Download")));
    EXPECT_EQ(platform::SettingsStore::standard().value(QStringLiteral("SyncCoverSize")).toLongLong(), 3);
    EXPECT_EQ(settings().flatWallCoversPerRowCount(), 2);
    // The covers are loaded in the background. The log is read once that work has ended, and only
    // from the position noted before the request, so earlier commands cannot satisfy the check.
    waitForIdle();
    EXPECT_TRUE(service->commandLog().mid(from).join(' ').contains(QStringLiteral("LoadDiscTitleCovers")));
    screen.settle();
    EXPECT_EQ(wall->wallLayout()->coversPerRowCount(), 2);

    // Spacing that the downloaded covers serve asks nothing.
    wall->wallSettingsCellCoverMarginDidChange(nullptr, 10);
    screen.settle();
    EXPECT_FALSE(screen.overlayShows(QStringLiteral("Reload covers?")));
    EXPECT_EQ(settings().flatWallCoverMargin(), 10);
}

// On the phone the index strip stands over the wall's right edge; the panel's switches and
// minus/plus buttons used to reach under it, and a click on their right ends went to the strip.
TEST_F(WallPanelTest, NoControlOfThePanelLiesUnderTheIndexStrip)
{
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        ScreenHarness screen(ScreenHarness::Device::Phone, theme);
        settings().setSynchronizationCoverSize(3); // no question about bigger covers
        // Settings outlive the screen of the first theme, which ends with titles on and spacing
        // 15. Without these resets the click on the switch in the second pass would turn the
        // titles off, and the plus button would give 20.
        settings().setFlatWallShowItemTitle(false);
        settings().setFlatWallCoverMargin(10);
        FVCollectionItemsWallViewController *wall = showLongWall(screen);
        ASSERT_TRUE(wall);
        platform::CollectionView *grid = wall->wallCollectionView();
        FVSectionIndexView *strip = m_collection->bar().sectionIndexView();
        // With the strip hidden or without width, the overlap checks below would pass without
        // proving anything.
        ASSERT_FALSE(strip->isHidden());
        ASSERT_GT(wall->indexViewWidth(), 0);
        wall->showWallSettingsPanelAnimated(false);
        screen.settle();
        // Converting to null gives window coordinates, the common ground for the strip and the
        // panel's controls, which live in different views. Rectangles that merely share an edge do
        // not count as intersecting.
        const QRectF stripRect = strip->convertRectTo(strip->bounds(), nullptr);
        for (const qint64 rowType : {WallSettingsModel::SectionsHeadersShown, WallSettingsModel::ShowItemTitle,
                                     WallSettingsModel::AlwaysShowHDTitleGraphics, WallSettingsModel::DisplayGraphicalBackground,
                                     WallSettingsModel::CoversPerRowCount, WallSettingsModel::CoverMargin}) {
            platform::View *control = panelControl(grid, rowType);
            ASSERT_TRUE(control) << rowType;
            EXPECT_FALSE(control->convertRectTo(control->bounds(), nullptr).intersects(stripRect))
                << WallSettingsCollectionViewCell::titleForCellWithRowType(rowType).toStdString();
        }
        // Clicks on the right ends reach the switch and the plus button.
        platform::View *titles = panelControl(grid, WallSettingsModel::ShowItemTitle);
        // Two points inside the right edge is where a strip lying over the switch would take the
        // click. The click goes through the window, so it lands on whatever is topmost there.
        screen.clickInWindow(titles, QPointF(titles->bounds().right() - 2, titles->bounds().center().y()));
        screen.settle();
        EXPECT_TRUE(settings().flatWallShowItemTitle());
        platform::View *spacing = panelControl(grid, WallSettingsModel::CoverMargin);
        ASSERT_TRUE(spacing);
        screen.clickInWindow(spacing, QPointF(spacing->bounds().right() - 3, spacing->bounds().center().y()));
        screen.settle();
        // The right end of the control is the plus segment, and one step from 10 is 15.
        EXPECT_EQ(settings().flatWallCoverMargin(), 15);
        EXPECT_TRUE(screen.layoutIsSound());
    }
}

} // namespace
} // namespace filvano::test
