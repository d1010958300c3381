// Batch actions on many checked titles read each title as stored off the main thread: the
// window keeps answering, a box counts the read, and the editor opens on the stored data once
// the read ends. A title that cannot be read is left out and named.
#include "CollectionUiFixture.h"
#include "WindowInput.h"

#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection-ui/StoredTitlesReader.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/PersonalScreens.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "settings/CollectionViewType.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/CollectionDropdownMenuModel.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <utility>

namespace filvano::test {
namespace {

namespace Row = CollectionDropdownMenuRow;

// More than are read at once, so the read goes to the worker.
constexpr int storedDiscs = StoredTitlesReader::readAtOnceLimit + 15;

// Each test saves a generated catalogue, starts a stored read and then runs the main queue until
// its outcome shows. Three of them go through the whole screen, from long press to Select All to
// the menu; the last calls the reader directly on a bare host. The two pointers at the end are set
// by showStoredCollection, so the helpers that use them must come after it.
class BatchStoredReadTest : public CollectionUiTest {
protected:
    // The base set-up runs first, then the shared widget screens and the personal data screens are
    // registered, before a test opens a menu or the editor.
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        registerPersonalScreens();
    }
    static VOVovazuduZeridav &db() { return VOVovazuduZeridav::sharedManager(); }

    // The catalogue is saved, the view type set and the list rebuilt before the controller is
    // made, so the screen starts on stored titles in the mode the helpers expect.
    FVCollectionViewController *showStoredCollection(ScreenHarness &screen)
    {
        // Every generated disc is stored with a purchase price the list does not carry.
        EXPECT_TRUE(catalogue_generator::saveGeneratedCatalogue(storedDiscs));
        markSynchronized();
        // listTable() casts the browse controller to the table one and gives null for another
        // kind, so the mode has to be a list.
        settings().setCollectionViewType(CollectionViewType::smallList);
        rebuildList();
        m_collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(m_collection);
        screen.show(m_navigation);
        screen.settle();
        return m_collection;
    }
    platform::TableView *listTable() const
    {
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(m_collection->currentBrowseController());
        return list ? list->tableView() : nullptr;
    }
    // The menu opened from the bar and its row `row` clicked where it is drawn.
    void chooseMenuRow(ScreenHarness &screen, const QString &row)
    {
        screen.clickInWindow(m_collection->bar().actionBBI()->view());
        screen.settle();
        DropdownMenuViewController *menu = m_collection->menu().dropdownMenuViewController();
        // A fatal assertion in a helper leaves only that helper; the test that called it carries
        // on with its next line.
        ASSERT_TRUE(menu && menu->isShown());
        // The row is looked up by its identifier, so the test does not depend on its place in the
        // menu. A row that is absent gives -1, and the next assertion prints its name.
        const qsizetype index = menu->menuRows().indexOf(row);
        ASSERT_GE(index, 0) << row.toStdString();
        auto *rows = menu->view()->findChild<platform::TableView *>();
        ASSERT_TRUE(rows);
        screen.clickInWindow(ScreenHarness::cellAt(rows, 0, int(index)));
    }
    // A long press checks the first title, Select All the rest.
    void checkAll(ScreenHarness &screen)
    {
        platform::TableView *table = listTable();
        ASSERT_TRUE(table);
        platform::TableViewCell *first = ScreenHarness::cellAt(table, 0, 0);
        ASSERT_TRUE(first);
        WindowInput::longPress(first, WindowInput::center(first));
        screen.settle();
        // Exactly one title is checked by the press, which shows that the rest of the checked
        // titles come from Select All.
        ASSERT_EQ(db().favourites().checkedItems().size(), 1);
        chooseMenuRow(screen, Row::selectAll);
        screen.settle();
        ASSERT_EQ(db().favourites().checkedItems().size(), db().collectionList().collectionItemsQueue().size());
    }
    // Null until the editor is on top of the navigation stack, so the waits below can use it as
    // their condition.
    PersonalDataEditorViewController *shownEditor() const
    {
        return dynamic_cast<PersonalDataEditorViewController *>(m_navigation->topViewController());
    }
    // The box is found by its tag in the collection's view; null means that no box is up, as is
    // expected once a read has ended.
    ProgressView *readProgress() const
    {
        return qobject_cast<ProgressView *>(m_collection->view()->viewWithTag(StoredTitlesReader::progressTag));
    }
    // The price is the witness of the read: the list's records lack it, so a copy that has 9.99
    // was filled from its stored row. Titles whose id does not begin with D are passed over, as
    // the price is expected on discs only.
    void expectStoredPurchasePrices(const PersonalDataEditorViewController *editor)
    {
        const qsizetype checked = db().favourites().checkedItems().size();
        ASSERT_EQ(editor->collectionItems().size(), checked);
        int discs = 0;
        for (const CollectionItemPtr &copy : editor->collectionItems()) {
            if (!copy->serviceId().startsWith(QLatin1Char('D')))
                continue;
            ++discs;
            EXPECT_EQ(copy->value(QStringLiteral("_purchase_price")).toDouble(), 9.99) << copy->serviceId().toStdString();
        }
        // Without this count the loop would also pass if it had skipped every title.
        EXPECT_EQ(discs, storedDiscs);
    }

    FVCollectionViewController *m_collection = nullptr;
    platform::NavigationController *m_navigation = nullptr;
};

TEST_F(BatchStoredReadTest, TheBatchEditorOpensOnTheStoredTitlesOnceTheReadEnds)
{
    ScreenHarness screen;
    showStoredCollection(screen);
    checkAll(screen);
    // The list's record holds only what the list shows: the editor's price comes from the read.
    for (const CollectionItemPtr &record : db().favourites().checkedItems())
        ASSERT_FALSE(record->value(QStringLiteral("_purchase_price")).isValid()) << record->serviceId().toStdString();

    chooseMenuRow(screen, Row::editPersonalData);
    // The read ends on another thread, so the main queue has to run until the editor is on top.
    // The wait gives up after 30 seconds.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] { return shownEditor() != nullptr; }));
    screen.settle();
    expectStoredPurchasePrices(shownEditor());
    EXPECT_EQ(readProgress(), nullptr);
    EXPECT_TRUE(screen.layoutIsSound());
}

// A checked title removed from the catalogue meanwhile used to load as a success and keep the
// list's record, whose upload would clear the title's other personal data on the service.
TEST_F(BatchStoredReadTest, ATitleRemovedMeanwhileIsLeftOutOfTheEditor)
{
    ScreenHarness screen;
    showStoredCollection(screen);
    checkAll(screen);
    // The list is kept from before the removal, so the size check below has a fixed number to
    // subtract one from.
    const CollectionItemList checked = db().favourites().checkedItems();
    const CollectionItemPtr gone = checked.at(3);
    const QString goneTitle = gone->conclusiveTitle();
    // A text contains the empty string in any case, so an empty title would make the check of the
    // message meaningless.
    ASSERT_FALSE(goneTitle.isEmpty());
    // The row goes after the checking and before the menu choice, so the read is asked for a title
    // the catalogue no longer holds.
    ASSERT_TRUE(gone->copy()->removeFromDatabase().ok());

    chooseMenuRow(screen, Row::editPersonalData);
    // The wait ends at whichever comes first, the editor or the message; after settling, both are
    // asserted on their own.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] {
        return shownEditor() != nullptr || screen.overlayShows(QStringLiteral("Titles Left Out"));
    }));
    screen.settle();
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Titles Left Out")));
    EXPECT_TRUE(screen.overlayTexts().join(QLatin1Char(' ')).contains(goneTitle));
    ASSERT_TRUE(shownEditor());
    EXPECT_EQ(shownEditor()->collectionItems().size(), checked.size() - 1);
    // The size alone would also fit if a wrong title had been dropped, so the ids are compared
    // too.
    for (const CollectionItemPtr &copy : shownEditor()->collectionItems())
        EXPECT_NE(copy->serviceId(), gone->serviceId());
    EXPECT_TRUE(screen.layoutIsSound());
}

// The catalogue is kept busy on purpose, which holds the read at a known point: the box can be
// inspected at zero before the read is let go and the editor opens.
TEST_F(BatchStoredReadTest, TheReadShowsItsCountWhileTheCatalogueIsBusy)
{
    ScreenHarness screen;
    showStoredCollection(screen);
    checkAll(screen);
    const qsizetype checked = db().favourites().checkedItems().size();

    // Another thread holds the catalogue's queue: the read waits at its first title.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread holder([&] {
        (void)db().executeSQLQuery([&] {
            entered.set_value();
            released.wait();
        });
    });
    // The read must not start before the holder has the queue, or it could finish without a wait.
    entered.get_future().wait();
    bool releasedYet = false;
    // Setting a promise twice throws. The exchange gives false on the first call, which sets it,
    // and true on later ones, which do nothing; so the test and the guard below can both call
    // this.
    const auto releaseHolder = [&] {
        if (!std::exchange(releasedYet, true))
            release.set_value();
    };
    // Runs at every way out of the test, a failed assertion included, since destroying a thread
    // that is still joinable ends the program. It releases before it joins, or the join would wait
    // forever. Being declared last, it is destroyed first, while the promises the thread refers to
    // still exist.
    struct Join {
        std::thread &thread;
        std::function<void()> release;
        ~Join()
        {
            release();
            thread.join();
        }
    } join{holder, releaseHolder};

    chooseMenuRow(screen, Row::editPersonalData);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] { return readProgress() != nullptr; }));
    screen.settle();
    ASSERT_TRUE(readProgress());
    // The first title is still waiting, so the count stands at 0 of all the checked titles.
    EXPECT_EQ(readProgress()->label()->text(), StoredTitlesReader::progressText(0, checked));
    EXPECT_FALSE(shownEditor());
    EXPECT_TRUE(screen.layoutIsSound());
    screen.saveScreenshot(QStringLiteral("collection-batch-read"));

    releaseHolder();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] { return shownEditor() != nullptr; }));
    screen.settle();
    EXPECT_EQ(readProgress(), nullptr);
    expectStoredPurchasePrices(shownEditor());
}

// The reader is called without the collection screen: the host's view takes the box, and the
// callback takes the answer.
TEST_F(BatchStoredReadTest, ATitleThatCannotBeReadIsLeftOutAndNamed)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(storedDiscs));
    ScreenHarness screen;
    auto *host = new platform::ViewController;
    screen.show(host);
    screen.settle();
    CollectionItemList items;
    for (int i = 0; i < storedDiscs; ++i)
        items.append(DiscItem::discTitleWithServiceId(QStringLiteral("D%1").arg(i)));
    // A record without a service id has no row to read.
    auto broken = DiscItem::discTitleWithServiceId({});
    broken->setDataValue(QStringLiteral("Broken Disc"), QStringLiteral("title"));
    // Placed among the good titles rather than at the end, so the read has to carry on past the
    // failure.
    items.insert(3, broken);

    // Empty until the callback runs, which tells a read still under way from one that ended with
    // no copies.
    std::optional<StoredTitlesReader::Result> answer;
    StoredTitlesReader::read(items, true, host->view(), [&](const StoredTitlesReader::Result &result) { answer = result; });
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] { return answer.has_value(); }));
    screen.settle();
    // The list held one record more than storedDiscs; that one turns up in leftOut and the others
    // in copies.
    EXPECT_EQ(answer->copies.size(), storedDiscs);
    EXPECT_EQ(answer->leftOut, QStringList{QStringLiteral("Broken Disc")});
    EXPECT_TRUE(screen.overlayShows(QStringLiteral("Titles Left Out")));
    EXPECT_TRUE(screen.overlayTexts().join(QLatin1Char(' ')).contains(QStringLiteral("Broken Disc")));
    EXPECT_EQ(host->view()->viewWithTag(StoredTitlesReader::progressTag), nullptr);
}

} // namespace
} // namespace filvano::test
