/*
 * Shows a form that adds a Dune player or edits a stored one: a name and an address in section 0,
 * the remote's layout in section 1. The two text fields are made once and shared by the cells,
 * while the chosen layout is kept as a row number and read again when Done is pressed. Done checks
 * the input, then either replaces the stored entry at once or asks the tracker to add a new
 * player, which finishes later in a callback. That callback may come after the screen has gone, so
 * it holds the screen and the overlay's host through guarded pointers.
 */
#include "remote-ui/DuneAddServer.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/UnplacedViews.h"
#include "platform/views/TableView.h"
#include "settings/ErrorAlert.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

FVRemoteDevicesTracker &duneEditorTracker()
{
    return FVRemoteDevicesTracker::sharedTracker();
}

} // namespace

DuneAddServer::DuneAddServer(const std::optional<RemoteModel> &server, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_server(server)
{
    // A stored layout above 2 is not taken over; the selection then keeps its initial value.
    if (server && server->duneRemoteConfigurationType() <= 2)
        m_selectedConfiguration = int(server->duneRemoteConfigurationType());
}

DuneAddServer::~DuneAddServer()
{
    // An add is still under way if the flag is held here. The flag came from addServer, and
    // setting it marks that add as abandoned; the callback resets the pointer, so a finished add
    // is not touched.
    if (m_pendingAdd)
        *m_pendingAdd = true;
    // Fields that never made it into a cell have no parent view to delete them.
    platform::deleteUnplacedViews({m_nameTextField, m_ipTextField});
}

void DuneAddServer::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(44);
    setTitle(platform::localized(QStringLiteral("Add Player")));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    // Does nothing if the table has already asked for its rows; otherwise the fields must exist
    // before the focus and the colours are set below.
    ensureFields();
    m_nameTextField->becomeFirstResponder();
    applicationThemeDidChange();
}

// The table asks for its rows as soon as it is made, before viewDidLoad.
void DuneAddServer::ensureFields()
{
    if (m_nameTextField)
        return;
    const auto setup = [this](platform::TextField *field) {
        field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
        field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
        field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
        field->setDelegate(this);
    };
    m_nameTextField = new platform::TextField;
    setup(m_nameTextField);
    m_ipTextField = new platform::TextField;
    setup(m_ipTextField);
    m_ipTextField->setKeyboardType(platform::TextField::KeyboardType::ASCIICapable);
    if (m_server) {
        // The address of a stored player is fixed; only its name and layout can be edited.
        m_ipTextField->setEnabled(false);
        m_ipTextField->setText(m_server->ipAdres());
        m_nameTextField->setText(m_server->name());
    }
}

void DuneAddServer::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::duneAddServer);
}

void DuneAddServer::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    if (m_nameTextField)
        m_nameTextField->setTextColor(themeColor(ThemeKey::MainTitleColor));
    if (m_ipTextField)
        m_ipTextField->setTextColor(themeColor(m_server ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor));
}

QString DuneAddServer::titleForHeaderInSection(platform::TableView *, int section)
{
    return section == 1 ? platform::localized(QStringLiteral("Type")) : QString();
}

QString DuneAddServer::titleForFooterInSection(platform::TableView *, int section)
{
    if (section != 1)
        return {};
    return platform::localized(QStringLiteral("You can locate the IP address for your player in 'Setup', 'Network' from the "
                                              "player home screen. Notice! The player firmware must be 101029_2349 or later."));
}

// The note under the layouts takes four lines on a phone.
std::optional<double> DuneAddServer::heightForFooterInSection(platform::TableView *, int section)
{
    if (section != 1)
        return std::nullopt;
    return Toolbox::isIPad() ? 52.0 : 84.0;
}

platform::TableViewCell *DuneAddServer::cellForRowAtIndexPath(platform::TableView *tableView,
                                                              const platform::IndexPath &indexPath)
{
    if (indexPath.section() == 0) {
        ensureFields();
        // These cells get an empty identifier and are built anew instead of being dequeued,
        // because each one holds a particular text field that must not turn up in another row.
        auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, {}, applicationTheme());
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
        auto *label = new platform::Label(
            platform::localized(indexPath.row() == 0 ? QStringLiteral("Name") : QStringLiteral("IP Address")));
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(NamedFonts::tableViewTitleFont());
        label->setTextColor(themeColor(ThemeKey::MainDetailColor));
        platform::TextField *field = indexPath.row() == 0 ? m_nameTextField.data() : m_ipTextField.data();
        cell->contentView()->addSubview(label);
        cell->contentView()->addSubview(field);
        cell->contentView()->setLayoutHooks({}, [content = cell->contentView(), label, field] {
            const QRectF bounds = content->bounds();
            label->setFrame(QRectF(8, 0, 87, bounds.height()));
            // The field starts at 99, after the margin of 8, the label of 87 and a gap of 4, and
            // leaves 8 free on the right. A content width of 320 gives it 320 - 107 = 213; qMax
            // keeps the width from going negative in a very narrow cell.
            field->setFrame(QRectF(8 + 87 + 4, 0, qMax(0.0, bounds.width() - 8 - 87 - 4 - 8), bounds.height()));
        });
        return cell;
    }
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // A dequeued cell may still show another row, so its colours, text and tick are all set again
    // below.
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, applicationTheme());
    cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themeColor(ThemeKey::MainTitleColor));
    // The row number is itself the configuration type, both here and when it is saved, so the rows
    // must keep the order of the types.
    cell->textLabel()->setText(FVRemoteDevicesTracker::nameForDuneRemoteConfigurationType(quint64(indexPath.row())));
    cell->setAccessoryType(indexPath.row() == m_selectedConfiguration ? platform::TableViewCell::AccessoryType::Checkmark
                                                                     : platform::TableViewCell::AccessoryType::None);
    return cell;
}

void DuneAddServer::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (indexPath.section() != 1)
        return;
    m_selectedConfiguration = indexPath.row();
    // Reloading the section moves the tick: cellForRowAtIndexPath compares each row with the new
    // selection.
    tableView->reloadSections({1}, platform::TableView::RowAnimation::None);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

bool DuneAddServer::textFieldShouldChangeCharacters(platform::TextField *field, int, int, const QString &replacement)
{
    // Deletions arrive as an empty replacement and must pass, or the address could not be
    // corrected.
    if (field != m_ipTextField || replacement.isEmpty())
        return true;
    // Only the first character is looked at, so pasted text can bring in others; the address as a
    // whole is checked in donePressed.
    const QChar first = replacement.at(0);
    return first.isDigit() || first == QLatin1Char(':') || first == QLatin1Char('.');
}

bool DuneAddServer::textFieldShouldReturn(platform::TextField *field)
{
    // Return just closes the keyboard; saving is left to the Done button.
    field->resignFirstResponder();
    return false;
}

void DuneAddServer::donePressed()
{
    const QString name = m_nameTextField->text();
    const QString ip = m_ipTextField->text();
    if (name.isEmpty()) {
        CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Please, enter server name")), QString())->show();
        return;
    }
    if (!StringCustoms::isIPAddress(ip)) {
        CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Please, enter valid IP address")), QString())
            ->show();
        return;
    }
    // Editing needs no connection: a copy with the new name and layout takes the old entry's
    // place, and its other values stay. If the player has been removed from the list meanwhile,
    // the code goes on below and adds it as a new one.
    if (m_server && duneEditorTracker().remoteServersWithoutDuplicates().contains(*m_server)) {
        RemoteModel changed = *m_server;
        changed.setName(name);
        changed.setDuneRemoteConfigurationType(quint64(m_selectedConfiguration));
        duneEditorTracker().replaceServer(*m_server, changed);
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    m_nameTextField->resignFirstResponder();
    m_ipTextField->resignFirstResponder();
    // The navigation controller's view can outlive this screen, so the overlay's host gets a
    // guarded pointer of its own.
    platform::View *host = navigationController() ? navigationController()->view() : view();
    ProgressView::showInView(host, platform::localized(QStringLiteral("Connecting...")));
    RemoteModel player;
    player.setIpAdres(ip);
    player.setName(name);
    player.setDuneRemoteConfigurationType(quint64(m_selectedConfiguration));
    player.setRemoteType(RemoteType::RemoteTypeDunePlayer);
    QPointer<DuneAddServer> self(this);
    QPointer<platform::View> overlayHost(host);
    m_pendingAdd = duneEditorTracker().addServer(player, [self, overlayHost](const platform::Error &error) {
        // The overlay goes first, before the check of self; otherwise it would stay on the
        // navigation view when the user has already left this screen.
        ProgressView::removeFromView(overlayHost);
        if (!self)
            return;
        // Cleared on failure as well, so the destructor does not flag an add that has ended.
        self->m_pendingAdd.reset();
        if (!error.isNull()) {
            ErrorAlert::showInAlertView(error);
            // The screen stays open with its entries, so the user can correct them and press Done
            // again.
            return;
        }
        if (self->navigationController())
            self->navigationController()->popViewController(true);
    });
}
