// What the adding screens ask for when titles are added, and the per-kind defaults editors.
#include "SettingsFixture.h"

#include "personal/FVPersonalizationSettingsViewController.h"
#include "personal/PersonalDataEditorViewController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The screen is shown inside a navigation controller because its configuration rows push an
// editor, which the tests find again through navigationController(). Section 0 holds the prompt
// choices and section 1 the configuration rows.
class PersonalizationSettingsTest : public SettingsFixture {
protected:
    static FVPersonalizationSettingsViewController *showScreen(ScreenHarness &harness)
    {
        auto *screen = new FVPersonalizationSettingsViewController;
        harness.show(new platform::NavigationController(screen));
        return screen;
    }
    // Reads section 0 only. The row index there equals the stored personalization type, so row 2
    // carries the check mark when the setting is 2.
    static platform::TableViewCell::AccessoryType accessoryAt(FVPersonalizationSettingsViewController *screen, int row)
    {
        return ScreenHarness::cellAt(screen->tableView(), 0, row)->accessoryType();
    }
};

// Follows the choice through 0, 2, 1 and 1 again. The remembered previous choice goes 0, 2, 2: the
// last tap repeats the current choice and must not overwrite it with 1.
TEST_F(PersonalizationSettingsTest, TheCheckMarkMovesOnlyForANewChoice)
{
    ScreenHarness harness;
    FVPersonalizationSettingsViewController *screen = showScreen(harness);
    EXPECT_EQ(screen->tableView()->dataSource()->titleForFooterInSection(screen->tableView(), 0),
              QStringLiteral("Prompt for personalization configures if you would like to add personal information such as "
                             "purchase details, notes and location when adding titles."));
    EXPECT_EQ(screen->tableView()->dataSource()->titleForHeaderInSection(screen->tableView(), 1),
              QStringLiteral("Prompt for Personalization Customization"));
    EXPECT_EQ(accessoryAt(screen, 0), platform::TableViewCell::AccessoryType::Checkmark);

    ASSERT_TRUE(harness.tapRow(screen->tableView(), 0, 2));
    EXPECT_EQ(settings().personalizationType(), 2);
    EXPECT_EQ(screen->previousPersonalizationType(), 0);
    EXPECT_EQ(accessoryAt(screen, 0), platform::TableViewCell::AccessoryType::None);
    EXPECT_EQ(accessoryAt(screen, 2), platform::TableViewCell::AccessoryType::Checkmark);
    // The check mark alone shows the choice, so the tapped row must not stay selected as well.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid());

    ASSERT_TRUE(harness.tapRow(screen->tableView(), 0, 1));
    EXPECT_EQ(screen->previousPersonalizationType(), 2);
    // Touching the checked choice leaves everything, the remembered previous choice too.
    ASSERT_TRUE(harness.tapRow(screen->tableView(), 0, 1));
    EXPECT_EQ(screen->previousPersonalizationType(), 2);
    EXPECT_EQ(settings().personalizationType(), 1);
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid());
}

// Runs six cases, three rows under each of two prompt choices, to show that the editors open
// whether the stored choice is 0 or 2.
TEST_F(PersonalizationSettingsTest, EachConfigurationRowOpensTheEditorForItsKind)
{
    struct Case {
        int row;
        QString title;
        CollectionItemType kind;
    };
    const QList<Case> cases{{0, QStringLiteral("Disc Titles Configuration"), CollectionItemType::DiscTitle},
                            {1, QStringLiteral("Movie Titles Configuration"), CollectionItemType::Movie},
                            {2, QStringLiteral("TV Series Configuration"), CollectionItemType::TVSeries}};
    for (qint64 choice : {0, 2})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.title.toStdString());
            // Stored before the screen is made, so the screen comes up with this choice already in
            // place.
            settings().setPersonalizationType(choice);
            ScreenHarness harness;
            FVPersonalizationSettingsViewController *screen = showScreen(harness);
            platform::TableViewCell *row = ScreenHarness::cellAt(screen->tableView(), 1, c.row);
            EXPECT_EQ(row->textLabel()->text(), c.title);
            EXPECT_EQ(row->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
            ASSERT_TRUE(harness.tapRow(screen->tableView(), 1, c.row));
            auto *editor = dynamic_cast<PersonalDataEditorViewController *>(screen->navigationController()->topViewController());
            ASSERT_TRUE(editor);
            // Compares the whole list, so an editor opened for the right kind plus another one
            // fails too.
            EXPECT_EQ(editor->collectionItemTypes(), QList<CollectionItemType>{c.kind});
            // The row may stay selected while the editor is on top. Popping without animation and
            // then settling lets the return finish before the selection is read.
            screen->navigationController()->popViewController(false);
            harness.settle();
            EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid()) << "deselected on coming back";
        }
}

TEST_F(PersonalizationSettingsTest, SavesScreenshots)
{
    // Choice 1 puts the check mark on the second row in the pictures.
    settings().setPersonalizationType(1);
    // The lambda needs no capture because showScreen is static.
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        showScreen(harness);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("personalization"));
    });
}

} // namespace
} // namespace filvano::test
