/*
 * Drives the list of friends who keep a copy of a disc, from a fake service to the screen. The
 * fixture restores the accounts into the service and logs in as alice; loadContent then runs the
 * media loader on one title and returns the map it built. Each test hands that map to the
 * controller before it is shown, once per theme, and reads the cells or the navigation bar. The
 * group list provider is static state of the parser, so it is set and cleared around each test.
 */
#include "FriendsTestFixture.h"

#include "database/CatalogueGroups.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsMediaLoader.h"
#include "friends-ui/InFriendsCollectionTableViewCell.h"
#include "friends-ui/InFriendsCollectionViewController.h"
#include "model/DiscItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"
#include "service/MainXMLParser.h"
#include "ui/containers/FVBaseNavigationController.h"

using namespace filvano::test;

namespace {

// Two friends keep the Blu-ray "D1001" in different groups; one signed up through Facebook and
// has not watched it, the other watched it on 4 March 2021.
const char *accounts = R"(<Accounts>
  <Account username="alice" password="pw" name="Alice"/>
  <Account username="anna" password="pw" name="Anna Tester">
    <DiscTitle id="D1001"/>
    <Personal id="D1001"><Field name="Group">WishList</Field></Personal>
    <Watched id="D1001" Date="3/4/2021 12:00:00 PM" Name="Anna"/>
  </Account>
  <Account username="facebook-1234" password="pw" name="Zed Face">
    <DiscTitle id="D1001"/>
    <Personal id="D1001"><Field name="Group">Owned</Field></Personal>
  </Account>
  <Account username="stranger" password="pw">
    <DiscTitle id="D1001"/>
    <Personal id="D1001"><Field name="Group">Owned</Field></Personal>
  </Account>
  <Friendship requester="alice" addressee="anna" state="Confirmed"/>
  <Friendship requester="facebook-1234" addressee="alice" state="Confirmed"/>
  <Friendship requester="stranger" addressee="alice" state="Requested"/>
</Accounts>)";

} // namespace

class InFriendsCollectionTest : public FriendsTest {
protected:
    void SetUp() override
    {
        FriendsTest::SetUp();
        // The login below uses alice from this data, so the accounts go in first.
        service->restoreAccounts(FakeTitleService::parseXml(accounts));
        MainXMLParser::setGroupListProvider(
            [] { return VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false); });
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // login.
        ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    }
    void TearDown() override
    {
        // Cleared before the base fixture is torn down, so no later parse calls back into this
        // test's catalogue.
        MainXMLParser::setGroupListProvider({});
        FriendsTest::TearDown();
    }

    // What the details screen's load hands to the screen.
    QVariantMap loadContent(const CollectionItemPtr &item)
    {
        // The loader's callbacks refer to this view and to the list below. Both are declared
        // before the loader and so are destroyed after it.
        platform::CollectionView collection(new platform::CollectionViewFlowLayout);
        QList<bool> found;
        DetailsMediaLoader::Host host;
        host.item = [item] { return item; };
        host.storedInCatalogue = [] { return false; };
        host.ownerSupports = [](qint64) { return true; };
        host.collectionView = [&collection] { return &collection; };
        host.topCell = [] { return nullptr; };
        host.isScrolling = [] { return false; };
        host.friendsFound = [&found](bool any) { found.append(any); };
        host.ratingChanged = [] {};
        DetailsMediaLoader loader(std::move(host));
        loader.loadFriendTileListIfNeeded();
        // The load reports twice, and it is the second answer that must say friends were found. If
        // the wait runs out, value(1) gives false rather than reading past the end.
        EXPECT_TRUE(waitFor([&] { return found.size() == 2; }));
        EXPECT_TRUE(found.value(1));
        return loader.inFriendCollectionContent();
    }
};

TEST_F(InFriendsCollectionTest, FriendsCopiesByGroupWithTheirOwners)
{
    const QVariantMap content = loadContent(DiscItem::discTitleWithServiceId(QStringLiteral("D1001")));
    // Owned comes first although Anna, with the WishList copy, stands before Zed in the data. The
    // section carries the title "Wish List", not the "WishList" of the XML.
    ASSERT_EQ(content.value(QStringLiteral("sections")).toStringList(), (QStringList{"Owned", "Wish List"}));

    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        // The previous theme's screen is dropped first, so each pass builds its own.
        harness.reset();
        auto &h = screen(ScreenHarness::Device::Phone, theme);
        auto *screen = new InFriendsCollectionViewController;
        screen->setInFriendCollectionContent(content);
        h.show(new FVBaseNavigationController(screen));
        platform::TableView *table = screen->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        EXPECT_TRUE(table->headerViewForSection(1));
        // A cell of another type makes the cast give null, and the assertion below stops the test
        // before the pointer is used.
        auto *owned = dynamic_cast<InFriendsCollectionTableViewCell *>(ScreenHarness::cellAt(table, 0, 0));
        auto *wished = dynamic_cast<InFriendsCollectionTableViewCell *>(ScreenHarness::cellAt(table, 1, 0));
        ASSERT_TRUE(owned && wished);
        EXPECT_EQ(owned->mainLabel()->text(), QStringLiteral("Zed Face"));
        EXPECT_FALSE(owned->facebookImageView()->isHidden());
        EXPECT_EQ(owned->watchedLabel()->text(), QString());
        EXPECT_EQ(wished->mainLabel()->text(), QStringLiteral("Anna Tester"));
        EXPECT_TRUE(wished->facebookImageView()->isHidden());
        // The service's 3/4/2021 is read month first, so it is 4 March and not 3 April.
        EXPECT_EQ(wished->watchedLabel()->text(), QStringLiteral("March 04, 2021"));
        // The media type may show as an icon or as text; this fails when both are empty.
        EXPECT_FALSE(owned->typeImageView()->image().isNull() && owned->typeLabel()->text().isEmpty());
        h.saveScreenshot(QStringLiteral("in-friends-collection"));
    }
}

// On the tablet the list comes as a sheet of its own. It had no button to leave by: once open,
// nothing closed it.
TEST_F(InFriendsCollectionTest, TheTabletsSheetClosesByItsDoneButton)
{
    const QVariantMap content = loadContent(DiscItem::discTitleWithServiceId(QStringLiteral("D1001")));
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        harness.reset();
        auto &h = screen(ScreenHarness::Device::Tablet, theme);
        // An empty controller acts as the presenter, so the way out has to come from the sheet's
        // own navigation bar.
        auto *details = new platform::ViewController;
        h.show(new FVBaseNavigationController(details));
        auto *screen = new InFriendsCollectionViewController;
        screen->setInFriendCollectionContent(content);
        auto *sheet = new FVBaseNavigationController(screen);
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        details->present(sheet, true);
        h.settle();
        platform::BarButtonItem *done = screen->navigationItem()->rightBarButtonItem();
        // Both the item and its view are needed, since the click below is aimed at the view.
        ASSERT_TRUE(done && done->view());
        EXPECT_EQ(done->title(), QStringLiteral("Done"));
        h.saveScreenshot(QStringLiteral("in-friends-collection"));
        // The click goes through the window to the button, so the test also covers that the button
        // can be reached, not just that its handler works.
        h.clickInWindow(done->view());
        h.settle();
        EXPECT_FALSE(details->presentedViewController()) << "the sheet is gone";
    }
}
