/*
 * Places help bubbles and the full help screen and checks their geometry, visibility and closing.
 * A bubble is set up in steps: direction, then message, then the origin, which is the point its
 * triangle's tip must touch and which fixes the frame. The help screen goes through open(), which
 * builds a harness and a presenter, and then present(), which registers the screens, creates one
 * from the storyboard and shows it over that presenter. Both must run in this order, and each
 * open() makes the earlier presenter invalid.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/HelpViewController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/FVHelpView.h"

using filvano::test::ScreenHarness;

TEST_F(UiTest, BubblePointingDownStaysInsideTheLeftEdgeWithItsTipOnTheOrigin)
{
    platform::View screen(QRectF(0, 0, 390, 844));
    auto *bubble = new FVHelpView;
    screen.addSubview(bubble);
    bubble->setTriangleDirection(1);
    bubble->setMessage(QStringLiteral("Click this plus icon to start adding titles to your collection."));
    // The message has already sized the bubble, so an unchanged frame shows that the zero origin
    // was ignored.
    const QRectF before = bubble->frame();
    bubble->setOrigin(QPointF(0, 0)); // the first origin (0, 0) does nothing
    EXPECT_EQ(bubble->frame(), before);

    const double tw = FVHelpView::bottomTriangleSize.width();
    // The origin is where the tip should point, left is the expected left edge of the bubble, and
    // offset is the expected left edge of the triangle inside it.
    struct Case {
        QPointF origin;
        double left;
        double offset;
    };
    // The bubble is 200 wide and wants to be centred on the tip. For x = 150 it starts at 50 with
    // the tip 100 points in. For x = 50 it would start at -50, so it is held at 0 and the triangle
    // moves to 50 points in.
    for (const Case &c : {Case{QPointF(50, 300), 0, 50 - tw / 2}, Case{QPointF(150, 300), 50, 100 - tw / 2}}) {
        bubble->setOrigin(c.origin);
        const double h = bubble->frame().height();
        EXPECT_EQ(bubble->frame().width(), 200);
        // The bubble stands above its origin, so its bottom edge is at 300 and its top one height
        // higher.
        EXPECT_EQ(bubble->frame().topLeft(), QPointF(c.left, 300 - h));
        EXPECT_EQ(bubble->bottomTriangleLeftOffset(), c.offset);
        // The tip, in the screen's coordinates.
        const QRectF tip = bubble->bottomTriangleImageView()->frame().translated(bubble->frame().topLeft());
        // Left edge, triangle offset and half the triangle add up to the origin again: 0 + (50 -
        // tw / 2) + tw / 2 = 50.
        EXPECT_EQ(tip.center().x(), c.origin.x());
    }
    EXPECT_FALSE(bubble->bottomTriangleImageView()->isHidden());
    EXPECT_TRUE(bubble->leftTriangleImageView()->isHidden());
    bubble->setTriangleDirection(2); // only stored
    EXPECT_FALSE(bubble->bottomTriangleImageView()->isHidden());
    EXPECT_TRUE(bubble->leftTriangleImageView()->isHidden());

    bubble->setTriangleDirection(0);
    // With direction 0 the origin is the middle of the left edge. The change of direction shows in
    // the frame once the origin is set.
    bubble->setOrigin(QPointF(300, 100));
    const double h = bubble->frame().height();
    EXPECT_EQ(bubble->frame().topLeft(), QPointF(300, 100 - h / 2));
    // Centres the triangle on the bubble's height, which puts the tip at y = 100, level with the
    // origin.
    EXPECT_EQ(bubble->leftTriangleTopOffset(), h / 2 - FVHelpView::leftTriangleSize.height() / 2);
    // The triangle is drawn at device pixels in the body's colour.
    const QImage left = bubble->leftTriangleImage().image();
    EXPECT_EQ(left.size(), QSize(20, 40));
    // The tip points left: a pixel near the right edge at half height is filled, while one near
    // the top left corner lies outside the triangle.
    EXPECT_EQ(left.pixelColor(18, 20).rgb(), bubble->containerView()->backgroundColor().rgb());
    EXPECT_EQ(left.pixelColor(1, 2).alpha(), 0);
}

namespace {

struct HelpScreenTest : UiTest {
    void open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
              ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Releases the old harness first. The assignment alone would build the new one while the
        // old one still existed.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        presenter = new BackdropController;
        screen->show(presenter);
    }
    void TearDown() override
    {
        screen.reset();
        UiTest::TearDown();
    }
    HelpViewController *present(int rows)
    {
        // The identifiers must be registered before the storyboard is asked for a screen.
        registerSharedWidgetScreens(platform::Registry::shared());
        auto *help = Storyboard::mainForDevice().instantiateViewController<HelpViewController>(
            QStringLiteral("HelpViewControllerStoryboardIdentifier"));
        QList<HelpItem> items;
        // Odd rows get a null image, which gives the tests a row whose icon must be hidden.
        for (int i = 0; i < rows; ++i)
            items.append({i % 2 ? platform::Image() : platform::Image::named(QStringLiteral("CloseIcon")),
                          QStringLiteral("Tap a cover to see the details of the title.")});
        help->setHelpItems(items);
        presenter->present(help, false);
        screen->settle();
        return help;
    }
    std::unique_ptr<ScreenHarness> screen;
    platform::ViewController *presenter = nullptr;
};

} // namespace

TEST_F(HelpScreenTest, ShortHelpStandsInTheMiddleLongHelpScrollsFromTheTopAndATapCloses)
{
    open();
    HelpViewController *help = present(3);
    platform::TableView *table = help->tableView();
    // Half of the free height goes above the rows. The bottom inset is the same amount negative,
    // so the two cancel out and add no scrolling.
    const double x = (help->view()->bounds().height() - table->contentSize().height()) / 2;
    EXPECT_GT(x, 0);
    EXPECT_EQ(table->contentInset(), QMarginsF(0, x, 0, -x));

    // The Part's example: 600 points high with 200 of content, then 700.
    help->view()->setFrame(QRectF(0, 0, 390, 600));
    table->setContentSize(QSizeF(390, 200));
    // (600 - 200) / 2 = 200. The 700 points below would give -50, so the inset becomes 0 and long
    // help starts at the top.
    EXPECT_EQ(table->contentInset(), QMarginsF(0, 200, 0, -200));
    table->setContentSize(QSizeF(390, 700));
    EXPECT_EQ(table->contentInset(), QMarginsF(0, 0, 0, 0));
    table->setContentSize(QSizeF(390, 200));

    // The second row has no icon, as present() gives images to even rows.
    auto *row = qobject_cast<HelpTableViewCell *>(table->cellForRowAtIndexPath(platform::IndexPath(0, 1)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->iconImageView()->isHidden());
    EXPECT_EQ(help->tapToCloseLabel()->text(), QStringLiteral("Tap to close"));
    screen->tap(row);
    screen->settle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(HelpScreenTest, RegistrationServesBothDeviceStoryboards)
{
    registerSharedWidgetScreens(platform::Registry::shared());
    for (const char *storyboard : {"Main_Storyboard_iPhone", "Main_Storyboard_iPad"}) {
        const Storyboard board{QLatin1String(storyboard)};
        // Nothing presents these controllers, so the test owns and deletes them.
        std::unique_ptr<HelpViewController> help(
            board.instantiateViewController<HelpViewController>(QStringLiteral("HelpViewControllerStoryboardIdentifier")));
        std::unique_ptr<DropdownMenuViewController> menu(board.instantiateViewController<DropdownMenuViewController>(
            QStringLiteral("DropdownMenuViewControllerStoryboardIdentifier")));
        EXPECT_TRUE(help && menu);
    }
}

TEST_F(HelpScreenTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            open(device, theme);
            auto *bubble = new FVHelpView;
            presenter->view()->addSubview(bubble);
            bubble->setTriangleDirection(1);
            bubble->setMessage(QStringLiteral("Click this plus icon to start adding titles to your collection."));
            // An origin 40 points from the left is less than half the bubble's 200-point width, so
            // the picture shows the bubble held at the edge with its triangle off centre.
            bubble->setOrigin(QPointF(40, 300));
            auto *side = new FVHelpView;
            presenter->view()->addSubview(side);
            side->setTriangleDirection(0);
            side->setMessage(QStringLiteral("Click the search icon to search for Disc Titles, Movies or TV Series."));
            side->setOrigin(QPointF(120, 420));
            screen->settle();
            screen->saveScreenshot(QStringLiteral("help-bubble"));
            // Opens over the same presenter, so the second picture has the bubbles behind the help
            // screen.
            present(4);
            screen->saveScreenshot(QStringLiteral("help"));
        }
    }
}
