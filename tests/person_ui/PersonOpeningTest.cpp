/*
 * Follows the ways that lead to the person screen: from the persons browser on a phone, from the
 * same browser in a tablet's split view, and from a person row of a title's details. Each test
 * waits for the first screen to load, finds Ada Quill's row by its content, taps it and then waits
 * for the person screen with the fixture's waitForContent. The phone and the details screen push a
 * new controller, while the tablet reuses the one already in its detail column. Index paths are
 * looked up only after loading has ended, since they describe the content of that moment.
 */
#include "PersonDetailsFixture.h"

#include "collection/PersonsContent.h"
#include "details/DetailsContentProvider.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsSection.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "persons-ui/Persons.h"
#include "model/DetailsRow.h"
#include "model/DiscItem.h"
#include "model/GeneralDataFieldType.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SplitViewController.h"
#include "ui/containers/BaseSplitViewController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class PersonOpeningTest : public PersonDetailsTest {
protected:
    // The persons browser as the side menu makes it, once its first load has shown.
    Persons *showPersons(Harness::Device device)
    {
        // The idiom is set before the controller is made, and the same choice picks the
        // storyboard, so that the two agree. TearDown in the fixture resets it.
        const bool pad = device == Harness::Device::Tablet;
        platform::Device::setIdiom(pad ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        platform::ViewController *root = platform::Registry::shared().makeController(
            pad ? QStringLiteral("FVPersonsSCStoryboardIdentifier") : QStringLiteral("FVPersonsNCStoryboardIdentifier"));
        // On a tablet the root is a split view and the list's navigation controller is its master;
        // on a phone the root is that navigation controller.
        auto *navigation = dynamic_cast<platform::NavigationController *>(
            pad ? static_cast<platform::SplitViewController *>(root)->masterViewController() : root);
        auto *persons = dynamic_cast<Persons *>(navigation->topViewController());
        show(root, device);
        // The queue is empty before the first load starts too, so an applied load is required as
        // well.
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [persons] {
            return persons->appliedLoadCount() > 0 && persons->queue().operationCount() == 0;
        }));
        screen->settle();
        return persons;
    }
    // Matches the exact name and returns the first hit. An unknown person gives a default index
    // path, which callers reject with isValid before tapping.
    static platform::IndexPath rowOfPerson(Persons *persons, const QString &name)
    {
        const PersonsContent &content = *persons->filteredContent();
        for (int section = 0; section < content.sections.size(); ++section) {
            const auto people = content.persons.value(content.sections.at(section));
            for (int row = 0; row < people.size(); ++row)
                if (people.at(row).name() == name)
                    return platform::IndexPath(section, row);
        }
        return {};
    }
    // Null both without a navigation controller and when another kind of screen is on top, so one
    // check in the caller covers both.
    static PersonDetails *topPersonScreen(platform::NavigationController *navigation)
    {
        return navigation ? dynamic_cast<PersonDetails *>(navigation->topViewController()) : nullptr;
    }
};

TEST_F(PersonOpeningTest, ThePhonesPersonsBrowserPushesThePersonScreen)
{
    insertCredits();
    Persons *persons = showPersons(Harness::Device::Phone);
    const platform::IndexPath ada = rowOfPerson(persons, QStringLiteral("Ada Quill"));
    ASSERT_TRUE(ada.isValid());
    ASSERT_TRUE(screen->tapRow(persons->tableView(), ada.section(), ada.row()));
    PersonDetails *details = topPersonScreen(persons->navigationController());
    ASSERT_TRUE(details);
    waitForContent(details);
    EXPECT_EQ(details->personName(), QStringLiteral("Ada Quill"));
    EXPECT_EQ(details->personBio(), QStringLiteral("Ada Quill began on the radio and never quite left it."));
    EXPECT_EQ(titleRows(details).size(), 4);
}

// The split view's detail column follows the list; opening a title there closes the list,
// and coming back opens it again.
TEST_F(PersonOpeningTest, TheTabletsPersonScreenFollowsTheListAndGivesWayToATitle)
{
    insertCredits();
    Persons *persons = showPersons(Harness::Device::Tablet);
    auto *split = dynamic_cast<BaseSplitViewController *>(persons->splitViewController());
    ASSERT_TRUE(split);
    // Fetched before the tap on purpose: the same object must show the tapped person afterwards,
    // which proves that the column is updated and not rebuilt.
    PersonDetails *details = persons->personDetailsInSplitView();
    ASSERT_TRUE(details);
    const platform::IndexPath ada = rowOfPerson(persons, QStringLiteral("Ada Quill"));
    ASSERT_TRUE(screen->tapRow(persons->tableView(), ada.section(), ada.row()));
    waitForContent(details);
    EXPECT_EQ(details->personName(), QStringLiteral("Ada Quill"));
    EXPECT_EQ(titleRows(details).size(), 4);

    // The list is opened explicitly, because closing it can be observed only from the open state.
    split->showMasterViewControllerAnimated(false);
    screen->settle();
    ASSERT_TRUE(split->isMasterViewControllerOpened());
    ASSERT_TRUE(screen->tapRow(details->tableView(), 1, 0));
    EXPECT_FALSE(split->isMasterViewControllerOpened());
    // The flag remembers that the list was open when the title took over. Coming back uses it to
    // reopen the list and then clears it, as the last check shows.
    EXPECT_TRUE(details->shouldOpenMasterViewController());
    platform::NavigationController *column = details->navigationController();
    ASSERT_TRUE(dynamic_cast<FVCollectionItemDetailsViewController *>(column->topViewController()));
    column->popViewController(false);
    screen->settle();
    EXPECT_EQ(column->topViewController(), details);
    EXPECT_TRUE(split->isMasterViewControllerOpened());
    EXPECT_FALSE(details->shouldOpenMasterViewController());
}

// A person row of the title details screen opens the person screen under its identifier.
TEST_F(PersonOpeningTest, TheDetailsScreensPersonRowsOpenThePersonScreen)
{
    // insertCredits is not called here, so the stored disc is the only title the person screen can
    // list at the end.
    storeDisc(QStringLiteral("D9001"));
    auto *title = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    title->setAllowSelectPersons(true);
    title->setItemObj(DiscItem::discTitleWithServiceId(QStringLiteral("D9001")));
    auto *navigation = new FVBaseNavigationController(title);
    show(navigation);
    // Both queues must be empty before the rows are searched; a result arriving later could shift
    // the index path found below.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [title] {
        return title->mediaLoader().queue().operationCount() == 0
            && title->mediaLoader().inFriendsCollectionQueue().operationCount() == 0;
    }));
    screen->settle();

    // Doubles as the stop signal: break leaves only the inner loop, and the outer one ends because
    // the path has become valid.
    platform::IndexPath row;
    const QList<DetailsSectionPtr> &sections = title->detailsContentProvider().detailsSections();
    for (int s = 0; s < sections.size() && !row.isValid(); ++s)
        for (int r = 0; r < sections.at(s)->rows().size(); ++r) {
            const DetailsSectionRowPtr &candidate = sections.at(s)->rows().at(r);
            // Rows may have no field type, so the pointer is tested first. The type is needed
            // besides the name, since the same text could stand in a row of another kind.
            if (candidate->generalDataFieldType() && candidate->generalDataFieldType()->base() == GeneralDataFieldType::Base::person
                && candidate->data().toString() == QLatin1String("Ada Quill")) {
                row = platform::IndexPath(s, r);
                break;
            }
        }
    ASSERT_TRUE(row.isValid());
    // The row may lie below the visible part, where the collection view need not have a cell for
    // it, so it is scrolled into view and laid out before the cell is requested.
    title->collectionView()->scrollToItemAtIndexPath(row, platform::CollectionView::ScrollPosition::CenteredVertically, false);
    screen->settle();
    platform::CollectionViewCell *cell = title->collectionView()->cellForItemAtIndexPath(row);
    ASSERT_TRUE(cell);
    screen->tap(cell);
    screen->advance(1000);
    screen->settle();

    PersonDetails *details = topPersonScreen(navigation);
    ASSERT_TRUE(details);
    waitForContent(details);
    EXPECT_EQ(details->personName(), QStringLiteral("Ada Quill"));
    EXPECT_TRUE(details->allowSelectPersons());
    // Only the permission to select persons was set on the title; opening titles from here stays
    // allowed.
    EXPECT_FALSE(details->dontAllowOpenTitles());
    EXPECT_EQ(details->personBio(), QStringLiteral("Ada Quill began on the radio and never quite left it."));
    EXPECT_EQ(titleRows(details), QStringList{QStringLiteral("Lantern Bay | 1993 | Keeper")});
}

} // namespace
} // namespace filvano::test
