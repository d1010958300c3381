/*
 * Tests the table that picks which groups the collection is shown by. Section 0 holds the row for
 * all groups and the row for the virtual group, section 1 the single visible groups with their
 * counts. One test taps rows and reads back both the grouping stored in the shared catalogue and
 * the tick marks in the table. Others change the group settings, or rename a group in the
 * configure screen, and check that the rows follow.
 */
#include "GroupsUiFixture.h"
#include "TintedPixels.h"

#include "groups/GroupChooser.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/CountIndicatorView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QLineEdit>

namespace filvano::test {
namespace {

// Holds the chooser last shown and how often its close callback has run. showChooser has to come
// before ticked or texts, which use that pointer unchecked.
class GroupChooserTest : public GroupsUiTest {
protected:
    GroupChooser *showChooser(Harness::Theme theme = Harness::Theme::White)
    {
        chooser = new GroupChooser([this] { ++closed; });
        show(new FVBaseNavigationController(chooser), Harness::Device::Phone, theme);
        return chooser;
    }
    // Reads the tick from the cell itself, so the tests reload the table after a change of
    // grouping. texts reads the content behind the table instead.
    bool ticked(int section, int row)
    {
        return cellAt(chooser->tableView(), section, row)->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark;
    }
    QStringList texts(int section) const
    {
        QStringList list;
        for (const QVariantMap &row : chooser->tableContent().value(section))
            list << row.value(QStringLiteral("text")).toString();
        return list;
    }
    // No stored grouping reads as an empty list, the same as a grouping without entries.
    static QStringList groupingNames()
    {
        QStringList names;
        for (const QVariant &entry : VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups().value_or(QVariantList()))
            names << entry.toMap().value(QStringLiteral("name")).toString();
        return names;
    }

    GroupChooser *chooser = nullptr;
    int closed = 0;
};

TEST_F(GroupChooserTest, AllGroupsAndTheVirtualRowSetTheGroupingAndTickWhatIsInForce)
{
    addTitlesToGroup(QStringLiteral("Owned"), 3);
    showChooser();
    EXPECT_EQ(texts(0), (QStringList{QStringLiteral("All Groups"), QStringLiteral("Owned, Rented and Digital")}));
    EXPECT_EQ(texts(1).first(), QStringLiteral("Owned"));
    EXPECT_FALSE(texts(1).contains(QStringLiteral("Custom 1"))); // hidden at first run
    EXPECT_TRUE(ticked(0, 0));
    EXPECT_FALSE(ticked(0, 1));
    // The count badge is found by its tag 100 in the cell's content view. Its frame is in the
    // coordinates of its superview, which is why it is compared with the superview's bounds.
    auto *badge = dynamic_cast<CountIndicatorView *>(cellAt(chooser->tableView(), 1, 0)->contentView()->viewWithTag(100));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->numberValue(), 3);
    const QRectF content = badge->superview()->bounds();
    EXPECT_TRUE(content.contains(badge->frame())) << badge->frame().x() << "," << badge->frame().y() << " "
                                                  << badge->frame().width() << "x" << badge->frame().height() << " in "
                                                  << content.width() << "x" << content.height();
    EXPECT_EQ(dynamic_cast<CountIndicatorView *>(cellAt(chooser->tableView(), 1, 1)->contentView()->viewWithTag(100))
                  ->numberValue(),
              0);

    tapRow(chooser->tableView(), 0, 1);
    // The virtual group's name joins its members' names with underscores, so tapping its row
    // groups by each part rather than by one name.
    EXPECT_EQ(groupingNames(), virtualName.split(QLatin1Char('_')));
    EXPECT_EQ(closed, 1);
    chooser->tableView()->reloadData();
    EXPECT_TRUE(ticked(0, 1));
    EXPECT_FALSE(ticked(0, 0));

    tapRow(chooser->tableView(), 1, 0);
    EXPECT_EQ(groupingNames(), QStringList{QStringLiteral("Owned")});
    tapRow(chooser->tableView(), 0, 0);
    EXPECT_FALSE(VOVovazuduZeridav::sharedManager().collectionList().isCollectionGrouped());
    // Three rows have been tapped by now, and each tap ran the close callback once. The callback
    // here just counts, so the chooser stays usable in between.
    EXPECT_EQ(closed, 3);

    // Grouped by a hidden group: no row ticked.
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentGroups(
        QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Custom1")}}});
    chooser->tableView()->reloadData();
    for (int section = 0; section < 2; ++section)
        for (int row = 0; row < chooser->tableContent().at(section).size(); ++row)
            EXPECT_FALSE(ticked(section, row)) << section << "/" << row;
}

// The group icons kept the platform's blue on the dark theme, whose tint is another colour.
TEST_F(GroupChooserTest, TheGroupIconsAreDrawnInTheThemesTint)
{
    showChooser(Harness::Theme::Black);
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        platform::TableViewCell *cell = cellAt(chooser->tableView(), 1, row);
        ASSERT_TRUE(cell);
        // The icon is grabbed as drawn, and a single pixel in the tint is enough to pass.
        EXPECT_GT(countTintedPixels(cell->imageView()->grab().toImage(), tint).tinted, 0);
    }
}

TEST_F(GroupChooserTest, HiddenOrMissingVirtualConfigurationLeavesOnlyAllGroups)
{
    showOnly({QStringLiteral("Owned")});
    showChooser();
    // With Owned alone shown, the virtual row goes as well and section 0 keeps its first row.
    EXPECT_EQ(texts(0), QStringList{QStringLiteral("All Groups")});
    EXPECT_EQ(texts(1), QStringList{QStringLiteral("Owned")});

    GroupConfigurationList withoutVirtual = settings().groupsConfigurations();
    // Relies on the virtual configuration being first in the list. This time it is missing
    // altogether rather than hidden, and showing Rented as well must not bring its row back.
    withoutVirtual.removeFirst();
    settings().setGroupsConfigurations(withoutVirtual);
    showOnly({QStringLiteral("Owned"), QStringLiteral("Rented")});
    // The settings changed under an open chooser, so its content is rebuilt by hand before it is
    // read.
    chooser->generateTableContent();
    EXPECT_EQ(texts(0), QStringList{QStringLiteral("All Groups")});
    EXPECT_EQ(texts(1), (QStringList{QStringLiteral("Owned"), QStringLiteral("Rented")}));
}

TEST_F(GroupChooserTest, ARenameInTheConfigureScreenShowsOnReturn)
{
    showChooser();
    chooser->configureButtonDidPress();
    // The configure screen is looked up on the navigation stack after the push has settled.
    screen->settle();
    auto *groups = dynamic_cast<GroupsViewController *>(chooser->navigationController()->topViewController());
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->forceTableViewEditingState());
    EXPECT_EQ(groups->title(), QStringLiteral("Group"));
    ASSERT_TRUE(groups->groups().first()->isVirtual());
    // The row is looked up by service name rather than by a fixed position, as the virtual group
    // comes first. The index in groups() is also the row in the table's section 0.
    int owned = -1;
    for (int i = 0; i < groups->groups().size(); ++i)
        if (groups->groups().at(i)->serviceName() == QLatin1String("Owned"))
            owned = i;
    auto *cell = dynamic_cast<GroupsTableViewCell *>(cellAt(groups->tableView(), 0, owned));
    ASSERT_TRUE(cell);
    // The tap comes first to start editing; the keys then go to the field's inner editor. The name
    // read back below is "Shelf" and not "OwnedShelf", so the old name must not remain.
    screen->tap(cell->titleTextFiled());
    screen->type(cell->titleTextFiled()->editor(), QStringLiteral("Shelf"));
    screen->settle();
    groups->doneEditingButtonDidPress();
    screen->settle();
    EXPECT_EQ(chooser->navigationController()->topViewController(), chooser);
    // Both the content and the drawn cell must carry the new name, with no reload called from
    // here.
    EXPECT_EQ(texts(1).first(), QStringLiteral("Shelf"));
    EXPECT_EQ(cellAt(chooser->tableView(), 1, 0)->textLabel()->text(), QStringLiteral("Shelf"));
    // Waits up to 30 seconds until no sync is running and the network queue is empty, so that work
    // set off by the edit does not run on into the next test.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [] {
        return !FVNetworkManager::sharedManager().runValues().isSyncing()
               && FVNetworkManager::sharedManager().queue().observedOperationCount() == 0;
    }));
}

} // namespace
} // namespace filvano::test
