// Screenshots of the cover wall for a person to look at: covers with titles and headers, the
// settings panel open, and the background picture.
#include "WallFixture.h"

#include "platform/foundation/OperationQueue.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using WallScreenshotsTest = WallTest;

TEST_F(WallScreenshotsTest, WallPanelAndBackground)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    const auto items = rebuildList();
    giveCovers(items);
    // A checked title and a lent-out one show their marks.
    ASSERT_TRUE(items && items->queue.size() > 3);
    items->queue.at(0)->switchChecked();
    items->queue.at(2)->setDataValue(QStringLiteral("Ann"), QStringLiteral("_lent_to"));
    items->queue.at(2)->setDataValue(QStringLiteral("2030-01-01"), QStringLiteral("_lent_due"));
    struct Shot { const char *name; bool panel; bool background; };
    const Shot shots[] = {{"wall", false, false}, {"wall-panel", true, false}, {"wall-background", false, true}};
    for (const Shot &shot : shots) {
        for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
            for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                ScreenHarness screen(device, theme);
                settings().setFlatWallShowItemTitle(!shot.background);
                settings().setIsWallSectionsHeadersShown(true);
                settings().setWallDisplayGraphicalBackground(shot.background);
                settings().setFlatWallCoverMargin(shot.background ? 20 : 10);
                const qint64 perRow = device == ScreenHarness::Device::Tablet ? 6 : 3;
                settings().setFlatWallCoversPerRowCount(perRow);
                settings().setFlatWallCoversPerRowCountDefault(perRow);
                FVCollectionItemsWallViewController *wall = showWall(screen);
                ASSERT_TRUE(wall);
                if (shot.panel)
                    wall->showWallSettingsPanelAnimated(false);
                // At the end of the wall the picture shows below the last covers.
                platform::CollectionView *grid = wall->wallCollectionView();
                if (shot.background)
                    grid->setContentOffset(grid->clampedContentOffset(QPointF(0, grid->contentSize().height())));
                CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
                screen.settle();
                screen.saveScreenshot(QString::fromLatin1(shot.name));
            }
        }
    }
}

} // namespace
} // namespace filvano::test
