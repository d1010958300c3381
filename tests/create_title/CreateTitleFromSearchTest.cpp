// The online search's "Create Title": behind the editing lock it pushes the empty form, and a
// created title closes the whole adding screen.
#include "CreateTitleFormFixture.h"

#include "adding/AddingScreens.h"
#include "adding/SearchCollectionItemViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SearchBar.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/containers/FVBaseNavigationController.h"

namespace filvano::test {
namespace {

// Adds the adding screens and the search to the form fixture, so the form is reached through the
// search's own button instead of open().
class CreateTitleFromSearchTest : public CreateTitleFormTest {
protected:
    void SetUp() override
    {
        CreateTitleFormTest::SetUp();
        registerAddingScreens();
        // Keeps the search's help from appearing over the screen the test is about to tap.
        settings().defs().setValue(SearchCollectionItemViewController::dontShowHelpKey, true);
    }
    // Removes what this class registered before the base class takes down the settings and the
    // account.
    void TearDown() override
    {
        platform::Registry::shared().clear();
        // The registration installed the form's IMDb browser.
        CreateTitle::setIMDbBrowserMaker({});
        CreateTitleFormTest::TearDown();
    }

    // The search as the collection screen presents it: a form sheet on the tablet.
    SearchCollectionItemViewController *openSearch(ScreenHarness &harness)
    {
        root = new platform::ViewController();
        harness.show(new FVBaseNavigationController(root));
        auto *navigation = dynamic_cast<platform::NavigationController *>(SearchCollectionItemViewController::makeNavigationController());
        // The style has to be set before the controller is presented, as it decides how the
        // presentation is made.
        navigation->setModalPresentationStyle(harness.device() == ScreenHarness::Device::Tablet
                                                  ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                  : platform::ViewController::ModalPresentationStyle::FullScreen);
        root->present(navigation, false);
        harness.settle();
        // Null if something other than the search is on top, which the test asserts before going
        // on.
        return dynamic_cast<SearchCollectionItemViewController *>(navigation->topViewController());
    }
    // The pad is presented inside a navigation controller of its own. With nothing presented the
    // first cast gives null, and so does the function, so the result doubles as a check that the
    // pad is up.
    static PasscodeChecker *shownPad(platform::ViewController *presenter)
    {
        auto *navigation = dynamic_cast<platform::NavigationController *>(presenter->presentedViewController());
        return navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr;
    }
    // The three settings work together: a code to ask for, the ban on editing the collection, and
    // parental control not being deactivated. The queue is drained so that work they start is done
    // before the first tap.
    static void lockEditing()
    {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.parental().setParentalPincode(QStringLiteral("1234"));
        db.parental().setParentalDisallowCollectionEditing(true);
        db.parental().setParentalDeactivated(false);
        platform::DispatchQueue::drainMain(std::chrono::seconds(5));
    }

    // Set anew by each openSearch(). The test watches whether it still presents something to learn
    // that the whole adding screen has closed.
    platform::ViewController *root = nullptr;
};

TEST_F(CreateTitleFromSearchTest, TheSearchsCreateTitlePushesTheEmptyFormAndACreatedTitleClosesTheSearch)
{
    // The database is shared by both passes while the harness is new for each, so what the phone
    // pass creates is still there for the tablet.
    for (ScreenHarness::Device device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(int(device));
        ScreenHarness harness(device);
        SearchCollectionItemViewController *search = openSearch(harness);
        ASSERT_TRUE(search);
        platform::NavigationController *navigation = search->navigationController();
        // The button tapped below belongs to the keyboard accessory, so the search field needs the
        // focus first.
        ASSERT_TRUE(search->searchBar()->textField()->isFirstResponder());

        // Behind the editing lock: a cancelled passcode opens nothing.
        lockEditing();
        harness.tap(search->keyboardAccessoryLeftButton());
        harness.settle();
        ASSERT_TRUE(shownPad(search));
        shownPad(search)->cancelButtonPressed();
        // Gives the pad's animated dismissal time to finish. A form pushed late would show up here
        // as well.
        harness.advance(600);
        harness.settle();
        EXPECT_EQ(navigation->topViewController(), search);

        harness.tap(search->keyboardAccessoryLeftButton());
        harness.settle();
        ASSERT_TRUE(shownPad(search));
        shownPad(search)->hiddenField()->setText(QStringLiteral("1234"));
        // The text was set from code, so the change is reported by hand to make the pad check the
        // code.
        shownPad(search)->textFieldDidChanged();
        // Runs queued work without moving the animations on. The code is already accepted, but the
        // form must not be pushed until the pad has gone, which the next advance allows.
        platform::EventSimulator::drainMainQueue();
        EXPECT_EQ(navigation->topViewController(), search) << "the form waits for the pad to go";
        harness.advance(600);
        harness.settle();
        auto *form = dynamic_cast<CreateTitle *>(navigation->topViewController());
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->isExistingTitle());
        EXPECT_EQ(form->navigationItem()->title(), u"Create Title");
        EXPECT_FALSE(form->cancelButton());
        EXPECT_FALSE(form->navigationItem()->leftBarButtonItem());
        // Set although there is no Cancel button: it is what makes the created title close the
        // search along with the form.
        EXPECT_TRUE(form->dismissAfterDone());
        EXPECT_EQ(form->submitButton()->title(), u"Create");

        // Created: the title is loaded back into the catalogue and the whole adding screen closes.
        const QString title = device == ScreenHarness::Device::Phone ? QStringLiteral("Harbour Lights") : QStringLiteral("Harbour Lights II");
        typeInto(harness, form, QStringLiteral("title"), title);
        ASSERT_TRUE(submitEnabled(form));
        harness.tap(form->submitButton()->view());
        // The reply comes from the service; the closing after it is animated.
        const auto closed = [this] { return !root->presentedViewController(); };
        // Waiting on the queue alone would not move the animation, so the two take turns in steps
        // of 50. With 200 steps the queue waits add up to ten seconds at most, and the loop ends
        // as soon as nothing is presented.
        for (int step = 0; step < 200 && !closed(); ++step) {
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(50), closed);
            harness.advance(50);
        }
        ASSERT_TRUE(closed());
        // Loading the title back may still be running when the screen closes, so the alerts and
        // the database are checked once it is idle.
        waitForIdle();
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where title = '%1'").arg(title)), 1);
    }
}

} // namespace
} // namespace filvano::test
