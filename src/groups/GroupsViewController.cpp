/*
 * Shows collection groups as table rows and turns the edits made in those rows into stored group
 * configurations. reloadGroups() builds a fresh list of row models from the database, the table
 * reads them by row index, and cell callbacks write typed names and hidden flags back into the
 * models. Nothing reaches the settings until applyGroupsChanges() compares each model with its
 * loaded values, so it has to run before the next reloadGroups(), which drops pending edits.
 * isEditMode() decides the bar button, the database query and the cells' options, so a change of
 * mode has to be followed by refreshing all three.
 */
#include "groups/GroupsViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "settings/ConfConstants.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"
#include "settings/SyncSettings.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

namespace {

const QString groupsCellIdentifierKey = ThemeKey::CellIdentifier;

// The type is checked strictly: a missing key or a number gives none instead of a converted text,
// so 12 does not become "12". An empty string is still a value, which lets callers tell "absent"
// from "empty".
std::optional<QString> groupEntryText(const QVariantMap &entry, const QString &key)
{
    const QVariant value = entry.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The first match wins and null entries are skipped. The result shares the object in the list, so
// a setter called on it changes that list's own element; applyGroupsChanges() relies on this when
// it edits its copies.
GroupConfigurationPtr configurationNamed(const GroupConfigurationList &configurations, const QString &serviceName)
{
    for (const GroupConfigurationPtr &configuration : configurations)
        if (configuration && configuration->serviceName() == serviceName)
            return configuration;
    return nullptr;
}

} // namespace

// customName is copied into m_customName and then moved into m_loadedCustomName. This works
// because members are initialised in declaration order and m_customName is declared first;
// swapping the two declarations would copy from a moved-from value.
GroupsViewController::GroupModel::GroupModel(QString serviceName, QString nameLocalized, QString originalNameLocalized,
                                             std::optional<QString> iconName, qint64 count,
                                             std::optional<QString> customName, bool isHidden, bool isVirtual)
    : m_serviceName(std::move(serviceName)), m_nameLocalized(std::move(nameLocalized)),
      m_originalNameLocalized(std::move(originalNameLocalized)), m_iconName(std::move(iconName)), m_count(count),
      m_customName(customName), m_isHidden(isHidden), m_isVirtual(isVirtual), m_loadedCustomName(std::move(customName)),
      m_loadedIsHidden(isHidden)
{
}

// The three required texts are dereferenced below, so the check has to come before the
// construction. Optional fields degrade quietly: without "count" the row shows 0, without "hidden"
// it is visible. Rows made here are not virtual; reloadGroups() builds the virtual one itself.
std::shared_ptr<GroupsViewController::GroupModel> GroupsViewController::GroupModel::fromGroupEntry(const QVariantMap &entry)
{
    const std::optional<QString> name = groupEntryText(entry, QStringLiteral("name"));
    const std::optional<QString> localized = groupEntryText(entry, QStringLiteral("name_localized"));
    const std::optional<QString> original = groupEntryText(entry, QStringLiteral("original_name_localized"));
    if (!name || !localized || !original)
        return nullptr;
    return std::make_shared<GroupModel>(*name, *localized, *original, groupEntryText(entry, QStringLiteral("icon_name")),
                                        entry.value(QStringLiteral("count")).toLongLong(),
                                        groupEntryText(entry, QStringLiteral("custom_name")),
                                        entry.value(QStringLiteral("hidden")).toBool(), false);
}

// The order of the entries is part of the name: "a", "b", "c" give "a_b_c", while another order
// gives a name that matches no configuration stored under the first. An entry without a name still
// adds an empty piece, and an empty list gives an empty string.
QString GroupsViewController::ownedRentedAndDigitalServiceName(const QVariantList &groupEntries)
{
    QStringList names;
    for (const QVariant &entry : groupEntries)
        names.append(entry.toMap().value(QStringLiteral("name")).toString());
    return names.join(QLatin1Char('_'));
}

GroupsViewController::GroupsViewController(QObject *parent) : FVBaseViewController(parent) {}

// The forced flag is tested first, so the answer is right even before the view exists. Otherwise
// the table's own editing state decides, and a view that is not loaded counts as not editing.
bool GroupsViewController::isEditMode() const
{
    if (m_forceEditing)
        return true;
    return isViewLoaded() && tableView() && tableView()->isEditing();
}

void GroupsViewController::setForceTableViewEditingState(bool force)
{
    m_forceEditing = force;
    // Before loading, recording the flag is enough: viewDidLoad() reads it when it fills the rows,
    // picks the bar button and sets the table's editing state.
    if (!isViewLoaded())
        return;
    setupBarButtonItems();
    reloadGroups();
    tableView()->reloadSections({0}, platform::TableView::RowAnimation::Automatic);
    tableView()->setEditing(force, true);
}

// Built from the same two parts as the identifiers registered in viewDidLoad(), here with the
// current theme. If the two formulas drift apart, dequeuing asks for an identifier that was not
// registered.
QString GroupsViewController::reuseIdentifier() const
{
    return GroupsTableViewCell::typeName + FVThemeManager::sharedManager().identifierForKey(groupsCellIdentifierKey);
}

void GroupsViewController::loadView()
{
    setView(new platform::View(QRectF(QPointF(), platform::Device::screenSize())));
}

// The table style is fixed at creation, so the popover flag has to be set before the view loads.
// Data source and delegate are this controller, whose row list starts empty and is filled further
// down by reloadGroups().
void GroupsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto *table = new platform::TableView(view()->bounds(), m_isPopoverStyle ? platform::TableView::Style::Plain
                                                                              : platform::TableView::Style::Grouped);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    setTableView(table);

    // Both themes' rows are registered, so the rows follow a theme change.
    const QString nib = GroupsTableViewCell::nibName();
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        const QString identifier =
            GroupsTableViewCell::typeName + FVThemeManager::sharedManager().identifierForKey(groupsCellIdentifierKey, theme);
        // The factory runs later, when the table needs a cell, so it captures the nib name by
        // value. A registered view of another type is deleted and replaced by a plain cell; when
        // nothing was made, the delete acts on null and does nothing.
        table->registerCell(identifier, [nib]() -> platform::TableViewCell * {
            platform::Registry &registry = platform::Registry::shared();
            platform::View *made = registry.hasView(nib) ? registry.makeView(nib) : nullptr;
            if (auto *cell = dynamic_cast<GroupsTableViewCell *>(made))
                return cell;
            delete made;
            return new GroupsTableViewCell;
        });
    }

    setupBarButtonItems();
    reloadGroups();
    // The two calls above already see a forced edit mode through m_forceEditing, so the table's
    // own state can follow them, without animation because nothing is on screen yet.
    table->setEditing(m_forceEditing, false);
    applicationThemeDidChange();
}

void GroupsViewController::setupBarButtonItems()
{
    // The button's closure can outlive this controller, so it holds a QPointer, which turns null
    // when the controller is destroyed, instead of a bare this.
    QPointer<GroupsViewController> self(this);
    if (isEditMode()) {
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
            [self](platform::BarButtonItem *) {
                if (self)
                    self->doneEditingButtonDidPress();
            }));
    } else if (m_showConfigureButton) {
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::Image::named(QStringLiteral("SettingsIcon")), platform::BarButtonItem::Style::Done,
            [self](platform::BarButtonItem *) {
                if (self)
                    self->editButtonDidPress();
            }));
    }
    // Otherwise the owner's own item stays.
}

// Replaces every row model, so names and flags not yet applied are lost. The table is not told:
// callers reload the section afterwards, because cell lookups index m_groups directly. The mode is
// read once at the top and steers both the query and the virtual row, so it must be settled before
// the call.
void GroupsViewController::reloadGroups()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const bool editing = isEditMode();
    const QVariantList entries = db.groups().getAllGroupsWithCount(editing, !editing, true);
    QList<GroupModelPtr> rows;
    // The virtual row appears in edit mode alone, and just when a configuration exists under the
    // joined name; otherwise there would be nothing to store its hidden flag in. It is added
    // before the database rows and so sits at row 0.
    if (m_showVirtual && editing) {
        const QString serviceName = ownedRentedAndDigitalServiceName(db.groups().getOwnedRentedAndDigitalDBGroups());
        if (const GroupConfigurationPtr configuration =
                configurationNamed(ListViewSettings::shared().groupsConfigurations(), serviceName)) {
            const QString name = platform::localized(QStringLiteral("Owned, Rented and Digital"));
            rows.append(std::make_shared<GroupModel>(serviceName, name, name, std::nullopt, 0, std::nullopt,
                                                     configuration->isHidden(), true));
        }
    }
    for (const QVariant &entry : entries)
        if (GroupModelPtr row = GroupModel::fromGroupEntry(entry.toMap()))
            rows.append(row);
    m_groups = rows;
}

platform::TableViewCell *GroupsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath)
{
    // A dequeued cell may have shown another row before, so the delegate, the options and the
    // accessory are set on each pass, including the explicit None that removes an old checkmark.
    auto *cell = ViewHelpers::dequeueReusableCell<GroupsTableViewCell>(tableView, indexPath, reuseIdentifier());
    const GroupModelPtr &model = m_groups.at(indexPath.row());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    cell->configure(*model, GroupsTableViewCellOptions{isEditMode(), model->isVirtual()});
    // The tick marks the current choice of the picker. It is left out while editing, where tapping
    // a row selects nothing.
    const bool ticked = m_choosedServiceName && *m_choosedServiceName == model->serviceName() && !m_forceEditing
                        && !tableView->isEditing();
    cell->setAccessoryType(ticked ? platform::TableViewCell::AccessoryType::Checkmark
                                  : platform::TableViewCell::AccessoryType::None);
    return cell;
}

// The nib name doubles as the layout test: when it equals the type name the normal height applies,
// otherwise the tablet height.
std::optional<double> GroupsViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return GroupsTableViewCell::nibName() == GroupsTableViewCell::typeName ? GroupsTableViewCell::rowHeight
                                                                          : GroupsTableViewCell::tabletRowHeight;
}

// Taps count in picker mode only. The row is checked against the list before it is used, and the
// callback receives the shared model itself, not a copy.
void GroupsViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    if (isEditMode() || indexPath.row() < 0 || indexPath.row() >= m_groups.size())
        return;
    if (m_selectionCallback)
        m_selectionCallback(m_groups.at(indexPath.row()));
}

// The table enters editing first because both following calls ask isEditMode(). In the opposite
// order the bar would keep its configure button and the rows would come from the picker's query.
void GroupsViewController::editButtonDidPress()
{
    tableView()->setEditing(true, true);
    setupBarButtonItems();
    reloadGroups();
    tableView()->reloadSections({0}, platform::TableView::RowAnimation::Automatic);
}

void GroupsViewController::doneEditingButtonDidPress()
{
    // In forced mode the owner decides what happens next, so the delegate is told and the
    // controller stays as it is: nothing is applied and editing does not end here.
    if (m_forceEditing) {
        if (m_delegate)
            m_delegate->groupsViewControllerDidFinishEditGroups(this);
        return;
    }
    // Applying comes first, since reloadGroups() below discards the edited models. Editing then
    // ends before the bar and the rows are rebuilt, so that both see picker mode.
    applyGroupsChanges();
    tableView()->setEditing(false, true);
    setupBarButtonItems();
    reloadGroups();
    tableView()->reloadSections({0}, platform::TableView::RowAnimation::Automatic);
}

void GroupsViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // Popped from its navigation stack: the stack no longer holds it. A popover closed from
    // outside leaves the stack as it was, and nothing is applied.
    platform::NavigationController *navigation = navigationController();
    // When another screen is merely pushed on top, the stack still contains this controller, so
    // the edits stay pending in the models and can be continued on return.
    const bool popped = navigation && !navigation->viewControllers().contains(this);
    if (popped && isEditMode())
        applyGroupsChanges();
}

// The row is looked up through the table on each call, because cells are reused and the list is
// replaced on reload. A cell the table does not currently place, or a row past the end, gives
// null, and the callers then ignore the event.
GroupsViewController::GroupModelPtr GroupsViewController::modelOfCell(GroupsTableViewCell *cell) const
{
    if (!tableView())
        return nullptr;
    const platform::IndexPath path = tableView()->indexPathForCell(cell);
    if (!path.isValid() || path.row() >= m_groups.size())
        return nullptr;
    return m_groups.at(path.row());
}

void GroupsViewController::groupsTableViewCellTextFieldEditingDidChange(GroupsTableViewCell *cell,
                                                                       platform::TextField *field)
{
    const GroupModelPtr model = modelOfCell(cell);
    if (!model)
        return;
    const QString text = field ? field->text() : QString();
    // An empty field means no custom name. A row loaded without one, typed to "A" and cleared
    // again is back at none, so customNameChanged() is false and nothing is written for it.
    model->setCustomName(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void GroupsViewController::groupsTableViewCellVisibilityButtonDidPress(GroupsTableViewCell *cell)
{
    const GroupModelPtr model = modelOfCell(cell);
    if (!model)
        return;
    qsizetype visible = 0;
    for (const GroupModelPtr &row : m_groups)
        if (!row->isHidden())
            ++visible;
    // A hidden row may always be shown; a visible one may be hidden only while another is visible.
    // With one visible row out of three, tapping that row leads to the alert, while tapping either
    // hidden row shows it.
    if (visible > 1 || model->isHidden()) {
        model->setIsHidden(!model->isHidden());
        tableView()->reloadRowsAtIndexPaths({tableView()->indexPathForCell(cell)},
                                            platform::TableView::RowAnimation::Automatic);
        return;
    }
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("You can not hide last visible group.")), {})
        ->show();
}

// Works in three stages: merge the edited rows into copies of the configurations, store and upload
// the result, then drop the collection list's grouping if it has just become hidden. It reads
// m_groups without resetting the loaded values.
void GroupsViewController::applyGroupsChanges()
{
    ListViewSettings &defaults = ListViewSettings::shared();
    // The stored objects are shared with the synchroniser's thread: change copies and store
    // them as a new list.
    GroupConfigurationList configurations;
    // Null entries are carried over unchanged, so the new list keeps the length and order of the
    // stored one.
    for (const GroupConfigurationPtr &configuration : defaults.groupsConfigurations())
        configurations.append(configuration ? configuration->copy() : configuration);

    bool changed = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const GroupModelPtr &row : m_groups) {
        const GroupConfigurationPtr configuration = configurationNamed(configurations, row->serviceName());
        // A row without a configuration is logged and skipped, and the remaining rows are still
        // applied.
        if (!configuration) {
            platform::logLine(QStringLiteral("Cann't find group configuration with service name: ") + row->serviceName());
            continue;
        }
        // Only what the user changed here is written, so values merged in by a synchronisation
        // since the rows were loaded are kept. The virtual group never carries a custom name.
        bool rowChanged = false;
        // The second condition clears a name stored for the virtual group even though its row was
        // not edited: with "Mine" stored and none in the row, the comparison below differs and the
        // name is removed.
        if (row->customNameChanged() || (row->isVirtual() && configuration->customName())) {
            // If a synchronisation has already brought the same value, the configuration is not
            // marked as changed. Loaded "A", typed "B" and now stored "B" writes nothing.
            if (configuration->customName() != row->customName()) {
                configuration->setCustomName(row->customName());
                rowChanged = true;
            }
        }
        if (row->hiddenChanged() && configuration->isHidden() != row->isHidden()) {
            configuration->setIsHidden(row->isHidden());
            rowChanged = true;
        }
        if (rowChanged) {
            configuration->setDataChanged(now);
            changed = true;
        }
    }
    // The flag and the new list are both saved before the upload is requested, so the upload
    // starts from the edited state. The list is stored and the upload requested even when no row
    // changed.
    if (!m_groups.isEmpty() && changed)
        SyncSettings::shared().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::groupsType, true);
    defaults.setGroupsConfigurations(configurations);
    FVNetworkManager::sharedManager().preferenceDocuments().uploadGroupsPreferencesIfUnuploadedWithSilent(true);

    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // The collection list may be grouped by the very groups that the virtual configuration stands
    // for. The joined name is compared against the edited copies, so hiding the group here takes
    // effect at once.
    if (const std::optional<QVariantList> grouping = db.collectionList().collectionContentGroups()) {
        const GroupConfigurationPtr shown = configurationNamed(configurations, ownedRentedAndDigitalServiceName(*grouping));
        if (shown && shown->isHidden())
            db.collectionList().setCollectionContentGroups(std::nullopt);
    }
}
