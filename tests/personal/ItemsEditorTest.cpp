/*
 * Exercises the editor for a title's watched events and categories, from the rows it shows,
 * through adding and deleting, to the list it hands back on saving. Edits stay in the editor until
 * it is saved, and then reach the test through a callback that appends to the fixture's list. The
 * entries come first and the add rows after them, two for events and one for categories, so the
 * first add row has the index of the entry count. The tablet tests put the editor in a popover and
 * measure whether the bubble fits its rows.
 */
#include "PersonalScreenFixture.h"

#include "personal/ItemEditorWatchedTableViewCell.h"
#include "personal/ItemsEditor.h"
#include "personal/PersonalLookups.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewController.h"
#include "ui/controls/ChooserWithTextField.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class ItemsEditorTest : public PersonalScreenTest {
protected:
    // The editor is wrapped in a navigation controller because its bar holds the save button and
    // the screens it opens are pushed there.
    ItemsEditor *show(ScreenHarness &harness, const QVariantList &items, ItemsEditorMode mode)
    {
        auto *editor = new ItemsEditor(items, QStringLiteral("T1"), mode, [this](const QVariantList &list) { saved.append(list); });
        harness.show(new platform::NavigationController(editor));
        return editor;
    }
    // Name and date are inserted after the copy of `more`, so they win over the same keys in it.
    // The date is a double of whole seconds, counted back from now: 2 * 86400 means two days ago.
    static QVariantMap watched(const QString &name, qint64 secondsAgo, const QVariantMap &more = {})
    {
        QVariantMap entry = more;
        entry.insert(QStringLiteral("name"), name);
        entry.insert(QStringLiteral("date"), double(QDateTime::currentSecsSinceEpoch() - secondsAgo));
        return entry;
    }
    // The editor in a popover from a tablet's screen, as the details screen shows it.
    platform::NavigationController *presentInPopover(ScreenHarness &harness, ItemsEditor *editor)
    {
        auto *root = new platform::ViewController;
        harness.show(root);
        auto *navigation = new platform::NavigationController(editor);
        // The style is set first, then the anchor, and the controller is presented last, so the
        // popover knows where to point when it opens. The presentation is animated, hence the
        // settle before a caller measures the frame.
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        navigation->popoverPresentationController()->setSourceView(root->view());
        navigation->popoverPresentationController()->setSourceRect(QRectF(100, 200, 200, 40));
        root->present(navigation, true);
        harness.settle();
        return navigation;
    }
    // Every row of `table` has a cell, drawn whole inside the popover's bubble, without scrolling.
    static void expectEveryRowShown(ScreenHarness &harness, platform::NavigationController *navigation,
                                    platform::TableView *table)
    {
        const QRectF bubble = navigation->popoverPresentationController()->frameInWindow();
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                SCOPED_TRACE(testing::Message() << "row " << section << "." << row);
                platform::TableViewCell *cell = table->cellForRowAtIndexPath({section, row});
                // A row without a cell counts as not shown. This assert leaves the helper alone;
                // the calling test goes on.
                ASSERT_TRUE(cell);
                // The cell is moved to window coordinates and cut with the bubble. If the cut
                // keeps the full size, no part lies outside; a cell 60 high with 40 inside would
                // give 40 and fail.
                EXPECT_EQ(cell->convertRectTo(cell->bounds(), &harness.window()).intersected(bubble).size(),
                          cell->bounds().size());
            }
    }
    // One element per save, so a test can tell a single save from none or several.
    QList<QVariantList> saved;
};

TEST_F(ItemsEditorTest, AnEmptyListShowsOnlyTheAddRows)
{
    ScreenHarness harness;
    ItemsEditor *events = show(harness, {}, ItemsEditorMode::ItemsEditorModeWatchedEvents);
    EXPECT_EQ(events->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(events->tableView()->isEditing());
    EXPECT_EQ(events->navigationItem()->title(), u"Watched Events");
    ItemsEditor *categories = show(harness, {}, ItemsEditorMode::ItemsEditorModeCategories);
    EXPECT_EQ(categories->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(categories->editingStyleForRowAtIndexPath(categories->tableView(), {0, 0}),
              platform::TableViewCell::EditingStyle::Insert);
}

TEST_F(ItemsEditorTest, AQuickAddIsRefusedOnADayThatHasOneByMe)
{
    ScreenHarness harness;
    // Another name today and "Me" two days ago do not block the quick add.
    const QVariantList given{watched(QStringLiteral("Anna"), 0), watched(QStringLiteral("Me"), 2 * 86400)};
    ItemsEditor *editor = show(harness, given, ItemsEditorMode::ItemsEditorModeWatchedEvents);
    // Taken before the tap, so the new date has a lower bound without the exact second being
    // known.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // Rows 0 and 1 are the given entries, which makes row 2 the quick add.
    harness.tap(editor->tableView()->cellForRowAtIndexPath({0, 2}));
    harness.settle();
    ASSERT_EQ(editor->items().size(), 3);
    const QVariantMap added = editor->items().last().toMap();
    EXPECT_EQ(added.value("name").toString(), u"Me");
    EXPECT_GE(added.value("date").toDouble(), double(before));
    EXPECT_EQ(added.value("date").toDouble(), std::floor(added.value("date").toDouble())) << "whole seconds";
    // Name and date alone: a quick add leaves no empty "how" or "notes" keys in the entry.
    EXPECT_EQ(added.size(), 2);

    // The new entry has moved the quick add down to row 3. This tap meets "Me" today and is
    // refused, so the count stays at 3.
    harness.tap(editor->tableView()->cellForRowAtIndexPath({0, 3}));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Filvano")));
    EXPECT_TRUE(harness.overlayTexts().contains(QStringLiteral("You already have watched event with same name and date")));
    EXPECT_EQ(editor->items().size(), 3);
    harness.tapOverlayButton();

    editor->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().mid(0, 2), given) << "the caller's entries stay as they came";
}

TEST_F(ItemsEditorTest, WatchedRowsNameWhoHowAndWhen)
{
    ScreenHarness harness;
    QVariantMap withHow{{"name", "Anna"}, {"how", "Cinema"}, {"notes", "With friends"}, {"date", 1'765'000'000.0}};
    QVariantMap bare{{"date", 1'765'000'000.0}};
    ItemsEditor *editor = show(harness, {withHow, bare}, ItemsEditorMode::ItemsEditorModeWatchedEvents);
    // 1'765'000'000 seconds after the epoch is 05:46:40 UTC on this day.
    const QString day = QStringLiteral("December 6, 2025");
    EXPECT_EQ(editor->watchedTitle(withHow), QStringLiteral("Anna (Cinema, %1)").arg(day));
    // With neither name nor way, the title falls back to fixed words and the brackets hold the
    // date alone, without a stray comma.
    EXPECT_EQ(editor->watchedTitle(bare), QStringLiteral("Not specified (%1)").arg(day));
    auto *cell = qobject_cast<ItemEditorWatchedTableViewCell *>(editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->detailLabel()->text(), u"With friends");
}

TEST_F(ItemsEditorTest, CategoriesDifferingInCaseAreAddedExactOnesRefused)
{
    ScreenHarness harness;
    ItemsEditor *editor = show(harness, {QVariantMap{{"name", "Drama"}, {"extra", 1}}}, ItemsEditorMode::ItemsEditorModeCategories);
    // An empty name is refused too. "drama" passes beside "Drama" because names are compared with
    // their case.
    EXPECT_FALSE(editor->addCategory({}));
    EXPECT_TRUE(editor->addCategory(QStringLiteral("drama")));
    EXPECT_FALSE(editor->addCategory(QStringLiteral("Drama")));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("This category already assigned to title")));
    harness.tapOverlayButton();
    // "Drama", "drama" and the add row: the refused names have left no row behind.
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(0), 3);

    editor->commitEditingStyle(editor->tableView(), platform::TableViewCell::EditingStyle::Delete, {0, 0});
    // Deleting row 0 moved "drama" up to index 0, so the same index now removes the last category
    // and the save reports an empty list.
    editor->deletePressed(0);
    editor->savePressed();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().isEmpty());
}

// On the tablet the editor is a popover. The category chooser it pushes used to show in the
// editor's one-row bubble, its field and list cut off; and the added category stayed below the
// bubble's edge after the chooser went.
TEST_F(ItemsEditorTest, ThePopoverTakesTheSizeOfEachScreenItShows)
{
    // A failing ASSERT returns from the test early. Resetting in a destructor restores the lookups
    // on that path as well, so later tests do not see these categories.
    struct Restore {
        ~Restore() { PersonalLookups::reset(); }
    } restore;
    PersonalLookups::shared().categories = [] {
        return QVariantList{QVariantMap{{"name_localized", "Classics"}}, QVariantMap{{"name_localized", "Kids"}}};
    };
    ScreenHarness harness(ScreenHarness::Device::Tablet);
    auto *editor = new ItemsEditor({}, QStringLiteral("T1"), ItemsEditorMode::ItemsEditorModeCategories,
                                   [this](const QVariantList &list) { saved.append(list); });
    platform::NavigationController *navigation = presentInPopover(harness, editor);

    harness.clickInWindow(ScreenHarness::cellAt(editor->tableView(), 0, 0));
    harness.settle();
    auto *chooser = dynamic_cast<ChooserWithTextField *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    expectEveryRowShown(harness, navigation, chooser->tableView());
    EXPECT_TRUE(harness.layoutIsSound());

    // Section 1 lists the looked-up categories, so its second row is "Kids".
    platform::TableViewCell *kids = chooser->tableView()->cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(kids);
    harness.clickInWindow(kids);
    harness.settle();
    ASSERT_EQ(navigation->topViewController(), editor);
    // The chosen category and the add row.
    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 2);
    expectEveryRowShown(harness, navigation, editor->tableView());
    EXPECT_TRUE(harness.layoutIsSound());
}

// "Me, today" added a row the bubble kept below its edge: the popover stayed at the size of the
// rows it was opened with.
TEST_F(ItemsEditorTest, ThePopoverGrowsWithTheEventsAdded)
{
    ScreenHarness harness(ScreenHarness::Device::Tablet);
    auto *editor = new ItemsEditor({watched(QStringLiteral("Anna"), 3 * 86400)}, QStringLiteral("T1"),
                                   ItemsEditorMode::ItemsEditorModeWatchedEvents,
                                   [this](const QVariantList &list) { saved.append(list); });
    platform::NavigationController *navigation = presentInPopover(harness, editor);
    // Three rows at this point: Anna and the two add rows. The quick add at index 1 brings a
    // fourth, so the bubble must end up higher than this.
    const double opened = navigation->popoverPresentationController()->frameInWindow().height();

    harness.clickInWindow(ScreenHarness::cellAt(editor->tableView(), 0, 1));
    harness.settle();
    ASSERT_EQ(editor->items().size(), 2);
    EXPECT_GT(navigation->popoverPresentationController()->frameInWindow().height(), opened);
    expectEveryRowShown(harness, navigation, editor->tableView());
    EXPECT_TRUE(harness.layoutIsSound());
}

TEST_F(ItemsEditorTest, SavesScreenshots)
{
    forEachDeviceAndTheme([this](ScreenHarness &harness) {
        // One entry carries a way and notes and the other has neither, so the picture shows both
        // forms of a watched row.
        QVariantMap notes = watched(QStringLiteral("Anna"), 3 * 86400);
        notes.insert(QStringLiteral("how"), QStringLiteral("Cinema"));
        notes.insert(QStringLiteral("notes"), QStringLiteral("Second time; the sound was far better in the big hall."));
        show(harness, {notes, watched(QStringLiteral("Me"), 40 * 86400)}, ItemsEditorMode::ItemsEditorModeWatchedEvents);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("items-editor-watched"));
        show(harness, {QVariantMap{{"name", "Favourites"}}, QVariantMap{{"name", "Drama"}}}, ItemsEditorMode::ItemsEditorModeCategories);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("items-editor-categories"));
    });
}

} // namespace
} // namespace filvano::test
