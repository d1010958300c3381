/*
 * Checks the dropdown menu that slides over a controller: which rows it builds from a model type,
 * how it reports taps, how it closes, and how its icons are sized and tinted. The models are types
 * with static functions, handed to the menu as template arguments, so a derived model changes an
 * answer by hiding the base function. open() builds a new screen, a controller to lie under the
 * menu, and the menu with its model and delegate, but does not show it; the test decides how it
 * appears. The delegate is a fixture member that records what it is told.
 */
#include "ScreenHarness.h"
#include "TintedPixels.h"
#include "UiTestFixture.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/PopoverPresentation.h"
#include "ui/cells/FVMenuStandartTableViewCell.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QImage>
#include <QPainter>

using filvano::test::ScreenHarness;

namespace {

// Two model types with static operations only, as the browsing screens define them.
struct ViewModel {
    // The order gives the row indexes used below: list is 0, wall is 1, sort is 2.
    static QStringList menuRows() { return {QStringLiteral("list"), QStringLiteral("wall"), QStringLiteral("sort")}; }
    // Any other name falls through to "Sort By", which covers the row names of the derived models.
    static QString titleByRow(const QString &row) { return row == QLatin1String("list") ? QStringLiteral("List")
                                                          : row == QLatin1String("wall") ? QStringLiteral("Cover Wall")
                                                                                         : QStringLiteral("Sort By"); }
    // A wide template shape, so resizing and the row's tint both show.
    static platform::Image iconByRow(const QString &)
    {
        QImage wide(120, 60, QImage::Format_ARGB32);
        // A new QImage of a given size has undefined pixels, so it is cleared before the shape is
        // drawn.
        wide.fill(Qt::transparent);
        QPainter painter(&wide);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, 120, 60), 12, 12);
        // Painting has to be finished before the image is handed on.
        painter.end();
        // As a template only the shape's alpha counts and the tint supplies the colour. Without a
        // tint the black brush would show through as dark pixels.
        return platform::Image(wide).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    }
    static QColor iconTintColorByRow(const QString &) { return QColor(Qt::red); }
    // Resizing is asked for the wall row alone, the one whose image size is measured below.
    static bool shouldResizeImageByRow(const QString &row) { return row == QLatin1String("wall"); }
    static platform::TableViewCell::AccessoryType accessoryTypeForRow(const QString &row)
    {
        return row == QLatin1String("list") ? platform::TableViewCell::AccessoryType::Checkmark
                                            : platform::TableViewCell::AccessoryType::None;
    }
};

// No tint of its own, as the trailers' and the posters' language menus answer.
struct UntintedModel : ViewModel {
    // An empty initialiser gives an invalid QColor, the model's way of saying that it has no tint.
    static QColor iconTintColorByRow(const QString &) { return {}; }
};

// Differs from its base only in the row list, enough to see that another model type replaces the
// rows.
struct CheckedModel : ViewModel {
    static QStringList menuRows() { return {QStringLiteral("remove")}; }
};

struct Owner : DropdownMenuViewControllerDelegate {
    QStringList chosen;
    int closed = 0;
    void menuRowSelected(const QString &row) override { chosen << row; }
    void menuClosed() override { ++closed; }
};

struct DropdownMenuTest : UiTest {
    void open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
              ScreenHarness::Theme theme = ScreenHarness::Theme::White, bool animated = false)
    {
        // The old screen goes before the new one is built; owner and menu then point to new
        // objects, so earlier pointers are not to be used.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme, animated);
        owner = new BackdropController;
        screen->show(owner);
        menu = new DropdownMenuViewController(owner);
        menu->setDropdownMenuModel<ViewModel>();
        // The delegate is not cleared here, so its records would add up over several open() calls
        // in one test.
        menu->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // Drops the views while the base fixture's setup is still in place.
        screen.reset();
        UiTest::TearDown();
    }
    // Null when there is no cell at that index or it is of another class.
    FVMenuStandartTableViewCell *row(int index)
    {
        return qobject_cast<FVMenuStandartTableViewCell *>(
            menu->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, index)));
    }
    std::unique_ptr<ScreenHarness> screen;
    BackdropController *owner = nullptr;
    DropdownMenuViewController *menu = nullptr;
    Owner delegate;
};

} // namespace

TEST_F(DropdownMenuTest, RowTapReportsAndStaysATapBelowClosesAtOnceTold)
{
    // Animated, because the test looks at the state halfway through the closing slide.
    open(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    menu->showInController(owner, true);
    menu->showInController(owner, true); // already shown: nothing
    screen->settle();
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(owner->view()->subviews().count(menu->view()), 1);
    // Three rows of 56 points make a table 168 high, at the top of the menu once the slide has
    // ended.
    EXPECT_EQ(menu->tableView()->frame(), QRectF(0, 0, 390, 3 * 56));

    screen->tap(row(1));
    screen->settle();
    EXPECT_EQ(delegate.chosen, QStringList{QStringLiteral("wall")});
    // Choosing a row only reports it; taking the menu away is left to others.
    EXPECT_EQ(menu->view()->superview(), owner->view());

    menu->disableUserInteraction();
    // y = 400 is below the 168 points of rows, so this tap would close the menu if interaction
    // were not disabled.
    screen->tap(menu->view(), QPointF(200, 400));
    screen->settle();
    EXPECT_TRUE(menu->isShown());
    menu->enableUserInteraction();

    screen->tap(menu->view(), QPointF(200, 400));
    // No settling between the tap and this check: the delegate hears of the closing while the menu
    // is still in the view tree.
    EXPECT_EQ(delegate.closed, 1); // at the start of the slide-up
    EXPECT_EQ(menu->view()->superview(), owner->view());
    screen->advance(500);
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(menu->view()->superview(), nullptr);
    EXPECT_EQ(menu->parentViewController(), nullptr);
    // Minus 168, its full height, leaves the table just above the top edge.
    EXPECT_EQ(menu->tableViewTopSpace(), -3 * 56);
}

TEST_F(DropdownMenuTest, SameModelKeepsRowsAnotherReplacesThemAndRowsFollowTheModel)
{
    open();
    menu->showInController(owner, false);
    screen->settle();
    // Kept to compare by address later: the same cell object means that the table was not
    // reloaded.
    FVMenuStandartTableViewCell *list = row(0);
    EXPECT_EQ(list->mainLabel()->text(), QStringLiteral("List"));
    EXPECT_EQ(list->accessoryType(), platform::TableViewCell::AccessoryType::Checkmark);
    EXPECT_EQ(list->mainImageView()->tintColor(), QColor(Qt::red));
    EXPECT_TRUE(list->settingsButton()->isHidden());
    // Resized to the icon view's pixel size, the aspect kept.
    const platform::Image wall = row(1)->mainImageView()->image();
    // Frames are in points and images in pixels, hence the scale. The source is 120 by 60, so a
    // view 24 points wide at scale 2 should hold an image of 48 by 24 pixels.
    const QSizeF pixels = row(1)->mainImageView()->frame().size() * platform::Device::scale();
    EXPECT_EQ(wall.image().width(), int(pixels.width()));
    EXPECT_EQ(wall.image().height(), int(pixels.width() / 2));

    menu->setDropdownMenuModel<ViewModel>();
    EXPECT_EQ(row(0), list); // not reloaded
    // Changing the model while the menu is shown must replace its rows at once.
    menu->setDropdownMenuModel<CheckedModel>();
    EXPECT_EQ(menu->menuRows(), QStringList{QStringLiteral("remove")});
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 1);

    QStringList many;
    struct Long : ViewModel {
        static QStringList menuRows()
        {
            // Thirty rows would need 30 * 56 = 1680 points; the table is expected to stop at the
            // height of the menu's view.
            QStringList rows;
            for (int i = 0; i < 30; ++i)
                rows << QString::number(i);
            return rows;
        }
    };
    menu->setDropdownMenuModel<Long>();
    // Forces the layout now, so the frame read next already belongs to the new rows.
    menu->view()->layoutIfNeeded();
    EXPECT_EQ(menu->tableView()->frame().height(), menu->view()->bounds().height());
}

// An invalid tint from the model used to be set as is, and the icons were drawn black.
TEST_F(DropdownMenuTest, RowsWithoutAModelTintTakeTheMenusTint)
{
    for (const ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        open(ScreenHarness::Device::Phone, theme);
        // Replaces the tinted model that open() has set, before the menu is first shown.
        menu->setDropdownMenuModel<UntintedModel>();
        menu->showInController(owner, false);
        screen->settle();
        // Read after open() in each round, because the colour depends on the theme.
        const QColor expected = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
        // Two invalid colours compare equal, so without this check the next one could pass with no
        // tint at all.
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(row(0)->mainImageView()->tintColor(), expected);
        // What is drawn: the icon's pixels carry the tint, not black.
        const filvano::test::TintedPixels drawn = filvano::test::countTintedPixels(row(0)->mainImageView()->grab().toImage(), expected);
        // Both counts are needed: an icon that was not drawn at all would also have no dark
        // pixels.
        EXPECT_GT(drawn.tinted, 0);
        EXPECT_EQ(drawn.dark, 0);
        menu->closeAnimated(false);
        screen->settle();
    }
}

TEST_F(DropdownMenuTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            open(device, theme);
            if (device == ScreenHarness::Device::Tablet) {
                // The tablet's way: in a popover inside a navigation controller.
                auto *wrapper = new FVBaseNavigationController(menu);
                wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
                wrapper->popoverPresentationController()->setSourceView(owner->view());
                // The popover's anchor is a strip one point high at the top edge, from x = 20 to
                // 60.
                wrapper->popoverPresentationController()->setSourceRect(QRectF(20, 0, 40, 1));
                owner->present(wrapper, false);
            } else {
                menu->showInController(owner, false);
            }
            screen->settle();
            screen->saveScreenshot(QStringLiteral("dropdown"));
        }
    }
}
