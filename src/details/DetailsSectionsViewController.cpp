/*
 * Runs the table in which the sections of the details screen are added, removed and reordered.
 * setItem() fills the controller's own content provider, and table row n then shows the provider's
 * section n. Moves, deletions and additions change the provider, and "Done" hands its sections to
 * the configurator, saves them and tells the delegate. The provider has to change before the table
 * is told of an inserted or deleted row, since the row count is read from it. Steps that can
 * change what may still be added end by refreshing the "Add" button.
 */
#include "details/DetailsSectionsViewController.h"

#include "details/DetailsSectionCell.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

namespace {

const QString sectionCellIdentifierKey = ThemeKey::CellIdentifier;

} // namespace

DetailsSectionsViewController::DetailsSectionsViewController(QObject *parent) : FVBaseViewController(parent)
{
    // The popover follows the table's height.
    setShouldComputePreferredContentSize(true);
}

FVActionSheetViewController *DetailsSectionsViewController::currentActionSheet() const
{
    return m_currentActionSheet;
}

// Registration and dequeuing both build the identifier here, so they agree for each theme. The
// theme's own identifier comes first, followed by the class name.
QString DetailsSectionsViewController::cellIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(sectionCellIdentifierKey, theme) + cellClassName;
}

void DetailsSectionsViewController::setItem(const CollectionItemPtr &item)
{
    m_item = item;
    if (!item)
        return;
    // The provider needs the item before it can generate content for it. The table is not reloaded
    // here, so a caller that sets an item while rows are already shown has to reload it.
    m_detailsContentProvider.setItem(item);
    m_detailsContentProvider.generateDetailsTableContentWithMode(1, false, false);
}

void DetailsSectionsViewController::loadView()
{
    auto *root = new platform::View;
    setTableView(new platform::TableView(platform::TableView::Style::Plain, root));
    setView(root);
}

void DetailsSectionsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Both themes up front, so a theme change finds its cells registered.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        // The factory prefers the nib and falls back to a cell built in code when no nib is
        // registered or loading gives null. Both returns are cast to the same type because the
        // lambda's return type is deduced from them.
        tableView()->registerCell(cellIdentifier(theme), [theme] {
            if (platform::Registry::shared().hasView(ViewHelpers::nibName<DetailsSectionCell>()))
                if (auto *fromNib = ViewHelpers::loadFromNib<DetailsSectionCell>())
                    return static_cast<platform::TableViewCell *>(fromNib);
            return static_cast<platform::TableViewCell *>(new DetailsSectionCell);
        });
    }
    // Rows are asked for only once their cells are registered.
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    tableView()->setEditing(true);
    navigationItem()->setTitle(platform::localized(QStringLiteral("Sections Order")));
    setupBarButtonItems();
    applicationThemeDidChange();
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, false);
}

void DetailsSectionsViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void DetailsSectionsViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, animated);
}

// Undoes what viewWillAppear() did, because the toolbar belongs to the navigation controller and
// would otherwise stay visible over its next screen.
void DetailsSectionsViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

void DetailsSectionsViewController::setupBarButtonItems()
{
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
        [this](platform::BarButtonItem *) { doneButtonDidTap(); }, this));
    m_addBarButtonItem = new platform::BarButtonItem(platform::localized(QStringLiteral("Add")), platform::BarButtonItem::Style::Done,
                                                     [this](platform::BarButtonItem *) { addDidTap(); }, this);
    // The flexible space pushes "Add" and "Reset to Defaults" to opposite ends of the toolbar.
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
    auto *reset = new platform::BarButtonItem(platform::localized(QStringLiteral("Reset to Defaults")),
                                              platform::BarButtonItem::Style::Done,
                                              [this](platform::BarButtonItem *) { resetToDefaultsDidTap(); }, this);
    setToolbarItems({m_addBarButtonItem, space, reset});
    updateAddButton();
}

void DetailsSectionsViewController::updateAddButton()
{
    // The button exists only after setupBarButtonItems(), while addDetailsSection() and the reset
    // are public and may run earlier.
    if (m_addBarButtonItem)
        m_addBarButtonItem->setEnabled(!m_detailsContentProvider.addableSectionsTypes().isEmpty());
}

// ---- rows

int DetailsSectionsViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(m_detailsContentProvider.detailsSections().size());
}

platform::TableViewCell *DetailsSectionsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    const QString identifier = cellIdentifier(FVThemeManager::currentTheme());
    auto *cell = ViewHelpers::dequeueReusableCell<DetailsSectionCell>(tableView, indexPath, identifier);
    // The table's row is used directly as the provider's index, so both must keep the same order.
    cell->titleLabel()->setText(m_detailsContentProvider.detailsSection(indexPath.row())->title());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    return cell;
}

void DetailsSectionsViewController::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from,
                                                       const platform::IndexPath &to)
{
    if (from.row() == to.row())
        return;
    // The shared pointer is copied out first, which keeps the section alive while it is in neither
    // place. The target row counts positions after the removal: moving row 0 to row 2 in A B C D
    // gives B C D, then B C A D.
    const DetailsSectionPtr section = m_detailsContentProvider.detailsSection(from.row());
    m_detailsContentProvider.removeSection(from.row());
    m_detailsContentProvider.insertSection(section, to.row());
}

void DetailsSectionsViewController::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle,
                                                       const platform::IndexPath &indexPath)
{
    tableView->beginUpdates();
    // The section goes before the row, so the data source already reports one row fewer when the
    // batch of updates ends. The editing style is ignored: any commit counts as a deletion.
    m_detailsContentProvider.removeSection(indexPath.row());
    tableView->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Automatic);
    tableView->endUpdates();
    updateAddButton();
}

// ---- bar buttons

void DetailsSectionsViewController::addDidTap()
{
    QList<DetailsSectionType> types = m_detailsContentProvider.addableSectionsTypes();
    // Sorted by localized title, so the order of the menu depends on the language. The sort is
    // stable, so equal titles keep the provider's order.
    std::stable_sort(types.begin(), types.end(), [](const DetailsSectionType &a, const DetailsSectionType &b) {
        return platform::Collation::compare(a.title(), b.title(), Qt::CaseSensitive) < 0;
    });
    if (types.isEmpty())
        return;
    QStringList titles;
    // Built in step with the sorted types, so entry i of the sheet stands for types.at(i).
    for (const DetailsSectionType &type : types)
        titles.append(type.title());
    // The answer arrives later, when this controller may be gone; the guard then reads as null.
    // The types are captured by copy, so the index still refers to the list that was shown.
    QPointer<DetailsSectionsViewController> guard(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Select section to add:")), platform::localized(QStringLiteral("Cancel")), {},
        titles, this, view(), QRectF(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetViewController::styleByDevice(), [guard, types](qint64 index) {
            if (!guard)
                return;
            const FVActionSheetViewController *sheet = guard->m_currentActionSheet;
            // Drops cancelling and any other answer that is not one of the entries. The range test
            // then protects at(), which requires a valid index.
            if (!FVActionSheetViewController::choseOtherButton(sheet, index) || index < 0 || index >= types.size())
                return;
            guard->addDetailsSection(types.at(index));
        });
}

void DetailsSectionsViewController::addDetailsSection(DetailsSectionType sectionType)
{
    // Built with the same mode 1 that setItem() uses. If the provider makes no section, the table
    // is left alone and only the button is refreshed.
    if (const DetailsSectionPtr section = m_detailsContentProvider.makeDetailsSection(sectionType, 1)) {
        // Taken before the insertion, so it is both the end position and the new row: with three
        // sections, n is 3 and the new row is 3.
        const int n = int(m_detailsContentProvider.detailsSections().size());
        m_detailsContentProvider.insertSection(section, n);
        tableView()->beginUpdates();
        tableView()->insertRowsAtIndexPaths({platform::IndexPath(0, n)}, platform::TableView::RowAnimation::Automatic);
        tableView()->endUpdates();
    }
    updateAddButton();
}

void DetailsSectionsViewController::resetToDefaultsDidTap()
{
    if (DetailsContentConfigurator *configurator = m_detailsContentProvider.configurator()) {
        // The new types must be in the configurator before the content is generated from it. The
        // item kind comes from the configurator, not from m_item.
        configurator->setSectionsTypes(DetailsSectionType::defaultSectionsTypes(configurator->itemType()));
        m_detailsContentProvider.generateDetailsTableContentWithMode(1, false, false);
    }
    tableView()->reloadData();
    updateAddButton();
}

void DetailsSectionsViewController::doneButtonDidTap()
{
    if (DetailsContentConfigurator *configurator = m_detailsContentProvider.configurator()) {
        // apply() has to precede saving, or the edits made in the table would be missing from what
        // is saved.
        configurator->apply(m_detailsContentProvider.detailsSections());
        configurator->saveConfiguration();
    }
    // Told last, since the delegate may close this screen, and told even when there was no
    // configurator to save.
    if (DetailsSectionsViewControllerDelegate *delegate = m_delegate.get())
        delegate->detailsSectionsViewControllerDidFinish(this);
}
