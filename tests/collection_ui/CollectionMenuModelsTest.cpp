// The two menu models of the collection screen against a generated catalogue: rows per device
// and check marks, titles, icons and tints.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionCheckedDropdownMenuModel.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "generator/CatalogueGenerator.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/SettingsStore.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

namespace Row = CollectionDropdownMenuRow;
using Model = CollectionDropdownMenuModel;
using Checked = CollectionCheckedDropdownMenuModel;

// Asks the two menu models for their rows, titles, icons and tints after changing the state they
// read. The models are called through static functions and hold nothing for the test to set up;
// their answers follow the device idiom, the settings, the shared manager's list, filters, groups
// and parental control, and the marks on the listed titles. Each test therefore changes one piece
// of that state and asks again at once. The helpers switch the device, set check marks and split
// the current list into series and other titles.
class CollectionMenuModelsTest : public CollectionUiTest {
protected:
    void TearDown() override
    {
        // The idiom is set through static calls and outlives the test object, so it is put back
        // before the next test runs.
        platform::Device::resetIdiom();
        CollectionUiTest::TearDown();
    }
    static QColor theme(const char *key) { return Model::themeColor(key); }
    static void setDevice(bool pad) { platform::Device::setIdiom(pad ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone); }
    // Unchecking stores an invalid QVariant, not 0, so the mark is left without a value.
    static void check(const CollectionItemList &items, bool checked = true)
    {
        for (const CollectionItemPtr &item : items)
            item->setUserInfoValue(checked ? QVariant(1) : QVariant(), QStringLiteral("_checked"));
    }
    // Reads the list the shared manager holds at the moment of the call; after a change of
    // catalogue or sorting, rebuildList() has to come first. A title listed under several sections
    // appears here several times.
    static CollectionItemList listed() { return VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue(); }
    // Tells a series by its runtime type. Together with nonSeries() it splits the list in two:
    // each entry lands in exactly one of them, in list order.
    static CollectionItemList series()
    {
        CollectionItemList found;
        for (const CollectionItemPtr &item : listed())
            if (std::dynamic_pointer_cast<SerieItem>(item))
                found.append(item);
        return found;
    }
    static CollectionItemList nonSeries()
    {
        CollectionItemList found;
        for (const CollectionItemPtr &item : listed())
            if (!std::dynamic_pointer_cast<SerieItem>(item))
                found.append(item);
        return found;
    }
};

TEST_F(CollectionMenuModelsTest, CollectionRowsPerDeviceAndTheViewModeRowNamesTheNextMode)
{
    setDevice(true);
    EXPECT_EQ(Model::menuRows(), (QStringList{Row::collectionViewType, Row::filters, Row::sortByType, Row::sortDirection,
                                              Row::resetCollectionNumbers, Row::createPDFReport, Row::favouritesFilter,
                                              Row::selectAll}));
    // The phone has one row more than the tablet's eight: the group row, in second place.
    setDevice(false);
    EXPECT_EQ(Model::menuRows().size(), 9);
    EXPECT_EQ(Model::menuRows().at(1), Row::group);

    struct Case {
        bool pad;
        qint64 stored;
        QString title;
        bool icon;
    };
    // Each entry gives the device, the stored view type, and the title and icon expected for it. A
    // stored 2 reads "Big List Mode" on the tablet but "Wall Mode" on the phone, so the two
    // devices step through different modes. Values with no next mode, 1 and 3 on the phone and 9
    // on the tablet, give neither title nor icon.
    const Case cases[] = {
        {true, 0, "List Mode", true},   {true, 2, "Big List Mode", true}, {true, 1, "Titles Flow Mode", true},
        {true, 3, "Wall Mode", true},   {false, 0, "List Mode", true},    {false, 2, "Wall Mode", true},
        {false, 1, {}, false},          {false, 3, {}, false},            {true, 9, {}, false},
    };
    for (const Case &c : cases) {
        // The cases run in one loop, so a failure needs this label, such as "phone stored 2", to
        // show which one broke.
        SCOPED_TRACE(QStringLiteral("%1 stored %2").arg(c.pad ? "tablet" : "phone").arg(c.stored).toStdString());
        setDevice(c.pad);
        settings().setCollectionViewType(c.stored);
        EXPECT_EQ(Model::titleByRow(Row::collectionViewType), c.title);
        EXPECT_EQ(!Model::iconByRow(Row::collectionViewType).isNull(), c.icon);
    }
    // Every row has a title and an icon; only the second-level rows have the disclosure mark.
    setDevice(false);
    // The stored type matters for the loop below: the table's last case left 9, and with a value
    // the phone has no mode for, such as 1 or 3, the view mode row would have no title or icon.
    settings().setCollectionViewType(0);
    for (const QString &row : Model::menuRows()) {
        SCOPED_TRACE(row.toStdString());
        EXPECT_FALSE(Model::titleByRow(row).isEmpty());
        EXPECT_FALSE(Model::iconByRow(row).isNull());
        EXPECT_FALSE(Model::shouldResizeImageByRow(row));
        const bool opens = row == Row::group || row == Row::filters || row == Row::sortByType || row == Row::sortDirection;
        EXPECT_EQ(Model::accessoryTypeForRow(row), opens ? platform::TableViewCell::AccessoryType::DisclosureIndicator
                                                         : platform::TableViewCell::AccessoryType::None);
    }
    EXPECT_TRUE(Model::titleByRow(QStringLiteral("kUnknownRow")).isNull());
    EXPECT_TRUE(Model::iconByRow(QStringLiteral("kUnknownRow")).isNull());
}

TEST_F(CollectionMenuModelsTest, SortTablesChooserItemsAndReportCodes)
{
    settings().setCollectionSortByType(5);
    settings().setCollectionSortDirection(1);
    EXPECT_EQ(Model::titleByRow(Row::sortByType), QStringLiteral("Sort By (Parental Level)"));
    EXPECT_EQ(Model::titleByRow(Row::sortDirection), QStringLiteral("Sort Dir. (Descending)"));
    EXPECT_EQ(Model::iconNameForSortDirection(0), QStringLiteral("CollectionSortDirectionUpIcon"));
    EXPECT_TRUE(Model::iconNameForSortDirection(2).isNull());
    // Sort types run from 0 to 17, so 18 is the first one outside: it has no title and an empty
    // report code, while 17 still has both a chooser entry and a code.
    EXPECT_TRUE(Model::sortByTitleForSortByType(18).isNull());
    EXPECT_EQ(Model::reportCodeForSortByType(17), QStringLiteral("COMPLETENESS"));
    EXPECT_EQ(Model::reportCodeForSortByType(18), QString(""));
    const QVariantList items = Model::sortByItems();
    ASSERT_EQ(items.size(), 18);
    for (int type = 0; type < 18; ++type) {
        // An entry's place in the chooser equals its sort type: entry 5 carries sortByType 5.
        // Inserting or reordering entries would break this.
        EXPECT_EQ(items[type].toMap().value(QStringLiteral("sortByType")).toULongLong(), quint64(type));
        EXPECT_FALSE(items[type].toMap().value(QStringLiteral("title")).toString().isEmpty());
    }
    const QVariantList directions = Model::sortDirectionsItems();
    ASSERT_EQ(directions.size(), 2);
    EXPECT_EQ(directions[1].toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("CollectionSortDirectionDownIcon"));
}

TEST_F(CollectionMenuModelsTest, GroupRowFollowsTheCatalogueGroupList)
{
    setDevice(false);
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const QVariantList groups = db.groups().getAllGroupsWithCount(false, false, false);
    // The test later selects the first two groups together, so a catalogue with fewer would make
    // the indexing below invalid.
    ASSERT_GE(groups.size(), 2);
    const QVariantMap group = groups.first().toMap();
    const QColor main = theme("kFVMainTintColor");

    // With no group selected the row stands for the whole collection and keeps the main tint; a
    // single selected group turns it green.
    EXPECT_EQ(Model::titleByRow(Row::group), QStringLiteral("All Groups"));
    EXPECT_EQ(Model::iconByRow(Row::group).image(), Model::templateIcon(QStringLiteral("all-groups-toolbar")).image());
    EXPECT_EQ(Model::iconTintColorByRow(Row::group), main);

    // A stored entry with an out-of-date localized name shows the catalogue's current one.
    QVariantMap stale = group;
    // Only the localized name is changed. The entry's "name" stays as it was, and that is what
    // still ties it to the catalogue's group.
    stale.insert(QStringLiteral("name_localized"), QStringLiteral("Old Name"));
    db.collectionList().setCollectionContentGroups(QVariantList{stale});
    EXPECT_EQ(Model::titleByRow(Row::group), group.value(QStringLiteral("name_localized")).toString());
    EXPECT_EQ(Model::iconTintColorByRow(Row::group), theme("kFVMainGreenColor"));
    // A group the catalogue no longer has keeps its stored name.
    QVariantMap gone = stale;
    // Now the "name" matches no group, so there is nothing current to show and the stored "Old
    // Name" is used.
    gone.insert(QStringLiteral("name"), QStringLiteral("NoSuchGroup"));
    db.collectionList().setCollectionContentGroups(QVariantList{gone});
    EXPECT_EQ(Model::titleByRow(Row::group), QStringLiteral("Old Name"));

    // The first two groups selected together have a title and icon of their own, and the tint goes
    // back to the main colour, unlike that of a single group.
    db.collectionList().setCollectionContentGroups(QVariantList{groups[0], groups[1]});
    EXPECT_EQ(Model::titleByRow(Row::group), QStringLiteral("Owned, Rented and Digital"));
    EXPECT_EQ(Model::iconByRow(Row::group).image(), Model::templateIcon(QStringLiteral("owned-rented-digital-toolbar")).image());
    EXPECT_EQ(Model::iconTintColorByRow(Row::group), main);
    rebuildList();
}

TEST_F(CollectionMenuModelsTest, FiltersRowTellsFiltersSavedFiltersAndParentalControl)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const QColor green = theme("kFVMainGreenColor");
    EXPECT_EQ(Model::titleByRow(Row::filters), QStringLiteral("Filters"));
    EXPECT_EQ(Model::iconTintColorByRow(Row::filters), theme("kFVMainTintColor"));

    // A filter is set but no saved one is selected, so the row gets the general title.
    db.collectionList().setCollectionContentFilters(QVariantMap{{QStringLiteral("genre"), QVariantList{QStringLiteral("Drama")}}});
    EXPECT_EQ(Model::titleByRow(Row::filters), QStringLiteral("Filters Active"));
    EXPECT_EQ(Model::iconTintColorByRow(Row::filters), green);

    // A selected saved filter names the row as stored; without a name its placeholder does.
    platform::SettingsStore &store = platform::SettingsStore::standard();
    store.setValue(QStringLiteral("all_filters"),
                   QVariantList{QVariantMap{{QStringLiteral("uuid"), QStringLiteral("F1")}, {QStringLiteral("filterName"), QStringLiteral("Dramas")}},
                                QVariantMap{{QStringLiteral("uuid"), QStringLiteral("F2")},
                                            {QStringLiteral("filterPlaceholder"), QStringLiteral("Filter 2")}}});
    // Selecting by uuid is enough to rename the row; the genre filter set above stays in force. F1
    // has a name, F2 only a placeholder.
    settings().setSelectedFilterUUID(QStringLiteral("F1"));
    EXPECT_EQ(Model::titleByRow(Row::filters), QStringLiteral("Dramas"));
    settings().setSelectedFilterUUID(QStringLiteral("F2"));
    EXPECT_EQ(Model::titleByRow(Row::filters), QStringLiteral("Filter 2"));
    // Cleared so that the next steps see the favourites filter alone, with neither a saved
    // selection nor content filters.
    settings().setSelectedFilterUUID({});

    // The favourites filter alone counts as a filter.
    db.collectionList().setCollectionContentFilters(std::nullopt);
    db.favourites().toggleFavouritesFilter();
    EXPECT_EQ(Model::iconTintColorByRow(Row::filters), green);
    EXPECT_EQ(Model::iconTintColorByRow(Row::favouritesFilter), green);
    // The call is a toggle, so the second one switches the filter off again; an odd number of
    // calls would leave it on for the steps below.
    db.favourites().toggleFavouritesFilter();
    EXPECT_EQ(Model::iconTintColorByRow(Row::favouritesFilter), theme("kFVMainTintColor"));

    db.parental().setParentalPincode(QStringLiteral("1234"));
    db.parental().setParentalMaxAllowed(3);
    db.parental().setParentalDeactivated(false);
    // Makes sure parental control really is active; otherwise the expectations below would fail
    // for a reason that has nothing to do with the row.
    ASSERT_FALSE(db.parental().parentalDeactivated());
    // No filter is set at this point, so the title, the orange tint and the icon come from
    // parental control alone.
    EXPECT_EQ(Model::titleByRow(Row::filters), QStringLiteral("Parental Active"));
    EXPECT_EQ(Model::iconTintColorByRow(Row::filters), theme("kFVMainOrangeColor"));
    EXPECT_EQ(Model::iconByRow(Row::filters).image(), Model::templateIcon(QStringLiteral("CollectionParentalActiveIcon")).image());
    db.parental().setParentalDeactivated(true);
    rebuildList();
}

TEST_F(CollectionMenuModelsTest, CheckedRowsFollowTheCheckMarks)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(9));
    rebuildList();
    // The generated catalogue must supply at least one series and three other titles, or the row
    // lists below would be compared against empty selections.
    ASSERT_FALSE(series().isEmpty());
    ASSERT_GE(nonSeries().size(), 3);
    const QStringList all{Row::selectAll, Row::favourites, Row::loan, Row::watched, Row::editPersonalData,
                          Row::createPDFReportOfSelectedItems, Row::deleteChecked};

    const CollectionItemList some = nonSeries().mid(0, 3);
    check(some);
    EXPECT_EQ(Checked::menuRows(), all);
    EXPECT_EQ(Checked::titleByRow(Row::loan), QStringLiteral("Loan To"));
    EXPECT_EQ(Checked::titleByRow(Row::favourites), QStringLiteral("Add to Favorites"));
    EXPECT_EQ(Checked::iconTintColorByRow(Row::deleteChecked), theme("kFVMainRedColor"));
    EXPECT_EQ(Checked::iconTintColorByRow(Row::watched), theme("kFVMainTintColor"));

    // One lent title among the three checked is enough to turn "Loan To" into "Lent Returned".
    some[1]->setDataValue(QStringLiteral("Bob"), QStringLiteral("_lent_to"));
    some[1]->setDataValue(QDateTime::currentDateTimeUtc(), QStringLiteral("_lent_due"));
    EXPECT_EQ(Checked::titleByRow(Row::loan), QStringLiteral("Lent Returned"));
    // This writes the title's data value, not the user info value that check() sets. With it on
    // all three titles the favourites row offers removal instead of adding.
    for (const CollectionItemPtr &item : some)
        item->setDataValue(1, QStringLiteral("_checked"));
    EXPECT_EQ(Checked::titleByRow(Row::favourites), QStringLiteral("Remove from Favorites"));

    // The marks of the three titles go first, so that the selection then consists of series only.
    // For it the loan and watched rows drop out, leaving five of the seven.
    check(listed(), false);
    check(series());
    EXPECT_EQ(Checked::menuRows(), (QStringList{Row::selectAll, Row::favourites, Row::editPersonalData,
                                                Row::createPDFReportOfSelectedItems, Row::deleteChecked}));

    // Sorted by genre a title stands under each of its genres, and all checked is still all.
    settings().setCollectionSortByType(9);
    const auto byGenre = rebuildList();
    ASSERT_TRUE(byGenre);
    // A title with two genres takes two places in the queue, so the queue must be longer than the
    // count for this case to test anything. A model that compared the number of checked titles
    // with the number of places would find some missing.
    ASSERT_GT(byGenre->queue.size(), byGenre->count) << "the fixture lists titles under several genres";
    VOVovazuduZeridav::sharedManager().favourites().checkAllItems();
    // With everything checked there is nothing left to select, so the row goes; with three checked
    // titles above it was still there.
    EXPECT_FALSE(Checked::menuRows().contains(Row::selectAll));
}

} // namespace
} // namespace filvano::test
