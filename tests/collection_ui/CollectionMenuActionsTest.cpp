// The collection menu's actions as a part of their own, on a bare screen with a recording host:
// deleting checked titles only on the destructive answer, renumbering refused under a filter,
// and the batch editor kept from a screen that has gone.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionMenuActions.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "personal/FVLentToViewController.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// A bare screen that plays the menu host: the actions call back into it, and it records what they
// ask for instead of showing it. Pushed controllers, sheet texts, the sheet's answer callback and
// the number of closes stay in public fields, which the tests read and drive. The tests share one
// course: the fixture stores and checks titles, a host is shown, an action is called on it, the
// harness or main queue is run until the work has settled, and only then are the host, the service
// account or the database compared.
class RecordingHostScreen : public platform::ViewController, public CollectionMenuActions::Host {
public:
    RecordingHostScreen() : actions(*this, *this) {}
    // The host owns the controllers still in the list. A test that hands one to another owner must
    // take it out first, or it would be deleted twice.
    ~RecordingHostScreen() override { qDeleteAll(pushed); }

    platform::ViewController *menuOrScreen() override { return this; }
    DropdownMenuViewController *dropdownMenu() const override { return nullptr; }
    void pushOntoMenu(platform::ViewController *controller) override { pushed.append(controller); }
    void closeMenuAnimated(bool) override { ++closes; }
    bool isViewOnScreen() const override { return onScreen; }
    // Nothing is answered here: the callback is kept, and the action goes no further until a test
    // calls it with true or false. It isn't cleared after use, so one sheet can be answered twice.
    void showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &, platform::View *,
                         std::function<void(bool destructive)> choice) override
    {
        sheets.append({title, destructiveTitle});
        sheetChoice = std::move(choice);
    }
    void dismissKeptActionSheetOnTablet() override {}

    QList<platform::ViewController *> pushed;
    QList<QPair<QString, QString>> sheets;
    std::function<void(bool)> sheetChoice;
    int closes = 0;
    // Stands in for the screen's presence: a test can make the host report itself gone while its
    // view is in fact still there to be looked at.
    bool onScreen = true;
    // Declared last, so it is constructed after the recording fields and destroyed before them.
    CollectionMenuActions actions;

protected:
    void loadView() override { setView(new platform::View); }
};

class CollectionMenuActionsTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerPersonalScreens();
    }
    RecordingHostScreen *showHost(ScreenHarness &screen)
    {
        auto *host = new RecordingHostScreen;
        screen.show(host);
        screen.settle();
        return host;
    }
    // Two titles are stored but only the movie M7002 gets the check mark. The disc D5001 stays
    // unchecked, so the tests can tell an action on the checked titles from one on the whole list.
    void storeAndCheckTwo()
    {
        storeDisc(QStringLiteral("D5001"));
        const auto added = offMain([] { return MovieItem::movieItemWithServiceId(QStringLiteral("M7002"))->addToCollection(); });
        ASSERT_TRUE(added.ok());
        markSynchronized();
        for (const CollectionItemPtr &item : rebuildList()->queue)
            if (item->serviceId() == QStringLiteral("M7002"))
                item->setUserInfoValue(1, QStringLiteral("_checked"));
    }
};

TEST_F(CollectionMenuActionsTest, DeleteRemovesTheCheckedTitlesOnlyOnTheDestructiveAnswer)
{
    storeAndCheckTwo();
    ScreenHarness screen;
    RecordingHostScreen *host = showHost(screen);

    host->actions.deleteCheckedCollectionItems();
    screen.settle();
    ASSERT_EQ(host->sheets.size(), 1);
    EXPECT_EQ(host->sheets.first(), qMakePair(QStringLiteral("Are you sure?"), QStringLiteral("Yes")));
    host->sheetChoice(false);
    // Time and pending work run out before the service is asked; otherwise a deletion started by
    // the "no" could still be under way and the check below would pass too early.
    screen.advance(2000);
    waitForIdle();
    EXPECT_TRUE(service->account(username).movies.contains(QStringLiteral("M7002")));

    // The same recorded callback is called again, now with the destructive answer, so the answer
    // is all that differs between the two halves.
    host->sheetChoice(true);
    screen.advance(2000);
    waitForIdle();
    EXPECT_FALSE(service->account(username).movies.contains(QStringLiteral("M7002")));
    EXPECT_TRUE(service->account(username).discTitles.contains(QStringLiteral("D5001"))) << "the unchecked title stays";
}

TEST_F(CollectionMenuActionsTest, RenumberingUnderAFilterIsRefusedWithoutAQuestion)
{
    storeAndCheckTwo();
    ScreenHarness screen;
    RecordingHostScreen *host = showHost(screen);

    // The filter is set on the shared manager rather than on the host, so it is removed again at
    // the end of the test.
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentFilters(QVariantMap{{QStringLiteral("_checked"), QVariantList{true}}});
    host->actions.resetCollectionNumbers();
    screen.settle();
    EXPECT_TRUE(screen.overlayTexts().contains(QStringLiteral("This function cannot be used when you have a filter applied")));
    // The refusal comes before the question: no sheet was asked for and the menu was not told to
    // close.
    EXPECT_TRUE(host->sheets.isEmpty());
    EXPECT_EQ(host->closes, 0);
    EXPECT_TRUE(screen.tapOverlayButton());
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentFilters(std::nullopt);
}

TEST_F(CollectionMenuActionsTest, TheBatchEditorOpensOnlyOnAScreenStillOnShow)
{
    storeAndCheckTwo();
    ScreenHarness screen;
    RecordingHostScreen *host = showHost(screen);

    // The sync check answers after the screen went away.
    host->onScreen = false;
    host->actions.editPersonalDataOfCheckedCollectionItems();
    // An empty list proves something only once the check has finished, so this waits, for up to 20
    // seconds, until the view with tag 903 has left the host's view.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        return !host->view()->viewWithTag(903);
    }));
    screen.settle();
    EXPECT_TRUE(host->pushed.isEmpty());

    // The same host and the same checked title, with only the flag changed: the editor now opens,
    // so the flag alone held it back before.
    host->onScreen = true;
    host->actions.editPersonalDataOfCheckedCollectionItems();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return !host->pushed.isEmpty(); }));
    auto *editor = dynamic_cast<PersonalDataEditorViewController *>(host->pushed.first());
    ASSERT_TRUE(editor);
    // Two titles are stored, yet the editor holds one, the checked movie.
    ASSERT_EQ(editor->collectionItems().size(), 1);
    EXPECT_EQ(editor->collectionItems().first()->serviceId(), QStringLiteral("M7002"));
}

// A list record holds only what the list shows, and an upload sends a title's whole personal
// data: lending a checked title cleared its purchase and condition on the service and, by the
// reload after it, in the catalogue; the batch editor showed them as not set.
TEST_F(CollectionMenuActionsTest, BatchChangesStartFromTheStoredTitle)
{
    const QString id = QStringLiteral("D5001");
    storeDisc(id);
    auto stored = DiscItem::discTitleWithServiceId(id);
    ASSERT_TRUE(stored->loadFromDatabase().ok());
    stored->setDataValue(12.5, QStringLiteral("_purchase_price"));
    stored->setDataValue(QStringLiteral("Good"), QStringLiteral("_condition"));
    // The price and condition go to the service here and to the database on the next step, so both
    // sides hold 12.5 and "Good" before any batch action runs.
    ASSERT_TRUE(offMain([&] { return stored->uploadPersonalDataKeys(std::nullopt); }).ok());
    ASSERT_TRUE(stored->saveToDatabase().ok());
    markSynchronized();
    for (const CollectionItemPtr &item : rebuildList()->queue)
        if (item->serviceId() == id)
            item->setUserInfoValue(1, QStringLiteral("_checked"));
    ScreenHarness screen;
    RecordingHostScreen *host = showHost(screen);

    host->actions.editPersonalDataOfCheckedCollectionItems();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return !host->pushed.isEmpty(); }));
    auto *editor = dynamic_cast<PersonalDataEditorViewController *>(host->pushed.last());
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->collectionItems().size(), 1);
    // The values must come from the stored title, since the checked list record does not carry
    // them.
    EXPECT_EQ(editor->collectionItems().first()->value(QStringLiteral("_purchase_price")).toDouble(), 12.5);
    EXPECT_EQ(editor->collectionItems().first()->value(QStringLiteral("_condition")).toString(), QStringLiteral("Good"));

    host->actions.lentCheckedCollectionItems();
    screen.settle();
    // Taken out of the list, not just read: the navigation controller below receives it, and the
    // host's destructor must not delete it as well. The editor pushed earlier stays with the host.
    auto *lend = dynamic_cast<FVLentToViewController *>(host->pushed.takeLast());
    ASSERT_TRUE(lend);
    // Shown as the menu would, the name typed as a person does.
    host->present(new platform::NavigationController(lend), false);
    screen.settle();
    screen.clickInWindow(lend->nameTextField());
    screen.typeInWindow(QStringLiteral("Anna"));
    lend->navigationItem()->rightBarButtonItem()->trigger();
    screen.advance(2000);
    waitForIdle();
    const QMap<QString, QString> sent = service->account(username).personal.value(id);
    EXPECT_EQ(sent.value(QStringLiteral("LentTo")), QStringLiteral("Anna"));
    // Compared as a number, so the way the service writes the price does not matter; 12.5 has an
    // exact binary value, which makes plain equality sound.
    EXPECT_EQ(sent.value(QStringLiteral("PurchasePrice")).toDouble(), 12.5);
    EXPECT_EQ(sent.value(QStringLiteral("Condition")), QStringLiteral("Good"));
    // One row must match all three values together: the loan was added and the reload after the
    // upload left price and condition in place.
    EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where id_on_server = '%1' and _purchase_price = 12.5 "
                                   "and _condition = 'Good' and _lent_to = 'Anna'").arg(id)),
              1);
}

} // namespace
} // namespace filvano::test
