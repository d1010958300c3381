/*
 * Drives the connected-titles list on a real navigation stack, backed by a fake title service and
 * the local database. The usual path is to store disc titles, load the owning movie or box set,
 * open the list with openList and then read its sections, cells or gestures. Titles have to be
 * stored before the list opens, and a rename has to come before the storing. Each openList call
 * replaces the window, the root and the navigation controller, so list and cell pointers from an
 * earlier call must not be used afterwards.
 */
#include "PostersUiFixture.h"
#include "WindowInput.h"

#include "collection-ui/FVConnectedTitlesListTableViewController.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace filvano::test {

class ConnectedTitlesTest : public PostersUiTest {
protected:
    // Loads the record into the item and hands the same item back, so that lookup and load fit in
    // one expression. A failed load is recorded as a failure but does not stop the test, which
    // then goes on with an unloaded item.
    static CollectionItemPtr loaded(const CollectionItemPtr &item)
    {
        EXPECT_TRUE(item->loadFromDatabase().ok());
        return item;
    }
    // Renames a disc title on the service before it is stored.
    void rename(const QString &id, const QString &title)
    {
        service->changeTitle(id, [&title](FakeTitleService::Node &node) {
            node.setAttribute(QStringLiteral("title"), title);
            // The attribute alone is not enough: the same title is also held in the LocalTitle and
            // OriginalTitle fields under Load, and all of them must agree. A node without a Load
            // child gets just the attribute.
            for (FakeTitleService::Node &child : node.children)
                if (child.name == QLatin1String("Load"))
                    for (FakeTitleService::Node &field : child.children)
                        if (field.name == QLatin1String("LocalTitle") || field.name == QLatin1String("OriginalTitle"))
                            field.text = title;
        });
    }

    // Puts a plain root controller under the list, so that the list has a screen to return to when
    // it closes itself. The result is ready for checks, as the push is not animated and the
    // harness has settled.
    FVConnectedTitlesListTableViewController *openList(const CollectionItemPtr &owner, int mode,
                                                       ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                                       ScreenHarness::Theme theme = ScreenHarness::Theme::White,
                                                       bool animated = false)
    {
        // Resetting first destroys the old window before the next one is built. Assigning the
        // make_unique result alone would construct the second harness while the first still
        // exists.
        m_harness.reset();
        m_harness = std::make_unique<ScreenHarness>(device, theme, animated);
        m_root = new platform::ViewController;
        m_navigation = new FVBaseNavigationController(m_root);
        m_harness->show(m_navigation);
        auto *list = new FVConnectedTitlesListTableViewController(owner, mode);
        m_navigation->pushViewController(list, false);
        m_harness->settle();
        return list;
    }
    void TearDown() override
    {
        // The window goes first and the base fixture second, the reverse of the order in which
        // they were set up.
        m_harness.reset();
        PostersUiTest::TearDown();
    }

    std::unique_ptr<ScreenHarness> m_harness;
    // Null until openList runs and replaced by each call; the tests compare it with the top
    // controller to see that the list has gone back.
    platform::ViewController *m_root = nullptr;
    platform::NavigationController *m_navigation = nullptr;
};

TEST_F(ConnectedTitlesTest, ModesSectionsAndTheIndex)
{
    // The leading digit is what puts D5102 under "#" in the box set's list further down.
    rename(QStringLiteral("D5102"), QStringLiteral("2 Harbours"));
    // D5001 serves the movie's list, and D5101 to D5103 the box set's, so both lists can be opened
    // from one stored set.
    for (const char *id : {"D5101", "D5102", "D5103", "D5001"})
        storeDisc(QString::fromLatin1(id));
    const CollectionItemPtr movie = loaded(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));

    // Mode 1 lists the movies on a disc title only.
    EXPECT_TRUE(FVConnectedTitlesListTableViewController::makeContent(movie, 1).sectionSequence.isEmpty());
    // Mode 7 gives no sections either, although mode 0 does for the same movie: a number without a
    // meaning here does not fall back to mode 0.
    EXPECT_TRUE(FVConnectedTitlesListTableViewController::makeContent(movie, 7).sectionSequence.isEmpty());

    // One disc title: one section and no index.
    auto *list = openList(movie, 0);
    EXPECT_EQ(list->content().sectionSequence, QStringList({"H"}));
    EXPECT_TRUE(list->sectionIndexTitles(list->tableView()).isEmpty());
    // Editing is allowed here because the owner is a movie; the same question is answered with
    // false for the box set's part below.
    EXPECT_TRUE(list->canEditRowAtIndexPath(list->tableView(), platform::IndexPath(0, 0)));

    // A box set's parts: the digit falls in "#", listed before "H", with an index.
    const CollectionItemPtr boxSet = loaded(DiscItem::discTitleWithServiceId(QStringLiteral("D5101")));
    // The first list went away with its window, so the variable is reassigned and the old value is
    // not touched again.
    list = openList(boxSet, 0);
    EXPECT_EQ(list->content().sectionSequence, QStringList({"#", "H"}));
    EXPECT_EQ(list->sectionIndexTitles(list->tableView()), QStringList({"#", "H"}));
    EXPECT_EQ(list->itemAtIndexPath(platform::IndexPath(0, 0))->serviceId(), u"D5102");
    // A part of a stored box set cannot be swiped away from the box set's list.
    EXPECT_FALSE(list->canEditRowAtIndexPath(list->tableView(), platform::IndexPath(0, 0)));
}

// The row of a movie's disc title showed no format badge: the list's records had no disc type.
TEST_F(ConnectedTitlesTest, ADiscTitlesRowShowsItsFormatBadgeAsReleasesDo)
{
    storeDisc(QStringLiteral("D5001"));
    const CollectionItemPtr movie = loaded(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    auto *list = openList(movie, 0);
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(list->tableView(), 0, 0));
    ASSERT_TRUE(cell);
    // The expected badge comes from a separately loaded disc title and not from the list's own
    // record. A record without its disc type would otherwise be compared with itself and agree.
    const CollectionItemPtr full = loaded(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    const QString badge = full->collectionItemTypeImage(cell->isDoubleSize());
    // Two empty names would compare equal, so without this check the test could pass with no badge
    // at all.
    ASSERT_FALSE(badge.isEmpty());
    EXPECT_EQ(list->itemAtIndexPath(platform::IndexPath(0, 0))->collectionItemTypeImage(cell->isDoubleSize()), badge);
    const platform::Image shown = cell->typeImageView()->image();
    ASSERT_FALSE(shown.isNull());
    // Comparing the images themselves covers the last step, from the record's badge name to what
    // the cell's image view really holds.
    EXPECT_EQ(shown.image(), platform::Image::named(badge).image());
}

TEST_F(ConnectedTitlesTest, RemovingTheLastDiscTitleReturnsToTheRoot)
{
    storeDisc(QStringLiteral("D5001"));
    const CollectionItemPtr movie = loaded(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    auto *list = openList(movie, 0);
    // One row is the precondition: the deletion below has to empty the list for the return to the
    // root to be expected.
    ASSERT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 1);
    list->deleteCollectionItem(list->itemAtIndexPath(platform::IndexPath(0, 0)));
    m_harness->settle();
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    // The return to the root is checked before this wait, the database after it. Work still
    // pending could otherwise leave the D5001 row in disc_items when it is counted.
    waitForIdle();
    EXPECT_EQ(rows(QStringLiteral("disc_items"), QStringLiteral("D5001")), 0);
}

// A left-button drag to the left over a row is the finger's swipe: it offers Delete, which
// removes the title. The mouse used to reach no swipe at all.
TEST_F(ConnectedTitlesTest, AMouseDragToTheLeftOffersDelete)
{
    storeDisc(QStringLiteral("D5001"));
    const CollectionItemPtr movie = loaded(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    const struct {
        const char *name;
        int milliseconds;
    } strokes[] = {{"a quick stroke", 150}, {"a steady drag", 500}, {"a slow drag", 4000}};
    for (const auto &stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        // A new window for each stroke keeps an earlier swipe from influencing the next, and
        // animation is on so that the gesture runs as it does for a user.
        auto *list = openList(movie, 0, ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
        platform::TableViewCell *cell = ScreenHarness::cellAt(list->tableView(), 0, 0);
        ASSERT_TRUE(cell);
        const QPointF middle = cell->bounds().center();
        // Each stroke covers the same 180 units, from 120 right of the middle to 60 left of it, so
        // that just the speed differs: 180 / 150 is 1.2 per millisecond for the quick one, 180 /
        // 4000 is 0.045 for the slow one.
        WindowInput::drag(cell, middle + QPointF(120, 0), middle - QPointF(60, 0), stroke.milliseconds);
        m_harness->settle();
        EXPECT_TRUE(cell->isShowingDeleteConfirmation());
        EXPECT_EQ(m_navigation->topViewController(), list) << "the drag opened nothing";
        // Escape hides it as a click beside it does; it used to stay.
        const int rows = list->tableView()->numberOfRowsInSection(0);
        WindowInput::key(Qt::Key_Escape);
        m_harness->settle();
        EXPECT_FALSE(cell->isShowingDeleteConfirmation());
        EXPECT_EQ(m_navigation->topViewController(), list);
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), rows) << "nothing was deleted";
        EXPECT_TRUE(m_harness->layoutIsSound());
    }
}

// The same Delete from the row's context menu and, on the selected row, from the Delete key.
TEST_F(ConnectedTitlesTest, TheRowsContextMenuAndTheDeleteKeyOfferDeleteToo)
{
    storeDisc(QStringLiteral("D5001"));
    const CollectionItemPtr movie = loaded(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    auto *list = openList(movie, 0, ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    platform::TableViewCell *cell = ScreenHarness::cellAt(list->tableView(), 0, 0);
    ASSERT_TRUE(cell);
    WindowInput::click(cell, WindowInput::center(cell), Qt::RightButton);
    // The click returns while the menu is still open, so the menu can be picked up as the
    // application's active popup.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    // An empty confirmation title stands for the default caption, so the expected text uses the
    // same fallback.
    EXPECT_EQ(menu->actions().first()->text(), cell->deleteConfirmationTitle().isEmpty() ? QStringLiteral("Delete")
                                                                                          : cell->deleteConfirmationTitle());
    // trigger() runs the action without a click on the menu, which therefore stays open until
    // close() is called.
    menu->actions().first()->trigger();
    menu->close();
    m_harness->settle();
    EXPECT_TRUE(m_harness->window().topOverlay()) << "Delete asks for the confirmation a swipe's Delete asks for";

    list = openList(movie, 0, ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    // The cell has to be fetched again, because the former one belonged to the window that
    // openList has just replaced.
    cell = ScreenHarness::cellAt(list->tableView(), 0, 0);
    // Tab is pressed until the table has the focus, five times at most. A table that Tab cannot
    // reach then fails the assertion below instead of looping forever.
    for (int i = 0; i < 5 && WindowInput::focusWidget() != list->tableView(); ++i)
        WindowInput::key(Qt::Key_Tab);
    ASSERT_EQ(WindowInput::focusWidget(), list->tableView());
    // Selecting in code, without animation or scrolling, leaves the Delete key as the one input
    // under test.
    list->tableView()->selectRowAtIndexPath(platform::IndexPath(0, 0), false, platform::TableView::ScrollPosition::None);
    WindowInput::key(Qt::Key_Delete);
    m_harness->settle();
    EXPECT_TRUE(cell->isShowingDeleteConfirmation());
}

TEST_F(ConnectedTitlesTest, Screenshots)
{
    // With the renamed part the pictures show two sections and the index beside them.
    rename(QStringLiteral("D5102"), QStringLiteral("2 Harbours"));
    for (const char *id : {"D5101", "D5102", "D5103"})
        storeDisc(QString::fromLatin1(id));
    const CollectionItemPtr boxSet = loaded(DiscItem::discTitleWithServiceId(QStringLiteral("D5101")));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            openList(boxSet, 0, device, theme);
            m_harness->saveScreenshot(QStringLiteral("connected-titles"));
        }
}

} // namespace filvano::test
