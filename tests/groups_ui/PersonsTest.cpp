/*
 * Tests the persons list: its sorting, searching and filtering, when it reloads, and how it works
 * with the person screen on phone and tablet. SetUp() inserts a small set of credits whose counts
 * are known, and showPersons() builds the list and waits for its first load. Loads run on the
 * list's own queue and are applied on the main queue, so a test that triggers one calls
 * waitForLoads() with the total expected since the list was made. TearDown() lets running loads
 * finish before the screen is destroyed.
 */
#include "GroupsUiFixture.h"

#include "persons-ui/FVPersonsTableViewCell.h"
#include "persons-ui/PersonScreens.h"
#include "persons-ui/Persons.h"
#include "persons-ui/PersonsDropdownMenuModel.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/controls/Chooser.h"
#include "persons-ui/PersonDetails.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Application.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SplitViewController.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/theme/ThemeKeys.h"

#include <QLineEdit>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace filvano::test {
namespace {

// Credits per person, any kind / disc titles only: Tom Hanks 3 / 2, Nora Ephron 2 / 1,
// Meg Ryan 1 / 1, Rita Wilson 1 / 1, Bill Pullman 1 / 0.
const char *const credits = R"sql(
insert into disc_items (rowid, id_on_server, title) values (1, 'D1', 'Sleepless'), (2, 'D2', 'Mail'), (3, 'D3', 'Wings');
insert into movie_items (rowid, id_on_server, title, _only_on_disc_item) values (1, 'M1', 'Big', 0);
insert into serie_items (rowid, id_on_server, title, _only_on_disc_item) values (1, 'S1', 'Fargo', 0);
insert into persons (name, type, disc_item_id, movie_item_id, serie_item_id) values
    ('Tom Hanks', 1, 1, null, null), ('Tom Hanks', 1, 2, null, null), ('Tom Hanks', 1, null, 1, null),
    ('Meg Ryan', 1, 1, null, null),
    ('Nora Ephron', 2, 2, null, null), ('Nora Ephron', 2, null, null, 1),
    ('Bill Pullman', 1, null, null, 1),
    ('Rita Wilson', 1, 3, null, null);
)sql";

class PersonsTest : public GroupsUiTest {
protected:
    void SetUp() override
    {
        GroupsUiTest::SetUp();
        // Section letters and order depend on the locale, so it is fixed before any list loads.
        platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(exec(QString::fromUtf8(credits)).ok());
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 2);
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 2);
        settings().setIsPersonsNameSortAscending(true);
        // Credits begin with the largest count and names with A. The segment test relies on these
        // two different starting directions.
        settings().setIsPersonsCreditsSortAscending(false);
    }
    void TearDown() override
    {
        // The list belongs to the screen that the base TearDown() destroys, so its loads must end
        // while it still exists. It is null when a test failed before showing one.
        if (persons)
            persons->queue().waitUntilAllOperationsAreFinished();
        // Delivers results the finished loads have posted to the main queue, before their receiver
        // is gone.
        platform::EventSimulator::drainMainQueue();
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        GroupsUiTest::TearDown();
        platform::Collation::resetLocale();
    }

    Persons *showPersons(Harness::Device device = Harness::Device::Phone)
    {
        const bool pad = device == Harness::Device::Tablet;
        platform::Device::setIdiom(pad ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        // The tablet gets the split view with the list in its master side, the phone a plain
        // navigation controller with the list on top.
        platform::ViewController *root = platform::Registry::shared().makeController(
            pad ? QStringLiteral("FVPersonsSCStoryboardIdentifier") : QStringLiteral("FVPersonsNCStoryboardIdentifier"));
        auto *navigation = dynamic_cast<platform::NavigationController *>(
            pad ? static_cast<platform::SplitViewController *>(root)->masterViewController() : root);
        persons = dynamic_cast<Persons *>(navigation->topViewController());
        show(root, device);
        // Showing the list starts the first load; later waits in the tests therefore begin at 2.
        waitForLoads(1);
        return persons;
    }
    // Until `count` loads have been applied in all and no load is pending.
    void waitForLoads(int count)
    {
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this, count] {
            // The count is a running total, not the loads since the last wait. More than asked for
            // also passes, so tests that care about the exact number check it afterwards.
            return persons->appliedLoadCount() >= count && persons->queue().operationCount() == 0;
        }));
        // Lets anything that the last load left on the main queue run, then brings the layout up
        // to date.
        platform::EventSimulator::drainMainQueue();
        screen->settle();
    }
    // Flattens the filtered content in the order of its sections. These are the stored names, such
    // as Tom Hanks, while the label of the row may read Hanks Tom.
    QStringList names() const
    {
        QStringList list;
        const PersonsContent &content = *persons->filteredContent();
        for (const QString &title : content.sections)
            for (const PersonModel &person : content.persons.value(title))
                list << person.name();
        return list;
    }
    // Null when the cell is of another class; it is used only for rows known to exist.
    FVPersonsTableViewCell *row(int section, int index)
    {
        return dynamic_cast<FVPersonsTableViewCell *>(cellAt(persons->tableView(), section, index));
    }

    // Not owned: it points into the shown screen and becomes invalid when another one is shown.
    Persons *persons = nullptr;
};

TEST_F(PersonsTest, ByCreditsOneHashSectionWithCreditsTexts)
{
    // Set before the list is shown, so the first load already sorts by credits and counts disc
    // titles only.
    settings().setPersonsSortOption(1);
    settings().setPersonsCollectionItemType(1);
    showPersons();
    EXPECT_EQ(persons->filteredContent()->sections, QStringList{QStringLiteral("#")});
    EXPECT_TRUE(persons->sectionIndexView()->isHidden());
    // Only the first place is certain: the other three have one disc title each, and the test
    // leaves the order among them open by sorting before it compares. Bill Pullman has no disc
    // title and is missing.
    QStringList listed = names();
    EXPECT_EQ(listed.first(), QStringLiteral("Tom Hanks"));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Meg Ryan"), QStringLiteral("Nora Ephron"), QStringLiteral("Rita Wilson"),
                                   QStringLiteral("Tom Hanks")}));
    EXPECT_EQ(row(0, 0)->secondaryLabel()->text(), QStringLiteral("2 Disc Titles"));
    EXPECT_EQ(row(0, 1)->secondaryLabel()->text(), QStringLiteral("1 Disc Title"));

    // Any kind: "Items"; kind 3, never offered, counts episodes.
    settings().setPersonsCollectionItemType(0);
    // The changed setting is followed by an explicit load, which the wait for a total of 2 then
    // covers.
    persons->loadMainContentWithFilter(std::nullopt, false);
    waitForLoads(2);
    EXPECT_EQ(row(0, 0)->mainLabel()->text(), QStringLiteral("Hanks Tom")); // last name first by default
    // Two disc titles and one movie make 3.
    EXPECT_EQ(row(0, 0)->secondaryLabel()->text(), QStringLiteral("3 Items"));
    EXPECT_EQ(Persons::countStringWithCount(1, 3), QStringLiteral("1 Episode"));
    EXPECT_EQ(Persons::countStringWithCount(4, 2), QStringLiteral("4 TV Series"));
}

TEST_F(PersonsTest, ByNameSectionsWithoutCreditsAndSearchThatEmptiesAndRestores)
{
    showPersons();
    // The sections follow the first letter of the stored name, so Tom Hanks is under T even where
    // the row shows the last name first.
    EXPECT_EQ(persons->filteredContent()->sections,
              (QStringList{QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("R"),
                           QStringLiteral("T")}));
    EXPECT_FALSE(persons->sectionIndexView()->isHidden());
    EXPECT_EQ(persons->sectionIndexView()->indexes().size(), 5);
    EXPECT_TRUE(row(0, 0)->secondaryLabel()->text().isEmpty());
    EXPECT_EQ(persons->navigationItem()->title(), QStringLiteral("Persons"));

    persons->searchButtonDidPress();
    screen->settle();
    EXPECT_TRUE(persons->isSearchBarActive());
    ASSERT_TRUE(persons->searchBar());
    // Matches inside the name: "ha" is found in Hanks, not at the start of Tom Hanks.
    screen->type(persons->searchBar()->textField()->editor(), QStringLiteral("ha"));
    screen->settle();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Tom Hanks")}); // case ignored
    // The letter strip is hidden while a search narrows the list.
    EXPECT_TRUE(persons->sectionIndexView()->isHidden());

    // No name contains zz, so the outcome is the same whether the text replaces the earlier one or
    // is added to it.
    screen->type(persons->searchBar()->textField()->editor(), QStringLiteral("zz"));
    screen->settle();
    EXPECT_TRUE(persons->filteredContent()->sections.isEmpty());
    // No matches leave no sections at all, rather than a section without rows.
    EXPECT_EQ(persons->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(persons->sectionIndexView()->isHidden());

    screen->tap(persons->searchBar()->cancelButton());
    screen->settle();
    EXPECT_FALSE(persons->isSearchBarActive());
    EXPECT_EQ(names().size(), 5);
    EXPECT_EQ(persons->navigationItem()->title(), QStringLiteral("Persons"));
    // Cancelling has to bring back both bar buttons in this order, along with the title.
    EXPECT_EQ(persons->navigationItem()->rightBarButtonItems(),
              (QList<platform::BarButtonItem *>{persons->searchBBI(), persons->filterBBI()}));
    EXPECT_FALSE(persons->sectionIndexView()->isHidden());

    // Opening a person pushes the person screen with that name and clears the current name.
    tapRow(persons->tableView(), 4, 0);
    auto *details = dynamic_cast<PersonDetails *>(persons->navigationController()->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->personName(), QStringLiteral("Tom Hanks"));
    EXPECT_FALSE(persons->currentPersonName().has_value());
}

TEST_F(PersonsTest, APhoneInLandscapeShowsEveryLetterOfALongIndexWhole)
{
    // A person under every letter and one under "#": 27 sections with the fixture's own.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        ASSERT_TRUE(exec(QStringLiteral("insert into persons (name, type, disc_item_id) values ('%1ay Doe', 1, 1)")
                             .arg(QLatin1Char(letter)))
                        .ok());
    ASSERT_TRUE(exec(QStringLiteral("insert into persons (name, type, disc_item_id) values ('7 Doe', 1, 1)")).ok());
    for (auto theme : {Harness::Theme::White, Harness::Theme::Black}) {
        SCOPED_TRACE(theme == Harness::Theme::White ? "white" : "black");
        // The old list goes away with the screen that show() replaces, so the pointer is dropped
        // before a new list is made.
        persons = nullptr;
        platform::ViewController *root =
            platform::Registry::shared().makeController(QStringLiteral("FVPersonsNCStoryboardIdentifier"));
        persons = dynamic_cast<Persons *>(static_cast<platform::NavigationController *>(root)->topViewController());
        show(root, Harness::Device::Phone, theme);
        waitForLoads(1);
        // Turned as the window's turn key does it, with the list shown.
        screen->window().setSize(screen->window().frame().size().transposed());
        screen->settle();
        ASSERT_GT(screen->window().bounds().width(), screen->window().bounds().height());
        FVSectionIndexView *strip = persons->sectionIndexView();
        ASSERT_EQ(strip->indexes().size(), 27);
        EXPECT_TRUE(screen->layoutIsSound());

        // The last letter, where the strip draws it, reaches its section.
        screen->clickInWindow(strip->labels().last());
        screen->settle();
        // Sections count from 0, so 26 is the last of the 27.
        EXPECT_TRUE(persons->tableView()->indexPathsForVisibleRows().contains(platform::IndexPath(26, 0)));
        screen->saveScreenshot(QStringLiteral("persons-landscape"));
        // The next pass destroys this list, so its loads must be over by then.
        persons->queue().waitUntilAllOperationsAreFinished();
    }
}

TEST_F(PersonsTest, RetappingTheSelectedSegmentFlipsItsOwnDirection)
{
    showPersons();
    FVSegmentedControl *segments = persons->sortOptionsSegmentedControl();
    const auto tapSegment = [&](int index) {
        // Aims at the middle of one of the two segments: index 1 gives 1.5 / 2, or 75 percent of
        // the width.
        screen->tap(segments, QPointF(segments->bounds().width() * (index + 0.5) / 2, segments->bounds().height() / 2));
        screen->settle();
    };
    // The first tap changes only the sort option; the direction stored for credits stays as it
    // was.
    tapSegment(1);
    waitForLoads(2);
    EXPECT_EQ(settings().personsSortOption(), 1);
    EXPECT_FALSE(settings().isPersonsCreditsSortAscending()); // the direction stored earlier
    EXPECT_EQ(names().first(), QStringLiteral("Tom Hanks"));
    // The segment is already selected, so this tap turns the direction of credits alone. Tom
    // Hanks, who has the most credits, moves from first to last, and the direction for names stays
    // ascending.
    tapSegment(1);
    waitForLoads(3);
    EXPECT_TRUE(settings().isPersonsCreditsSortAscending());
    EXPECT_TRUE(settings().isPersonsNameSortAscending());
    EXPECT_EQ(names().last(), QStringLiteral("Tom Hanks"));
}

TEST_F(PersonsTest, TabletShowsTheFirstPersonAndKeepsTheShownOne)
{
    showPersons(Harness::Device::Tablet);
    PersonDetails *details = persons->personDetailsInSplitView();
    ASSERT_TRUE(details);
    // Nobody was tapped: on a tablet the first person of the first section is opened and selected
    // without it.
    EXPECT_EQ(details->personName(), QStringLiteral("Bill Pullman"));
    EXPECT_EQ(persons->tableView()->indexPathForSelectedRow(), platform::IndexPath(0, 0));

    // Section 3 is R, away from the row that is selected by default, so a reload that fell back to
    // the first person would be seen.
    tapRow(persons->tableView(), 3, 0);
    EXPECT_EQ(details->personName(), QStringLiteral("Rita Wilson"));
    // The notification makes the list load again; the shown person and her selection must both
    // survive that.
    platform::NotificationCenter::defaultCenter().post(PersonScreens::onDiscSettingsDidChange);
    waitForLoads(2);
    EXPECT_EQ(details->personName(), QStringLiteral("Rita Wilson"));
    EXPECT_EQ(persons->tableView()->indexPathForSelectedRow(), platform::IndexPath(3, 0));

    // A search that leaves her out shows the first match; clearing it keeps that person.
    persons->searchBarTextDidChange(nullptr, QStringLiteral("ephron"));
    EXPECT_EQ(details->personName(), QStringLiteral("Nora Ephron"));
    persons->searchBarTextDidChange(nullptr, QString());
    EXPECT_EQ(details->personName(), QStringLiteral("Nora Ephron"));
    // With no match left there is nobody to show, and the person screen is emptied rather than
    // left with the previous name.
    persons->searchBarTextDidChange(nullptr, QStringLiteral("nobody"));
    EXPECT_FALSE(details->personName().has_value());
}

TEST_F(PersonsTest, ReloadTriggersAndTheirTiming)
{
    showPersons();
    // Nothing while the synchroniser works; once it is idle again, one load.
    FVNetworkManager::sharedManager().runValues().setActivity(QStringLiteral("Synchronizing..."));
    platform::NotificationCenter::defaultCenter().post(Persons::databaseSyncActivityChanged);
    platform::EventSimulator::drainMainQueue();
    // Both checks are needed: no load is waiting in the queue, and none has been applied since the
    // first.
    EXPECT_EQ(persons->queue().operationCount(), 0);
    EXPECT_EQ(persons->appliedLoadCount(), 1);
    FVNetworkManager::sharedManager().runValues().setActivity({});
    platform::NotificationCenter::defaultCenter().post(Persons::databaseSyncActivityChanged);
    waitForLoads(2);
    EXPECT_EQ(persons->appliedLoadCount(), 2);

    // A burst of five triggers applies one load.
    persons->queue().setSuspended(true);
    platform::NotificationCenter::defaultCenter().post(PersonScreens::onDiscSettingsDidChange);
    platform::NotificationCenter::defaultCenter().post(UserDefaultsManager::personsSortSettingsDidChangeNotification);
    platform::NotificationCenter::defaultCenter().post(UserDefaultsManager::personsDisplaySettingsDidChangeNotification);
    platform::NotificationCenter::defaultCenter().post(PersonScreens::onDiscSettingsDidChange);
    platform::NotificationCenter::defaultCenter().post(Persons::databaseSyncActivityChanged);
    // The observers run on the main queue: let all five ask while the queue still holds every
    // load, so no load can finish between two triggers.
    platform::EventSimulator::drainMainQueue();
    persons->queue().setSuspended(false);
    waitForLoads(3);
    // The wait accepts three or more, so this exact count is what shows that five requests became
    // one load.
    EXPECT_EQ(persons->appliedLoadCount(), 3);
}

TEST_F(PersonsTest, ALoadOvertakenWhileItsQueryRunsNeverReplacesTheContent)
{
    showPersons();
    // Hold the database queue so the next load stops inside its query.
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool holding = false;
    // The block runs on the database queue and sleeps there, so another query has to wait behind
    // it. The wait gives up the mutex while it sleeps, which lets the test go on.
    std::thread holder([&] {
        (void)VOVovazuduZeridav::sharedManager().executeSQLQuery([&] {
            std::unique_lock lock(mutex);
            holding = true;
            released.notify_all();
            released.wait(lock, [&] { return open; });
        });
    });
    {
        std::unique_lock lock(mutex);
        // The load may start only when the database is really held; otherwise its query could
        // finish before it is overtaken. The condition also covers a signal sent before this wait
        // began.
        released.wait(lock, [&] { return holding; });
    }
    persons->loadMainContentWithFilter(std::nullopt, false); // by name
    // Waits until the load is executing. Were it still queued, it could be dropped before it
    // started, and the case of a running query would not be tested.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] {
        const auto operations = persons->queue().operations();
        return !operations.isEmpty() && operations.first()->isExecuting();
    }));
    // The second load asks for credits, so the content at the end tells which load was applied:
    // one # section for credits, letters for names.
    settings().setPersonsSortOption(1);
    persons->loadMainContentWithFilter(std::nullopt, false); // by credits
    {
        std::lock_guard lock(mutex);
        // Changed under the lock, so the holder cannot miss it between its check and its sleep.
        open = true;
    }
    released.notify_all();
    holder.join();
    // Two is the first load plus the one by credits; the overtaken load must not add to the count.
    waitForLoads(2);
    // Gives a late result of the overtaken load the chance to arrive before the checks.
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(persons->appliedLoadCount(), 2);
    EXPECT_EQ(persons->filteredContent()->sections, QStringList{QStringLiteral("#")});
}

TEST_F(PersonsTest, TheFilterMenuNarrowsByCreditKindThroughItsChooser)
{
    showPersons();
    // No tint means that no filter is set; the colour is checked again after one is chosen.
    EXPECT_FALSE(persons->filterBBI()->tintColor().has_value());
    persons->actionButtonDidPress();
    screen->settle();
    ASSERT_TRUE(persons->dropdownMenuViewController());
    EXPECT_TRUE(persons->dropdownMenuViewController()->isShown());
    // Calls the handler of the row directly; on a phone the chooser is then pushed onto the list's
    // own navigation.
    persons->menuRowSelected(PersonsDropdownMenuModel::rowPersonsType);
    screen->settle();
    auto *chooser = dynamic_cast<Chooser *>(persons->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), QStringLiteral("Credited as"));
    EXPECT_EQ(chooser->choosed(), QVariantList{PersonsDropdownMenuModel::personTypeItems().first()});

    // Directors only: Nora Ephron.
    tapRow(chooser->tableView(), 0, 2);
    waitForLoads(2);
    EXPECT_EQ(settings().personsPersonType(), 2);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Nora Ephron")});
    // Choosing a kind also closes the chooser, so the list is on top again.
    EXPECT_EQ(persons->navigationController()->topViewController(), persons);
    // The menu may be gone or merely closed; either will do.
    EXPECT_FALSE(persons->dropdownMenuViewController() && persons->dropdownMenuViewController()->isShown());
    EXPECT_EQ(persons->filterBBI()->tintColor(), FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor));
}

// The popover kept the menu's two-row size for the chooser pushed onto it: only its first kind
// showed whole, the rest cut at the popover's edge.
TEST_F(PersonsTest, OnATabletThePopoverGrowsToTheChooserPushedOntoIt)
{
    showPersons(Harness::Device::Tablet);
    // Clicks the button's own view, so the popover opens as it does for a user.
    screen->clickInWindow(persons->filterBBI()->view());
    screen->settle();
    DropdownMenuViewController *menu = persons->dropdownMenuViewController();
    ASSERT_TRUE(menu && menu->navigationController());
    platform::NavigationController *popover = menu->navigationController();
    // Measured before the chooser is pushed, as the size to compare with and to return to.
    const double menuHeight = popover->view()->bounds().height();
    EXPECT_TRUE(screen->layoutIsSound());

    screen->clickInWindow(cellAt(menu->tableView(), 0, 1));
    screen->settle();
    auto *chooser = dynamic_cast<Chooser *>(popover->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), QStringLiteral("Credited in"));
    const double rows = chooser->tableView()->contentSize().height();
    // Makes sure that the case is a real one: if the rows fitted the menu's height, the next check
    // would pass without the popover growing.
    EXPECT_GT(rows, menuHeight);
    EXPECT_GE(chooser->view()->bounds().height(), rows);
    EXPECT_TRUE(screen->layoutIsSound());

    // Back on the menu, the popover fits the menu again.
    screen->clickInWindow(popover->navigationBar()->backButton());
    screen->settle();
    EXPECT_EQ(popover->topViewController(), menu);
    // Exactly the earlier height, so the size taken for the chooser does not stay behind.
    EXPECT_EQ(popover->view()->bounds().height(), menuHeight);
    EXPECT_TRUE(screen->layoutIsSound());
}

TEST_F(PersonsTest, MemoryWarningOffScreenReleasesTheContent)
{
    showPersons();
    // Only a list that is covered gives up its content, so the person screen is opened first.
    tapRow(persons->tableView(), 0, 0); // the person screen covers the list
    platform::NotificationCenter::defaultCenter().post(platform::Application::didReceiveMemoryWarningNotification);
    // The observer is run from the main queue, so the warning takes effect only after this.
    platform::EventSimulator::drainMainQueue();
    EXPECT_FALSE(persons->mainContent().has_value());
    EXPECT_TRUE(persons->filteredContent().has_value()); // shown until the next load
}

TEST_F(PersonsTest, SplitViewKeepsTheListAndItsItemLeadsThePersonScreen)
{
    showPersons(Harness::Device::Tablet);
    platform::SplitViewController *split = persons->splitViewController();
    ASSERT_TRUE(split);
    // The list has several bases, so the cast picks the delegate part whose address the split view
    // holds.
    EXPECT_EQ(split->delegate(), static_cast<platform::SplitViewControllerDelegate *>(persons));
    EXPECT_TRUE(split->isMasterVisible());
    EXPECT_FALSE(split->masterBarButtonItem());

    // A split view that hides the list anyway: its item, titled as the list, leads the person
    // screen's bar until the list shows again.
    PersonDetails *details = persons->personDetailsInSplitView();
    ASSERT_TRUE(details);
    // Made by the test because this split view keeps its master visible and offers no item of its
    // own.
    auto *item = new platform::BarButtonItem(QString(), platform::BarButtonItem::Style::Plain, {}, split);
    // The delegate calls are made by hand for the same reason, first the hiding and then the
    // showing.
    persons->splitViewControllerWillHideViewController(split, split->masterViewController(), item);
    EXPECT_EQ(item->title(), QStringLiteral("Persons"));
    EXPECT_EQ(details->navigationItem()->leftBarButtonItem(), item);
    persons->splitViewControllerWillShowViewController(split, split->masterViewController(), item);
    EXPECT_FALSE(details->navigationItem()->leftBarButtonItem());
    // Deleted only after the person screen's bar has let go of it; earlier the bar would point to
    // a deleted item.
    delete item;
}

} // namespace
} // namespace filvano::test
