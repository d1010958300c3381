/*
 * Checks the parts of the menu tables: the drawn count badge, the cached section headers, the
 * play-menu header and the main-menu row with its info button. Some tests create a single view and
 * read its geometry or pixels; others put rows on a ScreenHarness so that taps and screenshots
 * work. MenuRowsScreen joins the parts in one table and acts as its own data source and delegate.
 * Device scale, theme and the stored flag of the info button are shared state, so the order in
 * which they are set and views are created matters.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "ui/cells/FVMainMenuTableViewCell.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/CountIndicatorView.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/controls/FVPlayHeaderViewBlack.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QPainter>

namespace {

using filvano::test::ScreenHarness;

struct MenuRowsTest : UiTest {
    void TearDown() override
    {
        // The screen is released before the scale changes back, so nothing on show has to live
        // through the change.
        screen.reset();
        platform::Device::setScale(savedScale);
        UiTest::TearDown();
    }
    std::unique_ptr<ScreenHarness> screen;
    // Read when the fixture is constructed, before a test body can set another scale.
    double savedScale = platform::Device::scale();
};

// Counts its drawing passes.
class CountingBadge : public CountIndicatorView {
public:
    using CountIndicatorView::CountIndicatorView;
    int draws = 0;

protected:
    void draw(QPainter &painter, const QRectF &rect) override
    {
        // Counts first and then draws as usual, so the pixels checked are those of the real badge.
        ++draws;
        CountIndicatorView::draw(painter, rect);
    }
};

// Paints the view into a transparent image, so places it leaves undrawn read as alpha 0. This
// rendering is a drawing pass too, and counts must be compared with that in mind.
QColor pixelAt(QWidget *view, const QPointF &point)
{
    QImage image(view->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view->render(&image);
    return image.pixelColor(point.toPoint());
}

// Main-menu rows with counts and an info button, group rows with the drawn badge, under the
// themed and the play-menu headers.
class MenuRowsScreen : public FVBaseTableViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
public:
    MenuRowsScreen() : FVBaseTableViewController(platform::TableView::Style::Plain) {}
    int numberOfSections(platform::TableView *) override { return 2; }
    // These numbers must match the lengths of the text lists below, because at() does not accept
    // an index past the end.
    int numberOfRowsInSection(platform::TableView *, int section) override { return section == 0 ? 4 : 3; }
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 30; }
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override
    {
        return FVMainMenuTableViewCell::rowHeight;
    }
    platform::View *viewForHeaderInSection(platform::TableView *, int section) override
    {
        // The first header comes from the title cache in headers and follows the theme. The second
        // is built anew on each call and gets its black background here.
        if (section == 0)
            return headers.headerViewForSectionTitle(QStringLiteral("Collection"));
        auto *play = new FVPlayHeaderViewBlack(QRectF(0, 0, 320, 30));
        play->titleLabel()->setText(QStringLiteral("  Groups"));
        play->setBackgroundColor(Qt::black);
        return play;
    }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override
    {
        static const QStringList menu{QStringLiteral("Collection"), QStringLiteral("Wish list"),
                                      QStringLiteral("On order"), QStringLiteral("Settings")};
        static const QStringList counts{QStringLiteral("1,204 / 1,310"), QStringLiteral("12"), QStringLiteral("3"),
                                        QString()};
        static const QStringList groups{QStringLiteral("Blu-ray"), QStringLiteral("DVD"), QStringLiteral("Digital")};
        static const QList<int> groupCounts{142, 1087, 7};
        if (path.section() == 0) {
            auto *row = new FVMainMenuTableViewCell;
            row->mainLabel()->setText(menu.at(path.row()));
            row->countLabel()->setText(counts.at(path.row()));
            row->mainImageView()->setImage(platform::Image::named(QStringLiteral("BulletGreen")));
            // The last menu entry has an empty count, so its right side is collapsed instead of
            // showing an empty label.
            row->setRightContainerViewHidden(counts.at(path.row()).isEmpty());
            return row;
        }
        auto *row = new FVBaseTableViewCell;
        row->textLabel()->setText(groups.at(path.row()));
        row->textLabel()->setTextColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
        // The area is wider than a short badge needs. The badge draws itself at the right end, so
        // the numbers line up from row to row.
        auto *badge = new CountIndicatorView(QRectF(0, 0, 60, FVMainMenuTableViewCell::rowHeight));
        badge->setNumberValue(groupCounts.at(path.row()));
        row->setAccessoryView(badge);
        return row;
    }
    // Never shown as a table; it only makes and keeps the section headers.
    FVMoviesTableView headers;

protected:
    // The base class runs first, before the table is used. The theme method is then called by
    // hand, so the colours are applied without waiting for a theme change.
    void viewDidLoad() override
    {
        FVBaseTableViewController::viewDidLoad();
        tableView()->setDataSource(this);
        tableView()->setDelegate(this);
        applicationThemeDidChange();
    }
};

} // namespace

TEST_F(MenuRowsTest, BadgeGeometryNumberAndRedraws)
{
    // A text 7.2 wide gets the least width of 28. The badge sits at the right end, 100 - 28 = 72,
    // and is centred vertically, (44 - 18) / 2 = 13. A text of 29.6 is past that minimum and gives
    // 40.
    EXPECT_EQ(CountIndicatorView::badgeRect(QRectF(0, 0, 100, 44), QSizeF(7.2, 15.5)), QRectF(72, 13, 28, 18));
    EXPECT_EQ(CountIndicatorView::badgeRect(QRectF(0, 0, 100, 44), QSizeF(29.6, 15.5)).width(), 40);

    CountIndicatorView badge;
    EXPECT_EQ(badge.frame(), QRectF(0, 0, 28, 18));
    // The number is read from the start of the text: leading spaces are skipped, a sign is
    // accepted and reading stops at the first other character. Text without leading digits counts
    // as 0.
    const QList<std::pair<QString, qint64>> numbers{{"  42 titles", 42}, {"-3", -3}, {"+8", 8}, {"none", 0}, {"", 0}};
    for (const auto &[text, number] : numbers) {
        badge.setText(text);
        EXPECT_EQ(badge.numberValue(), number) << qPrintable(text);
    }

    CountingBadge shown(QRectF(0, 0, 100, 44));
    shown.show();
    platform::EventSimulator::drainMainQueue();
    // This point is the centre of the smallest badge: 72 + 14 across and 13 + 9 down.
    EXPECT_EQ(pixelAt(&shown, QPointF(86, 22)).alpha(), 0) << "empty text draws nothing";
    shown.setNumberValue(0);
    EXPECT_EQ(pixelAt(&shown, QPointF(86, 22)).alpha(), 0) << "zero draws nothing";
    platform::EventSimulator::drainMainQueue();
    // Taken after the pixel checks and another drain, so that neither their rendering nor a
    // pending repaint is counted against setText().
    const int before = shown.draws;
    shown.setText(QStringLiteral("7"));
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(shown.draws, before) << "setText stores only";
    // The text already says 7, yet this call still has to ask for a repaint.
    shown.setNumberValue(7);
    platform::EventSimulator::drainMainQueue();
    EXPECT_GT(shown.draws, before);
    // Two points inside the left edge at 72, beside the centred digit, so it tests the badge's
    // fill and not the text.
    EXPECT_EQ(pixelAt(&shown, QPointF(74, 22)).alpha(), 255);
}

TEST_F(MenuRowsTest, HeadersAreKeptPerTitleAndRenewedAfterAThemeChange)
{
    FVMoviesTableView table;
    // A null title gives no header, so callers must expect a null pointer.
    EXPECT_EQ(table.headerViewForSectionTitle(QString()), nullptr);
    FVHeaderView *drama = table.headerViewForSectionTitle(QStringLiteral("D"));
    ASSERT_TRUE(drama);
    EXPECT_EQ(table.headerViewForSectionTitle(QStringLiteral("D")), drama);
    EXPECT_NE(table.headerViewForSectionTitle(QStringLiteral("E")), drama);
    EXPECT_EQ(drama->label()->text(), QStringLiteral("D"));

    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    FVHeaderView *renewed = table.headerViewForSectionTitle(QStringLiteral("D"));
    // The cached header belongs to the old theme. Asking again for the same title is what renews
    // it; the theme change alone hands out nothing.
    EXPECT_NE(renewed, drama);
    EXPECT_EQ(renewed->backgroundColor(), themeColor("kFVHeaderViewBackgroundColor", FVThemeManager::blackTheme));
    EXPECT_EQ(renewed->label()->textColor(), themeColor("kFVMainTintColor", FVThemeManager::blackTheme));
    table.clearSectionCache();
    // Clearing the cache also forces a new header, this time with the theme unchanged.
    EXPECT_NE(table.headerViewForSectionTitle(QStringLiteral("D")), renewed);

    FVHeaderView shifted(QRectF(0, 0, 300, 30), 20);
    // The second argument moves the label to the right without making it narrower, so it reaches
    // 20 points past the header. Resizing keeps that shift.
    EXPECT_EQ(shifted.label()->frame(), QRectF(20, 0, 300, 30));
    shifted.setFrame(QRectF(0, 0, 400, 40));
    EXPECT_EQ(shifted.label()->frame(), QRectF(20, 0, 400, 40));
}

TEST_F(MenuRowsTest, PlayHeaderDrawsTheBlackThemeLineUnderTheWhiteTheme)
{
    platform::Device::setScale(2);
    FVPlayHeaderViewBlack header(QRectF(0, 0, 320, 30));
    header.layoutIfNeeded();
    // At scale 2 one pixel is half a point, so the line is 0.5 high and starts at 29.5. The title
    // gets the rest of the 30 points.
    EXPECT_EQ(header.bottomLine()->frame(), QRectF(0, 29.5, 320, 0.5));
    EXPECT_EQ(header.titleLabel()->frame(), QRectF(0, 0, 320, 29.5));
    EXPECT_EQ(header.bottomLine()->backgroundColor(), themeColor("kFVLineSeparatorColor", FVThemeManager::blackTheme));
    // Guards the check above, which would prove nothing if both themes used the same line colour.
    EXPECT_NE(themeColor("kFVLineSeparatorColor", FVThemeManager::blackTheme),
              themeColor("kFVLineSeparatorColor", FVThemeManager::whiteTheme));
}

TEST_F(MenuRowsTest, CountInfoButtonShowsOnceAndTheCountsCollapse)
{
    screen = std::make_unique<ScreenHarness>();
    screen->show(new platform::ViewController);
    auto *row = new FVMainMenuTableViewCell;
    row->setFrame(QRectF(0, 0, 320, 44));
    screen->window().rootViewController()->view()->addSubview(row);
    row->countLabel()->setText(QStringLiteral("12"));
    row->layoutIfNeeded();
    // The button must be visible at first, or the later check that a tap hides it would pass for
    // the wrong reason.
    ASSERT_FALSE(row->countInfoButtonContainer()->isHidden());
    const double fullWidth = row->rightContainerView()->frame().width();
    row->setRightContainerViewHidden(true);
    // The width changes in the layout pass, so each switch of the container is followed by one
    // before the frame is read.
    row->layoutIfNeeded();
    EXPECT_EQ(row->rightContainerView()->frame().width(), 0);
    row->setRightContainerViewHidden(false);
    row->layoutIfNeeded();
    EXPECT_EQ(row->rightContainerView()->frame().width(), fullWidth);

    screen->tap(row->countInfoButton());
    // One tap does three things: it stores that the button has been used, hides it in this row and
    // opens the explanation.
    EXPECT_TRUE(defaults().countInfoButtonShownInMainMenu());
    EXPECT_TRUE(row->countInfoButtonContainer()->isHidden());
    EXPECT_TRUE(screen->overlayShows(QStringLiteral("Two title counts are displayed")));
    EXPECT_TRUE(screen->tapOverlayButton());
    // A row built afterwards reads the stored flag and starts with the button hidden.
    FVMainMenuTableViewCell later;
    EXPECT_TRUE(later.countInfoButtonContainer()->isHidden());
}

TEST_F(MenuRowsTest, CountInfoButtonNeverShowsOnTheFourInchPhone)
{
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::SmallPhone);
    // With the flag still unset, the small device is the only reason left for hiding the button.
    ASSERT_FALSE(defaults().countInfoButtonShownInMainMenu());
    FVMainMenuTableViewCell row;
    EXPECT_TRUE(row.countInfoButtonContainer()->isHidden());
    screen->setDevice(ScreenHarness::Device::Phone);
    // A second row is built after the device change, and with the flag still unset it shows the
    // button.
    FVMainMenuTableViewCell larger;
    EXPECT_FALSE(larger.countInfoButtonContainer()->isHidden());
}

TEST_F(MenuRowsTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // Releases the last screen before the next is built, so two harnesses never exist
            // together.
            screen.reset();
            screen = std::make_unique<ScreenHarness>(device, theme);
            screen->show(new MenuRowsScreen);
            screen->saveScreenshot(QStringLiteral("menu-rows"));
        }
}
