// The collection screen on a phone held in landscape and on a tablet: what the short height
// leaves of the index strip and the lists.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "platform/foundation/Device.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"
#include "settings/CollectionViewType.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVSectionIndexView.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class CollectionLandscapeTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        // Three titles under every letter: the strip holds all 26.
        ASSERT_TRUE(exec(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < 77) "
                                        "insert into disc_items (id_on_server, title, _group_id) "
                                        "select 'L' || i, char(65 + i % 26) || ' title ' || i, "
                                        "(select rowid from groups where name_internal = 'Owned') from n"))
                        .ok());
        settings().setCollectionSortByType(0);
        settings().setCollectionSortDirection(0);
        settings().setCollectionViewType(CollectionViewType::smallList);
        ASSERT_EQ(rebuildList()->sectionSequence.size(), 26);
    }
    void TearDown() override
    {
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        CollectionUiTest::TearDown();
    }

    FVCollectionViewController *showTurned(ScreenHarness &screen)
    {
        auto *collection = new FVCollectionViewController;
        screen.show(new FVBaseNavigationController(collection));
        // Turned without the device's notice, so the landscape cover flow stays closed.
        platform::Device::setOrientation(platform::Device::Orientation::Landscape);
        screen.window().applyDeviceSize();
        screen.settle();
        return collection;
    }
};

TEST_F(CollectionLandscapeTest, APhoneInLandscapeShowsEveryLetterWholeAndTheLastOneScrolls)
{
    for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        ScreenHarness screen(ScreenHarness::Device::Phone, theme);
        FVCollectionViewController *collection = showTurned(screen);
        ASSERT_GT(screen.window().bounds().width(), screen.window().bounds().height());
        FVSectionIndexView *strip = collection->bar().sectionIndexView();
        ASSERT_FALSE(strip->isHidden());
        // The "+" panel sits at the left: the strip at the right keeps the height down to the
        // bottom edge.
        const QRectF screenBounds = collection->view()->bounds();
        EXPECT_DOUBLE_EQ(strip->frame().bottom(), screenBounds.bottom());
        EXPECT_TRUE(screen.layoutIsSound());

        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
        ASSERT_TRUE(list);
        const int last = int(strip->labels().size()) - 1;
        screen.clickInWindow(strip->labels().at(last));
        screen.settle();
        EXPECT_TRUE(list->tableView()->indexPathsForVisibleRows().contains(platform::IndexPath(last, 0)))
            << "the click on the strip's Z did not reach its section";
        screen.saveScreenshot(QStringLiteral("collection-landscape"));
    }
}

} // namespace
} // namespace filvano::test
