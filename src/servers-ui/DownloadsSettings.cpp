/*
 * Runs the form that connects to a home server and disconnects from it. Connecting turns the two
 * texts into candidate addresses, pings them through the hooks and sorts the answer into an error,
 * a question about storing one address alone, or storing. When an internal address is stored
 * together with the rest, that server is first asked for bridge devices, and the external address
 * is stored once that is settled. The addresses live in the remote-control settings, not in the
 * screen, and are read from there when needed. Leaving goes through exit(), so the settings must
 * be changed before it is called.
 */
#include "servers-ui/DownloadsSettings.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/RemoteModel.h"
#include "homeserver/DownloadsManager.h"
#include "servers-ui/DownloadsQueueHooks.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/RemoteControlSettings.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QCoreApplication>
#include <QList>
#include <QVariant>
#include <functional>

namespace {

// The key is read as Latin-1, one character per byte, so a literal with characters outside that
// set would not match its translation.
QString settingsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

// Callers test the pointer: null means that no internal address is stored, which leaves the field
// open for typing and lets the text become a candidate.
ServerModelPtr storedInternal()
{
    return ServerModel::fromArchive(RemoteControlSettings::shared().internalServer());
}

ServerModelPtr storedExternal()
{
    return ServerModel::fromArchive(RemoteControlSettings::shared().externalServer());
}

// Walks the whole list and overwrites its find, so the last match wins: with two available
// internal servers A and B in that order it gives B. Null entries and servers that are not
// available are passed over, and the result is null when nothing matches.
ServerModelPtr lastAvailable(const ServerModelList &servers, std::initializer_list<qint64> types)
{
    ServerModelPtr found;
    for (const ServerModelPtr &server : servers)
        if (server && server->isAvailable() && std::find(types.begin(), types.end(), server->serverType()) != types.end())
            found = server;
    return found;
}

// The user asked for a secure connection: it is never replaced by plain HTTP, which would send
// the password in clear.
bool typedSecure(const QString &externalText)
{
    return externalText.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

DownloadsSettings::DownloadsSettings(QObject *parent) : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
}

DownloadsSettings::~DownloadsSettings() = default;

QColor DownloadsSettings::themeColor(const QString &key) const
{
    return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
}

void DownloadsSettings::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    platform::TableView *table = tableView();
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRowHeight(44);
    navigationItem()->setTitle(QString());
    m_connectButton = new platform::BarButtonItem(settingsText("Connect"), platform::BarButtonItem::Style::Done,
                                                  [this](platform::BarButtonItem *) { connectPressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_connectButton);
    makeHeader();
    // Colours the header labels just made and reloads the table, which by now has its data source,
    // delegate and row height.
    applicationThemeDidChange();
}

void DownloadsSettings::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::whsDownloadsSettings);
}

// Two centred lines over the table; the header grows with their wrapped height, so it is laid
// out again whenever the table's width changes.
void DownloadsSettings::makeHeader()
{
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::transparent);
    auto *big = new platform::Label(header);
    big->setText(settingsText("Connect to Filvano Server"));
    big->setFont(NamedFonts::tableViewBigFooterAndHeaderFont());
    auto *small = new platform::Label(header);
    small->setText(settingsText("Connect to Filvano Server Suite"));
    small->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    for (platform::Label *label : {big, small}) {
        // Zero means no limit on the lines, so a long translation wraps and layoutHeader() can
        // measure its full height.
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignCenter);
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(themeColor(ThemeKey::MainDetailColor));
    }
    m_header = header;
    m_bigHeaderLabel = big;
    m_smallHeaderLabel = small;
    // Does nothing while the table has no width yet; viewDidLayoutSubviews() then does the first
    // layout.
    layoutHeader();
}

// Stacks the two labels and sizes the header around them. For a width of 320 the labels are 290
// wide; if they measure 20 and 16 high, the first spans 5 to 25, the second 25 to 41, and the
// header becomes 46 high.
void DownloadsSettings::layoutHeader()
{
    const double width = tableView()->bounds().width();
    // This runs on each layout pass, so an unchanged width must stop here, or the labels would be
    // measured and the table's header set again every time. The remembered width starts at 0,
    // which lets the first real width through.
    if (!m_header || width <= 0 || qFuzzyCompare(width, m_headerWidth))
        return;
    m_headerWidth = width;
    const double inner = width - 30;
    const QSizeF bigSize = m_bigHeaderLabel->sizeThatFits(QSizeF(inner, 10000));
    m_bigHeaderLabel->setFrame(QRectF(15, 5, inner, bigSize.height()));
    const QSizeF smallSize = m_smallHeaderLabel->sizeThatFits(QSizeF(inner, 10000));
    m_smallHeaderLabel->setFrame(QRectF(15, m_bigHeaderLabel->frame().bottom(), inner, smallSize.height()));
    m_header->setFrame(QRectF(0, 0, width, m_smallHeaderLabel->frame().bottom() + 5));
    // Handed over last, when the header's frame already has its final height.
    tableView()->setTableHeaderView(m_header);
}

void DownloadsSettings::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    layoutHeader();
}

void DownloadsSettings::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // Without a loaded view there are no labels or rows to colour; viewDidLoad() calls this method
    // again once they exist.
    if (!isViewLoaded())
        return;
    for (platform::Label *label : {m_bigHeaderLabel.data(), m_smallHeaderLabel.data()})
        if (label)
            label->setTextColor(themeColor(ThemeKey::MainDetailColor));
    // The fields are made again in the new colours; their texts stay.
    for (QPointer<platform::TextField> &field : m_fields)
        if (field) {
            // The text is read before the field is deleted. Deleting it clears the guarded
            // pointer, which is what makes textField() build a new field instead of returning the
            // old one; the typed text then replaces the one the new field starts with. The row
            // comes from the position in the array.
            const QString typed = field->text();
            delete field.data();
            textField(&field - m_fields)->setText(typed);
        }
    // The layout hooks of the existing cells hold the old fields, so the rows have to be built
    // again around the new ones.
    tableView()->reloadData();
}

// Makes a field on first use and returns the same one afterwards, so the table and
// connectPressed() work with one object per row. If a field is deleted elsewhere, the guarded
// pointer reads null and the next call makes another. Rows other than 0 and 1 give null.
platform::TextField *DownloadsSettings::textField(int row)
{
    if (row < 0 || row > 1)
        return nullptr;
    if (m_fields[row])
        return m_fields[row];
    // A stored address is shown in the disabled colour and cannot be edited. To change it the user
    // disconnects first, and candidates() accordingly skips an address that is stored.
    const ServerModelPtr stored = row == 0 ? storedInternal() : storedExternal();
    auto *field = new platform::TextField;
    field->setTag(textFieldTag);
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    field->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    field->setDelegate(this);
    field->setFont(NamedFonts::tableViewDetailFont());
    field->setTextColor(themeColor(stored ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor));
    field->setText(stored ? stored->addres() : QString());
    field->setEnabled(!stored);
    m_fields[row] = field;
    return field;
}

// Builds a new cell on each call. Section 1 is the single disconnect row; section 0 holds the two
// address rows, whose fields come from textField() and so do not belong to one particular cell's
// contents.
platform::TableViewCell *DownloadsSettings::cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, {}, applicationTheme());
    cell->setBackgroundColor(themeColor(ThemeKey::TableViewCellBackgroundColor));
    if (indexPath.section() == 1) {
        // While the manager is not enabled the row stays in place but is greyed and shows no
        // selection. didSelectRowAtIndexPath() tests the same condition, because the look alone
        // does not stop the action.
        const bool enabled = DownloadsManager::sharedManager().enabled();
        cell->textLabel()->setText(settingsText("Disconnect"));
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themeColor(enabled ? ThemeKey::TableViewButtonColor : ThemeKey::TableViewDisabledButtonColor));
        cell->setSelectionStyle(enabled ? platform::TableViewCell::SelectionStyle::Default
                                        : platform::TableViewCell::SelectionStyle::None);
        // The plain cell's label would sit at the left; it spans the row instead.
        cell->contentView()->setLayoutHooks({}, [content = cell->contentView(), label = cell->textLabel()] {
            label->setFrame(QRectF(QPointF(0, 0), content->bounds().size()));
        });
        return cell;
    }
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    auto *title = new platform::Label(indexPath.row() == 0 ? settingsText("Internal") : settingsText("External"));
    title->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setFont(NamedFonts::tableViewSmallTitleFont());
    title->setTextColor(themeColor(ThemeKey::MainDetailColor));
    platform::TextField *field = textField(indexPath.row());
    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(field);
    // A label of 80 points, the field in the rest, standard spacing between and at the edges.
    cell->contentView()->setLayoutHooks({}, [content = cell->contentView(), title, field] {
        // In a row 320 wide the title spans 8 to 88 and the field starts at 96 with a width of 320
        // - 24 - 80 = 216, ending 8 before the edge. Below a width of 104 the difference would be
        // negative, so the field's width is held at 0.
        const QRectF bounds = content->bounds();
        constexpr double margin = 8;
        title->setFrame(QRectF(margin, 0, 80, bounds.height()));
        field->setFrame(QRectF(margin + 80 + margin, 0, qMax(0.0, bounds.width() - 3 * margin - 80), bounds.height()));
    });
    return cell;
}

QString DownloadsSettings::titleForHeaderInSection(platform::TableView *, int section)
{
    return section == 0 ? settingsText("Server address") : QString();
}

QString DownloadsSettings::titleForFooterInSection(platform::TableView *, int section)
{
    if (section != 1)
        return {};
    // The sample addresses stand outside the translated pieces, so they read the same in every
    // language. Each English piece is a lookup key of its own: changing its wording or its spaces
    // changes the key.
    return settingsText("In the internal box, please enter the IP number of your server on your internal network (eg ")
        + QStringLiteral("\"192.168.0.10\"")
        + settingsText("). In the external box, please enter the host address of your server on external networks (eg. ")
        + QStringLiteral("https://server.example.net") + QStringLiteral(")") + QStringLiteral("\n\n")
        + settingsText("You may choose to only enter the server ip number on your home network, or the external network address "
               "if you only wish to connect to your server in-house or out of the house.");
}

void DownloadsSettings::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    // Deselected before the checks, so no row keeps its highlight, whichever way the method ends.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() != 1 || !DownloadsManager::sharedManager().enabled())
        return;
    // With an empty queue there are no titles to lose, so the warning is skipped and disconnecting
    // starts at once.
    if (DownloadsQueueHooks::shared().itemCount() == 0) {
        disconectFromWHS();
        return;
    }
    // The alert may still be open when the screen is deleted; the guarded pointer turns the late
    // answer into nothing.
    QPointer<DownloadsSettings> self(this);
    CustomAlertController::makeWithTitle(
        settingsText("Warning"),
        settingsText("Disconnecting from the Home or Essentials Server will remove downloaded titles. Are you sure you want to disconnect?"),
        QList<AlertAction>{{settingsText("Cancel"), AlertAction::Style::Cancel, {}},
                           {settingsText("Disconnect"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                if (self)
                                    self->disconectFromWHS();
                            }}})
        ->show();
}

// Filters the internal field alone; the external one takes any text. An empty replacement is a
// deletion and must pass, and it has no first character to look at. Otherwise the first character
// decides: "7" and "." are let in, "a" is refused.
bool DownloadsSettings::textFieldShouldChangeCharacters(platform::TextField *field, int, int, const QString &replacement)
{
    if (field != m_fields[0] || replacement.isEmpty())
        return true;
    const QChar first = replacement.front();
    return first.isDigit() || first == QLatin1Char('.');
}

// Return only takes the focus away from the field; connecting is left to the button.
bool DownloadsSettings::textFieldShouldReturn(platform::TextField *field)
{
    field->resignFirstResponder();
    return false;
}

ServerModelList DownloadsSettings::candidates(const QString &internalText, const QString &externalText,
                                              bool internalStored, bool externalStored)
{
    ServerModelList list;
    if (!internalStored && !internalText.isEmpty())
        list.append(ServerModel::create(internalText, ServerModel::Internal));
    if (!externalStored && !externalText.isEmpty() && !WHSRequest::hostFromAdress(externalText).isEmpty()) {
        list.append(ServerModel::create(externalText, ServerModel::ExternalHTTPS));
        if (!typedSecure(externalText))
            list.append(ServerModel::create(externalText, ServerModel::ExternalHTTP));
    }
    return list;
}

ServerModelPtr DownloadsSettings::answeringInternal(const ServerModelList &answered)
{
    return lastAvailable(answered, {ServerModel::Internal});
}

// Searches in two passes on purpose. One call with both types would return the last match, and
// since candidates() lists HTTP after HTTPS, an answer in that order with both available would
// give HTTP.
ServerModelPtr DownloadsSettings::answeringExternal(const ServerModelList &answered)
{
    // The password travels in the query: HTTPS wins whenever it answered.
    if (ServerModelPtr https = lastAvailable(answered, {ServerModel::ExternalHTTPS}))
        return https;
    return lastAvailable(answered, {ServerModel::ExternalHTTP});
}

void DownloadsSettings::connectPressed()
{
    // The texts and the stored flags are taken now and travel with the callback, so the answer is
    // judged by what was actually tested, even if the fields or the settings have changed
    // meanwhile.
    const QString internalText = textField(0)->text();
    const QString externalText = textField(1)->text();
    const bool internalStored = bool(storedInternal());
    const bool externalStored = bool(storedExternal());
    const ServerModelList list = candidates(internalText, externalText, internalStored, externalStored);
    if (list.isEmpty())
        return;
    // Stays disabled until connectionAnswered() enables it again, so a second press cannot start
    // another ping while one is running. The progress view is likewise taken down there.
    m_connectButton->setEnabled(false);
    ProgressView::showInView(view(), settingsText("Connecting..."));
    QPointer<DownloadsSettings> self(this);
    DownloadsQueueHooks::shared().checkConnectionForServers(
        list, [self, internalText, externalText, internalStored, externalStored](const std::optional<ServerModelList> &answered) {
            if (self)
                self->connectionAnswered(answered, internalText, externalText, internalStored, externalStored);
        });
}

// Judges the ping's answer; no answer at all is treated as an empty list. The order of the tests
// matters: a failed secure address ends everything, then come the cases where just one of two
// typed addresses answered, and what is left is stored without a question about the addresses.
void DownloadsSettings::connectionAnswered(const std::optional<ServerModelList> &answered, const QString &internalText,
                                           const QString &externalText, bool internalWasStored, bool externalWasStored)
{
    m_connectButton->setEnabled(true);
    ProgressView::removeFromView(view());
    const ServerModelList list = answered.value_or(ServerModelList{});
    const ServerModelPtr internal = answeringInternal(list);
    const ServerModelPtr external = answeringExternal(list);
    QPointer<DownloadsSettings> self(this);
    const AlertAction no{settingsText("No"), AlertAction::Style::Cancel, {}};

    if (!externalWasStored && typedSecure(externalText) && !external) {
        CustomAlertController::makeWithTitle(
            settingsText("Connection Error"),
            platform::localized(QStringLiteral("The secure connection to %1 failed. Nothing has been stored: an https:// address is never used over plain HTTP."))
                .arg(WHSRequest::hostFromAdress(externalText)))
            ->show();
        return;
    }
    // Only one of the two addresses answered: the user may store that one alone.
    const auto offerOnly = [self, no](const char *question, std::function<void(DownloadsSettings *)> store) {
        // The question is a translation key. "No" stores nothing and leaves the screen open; "Yes"
        // stores, then leaves. The store function gets the screen as an argument, so it runs only
        // after the guarded pointer has been checked.
        CustomAlertController::makeWithTitle(settingsText("Connection Error"), settingsText(question),
                                             QList<AlertAction>{no, {settingsText("Yes"), AlertAction::Style::Default,
                                                                     [self, store](const AlertAction &) {
                                                                         if (!self)
                                                                             return;
                                                                         store(self);
                                                                         self->exit();
                                                                     }}})
            ->show();
    };
    // The external address counts as failed only if it was typed this time. One that is already
    // stored, or an empty field, was not part of the ping, so its absence from the answer raises
    // no question.
    if (internal && !externalWasStored && !externalText.isEmpty() && !external) {
        offerOnly("Connection could be made to the server on the local network only. Would you like to continue with changing only the internal address, leaving the current external address?",
                  [internal](DownloadsSettings *screen) { screen->storeInternal(internal); });
        return;
    }
    // The mirror of the case above: the external server answered and the newly typed internal
    // address did not.
    if (external && !internalWasStored && !internalText.isEmpty() && !internal) {
        offerOnly("Connection could be made to the server on the external host address only. Would you like to continue with changing only the external address, leaving the current internal address?",
                  [external](DownloadsSettings *screen) { screen->storeExternal(external); });
        return;
    }
    // Bridge devices are looked for at the internal address, so without one there is nothing to
    // ask and the screen can be left directly.
    if (!internal) {
        storeExternal(external);
        exit();
        return;
    }
    // Stored before the query, which does not change the internal address whatever its result. The
    // external one is passed on, possibly null, and each way out of offerBridge() stores it just
    // before leaving.
    storeInternal(internal);
    offerBridge(internal, external);
}

// Treats the internal server as a possible bridge and asks it for its devices. An error, an empty
// list, "No" and "Yes" all end in storing the external address and leaving; "Yes" also adds the
// bridge.
void DownloadsSettings::offerBridge(const ServerModelPtr &internal, const ServerModelPtr &external)
{
    RemoteModel bridge;
    bridge.setRemoteType(RemoteType::RemoteTypeBridgeManual);
    bridge.setIpAdres(internal->addres());
    bridge.setName(QStringLiteral("Compatible Bridge Device"));
    bridge.setPort(RemoteModel::bridgePort);
    bridge.setIsServer(true);
    QPointer<DownloadsSettings> self(this);
    const auto query = MediaCenterAPI::requestWithCmd(
        MediaCenterCommand::ListRemoteBridgeDevices, {}, bridge, RemoteModel::bridgePort, true, bridgeQueryTimeout,
        [self, bridge, external](const QVariant &result, const platform::Error &error) {
            if (!self)
                return;
            // The response is parsed only when there was no error. A failed query counts as a
            // server without bridge devices and is not reported, since the connection itself has
            // already succeeded.
            const bool hasDevices = error.isNull() && !FVRemoteDevicesTracker::bridgeDevicesFromResponse(result, bridge).isEmpty();
            if (!hasDevices) {
                self->storeExternal(external);
                self->exit();
                return;
            }
            // Read when the answer arrives, because it chooses the wording: with remote control
            // off, the question must say that "Yes" will turn it on.
            const bool remoteEnabled = RemoteControlSettings::shared().isRemoteEnabled();
            const QString message = remoteEnabled
                ? settingsText("The server provides one or more bridge devices. Would you like to add a compatible remote bridge for the server?")
                : settingsText("The server provides one or more remote bridge devices. Would you like to enable remote control and add a compatible remote bridge for the server?");
            CustomAlertController::makeWithTitle(
                settingsText("Add Bridge Devices"), message,
                QList<AlertAction>{{settingsText("No"), AlertAction::Style::Cancel,
                                    [self, external](const AlertAction &) {
                                        if (!self)
                                            return;
                                        self->storeExternal(external);
                                        self->exit();
                                    }},
                                   {settingsText("Yes"), AlertAction::Style::Default,
                                    [self, bridge, external](const AlertAction &) {
                                        if (!self)
                                            return;
                                        RemoteControlSettings &settings = RemoteControlSettings::shared();
                                        // Asked again at the tap, as the setting may have changed
                                        // while the alert was open.
                                        if (!settings.isRemoteEnabled())
                                            settings.setIsRemoteEnabled(true);
                                        // The screen is left without waiting for the result, so
                                        // this callback uses nothing of it and shows an error in
                                        // an alert of its own.
                                        FVRemoteDevicesTracker::sharedTracker().addServer(bridge, [](const platform::Error &error) {
                                            if (!error.isNull())
                                                ErrorAlert::showInAlertView(error);
                                        });
                                        self->storeExternal(external);
                                        self->exit();
                                    }}})
                ->show();
        });
    // A full command queue takes nothing and never answers: go on as without bridge devices.
    if (!query) {
        storeExternal(external);
        exit();
    }
}

// Null leaves the setting as it is. An address is cleared only in disconectFromWHS(), which writes
// an empty value itself.
void DownloadsSettings::storeInternal(const ServerModelPtr &server)
{
    if (server)
        RemoteControlSettings::shared().setInternalServer(server->toArchive());
}

// Null is an ordinary argument here: it comes when no new external address answered, for example
// because one is already stored, and that one must then survive.
void DownloadsSettings::storeExternal(const ServerModelPtr &server)
{
    if (server)
        RemoteControlSettings::shared().setExternalServer(server->toArchive());
}

// Clears both addresses and leaves, after removing the bridges that belong to the connection. If
// there are such bridges, the clearing waits for the tap on "OK".
void DownloadsSettings::disconectFromWHS()
{
    // Holds the screen through a guarded pointer, because it may run from the alert later. The
    // settings are cleared even if the screen has gone by then; only exit() needs it.
    const auto clearAndLeave = [self = QPointer<DownloadsSettings>(this)] {
        RemoteControlSettings &settings = RemoteControlSettings::shared();
        settings.setInternalServer(QVariant());
        settings.setExternalServer(QVariant());
        if (self)
            self->exit();
    };
    // The bridges are found by comparing with the stored internal address, so this has to happen
    // before the settings are cleared. With no internal address stored there is nothing to
    // compare.
    if (const ServerModelPtr internal = storedInternal()) {
        RemoteModelList bridges;
        // Both conditions are needed: a remote device at the same address that is not marked as a
        // server is left alone. offerBridge() sets that mark and the address on the bridges it
        // adds.
        for (const RemoteModel &target : FVRemoteDevicesTracker::sharedTracker().remoteServers())
            if (target.isServer() && target.ipAdres() == internal->addres())
                bridges.append(target);
        if (!bridges.isEmpty()) {
            CustomAlertController::makeWithTitle(
                settingsText("Remove Bridge"),
                settingsText("There is a compatible remote bridge added through this connection, which will be removed as well. You can connect to the server to use as compatible remote bridge in the remote control configuration area."),
                QList<AlertAction>{{settingsText("OK"), AlertAction::Style::Default,
                                    [bridges, clearAndLeave](const AlertAction &) {
                                        // The list was copied into the action, so exactly the
                                        // bridges found before the alert are removed.
                                        FVRemoteDevicesTracker::sharedTracker().removeServers(bridges);
                                        clearAndLeave();
                                    }}})
                ->show();
            return;
        }
    }
    clearAndLeave();
}

// Callers change the stored addresses first. If the manager is not enabled at this point, the
// whole queue is deleted, which is what empties the downloads after a disconnect.
void DownloadsSettings::exit()
{
    if (!DownloadsManager::sharedManager().enabled())
        DownloadsQueueHooks::shared().deleteAllItems();
    // The menu and the details screen rebuild once the screen has gone.
    platform::EventClock::singleShot(1000, QCoreApplication::instance(), [] {
        // Captures nothing of the screen, and the timer hangs on the application object, so the
        // notification is still posted when the screen has been deleted.
        platform::NotificationCenter::defaultCenter().post(DownloadsManager::connectionDidChangeNotification);
    });
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
