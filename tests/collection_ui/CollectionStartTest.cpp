// The collection screen while a start shows the stored list's first titles and the rest is still
// being read: nothing covers them, and what acts on every title waits for the whole list.
#include "CollectionUiFixture.h"
#include "LayoutCheck.h"
#include "WindowInput.h"

#include "collection-ui/CollectionChrome.h"
#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionNavigationBar.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection-ui/FVCollectionViewController.h"
#include "database/CatalogueCounts.h"
#include "database/StoredCollectionArrangement.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ScrollView.h"
#include "artwork-ui/CoverViewerSupport.h"
#include "model/CoverFiles.h"
#include "model/CoverImageType.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Window.h"
#include "settings/CollectionViewType.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "ui/transitions/MotionWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

namespace Row = CollectionDropdownMenuRow;

class CollectionStartTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        // More titles than a start shows first, over every letter, so the later letters have none then.
        ASSERT_TRUE(exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) "
                                        "insert into disc_items (id_on_server, title, _group_id) "
                                        "select 'L' || i, char(65 + (i * 7) % 26) || ' long ' || i, "
                                        "(select rowid from groups where name_internal = 'Owned') from n"))
                        .ok());
        // The groups most users keep chosen: the screen says nothing of them once titles show,
        // and covers the list with the reason while none does.
        QVariantList chosen;
        for (const QVariant &group : db().groups().getAllGroupsWithCount(false, false, false)) {
            const QString name = group.toMap().value(QStringLiteral("name")).toString();
            if (name == u"Owned" || name == u"Rented" || name == u"Digital")
                chosen.append(group);
        }
        ASSERT_EQ(chosen.size(), 3);
        db().collectionList().setCollectionContentGroups(chosen);
        settings().setCollectionSortByType(0);
        settings().setCollectionSortDirection(0);
        rebuildList();
        StoredCollectionArrangement::waitForSaves();
    }
    void TearDown() override
    {
        releaseTheRest();
        CollectionList::setRestOfStartHold({});
        CollectionChrome::setRandomSource({});
        platform::SettingsStore::standard().removeValue(CollectionChrome::shakeToOpenKey);
        platform::SettingsStore::standard().removeValue(CollectionChrome::enableCoverFlowKey);
        CollectionUiTest::TearDown();
    }

    // A later start of the program: the screen shows, the list starts loading, and the stored
    // list's first titles are published while the rest is held until releaseTheRest().
    // `whileLoading` runs on the screen shown before any title is.
    FVCollectionViewController *startShowingTheFirstTitles(ScreenHarness &screen, qint64 viewType = CollectionViewType::smallList,
                                                           const std::function<void()> &whileLoading = {})
    {
        platform::DispatchQueue::drainMain(std::chrono::seconds(10));
        FVNetworkManager::resetSharedManager();
        VOVovazuduZeridav::resetSharedManager();
        StoredCollectionArrangement::waitForSaves();
        settings().setCollectionViewType(viewType);
        m_rest = std::promise<void>();
        m_released = false;
        m_loaded = false;
        std::shared_future<void> rest = m_rest.get_future().share();
        CollectionList::setRestOfStartHold([rest] { rest.wait(); });
        m_collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(m_collection);
        screen.show(m_navigation);
        db().collectionList().reloadCollectionItemsWithCompletion([this] { m_loaded = true; });
        EXPECT_TRUE(loadingBox()) << "a list that is loading is covered until something is shown";
        if (whileLoading)
            whileLoading();
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [] {
            const auto items = db().collectionList().collectionItems();
            return items && items->partial;
        }));
        screen.settle();
        return m_collection;
    }
    void releaseTheRest()
    {
        if (std::exchange(m_released, true))
            return;
        m_rest.set_value();
    }
    // The whole list in, and the screen settled on it.
    std::shared_ptr<const CollectionItems> loadTheRest(ScreenHarness &screen)
    {
        releaseTheRest();
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return m_loaded; }));
        screen.settle();
        return db().collectionList().collectionItems();
    }

    platform::View *loadingBox() const
    {
        return m_collection->view()->viewWithTag(FVCollectionViewController::loadingOverlayTag);
    }
    FVCollectionItemsListTableViewController *list() const
    {
        return dynamic_cast<FVCollectionItemsListTableViewController *>(m_collection->currentMovieController());
    }
    platform::TableView *table() const { return list()->tableView(); }
    // Whether the browse view shows the first title of the list's section `section`.
    bool showsFirstTitleOf(int section) const
    {
        if (auto *wall = dynamic_cast<platform::CollectionView *>(m_collection->currentBrowseController()->mainView()))
            return wall->indexPathsForVisibleItems().contains(platform::IndexPath(section + 1, 0));
        return table()->indexPathsForVisibleRows().contains(platform::IndexPath(section, 0));
    }
    FVCollectionItemDetailsViewController *pushedDetails() const
    {
        return dynamic_cast<FVCollectionItemDetailsViewController *>(m_navigation->topViewController());
    }
    // A click on the strip's letter `index`, where it is drawn.
    void clickLetter(ScreenHarness &screen, int index)
    {
        FVSectionIndexView *strip = m_collection->bar().sectionIndexView();
        const QRectF bounds = strip->bounds();
        const double height = bounds.height() / double(strip->indexes().size());
        screen.clickInWindow(strip, QPointF(bounds.center().x(), (index + 0.5) * height));
    }
    // Checks the first title, then chooses Select All in the menu where its row is drawn.
    void checkOneAndSelectAll(ScreenHarness &screen)
    {
        db().collectionList().collectionItems()->queue.at(0)->switchChecked();
        m_collection->bar().updateBarButtonItems(false);
        m_collection->bar().actionBBI()->trigger();
        screen.settle();
        DropdownMenuViewController *menu = m_collection->menu().dropdownMenuViewController();
        ASSERT_TRUE(menu);
        const qsizetype selectAll = menu->menuRows().indexOf(Row::selectAll);
        ASSERT_GE(selectAll, 0) << "the start of a list is never all of it";
        auto *rows = menu->view()->findChild<platform::TableView *>();
        ASSERT_TRUE(rows);
        screen.clickInWindow(ScreenHarness::cellAt(rows, 0, int(selectAll)));
        screen.settle();
        EXPECT_FALSE(m_collection->menu().isMenuShown());
    }
    static qsizetype distinctTitles(const CollectionItemList &queue)
    {
        QSet<const CollectionItem *> titles;
        for (const CollectionItemPtr &item : queue)
            titles.insert(item.get());
        return titles.size();
    }

    FVCollectionViewController *m_collection = nullptr;
    platform::NavigationController *m_navigation = nullptr;

private:
    std::promise<void> m_rest;
    bool m_released = false;
    bool m_loaded = false;
};

TEST_F(CollectionStartTest, TheFirstTitlesShowUncoveredAndALaterLetterScrollsOnceItsTitlesAreIn)
{
    for (const qint64 viewType : {CollectionViewType::smallList, CollectionViewType::wall}) {
        SCOPED_TRACE(viewType);
        ScreenHarness screen;
        startShowingTheFirstTitles(screen, viewType);
        const auto first = db().collectionList().collectionItems();
        platform::ScrollView *browse = m_collection->currentBrowseController()->mainView();
        ASSERT_TRUE(browse);
        EXPECT_FALSE(loadingBox()) << "the box stayed over the titles shown";
        EXPECT_FALSE(m_collection->currentMovieController()->view()->isHidden()) << "the titles shown were hidden as if none were";
        EXPECT_TRUE(showsFirstTitleOf(0));
        EXPECT_TRUE(screen.layoutIsSound());
        FVSectionIndexView *strip = m_collection->bar().sectionIndexView();
        ASSERT_FALSE(strip->isHidden());
        ASSERT_EQ(strip->indexes(), first->sectionSequence);
        const int last = int(first->sectionSequence.size()) - 1;
        ASSERT_TRUE(first->sections.value(first->sectionSequence.at(last)).isEmpty());

        // A letter with titles scrolls at once; the last letter has none yet, so the list stays.
        const int filled = 2;
        clickLetter(screen, filled);
        screen.settle();
        EXPECT_TRUE(showsFirstTitleOf(filled));
        const QPointF offset = browse->contentOffset();
        clickLetter(screen, last);
        screen.settle();
        EXPECT_EQ(browse->contentOffset(), offset) << "scrolled to a letter with no titles";

        const auto whole = loadTheRest(screen);
        ASSERT_FALSE(whole->partial);
        EXPECT_FALSE(loadingBox());
        EXPECT_TRUE(showsFirstTitleOf(last)) << "the letter chosen was lost";
        EXPECT_TRUE(screen.layoutIsSound());
        screen.close();
    }
}

TEST_F(CollectionStartTest, SelectAllAndAShakeActOnTheWholeListOnceItIsIn)
{
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    ASSERT_NO_FATAL_FAILURE(checkOneAndSelectAll(screen));
    EXPECT_EQ(db().favourites().checkedItems().size(), 1) << "select all acted on the first titles alone";

    // The shake's title is drawn from the whole list: here its last one, which the start lacks.
    platform::SettingsStore::standard().setValue(CollectionChrome::shakeToOpenKey, true);
    quint32 random = 0;
    CollectionChrome::setRandomSource([&random] { return random; });
    random = 699;
    platform::NotificationCenter::defaultCenter().post(MotionWindow::deviceShakenNotification);
    screen.settle();
    EXPECT_EQ(pushedDetails(), nullptr);

    const auto whole = loadTheRest(screen);
    const qsizetype all = distinctTitles(whole->queue);
    ASSERT_EQ(all, 700);
    EXPECT_EQ(db().favourites().checkedItems().size(), all);
    EXPECT_EQ(m_collection->navigationItem()->title(), QStringLiteral("%1 Titles Selected").arg(all));
    ASSERT_TRUE(pushedDetails());
    EXPECT_EQ(pushedDetails()->itemObj()->serviceId(), CollectionChrome::shakeCandidates(whole->queue).at(699)->serviceId());
    EXPECT_TRUE(screen.layoutIsSound());
}

// The phone's landscape titles flow, open while the list loads, used to stay empty until the
// loading ended: it shows the first titles as they come, and the whole list after them.
TEST_F(CollectionStartTest, TheLandscapeTitlesFlowShowsTheFirstTitlesAndThenTheRest)
{
    platform::SettingsStore::standard().setValue(CollectionChrome::enableCoverFlowKey, true);
    ScreenHarness screen;
    startShowingTheFirstTitles(screen, CollectionViewType::smallList, [&screen] {
        WindowInput::shortcut(platform::Window::rotateShortcut());
        screen.settle();
    });
    ASSERT_TRUE(m_collection->chrome().coverFlowNC()) << "turning the phone opened no flow";
    auto *flow = dynamic_cast<FVCoverFlowViewController *>(m_collection->chrome().coverFlowNC()->topViewController());
    ASSERT_TRUE(flow);
    platform::CollectionView *covers = flow->collectionView();
    // The flow covers the whole window: the list turned beneath it is not seen.
    platform::View &shown = *m_collection->chrome().coverFlowNC()->view();
    ASSERT_EQ(shown.convertRectTo(shown.bounds(), nullptr), QRectF(QPointF(), screen.window().frame().size()));
    const auto first = db().collectionList().collectionItems();
    ASSERT_TRUE(first->partial);
    EXPECT_EQ(covers->numberOfItemsInSection(0), first->queue.size());
    EXPECT_FALSE(covers->indexPathsForVisibleItems().isEmpty()) << "the first titles are not in the flow";
    EXPECT_TRUE(layoutIsSound(shown));

    // Moved along the first titles, the flow stays on the same title when the rest comes.
    screen.dragInWindow(covers, covers->bounds().center(), covers->bounds().center() - QPointF(300, 0));
    screen.settle();
    const CollectionItemPtr inView = flow->visibleCollectionItem();
    ASSERT_TRUE(inView);
    ASSERT_NE(inView, first->queue.first());
    const QPointF offset = covers->contentOffset();
    const auto whole = loadTheRest(screen);
    EXPECT_EQ(covers->numberOfItemsInSection(0), whole->queue.size());
    EXPECT_EQ(covers->contentOffset(), offset);
    EXPECT_EQ(flow->visibleCollectionItem()->serviceId(), inView->serviceId());
    EXPECT_TRUE(layoutIsSound(shown));
}

// A check mark changed by hand while a select all waits was overridden when the select all ran.
TEST_F(CollectionStartTest, ACheckMarkChangedWhileSelectAllWaitsIsKept)
{
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    ASSERT_NO_FATAL_FAILURE(checkOneAndSelectAll(screen));
    const auto first = db().collectionList().collectionItems();
    const QString unchecked = list()->itemAtIndexPath(platform::IndexPath(0, 0))->serviceId();
    const QString checked = list()->itemAtIndexPath(platform::IndexPath(0, 1))->serviceId();
    ASSERT_EQ(unchecked, first->queue.at(0)->serviceId());
    // The checked first title unchecked, and the next one checked, each by a long press on its row.
    for (const int row : {0, 1}) {
        platform::TableViewCell *cell = ScreenHarness::cellAt(table(), 0, row);
        ASSERT_TRUE(cell);
        WindowInput::longPress(cell, WindowInput::center(cell));
        screen.settle();
    }

    const auto whole = loadTheRest(screen);
    const qsizetype all = distinctTitles(whole->queue);
    QSet<QString> marked;
    for (const CollectionItemPtr &item : db().favourites().checkedItems())
        marked.insert(item->serviceId());
    EXPECT_EQ(marked.size(), all - 1);
    EXPECT_FALSE(marked.contains(unchecked)) << "select all undid the later uncheck";
    EXPECT_TRUE(marked.contains(checked));
    EXPECT_EQ(m_collection->navigationItem()->title(), QStringLiteral("%1 Titles Selected").arg(all - 1));
    auto *row = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(table(), 0, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->checkedImageView()->isHidden());
    EXPECT_TRUE(screen.layoutIsSound());
}

// Cancelling the marks while a select all waits: the marks end cleared, as the two were asked.
TEST_F(CollectionStartTest, CancellingTheMarksAfterASelectAllThatWaitsClearsThemAll)
{
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    ASSERT_NO_FATAL_FAILURE(checkOneAndSelectAll(screen));
    ASSERT_TRUE(m_collection->bar().cancelCheckedBBI());
    m_collection->bar().cancelCheckedBBI()->trigger();
    screen.settle();
    loadTheRest(screen);
    EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
    EXPECT_TRUE(screen.layoutIsSound());
}

TEST_F(CollectionStartTest, TheTitleAfterTheLastOneShownOpensOnceTheRestIsIn)
{
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    const auto first = db().collectionList().collectionItems();
    const CollectionItemPtr lastShown = first->queue.last();
    int section = 0;
    while (first->sections.value(first->sectionSequence.at(section + 1)).size() > 0)
        ++section;
    const int row = int(first->sections.value(first->sectionSequence.at(section)).size()) - 1;
    ASSERT_EQ(list()->itemAtIndexPath(platform::IndexPath(section, row)), lastShown);
    screen.clickInWindow(ScreenHarness::cellAt(table(), section, row));
    screen.settle();
    FVCollectionItemDetailsViewController *details = pushedDetails();
    ASSERT_TRUE(details);
    ASSERT_EQ(details->itemObj(), lastShown);

    // Back to the title before and on again: both are among those shown.
    const auto turn = [&](bool back) {
        screen.wheel(details->collectionView(), QPointF(110, 310), QPoint(back ? 120 : -120, 0));
        screen.settle();
        return details->itemObj()->serviceId();
    };
    EXPECT_EQ(turn(true), first->queue.at(first->queue.size() - 2)->serviceId());
    EXPECT_EQ(turn(false), lastShown->serviceId());
    // The title after the last one shown is not: the turn waits for it.
    EXPECT_EQ(turn(false), lastShown->serviceId());

    const auto whole = loadTheRest(screen);
    EXPECT_EQ(details->itemObj()->serviceId(), whole->queue.at(first->queue.size())->serviceId());
    EXPECT_TRUE(screen.layoutIsSound());
}

// The cover viewer's swipe past the last title shown waits for the whole list, as the details do.
TEST_F(CollectionStartTest, ACoverSwipePastTheFirstTitlesWaitsForTheRest)
{
    const CollectionItemList before = db().collectionList().collectionItems()->queue;
    ASSERT_GT(before.size(), 401);
    QImage cover(30, 40, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    // Only the titles either side of the start's end have covers, so a swipe passes no others.
    for (const qsizetype index : {qsizetype(399), qsizetype(400)}) {
        const QString path = CoverFiles::coverPathForServiceId(before.at(index)->serviceId(), CoverImageType::Front, 2);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(cover.save(path, "JPG"));
    }
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    const auto first = db().collectionList().collectionItems();
    ASSERT_EQ(first->queue.size(), 400);
    const QString lastShown = first->queue.last()->serviceId();
    ASSERT_EQ(lastShown, before.at(399)->serviceId());
    QStringList shown;
    const auto record = [&shown](const CollectionItemPtr &item) { shown << item->serviceId(); };
    // Onwards from the last title shown, and back from one not shown yet: neither is known.
    CoverViewerSupport::showNeighbourInShownList(m_collection, lastShown, true, true, record);
    CoverViewerSupport::showNeighbourInShownList(m_collection, before.at(400)->serviceId(), false, true, record);
    EXPECT_TRUE(shown.isEmpty());
    loadTheRest(screen);
    EXPECT_EQ(shown, (QStringList{before.at(400)->serviceId(), lastShown}));
    // With the whole list in, a swipe is answered at once.
    shown.clear();
    CoverViewerSupport::showNeighbourInShownList(m_collection, lastShown, true, true, record);
    EXPECT_EQ(shown, QStringList{before.at(400)->serviceId()});
}

// The side menu's count of the listed titles is the whole list's while its first titles show.
TEST_F(CollectionStartTest, TheTitlesCountIsTheWholeListsWhileTheFirstTitlesShow)
{
    const qsizetype whole = db().collectionList().collectionItems()->queue.size();
    ASSERT_GT(whole, 400);
    ScreenHarness screen;
    startShowingTheFirstTitles(screen);
    ASSERT_EQ(db().collectionList().collectionItems()->queue.size(), 400);
    EXPECT_EQ(db().counts().getCollectionItemsQueueCount(), whole);
    loadTheRest(screen);
    EXPECT_EQ(db().counts().getCollectionItemsQueueCount(), whole);
}

} // namespace
} // namespace filvano::test
