/*
 * Presents action sheets and popovers through a harness, feeds them simulated taps, drags and
 * keys, and checks what is on screen and which index came back. The fixture puts a fresh backdrop
 * screen into the harness, show() raises a sheet over it, and the sheet's callback appends to a
 * shared list. Tests compare that list whole, so a doubled report fails as surely as a missing
 * one. Rows are numbered from 0 and cancel is the row count plus one. Results are read after
 * settling the harness or advancing its clock.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "ui/cells/FVActionSheetViewControllerCell.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QColor>
#include <QImage>
#include <QPointer>

namespace {

using filvano::test::ScreenHarness;
using Mode = FVActionSheetMode;
using Style = FVActionSheetStyle;
constexpr qint64 notFound = FVActionSheetViewController::NSNotFound;
constexpr auto defaultMode = Mode::FVActionSheetModeDefault;
constexpr auto singleChoice = Mode::FVActionSheetModeSingleChoice;
constexpr auto sheetStyle = Style::FVActionSheetStyleSheet;
constexpr auto popoverStyle = Style::FVActionSheetStylePopover;

// SetUp already opens a white phone without animation, so a test calls open() only when it needs
// another device, theme or timing. The presenter and sheets taken from the earlier screen are out
// of date after that call.
struct ActionSheetTest : UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        open();
    }
    void TearDown() override
    {
        screen.reset();
        UiTest::TearDown();
    }
    void open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
              ScreenHarness::Theme theme = ScreenHarness::Theme::White, bool animated = false)
    {
        // Assigning alone would build the new harness while the old one still existed, since
        // make_unique runs before the old pointer is let go.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme, animated);
        // Replaced on each open, while reported keeps its contents; a test that opens again
        // between reports has to clear the list itself.
        presenter = new BackdropController;
        screen->show(presenter);
    }
    // Returns the sheet once the harness has settled, so the caller finds it at rest. Leaving
    // style out takes styleByDevice(), which gives a popover on the tablet; naming a style forces
    // it on either device.
    FVActionSheetViewController *show(const QString &title, const QString &cancel, const QString &destructive,
                                      const QStringList &others, Mode mode = defaultMode,
                                      std::optional<Style> style = std::nullopt)
    {
        // The callback runs after show() has returned, when something is tapped, so it writes to a
        // member of the fixture and not to a local.
        auto *sheet = FVActionSheetViewController::currentActionSheetWithTitle(
            title, cancel, destructive, others, presenter, presenter->view(), QRectF(), mode,
            platform::PopoverPresentation::ArrowUp, style.value_or(FVActionSheetViewController::styleByDevice()),
            [this](qint64 index) { reported << index; });
        screen->settle();
        return sheet;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own check
    // of what was reported.
    void tapRow(FVActionSheetViewController *sheet, int row)
    {
        FVActionSheetViewControllerCell *rowCell = cell(sheet, row);
        ASSERT_TRUE(rowCell);
        screen->tap(rowCell);
        screen->settle();
    }
    // Null when the table hands back no cell, or one of another class.
    FVActionSheetViewControllerCell *cell(FVActionSheetViewController *sheet, int row) const
    {
        return qobject_cast<FVActionSheetViewControllerCell *>(
            sheet->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
    }

    std::unique_ptr<ScreenHarness> screen;
    platform::ViewController *presenter = nullptr;
    QList<qint64> reported;
};

} // namespace

TEST_F(ActionSheetTest, IndexesFollowTheRowsThatWereMade)
{
    struct Case {
        const char *name;
        QStringList others;
        QString cancel;
        QString destructive;
        Mode mode;
        Style style;
        // Rows include the destructive one but not cancel: two others plus Delete give 3, with
        // Delete at 2 and cancel at 3 + 1 = 4.
        int rows;
        qint64 destructiveIndex;
        qint64 cancelIndex;
    };
    const QString cancel = QStringLiteral("Cancel");
    const QString remove = QStringLiteral("Delete");
    // An empty title makes no row and takes no number, so Edit, empty, Share gives 2 rows and
    // cancel 3, not 4. Without rows cancel is still 1. A default-mode popover drops its cancel
    // button even when given a title for it, while a single-choice one keeps it.
    const QList<Case> cases{
        {"two others, destructive and cancel", {"Edit", "Share"}, cancel, remove, defaultMode, sheetStyle, 3, 2, 4},
        {"empty title skipped", {"Edit", "", "Share"}, cancel, {}, defaultMode, sheetStyle, 2, notFound, 3},
        {"cancel only", {}, cancel, {}, defaultMode, sheetStyle, 0, notFound, 1},
        {"no cancel title", {"Edit"}, {}, remove, defaultMode, sheetStyle, 2, 1, notFound},
        {"popover in default mode has no cancel button", {"Edit"}, cancel, {}, defaultMode, popoverStyle, 1, notFound,
         notFound},
        {"popover choosing one keeps cancel", {"Edit"}, cancel, {}, singleChoice, popoverStyle, 1, notFound, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built directly and not presented, with an empty callback: the numbering is already
        // complete after construction.
        FVActionSheetViewController sheet(QString(), c.cancel, c.destructive, c.others,
                                          platform::PopoverPresentation::ArrowUp, c.mode, c.style, QSizeF(), {});
        EXPECT_EQ(sheet.content().value(0).size(), c.rows);
        EXPECT_EQ(sheet.destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet.cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet.cancelButton() != nullptr, c.cancelIndex != notFound);
        EXPECT_TRUE(sheet.buttonTitleAtIndex(-1).isNull());
        // Titles are looked up among the rows only. In the first case 4 is a real cancel index and
        // still yields a null string.
        EXPECT_TRUE(sheet.buttonTitleAtIndex(c.cancelIndex).isNull());
        EXPECT_TRUE(sheet.buttonTitleAtIndex(notFound).isNull());
    }
    // Titles follow the closed-up numbering too: with the blank gone, Share moves from 2 to 1 and
    // Delete from 3 to 2.
    FVActionSheetViewController skipped(QString(), cancel, remove, {"Edit", "", "Share"});
    EXPECT_EQ(skipped.buttonTitleAtIndex(1), QStringLiteral("Share"));
    EXPECT_EQ(skipped.buttonTitleAtIndex(2), remove);
}

TEST_F(ActionSheetTest, PhoneSheetSlidesUpInTheActionSheetLevelAndReportsTheTappedRow)
{
    auto *sheet = show(QStringLiteral("Title options"), QStringLiteral("Cancel"), QStringLiteral("Delete"),
                       {QStringLiteral("Edit"), QStringLiteral("Share")});
    ASSERT_TRUE(sheet->actionWindow());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(screen->window().levelOf(sheet->actionWindow()), platform::Window::LevelActionSheet);
    EXPECT_EQ(sheet->backgroundView()->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.4f));
    EXPECT_EQ(sheet->animationContainerView()->frame(), sheet->view()->bounds());
    // Ten points from the sides and the bottom, the cancel button ten points below the rows.
    const QRectF window = screen->window().bounds();
    // Button height 44 plus margin 10 puts its top 54 above the window's lower edge; a further gap
    // of 10 ends the rows at 64.
    EXPECT_EQ(sheet->cancelContainerView()->frame(), QRectF(10, window.height() - 54, window.width() - 20, 44));
    EXPECT_EQ(sheet->optionsContainerView()->frame().bottom(), window.height() - 64);
    EXPECT_EQ(cell(sheet, 2)->textLabel()->textColor(), themeColor("kFVMainRedColor", FVThemeManager::whiteTheme));
    EXPECT_EQ(cell(sheet, 0)->textLabel()->textColor(), themeColor("kFVMainTintColor", FVThemeManager::whiteTheme));

    // A QPointer turns null when its object is destroyed, so it can still be asked about the sheet
    // once the raw pointer has gone stale.
    QPointer<FVActionSheetViewController> watch(sheet);
    tapRow(sheet, 1);
    EXPECT_EQ(reported, QList<qint64>{1});
    EXPECT_EQ(screen->window().topOverlay(), nullptr);
    // The overlay must be gone before this; the object itself has until the main queue has run,
    // which leaves room for a deferred delete.
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ActionSheetTest, ArmedTouchOnTheDimCancelsAndAMovedOneDoesNot)
{
    auto *sheet = show({}, QStringLiteral("Cancel"), {}, {});
    ASSERT_EQ(sheet->cancelButtonIndex(), 1);
    platform::View *dim = sheet->animationContainerView();
    // The drag and the tap below begin at the same point, so it is the movement, not the place,
    // that keeps this one from cancelling.
    screen->drag(dim, QPointF(100, 100), QPointF(100, 300));
    screen->settle();
    EXPECT_TRUE(reported.isEmpty());
    ASSERT_TRUE(sheet->isVisible());
    screen->tap(dim, QPointF(100, 100));
    screen->settle();
    EXPECT_EQ(reported, QList<qint64>{1});
    EXPECT_EQ(screen->window().topOverlay(), nullptr);
}

TEST_F(ActionSheetTest, TabletPopoverCancelledOutsideReportsNotFound)
{
    open(ScreenHarness::Device::Tablet);
    // One row would make the cancel index 2, but a default-mode popover has no cancel button.
    // Dismissing it from outside therefore has no index to give.
    auto *sheet = show({}, QStringLiteral("Cancel"), {}, {QStringLiteral("Edit")});
    ASSERT_EQ(sheet->actionSheetStyle(), popoverStyle);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->cancelButton());
    screen->tap(&screen->window(), QPointF(20, screen->window().bounds().height() - 20));
    screen->settle();
    EXPECT_EQ(reported, QList<qint64>{notFound});
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// Escape cancels what is on top, as a tap beside a sheet or outside a popover would.
TEST_F(ActionSheetTest, EscapeCancelsTheSheetOrThePopover)
{
    const struct {
        ScreenHarness::Device device;
        bool popover; // a popover reports "not found", a sheet its cancel index
    } cases[] = {{ScreenHarness::Device::Phone, false}, {ScreenHarness::Device::Tablet, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.device));
        open(c.device);
        // open() leaves the list alone, so the phone's report would still be in it on the tablet
        // pass.
        reported.clear();
        auto *sheet = show({}, QStringLiteral("Cancel"), {}, {QStringLiteral("Edit")});
        // Read before the key press, since closing may destroy the sheet. On the phone one row
        // gives 1 + 1 = 2.
        const qint64 expected = c.popover ? notFound : sheet->cancelButtonIndex();
        platform::EventSimulator::pressKey(&screen->window(), Qt::Key_Escape);
        screen->settle();
        EXPECT_EQ(reported, QList<qint64>{expected});
        EXPECT_EQ(screen->window().topOverlay(), nullptr);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        // Nothing left on top: the key does nothing.
        platform::EventSimulator::pressKey(&screen->window(), Qt::Key_Escape);
        screen->settle();
        EXPECT_EQ(reported.size(), 1);
    }
}

TEST_F(ActionSheetTest, PopoverIs320WideAndAsHighAsItsRowsAndCancel)
{
    // Single choice, because a default-mode popover would have no cancel to add to the height.
    // Three rows of 44 make 132, and 54 more for cancel make 186; the options container by itself
    // stays at 132.
    FVActionSheetViewController sheet(QString(), QStringLiteral("Cancel"), QString(), {"A", "B", "C"},
                                      platform::PopoverPresentation::ArrowUp, singleChoice, popoverStyle, QSizeF(), {});
    EXPECT_EQ(sheet.preferredContentSize(), QSizeF(320, 3 * 44 + 54));
    EXPECT_EQ(sheet.calculateOptionsContainerViewSizeWithWidth(320), QSizeF(320, 3 * 44));
}

TEST_F(ActionSheetTest, SingleChoiceMarksReportsAtOnceAndOnlyCancelCloses)
{
    // Row 0 starts out selected, so tapping it changes nothing and reports nothing. Tapping row 2
    // reports at once and moves the mark with the sheet still up; cancel then adds 3 + 1 = 4.
    auto *sheet = show({}, QStringLiteral("Cancel"), {}, {"Title", "Year", "Rating"}, singleChoice);
    EXPECT_EQ(sheet->selectedButtonIndex(), 0);
    EXPECT_TRUE(cell(sheet, 0)->isSelected());
    tapRow(sheet, 0);
    EXPECT_TRUE(reported.isEmpty());
    tapRow(sheet, 2);
    EXPECT_EQ(reported, QList<qint64>{2});
    EXPECT_EQ(sheet->selectedButtonIndex(), 2);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->tableView()->indexPathForSelectedRow(), platform::IndexPath(0, 2));
    screen->tap(sheet->cancelButton());
    screen->settle();
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(reported, (QList<qint64>{2, 4}));
    EXPECT_EQ(screen->window().topOverlay(), nullptr);
}

TEST_F(ActionSheetTest, WithoutHideOnSelectARowReportsAndTheSheetStays)
{
    auto *sheet = show({}, QStringLiteral("Cancel"), {}, {"Edit", "Share"});
    // Set when the sheet is already up, so the flag has to take effect at the tap. Cancel closes
    // regardless and reports 2 + 1 = 3.
    sheet->setShouldHideOnSelect(false);
    tapRow(sheet, 1);
    EXPECT_EQ(reported, QList<qint64>{1});
    EXPECT_TRUE(sheet->isVisible());
    screen->tap(sheet->cancelButton());
    screen->settle();
    EXPECT_EQ(reported, (QList<qint64>{1, 3}));
    EXPECT_FALSE(screen->window().topOverlay());
}

// A second Cancel during the slide-down used to report the cancel index twice.
TEST_F(ActionSheetTest, ClosingRequestWhileClosingDoesNothing)
{
    // Three requests come back to back with no settling between them. The first wins with cancel
    // index 2, and the row 0 asked for last must not be reported either. The sheet has to outlive
    // its first closing call, because the pointer is used again straight away.
    auto *sheet = show({}, QStringLiteral("Cancel"), {}, {"Edit"});
    sheet->cancelButtonDidTouch();
    sheet->cancelButtonDidTouch();
    sheet->dismissWithClickedButtonIndex(0, true);
    screen->settle();
    EXPECT_EQ(reported, QList<qint64>{2});
    EXPECT_EQ(screen->window().topOverlay(), nullptr);
}

// With animations on, a Cancel tapped again during the slide-down neither reports twice nor
// leaves the dim up.
TEST_F(ActionSheetTest, AnimatedDoubleCancelClosesOnce)
{
    open(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    // Made without show(), which settles and would run past the slide measured here.
    auto *sheet = FVActionSheetViewController::currentActionSheetWithTitle(
        {}, QStringLiteral("Cancel"), {}, {QStringLiteral("Edit")}, presenter, presenter->view(), QRectF(),
        [this](qint64 index) { reported << index; });
    const double height = sheet->view()->bounds().height();
    // The slide waits 0.1 s, then takes 0.3 s.
    screen->advance(90);
    EXPECT_EQ(sheet->animationContainerView()->presentationFrame().y(), height);
    EXPECT_EQ(sheet->backgroundView()->presentationAlpha(), 0);
    // Now at 250 ms, 150 into the 300 ms slide. Only strict bounds are checked, so the test does
    // not depend on the easing curve. The next step reaches 410 ms, just past the end at 400.
    screen->advance(160);
    EXPECT_GT(sheet->animationContainerView()->presentationFrame().y(), 0);
    EXPECT_LT(sheet->animationContainerView()->presentationFrame().y(), height);
    screen->advance(160);
    EXPECT_EQ(sheet->animationContainerView()->presentationFrame().y(), 0);
    EXPECT_EQ(sheet->backgroundView()->presentationAlpha(), 1);

    QPointer<FVActionSheetViewController> alive(sheet);
    screen->tap(sheet->cancelButton());
    // Far enough for closing to have begun but not ended. The assertion also guards the next tap,
    // which takes the button from the sheet.
    screen->advance(100);
    ASSERT_TRUE(alive);
    screen->tap(sheet->cancelButton());
    screen->advance(500);
    EXPECT_EQ(reported, QList<qint64>{2});
    EXPECT_EQ(screen->window().topOverlay(), nullptr);
    EXPECT_FALSE(alive);
}

TEST_F(ActionSheetTest, HairlinesFollowWhetherTheRowsScroll)
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("Choice %1").arg(i);
    auto *scrolling = show({}, QStringLiteral("Cancel"), {}, many);
    ASSERT_TRUE(scrolling->tableView()->isScrollEnabled());
    // When the rows scroll, the first one draws a line along its top and the last one along its
    // bottom, on the normal and on the selected background alike.
    EXPECT_FALSE(cell(scrolling, 0)->fullLineTop()->isHidden());
    EXPECT_FALSE(cell(scrolling, 0)->fullLineTopSelected()->isHidden());
    EXPECT_TRUE(cell(scrolling, 0)->fullLineBottom()->isHidden());
    // Content height minus visible height is the furthest offset, which brings row 29 into view.
    // Layout has to run before its cell is asked for.
    scrolling->tableView()->setContentOffset(QPointF(0, scrolling->tableView()->contentSize().height()
                                                            - scrolling->tableView()->bounds().height()));
    scrolling->tableView()->layoutIfNeeded();
    ASSERT_TRUE(cell(scrolling, 29));
    EXPECT_FALSE(cell(scrolling, 29)->fullLineBottom()->isHidden());
    EXPECT_FALSE(cell(scrolling, 29)->fullLineBottomSelected()->isHidden());
    scrolling->dismissWithClickedButtonIndex(scrolling->cancelButtonIndex(), false);
    screen->settle();

    auto *still = show({}, QStringLiteral("Cancel"), {}, {"Edit", "Share"});
    ASSERT_FALSE(still->tableView()->isScrollEnabled());
    EXPECT_TRUE(cell(still, 0)->fullLineTop()->isHidden()); // no heading above the first row
    // The separator between two rows is the lower row's top line, so row 1 shows one while its
    // bottom line stays hidden in a sheet that does not scroll.
    EXPECT_FALSE(cell(still, 1)->fullLineTop()->isHidden());
    EXPECT_TRUE(cell(still, 1)->fullLineBottom()->isHidden());
    still->dismissWithClickedButtonIndex(still->cancelButtonIndex(), false);
    screen->settle();

    // A heading gives row 0 something to be parted from, so its top line appears without any
    // scrolling.
    auto *headed = show(QStringLiteral("Sort by"), QStringLiteral("Cancel"), {}, {"Edit", "Share"});
    EXPECT_FALSE(cell(headed, 0)->fullLineTop()->isHidden());
}

// Makes pictures, not checks: two devices by two themes by two styles, eight in all. Both styles
// are named outright so that each device shows both, and the popover uses single choice because
// that keeps its cancel button.
TEST_F(ActionSheetTest, Screenshots)
{
    const QStringList others{QStringLiteral("Add to collection"), QStringLiteral("Add to wish list"),
                             QStringLiteral("Share")};
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            open(device, theme);
            auto *sheet = show(QStringLiteral("What do you want to do with this title?"), QStringLiteral("Cancel"),
                               QStringLiteral("Remove"), others, defaultMode, sheetStyle);
            screen->saveScreenshot(QStringLiteral("action-sheet"));
            sheet->cancelButtonDidTouch();
            screen->settle();
            show({}, QStringLiteral("Cancel"), {}, others, singleChoice, popoverStyle);
            screen->saveScreenshot(QStringLiteral("action-sheet-popover"));
        }
    }
}

// The rows of a tablet popover showed a line of what lay behind the popover under each
// separator: the hidden selection background's line was left out as opaque, with what lay
// beneath it, while its translucent parent drew nothing there.
TEST_F(ActionSheetTest, APopoversRowsHideWhatLiesBehindIt)
{
    // On a screen of one pixel a point, where a hairline is a whole pixel.
    const double scale = platform::Device::scale();
    platform::Device::setScale(1);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::Black ? "black" : "white");
        open(ScreenHarness::Device::Tablet, theme, true);
        // Set again after open(), so that 1 holds for the sheet whatever building a harness did to
        // the scale.
        platform::Device::setScale(1);
        presenter->view()->setBackgroundColor(Qt::magenta);
        // findChildren() goes down the whole tree; with the backdrop's children hidden, plain
        // magenta is left behind the popover.
        for (platform::View *backdrop : presenter->view()->findChildren<platform::View *>())
            backdrop->setHidden(true);
        QStringList kinds;
        for (int i = 0; i < 20; ++i)
            kinds << QStringLiteral("Kind %1").arg(i);
        auto *sheet = show({}, QStringLiteral("Cancel"), {}, kinds, defaultMode, popoverStyle);
        ASSERT_EQ(sheet->actionSheetStyle(), popoverStyle);
        platform::TableView *table = sheet->tableView();
        // Converted to window coordinates because the grab is taken from the window, where popover
        // and backdrop are drawn together.
        const QRect rows = table->convertRectTo(table->bounds(), &screen->window()).toRect();
        const QImage shot = screen->window().grab(rows).toImage();
        // Neither theme draws a sheet in anything near magenta.
        int showingThrough = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // True adds 1. An even blend of magenta and white is about (255, 127, 255) and
                // counts; white, black and greys have equal channels and do not.
                showingThrough += c.red() > c.green() + 60 && c.blue() > c.green() + 60;
            }
        EXPECT_EQ(showingThrough, 0);
        EXPECT_TRUE(screen->layoutIsSound());
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        screen->settle();
    }
    // The scale is static on Device and not tied to this harness, so it would otherwise outlast
    // the test.
    platform::Device::setScale(scale);
}
