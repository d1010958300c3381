/*
 * Fills and runs the settings table of the remote control. The sections come from m_sections,
 * which loadTableSettings rebuilds from the current settings, while the server rows are read from
 * the shared tracker on each request and never kept here. The enable switch and deletions write
 * only to the shared settings or the tracker; the table then follows through the two notifications
 * observed in viewDidLoad. Outside edit mode a row for adding follows the last server, so that row
 * and the table's editing flag have to change together. Adding and editing a server happen in
 * editor pages pushed on the navigation stack.
 */
#include "remote-ui/RemoteSettings.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "remote-ui/DuneAddServer.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/MediaCenterAddServer.h"
#include "settings/RemoteControlSettings.h"
#include "settings/Toolbox.h"
#include "shell/RemoteScreens.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// Sections are looked up by these ids because their numbers shift: the options are section 2 while
// the feature is on and section 1 while it is off. serversSection() in the header repeats the
// "sservers" literal, so the two must stay equal.
const QString settingsPageEnabledSection = QStringLiteral("senabled");
const QString settingsPageServersSection = QStringLiteral("sservers");
const QString settingsPageOptionsSection = QStringLiteral("ssettings");

FVRemoteDevicesTracker &settingsPageTracker()
{
    return FVRemoteDevicesTracker::sharedTracker();
}

RemoteControlSettings &settingsPageDefaults()
{
    return RemoteControlSettings::shared();
}

// Row numbers of the servers section are positions in this list, not in remoteServers(), which may
// hold more entries. Each call asks the tracker again, so a caller that checks a row and then
// reads it keeps one copy for both.
RemoteModelList settingsPageRows()
{
    return settingsPageTracker().remoteServersWithoutDuplicates();
}

// Types 0, 1 and 2 share one logo. A type without a logo, such as 4, gives an empty string, which
// leaves the cell without an image.
QString settingsPageLogo(quint64 type)
{
    if (type <= 2)
        return QStringLiteral("RemoteWmcLogo");
    if (type == 3)
        return QStringLiteral("RemoteBridgeLogo");
    if (type == 5)
        return QStringLiteral("RemoteDuneLogo");
    return {};
}

} // namespace

RemoteSettings::RemoteSettings(QObject *parent) : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
}

RemoteSettings::~RemoteSettings() = default;

// The check keeps the first factory when this is called again. The factory builds a new page for
// each request, so pages share no state of their own.
void RemoteSettings::registerScreen()
{
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(storyboardIdentifier))
        registry.registerController(storyboardIdentifier, [] { return new RemoteSettings; });
}

// The menu gets the first try and its success ends the call. The push looks the page up under the
// identifier that registerScreen uses, and nothing is pushed if none comes back.
void RemoteSettings::openFromScreen(platform::ViewController *screen)
{
    if (openRemoteSettingsInMenu())
        return;
    platform::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    if (auto *page = platform::Registry::shared().make<RemoteSettings>(storyboardIdentifier))
        navigation->pushViewController(page, true);
}

// The order here is the order of the buttons in the chooser, and addServerPressed turns a button
// index back into the type at the same place: index 1 is type 5 and index 2 is type 3.
QVariantList RemoteSettings::remoteOptions() const
{
    return {QVariantMap{{QStringLiteral("name"), platform::localized(QStringLiteral("%1 for WMC")).arg(QStringLiteral("Filvano"))},
                        {QStringLiteral("remoteType"), 0}},
            QVariantMap{{QStringLiteral("name"), platform::localized(QStringLiteral("Dune Player"))},
                        {QStringLiteral("remoteType"), 5}},
            QVariantMap{{QStringLiteral("name"), platform::localized(QStringLiteral("Compatible Remote Bridge"))},
                        {QStringLiteral("remoteType"), 3}}};
}

void RemoteSettings::viewDidLoad()
{
    // Both handlers return early until the view is loaded, so a notification that arrives during
    // the setup below does not touch a half-built table.
    auto &center = platform::NotificationCenter::defaultCenter();
    m_tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteServerDidChangeNotification, nullptr,
                                       [this](const platform::Notification &n) { serversDidChange(n.userInfo); }));
    m_tokens.append(center.addObserver(RemoteControlSettings::remoteEnabledDidChangeNotification, nullptr,
                                       [this](const platform::Notification &) { remoteEnabledDidChange(); }));
    FVBaseTableViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Remote Control")));
    // The button reads the table's state at the moment of the press, so the same action both
    // starts and ends editing. It must exist before updateEditButton, which would otherwise put
    // nothing in the bar.
    m_editButton = new platform::BarButtonItem(platform::localized(QStringLiteral("Edit")), platform::BarButtonItem::Style::Plain,
                                               [this](platform::BarButtonItem *) { setEditing(!tableView()->isEditing(), true); },
                                               this);
    updateEditButton();
    // didSelectRowAtIndexPath opens a server's editor only in edit mode, so taps have to count as
    // selections there too.
    tableView()->setAllowsSelectionDuringEditing(true);
    // The section list is empty until this runs, and numberOfSections would report 0 to the reload
    // that follows.
    loadTableSettings();
    tableView()->reloadData();
    applicationThemeDidChange();
}

void RemoteSettings::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Shows the bar again if the screen before this one had it hidden; the Edit button sits in it.
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
}

void RemoteSettings::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::remoteSettings);
}

// Has to run after each change of the enabled setting or of the editing state, because the button
// follows neither by itself.
void RemoteSettings::updateEditButton()
{
    // With the feature off there are no server rows to edit, so the button leaves the bar. The
    // object stays in m_editButton and comes back when the feature is turned on.
    navigationItem()->setRightBarButtonItem(settingsPageDefaults().isRemoteEnabled() ? m_editButton : nullptr);
    if (m_editButton)
        m_editButton->setTitle(platform::localized(tableView()->isEditing() ? QStringLiteral("Done") : QStringLiteral("Edit")));
}

// Rebuilds only the lists and leaves the table alone. A caller with a table on screen must tell it
// about the difference, as remoteEnabledDidChange does.
void RemoteSettings::loadTableSettings()
{
    m_sections = {settingsPageEnabledSection};
    if (settingsPageDefaults().isRemoteEnabled())
        m_sections.append(settingsPageServersSection);
    m_sections.append(settingsPageOptionsSection);
    m_enabledRows = {QStringLiteral("rEnabled")};
    m_settingsRows = {QStringLiteral("rBonjour"), QStringLiteral("rJump")};
}

int RemoteSettings::numberOfSections(platform::TableView *)
{
    return int(m_sections.size());
}

// An unknown id, including the empty one for a section out of range, falls through to the options'
// count.
int RemoteSettings::numberOfRowsInSection(platform::TableView *tableView, int section)
{
    const QString id = m_sections.value(section);
    if (id == settingsPageEnabledSection)
        return int(m_enabledRows.size());
    // The extra row is the one for adding, shown only outside edit mode. With 3 servers the
    // section has 4 rows, and 3 while editing. setEditing has to insert or delete exactly this row
    // to match.
    if (id == settingsPageServersSection)
        return int(settingsPageRows().size()) + (tableView->isEditing() ? 0 : 1);
    return int(m_settingsRows.size());
}

QString RemoteSettings::titleForFooterInSection(platform::TableView *, int section)
{
    if (m_sections.value(section) != settingsPageOptionsSection)
        return {};
    return platform::localized(QStringLiteral("If you enable remote on playback, the device will automatically jump to the "
                                              "remote control section when you start playback of a title"));
}

// The options' footer takes three lines on a phone.
std::optional<double> RemoteSettings::heightForFooterInSection(platform::TableView *, int section)
{
    // Tests for the same section as titleForFooterInSection, so the fixed height goes only to the
    // footer that has text.
    if (m_sections.value(section) != settingsPageOptionsSection)
        return std::nullopt;
    return Toolbox::isIPad() ? 48.0 : 66.0;
}

platform::TableViewCell *RemoteSettings::cellForRowAtIndexPath(platform::TableView *tableView,
                                                               const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        // Background and font are set once, on creation, and stay with the cell when it is reused.
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, applicationTheme());
        cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    }
    // A reused cell still carries what its last row put in it, such as a switch, a logo or the
    // disabled text colour. Everything a branch below may set is reset first, so each branch sets
    // only what it needs.
    cell->textLabel()->setTextColor(themeColor(ThemeKey::MainTitleColor));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->setEditingAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->setAccessoryView(nullptr);
    cell->imageView()->setImage({});
    cell->textLabel()->setText({});
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);

    const QString section = m_sections.value(indexPath.section());
    const bool enabled = settingsPageDefaults().isRemoteEnabled();
    const bool tablet = Toolbox::isIPad();
    const auto makeSwitch = [](bool on, std::function<void(bool)> changed) {
        auto *control = new platform::Switch;
        // The state is set before the action is added, so giving the switch its first value cannot
        // write the setting back.
        control->setOn(on);
        control->addAction(platform::Control::ValueChanged, [changed](platform::Control *sender) {
            changed(static_cast<platform::Switch *>(sender)->isOn());
        });
        return control;
    };
    if (section == settingsPageEnabledSection) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Enabled")));
        // The action only stores the setting. Sections, Edit button and options are brought up to
        // date in remoteEnabledDidChange, which also covers a change made elsewhere.
        m_remoteEnabledSwitch = makeSwitch(enabled, [](bool on) { settingsPageDefaults().setIsRemoteEnabled(on); });
        cell->setAccessoryView(m_remoteEnabledSwitch);
    } else if (section == settingsPageServersSection) {
        const RemoteModelList list = settingsPageRows();
        // Rows below the server count are servers and the one after them is the row for adding.
        // With 3 servers, rows 0 to 2 show servers and row 3 adds one.
        if (indexPath.row() < list.size()) {
            const RemoteModel &server = list.at(indexPath.row());
            cell->textLabel()->setText(server.name());
            const QString logo = settingsPageLogo(server.remoteType());
            if (!logo.isEmpty())
                cell->imageView()->setImage(
                    platform::Image::named(logo).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
            // The arrow belongs to edit mode alone, since a tap on a server opens its editor only
            // then.
            cell->setEditingAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        } else {
            cell->textLabel()->setText(platform::localized(QStringLiteral("Add host or player")));
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        }
    } else {
        const QString row = m_settingsRows.value(indexPath.row());
        platform::Switch *control = nullptr;
        if (row == QLatin1String("rBonjour")) {
            cell->textLabel()->setText(platform::localized(tablet ? QStringLiteral("Automatically detect servers")
                                                                  : QStringLiteral("Detect servers")));
            control = makeSwitch(settingsPageDefaults().isBonjourEnabled(), [](bool on) { settingsPageDefaults().setIsBonjourEnabled(on); });
        } else {
            cell->textLabel()->setText(platform::localized(tablet ? QStringLiteral("Open Remote Control after playback")
                                                                  : QStringLiteral("Remote on Playback")));
            control = makeSwitch(platform::SettingsStore::standard().value(jumpToRemoteKey).toBool(), [](bool on) {
                platform::SettingsStore::standard().setValue(jumpToRemoteKey, on);
                platform::SettingsStore::standard().synchronize();
            });
        }
        // The options stay visible with the feature off, but greyed and locked. That is why
        // remoteEnabledDidChange reloads this section even though its rows stay the same.
        control->setEnabled(enabled);
        if (!enabled)
            cell->textLabel()->setTextColor(themeColor(ThemeKey::TableViewDisabledTitleColor));
        cell->setAccessoryView(control);
    }
    return cell;
}

bool RemoteSettings::canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // serversSection() is -1 while the feature is off, so no real section matches it here or in
    // the methods below.
    return indexPath.section() == serversSection() && indexPath.row() < settingsPageRows().size() && tableView()->isEditing();
}

bool RemoteSettings::canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return indexPath.section() == serversSection();
}

platform::TableViewCell::EditingStyle RemoteSettings::editingStyleForRowAtIndexPath(platform::TableView *,
                                                                                    const platform::IndexPath &indexPath)
{
    // The bounds test must stand before list.at() below, which requires a valid row. The row for
    // adding has the index list.size() and so gets no editing style.
    const RemoteModelList list = settingsPageRows();
    if (indexPath.section() != serversSection() || indexPath.row() >= list.size() || !tableView()->isEditing())
        return platform::TableViewCell::EditingStyle::None;
    // Targets found by Bonjour go when their announcement goes.
    const quint64 type = list.at(indexPath.row()).remoteType();
    return type == 1 || type == 2 ? platform::TableViewCell::EditingStyle::None : platform::TableViewCell::EditingStyle::Delete;
}

// Takes the server out of the tracker but deletes no table row itself. The row goes when the
// tracker's change notification reaches serversDidChange; deleting it here as well would count it
// twice.
void RemoteSettings::commitEditingStyle(platform::TableView *, platform::TableViewCell::EditingStyle style,
                                        const platform::IndexPath &indexPath)
{
    if (style != platform::TableViewCell::EditingStyle::Delete || indexPath.section() != serversSection())
        return;
    const RemoteModelList list = settingsPageRows();
    if (indexPath.row() < list.size())
        settingsPageTracker().removeServers({list.at(indexPath.row())});
}

platform::IndexPath RemoteSettings::targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *,
                                                                             const platform::IndexPath &,
                                                                             const platform::IndexPath &proposed)
{
    // Servers stay within their own section: a drop proposed in another one, above or below, lands
    // on the first server row.
    if (proposed.section() != serversSection())
        return platform::IndexPath::forRow(0, serversSection());
    return proposed;
}

// Applies a move made in the shown list to the tracker's full list. The two may differ in length,
// so the row numbers are first turned into servers and these are then looked up in the full list.
void RemoteSettings::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from, const platform::IndexPath &to)
{
    if (from.row() == to.row() || settingsPageTracker().remoteServers().size() <= 1)
        return;
    const RemoteModelList list = settingsPageRows();
    if (from.row() >= list.size() || to.row() >= list.size())
        return;
    // Read before the order changes, because the tracker is told the current server by index and
    // the same index may mean another device afterwards.
    const std::optional<RemoteModel> current = settingsPageTracker().currentServer();
    const RemoteModel moved = list.at(from.row());
    const RemoteModel onto = list.at(to.row());
    RemoteModelList all = settingsPageTracker().remoteServers();
    // Taken before the removal, which makes it right in both directions. In A, B, C, moving A onto
    // C gives 2, and inserting at 2 in B, C yields B, C, A. Moving C onto A gives 0 and yields C,
    // A, B.
    const qsizetype at = all.indexOf(onto);
    all.removeOne(moved);
    // The bound turns a lookup that failed with -1 into 0 and keeps the position within the list,
    // which is one shorter after a removal.
    all.insert(qBound<qsizetype>(0, at, all.size()), moved);
    settingsPageTracker().setRemoteServers(all);
    if (current) {
        // The current index counts in this expanded list, which includes bridge devices, so it
        // cannot be worked out from the rows on this page.
        const RemoteModelList expanded = settingsPageTracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
        for (qsizetype i = 0; i < expanded.size(); ++i)
            if (expanded.at(i).isSameDevice(*current)) {
                settingsPageTracker().setCurrentServerIndex(i);
                // The first match wins. If no entry is the same device, the index is left as it
                // was.
                break;
            }
    }
}

void RemoteSettings::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() != serversSection())
        return;
    const RemoteModelList list = settingsPageRows();
    // Beyond the servers lies only the row for adding. Leaving here also keeps list.at() below
    // within its range.
    if (indexPath.row() >= list.size()) {
        if (!tableView->isEditing())
            addServerPressed();
        return;
    }
    if (tableView->isEditing())
        editServer(list.at(indexPath.row()));
}

void RemoteSettings::addServerPressed()
{
    if (m_currentActionSheet) {
        // The field is cleared before the old sheet is dismissed, so it no longer names a sheet on
        // its way out.
        FVActionSheetViewController *open = m_currentActionSheet;
        m_currentActionSheet = nullptr;
        open->dismissWithClickedButtonIndex(open->cancelButtonIndex(), false);
    }
    QStringList names;
    QList<int> types;
    // Names and types are filled in step, so a button's index is also the index of its type.
    for (const QVariant &option : remoteOptions()) {
        names.append(option.toMap().value(QStringLiteral("name")).toString());
        types.append(option.toMap().value(QStringLiteral("remoteType")).toInt());
    }
    // The sheet may answer after this page is gone, so the callback holds a guarded pointer
    // instead of relying on this.
    QPointer<RemoteSettings> self(this);
    auto *sheet = new FVActionSheetViewController(
        platform::localized(QStringLiteral("Select remote type")), platform::localized(QStringLiteral("Cancel")), QString(),
        names, FVActionSheetMode::FVActionSheetModeDefault, [self, types](qint64 index) {
            if (!self)
                return;
            self->m_currentActionSheet = nullptr;
            // An index outside the types adds nothing; with three options only 0 to 2 pass.
            if (index >= 0 && index < types.size())
                self->addServerOfType(types.at(index));
        });
    m_currentActionSheet = sheet;
    // On the tablet the chooser points at the row that asked; without it on screen, at the
    // part of the list that shows.
    platform::TableView *table = tableView();
    const platform::IndexPath addRow(serversSection(), int(settingsPageRows().size()));
    const QRectF rowRect = table->cellForRowAtIndexPath(addRow) ? table->rectForRowAtIndexPath(addRow) : table->bounds();
    sheet->showFromController(this, table, rowRect, true);
}

// The editors' titles and Done buttons leave a phone's bar no room for "Remote Control" as the
// back button's title: the title would be cut.
void RemoteSettings::useShortBackTitle()
{
    navigationItem()->setBackBarButtonItem(new platform::BarButtonItem(platform::localized(QStringLiteral("Servers")),
                                                                       platform::BarButtonItem::Style::Plain, {}, this));
}

void RemoteSettings::addServerOfType(int type)
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Set before the push, so the editor's back button has the short title from the start.
    useShortBackTitle();
    if (type == 0 || type == 3)
        navigation->pushViewController(new MediaCenterAddServer(std::nullopt, type), true);
    else if (type == 5)
        navigation->pushViewController(new DuneAddServer(std::nullopt), true);
}

// Here types 1 and 2 are accepted too, as a listed server can have them although the chooser does
// not offer them. Type 4, or one above 5, opens no editor.
void RemoteSettings::editServer(const std::optional<RemoteModel> &server)
{
    platform::NavigationController *navigation = navigationController();
    if (!server || !navigation)
        return;
    const quint64 type = server->remoteType();
    useShortBackTitle();
    if (type <= 3)
        navigation->pushViewController(new MediaCenterAddServer(server, int(type)), true);
    else if (type == 5)
        navigation->pushViewController(new DuneAddServer(server), true);
}

void RemoteSettings::setEditing(bool editing, bool animated)
{
    platform::TableView *table = tableView();
    // Without this a repeated call would delete or insert the row for adding a second time, and
    // the table's rows would no longer match numberOfRowsInSection.
    if (table->isEditing() == editing)
        return;
    // The flag changes first because numberOfRowsInSection depends on it: by the time the row
    // change below is applied, the new count is already in force.
    table->setEditing(editing, animated);
    const int section = serversSection();
    if (section >= 0) {
        // The row for adding comes right after the servers, so its index equals their number both
        // when it goes and when it returns.
        const platform::IndexPath addRow = platform::IndexPath::forRow(int(settingsPageRows().size()), section);
        table->beginUpdates();
        if (editing)
            table->deleteRowsAtIndexPaths({addRow}, platform::TableView::RowAnimation::Fade);
        else
            table->insertRowsAtIndexPaths({addRow}, platform::TableView::RowAnimation::Fade);
        table->endUpdates();
    }
    updateEditButton();
}

// Turns the row numbers in the notification into table changes. They must be positions in the list
// settingsPageRows gives, since the row count is read from there. The row for adding is not among
// them and stays last.
void RemoteSettings::serversDidChange(const QVariantMap &userInfo)
{
    const QVariantList inserted = userInfo.value(QStringLiteral("inserted")).toList();
    const QVariantList deleted = userInfo.value(QStringLiteral("deleted")).toList();
    const int section = serversSection();
    // With the feature off the section does not exist, and its rows are read afresh when it comes
    // back.
    if ((inserted.isEmpty() && deleted.isEmpty()) || section < 0 || !isViewLoaded())
        return;
    QList<platform::IndexPath> insertPaths;
    QList<platform::IndexPath> deletePaths;
    for (const QVariant &row : inserted)
        insertPaths.append(platform::IndexPath::forRow(row.toInt(), section));
    for (const QVariant &row : deleted)
        deletePaths.append(platform::IndexPath::forRow(row.toInt(), section));
    platform::TableView *table = tableView();
    table->beginUpdates();
    table->insertRowsAtIndexPaths(insertPaths, platform::TableView::RowAnimation::Fade);
    table->deleteRowsAtIndexPaths(deletePaths, platform::TableView::RowAnimation::Fade);
    table->endUpdates();
}

void RemoteSettings::remoteEnabledDidChange()
{
    if (!isViewLoaded())
        return;
    if (m_remoteEnabledSwitch)
        m_remoteEnabledSwitch->setOn(settingsPageDefaults().isRemoteEnabled());
    // Goes straight to the table instead of through setEditing, which would also insert the row
    // for adding in a section about to be removed. It stands before updateEditButton so that the
    // title returns to "Edit".
    if (!settingsPageDefaults().isRemoteEnabled() && tableView()->isEditing())
        tableView()->setEditing(false, false);
    updateEditButton();
    // The old list must be kept before loadTableSettings replaces it, as the table changes are the
    // difference between the two.
    const QStringList before = m_sections;
    loadTableSettings();
    QList<int> inserted;
    QList<int> deleted;
    // Inserted sections are numbered in the new list and deleted ones in the old. Turning the
    // feature on inserts section 1; turning it off deletes section 1.
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (!before.contains(m_sections.at(i)))
            inserted.append(int(i));
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!m_sections.contains(before.at(i)))
            deleted.append(int(i));
    platform::TableView *table = tableView();
    table->beginUpdates();
    table->insertSections(inserted, platform::TableView::RowAnimation::Fade);
    table->deleteSections(deleted, platform::TableView::RowAnimation::Fade);
    // The options are reloaded by their old number, 1 when the feature was off and 2 when it was
    // on, to lock or unlock their switches.
    table->reloadSections({int(before.indexOf(settingsPageOptionsSection))}, platform::TableView::RowAnimation::Fade);
    table->endUpdates();
}
