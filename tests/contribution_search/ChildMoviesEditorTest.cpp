/*
 * Drives the editor for a disc's child movies through its real screens and then reads what it
 * writes into the disc. Control goes from openEditor to pick, which pushes the search, marks one
 * result and comes back to the same editor, so picks can be chained to build up a list. The list
 * shows in movieItems() and the table, while the disc is read after fillCollectionItem(). The last
 * test uses no screen: it checks how a copied movie loads its thumbnail.
 */
#include "ContributionSearchFixture.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "ui/cells/FVMoviesTableViewCell.h"

namespace filvano::test {
namespace {

class ChildMoviesEditorTest : public ContributionSearchTest {
protected:
    ContributionChildMoviesViewController *openEditor(const CollectionItemPtr &disc)
    {
        return openScreen<ContributionChildMoviesViewController>(
            ContributionStoryboard::childMoviesSegue, disc,
            std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Movies"), Type::childMovieItems));
    }
    // Opens the search from the toolbar's "Add", finds the text and picks the row.
    void pick(ContributionChildMoviesViewController *editor, const QString &text, int row)
    {
        editor->toolbarItems().first()->trigger();
        harness().settle();
        // A failed ASSERT returns from pick alone and the calling test carries on, so a pick that
        // went wrong also shows up in the caller's later checks of the list.
        auto *search = dynamic_cast<ContributionChildMovieSearchViewController *>(editor->navigationController()->topViewController());
        ASSERT_TRUE(search) << "Add opens the child movie search";
        ASSERT_EQ(search->delegate(), editor);
        // The local variable search hides the inherited method of that name, so the call needs
        // this->.
        this->search(search->search(), search, text);
        // The row counts within the search results, not within the editor's list.
        tapMark(search->tableView(), row);
        search->doneBarButtonItem()->trigger();
        harness().settle();
        ASSERT_EQ(editor->navigationController()->topViewController(), editor) << "the pick closes the search";
    }
    // An entry without id_on_server would appear here as an empty string, so an id-less movie that
    // was written by mistake changes the result instead of going unnoticed. A disc without the
    // value gives an empty list.
    static QStringList writtenIds(const CollectionItemPtr &disc)
    {
        QStringList ids;
        for (const QVariant &entry : disc->value(QStringLiteral("disc_item_child_movie_items")).toList())
            ids << entry.toMap().value(QStringLiteral("id_on_server")).toString();
        return ids;
    }
};

TEST_F(ChildMoviesEditorTest, TheListFollowsPicksDeletesAndRemoveAll)
{
    auto disc = storedDisc();
    auto *editor = openEditor(disc);
    EXPECT_FALSE(editor->navigationController()->isToolbarHidden());
    EXPECT_TRUE(editor->tableView()->isEditing());
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled());
    EXPECT_FALSE(editor->resetAllValuesBarButtonItem()->isEnabled());

    pick(editor, QStringLiteral("Alien"), 0);
    ASSERT_EQ(editor->movieItems().size(), 1);
    EXPECT_TRUE(editor->contributeBarButtonItem()->isEnabled());
    EXPECT_TRUE(editor->resetAllValuesBarButtonItem()->isEnabled());

    // A movie already listed closes the search and changes nothing.
    pick(editor, QStringLiteral("Alien Harvest"), 0);
    EXPECT_EQ(editor->movieItems().size(), 1);

    // The deletion is handed straight to the editor's handler, without a gesture on the row.
    editor->commitEditingStyle(editor->tableView(), platform::TableViewCell::EditingStyle::Delete, platform::IndexPath(0, 0));
    EXPECT_TRUE(editor->movieItems().isEmpty());
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled()) << "deleting the last row disables both";
    EXPECT_FALSE(editor->resetAllValuesBarButtonItem()->isEnabled());

    // Two different movies are added, so that emptying the list differs from deleting a single
    // row.
    pick(editor, QStringLiteral("Alien"), 1);
    pick(editor, QStringLiteral("Alien"), 2);
    editor->resetAllValuesBarButtonItem()->trigger();
    harness().settle();
    EXPECT_TRUE(editor->movieItems().isEmpty());
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(editor->contributeBarButtonItem()->isEnabled());
}

TEST_F(ChildMoviesEditorTest, TheWrittenListKeepsTheDraggedOrderAndLeavesOutMoviesWithoutId)
{
    auto disc = storedDisc();
    auto *editor = openEditor(disc);
    // Results 0, 1 and 2 are M7101, M7102 and M7103, and result 5 is the movie without an id. It
    // still counts in the editor's list, which is why four items are expected before anything is
    // written.
    for (const int row : {0, 1, 2, 5})
        pick(editor, QStringLiteral("Alien"), row);
    ASSERT_EQ(editor->movieItems().size(), 4);

    // Drag the third movie's grip to the top row.
    platform::TableView *table = editor->tableView();
    platform::TableViewCell *third = table->cellForRowAtIndexPath(platform::IndexPath(0, 2));
    platform::TableViewCell *top = table->cellForRowAtIndexPath(platform::IndexPath(0, 0));
    ASSERT_TRUE(third && top);
    // The grip's rectangle is in the cell's own coordinates, while the drag takes points relative
    // to the table, so both ends are converted.
    const QPointF grip = third->convertPointTo(third->reorderControlRect().center(), table);
    // The drop point lies a quarter of the way down the top row, above its middle: in a row 80
    // high that is y = 20. The dragged row is thus meant to land before the top row and not after
    // it.
    const QPointF target = top->convertPointTo(QPointF(top->bounds().center().x(), top->bounds().height() / 4), table);
    harness().drag(table, grip, QPointF(grip.x(), target.y()));
    harness().settle();
    // The list is now M7103, M7101, M7102 and the movie without an id; this call puts it into the
    // disc, so writtenIds has to come after it.
    editor->fillCollectionItem();
    EXPECT_EQ(writtenIds(disc), (QStringList{"M7103", "M7101", "M7102"})) << "the id-less movie is left out";
}

TEST_F(ChildMoviesEditorTest, AStoredMovieShowsItsDisplayTitleAnotherItsSearchTitle)
{
    auto stored = storedMovie(QStringLiteral("M7101"));
    stored->setDataValue(QStringLiteral("My Harvest"), QStringLiteral("_title"));
    // The changed title must be in the database before the movie is picked, because the row is
    // expected to show the stored record's title and not the one from the search.
    ASSERT_TRUE(offMain([&] { return stored->saveToDatabase(); }).ok());
    auto disc = storedDisc();
    auto *editor = openEditor(disc);
    pick(editor, QStringLiteral("Alien"), 0);
    pick(editor, QStringLiteral("Alien"), 1);
    auto *storedRow = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(editor->tableView(), 0, 0));
    auto *foundRow = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(editor->tableView(), 0, 1));
    ASSERT_TRUE(storedRow && foundRow);
    EXPECT_EQ(storedRow->mainLabel()->text(), stored->conclusiveTitle());
    EXPECT_EQ(foundRow->mainLabel()->text(), u"The Alien Shore");
    // The list image stays through the reloads of later picks.
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] {
        // The cell is looked up again on each poll, since a reload may put another cell in the row
        // and an older pointer would then be of no use.
        auto *row = dynamic_cast<FVMoviesTableViewCell *>(ScreenHarness::cellAt(editor->tableView(), 0, 0));
        return row && !row->coverImageView()->image().isNull();
    }));
}

// A copy picked while the result's list image was still loading carried the load's marker and
// never loaded an image of its own.
TEST_F(ChildMoviesEditorTest, ACopyMadeWhileTheListImageLoadsLoadsItsOwn)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7101"));
    movie->setUserInfoValue(service->imageUrl(QStringLiteral("m7101-0.jpg")), QStringLiteral("FVCollectionItemUserInfoKeyImageURLSmall"));
    // Puts the loading marker in place by hand, so the copy below is made in the state of a
    // running load without having to catch a real one midway.
    movie->setUserInfoValue(QVariant::fromValue(nullptr), CollectionItem::thumbnailKey);
    const CollectionItemPtr copy = movie->copy();
    QImage loaded;
    copy->setThumbnailLoadedCallback([&loaded](const QImage &image, bool) { loaded = image; });
    copy->loadThumbnailIfNeeded(false);
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return !loaded.isNull(); }));
    // The callback refers to the local image, which is destroyed before the copy because it was
    // declared later. Taking the callback off first keeps it from writing to an image that is
    // gone.
    copy->setThumbnailLoadedCallback({});
}

} // namespace
} // namespace filvano::test
