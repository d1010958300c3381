/*
 * Shows the saved filters and sets which conditions the collection applies. Two pieces of state
 * move together: the active condition map in the collection list and the selected filter's uuid in
 * the user defaults. Taps change these and then run the callback. Edits of the saved list go
 * through changeSavedFilters, which rereads the stored list, changes it, replaces m_filters and
 * saves; the upload follows. The selection is kept as a uuid, not a position, so it survives
 * reordering and lists merged in the meantime.
 */
#include "filters/FiltersController.h"
#include "filters/FiltersScreen.h"

#include "collection/FilterModel.h"
#include "database/VOVovazuduZeridav.h"
#include "filters/FiltersChooser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "ui/services/LockForEditing.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/ConfConstants.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <algorithm>

const QString FiltersController::parentalSection = QStringLiteral("parental");
const QString FiltersController::topSection = QStringLiteral("top_section");
const QString FiltersController::checkedSection = QStringLiteral("checked");
const QString FiltersController::filtersSection = QStringLiteral("filters");
// Sits in the active map beside the filter conditions but is switched by its own row. Code that
// swaps one filter for another therefore has to carry it across.
const QString FiltersController::checkedKey = QStringLiteral("_checked");

namespace {

// FiltersChooser reads the same settings key when it looks for a free name, so the two have to
// agree.
const QString allFiltersKey = QStringLiteral("all_filters");
const QString noFiltersRow = QStringLiteral("no_filters");
const QString quickFilterRow = QStringLiteral("quick_filter");
const QString checkedFilterRow = QStringLiteral("checked_filter");
const QString clearCheckedRow = QStringLiteral("clear_checked");

FiltersController::ParentalPincodeChecker &pincodeChecker()
{
    // Built on first use, so a checker can be installed before any screen exists and does not
    // depend on the order of static initialization.
    static FiltersController::ParentalPincodeChecker checker;
    return checker;
}

VOVovazuduZeridav &catalogue()
{
    return VOVovazuduZeridav::sharedManager();
}

UserDefaultsManager &defaults()
{
    return UserDefaultsManager::sharedManager();
}

QString uuidOf(const QVariant &filter)
{
    return filter.toMap().value(FilterModel::uuidKey).toString();
}

} // namespace

FiltersController::FiltersController(Callback callback, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_callback(std::move(callback)),
      m_filters(savedFilters())
{
    setShouldComputePreferredContentSize(true);
    // The notification can arrive after the screen is gone, so the handler holds a guarded
    // pointer. It does nothing before the view is loaded, since viewDidLoad loads the content
    // itself, and it is sent to the main queue because it reloads a table.
    QPointer<FiltersController> self(this);
    m_parentalToken = platform::NotificationCenter::defaultCenter().addObserver(
        ParentalControl::parentalLockChangedNotification, nullptr,
        [self](const platform::Notification &) {
            if (self && self->isViewLoaded())
                self->loadContent();
        },
        &platform::DispatchQueue::main());
}

void FiltersController::setParentalPincodeChecker(ParentalPincodeChecker checker)
{
    // Applies to all instances, as the checker is static. An empty function brings back the
    // built-in passcode prompt.
    pincodeChecker() = std::move(checker);
}

void FiltersController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // In edit mode a tap on a filter opens its editor, which needs selection to remain possible.
    tableView()->setAllowsSelectionDuringEditing(true);
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    setTitle(platform::localized(QStringLiteral("Filters")));
    updateEditButton();
    // Comes after the data source and delegate are set, because it ends with a reload of the
    // table.
    loadContent();
    applicationThemeDidChange();
}

void FiltersController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionFilters);
}

void FiltersController::updateEditButton()
{
    // The button's action captures the mode it was built for, so setEditing has to call this after
    // each switch. A stale button would ask for the mode already in force, and setEditing would
    // ignore it.
    const bool editing = isEditing();
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        editing ? platform::BarButtonItem::SystemItem::Done : platform::BarButtonItem::SystemItem::Edit,
        [this, editing](platform::BarButtonItem *) { setEditing(!editing, true); }, this));
}

void FiltersController::loadContent()
{
    // Sections come and go: the parental one only while controls are enabled, the checked one only
    // while items are checked. Other code therefore looks a section up by its id and does not
    // assume a fixed number. m_filters is not reread here.
    m_sections.clear();
    if (catalogue().parental().parentalEnabled())
        m_sections << parentalSection;
    m_sections << topSection;
    m_topRows = {noFiltersRow, quickFilterRow};
    m_checkedRows = {checkedFilterRow, clearCheckedRow};
    if (!catalogue().favourites().checkedItems().isEmpty())
        m_sections << checkedSection;
    m_sections << filtersSection;
    tableView()->reloadData();
}

bool FiltersController::isEditing() const
{
    // The load test comes first, so a screen without a view answers false and its table is not
    // touched.
    return isViewLoaded() && const_cast<FiltersController *>(this)->tableView()->isEditing();
}

void FiltersController::setEditing(bool editing, bool animated)
{
    // Repeating the current mode would insert or delete the create row a second time, and the
    // table would no longer agree with the row count.
    if (editing == isEditing())
        return;
    // The table switches mode first because numberOfRowsInSection reads that mode and must already
    // report the new count when the row is inserted or deleted.
    tableView()->setEditing(editing, animated);
    const int section = sectionIndex(filtersSection);
    // The create row follows the last filter, so its row number equals the filter count: with 3
    // filters it is row 3.
    const QList<platform::IndexPath> createRow{platform::IndexPath(section, static_cast<int>(m_filters.size()))};
    if (editing)
        tableView()->deleteRowsAtIndexPaths(createRow, platform::TableView::RowAnimation::Fade);
    else
        tableView()->insertRowsAtIndexPaths(createRow, platform::TableView::RowAnimation::Fade);
    updateEditButton();
}

// --- the active filter dictionary and the selection ---

std::optional<QVariantMap> FiltersController::activeFilters()
{
    return catalogue().collectionList().collectionContentFilters();
}

void FiltersController::setActiveFilters(const QVariantMap &filters)
{
    // An empty map is stored as no map at all, so the "No filters" row can tell by the unset
    // optional that no condition applies.
    catalogue().collectionList().setCollectionContentFilters(filters.isEmpty() ? std::nullopt : std::optional(filters));
}

QVariantMap FiltersController::applied(const QVariantMap &filter)
{
    QVariantMap result;
    // Only the checked condition is taken from the current map. Other active conditions are left
    // behind, so choosing a filter replaces the previous one and does not narrow it further.
    const QVariantMap current = activeFilters().value_or(QVariantMap());
    if (current.contains(checkedKey))
        result.insert(checkedKey, current.value(checkedKey));
    const QVariantMap items = filter.value(FilterModel::filterItemsKey).toMap();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// Acts as a toggle: choosing the selected filter again switches it off, and choosing another one
// replaces it. An index outside the list, such as -1, just ends the selection. The checked
// condition is copied over at the start, so switching filters does not lose it.
void FiltersController::selectFilter(int index)
{
    const QVariantMap current = activeFilters().value_or(QVariantMap());
    QVariantMap result;
    if (current.contains(checkedKey))
        result.insert(checkedKey, current.value(checkedKey));
    if (index >= 0 && index < m_filters.size()) {
        const QVariantMap filter = m_filters.at(index).toMap();
        if (index == selectedFilterIndex()) {
            // By now result holds at most the checked condition, so this loop has an effect only
            // if the filter itself contains that key.
            const QVariantMap items = filter.value(FilterModel::filterItemsKey).toMap();
            for (auto it = items.constBegin(); it != items.constEnd(); ++it)
                result.remove(it.key());
            removeSelectedFilter();
        } else {
            result = applied(filter);
            updateSelectedFilterIndex(index);
        }
    } else {
        removeSelectedFilter();
    }
    setActiveFilters(result);
}

void FiltersController::clearFilters()
{
    // Unlike selectFilter(-1), this drops the checked condition too.
    catalogue().collectionList().setCollectionContentFilters(std::nullopt);
    removeSelectedFilter();
}

void FiltersController::performCallback()
{
    if (m_callback)
        m_callback();
}

void FiltersController::uploadPreferences()
{
    FVNetworkManager::sharedManager().preferenceDocuments().uploadFiltersPreferencesIfUnuploadedWithSilent(true);
}

QVariantList FiltersController::savedFilters()
{
    return defaults().defs().value(allFiltersKey).toList();
}

void FiltersController::saveFilters()
{
    defaults().defs().setValue(allFiltersKey, m_filters);
    defaults().defs().synchronize();
    // The flag is raised as part of each save, and callers start the upload only after the save,
    // so the upload finds the list marked as changed.
    defaults().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::filtersType, true);
}

bool FiltersController::selectedFilterExist() const
{
    // The test is for a null string, matching the QString() that removeSelectedFilter passes.
    return !defaults().selectedFilterUUID().isNull();
}

int FiltersController::indexOfUuid(const QString &uuid) const
{
    // A null uuid must not reach the loop, where it would compare equal to a filter that has no
    // uuid and select it by mistake.
    if (uuid.isNull())
        return -1;
    // Other platforms may write uuids in lower case.
    for (int index = 0; index < m_filters.size(); ++index)
        if (uuidOf(m_filters.at(index)).compare(uuid, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

int FiltersController::selectedFilterIndex() const
{
    return indexOfUuid(defaults().selectedFilterUUID());
}

void FiltersController::updateSelectedFilterIndex(int index)
{
    // The -1 that indexOfUuid returns for a missing filter leaves the stored selection as it is;
    // ending a selection takes removeSelectedFilter.
    if (index >= 0 && index < m_filters.size())
        defaults().setSelectedFilterUUID(uuidOf(m_filters.at(index)));
}

void FiltersController::removeSelectedFilter()
{
    defaults().setSelectedFilterUUID(QString());
}

void FiltersController::changeSavedFilters(const std::function<void(QVariantList &stored)> &change)
{
    // The change is made to the stored list and not to m_filters, because the stored one may have
    // changed while this screen was open. m_filters then takes the merged result, so positions
    // found before the call may be wrong after it; callers remember uuids instead.
    QVariantList stored = savedFilters();
    change(stored);
    m_filters = stored;
    saveFilters();
}

// --- row actions ---

void FiltersController::parentalPressed()
{
    // While the lock is off, a tap switches it on again without asking for the passcode.
    if (catalogue().parental().parentalDeactivated()) {
        catalogue().parental().setParentalDeactivated(false);
        return;
    }
    // Anchor for the prompt: a 1 by 1 area at the left edge, halfway down the view.
    const QRectF rect(0, view()->bounds().height() / 2, 1, 1);
    if (pincodeChecker()) {
        pincodeChecker()(this, rect);
        return;
    }
    // A correct passcode switches the lock off for this run; the row then shows it.
    QPointer<FiltersController> self(this);
    LockForEditing::showParentalPincodeCheckerFrom(
        this, rect, view(),
        [self](int) {
            if (self)
                self->tableView()->reloadData();
        },
        0);
}

void FiltersController::showEditor(FiltersChooser *editor)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void FiltersController::newFilterPressed()
{
    QPointer<FiltersController> self(this);
    showEditor(new FiltersChooser(std::nullopt, true, [self](const QVariantMap &result) {
        if (!self || result.value(FilterModel::filterItemsKey).toMap().isEmpty())
            return;
        // Saved before it is selected, because selectFilter works on positions in m_filters. The
        // position is looked up by uuid afterwards, as the stored list may hold filters this
        // screen had not seen.
        self->changeSavedFilters([&result](QVariantList &stored) { stored.append(result); });
        self->selectFilter(self->indexOfUuid(uuidOf(result)));
        self->uploadPreferences();
        self->performCallback();
    }));
}

void FiltersController::filterPressed(const platform::IndexPath &indexPath)
{
    // Rows of the filter section and entries of m_filters share their numbering.
    selectFilter(indexPath.row());
    performCallback();
}

void FiltersController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString section = m_sections.value(indexPath.section());
    if (section == parentalSection) {
        parentalPressed();
    } else if (section == topSection) {
        if (m_topRows.value(indexPath.row()) == noFiltersRow) {
            clearFilters();
            performCallback();
            return;
        }
        QPointer<FiltersController> self(this);
        // Opened without a name field. Only the conditions of the result are used; its uuid and
        // placeholder are ignored and nothing enters the saved list.
        showEditor(new FiltersChooser(std::nullopt, false, [self](const QVariantMap &result) {
            const QVariantMap items = result.value(FilterModel::filterItemsKey).toMap();
            if (!self || items.isEmpty())
                return;
            QVariantMap filters = items;
            const QVariantMap current = activeFilters().value_or(QVariantMap());
            if (current.contains(checkedKey))
                filters.insert(checkedKey, current.value(checkedKey));
            setActiveFilters(filters);
            // Ending the selection moves the checkmark from a saved filter to the "Quick filter"
            // row.
            self->removeSelectedFilter();
            self->performCallback();
        }));
    } else if (section == checkedSection) {
        const QVariantMap current = activeFilters().value_or(QVariantMap());
        QVariantMap result = current;
        // The condition is taken out first and put back only if it was off, which makes "Display
        // checked" a toggle. "Clear checked" passes here as well and so leaves the condition off.
        result.remove(checkedKey);
        if (m_checkedRows.value(indexPath.row()) == checkedFilterRow) {
            if (!current.contains(checkedKey))
                result.insert(checkedKey, QVariantList{true});
        } else {
            catalogue().favourites().uncheckAllItems();
        }
        setActiveFilters(result);
        performCallback();
    } else if (indexPath.row() >= m_filters.size()) {
        // The row behind the last filter is the create row, present only outside edit mode.
        newFilterPressed();
    } else if (!tableView->isEditing()) {
        filterPressed(indexPath);
    } else {
        // A copy, because m_filters may be replaced while the editor is open.
        const QVariantMap source = m_filters.at(indexPath.row()).toMap();
        QPointer<FiltersController> self(this);
        showEditor(new FiltersChooser(source, true, [self, source](const QVariantMap &result) {
            if (!self || result.value(FilterModel::filterItemsKey).toMap().isEmpty())
                return;
            // The editor does not close itself on Done, and this path runs no callback that could
            // do so, hence the pop.
            if (platform::NavigationController *navigation = self->navigationController())
                navigation->popToViewController(self, true);
            const QString uuid = uuidOf(source);
            // Worked out before the list changes, while both positions refer to the same list. The
            // first test matters because a missing selection and a missing filter would both give
            // -1 and count as a match.
            const bool inForce = self->selectedFilterIndex() >= 0 && self->selectedFilterIndex() == self->indexOfUuid(uuid);
            self->changeSavedFilters([&](QVariantList &stored) {
                bool replaced = false;
                for (QVariant &filter : stored) {
                    if (uuidOf(filter).compare(uuid, Qt::CaseInsensitive) == 0) {
                        filter = result;
                        replaced = true;
                        break;
                    }
                }
                // Deleted elsewhere meanwhile: the edit brings it back rather than being lost.
                if (!replaced)
                    stored.append(result);
            });
            if (inForce) {
                // Storing the edited filter does not alter the conditions in use, so if it is the
                // selected one they are applied again.
                setActiveFilters(applied(result));
                self->updateSelectedFilterIndex(self->indexOfUuid(uuid));
            }
            self->uploadPreferences();
            self->tableView()->reloadData();
        }));
    }
}

// --- cells ---

int FiltersController::numberOfRowsInSection(platform::TableView *tableView, int section)
{
    const QString key = m_sections.value(section);
    if (key == parentalSection)
        return 1;
    if (key == topSection)
        return static_cast<int>(m_topRows.size());
    if (key == checkedSection)
        return static_cast<int>(m_checkedRows.size());
    // With 3 filters this gives 4 rows normally and 3 in edit mode, in step with the row that
    // setEditing inserts or deletes.
    return static_cast<int>(m_filters.size()) + (tableView->isEditing() ? 0 : 1);
}

platform::TableViewCell *FiltersController::cellForRowAtIndexPath(platform::TableView *,
                                                                  const platform::IndexPath &indexPath)
{
    using Accessory = platform::TableViewCell::AccessoryType;
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString section = m_sections.value(indexPath.section());
    const bool parental = section == parentalSection;
    // Only the parental row fills a detail label, so it alone uses the Value1 style.
    auto *cell = new FVBaseTableViewCell(parental ? platform::TableViewCell::CellStyle::Value1
                                                  : platform::TableViewCell::CellStyle::Default,
                                         QString(), theme);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    const std::optional<QVariantMap> active = activeFilters();
    auto checkmarkIf = [](bool on) { return on ? Accessory::Checkmark : Accessory::None; };
    QString title;
    Accessory accessory = Accessory::None;
    if (parental) {
        title = QStringLiteral("Parental Controls");
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
        cell->detailTextLabel()->setText(catalogue().parental().parentalDeactivated()
                                             ? platform::localized(QStringLiteral("Deactivated"))
                                             : catalogue().resourceLookups().getParentalRating(catalogue().parental().parentalMaxAllowed()));
    } else if (section == topSection) {
        const QString row = m_topRows.value(indexPath.row());
        if (row == noFiltersRow) {
            title = QStringLiteral("No filters");
            // Any active condition takes the checkmark away, the checked one included.
            accessory = checkmarkIf(!selectedFilterExist() && !active);
        } else {
            title = QStringLiteral("Quick filter");
            // Three things must hold: no saved filter is selected, a map is active, and it has
            // more than the checked condition. A map with only "_checked" gives false; with one
            // further condition it gives true.
            const bool quick = !selectedFilterExist() && active && !(active->size() == 1 && active->contains(checkedKey));
            accessory = quick ? Accessory::Checkmark : Accessory::DisclosureIndicator;
        }
    } else if (section == checkedSection) {
        const QString row = m_checkedRows.value(indexPath.row());
        if (row == checkedFilterRow) {
            title = QStringLiteral("Display checked");
            accessory = checkmarkIf(active && active->contains(checkedKey));
        } else {
            title = QStringLiteral("Clear checked");
        }
    } else if (indexPath.row() < m_filters.size()) {
        // Filter names are data, not translation keys, so this branch sets the label itself and
        // returns before the shared localized() call below.
        const QVariantMap filter = m_filters.at(indexPath.row()).toMap();
        const QString name = filter.value(FilterModel::filterNameKey).toString();
        cell->textLabel()->setText(name.isEmpty() ? filter.value(FilterModel::filterPlaceholderKey).toString() : name);
        // The checkmark follows the stored uuid and not the active conditions, so an equal quick
        // filter does not mark a saved one.
        cell->setAccessoryType(checkmarkIf(selectedFilterIndex() == indexPath.row()));
        cell->setEditingAccessoryType(Accessory::DisclosureIndicator);
        cell->setShowsReorderControl(true);
        return cell;
    } else {
        title = QStringLiteral("Create filter");
        accessory = Accessory::DisclosureIndicator;
    }
    cell->textLabel()->setText(platform::localized(title));
    cell->setAccessoryType(accessory);
    if (section == topSection || section == checkedSection)
        cell->setEditingAccessoryType(Accessory::DisclosureIndicator);
    return cell;
}

// --- editing ---

bool FiltersController::isFilterRow(const platform::IndexPath &indexPath) const
{
    // The upper bound excludes the create row, which shares this section. Deleting and moving both
    // depend on it before they index m_filters.
    return m_sections.value(indexPath.section()) == filtersSection && indexPath.row() >= 0
           && indexPath.row() < m_filters.size();
}

bool FiltersController::canEditRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    return tableView->isEditing() && isFilterRow(indexPath);
}

platform::TableViewCell::EditingStyle
FiltersController::editingStyleForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    return canEditRowAtIndexPath(tableView, indexPath) ? platform::TableViewCell::EditingStyle::Delete
                                                       : platform::TableViewCell::EditingStyle::None;
}

bool FiltersController::canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return isFilterRow(indexPath);
}

platform::IndexPath FiltersController::targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *,
                                                                                const platform::IndexPath &,
                                                                                const platform::IndexPath &proposed)
{
    // With 3 filters, rows 0 to 2 are accepted as they are. A drop behind them or in another
    // section goes to the first filter row.
    const int section = sectionIndex(filtersSection);
    if (proposed.section() == section && proposed.row() < m_filters.size())
        return proposed;
    return platform::IndexPath(section, 0);
}

void FiltersController::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                                           const platform::IndexPath &indexPath)
{
    if (style != platform::TableViewCell::EditingStyle::Delete || !isFilterRow(indexPath))
        return;
    // The uuids are taken before the change, since both positions refer to the list as it is now.
    const int inForce = selectedFilterIndex();
    const QString inForceUuid = inForce >= 0 ? uuidOf(m_filters.at(inForce)) : QString();
    const QString deleted = uuidOf(m_filters.at(indexPath.row()));
    // The list as it should look if nothing but this row goes; it serves to detect other changes
    // that came in with the stored list.
    QVariantList expected = m_filters;
    expected.removeAt(indexPath.row());
    changeSavedFilters([&deleted](QVariantList &stored) {
        // Each stored filter with this uuid is removed. If there were two, the result differs from
        // expected and the table is reloaded.
        stored.erase(std::remove_if(stored.begin(), stored.end(),
                                    [&deleted](const QVariant &filter) {
                                        return uuidOf(filter).compare(deleted, Qt::CaseInsensitive) == 0;
                                    }),
                     stored.end());
    });
    // Removing one row with animation fits only if exactly that row went. Had the stored list
    // gained a filter, 3 filters would still be 3 after the deletion, and the table's count would
    // not add up.
    if (m_filters == expected)
        tableView->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Fade);
    else
        tableView->reloadData();
    if (inForce >= 0) {
        // Deleting the selected filter also takes its conditions out of use, leaving only the
        // checked one. For any other filter the selection is looked up again by uuid, and nothing
        // is written if it is no longer there.
        if (inForceUuid.compare(deleted, Qt::CaseInsensitive) == 0)
            selectFilter(-1);
        else
            updateSelectedFilterIndex(indexOfUuid(inForceUuid));
    }
    uploadPreferences();
}

void FiltersController::moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from,
                                           const platform::IndexPath &to)
{
    // A lone filter has no other place to go, and the create row cannot be moved.
    if (m_filters.size() == 1 || !isFilterRow(from))
        return;
    const int inForce = selectedFilterIndex();
    const QString inForceUuid = inForce >= 0 ? uuidOf(m_filters.at(inForce)) : QString();
    const QString moved = uuidOf(m_filters.at(from.row()));
    // The neighbour it lands before, found again in the stored list by uuid.
    QVariantList shown = m_filters;
    // The target is held to the last index. Moving A to row 1 in [A, B, C] gives [B, A, C].
    shown.move(from.row(), std::min<qsizetype>(to.row(), shown.size() - 1));
    const int at = static_cast<int>(shown.indexOf(m_filters.at(from.row())));
    // In that example the neighbour is C. A filter that lands last has no neighbour, and the null
    // string then stands for the end of the list.
    const QString before = at + 1 < shown.size() ? uuidOf(shown.at(at + 1)) : QString();
    changeSavedFilters([&](QVariantList &stored) {
        QVariant filter;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (uuidOf(stored.at(i)).compare(moved, Qt::CaseInsensitive) == 0) {
                // Taken out before the target is searched, so the target is a position in the list
                // without it.
                filter = stored.takeAt(i);
                break;
            }
        }
        // Deleted from the stored list meanwhile: the move is given up, whereas an edit would
        // bring the filter back.
        if (!filter.isValid())
            return;
        // The end is the fallback when there is no neighbour or it is no longer stored. If the
        // stored list has become [X, A, B, C], taking out A leaves C at 2, and the result is [X,
        // B, A, C].
        qsizetype target = stored.size();
        for (qsizetype i = 0; i < stored.size(); ++i)
            if (!before.isNull() && uuidOf(stored.at(i)).compare(before, Qt::CaseInsensitive) == 0)
                target = i;
        stored.insert(target, filter);
    });
    // Looked up by uuid because the move may have shifted the selected filter, even when it was
    // not the one moved.
    if (inForce >= 0)
        updateSelectedFilterIndex(indexOfUuid(inForceUuid));
    uploadPreferences();
    // The table already shows the move; filters merged meanwhile need a reload.
    if (m_filters != shown)
        platform::DispatchQueue::main().async([table = QPointer<platform::TableView>(tableView)] {
            // The reload is queued so that it runs after this data source call has returned; the
            // table may be gone by then.
            if (table)
                table->reloadData();
        });
}

platform::ViewController *makeFiltersScreen(std::function<void()> done)
{
    // No parent is passed, so the receiver has to take charge of the object. done runs after taps
    // that change the active conditions and after a new filter, but not after editing, deleting or
    // moving a saved one.
    return new FiltersController(std::move(done));
}
