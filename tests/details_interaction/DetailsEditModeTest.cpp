/*
 * Runs the edit mode of the details screen and the separate section-order screen from start to
 * finish, and checks what ends up in the settings store. Edits first change the provider's rows
 * and the collection or table view; the configuration is written on "Done", or for the fields also
 * on leaving by the back button. The field tests share one scripted edit and one expected result,
 * so different ways of finishing can be compared. The section tests open their screen in a harness
 * of its own, or reach it from the details screen.
 */
#include "DetailsInteractionFixture.h"

#include "details/DetailsSectionsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "settings/NotificationName.h"
#include "settings/TitleDefaultsSettings.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Base = GeneralDataFieldType::Base;
using Case = DetailsSectionType::Case;

// Written out as literals, so a renamed key, under which settings already stored would no longer
// be found, makes these tests fail.
const QString detailsFieldsKey = QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-1-3");
const QString discSectionsKey = QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1");

// Asked from the section type itself, so the expected lists follow when the default fields change.
QList<GeneralDataFieldType> defaultDetailsFields()
{
    return DetailsSectionType(Case::details).defaultGeneralFieldTypes(CollectionItemType::DiscTitle);
}

class DetailsEditModeTest : public DetailsInteractionTest {
protected:
    // Hides "Genres" with its delete button and lifts "Barcode" to the top of the details.
    void hideGenresAndLiftBarcode(FVCollectionItemDetailsViewController *details)
    {
        const int section = sectionOf(details, Case::details);
        // ASSERT macros return from the function they stand in, so this helper has to be void, and
        // a failure here ends the helper and not the calling test.
        ASSERT_GE(section, 0);
        const platform::IndexPath genres(section, rowOf(details, section, Base::genres));
        // The cast gives null both for a missing cell and for a cell of another kind, so the next
        // check covers the two at once.
        auto *cell = dynamic_cast<DetailsRowCellBase *>(showCell(details, genres, screen()));
        ASSERT_TRUE(cell);
        ASSERT_FALSE(cell->deleteButton()->isHidden());
        screen().tap(cell->deleteButton());
        // Read without settling first: the provider drops the row during the tap, ahead of the
        // animation.
        EXPECT_EQ(rowOf(details, section, Base::genres), -1);

        platform::CollectionView *collection = details->collectionView();
        // Looked up after "Genres" has gone, because its removal moves up the rows behind it; a
        // path taken earlier could point one row too far.
        const platform::IndexPath barcode(section, rowOf(details, section, Base::barcode));
        const platform::IndexPath first(section, 0);
        showCell(details, first, screen());
        // "Barcode" is shown last because the press needs its cell on screen. The target needs no
        // cell, as its frame is taken from the layout.
        showCell(details, barcode, screen());
        const QPointF from = collection->cellForItemAtIndexPath(barcode)->frame().center();
        platform::EventSimulator::press(collection, from);
        // Holding still lets the press turn into a lift; moving at once would not start the
        // reordering.
        platform::EventSimulator::wait(900);
        const auto top = collection->layoutAttributesForItemAtIndexPath(first);
        ASSERT_TRUE(top);
        const QPointF to = top->frame().center();
        // Ten equal steps, the last of which is exactly on the centre of the first row.
        for (int step = 1; step <= 10; ++step)
            platform::EventSimulator::move(collection, from + (to - from) * step / 10.0);
        platform::EventSimulator::release(collection, to);
        screen().settle();
        // The selected path keeps the place where the drag began, not the one where it ended, so
        // it still equals the old path while the row itself is now 0.
        EXPECT_EQ(details->fieldsEditMode().selectedIndexPath(), barcode);
        EXPECT_EQ(rowOf(details, section, Base::barcode), 0);
    }

    // The stored form of the fields once "Genres" has been hidden and added again and "Barcode"
    // lifted. With defaults title, genres, barcode, studios it would be barcode, title, studios,
    // genres. It fits only after the caller has added "Genres" back.
    QVariantList expectedAfterEdit() const
    {
        QList<GeneralDataFieldType> fields = defaultDetailsFields();
        fields.removeAll(GeneralDataFieldType(Base::genres));
        fields.removeAll(GeneralDataFieldType(Base::barcode));
        fields.prepend(GeneralDataFieldType(Base::barcode));
        fields.append(GeneralDataFieldType(Base::genres));
        return rawFields(fields);
    }
};

TEST_F(DetailsEditModeTest, AScriptedEditStoresTheFieldsOnDone)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    // Content mode 1 is the edit mode, 0 the view mode that the screen returns to on saving.
    ASSERT_EQ(details->contentMode(), 1u);
    ASSERT_TRUE(details->fieldsEditMode().addBarButtonItem());
    EXPECT_FALSE(details->navigationController()->isToolbarHidden());
    EXPECT_FALSE(details->fieldsEditMode().addBarButtonItem()->isEnabled()) << "every default field is shown";

    hideGenresAndLiftBarcode(details);
    // With one field hidden there is something to add, so the button turns on; it goes off again
    // below once that field is back.
    ASSERT_TRUE(details->fieldsEditMode().addBarButtonItem()->isEnabled());
    screen().saveScreenshot(QStringLiteral("details-edit-mode"));

    // "Genres" comes back last in the details, whatever its former place.
    details->fieldsEditMode().addDidTap();
    ASSERT_TRUE(chooseInSheet(details->currentActionSheet(), GeneralDataFieldType(Base::genres).title()));
    const int section = sectionOf(details, Case::details);
    // The last row of the section, hence the size less one.
    EXPECT_EQ(rowOf(details, section, Base::genres), details->detailsContentProvider().detailsSection(section)->rows().size() - 1);
    EXPECT_FALSE(details->fieldsEditMode().addBarButtonItem()->isEnabled());
    EXPECT_FALSE(platform::SettingsStore::standard().contains(detailsFieldsKey)) << "nothing is stored before Done";

    details->fieldsEditMode().saveDetailsFieldsConfiguration();
    screen().settle();
    EXPECT_EQ(details->contentMode(), 0u);
    EXPECT_TRUE(details->navigationController()->isToolbarHidden());
    EXPECT_EQ(platform::SettingsStore::standard().value(detailsFieldsKey).toList(), expectedAfterEdit());
}

TEST_F(DetailsEditModeTest, LeavingByTheBackButtonInEditModeStoresTheSame)
{
    storeDisc(QStringLiteral("D5001"));
    // A pop needs a screen underneath to return to, so a plain root is put below the details
    // before edit mode starts.
    auto *root = new platform::ViewController;
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NavigationController *navigation = details->navigationController();
    navigation->setViewControllers({root, details});
    screen().settle();
    // The first edit mode opens its help by itself; seen before, it leaves the stack alone.
    TitleDefaultsSettings::shared().setIsDetailsFieldsConfigHelpShown(true);
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    hideGenresAndLiftBarcode(details);
    details->fieldsEditMode().addDidTap();
    ASSERT_TRUE(chooseInSheet(details->currentActionSheet(), GeneralDataFieldType(Base::genres).title()));

    // No save is called here; leaving the screen alone has to store the edit, with the same result
    // as "Done".
    navigation->popViewController(true);
    screen().settle();
    EXPECT_EQ(platform::SettingsStore::standard().value(detailsFieldsKey).toList(), expectedAfterEdit());
}

// Add tapped again while the first chooser slides away: the second stays the screen's sheet,
// so what is chosen in it applies and the next Add replaces it.
TEST_F(DetailsEditModeTest, AChooserOpenedWhileTheFirstSlidesAwayStaysCurrent)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    TitleDefaultsSettings::shared().setIsDetailsFieldsConfigHelpShown(true);
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    hideGenresAndLiftBarcode(details);
    details->fieldsEditMode().addDidTap();
    screen().settle();
    // A guarded pointer, because the sheet may be destroyed once it has slid away; it then reads
    // as null instead of dangling.
    const QPointer<FVActionSheetViewController> first = details->currentActionSheet();
    ASSERT_TRUE(first);
    // Animated and not settled afterwards, so the first sheet is still on its way out when Add is
    // tapped again.
    first->dismissWithClickedButtonIndex(first->cancelButtonIndex(), true);
    details->fieldsEditMode().addDidTap();
    FVActionSheetViewController *second = details->currentActionSheet();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first.data());
    // Now the first dismissal runs to its end. Its completion must not clear the current sheet,
    // which by then belongs to the second chooser.
    screen().settle();
    EXPECT_EQ(details->currentActionSheet(), second);
    ASSERT_TRUE(chooseInSheet(details->currentActionSheet(), GeneralDataFieldType(Base::genres).title()));
    const int section = sectionOf(details, Case::details);
    EXPECT_GE(rowOf(details, section, Base::genres), 0);
}

TEST_F(DetailsEditModeTest, ResetRestoresTheFieldsAndKeepsTheSectionOrder)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    DetailsContentConfigurator *configurator = details->detailsContentProvider().configurator();
    ASSERT_TRUE(configurator);
    QList<DetailsSectionType> order = configurator->sectionsTypes();
    ASSERT_GE(order.size(), 3);
    // The last section goes to the front, so a, b, c becomes c, a, b. With an order unlike the
    // defaults, a reset that touched the sections would show.
    order.move(order.size() - 1, 0);
    configurator->setSectionsTypes(order);
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    hideGenresAndLiftBarcode(details);

    details->fieldsEditMode().resetToDefaultsDidTap();
    screen().settle();
    const int section = sectionOf(details, Case::details);
    // Edit mode lists the default fields in their order, so a field's row equals its index in the
    // default list.
    EXPECT_EQ(rowOf(details, section, Base::genres), defaultDetailsFields().indexOf(GeneralDataFieldType(Base::genres)));
    EXPECT_EQ(rowOf(details, section, Base::barcode), defaultDetailsFields().indexOf(GeneralDataFieldType(Base::barcode)));
    // The section moved to the front is still first, so the reset reached the fields alone.
    EXPECT_EQ(details->detailsContentProvider().detailsSectionType(0), order.first());
    EXPECT_FALSE(details->fieldsEditMode().addBarButtonItem()->isEnabled());
    // Resetting changes what is on screen but writes no entry, just as the edits before it did
    // not.
    EXPECT_FALSE(platform::SettingsStore::standard().contains(detailsFieldsKey));
}

TEST_F(DetailsEditModeTest, AGroupsChangeRegeneratesAndHiddenSectionsShowOnlyInEditMode)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), ScreenHarness::Device::Phone,
                         ScreenHarness::Theme::White, [](FVCollectionItemDetailsViewController &d) {
                             // Both settings take their section away in view mode, which the -1
                             // results below confirm; edit mode shows the sections all the same,
                             // so that their fields can be arranged.
                             d.setAllowPersonalData(false);
                             d.setShowOnDiscConnectedDiscMovieAndSerieItems(false);
                         });
    EXPECT_EQ(sectionOf(details, Case::personalData), -1);
    EXPECT_EQ(sectionOf(details, Case::connectedItems), -1);
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    EXPECT_GE(sectionOf(details, Case::personalData), 0);
    EXPECT_GE(sectionOf(details, Case::connectedItems), 0);
    // View and provider must agree on the number of sections, or index paths taken from one would
    // not fit the other.
    EXPECT_EQ(details->collectionView()->numberOfSections(), details->detailsContentProvider().detailsSections().size());

    // A hidden field not yet saved comes back when the groups change regenerates the content.
    const int section = sectionOf(details, Case::details);
    const platform::IndexPath genres(section, rowOf(details, section, Base::genres));
    // Removed through the edit mode directly and not saved, so the change exists only in the
    // content now on screen.
    details->fieldsEditMode().removeRowForCell(showCell(details, genres, screen()));
    EXPECT_EQ(rowOf(details, section, Base::genres), -1);
    platform::NotificationCenter::defaultCenter().post(NotificationName::groupsConfigurationsDidChange);
    screen().settle();
    EXPECT_GE(rowOf(details, section, Base::genres), 0);

    details->fieldsEditMode().saveDetailsFieldsConfiguration();
    screen().settle();
    // Saving ends edit mode, and the two sections disappear again because their settings are still
    // off.
    EXPECT_EQ(sectionOf(details, Case::personalData), -1);
    EXPECT_EQ(sectionOf(details, Case::connectedItems), -1);
    EXPECT_EQ(details->collectionView()->numberOfSections(), details->detailsContentProvider().detailsSections().size());
}

TEST_F(DetailsEditModeTest, AddOffersOnlyFieldsWhoseSectionIsShown)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    DetailsContentConfigurator *configurator = details->detailsContentProvider().configurator();
    QList<DetailsSectionType> order = configurator->sectionsTypes();
    // Without its section in the order, "details" is not on screen, though its fields are still
    // known to the provider.
    order.removeAll(DetailsSectionType(Case::details));
    configurator->setSectionsTypes(order);
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    // The provider still names the details' fields; choosing one would insert nothing.
    EXPECT_FALSE(details->detailsContentProvider().addableDetailsSections().isEmpty());
    EXPECT_TRUE(details->fieldsEditMode().addableDetailsRows().isEmpty());
    EXPECT_FALSE(details->fieldsEditMode().addBarButtonItem()->isEnabled());
    // With nothing to offer, Add opens no sheet at all, even when called past the disabled button.
    details->fieldsEditMode().addDidTap();
    EXPECT_FALSE(details->currentActionSheet());
}

TEST_F(DetailsEditModeTest, HelpRowsAndTheTabletScreen)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), ScreenHarness::Device::Tablet);
    // The help items can be had before edit mode is shown; they do not depend on its state.
    const QList<HelpItem> help = details->fieldsEditMode().editModeHelpItems();
    ASSERT_EQ(help.size(), 4);
    EXPECT_FALSE(help.at(0).itemIcon.isNull());
    EXPECT_EQ(help.at(0).itemTitle, QStringLiteral("Tap to hide field"));
    EXPECT_TRUE(help.at(1).itemTitle.startsWith(u'\n'));
    EXPECT_TRUE(help.at(2).itemIcon.isNull());
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().saveScreenshot(QStringLiteral("details-edit-mode"));
}

// ---- the section-order screen

class DetailsSectionsOrderTest : public DetailsInteractionTest {
protected:
    // Builds the section-order screen through the registry and shows it in its own harness, inside
    // a navigation controller whose toolbar and bar buttons the tests read. The item is set before
    // showing, so the screen has it when it loads.
    DetailsSectionsViewController *openSections(const CollectionItemPtr &item)
    {
        m_sections = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::White);
        auto *sections = platform::Registry::shared().make<DetailsSectionsViewController>(
            DetailsSectionsViewController::storyboardIdentifier, QStringLiteral("Main"));
        EXPECT_TRUE(sections);
        sections->setItem(item);
        m_sections->show(new FVBaseNavigationController(sections));
        m_sections->settle();
        return sections;
    }
    void TearDown() override
    {
        // The extra harness goes before the base class tears down what it set up. A test that
        // never called openSections has none, and the reset then does nothing.
        m_sections.reset();
        DetailsInteractionTest::TearDown();
    }
    // Reads the provider and not the table, so tests compare the table's row count separately.
    static QStringList titles(DetailsSectionsViewController *sections)
    {
        QStringList list;
        for (const DetailsSectionPtr &section : sections->detailsContentProvider().detailsSections())
            list.append(section->title());
        return list;
    }
    // Calls the table's commit method as a confirmed swipe would. The rows below close up, so the
    // same index then means the next section.
    static void deleteRow(DetailsSectionsViewController *sections, int row)
    {
        sections->commitEditingStyle(sections->tableView(), platform::TableViewCell::EditingStyle::Delete, platform::IndexPath(0, row));
    }
    std::unique_ptr<ScreenHarness> m_sections;
};

TEST_F(DetailsSectionsOrderTest, ADeletedSectionAddedAgainComesLastAndResetListsEveryDefault)
{
    auto *sections = openSections(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    EXPECT_TRUE(sections->tableView()->isEditing());
    ASSERT_TRUE(sections->addBarButtonItem());
    EXPECT_FALSE(sections->addBarButtonItem()->isEnabled());
    EXPECT_FALSE(sections->navigationController()->isToolbarHidden());
    // Nothing has been stored yet, so the titles first shown are the defaults and serve as
    // reference for the rest of the test.
    const QStringList defaults = titles(sections);
    ASSERT_GE(defaults.size(), 3);
    EXPECT_EQ(sections->tableView()->numberOfRowsInSection(0), defaults.size());
    m_sections->saveScreenshot(QStringLiteral("details-sections-order"));

    deleteRow(sections, 0);
    EXPECT_EQ(titles(sections), defaults.mid(1));
    EXPECT_TRUE(sections->addBarButtonItem()->isEnabled());
    sections->addDidTap();
    ASSERT_TRUE(chooseInSheet(sections->currentActionSheet(), defaults.first()));
    // The section returns at the end, not at its old place: a, b, c becomes b, c and then b, c, a.
    EXPECT_EQ(titles(sections), defaults.mid(1) + QStringList{defaults.first()});
    EXPECT_EQ(sections->tableView()->numberOfRowsInSection(0), defaults.size());

    // Moving a row onto its own place changes nothing; another place moves it.
    sections->moveRowAtIndexPath(sections->tableView(), platform::IndexPath(0, 1), platform::IndexPath(0, 1));
    EXPECT_EQ(titles(sections), defaults.mid(1) + QStringList{defaults.first()});

    // Two deletions at index 1 take out the second and the third row, as the list closes up in
    // between; b, c, a ends as b alone if there are three.
    deleteRow(sections, 1);
    deleteRow(sections, 1);
    sections->resetToDefaultsDidTap();
    EXPECT_EQ(titles(sections), defaults);
    EXPECT_FALSE(sections->addBarButtonItem()->isEnabled());
    // Closing without "Done" stores nothing.
    EXPECT_FALSE(platform::SettingsStore::standard().contains(discSectionsKey));
}

TEST_F(DetailsSectionsOrderTest, DoneStoresTheOrderAndTheDetailsScreenFollows)
{
    storeDisc(QStringLiteral("D5001"));
    auto *details = open(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    platform::NavigationController *navigation = details->navigationController();
    // Counted before the edit, to show afterwards that the collection view has fewer sections.
    const int before = int(details->detailsContentProvider().detailsSections().size());
    details->fieldsEditMode().showDetailsSectionEditMode();
    screen().settle();
    auto *sections = dynamic_cast<DetailsSectionsViewController *>(navigation->topViewController());
    ASSERT_TRUE(sections);
    // The edit mode is the delegate, which is how "Done" on the pushed screen gets back to the
    // details.
    EXPECT_EQ(sections->delegate(), &details->fieldsEditMode());
    // "Top View" goes.
    ASSERT_EQ(titles(sections).first(), DetailsSectionType(Case::topView).title());
    deleteRow(sections, 0);
    sections->doneButtonDidTap();
    screen().settle();
    EXPECT_EQ(navigation->topViewController(), details);
    const QVariantList stored = platform::SettingsStore::standard().value(discSectionsKey).toList();
    // The list holds raw section values, and 0 is the one that must be missing once "Top View" is
    // deleted.
    EXPECT_FALSE(stored.contains(QVariant(qint64(0))));
    // An empty list would pass the check above as well, so the other sections have to be there.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(sectionOf(details, Case::topView), -1);
    EXPECT_LT(details->collectionView()->numberOfSections(), before);
    EXPECT_EQ(details->contentMode(), 0u);
}

TEST_F(DetailsSectionsOrderTest, AStoredEmptyListShowsTheDefaultsAndBackStoresNothing)
{
    platform::SettingsStore::standard().setValue(discSectionsKey, QVariantList());
    auto *sections = openSections(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    QStringList defaults;
    // Taken from the section type rather than from the screen, because here it is the screen's own
    // list that has to prove equal to the defaults.
    for (const DetailsSectionType &type : DetailsSectionType::defaultSectionsTypes(CollectionItemType::DiscTitle))
        defaults.append(type.title());
    EXPECT_EQ(titles(sections), defaults);

    // Deleting every row and "Done" stores the empty list, which stands for the defaults.
    while (!titles(sections).isEmpty())
        deleteRow(sections, 0);
    // "Done" works without a delegate or a details screen below, as this screen was opened on its
    // own.
    sections->doneButtonDidTap();
    EXPECT_EQ(platform::SettingsStore::standard().value(discSectionsKey).toList(), QVariantList());
}

} // namespace
} // namespace filvano::test
