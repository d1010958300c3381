/*
 * Takes the statistics flow through its screens: the action sheet that lists the kinds, the
 * draggable panel laid over it, and the chart screen inside that panel. Tests of the whole flow
 * call open(), which shows a plain host and builds a StatisticsMenu on it; startStatisticFlow()
 * must then put up the sheet before a kind can be chosen. Tests of the charts alone use
 * screenOf(), which shows a StatisticViewController without a menu. The tables are filled before a
 * chart screen is made, and settle() runs between an action and its checks so that they see the
 * finished state.
 */
#include "StatisticsFixture.h"

#include "ScreenHarness.h"
#include "platform/devices/ShareService.h"
#include "platform/foundation/Paths.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "statistics/StatisticInteractor.h"
#include "statistics/StatisticViewController.h"
#include "statistics/StatisticsMenu.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

// Takes the place of the platform's share service and reports success at once. A picture and its
// name are stored at the same index of the two lists. The test installs it by address with
// setShared(), and TearDown sets that back to null.
class RecordingShareService : public platform::ShareService {
public:
    QList<QImage> images;
    QStringList names;
    Result shareImage(const QImage &image, const QString &name) override
    {
        images << image;
        names << name;
        return {true, QStringLiteral("shared"), QString()};
    }
};

// The screen the kind menu is shown from.
class Host : public platform::ViewController {
protected:
    void loadView() override
    {
        auto *root = new platform::View;
        root->setBackgroundColor(QColor(230, 230, 235));
        setView(root);
    }
};

class StatisticScreenTest : public StatisticsFixture {
protected:
    // Rebuilds the harness, the host and the menu, so one test can go through several devices and
    // themes. The count in reselections is not set back and runs on over repeated calls.
    void open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
              ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // The old harness puts the device back when it goes: it goes first.
        menu.reset();
        harness.reset();
        harness = std::make_unique<ScreenHarness>(device, theme);
        host = new Host;
        harness->show(host);
        // Counts how often the menu hands control back to its owner: once after the sheet is
        // closed, and not at all when a closed panel merely uncovers the sheet.
        menu = std::make_unique<StatisticsMenu>(host, [this] { ++reselections; });
    }

    // A statistic screen of its own in the window, without the menu.
    StatisticViewController *screenOf(StatisticType type)
    {
        harness.reset();
        harness = std::make_unique<ScreenHarness>();
        // The database and the theme manager are passed by pointer and have to outlive the screen.
        StatisticViewController *screen = StatisticViewController::instantiate({&db(), &FVThemeManager::sharedManager(), type});
        harness->show(screen);
        return screen;
    }

    // Charts taller than a short panel, as the overlay shows it at first.
    StatisticViewController *shortPanel()
    {
        fillForPictures();
        StatisticViewController *screen = screenOf(StatisticType::discTitleFormats);
        // 300 points is less than the charts need. The tests that use this panel assert so first,
        // because without an overflow there would be nothing to scroll or to lock. The layout is
        // forced here so that the sizes are right on return.
        screen->view()->setFrame(QRectF(0, 0, 390, 300));
        screen->view()->layoutIfNeeded();
        return screen;
    }

    // Two years of purchases and watches in every format, for pictures worth looking at.
    void fillForPictures()
    {
        // Blu-ray appears twice among the five entries, so of 60 discs it gets 24 and the other
        // three formats 12 each.
        const qint64 types[] = {typeId("DVD"), typeId("Blu-ray"), typeId("4K Ultra HD"), typeId("Blu-ray"), typeId("HD DVD")};
        QStringList discs, events;
        for (int i = 1; i <= 60; ++i) {
            // Discs 1 to 30 fall in 2024 and 31 to 60 in 2025. The month runs through 1 to 12, and
            // the day is at most 27, so the date exists in any month. For i = 31 the year is 2024
            // + 1, the month 1 + 217 % 12 = 2 and the day 1 + 4 = 5: 5 February 2025.
            const qint64 date = utc(2024 + (i - 1) / 30, 1 + (i * 7) % 12, 1 + i % 27);
            // The ids run from 101 to 160 and the running times lie between 80 and 149.
            discs << QStringLiteral("(%1, %2, %3, %4)").arg(100 + i).arg(types[i % 5]).arg(date).arg(80 + (i * 13) % 70);
            // Each disc is watched once, 0 to 39 days after its purchase; 86400 is the number of
            // seconds in a day. The disc id repeats the 100 + i from above, which ties the event
            // to its disc.
            events << QStringLiteral("(%1, %2)").arg(date + 86400 * (i % 40)).arg(100 + i);
        }
        run(QStringLiteral("INSERT INTO disc_items (ROWID, disc_item_type_id, _purchase_date, running_time) VALUES ")
            + discs.join(QLatin1Char(',')));
        run(QStringLiteral("INSERT INTO watched_events (date, disc_item_id) VALUES ") + events.join(QLatin1Char(',')));
        // Of the ids 101 to 160 this marks six: 108, 117, 126, 135, 144 and 153.
        run(QStringLiteral("UPDATE disc_items SET is3D = 1 WHERE ROWID % 9 = 0"));
    }

    void TearDown() override
    {
        // The menu was built on the host that the harness shows, so it goes before the window
        // does.
        menu.reset();
        harness.reset();
        platform::ShareService::setShared(nullptr);
        StatisticsFixture::TearDown();
    }

    std::unique_ptr<ScreenHarness> harness;
    // Null until open() is called, and replaced by each further call; the harness is given the
    // controller to show.
    Host *host = nullptr;
    std::unique_ptr<StatisticsMenu> menu;
    int reselections = 0;
};

TEST_F(StatisticScreenTest, EachKindShowsItsOwnParts)
{
    fillCatalogue();
    // One row for each combination of parts under test. The checks negate isHidden(), so true in a
    // column means that the part is on screen.
    const struct {
        StatisticType type;
        bool heading, subtitle, pie, line, description;
    } cases[] = {
        {StatisticType::categories, true, false, true, false, false},
        {StatisticType::discTitleReleaseCountry, false, false, true, false, true},
        {StatisticType::watchHours, true, false, false, true, true},
        {StatisticType::discTitleFormats, true, true, true, true, false},
        {StatisticType::purchasePrice, true, true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(StatisticTypes::title(c.type).toStdString());
        StatisticViewController *screen = screenOf(c.type);
        EXPECT_EQ(!screen->topTitleLabelContainer()->isHidden(), c.heading);
        EXPECT_EQ(!screen->topSubtitleLabel()->isHidden(), c.subtitle);
        // Heading and subtitle share this container, which may be hidden only when both are
        // missing, as for discTitleReleaseCountry; otherwise it would leave an empty strip or hide
        // a label that is needed.
        EXPECT_EQ(!screen->topLabelsContainer()->isHidden(), c.heading || c.subtitle);
        EXPECT_EQ(!screen->pieChartViewContainer()->isHidden(), c.pie);
        EXPECT_EQ(!screen->lineChartViewContainer()->isHidden(), c.line);
        EXPECT_EQ(!screen->bottomLabelsContainer()->isHidden(), c.description);
        if (c.heading) {
            EXPECT_EQ(screen->topTitleLabel()->text(), StatisticTypes::title(c.type));
        }
    }
}

TEST_F(StatisticScreenTest, TheSharedPictureHoldsHeadingChartsAndLogo)
{
    fillCatalogue();
    StatisticViewController *screen = screenOf(StatisticType::discTitleFormats);
    // The picture is made of two areas, the labels on top and the charts, and the heights expected
    // below are built on their sum.
    const double areas = screen->topLabelsContainer()->bounds().height() + screen->chartsSnapshotContainer()->bounds().height();
    ASSERT_GT(areas, 0);

    const QImage plain = screen->sharePicture(platform::Image());
    // The image counts device pixels, so dividing by the ratio gives points. 40 points of margin
    // are added, and the sum is rounded up to a whole number: areas of 500.4 give 541.
    EXPECT_DOUBLE_EQ(plain.height() / plain.devicePixelRatio(), std::ceil(areas + 40));
    EXPECT_DOUBLE_EQ(plain.width() / plain.devicePixelRatio(), screen->view()->bounds().width());
    // Without the logo the bottom margin is bare background: no "Shared from".
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor);
    const int bottom = plain.height() - 1;
    for (int x = 0; x < plain.width(); x += 7)
        ASSERT_EQ(plain.pixelColor(x, bottom).rgb(), background.rgb()) << x;

    const platform::Image logo = StatisticViewController::logoImage();
    ASSERT_FALSE(logo.isNull());
    const QImage signed_ = screen->sharePicture(logo);
    // The logo adds half its own height and 50 points more: one 60 points high makes the picture
    // 30 + 50 = 80 points taller than the plain one.
    EXPECT_DOUBLE_EQ(signed_.height() / signed_.devicePixelRatio(), std::ceil(areas + 40 + logo.size().height() / 2 + 50));

    RecordingShareService service;
    platform::ShareService::setShared(&service);
    screen->shareButtonDidPress();
    harness->settle();
    ASSERT_EQ(service.images.size(), 1);
    // The same size as the picture with the logo, which tells that the button shares that version
    // and not the plain one.
    EXPECT_EQ(service.images.first().size(), signed_.size());
    // Its name used to hold spaces, which the share service refuses: every picture was "Picture".
    EXPECT_TRUE(platform::Paths::isSafePathComponent(service.names.first())) << service.names.first().toStdString();
    EXPECT_TRUE(service.names.first().startsWith(QStringLiteral("Statistic-"))) << service.names.first().toStdString();
    harness->tapOverlayButton();
}

TEST(StatisticPictureNameTest, TheNameIsSafeAndKeepsTheTitle)
{
    // A fixed moment makes the whole name predictable. Single digits are padded, so 17:05:09
    // becomes 17.05.09, with dots in place of the colons.
    const QDateTime when(QDate(2026, 12, 19), QTime(17, 5, 9));
    const struct {
        // A run of characters that cannot stay becomes one hyphen, and none is left at the end:
        // "Ratings / Personal: 5★" turns into "Ratings-Personal-5". An empty title drops out
        // together with its hyphen.
        const char *title, *name;
    } cases[] = {{"Disc Titles by Format", "Statistic-Disc-Titles-by-Format-2026-12-19-17.05.09"},
                 {"Ratings / Personal: 5★", "Statistic-Ratings-Personal-5-2026-12-19-17.05.09"},
                 {"", "Statistic-2026-12-19-17.05.09"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString name = StatisticViewController::sharePictureName(QString::fromUtf8(c.title), when);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_TRUE(platform::Paths::isSafePathComponent(name));
    }
}

TEST_F(StatisticScreenTest, TheChartsStandStillWhileThePanelIsDragged)
{
    StatisticViewController *screen = shortPanel();
    platform::ScrollView *scroll = screen->chartsScrollView();
    ASSERT_GT(scroll->contentSize().height(), scroll->bounds().height());
    // The offset at the moment of locking is the one that is held: the 120 set below springs back
    // to 40.
    scroll->setContentOffset(QPointF(0, 40));
    screen->draggableDetailsOverlayPreventsContentScrolling(nullptr, true);
    EXPECT_EQ(screen->currentContentScrollOffset(), QPointF(0, 40));
    scroll->setContentOffset(QPointF(0, 120));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 40));
    // When a drag ends, the screen may change the resting point through this pointer. While locked
    // it replaces 200 with 40, so that the charts do not glide on after the finger lifts.
    QPointF target(0, 200);
    screen->scrollViewWillEndDragging(scroll, QPointF(0, 3), &target);
    EXPECT_EQ(target, QPointF(0, 40));
    screen->draggableDetailsOverlayPreventsContentScrolling(nullptr, false);
    // The same offset that was refused above is now accepted, which shows that the lock is fully
    // lifted.
    scroll->setContentOffset(QPointF(0, 120));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 120));
    EXPECT_EQ(screen->draggableDetailsOverlayContentScrollViews(nullptr), QList<platform::ScrollView *>{scroll});
}

// A drag on the locked charts shows no scroll bar, as nothing may scroll; unlocked, the same
// drag scrolls and shows it.
TEST_F(StatisticScreenTest, TheLockedChartsShowNoScrollBar)
{
    StatisticViewController *screen = shortPanel();
    platform::ScrollView *scroll = screen->chartsScrollView();
    ASSERT_GT(scroll->contentSize().height(), scroll->bounds().height());
    // The bounds of a scroll view begin at its content offset, so the top left corner kept here is
    // also the offset before the drag.
    const QRectF shown = scroll->bounds();
    // From near the bottom to near the top: an upward drag, which moves the content on when
    // scrolling is allowed.
    const QPointF from(shown.center().x(), shown.bottom() - 20);
    const QPointF to(shown.center().x(), shown.top() + 20);

    screen->draggableDetailsOverlayPreventsContentScrolling(nullptr, true);
    harness->dragInWindow(scroll, from, to);
    EXPECT_EQ(scroll->contentOffset(), shown.topLeft());
    // Checked before settle(), because a bar that had appeared would be gone again afterwards, as
    // the last check of this test shows for the unlocked charts.
    EXPECT_TRUE(scroll->verticalScrollIndicatorFrame().isEmpty());
    harness->settle();

    screen->draggableDetailsOverlayPreventsContentScrolling(nullptr, false);
    harness->dragInWindow(scroll, from, to);
    EXPECT_GT(scroll->contentOffset().y(), shown.top());
    EXPECT_FALSE(scroll->verticalScrollIndicatorFrame().isEmpty());
    harness->settle();
    EXPECT_TRUE(scroll->verticalScrollIndicatorFrame().isEmpty());
}

TEST_F(StatisticScreenTest, TheKindMenuListsTheTwentyKindsThenCancel)
{
    open();
    menu->startStatisticFlow();
    harness->settle();
    FVActionSheetViewController *sheet = menu->currentActionSheet();
    ASSERT_TRUE(sheet);
    // The sheet must stay when a kind is chosen: the panel is laid over it, and closing the panel
    // leads back to it.
    EXPECT_FALSE(sheet->shouldHideOnSelect());
    QStringList titles;
    for (qint64 index = 0; index < 20; ++index)
        titles << sheet->buttonTitleAtIndex(index);
    EXPECT_EQ(titles, StatisticsMenu::buttonTitles());
    EXPECT_EQ(titles.first(), QStringLiteral("Media Formats"));
    EXPECT_EQ(titles.last(), QStringLiteral("Production Countries"));
    EXPECT_EQ(sheet->cancelTitle(), QStringLiteral("Cancel"));

    // Cancelling closes the sheet without opening a statistic and calls the owner back exactly
    // once.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    harness->settle();
    EXPECT_FALSE(menu->currentActionSheet());
    EXPECT_FALSE(menu->statisticViewController());
    EXPECT_EQ(reselections, 1);
}

// On a phone the twenty kinds reach higher than the window: the menu ran to the window's top
// edge, over the navigation bar, where every other menu keeps clear of it.
TEST_F(StatisticScreenTest, OnAPhoneTheLongMenuKeepsTheTopClearAndScrollsToItsLastKind)
{
    fillCatalogue();
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        open();
        // Landscape is made by swapping the window's width and height before the menu starts, so
        // the sheet is laid out for the turned window from the beginning.
        if (landscape)
            harness->window().setSize(harness->window().frame().size().transposed());
        menu->startStatisticFlow();
        harness->settle();
        FVActionSheetViewController *sheet = menu->currentActionSheet();
        ASSERT_TRUE(sheet);
        platform::TableView *table = sheet->tableView();
        // Converted to window coordinates, because the navigation bar's height is measured from
        // the window's top edge.
        const QRectF rows = table->convertRectTo(table->bounds(), &harness->window());
        EXPECT_GE(rows.top(), platform::NavigationBar::height) << testing::PrintToString(rows);
        EXPECT_TRUE(table->isScrollEnabled());
        EXPECT_TRUE(harness->layoutIsSound());
        // Rows count from 0, so 19 is the last of the twenty, and choosing it has to open
        // productionCountries.
        platform::TableViewCell *last = ScreenHarness::cellAt(table, 0, 19);
        ASSERT_TRUE(last);
        harness->clickInWindow(last);
        harness->settle();
        ASSERT_TRUE(menu->statisticViewController());
        EXPECT_EQ(menu->statisticViewController()->interactor()->statisticType(), StatisticType::productionCountries);
        menu.reset();
    }
}

// On a tablet the menu hung from the middle of the window and came out smaller than its size.
TEST_F(StatisticScreenTest, OnATabletTheMenuHangsFromWhatAskedAtItsFullSize)
{
    open(ScreenHarness::Device::Tablet);
    // The row that asks, in the coordinates of the host's view. A QRectF ends at its top plus its
    // height, 160 + 44 = 204, so the sheet has to begin at 204 or lower.
    const QRectF row(0, 160, 320, 44);
    menu->startStatisticFlow(row);
    harness->settle();
    FVActionSheetViewController *sheet = menu->currentActionSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), host->view());
    EXPECT_EQ(sheet->popoverPresentationController()->sourceRect(), row);
    EXPECT_EQ(sheet->preferredContentSize(), QSizeF(540, 620));
    // The wanted size and the size on screen are checked separately, since a popover may be given
    // less room than it asks for.
    EXPECT_EQ(sheet->view()->bounds().size(), QSizeF(540, 620)) << "shown at its full size";
    const QRectF onScreen = sheet->view()->convertRectTo(sheet->view()->bounds(), &harness->window());
    EXPECT_GE(onScreen.top(), row.bottom()) << "below the row, its arrow up";
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    harness->settle();
}

TEST_F(StatisticScreenTest, DraggingThePanelOffReturnsToTheMenu)
{
    fillCatalogue();
    open();
    menu->startStatisticFlow();
    harness->settle();
    FVActionSheetViewController *sheet = menu->currentActionSheet();
    ASSERT_TRUE(sheet);
    // The number behind the enum value is also the row in the menu, so it can be used to tap the
    // kind.
    ASSERT_TRUE(harness->tapRow(sheet->tableView(), 0, int(StatisticType::genres)));
    harness->settle();
    ASSERT_TRUE(menu->statisticViewController());
    DraggableDetailsOverlayViewController *overlay = menu->overlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->parentViewController(), sheet);
    EXPECT_TRUE(sheet->tableView()->indexPathForSelectedRow().isValid());
    // Resting at the screen's own height (with the handle), not the opening 300 points.
    ASSERT_EQ(overlay->anchors().size(), 1);
    EXPECT_EQ(overlay->anchors().first().kind, DraggableDetailsOverlayAnchor::Kind::middle);

    platform::View *panel = overlay->draggableContainerView();
    const double screenHeight = overlay->view()->bounds().height();
    // The drag takes the panel 8 points below its top edge and pulls it down by the full height of
    // the screen, far enough to push it off.
    harness->drag(panel, QPointF(100, 8), QPointF(100, 8 + screenHeight));
    harness->settle();
    EXPECT_FALSE(menu->statisticViewController());
    // The sheet is the same object as before, not a new one, and its row is no longer selected.
    // The owner has not been called back, as the flow is still running.
    EXPECT_EQ(menu->currentActionSheet(), sheet);
    EXPECT_FALSE(menu->overlay());
    EXPECT_FALSE(sheet->tableView()->indexPathForSelectedRow().isValid());
    EXPECT_EQ(reselections, 0);
    // The rows under the faded shade used to stay grey on screen until scrolled.
    EXPECT_TRUE(harness->layoutIsSound());
    const QRect rows = sheet->tableView()->convertRectTo(sheet->tableView()->bounds(), &harness->window()).toAlignedRect();
    // Taken before grab() below, which paints the window anew. A part of the screen that was not
    // refreshed would differ between the two images. Both get the same format, so that only the
    // pixels count.
    const QImage shown = harness->shownOnScreen().copy(rows).convertToFormat(QImage::Format_RGB32);
    const QImage painted = harness->window().grab().toImage().copy(rows).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, painted) << "row 1 shows " << qPrintable(QColor(shown.pixel(30, 60)).name()) << ", painted "
                              << qPrintable(QColor(painted.pixel(30, 60)).name());
}

// Escape on an open statistic used to close the kind menu under it as well.
TEST_F(StatisticScreenTest, EscapeClosesThePanelThenTheMenu)
{
    fillCatalogue();
    open();
    menu->startStatisticFlow();
    harness->settle();
    FVActionSheetViewController *sheet = menu->currentActionSheet();
    ASSERT_TRUE(sheet);
    harness->clickInWindow(ScreenHarness::cellAt(sheet->tableView(), 0, int(StatisticType::genres)));
    harness->settle();
    ASSERT_TRUE(menu->overlay());

    // The first Escape may reach the panel only: the sheet stays, and the owner is not called back
    // yet.
    harness->pressKeyInWindow(Qt::Key_Escape);
    harness->settle();
    EXPECT_FALSE(menu->statisticViewController());
    EXPECT_FALSE(menu->overlay());
    EXPECT_EQ(menu->currentActionSheet(), sheet);
    EXPECT_EQ(reselections, 0);
    EXPECT_TRUE(harness->layoutIsSound());

    // With the panel gone the same key now closes the sheet, which ends the flow and raises the
    // count to 1.
    harness->pressKeyInWindow(Qt::Key_Escape);
    harness->settle();
    EXPECT_FALSE(menu->currentActionSheet());
    EXPECT_EQ(reselections, 1);
    EXPECT_TRUE(harness->layoutIsSound());
}

TEST_F(StatisticScreenTest, AChoiceWithoutAnOpenMenuDoesNothing)
{
    open();
    // startStatisticFlow() was not called, so there is no sheet to lay a panel over. Both ways of
    // choosing a kind have to return without making a screen or presenting anything on the host.
    menu->statisticTypeMenuDidSelect(int(StatisticType::genres));
    menu->openStatistic(StatisticType::genres);
    harness->settle();
    EXPECT_FALSE(menu->statisticViewController());
    EXPECT_FALSE(host->presentedViewController());
}

// What the charts write on the screen: every shown text of the chart scenes.
QStringList chartTexts(platform::Window &window)
{
    QStringList texts;
    // The charts draw their texts as items of a graphics scene, so they cannot be found as labels.
    // Hidden views and views without a scene are skipped.
    for (const QGraphicsView *view : window.findChildren<QGraphicsView *>()) {
        if (!view->isVisible() || !view->scene())
            continue;
        for (const QGraphicsItem *item : view->scene()->items()) {
            // A scene also holds items that are not text; for those the cast gives null and they
            // are passed over.
            if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
                texts << text->toPlainText();
        }
    }
    return texts;
}

TEST_F(StatisticScreenTest, OnAPhoneSliceNamesAndLegendsAreWhole)
{
    // Six kinds of title, some with long names.
    run(QStringLiteral("INSERT INTO disc_items (ROWID) VALUES (1), (2), (3), (4), (5), (6), (7), (8)"));
    QStringList movies;
    const struct {
        const char *type;
        int count;
    } kinds[] = {{"Favourites", 6}, {"Wish List Titles", 5}, {"Loaned Out", 3}, {"Pre-ordered Titles", 2}};
    // Runs on across the kinds, because each ROWID may occur once: 1 to 6 are favourites, 7 to 11
    // wish list titles, 12 to 14 loaned out and 15 to 16 pre-ordered.
    int id = 1;
    for (const auto &kind : kinds)
        for (int i = 0; i < kind.count; ++i)
            movies << QStringLiteral("(%1, '%2', 0)").arg(id++).arg(QLatin1String(kind.type));
    run(QStringLiteral("INSERT INTO movie_items (ROWID, _type, _only_on_disc_item) VALUES ") + movies.join(QLatin1Char(',')));
    // The sixth kind has a single entry among 8 + 16 + 1 = 25 rows, 4 percent of them, which tests
    // a narrow slice with its name.
    run(QStringLiteral("INSERT INTO serie_items (ROWID, _type, _only_on_disc_item) VALUES (1, NULL, 0)"));

    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::SmallPhone}) {
        open(device);
        menu->startStatisticFlow();
        harness->settle();
        menu->statisticTypeMenuDidSelect(int(StatisticType::mediaFormats));
        harness->settle();
        harness->saveScreenshot(QStringLiteral("statistics-media-formats"));
        const QStringList texts = chartTexts(harness->window());
        SCOPED_TRACE(texts.join(QLatin1String(" | ")).toStdString());
        // The list is searched for the whole text, so a name that was cut short does not count as
        // found.
        for (const char *name : {"Disc Title", "Favourites", "Wish List Titles", "Loaned Out", "Pre-ordered Titles", "TV Series"})
            EXPECT_TRUE(texts.contains(QLatin1String(name))) << name;
        // A shortened text can end in three dots or in the single ellipsis character, so both are
        // ruled out, for legends as well as slice names.
        for (const QString &text : texts)
            EXPECT_FALSE(text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026))) << text.toStdString();
        // The panel is closed and settled before the menu under it is destroyed, and the next
        // device starts with a new one.
        menu->overlay()->hide(false);
        harness->settle();
        menu.reset();
    }
}

TEST_F(StatisticScreenTest, Screenshots)
{
    // Filled once, ahead of the loops: the discs have the fixed ids 101 to 160, which a second
    // insert would repeat.
    fillForPictures();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            open(device, theme);
            menu->startStatisticFlow();
            harness->settle();
            harness->saveScreenshot(QStringLiteral("statistics-menu"));
            const struct {
                StatisticType type;
                const char *name;
            } shots[] = {{StatisticType::discTitleFormats, "statistics-disc-formats"},
                         {StatisticType::watchHours, "statistics-watch-hours"}};
            for (const auto &shot : shots) {
                // The flow is not started again for the second picture. Hiding the panel leaves
                // the sheet open, so the next kind can be chosen straight away; the last check in
                // the loop makes sure that the previous statistic is gone by then.
                menu->statisticTypeMenuDidSelect(int(shot.type));
                harness->settle();
                ASSERT_TRUE(menu->overlay());
                harness->saveScreenshot(QString::fromLatin1(shot.name));
                menu->overlay()->hide(false);
                harness->settle();
                ASSERT_FALSE(menu->statisticViewController());
            }
            menu.reset();
        }
    }
}

} // namespace
} // namespace filvano::test
