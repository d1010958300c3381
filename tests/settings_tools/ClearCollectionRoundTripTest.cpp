// Clearing the collection end to end: the sheet's "Clear" sends the command, the settings go back
// to their root, and the account and the catalogue end up empty.
#include "SettingsToolsFixture.h"

#include "platform/views/Switch.h"
#include "settings-ui/ClearCollectionViewController.h"
#include "ui/cells/FVActionSheetViewControllerCell.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class ClearCollectionRoundTripTest : public SettingsToolsTest {};

TEST_F(ClearCollectionRoundTripTest, ClearEmptiesTheAccountAndTheCatalogue)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    ASSERT_EQ(service->account(username).discTitles.size(), 2);
    ScreenHarness harness;
    auto *tool = new ClearCollectionViewController;
    SettingsController *root = showOverSettings(harness, tool);
    platform::NavigationController *navigation = root->navigationController();

    harness.tap(tool->understandSwitch());
    harness.settle();
    harness.tapRow(tool->tableView(), 1, 0);
    FVActionSheetViewController *sheet = tool->deleteSheet();
    ASSERT_TRUE(sheet);
    const qsizetype from = logSize();
    bool answered = false;
    // The tap may close the sheet at once: it is not looked at again after that.
    for (int row = 0; !answered && row < sheet->tableView()->numberOfRowsInSection(0); ++row) {
        auto *cell = qobject_cast<FVActionSheetViewControllerCell *>(
            sheet->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
        if (cell && cell->textLabel()->text() == QStringLiteral("Clear")) {
            harness.tap(cell);
            answered = true;
        }
    }
    ASSERT_TRUE(answered);
    harness.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "back at the root at once";

    waitForIdle();
    EXPECT_TRUE(commandsSince(from).contains(QStringLiteral("ClearCollection"))) << commandsSince(from).join(u' ').toStdString();
    EXPECT_TRUE(service->account(username).discTitles.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items")), 0);
}

} // namespace
} // namespace filvano::test
