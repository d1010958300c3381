/*
 * Shows a grouped table form that adds a remote server or edits a known one. Edits go into
 * m_newServer, a working copy, while m_oldServer keeps the entry as it was so that the tracker can
 * be told what to replace. loadTableSettings() decides which sections and rows exist, and the
 * table callbacks look them up by string id rather than by fixed index. Add and Save pass
 * validateData() first and then hand the copy to the shared FVRemoteDevicesTracker.
 * finishWithError() ends both paths, either closing the form or leaving it open with an error.
 */
#include "remote-ui/MediaCenterAddServer.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/UnplacedViews.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/NetHost.h"
#include "settings/ErrorAlert.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <cstdlib>

namespace {

// Section ids held in m_sections. A section's index is its place in that list, so code that needs
// an index looks it up with indexOf() instead of assuming one.
const QString editorSettingsSection = QStringLiteral("settings");
const QString editorExtendersSection = QStringLiteral("extenders");
const QString editorWakeOnLanSection = QStringLiteral("wakeOnLan");
const QString editorBridgeDevicesSection = QStringLiteral("bridgeDevices");

FVRemoteDevicesTracker &mediaCenterEditorTracker()
{
    return FVRemoteDevicesTracker::sharedTracker();
}

// True when each character of the text occurs in the allowed set. Empty text passes, since there
// is nothing to reject.
bool editorOnlyFrom(const QString &text, const QString &allowed)
{
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

} // namespace

// Starts the working copy from the given server or, without one, from a blank model with the type
// and a default port filled in. The type must lie in 0 to 3; qFatal ends the program otherwise,
// because the sections and the checks depend on it.
MediaCenterAddServer::MediaCenterAddServer(const std::optional<RemoteModel> &server, int remoteType, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_oldServer(server), m_remoteType(remoteType)
{
    if (remoteType < 0 || remoteType > 3) {
        qFatal("Wrong remote type");
    }
    if (server) {
        m_newServer = *server;
    } else {
        m_newServer.setRemoteType(quint64(remoteType));
        // Type 3 has a default port of its own. The other types start at mediaCenterPort, which
        // selectExtender() later shifts by the chosen row.
        m_newServer.setPort(remoteType == 3 ? RemoteModel::bridgePort : RemoteModel::mediaCenterPort);
    }
    // One empty slot for each of the five field tags. A tag is used directly as the index here, so
    // the list must stay as long as the highest tag plus one.
    for (int i = 0; i < 5; ++i)
        m_textFields.append(nullptr);
}

MediaCenterAddServer::~MediaCenterAddServer()
{
    // The switch is created without a parent and is put into a view only when a cell takes it as
    // its accessory, so it is handed to the helper for views that were not placed.
    platform::deleteUnplacedViews({m_wakeOnLanSwitch});
}

// The order matters: loadTableSettings() reads the switch to decide whether the timeout row
// exists, so the switch has to be created and set from the model before it. The theme call comes
// last and reloads the table with freshly coloured fields.
void MediaCenterAddServer::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(44);
    m_wakeOnLanSwitch = new platform::Switch;
    m_wakeOnLanSwitch->setOn(m_newServer.isWakeOnLanEnabled());
    m_wakeOnLanSwitch->addAction(platform::Control::ValueChanged,
                                 [this](platform::Control *) { wakeOnLanEnabledSwitchChanged(); });
    createToolbarButtons();
    loadTableSettings();
    tableView()->reloadData();
    applicationThemeDidChange();
}

// The navigation bar is shown again here because the buttons that save or add live in it. The
// keyboard observers are registered at each appearance and given up in viewWillDisappear(), so a
// covered form doesn't react to another screen's keyboard.
void MediaCenterAddServer::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    auto &center = platform::NotificationCenter::defaultCenter();
    m_keyboardTokens = {
        center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                           [this](const platform::Notification &n) { keyboardWillChange(true, n.userInfo); }),
        center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                           [this](const platform::Notification &n) { keyboardWillChange(false, n.userInfo); })};
}

// The rows stay reachable above the keyboard; the edited one moves to the top.
void MediaCenterAddServer::keyboardWillChange(bool showing, const QVariantMap &userInfo)
{
    // The end frame is converted into this view's coordinates before its height is used. A
    // keyboard 300 points high gives a bottom inset of 300, and hiding it gives 0.
    const QRectF frame = userInfo.value(platform::Keyboard::frameEndUserInfoKey()).toRectF();
    const double duration = userInfo.value(platform::Keyboard::animationDurationUserInfoKey()).toDouble();
    const double bottom = showing ? view()->convertRectFrom(frame, nullptr).height() : 0;
    platform::TableView *table = tableView();
    platform::View::animate(duration, [table, bottom] {
        // Only the bottom edge is replaced; the other insets are read back and kept as they were.
        QMarginsF inset = table->contentInset();
        inset.setBottom(bottom);
        table->setContentInset(inset);
    });
    // Scrolling comes after the inset is set, since without the extra room below, the last rows
    // could not move up to the top. m_selectedIndexPath is set by textFieldDidBeginEditing() and
    // may still be invalid if no field in the table has been edited.
    if (showing && m_selectedIndexPath.isValid())
        table->scrollToRowAtIndexPath(m_selectedIndexPath, platform::TableView::ScrollPosition::Top, false);
}

void MediaCenterAddServer::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::mediaCenterAddServer);
}

void MediaCenterAddServer::viewWillDisappear(bool animated)
{
    FVBaseTableViewController::viewWillDisappear(animated);
    m_keyboardTokens.clear();
}

// Emptying the slots makes textField() build new fields during the reload. Their text comes back
// from m_newServer, which works because textFieldDidChange() stores each edit of a table field at
// once.
void MediaCenterAddServer::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // The fields are made again in the new colours.
    for (auto &field : m_textFields)
        field = nullptr;
    if (isViewLoaded())
        tableView()->reloadData();
}

// Builds the bar for the server's type. When editing, types 1 and 2 get "Reset name" and types 0
// and 3 get the trash button; a new server gets neither, as there is nothing yet to reset or
// remove.
void MediaCenterAddServer::createToolbarButtons()
{
    m_buttons.clear();
    // Without this the left items would take the place of the back button, which is the way out
    // without saving.
    navigationItem()->setLeftItemsSupplementBackButton(true);
    m_buttons.append(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this));
    const quint64 type = m_newServer.remoteType();
    if (isEditingServer() && (type == 1 || type == 2))
        m_buttons.append(new platform::BarButtonItem(platform::localized(QStringLiteral("Reset name")),
                                                     platform::BarButtonItem::Style::Plain,
                                                     [this](platform::BarButtonItem *) { resetPressed(); }, this));
    if (isEditingServer() && (type == 0 || type == 3)) {
        m_trashButton = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Trash,
                                                    [this](platform::BarButtonItem *) { removePressed(); }, this);
        // Kept in m_trashButton as well, because removePressed() anchors the action sheet to it on
        // an iPad.
        m_buttons.append(m_trashButton);
    }
    auto *done = new platform::BarButtonItem(
        platform::localized(isEditingServer() ? QStringLiteral("Save") : QStringLiteral("Add")),
        platform::BarButtonItem::Style::Done, [this](platform::BarButtonItem *) {
            if (isEditingServer())
                savePressed();
            else
                addPressed();
        },
        this);
    m_buttons.append(done);
    navigationItem()->setLeftBarButtonItems(m_buttons);
}

// Rebuilds the section and row lists from the type and the switch. Types 0 to 2 have name and
// address rows, the extenders and Wake On Lan; type 3 adds a port row and, only when editing, the
// bridge devices. It changes the lists alone, so the caller must reload the table or insert and
// delete the matching rows.
void MediaCenterAddServer::loadTableSettings()
{
    m_sections = {editorSettingsSection};
    m_settingsRows = {QStringLiteral("hostName"), QStringLiteral("hostIp")};
    m_wakeOnLanRows.clear();
    if (m_remoteType <= 2) {
        m_sections << editorExtendersSection << editorWakeOnLanSection;
        m_wakeOnLanRows << QStringLiteral("wakeOnLanEnabled");
        // The timeout row exists only while the switch is on. This is the difference that
        // wakeOnLanEnabledSwitchChanged() turns into a row animation.
        if (m_wakeOnLanSwitch && m_wakeOnLanSwitch->isOn())
            m_wakeOnLanRows << QStringLiteral("wakeOnLanTimeout");
    } else {
        if (isEditingServer())
            m_sections << editorBridgeDevicesSection;
        m_settingsRows << QStringLiteral("hostPort");
    }
}

// Creates a field on first use and returns the same one afterwards, so table reloads don't replace
// a field that is being edited. A tag outside the slots gives null.
platform::TextField *MediaCenterAddServer::textField(int tag)
{
    if (tag < 0 || tag >= m_textFields.size())
        return nullptr;
    if (!m_textFields[tag]) {
        auto *field = new platform::TextField;
        setupTextField(field, tag);
        m_textFields[tag] = field;
    }
    return m_textFields[tag];
}

// Gives a field its look, its handlers and its starting text from m_newServer. The tag is what the
// delegate methods later use to tell the fields apart, so it must be set for each field, including
// the one in the Mac address prompt.
void MediaCenterAddServer::setupTextField(platform::TextField *field, int tag)
{
    field->setTag(tag);
    field->setTextColor(themeColor(ThemeKey::MainTitleColor));
    field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    field->setDelegate(this);
    field->addAction(platform::Control::EditingChanged,
                     [this](platform::Control *sender) { textFieldDidChange(static_cast<platform::TextField *>(sender)); });
    switch (tag) {
    case NameField:
        field->setText(m_newServer.name());
        break;
    case IpField:
        field->setText(m_newServer.ipAdres());
        field->setKeyboardType(platform::TextField::KeyboardType::ASCIICapable);
        // Address and port can be typed only for a new server. When editing they are shown but
        // locked, and the disabled colour replaces the one set above.
        field->setEnabled(!isEditingServer());
        if (isEditingServer())
            field->setTextColor(themeColor(ThemeKey::TableViewDisabledTitleColor));
        break;
    case PortField:
        field->setText(QString::number(m_newServer.port()));
        field->setKeyboardType(platform::TextField::KeyboardType::ASCIICapable);
        field->setEnabled(!isEditingServer());
        if (isEditingServer())
            field->setTextColor(themeColor(ThemeKey::TableViewDisabledTitleColor));
        break;
    case MacField:
        field->setText(m_newServer.macAdres());
        break;
    case TimeoutField:
        field->setText(QString::number(m_newServer.timeout()));
        field->setKeyboardType(platform::TextField::KeyboardType::ASCIICapable);
        break;
    default:
        break;
    }
}

// Filters each edit before it reaches the field; whether the finished value is usable is decided
// later in validateData(). An empty replacement is a deletion and always passes.
bool MediaCenterAddServer::textFieldShouldChangeCharacters(platform::TextField *field, int, int length,
                                                           const QString &replacement)
{
    if (replacement.isEmpty())
        return true;
    const QChar first = replacement.at(0);
    switch (field->tag()) {
    case IpField:
        return first.isDigit() || first == QLatin1Char('.');
    case PortField:
    case TimeoutField:
        return first.isDigit();
    case MacField:
        // Computes the length after the edit and allows at most 17 characters, which is six pairs
        // of digits and five colons. With 17 present, typing one more gives 18 and is refused,
        // while replacing one selected character gives 17 + 1 - 1 = 17 and passes.
        return field->text().size() + replacement.size() - length < 18
            && editorOnlyFrom(replacement, QStringLiteral("0123456789abcdefABCDEF:"));
    default:
        return true;
    }
}

bool MediaCenterAddServer::textFieldShouldReturn(platform::TextField *field)
{
    field->resignFirstResponder();
    return false;
}

// Finds the row of the edited field by testing the cells, since a field knows only its tag. The
// result is used when the keyboard appears. The field of the Mac address prompt lies in no cell,
// so the earlier path then stays.
void MediaCenterAddServer::textFieldDidBeginEditing(platform::TextField *field)
{
    for (int s = 0; s < numberOfSections(tableView()); ++s)
        for (int r = 0; r < numberOfRowsInSection(tableView(), s); ++r) {
            platform::TableViewCell *cell = tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(r, s));
            if (cell && field->isDescendantOf(cell))
                m_selectedIndexPath = platform::IndexPath::forRow(r, s);
        }
}

// Adds the colons while a Mac address is typed. Typing A, then B, gives "AB:" and a remembered
// length of 3; typing C next gives "AB:C".
QString MediaCenterAddServer::formatMacAddress(const QString &text)
{
    // Text that did not grow is returned untouched. Otherwise deleting the colon of "AB:" would
    // put it straight back, and the user could never delete past it.
    if (text.size() <= m_previousLength) {
        m_previousLength = int(text.size());
        return text;
    }
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    QString joined;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        joined.append(digits.at(i));
        if (i % 2 == 1)
            joined.append(QLatin1Char(':'));
    }
    // A twelfth digit also gets a colon after it, making 18 characters; cutting at 17 drops that
    // last one.
    joined = joined.left(17).toUpper();
    m_previousLength = int(joined.size());
    return joined;
}

// Copies each edit into m_newServer so that the model, not the field, holds the current value.
// Text that is not a number, such as an emptied port field, becomes 0, which validateData() tests
// for.
void MediaCenterAddServer::textFieldDidChange(platform::TextField *field)
{
    switch (field->tag()) {
    case NameField:
        m_newServer.setName(field->text());
        break;
    case IpField:
        m_newServer.setIpAdres(field->text());
        break;
    case PortField:
        m_newServer.setPort(field->text().toLongLong());
        break;
    case TimeoutField:
        m_newServer.setTimeout(field->text().toLongLong());
        break;
    case MacField: {
        // The Mac address is only formatted here. It reaches the model when the prompt's OK button
        // finds it valid. The text is set again only if formatting changed it.
        const QString formatted = formatMacAddress(field->text());
        if (formatted != field->text())
            field->setText(formatted);
        break;
    }
    default:
        break;
    }
}

// --- Table ----------------------------------------------------------------------------------------

int MediaCenterAddServer::numberOfSections(platform::TableView *)
{
    return int(m_sections.size());
}

int MediaCenterAddServer::numberOfRowsInSection(platform::TableView *, int section)
{
    const QString id = m_sections.value(section);
    if (id == editorSettingsSection)
        return int(m_settingsRows.size());
    if (id == editorExtendersSection)
        return int(mediaCenterEditorTracker().extenders().size());
    if (id == editorWakeOnLanSection)
        return int(m_wakeOnLanRows.size());
    // One row more than there are devices, for the refresh row at the end: three devices give four
    // rows, and a missing list gives one.
    if (id == editorBridgeDevicesSection)
        return int(m_newServer.bridgeDevices() ? m_newServer.bridgeDevices()->size() : 0) + 1;
    return 0;
}

QString MediaCenterAddServer::titleForHeaderInSection(platform::TableView *, int section)
{
    const QString id = m_sections.value(section);
    if (id == editorExtendersSection)
        return platform::localized(QStringLiteral("Type"));
    if (id == editorWakeOnLanSection)
        return platform::localized(QStringLiteral("Wake On Lan"));
    if (id == editorBridgeDevicesSection)
        return platform::localized(QStringLiteral("Bridge Devices"));
    return {};
}

// Builds a new cell each time, with no reuse identifier, because it holds one particular text
// field that must not turn up in a reused cell for another row. The field itself comes from
// textField() and outlives the cell.
platform::TableViewCell *MediaCenterAddServer::fieldCell(const QString &label, int tag)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, {}, applicationTheme());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
    auto *title = new platform::Label(platform::localized(label));
    title->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setFont(NamedFonts::tableViewTitleFont());
    const bool disabled = isEditingServer() && (tag == IpField || tag == PortField);
    title->setTextColor(themeColor(disabled ? ThemeKey::TableViewDisabledDetailColor : ThemeKey::MainDetailColor));
    platform::TextField *field = textField(tag);
    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(field);
    // Label 87 points wide, the field after it with 4 points between.
    cell->contentView()->setLayoutHooks({}, [content = cell->contentView(), title, field] {
        const QRectF bounds = content->bounds();
        title->setFrame(QRectF(8, 0, 87, bounds.height()));
        // In a cell 320 points wide the field starts at 99 and is 320 - 99 - 8 = 213 wide. The
        // lower limit of 0 avoids a negative width while the cell has not been given its size.
        field->setFrame(QRectF(8 + 87 + 4, 0, qMax(0.0, bounds.width() - 8 - 87 - 4 - 8), bounds.height()));
    });
    return cell;
}

platform::TableViewCell *MediaCenterAddServer::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath)
{
    const QString section = m_sections.value(indexPath.section());
    if (section == editorSettingsSection) {
        const QString row = m_settingsRows.value(indexPath.row());
        if (row == QLatin1String("hostName"))
            return fieldCell(QStringLiteral("Name"), NameField);
        if (row == QLatin1String("hostIp"))
            return fieldCell(QStringLiteral("IP Address"), IpField);
        return fieldCell(QStringLiteral("Port"), PortField);
    }
    // Only the timeout row is a field cell. The row with the switch goes on to the reusable cells
    // below.
    if (section == editorWakeOnLanSection && m_wakeOnLanRows.value(indexPath.row()) == QLatin1String("wakeOnLanTimeout"))
        return fieldCell(QStringLiteral("Timeout"), TimeoutField);

    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, applicationTheme());
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themeColor(ThemeKey::MainTitleColor));
    // A reused cell may come from any of the sections below, so its accessory, image, selection
    // style and text colour are set back first. Otherwise a checkmark or the switch could show up
    // in the wrong row.
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->setAccessoryView(nullptr);
    cell->imageView()->setImage({});
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    if (section == editorWakeOnLanSection) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Enabled")));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setAccessoryView(m_wakeOnLanSwitch);
    } else if (section == editorExtendersSection) {
        cell->textLabel()->setText(mediaCenterEditorTracker().extenders().value(indexPath.row()));
        // The chosen extender is stored as its row number in the tracker's list, so the order of
        // that list gives the stored value its meaning.
        const bool checked = indexPath.row() == m_newServer.extender();
        if (checked)
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::Checkmark);
        // The extender can't be changed for an existing server, which didSelectRowAtIndexPath()
        // enforces; here the rows only show it, with the unchosen ones dimmed.
        if (isEditingServer()) {
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            if (!checked)
                cell->textLabel()->setTextColor(themeColor(ThemeKey::TableViewDisabledTitleColor));
        }
    } else if (section == editorBridgeDevicesSection) {
        const RemoteModelList devices = m_newServer.bridgeDevices() ? *m_newServer.bridgeDevices() : RemoteModelList();
        if (indexPath.row() < devices.size()) {
            const RemoteModel &device = devices.at(indexPath.row());
            cell->textLabel()->setText(device.name());
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            if (device.type() == RemoteType::RemoteTypeBridgeDevice)
                cell->imageView()->setImage(platform::Image::named(QStringLiteral("RemoteDuneLogo"))
                                                .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        } else {
            cell->textLabel()->setText(platform::localized(QStringLiteral("Refresh bridge devices")));
        }
    }
    return cell;
}

void MediaCenterAddServer::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QString section = m_sections.value(indexPath.section());
    if (section == editorExtendersSection && !isEditingServer()) {
        // Only the last row of the bridge section reacts to a tap, as that is the refresh row; the
        // device rows above it are for display.
        selectExtender(indexPath.row());
    } else if (section == editorBridgeDevicesSection && indexPath.row() == numberOfRowsInSection(tableView, indexPath.section()) - 1) {
        refreshBridgeDevices();
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

// Each extender has its own port, counted up from mediaCenterPort: row 2 gives mediaCenterPort +
// 2. Only the extender section is reloaded, to move the checkmark.
void MediaCenterAddServer::selectExtender(int index)
{
    m_newServer.setExtender(index);
    m_newServer.setPort(RemoteModel::mediaCenterPort + index);
    if (m_textFields.value(PortField))
        m_textFields[PortField]->setText(QString::number(m_newServer.port()));
    if (isViewLoaded())
        tableView()->reloadSections({int(m_sections.indexOf(editorExtendersSection))}, platform::TableView::RowAnimation::None);
}

// Asks the tracker for the current bridge devices and animates the difference. The answer may come
// after the form is closed, hence the guarded pointer. On an error the old list and its rows stay.
void MediaCenterAddServer::refreshBridgeDevices()
{
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Reloading")));
    QPointer<MediaCenterAddServer> self(this);
    mediaCenterEditorTracker().reloadBridgeDevicesForServer(m_newServer, [self](const RemoteModelList &devices, const platform::Error &error) {
        if (!self)
            return;
        ProgressView::removeFromView(self->view());
        if (!error.isNull()) {
            ErrorAlert::showInAlertView(error);
            return;
        }
        // The old list is copied before it is replaced, since the comparison needs both. The model
        // must hold the new list before the table update ends, because the table then asks for the
        // row count again.
        const RemoteModelList before = self->m_newServer.bridgeDevices() ? *self->m_newServer.bridgeDevices() : RemoteModelList();
        self->m_newServer.setBridgeDevices(devices);
        const int section = int(self->m_sections.indexOf(editorBridgeDevicesSection));
        QList<platform::IndexPath> gone;
        QList<platform::IndexPath> added;
        // Removed rows are numbered by the old list and added rows by the new one, as a batch
        // update expects. Going from A, B to B, C deletes row 0 and inserts row 1.
        for (qsizetype i = 0; i < before.size(); ++i)
            if (!devices.contains(before.at(i)))
                gone.append(platform::IndexPath::forRow(int(i), section));
        for (qsizetype i = 0; i < devices.size(); ++i)
            if (!before.contains(devices.at(i)))
                added.append(platform::IndexPath::forRow(int(i), section));
        platform::TableView *table = self->tableView();
        table->beginUpdates();
        table->deleteRowsAtIndexPaths(gone, platform::TableView::RowAnimation::Fade);
        table->insertRowsAtIndexPaths(added, platform::TableView::RowAnimation::Fade);
        table->endUpdates();
    });
}

// Keeps the model and the rows in step with the switch. Turning it on fills in a missing Mac
// address and timeout; turning it off sets the timeout to 0, so a value typed earlier is replaced
// by 120 when it is turned on again.
void MediaCenterAddServer::wakeOnLanEnabledSwitchChanged()
{
    if (!m_sections.contains(editorWakeOnLanSection))
        return;
    const bool on = m_wakeOnLanSwitch->isOn();
    m_newServer.setIsWakeOnLanEnabled(on);
    if (on) {
        // The lookup needs a valid address and does not overwrite a Mac address already present.
        // If it finds nothing, the field stays empty and validateData() asks for it later.
        if (m_newServer.macAdres().isEmpty() && StringCustoms::isIPAddress(m_newServer.ipAdres())) {
            const QString mac = NetHost::macAdressForHostWithIp(m_newServer.ipAdres());
            if (!mac.isEmpty())
                m_newServer.setMacAdres(mac);
        }
        if (m_newServer.timeout() == 0) {
            m_newServer.setTimeout(120);
            textField(TimeoutField)->setText(QStringLiteral("120"));
        }
    } else {
        m_newServer.setTimeout(0);
    }
    // Copied first because loadTableSettings() rebuilds the list. Switching on then finds the
    // timeout row at index 1 in the new list only and inserts it; switching off finds it in the
    // old one only and deletes it.
    const QStringList before = m_wakeOnLanRows;
    loadTableSettings();
    const int section = int(m_sections.indexOf(editorWakeOnLanSection));
    QList<platform::IndexPath> added;
    QList<platform::IndexPath> gone;
    for (qsizetype i = 0; i < m_wakeOnLanRows.size(); ++i)
        if (!before.contains(m_wakeOnLanRows.at(i)))
            added.append(platform::IndexPath::forRow(int(i), section));
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!m_wakeOnLanRows.contains(before.at(i)))
            gone.append(platform::IndexPath::forRow(int(i), section));
    platform::TableView *table = tableView();
    table->beginUpdates();
    table->insertRowsAtIndexPaths(added, platform::TableView::RowAnimation::Fade);
    table->deleteRowsAtIndexPaths(gone, platform::TableView::RowAnimation::Fade);
    table->endUpdates();
    if (!added.isEmpty())
        table->scrollToRowAtIndexPath(added.last(), platform::TableView::ScrollPosition::Bottom, true);
}

// --- Validation and actions ---------------------------------------------------------------------

void MediaCenterAddServer::showInvalid(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(message), QString())->show();
}

// Checks the working copy and stops at the first problem, telling the user about it. Nothing is
// sent to the tracker unless it returns true.
bool MediaCenterAddServer::validateData()
{
    if (m_newServer.name().isEmpty()) {
        showInvalid(QStringLiteral("Please, enter server name"));
        return false;
    }
    if (!StringCustoms::isIPAddress(m_newServer.ipAdres())) {
        showInvalid(QStringLiteral("Please, enter valid IP address"));
        return false;
    }
    // A Mac address and a timeout are required only while Wake On Lan is on, and only for the
    // types that have that section.
    if (m_remoteType <= 2 && m_wakeOnLanSwitch && m_wakeOnLanSwitch->isOn()) {
        if (!StringCustoms::isMacAdress(m_newServer.macAdres())) {
            // The length left from an earlier prompt must be cleared. If it were still 17, the
            // first characters typed now would count as a deletion and get no colons.
            m_previousLength = 0;
            CustomAlertController *prompt = CustomAlertController::makeWithTitle(
                platform::localized(QStringLiteral("Please, enter valid Mac address")), QString(), QList<AlertAction>{});
            platform::TextField *field = prompt->addTextField([this](platform::TextField *f) {
                setupTextField(f, MacField);
                // The alert's field is white in every theme: the light theme's text reads on it.
                f->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, FVThemeManager::whiteTheme));
            });
            QPointer<MediaCenterAddServer> self(this);
            QPointer<platform::TextField> input(field);
            prompt->addAction({platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel, {}});
            prompt->addAction({platform::localized(QStringLiteral("OK")), AlertAction::Style::Default,
                               [self, input](const AlertAction &) {
                                   // The button runs after validateData() has returned, so both
                                   // the form and the field may be gone by then. An invalid entry
                                   // leaves the model unchanged, and the next Save or Add asks
                                   // again.
                                   if (self && input && StringCustoms::isMacAdress(input->text()))
                                       self->m_newServer.setMacAdres(input->text());
                               }});
            m_macPrompt = prompt;
            prompt->show();
            // The result is false even if the user goes on to enter a valid address, because the
            // prompt does not block. Save or Add has to be pressed once more.
            return false;
        }
        if (m_newServer.timeout() == 0) {
            showInvalid(QStringLiteral("Please, enter timeout value"));
            return false;
        }
    }
    if (m_remoteType == 3 && m_newServer.port() == 0) {
        showInvalid(QStringLiteral("Please, enter port value"));
        return false;
    }
    // A port past the last one would only fail later as an address never set.
    if (m_newServer.port() < 0 || m_newServer.port() > 65535) {
        showInvalid(QStringLiteral("Please, enter a valid port (1 to 65535)"));
        return false;
    }
    return true;
}

// Common end of adding, saving and resetting. A null error means success and closes the form;
// otherwise the form stays open with the edits intact, so the user can try again.
void MediaCenterAddServer::finishWithError(const platform::Error &error)
{
    ProgressView::removeFromView(view());
    if (!error.isNull()) {
        ErrorAlert::showInAlertView(error);
        return;
    }
    if (navigationController())
        navigationController()->popViewController(true);
}

void MediaCenterAddServer::addPressed()
{
    if (!validateData())
        return;
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Connecting...")));
    QPointer<MediaCenterAddServer> self(this);
    mediaCenterEditorTracker().addServer(m_newServer, [self](const platform::Error &error) {
        if (self)
            self->finishWithError(error);
    });
}

// Types 0 and 3 are replaced in one step, name included. The other types take two steps, as their
// new name goes through a separate request.
void MediaCenterAddServer::savePressed()
{
    if (!validateData() || !m_oldServer)
        return;
    const quint64 type = m_newServer.remoteType();
    if (type == 0 || type == 3) {
        mediaCenterEditorTracker().replaceServer(*m_oldServer, m_newServer);
        finishWithError({});
        return;
    }
    // The other settings are stored under the old name first. The new name is passed on only
    // through renameBonjourServer(), and an unchanged name skips that request.
    RemoteModel keptName = m_newServer;
    keptName.setName(m_oldServer->name());
    mediaCenterEditorTracker().replaceServer(*m_oldServer, keptName);
    if (m_newServer.name() == m_oldServer->name()) {
        finishWithError({});
        return;
    }
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Connecting...")));
    QPointer<MediaCenterAddServer> self(this);
    mediaCenterEditorTracker().renameBonjourServer(m_newServer, [self](const platform::Error &error) {
        if (self)
            self->finishWithError(error);
    });
}

// Unlike Save, this neither validates the form nor calls replaceServer(); it only asks the tracker
// to reset the name.
void MediaCenterAddServer::resetPressed()
{
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Connecting...")));
    QPointer<MediaCenterAddServer> self(this);
    mediaCenterEditorTracker().resetNameForBonjourServer(m_newServer, [self](const platform::Error &error) {
        if (self)
            self->finishWithError(error);
    });
}

void MediaCenterAddServer::removePressed()
{
    // A second tap on the trash button closes the open sheet as if cancelled. The member is
    // cleared before the dismissal, so the sheet's handler finds null and removes nothing.
    if (m_actionSheet) {
        FVActionSheetViewController *open = m_actionSheet;
        m_actionSheet = nullptr;
        open->dismissWithClickedButtonIndex(open->cancelButtonIndex(), true);
        return;
    }
    QPointer<MediaCenterAddServer> self(this);
    auto *sheet = new FVActionSheetViewController(
        platform::localized(QStringLiteral("Are you sure?")), platform::localized(QStringLiteral("Cancel")),
        platform::localized(QStringLiteral("Delete")), {}, FVActionSheetMode::FVActionSheetModeDefault,
        [self](qint64 index) {
            if (!self)
                return;
            FVActionSheetViewController *sheet = self->m_actionSheet;
            self->m_actionSheet = nullptr;
            // Only the destructive button goes on to the removal. The original entry is the one
            // removed, not the working copy, which may hold unsaved edits.
            if (!sheet || index != sheet->destructiveButtonIndex() || !self->m_oldServer)
                return;
            mediaCenterEditorTracker().removeServers({*self->m_oldServer});
            if (self->navigationController())
                self->navigationController()->popViewController(true);
        });
    m_actionSheet = sheet;
    // On an iPad the sheet is attached to the trash button; elsewhere, or without that button, it
    // is shown from the whole view.
    if (Toolbox::isIPad() && m_trashButton)
        sheet->showFromController(this, m_trashButton, true);
    else
        sheet->showFromController(this, view(), view()->bounds(), true);
}
