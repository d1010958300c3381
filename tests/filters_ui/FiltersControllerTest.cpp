/*
 * Tests the screen that lists saved filters and decides which one is in force. That state lives in
 * three places: the saved list and the selected identifier in the settings, and the active
 * criteria in the collection list. open() fills all three before it creates the controller, and
 * the tests then tap, move, delete or edit rows and read the same places back. Favourites are part
 * of the active criteria under their own key, so many checks follow whether that key survives a
 * change. The upload flag shows whether a change to the saved list is marked for sending.
 */
#include "FiltersUiFixture.h"

#include "collection/FilterModel.h"
#include "collection/FilterPredicate.h"
#include "database/VOVovazuduZeridav.h"
#include "filters/FiltersChooser.h"
#include "filters/FiltersController.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "ui/services/LockForEditing.h"
#include "settings/ConfConstants.h"

#include <sqlite3.h>

namespace {

using Items = QVariantMap;
// The key under which the favourites condition sits among the active criteria, next to those of a
// filter.
const QString checked = QStringLiteral("_checked");
// The two item sets use different keys, year and genre, so merging them keeps both and a mix-up of
// filters shows at once.
const Items itemsA{{QStringLiteral("year"), QVariantList{QVariantMap{{QStringLiteral("from"), QStringLiteral("1990")},
                                                                     {QStringLiteral("to"), QStringLiteral("1999")}}}}};
const Items itemsB{{QStringLiteral("genre"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Drama")}}}}};

// Builds a saved filter with a fixed change date, named after its identifier.
QVariantMap filter(const QString &uuid, const Items &items)
{
    return {{FilterModel::filterItemsKey, items},
            {FilterModel::filterPlaceholderKey, QString(QStringLiteral("Filter ") + uuid)},
            {FilterModel::uuidKey, uuid},
            {FilterModel::dataChangedKey, QStringLiteral("2020-01-01 10:00:00")}};
}

// Filter A's criteria together with the favourites condition, which is how the active filter looks
// when both are on.
QVariantMap aWithFavourites()
{
    QVariantMap inForce{{checked, QVariantList{true}}};
    inForce.insert(itemsA);
    return inForce;
}

// Combines the screen with a fresh database manager and counts the calls of the controller's
// callback.
struct FiltersControllerTest : FiltersUiTest {
    void SetUp() override
    {
        FiltersUiTest::SetUp();
        // The manager is a shared object, so it is reset for each test to keep marks, active
        // criteria and parental settings from leaking into the next.
        VOVovazuduZeridav::resetSharedManager();
        // No choice lists are needed here, so each name gets an invalid QVariant.
        FilterPredicateHelper::setChoiceListSource([](const QString &) { return QVariant(); });
    }
    void TearDown() override
    {
        // The order matters. The screen goes first, then queued reloads finish and the main queue
        // runs what they may have posted, and only after that is the manager reset, because such
        // work can still refer to it.
        screen.reset();
        db().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        FilterPredicateHelper::setChoiceListSource({});
        VOVovazuduZeridav::resetSharedManager();
        FiltersUiTest::TearDown();
    }
    // Asks for the shared manager on each call, so no reference is kept across a reset.
    static VOVovazuduZeridav &db() { return VOVovazuduZeridav::sharedManager(); }
    // Reads the settings anew each time, so a test sees what the controller wrote and not an
    // earlier copy.
    static QVariantList stored() { return defaults().defs().value(QStringLiteral("all_filters")).toList(); }
    static void store(const QVariantList &filters) { defaults().defs().setValue(QStringLiteral("all_filters"), filters); }
    // True once a change to the saved filters has been marked for upload. Tests set it to false
    // right before the step they examine.
    static bool uploadFlagged()
    {
        return defaults().unuploadedPreferencesFlagsInfo().value(ConfServiceConstant::filtersType).toBool();
    }
    // Reduces a list to its identifiers in order, so one comparison covers both content and
    // sequence.
    static QStringList uuids(const QVariantList &filters)
    {
        QStringList list;
        for (const QVariant &f : filters)
            list << f.toMap().value(FilterModel::uuidKey).toString();
        return list;
    }
    // Saved filters A and B, A in force, favourites on.
    FiltersController *open(const QVariantList &filters = {filter(QStringLiteral("A"), itemsA), filter(QStringLiteral("B"), itemsB)},
                            const QString &selected = QStringLiteral("A"),
                            const std::optional<QVariantMap> &active = aWithFavourites())
    {
        // The state has to be in place before the controller is created, since the screen opens on
        // what it finds there.
        store(filters);
        defaults().setSelectedFilterUUID(selected);
        db().collectionList().setCollectionContentFilters(active);
        controller = new FiltersController([this] { ++callbacks; });
        navigation = new platform::NavigationController(controller);
        show(navigation);
        return controller;
    }
    // Optional sections shift the others, so rows are addressed by section key. A section that is
    // not shown gives -1.
    int section(const QString &key) const { return controller->sectionIndex(key); }
    void tapFilterRow(int row) { tapRow(controller->tableView(), section(FiltersController::filtersSection), row); }

    // These two point to the latest screen, and each open() replaces them. The callback count is
    // not reset by open().
    FiltersController *controller = nullptr;
    platform::NavigationController *navigation = nullptr;
    int callbacks = 0;
};

} // namespace

TEST_F(FiltersControllerTest, RowsAndCheckMarksFollowTheStoredState)
{
    struct Case {
        const char *name;
        QString selected;
        std::optional<QVariantMap> active;
        bool noFilters, quickFilter, savedA;
    };
    // No filters is ticked only when there is neither an identifier nor active criteria. Criteria
    // without an identifier count as a quick filter, except when they hold just the favourites. An
    // identifier that matches no saved filter still keeps No filters unticked.
    const QList<Case> cases{
        {"nothing in force", QString(), std::nullopt, true, false, false},
        {"a saved filter", QStringLiteral("A"), itemsA, false, false, true},
        {"a lower-case uuid still marks", QStringLiteral("a"), itemsA, false, false, true},
        {"a quick filter", QString(), itemsB, false, true, false},
        {"only favourites", QString(), QVariantMap{{checked, QVariantList{true}}}, false, false, false},
        {"an unknown uuid ticks nothing", QStringLiteral("GONE"), std::nullopt, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open({filter(QStringLiteral("A"), itemsA)}, c.selected, c.active);
        platform::TableView *table = controller->tableView();
        const int top = section(FiltersController::topSection);
        EXPECT_EQ(controller->sections(), (QStringList{FiltersController::topSection, FiltersController::filtersSection}));
        EXPECT_EQ(ticked(table, top, 0), c.noFilters);
        EXPECT_EQ(ticked(table, top, 1), c.quickFilter);
        EXPECT_EQ(ticked(table, section(FiltersController::filtersSection), 0), c.savedA);
        // The row for creating a filter follows the saved ones, so with one saved filter it is row
        // 1.
        EXPECT_EQ(cellAt(table, section(FiltersController::filtersSection), 1)->textLabel()->text(), QStringLiteral("Create filter"));
    }
}

TEST_F(FiltersControllerTest, ChoosingKeepsOrDropsTheFavouritesAndFlagsNoUpload)
{
    struct Case {
        const char *name;
        std::function<void(FiltersControllerTest &)> tap;
        std::optional<QVariantMap> active;
        QString selected;
    };
    // Choosing B has to replace A's criteria but carry the favourites condition over.
    QVariantMap bWithFavourites{{checked, QVariantList{true}}};
    bWithFavourites.insert(itemsB);
    // Tapping the filter in force switches it off and leaves the favourites, while the No filters
    // row removes those as well and leaves no criteria at all.
    const QList<Case> cases{
        {"the filter in force switches off", [](FiltersControllerTest &t) { t.tapFilterRow(0); },
         QVariantMap{{checked, QVariantList{true}}}, QString()},
        {"another filter replaces it", [](FiltersControllerTest &t) { t.tapFilterRow(1); }, bWithFavourites,
         QStringLiteral("B")},
        {"no filters clears all", [](FiltersControllerTest &t) {
             t.tapRow(t.controller->tableView(), t.section(FiltersController::topSection), 0);
         }, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the count starts again for each of them.
        callbacks = 0;
        open();
        // Cleared after open(), so only the tap could set the flag. Choosing a filter does not
        // change the saved list and must not mark it for upload.
        defaults().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, false);
        c.tap(*this);
        EXPECT_EQ(db().collectionList().collectionContentFilters(), c.active);
        EXPECT_EQ(defaults().selectedFilterUUID(), c.selected.isEmpty() ? QString() : c.selected);
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(uploadFlagged());
    }
}

TEST_F(FiltersControllerTest, CheckedRowsToggleFavouritesAndClearTheMarks)
{
    // The favourites section needs a marked item, so one disc is put straight into the database
    // and then loaded.
    const QByteArray sql = "insert into disc_items (id_on_server, title) values ('D1', 'Alien')";
    ASSERT_TRUE(db().executeSQLQuery([&] { sqlite3_exec(db().sqliteDatabase(), sql.constData(), nullptr, nullptr, nullptr); }).ok());
    bool done = false;
    db().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    // The reload finishes asynchronously and sets the local done through a reference, so the test
    // waits for it here, for at most ten seconds, before using the item.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&done] { return done; }));
    ASSERT_EQ(db().collectionList().collectionItemsQueue().size(), 1);
    db().collectionList().collectionItemsQueue().first()->switchChecked();

    // Genre criteria with no selected identifier are a quick filter, which the favourites rows
    // have to leave untouched.
    open({filter(QStringLiteral("A"), itemsA)}, QString(), itemsB);
    const int checkedSection = section(FiltersController::checkedSection);
    ASSERT_GE(checkedSection, 0);
    EXPECT_FALSE(ticked(controller->tableView(), checkedSection, 0));
    // Row 0 switches the favourites condition on beside the quick filter. Row 1, tapped next,
    // removes the marks and that condition together, since filtering by marks that no longer exist
    // would show nothing.
    tapRow(controller->tableView(), checkedSection, 0);
    QVariantMap withFavourites = itemsB;
    withFavourites.insert(checked, QVariantList{true});
    EXPECT_EQ(db().collectionList().collectionContentFilters(), withFavourites);
    tapRow(controller->tableView(), checkedSection, 1);
    EXPECT_EQ(db().collectionList().collectionContentFilters(), itemsB);
    EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
    // The sections are worked out again on loading, and with no marked item left the favourites
    // section is gone.
    controller->loadContent();
    EXPECT_EQ(section(FiltersController::checkedSection), -1);
}

TEST_F(FiltersControllerTest, DeletingAndMovingKeepTheFilterInForceAndWhatASyncMerged)
{
    open({filter(QStringLiteral("A"), itemsA), filter(QStringLiteral("B"), itemsB), filter(QStringLiteral("C"), itemsB)},
         QStringLiteral("B"), itemsB);
    controller->setEditing(true, false);
    const int filters = section(FiltersController::filtersSection);
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(filters), 3); // no "Create filter" while editing
    // A synchronisation merges a filter from another device while the screen is open.
    store(stored() << filter(QStringLiteral("D"), itemsA));
    // The flag is cleared after the merge, so only the deletion below can set it.
    defaults().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, false);

    controller->commitEditingStyle(controller->tableView(), platform::TableViewCell::EditingStyle::Delete,
                                   platform::IndexPath(filters, 0));
    // The screen was opened with A, B and C, yet D is still there afterwards. The deletion
    // therefore has to work on the list as stored now, because writing back the one loaded at
    // opening would lose D.
    EXPECT_EQ(uuids(stored()), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // The filter in force is remembered by identifier, so B stays selected although its row moved
    // from 1 to 0.
    EXPECT_EQ(defaults().selectedFilterUUID(), QStringLiteral("B"));
    EXPECT_TRUE(uploadFlagged());

    // A drop on another section lands at the top of the saved filters.
    EXPECT_EQ(controller->targetIndexPathForMoveFromRowAtIndexPath(controller->tableView(), platform::IndexPath(filters, 1),
                                                                  platform::IndexPath(0, 1)),
              platform::IndexPath(filters, 0));
    // Moving row 1 to row 0 turns B, C, D into C, B, D. The index of the filter in force then
    // follows B from 0 to 1.
    controller->moveRowAtIndexPath(controller->tableView(), platform::IndexPath(filters, 1), platform::IndexPath(filters, 0));
    EXPECT_EQ(uuids(stored()), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_EQ(controller->selectedFilterIndex(), 1);

    // Deleting the filter in force leaves only the favourites filter.
    db().collectionList().setCollectionContentFilters(QVariantMap{{checked, QVariantList{true}}, {QStringLiteral("genre"), itemsB.first()}});
    // Row 1 is B after the move, so this deletes the filter in force.
    controller->commitEditingStyle(controller->tableView(), platform::TableViewCell::EditingStyle::Delete,
                                   platform::IndexPath(filters, 1));
    EXPECT_EQ(uuids(stored()), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(db().collectionList().collectionContentFilters(), (QVariantMap{{checked, QVariantList{true}}}));
    // Null is asked for, not merely empty: the selection has been removed.
    EXPECT_TRUE(defaults().selectedFilterUUID().isNull());
}

TEST_F(FiltersControllerTest, WhileEditingEveryRowShowsADisclosureAndSavedFiltersAGrip)
{
    open();
    controller->setEditing(true, false);
    platform::TableView *table = controller->tableView();
    const int filters = section(FiltersController::filtersSection);
    // Walks the sections the controller reports, so a section added to this state is covered
    // without changing the test.
    for (const QString &key : controller->sections()) {
        const int at = section(key);
        for (int row = 0; row < table->numberOfRowsInSection(at); ++row) {
            SCOPED_TRACE(key.toStdString() + " " + std::to_string(row));
            platform::TableViewCell *cell = cellAt(table, at, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->editingAccessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
            // The create row is hidden while editing, so the rows left in this section are saved
            // filters and can be reordered.
            EXPECT_EQ(cell->showsReorderControl(), at == filters);
        }
    }
}

TEST_F(FiltersControllerTest, ASingleFilterCannotMove)
{
    open({filter(QStringLiteral("A"), itemsA)});
    const int filters = section(FiltersController::filtersSection);
    defaults().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, false);
    // With one filter the only possible move is onto itself, which must neither change the list
    // nor mark it for upload.
    controller->moveRowAtIndexPath(controller->tableView(), platform::IndexPath(filters, 0), platform::IndexPath(filters, 0));
    EXPECT_FALSE(uploadFlagged());
    EXPECT_EQ(uuids(stored()), QStringList{QStringLiteral("A")});
}

TEST_F(FiltersControllerTest, CreatingAndEditingSaveAndApply)
{
    open({filter(QStringLiteral("A"), itemsA)}, QStringLiteral("A"), itemsA);
    defaults().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, false);

    // Editing the filter in force applies its new items at once.
    controller->setEditing(true, false);
    // In editing mode a tap opens the filter in the editor; outside it, the same tap would switch
    // the filter on or off.
    tapFilterRow(0);
    auto *editor = dynamic_cast<FiltersChooser *>(navigation->topViewController());
    ASSERT_TRUE(editor);
    // The editor takes the value from the arguments, so no chooser has to be opened and null can
    // stand in its place.
    editor->chooser(nullptr, {itemsB.first().toList().first()}, false, QStringLiteral("genre"));
    editor->donePressed();
    EXPECT_EQ(navigation->topViewController(), controller);
    // The edit adds a genre to filter A, so the active criteria have to hold the old year range as
    // well as the new genre.
    QVariantMap both = itemsA;
    both.insert(itemsB);
    EXPECT_EQ(db().collectionList().collectionContentFilters(), both);
    EXPECT_EQ(defaults().selectedFilterUUID(), QStringLiteral("A"));
    EXPECT_EQ(uuids(stored()), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(uploadFlagged());
    // Leaving editing mode brings the create row back, at row 1 behind the single saved filter.
    controller->setEditing(false, false);

    // A new filter is appended, saved and put in force.
    tapFilterRow(1);
    editor = dynamic_cast<FiltersChooser *>(navigation->topViewController());
    ASSERT_TRUE(editor);
    editor->donePressed(); // no criterion: nothing happens and the editor stays
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(navigation->topViewController(), editor);
    editor->chooser(nullptr, {itemsB.first().toList().first()}, false, QStringLiteral("genre"));
    editor->donePressed();
    ASSERT_EQ(stored().size(), 2);
    // New filters go to the end, so the last entry is the one just created, and its identifier has
    // to be the selected one.
    const QVariantMap created = stored().last().toMap();
    EXPECT_TRUE(created.value(FilterModel::offlineKey).toBool());
    EXPECT_EQ(defaults().selectedFilterUUID(), created.value(FilterModel::uuidKey).toString());
    EXPECT_EQ(db().collectionList().collectionContentFilters(), itemsB);
    // The count covers the whole test: editing A and creating the new filter give one call
    // together.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FiltersControllerTest, AQuickFilterIsAppliedButNeverSaved)
{
    // Filter A is selected while only the favourites are active, so the test can see that the
    // quick filter drops the selection and keeps the favourites.
    open({filter(QStringLiteral("A"), itemsA)}, QStringLiteral("A"), QVariantMap{{checked, QVariantList{true}}});
    tapRow(controller->tableView(), section(FiltersController::topSection), 1);
    auto *editor = dynamic_cast<FiltersChooser *>(navigation->topViewController());
    ASSERT_TRUE(editor);
    // A quick filter is not kept in the list, so its editor asks for no name.
    EXPECT_FALSE(editor->needName());
    editor->chooser(nullptr, {itemsB.first().toList().first()}, false, QStringLiteral("genre"));
    editor->donePressed();
    QVariantMap expected = itemsB;
    expected.insert(checked, QVariantList{true});
    // The active criteria are the quick filter's genre plus the favourites condition that was
    // there before.
    EXPECT_EQ(db().collectionList().collectionContentFilters(), expected);
    EXPECT_TRUE(defaults().selectedFilterUUID().isNull());
    // The saved list still holds just A, so the quick filter went only into the active criteria.
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FiltersControllerTest, TheParentalRowAsksThePasscodePad)
{
    // The passcode and the active lock are set before the screen opens, because the parental
    // section has to be there from the start, ahead of the others at index 0.
    db().parental().setParentalPincode(QStringLiteral("1234"));
    db().parental().setParentalDeactivated(false);
    open();
    ASSERT_EQ(section(FiltersController::parentalSection), 0);
    tapRow(controller->tableView(), 0, 0);
    // The tap only starts a passcode check tied to this controller; the lock keeps its state while
    // the check is pending.
    EXPECT_TRUE(LockForEditing::hasPendingCheck(controller));
    EXPECT_FALSE(db().parental().parentalDeactivated()) << "nothing opens the lock but the passcode";
}
