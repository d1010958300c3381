/*
 * Checks the helpers that turn a class or the device idiom into storyboard, nib and reuse names,
 * and those that reload a collection or size a table header. Tests register factories under chosen
 * names in the shared registry or on a table, call a helper, and look at the type or name that
 * comes back. A wrong type ends the process for storyboards and dequeued cells but gives null for
 * nibs. The idiom starts as phone, and a test switches it to tablet part way through where both
 * matter.
 */
#include "UiTestFixture.h"

#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/Registry.h"
#include "platform/views/Window.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/ViewHelpers.h"

namespace {

// The class name is itself test data: the nib and reuse names expected below spell it out, so
// renaming the class means changing those strings too.
class GroupsTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
};

class DetailsSectionHeaderView : public platform::View {
    Q_OBJECT
};

class HelpViewController : public FVBaseViewController {
    Q_OBJECT
};

// The count is a public field so that a test can change the data without telling the view. Cells
// come from the identifier "Item", which has to be registered before the first layout.
class Items : public platform::CollectionViewDataSource {
public:
    int count = 3;
    int numberOfItemsInSection(platform::CollectionView *, int) override { return count; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *view, const platform::IndexPath &path) override
    {
        return view->dequeueReusableCell(QStringLiteral("Item"), path);
    }
};

struct HelpersTest : UiTest {
    void TearDown() override
    {
        // The registry is shared by the whole process; factories left in it would be found by the
        // next test and change which nib names exist.
        platform::Registry::shared().clear();
        UiTest::TearDown();
    }
};

} // namespace

TEST_F(HelpersTest, StoryboardsByDeviceAndTypedInstantiation)
{
    EXPECT_EQ(Storyboard::main().name(), u"Main");
    EXPECT_EQ(Storyboard::contribution().name(), u"Contribution_Storyboard");
    EXPECT_EQ(Storyboard::mainForDevice().name(), u"Main_Storyboard_iPhone");
    // The idiom changes between two calls of the same function, which shows that the storyboard is
    // picked per call and not remembered from the first.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_EQ(Storyboard::mainForDevice().name(), u"Main_Storyboard_iPad");

    auto &registry = platform::Registry::shared();
    // The last argument ties the identifier to one storyboard. The idiom is already tablet here,
    // so the lookup through mainForDevice goes to the same storyboard name.
    registry.registerController(QStringLiteral("HelpViewControllerStoryboardIdentifier"), [] { return new HelpViewController; },
                                QStringLiteral("Main_Storyboard_iPad"));
    registry.registerController(QStringLiteral("Plain"), [] { return new platform::ViewController; }, QStringLiteral("Main"));
    std::unique_ptr<HelpViewController> help(
        Storyboard::mainForDevice().instantiateViewController<HelpViewController>(QStringLiteral("HelpViewControllerStoryboardIdentifier")));
    EXPECT_TRUE(help);

    // In this style the death test starts the test program anew for its child process instead of
    // only forking, which holds up better when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The identifier is found, but its factory makes a plain ViewController, so the stop comes
    // from the type and not from a missing entry.
    EXPECT_DEATH(Storyboard::main().instantiateViewController<HelpViewController>(QStringLiteral("Plain")),
                 "Storyboard instantiateViewController\\(withIdentifier:\\): Plain\\.");
}

TEST_F(HelpersTest, NibNamesTakeTheTabletVariantOnlyWhenItExists)
{
    auto &registry = platform::Registry::shared();
    // Only the suffixed name exists for the cell and only the plain one for the header, so on a
    // tablet one call takes the suffix and the other falls back.
    registry.registerView(QStringLiteral("GroupsTableViewCell_iPad"), [] { return new GroupsTableViewCell; });
    registry.registerView(QStringLiteral("DetailsSectionHeaderView"), [] { return new platform::View; });
    EXPECT_EQ(ViewHelpers::nibName<GroupsTableViewCell>(), u"GroupsTableViewCell"); // phone: bundle not asked
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_EQ(ViewHelpers::nibName<GroupsTableViewCell>(), u"GroupsTableViewCell_iPad");
    EXPECT_EQ(ViewHelpers::nibName<DetailsSectionHeaderView>(), u"DetailsSectionHeaderView");

    std::unique_ptr<GroupsTableViewCell> cell(ViewHelpers::loadFromNib<GroupsTableViewCell>());
    EXPECT_TRUE(cell);
    // The nib makes a view of another class: nothing.
    EXPECT_EQ(ViewHelpers::loadFromNib<DetailsSectionHeaderView>(), nullptr);
}

TEST_F(HelpersTest, TypedDequeueUsesTheClassNameAndStopsOnAnotherClass)
{
    platform::TableView table(QRectF(0, 0, 320, 480), platform::TableView::Style::Plain);
    table.registerCell(QStringLiteral("GroupsTableViewCell"), [] { return new GroupsTableViewCell; });
    table.registerCell(QStringLiteral("Other"), [] { return new FVBaseTableViewCell; });
    // With no identifier given, the class name serves as one and meets the registration above.
    EXPECT_TRUE(ViewHelpers::dequeueReusableCell<GroupsTableViewCell>(&table, platform::IndexPath(0, 0)));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "Other" makes the base class of the wanted cell, which is not enough for the typed result.
    EXPECT_DEATH(ViewHelpers::dequeueReusableCell<GroupsTableViewCell>(&table, platform::IndexPath(0, 0), QStringLiteral("Other")),
                 "can't dequeue reusable cell with reuse identifier: Other\\.");
}

TEST_F(HelpersTest, BatchUpdatesOutsideAWindowOnlyReload)
{
    Items items;
    auto *layout = new platform::CollectionViewFlowLayout;
    layout->setItemSize(QSizeF(50, 50));
    auto *collection = new platform::CollectionView(QRectF(0, 0, 320, 480), layout);
    collection->registerCell(QStringLiteral("Item"), [] { return new platform::CollectionViewCell; });
    collection->setDataSource(&items);
    // Lets the collection take in the first count of 3, so that a later 5 can only come from
    // reading the source again.
    collection->layoutIfNeeded();

    items.count = 5;
    bool updatesRan = false;
    bool completed = false;
    ViewHelpers::performBatchUpdatesSafe(collection, [&] { updatesRan = true; }, [&](bool) { completed = true; });
    // Runs whatever was queued, so the two negative checks below aren't passed merely because a
    // callback was still waiting.
    platform::EventSimulator::drainMainQueue();
    EXPECT_FALSE(updatesRan);
    EXPECT_FALSE(completed);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 5);

    // Declared after the items, so it is destroyed first, while the data source still exists.
    platform::Window window;
    window.addSubview(collection);
    items.count = 6;
    // The collection knows items 0 to 4 and the source already says 6, so inserting index 5 makes
    // the two agree: 5 + 1 = 6. Raising the count after the update would leave them at odds.
    ViewHelpers::performBatchUpdatesSafe(
        collection, [&] { collection->insertItemsAtIndexPaths({platform::IndexPath::forItem(5, 0)}); },
        [&](bool) { completed = true; });
    platform::EventSimulator::drainMainQueue();
    EXPECT_TRUE(completed);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 6);
}

TEST_F(HelpersTest, HeaderTakesTheHeightOfItsContent)
{
    platform::TableView table(QRectF(0, 0, 320, 480), platform::TableView::Style::Plain);
    ViewHelpers::layoutTableHeaderView(&table); // no header: nothing to do
    auto *header = new platform::View(QRectF(0, 0, 300, 10));
    // The child starts at y 10 and is 70 high, so its lower edge is at 80 and the header grows
    // from 10 to 80. The width stays 300 although the table is 320 wide.
    new platform::View(QRectF(10, 10, 100, 70), header);
    table.setTableHeaderView(header);
    ViewHelpers::layoutTableHeaderView(&table);
    EXPECT_EQ(table.tableHeaderView()->frame().size(), QSizeF(300, 80));
}

#include "ViewHelpersTest.moc"
