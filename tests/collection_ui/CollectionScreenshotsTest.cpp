// Screenshots of the collection lists for a person to look at.
#include "CollectionUiFixture.h"

#include "collection-ui/FVCollectionViewController.h"
#include "generator/CatalogueGenerator.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using CollectionScreenshotsTest = CollectionUiTest;

// Saves a generated catalogue, then shows a new collection screen for each shot in both themes and
// saves a picture: 3 shots by 2 themes makes six. No picture is compared here; the one assertion
// is that the catalogue was saved.
TEST_F(CollectionScreenshotsTest, SmallAndBigLists)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    settings().setShowCompletenessInList(true);
    // Comes after the save, so that the list is built from the generated titles.
    rebuildList();
    struct Shot { const char *name; ScreenHarness::Device device; qint64 viewType; };
    const Shot shots[] = {
        {"collection-list-small", ScreenHarness::Device::Phone, 2},
        {"collection-list-small", ScreenHarness::Device::Tablet, 2},
        {"collection-list-big", ScreenHarness::Device::Tablet, 1},
    };
    for (const Shot &shot : shots) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // Made anew in each pass, so device and theme never carry over to the next picture.
            ScreenHarness screen(shot.device, theme);
            // Set before the controller is created, so its first display already has this view
            // type.
            settings().setCollectionViewType(shot.viewType);
            screen.show(new FVBaseNavigationController(new FVCollectionViewController));
            screen.saveScreenshot(QString::fromLatin1(shot.name));
        }
    }
}

} // namespace
} // namespace filvano::test
