/*
 * Takes pictures of the groups screens and the persons list in each combination of device and
 * theme. The fixture fills the catalogue first, since both the group counts and the persons come
 * from its titles. Each test then walks the looks, sets the look, builds new controllers, shows
 * them and saves the picture. The look has to be set before the controllers are made, and the
 * persons list must have finished loading before its picture is taken.
 */
#include "GroupsUiFixture.h"

#include "groups/GroupChooser.h"
#include "persons-ui/Persons.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/SplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include "platform/views/Registry.h"

#include <QFileInfo>
#include <QImage>

namespace filvano::test {
namespace {

struct Look {
    ScreenHarness::Device device;
    ScreenHarness::Theme theme;
};
// Phone and tablet, each in white and black; both tests run through all four entries.
const Look looks[] = {{ScreenHarness::Device::Phone, ScreenHarness::Theme::White},
                      {ScreenHarness::Device::Phone, ScreenHarness::Theme::Black},
                      {ScreenHarness::Device::Tablet, ScreenHarness::Theme::White},
                      {ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black}};

class GroupsScreenshotsTest : public GroupsUiTest {
protected:
    void SetUp() override
    {
        GroupsUiTest::SetUp();
        // A fixed locale keeps the sorting of names the same on every machine.
        platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        addTitlesToGroup(QStringLiteral("Owned"), 12);
        addTitlesToGroup(QStringLiteral("Digital"), 4);
        addTitlesToGroup(QStringLiteral("WishList"), 2);
        // Joins each title with the ten names and keeps the pairs whose remainders by 3 agree. Tom
        // Hanks has 9 characters, remainder 0, and is credited on rows 3, 6, 9; Meg Ryan has 8,
        // remainder 2, and gets rows 2, 5, 8. It reads disc_items, so the titles must be inserted
        // before it.
        exec(QStringLiteral("insert into persons (name, type, disc_item_id) select p.name, 1, d.rowid from disc_items d, "
                            "(select 'Tom Hanks' as name union select 'Meg Ryan' union select 'Nora Ephron' union "
                            "select 'Bill Pullman' union select 'Rosie O''Donnell' union select 'Madonna' union "
                            "select 'Geena Davis' union select 'Lori Petty' union select 'Jon Lovitz' union "
                            "select 'Ann Cusack') p where d.rowid % 3 = length(p.name) % 3"));
    }
    // The base closes the screen first, so the locale changes back only when no list is left that
    // sorts by it.
    void TearDown() override
    {
        GroupsUiTest::TearDown();
        platform::Collation::resetLocale();
    }
    // Sets the theme and the idiom the application code reads. The harness is told the same look
    // separately in show(), and the two must agree.
    void setLook(const Look &look)
    {
        settings().setApplicationTheme(look.theme == ScreenHarness::Theme::White ? FVThemeManager::whiteTheme
                                                                           : FVThemeManager::blackTheme);
        platform::Device::setIdiom(look.device == ScreenHarness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                           : platform::Device::Idiom::Phone);
    }
    // Reads the picture back from disk: a missing or undecodable file gives a null image. The
    // contents are not compared with anything.
    void expectSaved(const QString &name)
    {
        const QString path = screen->saveScreenshot(name);
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
};

TEST_F(GroupsScreenshotsTest, GroupsScreens)
{
    // Groups the collection by the first entry of the database, so at least one group has to exist
    // here.
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentGroups(
        QVariantList{VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, true, true).at(0)});
    for (const Look &look : looks) {
        setLook(look);
        auto *groups = new GroupsViewController;
        groups->setChoosedServiceName(QStringLiteral("Owned"));
        groups->setTitle(QStringLiteral("Group"));
        show(new FVBaseNavigationController(groups), look.device, look.theme);
        expectSaved(QStringLiteral("groups"));

        auto *chooser = new GroupChooser({});
        show(new FVBaseNavigationController(chooser), look.device, look.theme);
        expectSaved(QStringLiteral("group-picker"));
        // On a phone the configure button leads to the editor on the same screen, so the picture
        // can be taken at once and the rest of the pass is skipped.
        if (look.device == ScreenHarness::Device::Phone) {
            chooser->configureButtonDidPress();
            screen->settle();
            expectSaved(QStringLiteral("groups-edit"));
            continue;
        }
        // The tablet opens the groups screen in a popover over a screen.
        show(new FVBaseNavigationController(new GroupsViewController), look.device, look.theme);
        // Built by hand with the popover, virtual row and forced edit flags, all set before it is
        // presented. The result is saved under the same name as the phone's editor.
        auto *edited = new GroupsViewController;
        edited->setIsPopoverStyle(true);
        edited->setShowOwnedRentedAndDigitalGroupConfiguration(true);
        edited->setForceTableViewEditingState(true);
        edited->setPreferredContentSize(QSizeF(375, 600));
        auto *popover = new FVBaseNavigationController(edited);
        popover->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        popover->popoverPresentationController()->setSourceView(screen->window().rootViewController()->view());
        popover->popoverPresentationController()->setSourceRect(QRectF(940, 70, 40, 30));
        screen->window().rootViewController()->present(popover, false);
        screen->settle();
        expectSaved(QStringLiteral("groups-edit"));
    }
}

TEST_F(GroupsScreenshotsTest, PersonsBrowser)
{
    // Fixes the direction, so the order in the pictures does not depend on a stored setting.
    settings().setIsPersonsNameSortAscending(true);
    for (const Look &look : looks) {
        setLook(look);
        const bool pad = look.device == ScreenHarness::Device::Tablet;
        platform::ViewController *root = platform::Registry::shared().makeController(
            pad ? QStringLiteral("FVPersonsSCStoryboardIdentifier") : QStringLiteral("FVPersonsNCStoryboardIdentifier"));
        // On a tablet the root is a split view and the list sits in its master side; on a phone
        // the root is the navigation controller itself.
        auto *navigation = dynamic_cast<platform::NavigationController *>(
            pad ? static_cast<platform::SplitViewController *>(root)->masterViewController() : root);
        auto *persons = dynamic_cast<Persons *>(navigation->topViewController());
        show(root, look.device, look.theme);
        // The list loads in the background. One applied load and an empty queue mean that the rows
        // are there and no further load is about to replace them.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [persons] {
            return persons->appliedLoadCount() > 0 && persons->queue().operationCount() == 0;
        }));
        screen->settle();
        expectSaved(QStringLiteral("persons"));
    }
}

} // namespace
} // namespace filvano::test
