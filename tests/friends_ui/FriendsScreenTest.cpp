/*
 * Drives the friends screens (list, add friend, blocked list, tablet split) through a screen
 * harness against the fake title service. Where a test needs the friends list, showFriends() logs
 * alice in, builds the screen for a device and theme and waits for its requests; the test then
 * taps, drags or types and compares what the table shows with what the service holds. Section and
 * row numbers follow from the seeded data: section 0 holds the friend requests, and one section
 * for each initial letter follows. Showing a screen again replaces the harness and its window, so
 * controllers and cells have to be fetched anew afterwards.
 */
#include "Contrast.h"
#include "FriendsTestFixture.h"
#include "WindowInput.h"

#include "friends-ui/FriendsAddFriendTableViewCell.h"
#include "friends-ui/FriendsAddFriendViewController.h"
#include "friends-ui/FriendsBlackListTableViewCell.h"
#include "friends-ui/FriendsBlackListViewController.h"
#include "friends-ui/FriendsCollectionViewController.h"
#include "friends-ui/FriendsFriendTitleView.h"
#include "friends-ui/FriendsRequestTableViewCell.h"
#include "friends-ui/FriendsScreens.h"
#include "friends-ui/FriendsShowMoreTableViewCell.h"
#include "friends-ui/FriendsViewController.h"
#include "platform/foundation/Device.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/Registry.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/SwipeCellController.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/TapGestureRecognizer.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/MailComposer.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QRect>
#include <QScopeGuard>
#include <QRectF>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <future>

using namespace filvano::test;
using platform::IndexPath;

// Adds to the base fixture the registered screens, alice's data and a mail handler that records
// instead of sending. Login is left to showFriends() or to the test itself, because some tests add
// accounts and relations before the list is first loaded.
class FriendsScreenTest : public FriendsTest {
protected:
    void SetUp() override
    {
        FriendsTest::SetUp();
        // showFriends() makes the tablet's split view by identifier from the registry, so the
        // screens must be registered first.
        registerFriendsScreens();
        seedAlice();
        // The first function says whether mail can be sent and reads the member at each call, so a
        // test may change it midway. The second records the URL and reports success. Both hold
        // this, which is why TearDown() takes the handler away again.
        MailComposer::setHandler({[this] { return canSendMail; }, [this](const QUrl &url) {
                                      mails.append(url);
                                      return true;
                                  }});
    }
    void TearDown() override
    {
        // Done before the base fixture is torn down, so that no handler pointing at this fixture
        // outlives the test.
        MailComposer::setHandler({});
        FriendsTest::TearDown();
    }

    // Returns the friends controller once its requests have finished. On the phone it is the root
    // of a new navigation controller; on the tablet it is found on the master side of the split
    // view. A test may call this repeatedly to change theme or device, and what it kept from the
    // previous window is then out of date.
    FriendsViewController *showFriends(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                       ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // A second call in the same test finds alice logged in and keeps her session.
        if (!manager().loggedInUser()) {
            EXPECT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
        }
        // The old window goes first: its harness puts the device back as it goes.
        harness.reset();
        auto &h = screen(device, theme);
        FriendsViewController *friends = nullptr;
        if (device == ScreenHarness::Device::Tablet) {
            auto *split = platform::Registry::shared().make<platform::SplitViewController>(
                QStringLiteral("FVFriendsSCStoryboardIdentifier"));
            // The cast yields null if the master's top controller is of another class.
            friends = dynamic_cast<FriendsViewController *>(
                static_cast<platform::NavigationController *>(split->masterViewController())->topViewController());
            h.show(split);
        } else {
            friends = new FriendsViewController;
            h.show(new FVBaseNavigationController(friends));
        }
        settleRequests();
        return friends;
    }
    QStringList sectionTitles(FriendsViewController *friends) const
    {
        QStringList titles;
        // Reads the controller's sections and not the header views, so sections scrolled out of
        // sight count too.
        for (const FriendsSection &section : friends->tableSections())
            titles << section.title;
        return titles;
    }
    QStringList rowTitles(FriendsViewController *friends, int section) const
    {
        // Goes through the cells, so the result is what the labels really say. A cell of neither
        // class adds nothing, which would make the list shorter than the number of rows.
        QStringList titles;
        platform::TableView *table = friends->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
            if (auto *more = dynamic_cast<FriendsShowMoreTableViewCell *>(cell))
                titles << more->mainLabel()->text();
            else if (auto *user = dynamic_cast<FriendsBaseFriendTableViewCell *>(cell))
                titles << user->mainLabel()->text();
        }
        return titles;
    }
    // Gives null when the row holds a cell of another class, so asking for the wrong kind of row
    // shows at once.
    template <typename Cell>
    Cell *cell(FriendsViewController *friends, int section, int row)
    {
        return dynamic_cast<Cell *>(ScreenHarness::cellAt(friends->tableView(), section, row));
    }
    platform::NavigationController *navigation(FriendsViewController *friends) const
    {
        return friends->navigationController();
    }

    // Answers the mail handler's question; RecommendByMailOrSMS turns it off halfway.
    bool canSendMail = true;
    // The mail URLs in the order in which they were handed over.
    QList<QUrl> mails;
};

// Follows the list from its shortened state through Show more and back, then takes a picture of an
// opened request in both themes.
TEST_F(FriendsScreenTest, RequestsShortenedFriendsByLetterAndShowMore)
{
    FriendsViewController *friends = showFriends();
    platform::TableView *table = friends->tableView();
    EXPECT_EQ(sectionTitles(friends), (QStringList{"Friend Requests", "A", "B", "C"}));
    EXPECT_TRUE(table->headerViewForSection(0)) << "a plain table shows headers only with a height";
    // Three requests are waiting, but two are listed and the third row is Show more. With two
    // waiting, both are simply listed, as the test of Confirm below shows.
    EXPECT_EQ(rowTitles(friends, 0), (QStringList{"Dora", "Eve", "Show more..."}));
    // Show more is a lower row, 40 points against 60 for a request.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, 2)).height(), 40);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 60);
    EXPECT_EQ(rowTitles(friends, 1), QStringList{"anna"});
    EXPECT_EQ(rowTitles(friends, 3), QStringList{"carl"});
    // carl has not answered alice's request, so his row says so; anna's label stays empty.
    EXPECT_EQ(cell<FriendsFriendTableViewCell>(friends, 3, 0)->isConfirmedLabel()->text(), QStringLiteral("not confirmed"));
    EXPECT_EQ(cell<FriendsFriendTableViewCell>(friends, 1, 0)->isConfirmedLabel()->text(), QString());
    // gus is blocked, so there is something to list and the button is offered.
    EXPECT_TRUE(friends->navigationItem()->rightBarButtonItems().contains(friends->blackListButton()));

    // The tap replaces Show more with the row it stood for: index 2 becomes Finn.
    ASSERT_TRUE(harness->tapRow(table, 0, 2));
    EXPECT_EQ(rowTitles(friends, 0), (QStringList{"Dora", "Eve", "Finn"}));
    // Coming into view again loads again, and hides the requests again.
    friends->updateData();
    settleRequests();
    EXPECT_EQ(rowTitles(friends, 0), (QStringList{"Dora", "Eve", "Show more..."}));

    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        friends = showFriends(ScreenHarness::Device::Phone, theme);
        // Eve's row is opened so that the picture shows the buttons behind it.
        auto *open = cell<FriendsRequestTableViewCell>(friends, 0, 1);
        open->openCellAnimated(false);
        harness->settle();
        // The allowance names one rule and two labels, so clipped text in other labels is not
        // excused.
        const char *why = "the row slid aside for its buttons: its start is out of sight on purpose";
        harness->saveScreenshot(QStringLiteral("friends"), {{LayoutRule::ClippedText, open->mainLabel(), nullptr, why},
                                                            {LayoutRule::ClippedText, open->detailsLabel(), nullptr, why}});
    }
}

// The "…" button slides the request row aside for Ignore and Block; the name used to be squeezed
// into what the slide left in view, down to a dot.
TEST_F(FriendsScreenTest, TheMenuButtonSlidesTheRequestRowAsideWhole)
{
    FriendsViewController *friends = showFriends();
    auto *request = cell<FriendsRequestTableViewCell>(friends, 0, 0);
    ASSERT_TRUE(request);
    // A label's frame is relative to its parent. When the content slides as a whole the frame
    // stays the same, while a squeezed label would get a narrower one.
    const QRectF name = request->mainLabel()->frame();
    const QRectF detail = request->detailsLabel()->frame();
    harness->clickInWindow(request->actionButton());
    harness->settle();
    ASSERT_TRUE(request->isCellOpened());
    // The content moves left by exactly the width of the view that holds the buttons.
    EXPECT_DOUBLE_EQ(request->myContentView()->frame().x(), -FriendsRequestTableViewCell::rightViewWidth);
    EXPECT_EQ(request->mainLabel()->frame(), name) << "the name rides on the content";
    EXPECT_EQ(request->detailsLabel()->frame(), detail);
    // Ignore and Block show in full beside the slid content.
    const double contentRight = request->myContentView()->frame().right();
    for (platform::Button *button : {request->ignoreButton(), request->blockButton()}) {
        // The button's frame is relative to the right view, while contentRight is measured in the
        // cell's content view. Converting brings both into the same coordinates before they are
        // compared.
        const QRectF shown = request->rightView()->convertRectTo(button->frame(), request->contentView());
        // One point of overlap is tolerated on the left, and half a point beyond the cell on the
        // right.
        EXPECT_GE(shown.left(), contentRight - 1) << button->currentTitle().toStdString();
        EXPECT_LE(shown.right(), request->contentView()->bounds().right() + 0.5) << button->currentTitle().toStdString();
    }
    const char *why = "the row slid aside for its buttons: its start is out of sight on purpose";
    EXPECT_TRUE(harness->layoutIsSound({{LayoutRule::ClippedText, request->mainLabel(), nullptr, why},
                                        {LayoutRule::ClippedText, request->detailsLabel(), nullptr, why}}));
}

// Section 3 is "C", where carl is the only row; section 1 is "A" with anna. The same tap leads to
// a question for the one and to the collection for the other.
TEST_F(FriendsScreenTest, AnUnconfirmedFriendOffersResendOrCancelAndNeverTheCollection)
{
    FriendsViewController *friends = showFriends();
    ASSERT_TRUE(harness->tapRow(friends->tableView(), 3, 0));
    ASSERT_TRUE(friends->currentActionSheet());
    EXPECT_EQ(friends->currentActionSheet()->actionTitle(),
              QStringLiteral("Friend didn't confirm your request. Do you want to resend it?"));
    // One controller on the stack means that the tap opened the sheet and pushed nothing.
    EXPECT_EQ(navigation(friends)->viewControllers().size(), 1);
    // Closes the sheet as if its destructive button had been pressed, which is the one that ends
    // the friendship.
    friends->currentActionSheet()->dismissWithClickedButtonIndex(friends->currentActionSheet()->destructiveButtonIndex(), false);
    settleRequests();
    // The command must carry a key, as that is how the service finds the friendship.
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("CancelFriendship")).query.value(QStringLiteral("key")).isEmpty(), false);
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("carl")), std::nullopt);
    // carl was the only friend under "C", so the letter goes with him.
    EXPECT_EQ(sectionTitles(friends), (QStringList{"Friend Requests", "A", "B"}));

    // A confirmed friend opens their collection.
    ASSERT_TRUE(harness->tapRow(friends->tableView(), 1, 0));
    // Null unless the tap pushed a collection screen.
    auto *collection = dynamic_cast<FriendsCollectionViewController *>(navigation(friends)->topViewController());
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->serverFriend()->username(), QStringLiteral("anna"));
    EXPECT_EQ(collection->titleView()->usernameLabel()->text(), QStringLiteral("anna"));
}

// Walks through the commands a row offers. Every successful one is followed by a reload that
// renumbers rows and sections, so the indices below refer to the list as it stands after the step
// before.
TEST_F(FriendsScreenTest, ConfirmBlockAndSwipeDeleteGoToTheServiceAndReload)
{
    FriendsViewController *friends = showFriends();
    harness->tap(cell<FriendsRequestTableViewCell>(friends, 0, 0)->confirmButton());
    settleRequests();
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("dora")), State::Confirmed);
    // Once confirmed, Dora leaves the requests and opens a letter of her own.
    EXPECT_EQ(sectionTitles(friends), (QStringList{"Friend Requests", "A", "B", "C", "D"}));
    // Two requests remain, so Finn appears without Show more.
    EXPECT_EQ(rowTitles(friends, 0), (QStringList{"Eve", "Finn"}));

    // Row 1 is Finn now; before the reload it was Eve.
    auto *request = cell<FriendsRequestTableViewCell>(friends, 0, 1);
    request->openCellAnimated(false);
    harness->tap(request->blockButton());
    settleRequests();
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("finn")), State::Blocked);
    EXPECT_EQ(rowTitles(friends, 0), QStringList{"Eve"});
    // gus was blocked from the start, and finn has joined him.
    EXPECT_EQ(friends->serverBaseFriendsInfo()->blockedOrIgnoredRequests.size(), 2);
    // The reload must also forget which row was open, or the index would point at a different row.
    EXPECT_FALSE(friends->openedCellIndexPath().isValid());

    // Delete by swipe: a leftward drag opens the row, its Delete ends the friendship.
    auto *bob = cell<FriendsFriendTableViewCell>(friends, 2, 0);
    const QRectF content = bob->myContentView()->bounds();
    // Starts 20 points inside the right edge and travels 200 to the left. The 2 points downward
    // leave it clearly horizontal.
    harness->drag(bob->myContentView(), QPointF(content.width() - 20, 30), QPointF(content.width() - 220, 32));
    harness->settle();
    ASSERT_TRUE(bob->isCellOpened());
    // The controller has to know about a row opened by dragging just as about one opened by a
    // button.
    EXPECT_EQ(friends->openedCellIndexPath(), IndexPath(2, 0));
    harness->tap(bob->deleteButton());
    settleRequests();
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("bob")), std::nullopt);
    EXPECT_FALSE(sectionTitles(friends).contains(QStringLiteral("B")));

    // A failed command shows its error and does not reload.
    const int loads = int(service->commandLog().count(QStringLiteral("GetFriends")));
    // From here on the service answers this command with a failure, and its text must reach the
    // alert unchanged.
    service->setStatusOverride(QStringLiteral("ApproveFriend"), QStringLiteral("failed"), QStringLiteral("Try later"));
    harness->tap(cell<FriendsRequestTableViewCell>(friends, 0, 0)->confirmButton());
    settleRequests();
    EXPECT_EQ(alerts(), QStringList{"Try later"});
    // An unchanged count shows that no reload followed the failure.
    EXPECT_EQ(service->commandLog().count(QStringLiteral("GetFriends")), loads);
}

// The swipe's arithmetic, with a right view of 150 points.
TEST_F(FriendsScreenTest, SwipeMath)
{
    // The views are not put on a screen; the harness is there for settle(), which lets the
    // animations finish.
    screen();
    platform::View content, right;
    right.setFrame(QRectF(0, 0, 150, 60));
    platform::SwipeCellController swipe(&content, &right);
    bool canOpen = true;
    int closes = 0;
    // The second hook counts closings and the third says whether a drag may open the cell.
    swipe.setHooks({{}, [&] { ++closes; }, [&] { return canOpen; }});
    swipe.layoutInBounds(QRectF(0, 0, 390, 60));
    // The content moves one and a half times as far as the finger: -40 gives -60. It stops at
    // -180, 1.2 times the width of 150, where -500 would give -750. Release opens from half the
    // width on: -75 opens, -70 falls back. A drag to the right on a closed cell stays at 0.
    const struct {
        double dragged;
        double constant;
        bool opensOnRelease;
    } cases[] = {{-40, -60, false}, {-500, -180, true}, {-70 / 1.5, -70, false}, {-75 / 1.5, -75, true}, {30, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dragged);
        // The case before may have ended open, and each is meant to start closed.
        swipe.closeCellAnimated(false);
        swipe.panBegan(QPointF(0, 0));
        swipe.panChanged(QPointF(c.dragged, 0));
        EXPECT_DOUBLE_EQ(swipe.leadingConstant(), c.constant);
        // Whether the cell opens is decided on release, from the position reached.
        swipe.panEnded();
        harness->settle();
        EXPECT_EQ(swipe.isCellOpened(), c.opensOnRelease);
    }
    // Leftward begins only when allowed; rightward only while open; mostly vertical never.
    swipe.closeCellAnimated(false);
    // The point gives the horizontal and the vertical part of the movement: 300 against 20 counts
    // as sideways, 100 against 300 does not.
    EXPECT_TRUE(swipe.panMayBegin(QPointF(-300, 20)));
    EXPECT_FALSE(swipe.panMayBegin(QPointF(300, 20)));
    EXPECT_FALSE(swipe.panMayBegin(QPointF(-100, 300)));
    canOpen = false;
    EXPECT_FALSE(swipe.panMayBegin(QPointF(-300, 20)));
    // A direct call opens the cell although the hook says no, as the hook concerns the drag. That
    // leaves it open for the rightward case.
    swipe.openCellAnimated(false);
    EXPECT_TRUE(swipe.panMayBegin(QPointF(300, 20)));
    // The loop above closed the cell too, so the count starts afresh.
    closes = 0;
    swipe.closeCellAnimated(false);
    swipe.closeCellAnimated(false);
    EXPECT_EQ(closes, 2) << "closing tells the owner also when already closed";
}

// While a row is open, the next touch on the list serves to close it: it neither selects a row nor
// opens another one. Afterwards, both work as usual.
TEST_F(FriendsScreenTest, WithACellOpenATouchOnlyClosesIt)
{
    FriendsViewController *friends = showFriends();
    auto *anna = cell<FriendsFriendTableViewCell>(friends, 1, 0);
    // A rightward drag on a closed cell and a vertical one leave it closed.
    const QRectF content = anna->myContentView()->bounds();
    // Opening needs a leftward drag, so 200 points to the right must do nothing.
    harness->drag(anna->myContentView(), QPointF(40, 30), QPointF(240, 32));
    harness->drag(anna->myContentView(), QPointF(200, 200), QPointF(205, 10));
    harness->settle();
    EXPECT_FALSE(anna->isCellOpened());
    anna = cell<FriendsFriendTableViewCell>(friends, 1, 0);
    anna->openCellAnimated(false);
    // The table's own selection is switched off while a row is open, so that a touch cannot select
    // as well as close.
    EXPECT_FALSE(friends->tableView()->selectionGestureRecognizer()->isEnabled());
    // The request's menu button closes the open cell instead of opening its own.
    auto *request = cell<FriendsRequestTableViewCell>(friends, 0, 0);
    // Calls the controller's handler directly with the button, as a press would.
    friends->actionButtonDidPress(request->actionButton());
    harness->settle();
    EXPECT_FALSE(anna->isCellOpened());
    EXPECT_FALSE(request->isCellOpened());

    anna->openCellAnimated(false);
    // Taps bob's row while anna's is open. With nothing open, the same tap would open his
    // collection.
    harness->tap(cell<FriendsFriendTableViewCell>(friends, 2, 0)->myContentView(), QPointF(content.width() / 2, 30));
    harness->settle();
    EXPECT_FALSE(anna->isCellOpened());
    EXPECT_EQ(navigation(friends)->viewControllers().size(), 1) << "the touch selected nothing";
    EXPECT_TRUE(friends->tableView()->selectionGestureRecognizer()->isEnabled());
    // The same call that closed anna's row above opens the request's own row now that nothing else
    // is open.
    friends->actionButtonDidPress(request->actionButton());
    harness->settle();
    EXPECT_TRUE(request->isCellOpened());
}

// Offline, coming back to the friends screen (the menu makes it again on each visit) shows the
// last list and the error; before, it came back empty.
TEST_F(FriendsScreenTest, OfflineTheLastListStaysAndTheErrorShows)
{
    FriendsViewController *friends = showFriends();
    const QStringList sections = sectionTitles(friends);
    ASSERT_FALSE(sections.isEmpty());
    // The last section is compared as well as the titles, because titles alone would not show that
    // the rows survived.
    const int last = int(sections.size()) - 1;
    const QStringList friendsRows = rowTitles(friends, last);
    ASSERT_FALSE(friendsRows.isEmpty());

    // Set after the first load, so there is a list to fall back on when the next request is
    // dropped.
    service->setCommandFault(QStringLiteral("GetFriends"), FakeTitleService::CommandFault::Drop);
    // The first pass returns to the same controller. The second builds a new one, which has no
    // rows of its own, so the list must have been kept outside the screen.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "a new screen" : "the same screen");
        // Alerts add up over the passes, so each pass compares with the count at its start.
        const int shownAlerts = int(alerts().size());
        if (again) {
            friends = showFriends();
        } else {
            // Covering the screen with another controller and uncovering it makes it appear again,
            // which starts a load.
            auto *other = new platform::ViewController;
            navigation(friends)->pushViewController(other, false);
            settleRequests();
            navigation(friends)->popViewController(false);
            settleRequests();
        }
        EXPECT_EQ(sectionTitles(friends), sections);
        EXPECT_EQ(rowTitles(friends, last), friendsRows);
        // Exactly one more: the failure is neither swallowed nor reported twice.
        EXPECT_EQ(alerts().size(), shownAlerts + 1) << "the error is shown";
        EXPECT_FALSE(friends->view()->viewWithTag(ProgressView::defaultTag)) << "no progress left over";
    }
    harness->saveScreenshot(QStringLiteral("friends-offline"));
}

TEST_F(FriendsScreenTest, PullToRefreshLoadsAgain)
{
    FriendsViewController *friends = showFriends();
    const int loads = int(service->commandLog().count(QStringLiteral("GetFriends")));
    // The reload is held at the service until the spinner has been seen.
    service->stallCommand(QStringLiteral("GetFriends"), std::chrono::seconds(30));
    // Pulls the list down by 500 points from near its top, far enough to trigger the refresh.
    harness->drag(friends->tableView(), QPointF(200, 100), QPointF(200, 600));
    EXPECT_TRUE(friends->refreshControl()->isRefreshing());
    // The stall is lifted before settling, since the reload has to finish for the spinner to stop.
    service->stallCommand(QStringLiteral("GetFriends"), std::chrono::milliseconds(0));
    settleRequests();
    EXPECT_FALSE(friends->refreshControl()->isRefreshing());
    // One pull makes one request, not several.
    EXPECT_EQ(service->commandLog().count(QStringLiteral("GetFriends")), loads + 1);
}

TEST_F(FriendsScreenTest, RecommendByMailOrSMS)
{
    FriendsViewController *friends = showFriends();
    friends->recommending().recommendByMail();
    ASSERT_EQ(mails.size(), 1);
    // The URL's query is percent-encoded, so the values are decoded in full before they are
    // compared with plain text.
    const QUrlQuery query(mails.first());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Filvano Recomendation"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("I would like to become friends with you on Filvano."));
    friends->recommending().recommendBySMS();
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("You can't send SMS from this device")));
    // The message is dismissed so that the next check sees the one about mail and not this one.
    harness->tapOverlayButton();
    canSendMail = false;
    friends->recommending().recommendByMail();
    harness->settle();
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("You can't send mail from this device")));
    // Still the one from before: a refused mail is not handed to the handler.
    EXPECT_EQ(mails.size(), 1);
}

// Covers the search in both themes, then two adds under way together, then two searches whose
// replies come in reverse order. The later parts go on with the screen left by the last theme.
TEST_F(FriendsScreenTest, AddFriendSearchAndAdds)
{
    // showFriends() is not used here, so the test logs in itself.
    ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    service->addAccount(QStringLiteral("hugo"), QStringLiteral("pw"));
    // hugo and hanna share a mail domain with nobody else in the data, so searching for it finds
    // exactly these two.
    service->setAccountProfile(QStringLiteral("hugo"), QStringLiteral("Hugo"), QStringLiteral("hugo@other.invalid"));
    service->addAccount(QStringLiteral("hanna"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("hanna"), QStringLiteral("Hanna"), QStringLiteral("hanna@other.invalid"));
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        // The old window goes before the next one is made, as in showFriends().
        harness.reset();
        auto &h = screen(ScreenHarness::Device::Phone, theme);
        auto *add = new FriendsAddFriendViewController;
        h.show(new FVBaseNavigationController(add));
        // The text stands in the empty list and gives way once there are results.
        EXPECT_FALSE(add->textLabel()->isHidden());
        add->searchBar()->setText(QStringLiteral("other.invalid"));
        // Calls what the search bar would call on its button, without a key press.
        add->searchBarSearchButtonClicked(add->searchBar());
        settleFriendsQueue();
        EXPECT_TRUE(add->textLabel()->isHidden());
        ASSERT_EQ(add->serverFriends().size(), 2);
        h.saveScreenshot(QStringLiteral("friends-add"));
    }
    // The loop's pointer is out of scope, so the screen still showing is taken from the window.
    auto *add = dynamic_cast<FriendsAddFriendViewController *>(
        static_cast<platform::NavigationController *>(harness->window().rootViewController())->topViewController());
    // Two quick adds both finish and show their outcome: hanna's fails, hugo's succeeds.
    service->setReply(QStringLiteral("AddFriend"), [](const RecordedRequest &request) {
        // Chosen by the parameter and not by a count, so the outcome does not depend on which
        // request arrives first.
        const bool refused = request.query.value(QStringLiteral("usernameoremail")) == QLatin1String("hanna");
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(refused ? QStringLiteral("failed") : QStringLiteral("ok"), {}, {},
                                                   refused ? QStringLiteral("Refused") : QString());
        return reply;
    });
    auto *hanna = dynamic_cast<FriendsAddFriendTableViewCell *>(ScreenHarness::cellAt(add->tableView(), 0, 0));
    auto *hugo = dynamic_cast<FriendsAddFriendTableViewCell *>(ScreenHarness::cellAt(add->tableView(), 0, 1));
    // Makes sure which row is whose, as the outcomes expected below differ.
    ASSERT_EQ(hanna->mainLabel()->text(), QStringLiteral("Hanna"));
    add->sendInviteButtonDidPress(hanna->addFriendButton());
    add->sendInviteButtonDidPress(hugo->addFriendButton());
    // Checked before settling: the entry is marked as soon as the button is pressed, not when the
    // reply comes.
    EXPECT_TRUE(add->serverFriends().at(0)->isAdding());
    settleFriendsQueue();
    EXPECT_EQ(alerts(), QStringList{"Refused"});
    // The table may have put other cells in place when the outcomes came, so both are looked up
    // again.
    hanna = dynamic_cast<FriendsAddFriendTableViewCell *>(ScreenHarness::cellAt(add->tableView(), 0, 0));
    hugo = dynamic_cast<FriendsAddFriendTableViewCell *>(ScreenHarness::cellAt(add->tableView(), 0, 1));
    // After a refusal the button can be pressed again. After a success it stays visible but
    // disabled, so hugo cannot be invited twice.
    EXPECT_TRUE(hanna->addFriendButton()->isEnabled());
    EXPECT_FALSE(hanna->addFriendButton()->isHidden());
    EXPECT_FALSE(hugo->addFriendButton()->isEnabled());
    EXPECT_FALSE(hugo->addFriendButton()->isHidden());
    EXPECT_FALSE(hugo->activityView()->isAnimating());

    // A second search drops the first one's results, even when they come last: the service holds
    // the search for "Hugo" until the second one has been answered.
    std::promise<void> release;
    // Copied into the reply function below, which may run more than once.
    const std::shared_future<void> released = release.get_future().share();
    service->setReply(QStringLiteral("SearchUsers"), [released](const RecordedRequest &request) {
        QList<FakeTitleService::Node> users;
        // The search for "Hugo" waits and then finds one user; another search is answered at once
        // with an empty list.
        if (request.query.value(QStringLiteral("searchstring")) == QLatin1String("Hugo")) {
            released.wait_for(std::chrono::seconds(20));
            users << FakeTitleService::Node{QStringLiteral("User"),
                                            {{QStringLiteral("UserName"), QStringLiteral("hugo")},
                                             {QStringLiteral("AddAble"), QStringLiteral("True")}},
                                            {},
                                            {}};
        }
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(QStringLiteral("ok"), {FakeTitleService::Node{QStringLiteral("Users"), {}, {}, users}});
        return reply;
    });
    add->searchBar()->setText(QStringLiteral("Hugo"));
    add->searchBarSearchButtonClicked(add->searchBar());
    add->searchBar()->setText(QStringLiteral("nobody at all"));
    add->searchBarSearchButtonClicked(add->searchBar());
    // Waits on the list itself. Settling the queue has to come after the release, because the
    // first search is still held.
    EXPECT_TRUE(waitFor([&] { return add->serverFriends().isEmpty(); }));
    release.set_value();
    settleFriendsQueue();
    // The late reply carried hugo, so a list still empty shows that it was dropped.
    EXPECT_TRUE(add->serverFriends().isEmpty());
    EXPECT_FALSE(add->textLabel()->isHidden());
}

// Unblocks both rows of the blocked list before either reply has been handled, then checks that
// the emptied screen leaves by itself.
TEST_F(FriendsScreenTest, UnblockRemovesExactlyItsRowsAndTheLastReturns)
{
    service->addAccount(QStringLiteral("ivy"), QStringLiteral("pw"));
    // Joins gus, who is blocked in the seeded data, so the list has two rows.
    service->addFriendRelation(QStringLiteral("ivy"), QStringLiteral("alice"), State::Ignored);
    // Declared outside the loop because the steps after it use the screen and the row of the last
    // run.
    FriendsViewController *friends = nullptr;
    FriendsBlackListViewController *blackList = nullptr;
    FriendsBlackListTableViewCell *row = nullptr;
    // The white run goes on to unblock, so it comes last.
    for (const auto theme : {ScreenHarness::Theme::Black, ScreenHarness::Theme::White}) {
        friends = showFriends(ScreenHarness::Device::Phone, theme);
        ASSERT_TRUE(friends->performSegue(FriendsViewController::blackListSegue, friends));
        harness->settle();
        blackList = dynamic_cast<FriendsBlackListViewController *>(navigation(friends)->topViewController());
        ASSERT_TRUE(blackList);
        ASSERT_EQ(blackList->blockedOrIgnoredRequests().size(), 2);
        row = dynamic_cast<FriendsBlackListTableViewCell *>(ScreenHarness::cellAt(blackList->tableView(), 0, 0));
        // The button is a segmented control with a single segment, so its title is read from
        // segment 0.
        EXPECT_EQ(row->unblockFriendButton()->numberOfSegments(), 1);
        EXPECT_EQ(row->unblockFriendButton()->titleForSegment(0), QStringLiteral("Unblock"));
        harness->saveScreenshot(QStringLiteral("friends-blocked"));
    }

    // The lower row first: the upper one's reply then removes the row above it.
    blackList->unblockFriendButtonDidPress(
        dynamic_cast<FriendsBlackListTableViewCell *>(ScreenHarness::cellAt(blackList->tableView(), 0, 1))->unblockFriendButton());
    // This is the upper row, fetched before the lower one was pressed. An index remembered at
    // press time would be wrong once one of the two rows has gone.
    blackList->unblockFriendButtonDidPress(row->unblockFriendButton());
    settleRequests();
    // Unblocking makes a friendship of the relation; it does not put the request back among those
    // waiting.
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("gus")), State::Confirmed);
    EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("ivy")), State::Confirmed);
    // With the last row gone, the blocked list returns to the friends screen without a tap.
    EXPECT_EQ(navigation(friends)->topViewController(), friends);
    // Nobody is blocked any more, so the button that leads there goes as well.
    EXPECT_FALSE(friends->navigationItem()->rightBarButtonItems().contains(friends->blackListButton()));
    EXPECT_TRUE(sectionTitles(friends).contains(QStringLiteral("G")));
}

// On the tablet the list and a collection are visible side by side, so the selected row and the
// friend in the detail have to agree after each load.
TEST_F(FriendsScreenTest, TabletSplitOpensTheFirstConfirmedFriendAndKeepsTheSelection)
{
    // The white run goes on to change the friends, so it comes last.
    for (const auto theme : {ScreenHarness::Theme::Black, ScreenHarness::Theme::White}) {
        FriendsViewController *friends = showFriends(ScreenHarness::Device::Tablet, theme);
        auto *split = dynamic_cast<platform::SplitViewController *>(harness->window().rootViewController());
        auto *detail = dynamic_cast<FriendsCollectionViewController *>(
            static_cast<platform::NavigationController *>(split->detailViewController())->topViewController());
        ASSERT_TRUE(detail);
        ASSERT_TRUE(detail->serverFriend());
        // anna is the first confirmed friend: section 0 holds requests, which have no collection
        // to show.
        EXPECT_EQ(detail->serverFriend()->username(), QStringLiteral("anna"));
        EXPECT_EQ(friends->tableView()->indexPathForSelectedRow(), IndexPath(1, 0));
        harness->saveScreenshot(QStringLiteral("friends"));
        // The dark run ends here, before the steps that change the data.
        if (theme == ScreenHarness::Theme::Black)
            continue;
        ASSERT_TRUE(harness->tapRow(friends->tableView(), 2, 0));
        // The same detail controller takes the new friend; it is not replaced by another.
        EXPECT_EQ(detail->serverFriend()->username(), QStringLiteral("bob"));
        friends->updateData();
        settleRequests();
        EXPECT_EQ(friends->tableView()->indexPathForSelectedRow(), IndexPath(2, 0)) << "still in the list";
        // Without anna and Bob no confirmed friend is left: the detail is cleared.
        for (const auto &f : service->friendships())
            if (f.state == State::Confirmed)
                FriendsNetworkManager::sharedManager().cancelFriendshipWithConfirmKey({{QStringLiteral("key"), f.key}}, {});
        // The commands went to the client and not through the screen. They must finish first, so
        // that updateData() then loads a list without the two friends.
        settleRequests();
        friends->updateData();
        settleRequests();
        EXPECT_FALSE(detail->serverFriend());
        // A selection kept by index alone could now mark a row of somebody else.
        EXPECT_FALSE(friends->tableView()->indexPathForSelectedRow().isValid());
    }
}

// On the dark theme the search field stayed white and showed what was typed in orange, which
// could hardly be read there.
TEST_F(FriendsScreenTest, AddFriendsSearchTextCanBeReadInBothThemes)
{
    ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        harness = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, theme, true);
        auto *add = new FriendsAddFriendViewController;
        harness->show(new FVBaseNavigationController(add));
        harness->settle();
        platform::TextField *field = add->searchBar()->textField();
        // Clicks and types through the window, so that the field looks as it does while in use.
        harness->clickInWindow(field);
        harness->typeInWindow(QStringLiteral("hugo"));
        harness->settle();
        // Without the text in place, the contrast measured below would say nothing.
        ASSERT_EQ(field->text(), u"hugo");
        // The picture shows the window, so the field's bounds are converted to window coordinates.
        const QRect area = field->convertRectTo(field->bounds(), &harness->window()).toRect();
        // Measured on the pixels shown and not on the colours set, so a field that ignores the
        // theme is caught.
        EXPECT_GE(shortTextContrast(harness->shownOnScreen(), area), 3.0)
            << "the typed text stands out from the field";
        EXPECT_TRUE(harness->layoutIsSound());
    }
}

// The search field the screen makes first responder on open used to show the caret without
// the keyboard focus: what a person typed went nowhere until the field was clicked.
TEST_F(FriendsScreenTest, AddFriendTakesTheKeysAsItOpens)
{
    ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    service->addAccount(QStringLiteral("hugo"), QStringLiteral("pw"));
    service->setAccountProfile(QStringLiteral("hugo"), QStringLiteral("Hugo"), QStringLiteral("hugo@other.invalid"));
    harness = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    auto *add = new FriendsAddFriendViewController;
    harness->show(new FVBaseNavigationController(add));
    harness->settle();
    // Compares Qt's focus widget with the editor inside the field: being first responder is not
    // enough, since keys go where Qt's focus is.
    EXPECT_EQ(WindowInput::focusWidget(), add->searchBar()->textField()->editor());
    // Goes to whatever has the focus, with no click before it.
    WindowInput::type(QStringLiteral("hugo"));
    // Return starts the search, which completes the way from opening the screen to a result
    // without the mouse.
    WindowInput::key(Qt::Key_Return);
    settleFriendsQueue();
    EXPECT_EQ(add->searchBar()->text(), QStringLiteral("hugo"));
    ASSERT_EQ(add->serverFriends().size(), 1);
}

// On the tablet the friend whose collection the detail shows stays selected, in place, when
// Show more lists every request or a request row is clicked: both used to take the selection
// away while the detail still showed that friend.
TEST_F(FriendsScreenTest, TabletShowMoreKeepsTheOpenFriendSelectedInPlace)
{
    // Thirty more friends make the list long enough to scroll. Their names run from mia01 to
    // mia30, the number padded to two digits, and come after "C", so the sections used below keep
    // their numbers.
    for (int i = 1; i <= 30; ++i) {
        const QString name = QStringLiteral("mia%1").arg(i, 2, 10, QLatin1Char('0'));
        service->addAccount(name, QStringLiteral("pw"));
        service->setAccountProfile(name, QStringLiteral("Mia %1").arg(i, 2, 10, QLatin1Char('0')), name + QStringLiteral("@example.invalid"));
        service->addFriendRelation(QStringLiteral("alice"), name, State::Confirmed);
    }
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        FriendsViewController *friends = showFriends(ScreenHarness::Device::Tablet, theme);
        platform::TableView *table = friends->tableView();
        auto *split = dynamic_cast<platform::SplitViewController *>(harness->window().rootViewController());
        auto *detail = dynamic_cast<FriendsCollectionViewController *>(
            static_cast<platform::NavigationController *>(split->detailViewController())->topViewController());
        ASSERT_TRUE(detail);
        // Bob's collection is open, and the list scrolled a little.
        ASSERT_TRUE(harness->tapRow(table, 2, 0));
        ASSERT_EQ(detail->serverFriend()->username(), QStringLiteral("bob"));
        table->setContentOffset(QPointF(0, 30));
        harness->settle();
        // Read back after settling, to be sure that the table accepted the position and did not
        // move it.
        const QPointF offset = table->contentOffset();
        ASSERT_EQ(offset, QPointF(0, 30));

        auto *more = dynamic_cast<FriendsShowMoreTableViewCell *>(table->cellForRowAtIndexPath(IndexPath(0, 2)));
        ASSERT_TRUE(more);
        harness->clickInWindow(more);
        harness->settle();
        // Show more, 40 points high, gives way to a request of 60, so the content below moves by
        // 20 while the scroll position must stay the same.
        EXPECT_EQ(table->contentOffset(), offset);
        EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(2, 0)) << "Bob stays selected";
        EXPECT_EQ(detail->serverFriend()->username(), QStringLiteral("bob"));
        EXPECT_TRUE(harness->layoutIsSound());

        // The index that held Show more belongs to Finn's request now.
        auto *request = dynamic_cast<FriendsRequestTableViewCell *>(table->cellForRowAtIndexPath(IndexPath(0, 2)));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->mainLabel()->text(), QStringLiteral("Finn"));
        // Clicks the name and not a button, which is the kind of click that would select a
        // friend's row.
        harness->clickInWindow(request->mainLabel());
        harness->settle();
        EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(2, 0)) << "a request row takes no selection";
        EXPECT_EQ(detail->serverFriend()->username(), QStringLiteral("bob"));
    }
}

// The line between a row's content and the buttons behind it used to stand at the window's right
// edge while the row was closed: a stray line down every friend and request row. It shows only
// where the content slid aside.
TEST_F(FriendsScreenTest, TheLineBeforeARowsButtonsShowsOnlyWhenItSlidAside)
{
    // Adds up the differences of the three channels. A grey lighter by 4 in each gives 12 and
    // still counts as equal; by 5 it gives 15 and differs.
    const auto differs = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 12;
    };
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        FriendsViewController *friends = showFriends(ScreenHarness::Device::Phone, theme);
        // As on a screen of one pixel a point, where the line is a whole pixel wide.
        const double scale = platform::Device::scale();
        // The scale is shared by the whole process, so a guard restores it at the end of each
        // pass, also when an assertion leaves the test early.
        platform::Device::setScale(1);
        const auto restore = qScopeGuard([scale] { platform::Device::setScale(scale); });
        // The cells were laid out at the old scale; reloading lays them out at the new one.
        friends->tableView()->reloadData();
        harness->settle();
        auto *anna = dynamic_cast<FriendsFriendTableViewCell *>(friends->tableView()->cellForRowAtIndexPath(IndexPath(1, 0)));
        ASSERT_TRUE(anna);
        const QRect row = anna->convertRectTo(anna->bounds(), &harness->window()).toRect();
        QImage shown = harness->shownOnScreen();
        const int middle = row.center().y();
        // QRect's right() is the last column inside the row. It is compared with a pixel 6 further
        // in, which shows the plain background.
        EXPECT_FALSE(differs(shown.pixelColor(row.right(), middle), shown.pixelColor(row.right() - 6, middle)))
            << "no line at the closed row's right edge";
        EXPECT_TRUE(harness->layoutIsSound());

        const QRectF content = anna->myContentView()->bounds();
        harness->dragInWindow(anna->myContentView(), QPointF(content.width() - 20, 30), QPointF(content.width() - 220, 32));
        harness->settle();
        ASSERT_TRUE(anna->isCellOpened());
        shown = harness->shownOnScreen();
        // QRectF's right() is the edge itself, one past the last column of content. If the content
        // ends at 240, pixel 239 is its last and 240 the first beyond, so the check below looks at
        // both.
        const int edge = int(anna->myContentView()->convertRectTo(content, &harness->window()).right());
        // The content's own background near its edge, as the colour the line must stand out from.
        const QColor slid = shown.pixelColor(edge - 6, middle);
        EXPECT_TRUE(differs(shown.pixelColor(edge - 1, middle), slid) || differs(shown.pixelColor(edge, middle), slid))
            << "the line stands where the content ends";
        anna->closeCellAnimated(false);
    }
}

// Escape used to leave the tablet's sheets open: it acts as the sheet's Cancel button.
TEST_F(FriendsScreenTest, EscapeLeavesTheTabletSheetsAsTheirCancelButtons)
{
    service->addAccount(QStringLiteral("ivy"), QStringLiteral("pw"));
    // Gives the blocked list a second row beside gus.
    service->addFriendRelation(QStringLiteral("ivy"), QStringLiteral("alice"), State::Ignored);
    FriendsViewController *friends = showFriends(ScreenHarness::Device::Tablet);
    // Asks anew at each call, as the answer changes when a sheet opens or closes.
    const auto topPresented = [friends] { return friends->presentedViewController(); };
    // One sheet opens by its segue, the other is presented directly. A failing ASSERT inside a
    // lambda leaves just the lambda, so the loop checks again that something is presented.
    const std::function<void()> opens[] = {
        [friends] { ASSERT_TRUE(friends->performSegue(FriendsViewController::blackListSegue, friends)); },
        [friends] { friends->present(new FVBaseNavigationController(new FriendsAddFriendViewController), true); },
    };
    for (const auto &open : opens) {
        open();
        harness->settle();
        ASSERT_TRUE(topPresented());
        EXPECT_TRUE(harness->layoutIsSound());
        WindowInput::key(Qt::Key_Escape);
        harness->settle();
        // Escape has to dismiss the sheet altogether, not just a part of it such as the search
        // field's focus.
        EXPECT_FALSE(topPresented());
    }
}

// Escape left a row's revealed buttons open: it closes them as a click beside them does, on a
// request opened by its menu button and on a friend swiped open, and the rows take clicks again.
TEST_F(FriendsScreenTest, EscapeClosesARowsRevealedButtons)
{
    // The friends list stands alone on the phone and beside the detail on the tablet, and Escape
    // has to reach the open row in both.
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        FriendsViewController *friends = showFriends(device);
        auto *request = cell<FriendsRequestTableViewCell>(friends, 0, 0);
        ASSERT_TRUE(request);
        harness->clickInWindow(request->actionButton());
        harness->settle();
        ASSERT_TRUE(request->isCellOpened());
        WindowInput::key(Qt::Key_Escape);
        harness->settle();
        EXPECT_FALSE(request->isCellOpened());
        // The content is back at its place, so the row is closed to the eye and not just by its
        // flag.
        EXPECT_DOUBLE_EQ(request->myContentView()->frame().x(), 0);
        EXPECT_FALSE(friends->openedCellIndexPath().isValid());
        // Selection was switched off while the row was open and must come back, or the list would
        // ignore further clicks.
        EXPECT_TRUE(friends->tableView()->selectionGestureRecognizer()->isEnabled());
        EXPECT_TRUE(harness->layoutIsSound());

        auto *anna = cell<FriendsFriendTableViewCell>(friends, 1, 0);
        const QRectF content = anna->myContentView()->bounds();
        // The same 200 points to the left as in the swipe to delete, here sent through the window.
        harness->dragInWindow(anna->myContentView(), QPointF(content.width() - 20, 30), QPointF(content.width() - 220, 32));
        harness->settle();
        ASSERT_TRUE(anna->isCellOpened());
        WindowInput::key(Qt::Key_Escape);
        harness->settle();
        EXPECT_FALSE(anna->isCellOpened());
        EXPECT_FALSE(friends->openedCellIndexPath().isValid());
        EXPECT_TRUE(harness->layoutIsSound());
        // The buttons uncovered here include Delete, so the friendship is checked at the service
        // too.
        EXPECT_EQ(relation(QStringLiteral("alice"), QStringLiteral("anna")), State::Confirmed) << "Escape pressed no button";

        // Nothing open: Escape leaves the screen as it is.
        WindowInput::key(Qt::Key_Escape);
        harness->settle();
        // The list is still there with its first section, so the extra Escape did not leave the
        // screen.
        EXPECT_EQ(sectionTitles(friends).first(), QStringLiteral("Friend Requests"));
    }
}
