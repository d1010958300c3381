/*
 * Checks that navigation bar buttons get enough room for their titles. For each device and theme a
 * second screen with items on both sides is pushed onto a navigation controller; after settling,
 * each button's title is laid out again in the width the button really has and compared with the
 * full text.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextMeasure.h"
#include "ui/containers/FVBaseNavigationController.h"

using filvano::test::ScreenHarness;

namespace {

struct BarButtonTitlesTest : UiTest {
    void TearDown() override
    {
        // Destroyed here so that the harness does not outlast the base fixture's teardown.
        screen.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<ScreenHarness> screen;
};

} // namespace

// A bar button is as wide as its title: the title is drawn whole, never cut to "Do…".
TEST_F(BarButtonTitlesTest, TitlesAreNeverElided)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::SmallPhone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            screen = std::make_unique<ScreenHarness>(device, theme);
            auto *first = new BackdropController;
            first->setTitle(QStringLiteral("Back"));
            auto *navigation = new FVBaseNavigationController(first);
            screen->show(navigation);
            auto *second = new BackdropController;
            second->setTitle(QStringLiteral("Title"));
            second->navigationItem()->setRightBarButtonItems(
                {new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done, {}, second),
                 new platform::BarButtonItem(QStringLiteral("Cancel"), platform::BarButtonItem::Style::Plain, {}, second)});
            // Without this the Edit item would take the back button's place, leaving three
            // buttons.
            second->navigationItem()->setLeftItemsSupplementBackButton(true);
            second->navigationItem()->setLeftBarButtonItem(
                new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Edit, {}, second));
            navigation->pushViewController(second, false);
            screen->settle();

            const auto buttons = navigation->navigationBar()->findChildren<platform::Button *>();
            // Back, Edit, Done and Cancel. The count keeps the loop below from passing on an empty
            // list.
            ASSERT_EQ(buttons.size(), 4);
            for (platform::Button *button : buttons) {
                const QString title = button->currentTitle();
                // The area Button::draw lays the title out in: the widget as placed on pixels.
                const QRectF content = QRectF(button->rect()).marginsRemoved(button->contentEdgeInsets());
                // Only one line is allowed, so a title wider than the content area comes back
                // shortened and no longer equals the full text.
                EXPECT_EQ(platform::TextMeasure::lines(platform::AttributedString(title), button->titleFont(),
                                                       content.width(), 1),
                          QStringList{title})
                    << title.toStdString() << " on device " << int(device) << ", theme " << int(theme);
            }
        }
    }
}
