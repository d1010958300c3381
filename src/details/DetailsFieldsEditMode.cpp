// The details screen's fields edit mode (hide, move, re-add and reset fields in place), its
// toolbar and help, and the section-order screen it opens.

#include "details/DetailsFieldsEditMode.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCollectionViewRatingCell.h"
#include "details/DetailsContentProvider.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/HelpViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

// No QObject parent is set, so the owner has to delete this object. The screen is held as a plain
// pointer and must outlive it. The host's functions are called without a test for being set, and
// an empty std::function throws when called, so the ones used here must be filled in.
DetailsFieldsEditMode::DetailsFieldsEditMode(FVBaseViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsFieldsEditMode::~DetailsFieldsEditMode() = default;

platform::CollectionView *DetailsFieldsEditMode::collectionView() const
{
    return m_screen->collectionView();
}

// Null before the toolbar is first built and again once updateEditToolbar() has hidden it.
platform::BarButtonItem *DetailsFieldsEditMode::addBarButtonItem() const
{
    return m_addBarButtonItem;
}

void DetailsFieldsEditMode::showDetailsFieldsEditMode()
{
    // The flag has to change first: updateContent() makes the sections for the current mode, and
    // updateEditToolbar() asks isEditing() to choose between showing and hiding the toolbar.
    m_host.setEditing(true);
    m_host.updateContent();
    m_host.createButtons();
    updateEditToolbar();
}

void DetailsFieldsEditMode::saveDetailsFieldsConfiguration()
{
    if (DetailsContentConfigurator *configurator = m_host.content->configurator()) {
        // The layout must be taken while the sections are still those of the edit mode. Normal
        // display leaves out rows without a value, so after the regeneration below such fields
        // would look as if the user had hidden them.
        configurator->apply(m_host.content->detailsSections());
        configurator->saveConfiguration();
    }
    m_host.setEditing(false);
    m_host.updateContent();
    m_host.createButtons();
    updateEditToolbar();
}

// Serves both entering and leaving the mode: it reads isEditing() and either builds the toolbar
// anew or takes it away. Without a navigation controller there is no toolbar to change.
void DetailsFieldsEditMode::updateEditToolbar()
{
    platform::NavigationController *navigation = m_host.navigationController();
    if (!navigation)
        return;
    if (!m_host.isEditing()) {
        navigation->setToolbarHidden(true, true);
        m_screen->setToolbarItems({}, true);
        // Cleared by hand, because a QPointer turns null only when its object is destroyed, not
        // when the button leaves the toolbar. A null button makes updateAddBarButtonItem() do
        // nothing outside the mode.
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
    m_screen->setToolbarItems({add, space, reset}, true);
    m_addBarButtonItem = add;
    // Has to follow the assignment above, since it works on the member. It disables the new button
    // at once when no field can be added.
    updateAddBarButtonItem();
}

QList<DetailsSectionRowPtr> DetailsFieldsEditMode::addableDetailsRows() const
{
    // Only fields that would come back: their default section must be on screen.
    QList<DetailsSectionRowPtr> rows;
    // The test is the same one addDetailsRow() starts with. Without it the list could offer a
    // field that does nothing when chosen.
    for (const DetailsSectionRowPtr &row : m_host.content->addableDetailsSections())
        if (m_host.content->configuredSectionIndex(*row))
            rows.append(row);
    // The sort is stable, so fields with equal titles keep the order in which the provider lists
    // them, section after section.
    std::stable_sort(rows.begin(), rows.end(), [](const DetailsSectionRowPtr &a, const DetailsSectionRowPtr &b) {
        return platform::Collation::compare(a->conclusiveTitle(), b->conclusiveTitle(), Qt::CaseSensitive) < 0;
    });
    return rows;
}

// To be called after each change to the set of hidden fields; hiding, adding and resetting all end
// with it.
void DetailsFieldsEditMode::updateAddBarButtonItem()
{
    if (m_addBarButtonItem)
        m_addBarButtonItem->setEnabled(!addableDetailsRows().isEmpty());
}

void DetailsFieldsEditMode::addDidTap()
{
    m_host.removeCurrentSheets();
    // This one list supplies the titles and is then captured by the callback, so the index that
    // comes back picks the row whose title was tapped even if the content has changed in between.
    const QList<DetailsSectionRowPtr> rows = addableDetailsRows();
    if (rows.isEmpty())
        return;
    QStringList titles;
    for (const DetailsSectionRowPtr &row : rows)
        titles.append(row->conclusiveTitle());
    // The sheet can outlive this object, so the callback checks the guard before it touches any
    // member.
    QPointer<DetailsFieldsEditMode> guard(this);
    // The callback needs the sheet, but the sheet exists only after the call that takes the
    // callback has returned. Both share this holder, which is filled right after that call.
    auto holder = std::make_shared<QPointer<FVActionSheetViewController>>();
    FVActionSheetViewController *shown = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Select field to add:")), platform::localized(QStringLiteral("Cancel")), {}, titles,
        m_screen, m_screen->view(), QRectF(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetViewController::styleByDevice(), [guard, rows, holder](qint64 index) {
            if (!guard)
                return;
            const QPointer<FVActionSheetViewController> sheet = *holder;
            // A sheet opened while this one slid away stays the current one.
            if (guard->m_host.currentSheet() == sheet)
                guard->m_host.setCurrentSheet(nullptr);
            // Leaves when no field was chosen or when the index lies outside the list. With three
            // rows, 0 to 2 go on, while -1 and 3 stop here.
            if (!FVActionSheetViewController::choseOtherButton(sheet, index) || index < 0 || index >= rows.size())
                return;
            guard->addDetailsRow(rows.at(index));
        });
    *holder = shown;
    m_host.setCurrentSheet(shown);
}

// Changes the content first and then tells the view what changed. Deleted paths count in the old
// numbering and inserted ones in the new. Say four items are shown without a filler and the field
// lands at 4: if the host then reports six items with a filler at 5, paths 4 and 5 are inserted,
// and 4 + 2 = 6 agrees with the host.
void DetailsFieldsEditMode::addDetailsRow(const DetailsSectionRowPtr &row)
{
    DetailsContentProvider &content = *m_host.content;
    const std::optional<int> s = content.configuredSectionIndex(*row);
    if (!s)
        return;
    platform::CollectionView *collection = collectionView();
    // Asks the view, which still shows the old state. This count and the filler test below must
    // come before the content changes.
    const int old = collection->numberOfItemsInSection(*s);
    const DetailsSectionType type = content.detailsSectionType(*s);
    QList<platform::IndexPath> deleted;
    if (old >= 1 && m_host.isFillerItem(platform::IndexPath(*s, old - 1)))
        deleted.append(platform::IndexPath(*s, old - 1));
    QList<platform::IndexPath> inserted;
    // This call also records the field in the configuration, so the section has to be made after
    // it to contain the row. Mode 1 is needed because a re-added field may have no value, and
    // normal display would leave it out.
    if (const std::optional<platform::IndexPath> p = content.insertionIndexPath(*row)) {
        if (const DetailsSectionPtr section = content.makeDetailsSection(type, 1)) {
            // The path is reported only when a section was made. Otherwise the content stays as it
            // was, and a filler is merely deleted and inserted again at the same place, which
            // leaves the count unchanged.
            inserted.append(*p);
            content.replaceSection(section);
        }
    }
    // Looks at the section after the change. The filler may have gone, appeared or moved, so it is
    // not carried over but deleted in its old place and inserted in its new one.
    const int now = m_host.numberOfItemsInSection(*s);
    if (now > 0 && m_host.isFillerItem(platform::IndexPath(*s, now - 1)))
        inserted.append(platform::IndexPath(*s, now - 1));
    QPointer<platform::CollectionView> guard(collection);
    ViewHelpers::performBatchUpdatesSafe(
        collection,
        [collection, deleted, inserted] {
            collection->deleteItemsAtIndexPaths(deleted);
            collection->insertItemsAtIndexPaths(inserted);
        },
        [guard, inserted](bool) {
            // The field's path was appended before the filler's, so the first entry is the
            // re-added field whenever one was inserted. The guard covers a view destroyed before
            // the completion runs.
            if (guard && !inserted.isEmpty())
                guard->scrollToItemAtIndexPath(inserted.first(), platform::CollectionView::ScrollPosition::CenteredVertically, true);
        });
    updateAddBarButtonItem();
}

void DetailsFieldsEditMode::resetToDefaultsDidTap()
{
    if (DetailsContentConfigurator *configurator = m_host.content->configurator())
        configurator->resetFieldsTypesToDefaults();
    // The sections don't follow the configuration by themselves, so they are made anew after the
    // reset. The mode stays on.
    m_host.updateContent();
    updateAddBarButtonItem();
}

QList<HelpItem> DetailsFieldsEditMode::editModeHelpItems()
{
    // The last two texts quote the toolbar's button titles, so they have to change together with
    // those in updateEditToolbar().
    return {
        {platform::Image::named(QStringLiteral("ScannerMarkDenied")), platform::localized(QStringLiteral("Tap to hide field"))},
        {{}, QStringLiteral("\n") + platform::localized(QStringLiteral("Long tap on field and then drag and drop to change field's position"))},
        {{}, platform::localized(QStringLiteral("Press \"Add\" button to show hidden field again"))},
        {{}, platform::localized(QStringLiteral("Press \"Reset to Defaults\" button to restore default fields order"))},
    };
}

// ---- the section-order screen

void DetailsFieldsEditMode::showDetailsSectionEditMode()
{
    auto *sections = platform::Registry::shared().make<DetailsSectionsViewController>(
        DetailsSectionsViewController::storyboardIdentifier, QStringLiteral("Main"));
    // Without this controller there is nothing to show, and qFatal ends the program, so the code
    // below can use the pointer without a test.
    if (!sections)
        qFatal("FVCollectionItemDetailsViewController - showDetailsSectionEditMode(): can't instantiate DetailsSectionsViewController.");
    sections->setItem(m_host.item());
    sections->setDelegate(this);
    // On the iPad the order screen opens as a popover at the configure button, inside a navigation
    // controller of its own. Elsewhere it is pushed onto the host's navigation controller, and
    // nothing appears when there is none.
    if (Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(sections);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setBarButtonItem(m_host.configureButton());
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        m_screen->present(navigation, true);
        return;
    }
    if (platform::NavigationController *navigation = m_host.navigationController())
        navigation->pushViewController(sections, true);
}

void DetailsFieldsEditMode::detailsSectionsViewControllerDidFinish(DetailsSectionsViewController *)
{
    // Has to mirror the way showDetailsSectionEditMode() opened the screen: a presented popover is
    // dismissed, a pushed screen is popped.
    if (Toolbox::isIPad())
        m_screen->dismiss(true);
    else if (platform::NavigationController *navigation = m_host.navigationController())
        navigation->popViewController(true);
    // The layout is loaded before the content is updated; the other way round, the sections would
    // be made from the layout held so far.
    if (DetailsContentConfigurator *configurator = m_host.content->configurator())
        configurator->loadConfiguration();
    m_host.updateContent();
}

// ---- hiding a field

void DetailsFieldsEditMode::removeRowForCell(platform::CollectionViewCell *cell)
{
    // The path is looked up at the moment of the tap, because each removal shifts the rows behind
    // it. It is invalid when the view no longer shows the cell, and then nothing is hidden.
    platform::CollectionView *collection = collectionView();
    const platform::IndexPath path = collection->indexPathForCell(cell);
    if (!path.isValid())
        return;
    QList<platform::IndexPath> deleted{path};
    QList<platform::IndexPath> inserted;
    if (Toolbox::isIPad()) {
        // Count and filler are read before the row goes, since both depend on the content.
        // Example: three rows and a filler at 3, row 1 hidden, so 1 and 3 are deleted. If two
        // items without a filler remain, nothing is inserted and 4 - 2 = 2. With four rows and no
        // filler, only 1 is deleted, and a filler now needed at 3 is inserted: 4 - 1 + 1 = 4.
        const int before = m_host.numberOfItemsInSection(path.section());
        if (before > 0 && m_host.isFillerItem(platform::IndexPath(path.section(), before - 1)))
            deleted.append(platform::IndexPath(path.section(), before - 1));
        m_host.content->removeDetailsRow(path);
        const int after = m_host.numberOfItemsInSection(path.section());
        if (after >= 1 && m_host.isFillerItem(platform::IndexPath(path.section(), after - 1)))
            inserted.append(platform::IndexPath(path.section(), after - 1));
    } else {
        // Off the iPad no filler is looked for, so the row's own path is the whole change.
        m_host.content->removeDetailsRow(path);
    }
    ViewHelpers::performBatchUpdatesSafe(collection, [collection, deleted, inserted] {
        collection->deleteItemsAtIndexPaths(deleted);
        if (!inserted.isEmpty())
            collection->insertItemsAtIndexPaths(inserted);
    });
    updateAddBarButtonItem();
}

// This and the three handlers below differ only in the cell's type. The cell is enough to find the
// row, so the button is ignored.
void DetailsFieldsEditMode::detailsCollectionViewCellDidTapDeleteButton(DetailsCollectionViewCell *cell, platform::Button *)
{
    removeRowForCell(cell);
}

void DetailsFieldsEditMode::detailsCollectionViewNoTitleCellDidTapDeleteButton(DetailsCollectionViewNoTitleCell *cell, platform::Button *)
{
    removeRowForCell(cell);
}

void DetailsFieldsEditMode::detailsCollectionViewRatingCellDidTapDeleteButton(DetailsCollectionViewRatingCell *cell, platform::Button *)
{
    removeRowForCell(cell);
}

void DetailsFieldsEditMode::detailsCollectionViewDiscsCellDidTapDeleteButton(DetailsCollectionViewDiscsCell *cell, platform::Button *)
{
    removeRowForCell(cell);
}

// ---- reordering in the fields edit mode

bool DetailsFieldsEditMode::canMoveItemAtIndexPath(const platform::IndexPath &indexPath) const
{
    // The filler has to be ruled out before the provider is asked, because it has no row in the
    // content.
    if (!m_host.isEditing() || m_host.isFillerItem(indexPath))
        return false;
    const DetailsSectionPtr section = m_host.content->detailsSection(indexPath.section());
    if (section->sectionType().isListSection())
        return false;
    // A row stays in its section, so a single one has nowhere to go. The rows are counted rather
    // than the items, because a lone row and its filler would make two items.
    return section->rows().size() > 1;
}

platform::IndexPath DetailsFieldsEditMode::targetIndexPathForMove(const platform::IndexPath &from, const platform::IndexPath &proposed) const
{
    // A row never leaves its section and never takes the filler's place.
    if (proposed.section() == from.section() && !m_host.isFillerItem(proposed))
        return proposed;
    // Answering with the starting path means that the row stays where it was.
    return from;
}

void DetailsFieldsEditMode::moveItemAtIndexPath(const platform::IndexPath &from, const platform::IndexPath &to)
{
    DetailsContentProvider &content = *m_host.content;
    // The row is held here before it is removed, and the target counts in the list without it. For
    // A, B, C, moving 0 to 2 leaves B, C and inserts at 2, the end: B, C, A. Only the provider's
    // sections change; saveDetailsFieldsConfiguration() stores the new order.
    const DetailsSectionRowPtr row = content.detailsRow(from);
    content.removeDetailsRow(from);
    content.insertDetailsRow(row, to);
}

void DetailsFieldsEditMode::setLiftedShadowOpacity(double opacity)
{
    // The cell is found by the path where it was lifted. There may be none, for instance when
    // nothing was lifted yet, and then nothing happens.
    if (platform::CollectionViewCell *cell = collectionView()->cellForItemAtIndexPath(m_selectedIndexPath))
        cell->setShadowOpacity(opacity);
}

void DetailsFieldsEditMode::handleLongGestureWithGesture(platform::GestureRecognizer *recognizer)
{
    if (!m_host.isEditing())
        return;
    platform::CollectionView *collection = collectionView();
    switch (recognizer->state()) {
    case platform::GestureRecognizer::State::Began: {
        const platform::IndexPath path = collection->indexPathForItemAtPoint(recognizer->locationInView(collection));
        if (!path.isValid())
            return;
        platform::CollectionViewCell *cell = collection->cellForItemAtIndexPath(path);
        // A filler gets no shadow and is not remembered as selected; canMoveItemAtIndexPath()
        // answers false for it.
        if (cell && !m_host.isFillerItem(path)) {
            m_selectedIndexPath = path;
            // The shadow falls outside the cell's bounds and would be cut off with clipping on.
            cell->setClipsToBounds(false);
            cell->setShadow({Qt::black, QPointF(1, 0), 5, 1});
        }
        collection->beginInteractiveMovementForItemAtIndexPath(path);
        return;
    }
    case platform::GestureRecognizer::State::Changed:
        collection->updateInteractiveMovementTargetPosition(recognizer->locationInView(recognizer->view()));
        return;
    case platform::GestureRecognizer::State::Ended:
        // Comes before the movement ends, because afterwards the remembered path can belong to a
        // different cell.
        setLiftedShadowOpacity(0);
        collection->endInteractiveMovement();
        return;
    // Any state other than the three above gives the move up, and the shadow is taken away here
    // too.
    default:
        setLiftedShadowOpacity(0);
        collection->cancelInteractiveMovement();
        return;
    }
}

// ---- help

void DetailsFieldsEditMode::helpBarButtonItemDidPress(platform::BarButtonItem *item)
{
    // Counts the request itself, before the help screen is made or shown.
    ++m_helpRequests;
    auto *help = Storyboard::mainForDevice().instantiateViewController<HelpViewController>(
        HelpViewController::storyboardIdentifier);
    help->setHelpItems(editModeHelpItems());
    if (Toolbox::isIPad()) {
        help->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        help->setPreferredContentSize(QSizeF(320, 300));
        platform::PopoverPresentation *popover = help->popoverPresentationController();
        // The popover needs something to point at: the pressed button or, when called without one,
        // the screen's view.
        if (item)
            popover->setBarButtonItem(item);
        else
            popover->setSourceView(m_screen->view());
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
    } else {
        help->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    }
    m_screen->present(help, true);
}

