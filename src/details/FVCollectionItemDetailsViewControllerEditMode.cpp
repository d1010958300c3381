// The details screen's fields edit mode (hide, move, re-add and reset fields in place), the
// section-order screen it opens, and the content update every mode or configuration change
// goes through.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsScreenKinds.h"
#include "details/DetailsSectionsViewController.h"
#include "details/DetailsToolbar.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "service/User.h"
#include "settings/NotificationName.h"
#include "settings/Toolbox.h"
#include "ui/FVActionSheetViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVThemeManager.h"
#include "ui/ViewHelpers.h"

#include <QPointer>
#include <algorithm>
#include <utility>

// Switches the details screen between showing its fields (m_contentMode 0) and editing them in
// place (1), and turns the provider's section changes into collection view updates. Entering and
// saving the edit mode, resetting, coming back from the section screen and a groups configuration
// notification end in updateDetailsContent, which generates the content first and then applies
// deletes, inserts and reloads in one batch. m_contentMode has to be set before that call, because
// the skip flags and the generator read it. Adding one field takes its own path: addDetailsRow
// replaces a single section and touches just the rows that change.
void FVCollectionItemDetailsViewController::updateDetailsContent()
{
    // As a load decides: a record without an owner is the device's own catalogue.
    const bool skipPersonal = m_contentMode == 0
        && !(m_allowPersonalData && m_isInCollection && itemObj() && ownerSupports(UserPermissionPersonalData));
    // Outside mode 0 both flags are false, so in edit mode no field is left out on their account
    // and fields without data to show can still be arranged.
    const bool skipConnected = m_contentMode == 0 && !m_showOnDiscConnected;
    const SectionsGeneratorResult result =
        m_detailsContentProvider.generateDetailsTableContentWithMode(int(m_contentMode), skipPersonal, skipConnected);
    platform::CollectionView *collection = collectionView();
    // The block borrows result by reference, so it has to run before this method returns;
    // deferring it would need a copy of result.
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, &result] {
        if (!result.deletedSections().isEmpty())
            collection->deleteSections(result.deletedSections());
        if (!result.insertedSections().isEmpty())
            collection->insertSections(result.insertedSections());
        if (!result.updatedSections().isEmpty())
            collection->reloadSections(result.updatedSections());
    });
}

// The mode is set before anything else, since the content update and updateEditToolbar both branch
// on it.
void FVCollectionItemDetailsViewController::showDetailsFieldsEditMode()
{
    m_contentMode = 1;
    updateDetailsContent();
    m_toolbar->createButtons();
    updateEditToolbar();
}

void FVCollectionItemDetailsViewController::saveDetailsFieldsConfiguration()
{
    // The edited sections must be read here, before updateDetailsContent generates the content for
    // mode 0. apply comes before saveConfiguration, which is handed no sections of its own.
    // Without a configurator nothing is stored, but edit mode is still left.
    if (DetailsContentConfigurator *configurator = m_detailsContentProvider.configurator()) {
        configurator->apply(m_detailsContentProvider.detailsSections());
        configurator->saveConfiguration();
    }
    m_contentMode = 0;
    updateDetailsContent();
    m_toolbar->createButtons();
    updateEditToolbar();
}

void FVCollectionItemDetailsViewController::updateEditToolbar()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Clearing m_addBarButtonItem turns updateAddBarButtonItem into a no-op outside edit mode, so
    // it can't reach for a button that has left the toolbar.
    if (m_contentMode != 1) {
        navigation->setToolbarHidden(true, true);
        setToolbarItems({}, true);
        m_addBarButtonItem = nullptr;
        return;
    }
    navigation->setToolbarHidden(false, true);
    auto *add = new platform::BarButtonItem(platform::localized(QStringLiteral("Add")), platform::BarButtonItem::Style::Done,
                                            [this](platform::BarButtonItem *) { addDidTap(); }, this);
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
    auto *reset = new platform::BarButtonItem(platform::localized(QStringLiteral("Reset to Defaults")),
                                              platform::BarButtonItem::Style::Done,
                                              [this](platform::BarButtonItem *) { resetToDefaultsDidTap(); }, this);
    setToolbarItems({add, space, reset}, true);
    // The new button has to be in the member first, because updateAddBarButtonItem enables or
    // disables whatever the member points to.
    m_addBarButtonItem = add;
    updateAddBarButtonItem();
}

// Both the state of the Add button and the list offered on tapping it come from here, so the two
// follow the same rule about which fields can return.
QList<DetailsSectionRowPtr> FVCollectionItemDetailsViewController::addableDetailsRows() const
{
    // Only fields that would come back: their default section must be on screen.
    QList<DetailsSectionRowPtr> rows;
    for (const DetailsSectionRowPtr &row : m_detailsContentProvider.addableDetailsSections())
        if (m_detailsContentProvider.configuredSectionIndex(*row))
            rows.append(row);
    // The sort is stable, so rows whose titles compare equal keep the provider's order.
    std::stable_sort(rows.begin(), rows.end(), [](const DetailsSectionRowPtr &a, const DetailsSectionRowPtr &b) {
        return platform::Collation::compare(a->conclusiveTitle(), b->conclusiveTitle(), Qt::CaseSensitive) < 0;
    });
    return rows;
}

// The button doesn't follow the rows by itself: code that changes which fields can be added has to
// call this afterwards.
void FVCollectionItemDetailsViewController::updateAddBarButtonItem()
{
    if (m_addBarButtonItem)
        m_addBarButtonItem->setEnabled(!addableDetailsRows().isEmpty());
}

void FVCollectionItemDetailsViewController::addDidTap()
{
    removeCurrentSheets();
    const QList<DetailsSectionRowPtr> rows = addableDetailsRows();
    if (rows.isEmpty())
        return;
    QStringList titles;
    // Titles are appended in the order of rows, so the index the sheet answers with is also the
    // index into rows.
    for (const DetailsSectionRowPtr &row : rows)
        titles.append(row->conclusiveTitle());
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    // The callback holds its own copy of rows. An answer therefore still refers to the list that
    // was shown, even if the provider's rows have changed in the meantime.
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Select field to add:")), platform::localized(QStringLiteral("Cancel")), {}, titles,
        this, view(), QRectF(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetViewController::styleByDevice(), [guard, rows](qint64 index) {
            if (!guard)
                return;
            // The member is cleared for every answer, cancelling included, while the local pointer
            // keeps the sheet at hand for its cancel and destructive indexes below.
            const QPointer<FVActionSheetViewController> sheet = std::exchange(guard->m_currentActionSheet, nullptr);
            // With three rows, 0 to 2 pass the range check and 3 does not; an index the sheet
            // reports as its cancel or destructive button is dropped even when it is in range.
            if (index == FVActionSheetViewController::NSNotFound || index < 0 || index >= rows.size()
                || (sheet && (index == sheet->cancelButtonIndex() || index == sheet->destructiveButtonIndex())))
                return;
            guard->addDetailsRow(rows.at(index));
        });
}

// Works out the row changes by looking at the section before and after it is replaced. Say it has
// three fields and a filler, and the fourth field needs none: the filler at 3 is deleted, the
// field inserted, and the count stays 4. Say it has four fields and the fifth needs a filler: two
// rows are inserted and the count goes from 4 to 6.
void FVCollectionItemDetailsViewController::addDetailsRow(const DetailsSectionRowPtr &row)
{
    const std::optional<int> s = m_detailsContentProvider.configuredSectionIndex(*row);
    if (!s)
        return;
    platform::CollectionView *collection = collectionView();
    const int old = collection->numberOfItemsInSection(*s);
    const DetailsSectionType type = m_detailsContentProvider.detailsSectionType(*s);
    QList<platform::IndexPath> deleted;
    // The old filler has to be found now, while the section still holds its old rows; after
    // replaceSection this index may belong to a field.
    if (old >= 1 && isFillerItem(platform::IndexPath(*s, old - 1)))
        deleted.append(platform::IndexPath(*s, old - 1));
    QList<platform::IndexPath> inserted;
    if (const std::optional<platform::IndexPath> p = m_detailsContentProvider.insertionIndexPath(*row)) {
        // The 1 is the edit mode value of m_contentMode. If no section can be made, the old rows
        // stay, and a filler marked for deletion is found again below and put back at the same
        // index.
        if (const DetailsSectionPtr section = m_detailsContentProvider.makeDetailsSection(type, 1)) {
            inserted.append(*p);
            m_detailsContentProvider.replaceSection(section);
        }
    }
    const int now = numberOfItemsInSection(collection, *s);
    if (now > 0 && isFillerItem(platform::IndexPath(*s, now - 1)))
        inserted.append(platform::IndexPath(*s, now - 1));
    QPointer<platform::CollectionView> guard(collection);
    // Positions in deleted count from before the change and those in inserted from after it, so
    // both belong in the same batch.
    ViewHelpers::performBatchUpdatesSafe(
        collection,
        [collection, deleted, inserted] {
            collection->deleteItemsAtIndexPaths(deleted);
            collection->insertItemsAtIndexPaths(inserted);
        },
        [guard, inserted](bool) {
            // When a field was added its path was appended before that of a filler, so first()
            // scrolls to the field. The collection view is guarded because it may be gone by the
            // time the batch completes.
            if (guard && !inserted.isEmpty())
                guard->scrollToItemAtIndexPath(inserted.first(), platform::CollectionView::ScrollPosition::CenteredVertically, true);
        });
    updateAddBarButtonItem();
}

// The screen stays in edit mode and saveConfiguration isn't called here; that happens in
// saveDetailsFieldsConfiguration.
void FVCollectionItemDetailsViewController::resetToDefaultsDidTap()
{
    if (DetailsContentConfigurator *configurator = m_detailsContentProvider.configurator())
        configurator->resetFieldsTypesToDefaults();
    updateDetailsContent();
    updateAddBarButtonItem();
}

QList<HelpItem> FVCollectionItemDetailsViewController::editModeHelpItems()
{
    // The line break is joined on outside the localized call, so the lookup key stays the plain
    // sentence.
    return {
        {platform::Image::named(QStringLiteral("ScannerMarkDenied")), platform::localized(QStringLiteral("Tap to hide field"))},
        {{}, QStringLiteral("\n") + platform::localized(QStringLiteral("Long tap on field and then drag and drop to change field's position"))},
        {{}, platform::localized(QStringLiteral("Press \"Add\" button to show hidden field again"))},
        {{}, platform::localized(QStringLiteral("Press \"Reset to Defaults\" button to restore default fields order"))},
    };
}

// ---- the section-order screen

void FVCollectionItemDetailsViewController::showDetailsSectionEditMode()
{
    auto *sections = platform::Registry::shared().make<DetailsSectionsViewController>(
        DetailsSectionsViewController::storyboardIdentifier, QStringLiteral("Main"));
    if (!sections)
        qFatal("FVCollectionItemDetailsViewController - showDetailsSectionEditMode(): can't instantiate DetailsSectionsViewController.");
    // The item and the delegate are set before the screen is shown; the delegate is how
    // detailsSectionsViewControllerDidFinish gets called back here.
    sections->setItem(itemObj());
    sections->setDelegate(this);
    if (Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(sections);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setBarButtonItem(m_toolbar->buttonWithTag(DetailsBarButton::configure));
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVPopoverControllerBackgroundColor")));
        present(navigation, true);
        return;
    }
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(sections, true);
}

// Closes the screen the way showDetailsSectionEditMode opened it: dismissed where it was a
// popover, popped where it was pushed. The two device checks have to stay in step.
void FVCollectionItemDetailsViewController::detailsSectionsViewControllerDidFinish(DetailsSectionsViewController *)
{
    if (Toolbox::isIPad())
        dismiss(true);
    else if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    // The configuration is loaded again before the update, so that the content is generated from
    // the configurator's reloaded state.
    if (DetailsContentConfigurator *configurator = m_detailsContentProvider.configurator())
        configurator->loadConfiguration();
    updateDetailsContent();
}

void FVCollectionItemDetailsViewController::addGroupsConfigurationsObserverToNotificationCenter()
{
    // The handler is queued on the main queue, where views may be touched, and the guard covers a
    // notification delivered after the screen is gone.
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    m_groupsConfigurationsDidChangeToken = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationName::groupsConfigurationsDidChange, nullptr,
        [guard](const platform::Notification &) {
            if (guard)
                guard->updateDetailsContent();
        },
        &platform::DispatchQueue::main());
}
