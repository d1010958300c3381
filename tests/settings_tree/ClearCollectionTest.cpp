// The clear-collection tool: the switch arms the button, the sheet confirms, "No" disarms.
#include "SettingsFixture.h"

#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "settings-ui/ClearCollectionViewController.h"
#include "sync/SyncRunValues.h"
#include "ui/cells/FVActionSheetViewControllerCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Helpers around the tool's single button at section 1, row 0. Its text colour tells whether it is
// armed, and deleteSheet() is null unless the confirmation is open, so the tests read those two
// after each tap.
class ClearCollectionTest : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The flag belongs to a shared manager that outlives the test. Left on by the hand-over
        // test, it would make later tests see a running sync.
        FVNetworkManager::sharedManager().runValues().setIsSyncing(false);
        SettingsFixture::TearDown();
    }

    // The tool pushed over the settings root, as its row opens it.
    static ClearCollectionViewController *showTool(ScreenHarness &harness)
    {
        SettingsController *root = showTree(harness);
        auto *tool = new ClearCollectionViewController;
        root->navigationController()->pushViewController(tool, false);
        harness.settle();
        return tool;
    }
    // The cell is looked up afresh on each call, so a reload of the table between two checks
    // cannot leave a test with an old one.
    static platform::TableViewCell *clearCell(ClearCollectionViewController *tool)
    {
        return ScreenHarness::cellAt(tool->tableView(), 1, 0);
    }
    static QColor colour(const QString &key)
    {
        return FVThemeManager::sharedManager().colorForKey(key, settings().applicationTheme());
    }
    // Taps the button with the given title. Buttons are rows of section 0, and a row without a
    // cell is passed over. "No" may also be the sheet's separate cancel button, which is tried
    // only when no row matched. FAIL leaves only this helper, so the calling test goes on with its
    // own checks.
    static void answer(ScreenHarness &harness, FVActionSheetViewController *sheet, const QString &title)
    {
        for (int row = 0; row < sheet->tableView()->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<FVActionSheetViewControllerCell *>(
                sheet->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
            if (cell && cell->textLabel()->text() == title) {
                harness.tap(cell);
                harness.settle();
                return;
            }
        }
        if (title == QStringLiteral("No") && sheet->cancelButton()) {
            harness.tap(sheet->cancelButton());
            harness.settle();
            return;
        }
        FAIL() << "no button " << title.toStdString();
    }
};

TEST_F(ClearCollectionTest, TheSwitchArmsTheButtonAndNoDisarmsIt)
{
    ScreenHarness harness;
    ClearCollectionViewController *tool = showTool(harness);
    EXPECT_TRUE(tool->headerLabel()->text().startsWith(QStringLiteral("This will clear all titles")));
    EXPECT_EQ(clearCell(tool)->textLabel()->textColor(), colour(ThemeKey::TableViewDisabledButtonColor));

    // A tap before the switch is on must open no sheet, whatever the button's colour says.
    harness.tapRow(tool->tableView(), 1, 0);
    EXPECT_FALSE(tool->deleteSheet()) << "inert while the switch is off";

    harness.tap(tool->understandSwitch());
    harness.settle();
    EXPECT_EQ(clearCell(tool)->textLabel()->textColor(), colour(ThemeKey::TableViewButtonColor));

    harness.tapRow(tool->tableView(), 1, 0);
    ASSERT_TRUE(tool->deleteSheet());
    EXPECT_EQ(tool->deleteSheet()->actionTitle(),
              QStringLiteral("Notice! All titles in your collection would be deleted. Are you sure?"));
    answer(harness, tool->deleteSheet(), QStringLiteral("No"));
    EXPECT_FALSE(tool->deleteSheet());
    EXPECT_FALSE(tool->understandSwitch()->isOn());
    EXPECT_EQ(clearCell(tool)->textLabel()->textColor(), colour(ThemeKey::TableViewDisabledButtonColor));
    // "No" also turned the switch off, so the same tap that opened the sheet a moment ago does
    // nothing now.
    harness.tapRow(tool->tableView(), 1, 0);
    EXPECT_FALSE(tool->deleteSheet()) << "a second clear needs the switch again";
}

TEST_F(ClearCollectionTest, ClearHandsOverToTheSynchroniserAndPopsToTheRoot)
{
    // A running sync makes the synchroniser refuse with its own alert: proof it was asked,
    // without a service to talk to.
    FVNetworkManager::sharedManager().runValues().setIsSyncing(true);
    ScreenHarness harness;
    ClearCollectionViewController *tool = showTool(harness);
    // Fetched while the tool is still on the stack: clearing pops it, and the stack is examined
    // after that.
    platform::NavigationController *navigation = tool->navigationController();
    harness.tap(tool->understandSwitch());
    harness.settle();
    harness.tapRow(tool->tableView(), 1, 0);
    ASSERT_TRUE(tool->deleteSheet());
    answer(harness, tool->deleteSheet(), QStringLiteral("Clear"));
    // One controller left means that only the settings root remains.
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Database is busy"))) << harness.overlayTexts().join(u'|').toStdString();
}

TEST_F(ClearCollectionTest, SavesScreenshots)
{
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        ClearCollectionViewController *tool = showTool(harness);
        // With the switch on, the picture shows the button in its armed colour.
        harness.tap(tool->understandSwitch());
        harness.settle();
        harness.saveScreenshot(QStringLiteral("clear-collection"));
    });
}

} // namespace
} // namespace filvano::test
