/*
 * Links the account to Trakt.tv through a web browser and edits the synchronisation switches that
 * the service keeps for it. m_controllerState picks the table's layout and tells whether switches
 * can be used, so each change of it is paired with a table reload. Linking runs from
 * connectPressed() through the browser's redirect to authResponseDidArrive(), which stores the
 * linked flag and calls downloadSettings(). m_traktSettings holds the switch values known so far;
 * a moved switch changes it at once, and the change is undone if the upload fails. Replies arrive
 * later, so their callbacks hold the screen by QPointer and check it first.
 */
#include "settings-ui/TraktTvIntegrationViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "service/ServiceConfiguration.h"
#include "settings-ui/SettingsToolsConfiguration.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QUrlQuery>
#include <memory>

namespace {

using TraktRow = TraktSettingsType;

QString traktText(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

QString traktAlertTitle()
{
    return traktText("Trakt.tv Integration");
}

// The switches take the values 0 to 5 of the type, the buttons lie outside. downloadSettings()
// loops over the same range, so a new switch means changing both.
bool isTraktSwitch(TraktRow type)
{
    return int(type) >= 0 && int(type) <= 5;
}

// One section is also how the header and footer methods recognise the unlinked screen.
const QList<QList<TraktRow>> &traktDisconnectedLayout()
{
    static const QList<QList<TraktRow>> layout{{TraktRow::connectTraktButton}};
    return layout;
}

// The order matters: titleForHeaderInSection() names sections 1 and 2 by number, and
// currentLayout() cuts off the last section, the download button, by position.
const QList<QList<TraktRow>> &traktConnectedLayout()
{
    static const QList<QList<TraktRow>> layout{
        {TraktRow::disconnectTraktButton},
        {TraktRow::syncMoviesFromTrakt, TraktRow::syncTVFromTrakt, TraktRow::syncWatchedFromTrakt, TraktRow::syncRatingsFromTrakt},
        {TraktRow::updateTraktOnWatched, TraktRow::updateTraktOnRating},
        {TraktRow::downloadTraktSettingValuesButton}};
    return layout;
}

// The scheme, host and port of a site. One on this machine (the demo, the tests) keeps its own
// scheme and port; any other is https on its default port.
QUrl originOf(const QUrl &address)
{
    // Only scheme, host and port are filled in, so a path, query or user name in the given address
    // does not carry over. An outside host given with port 8443 loses the port; a loopback one
    // keeps it.
    QUrl origin;
    origin.setHost(address.host());
    if (ServiceConfiguration::isLoopbackHost(address.host())) {
        origin.setScheme(address.scheme());
        origin.setPort(address.port());
    } else {
        origin.setScheme(QStringLiteral("https"));
    }
    return origin;
}

// Where Trakt.tv sends the browser back: the service endpoint's host, without a path.
QUrl answerOrigin()
{
    return originOf(ServiceConfiguration::endpoint());
}

// The configured Trakt.tv site: a host name, or an address with scheme and port.
QUrl traktOrigin()
{
    // Without a scheme QUrl would read a bare host name as a path and host() would be empty, so
    // "https" is put in front first.
    const QString site = SettingsToolsConfiguration::traktSite();
    return originOf(QUrl(site.contains(QLatin1String("://")) ? site : QStringLiteral("https://") + site));
}

} // namespace

TraktTvIntegrationViewController::TraktTvIntegrationViewController(QObject *parent) : FVBaseViewController(parent) {}

QString TraktTvIntegrationViewController::titleForType(TraktSettingsType type)
{
    switch (type) {
    case TraktRow::syncMoviesFromTrakt: return traktText("Sync movies");
    case TraktRow::syncTVFromTrakt: return traktText("Sync tv series and episodes");
    case TraktRow::syncWatchedFromTrakt: return traktText("Sync watched events");
    case TraktRow::syncRatingsFromTrakt: return traktText("Sync ratings");
    case TraktRow::updateTraktOnWatched: return traktText("Update on watched changes");
    case TraktRow::updateTraktOnRating: return traktText("Update on rating changes");
    case TraktRow::connectTraktButton: return traktText("Connect");
    case TraktRow::disconnectTraktButton: return traktText("Disconnect");
    case TraktRow::downloadTraktSettingValuesButton: return traktText("Download Trakt.tv setting values");
    }
    return {};
}

// These names are both the attributes of the uploaded document and the keys of the downloaded
// reply, so a change here affects both directions. Buttons have no name and give an empty string.
QString TraktTvIntegrationViewController::serviceNameForType(TraktSettingsType type)
{
    switch (type) {
    case TraktRow::syncMoviesFromTrakt: return QStringLiteral("SyncMoviesFromTrakt");
    case TraktRow::syncTVFromTrakt: return QStringLiteral("SyncTVFromTrakt");
    case TraktRow::syncWatchedFromTrakt: return QStringLiteral("SyncWatchedFromTrakt");
    case TraktRow::syncRatingsFromTrakt: return QStringLiteral("SyncRatingsFromTrakt");
    case TraktRow::updateTraktOnWatched: return QStringLiteral("UpdateTraktOnWatched");
    case TraktRow::updateTraktOnRating: return QStringLiteral("UpdateTraktOnRating");
    default: return {};
    }
}

// The button to download again appears only after a failed download. The other linked states show
// the first three sections: disconnect, the four sync switches and the two update switches.
QList<QList<TraktSettingsType>> TraktTvIntegrationViewController::currentLayout() const
{
    switch (m_controllerState) {
    case State::disconnectedFromTrakt:
    case State::failedConnectToTrakt: return traktDisconnectedLayout();
    case State::connectedToTraktButSettingValuesDownloadFailed: return traktConnectedLayout();
    default: return traktConnectedLayout().mid(0, 3);
    }
}

// Builds the address of the authorize page, with the service's redirect nested inside it as one
// parameter. Gives nothing when the user name or password is missing, as the redirect needs both.
std::optional<QUrl> TraktTvIntegrationViewController::authorizationURL()
{
    AccountSettings &defaults = AccountSettings::shared();
    const QString username = defaults.username();
    const QString password = defaults.password();
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    // The service learns from these whose account to link. Every value is percent-encoded
    // ("+", "&" and "#" too), so the redirect travels as one value of the authorize address.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QUrl redirect = answerOrigin();
    // Both values go in through a single arg() call. With chained calls the "%2B" of an encoded
    // "+" in the first value would itself be taken for the marker %2.
    redirect.setQuery(QStringLiteral("command=TraktAuthentication&username=%1&password=%2").arg(encoded(username), encoded(password)));

    QUrl authorize = traktOrigin();
    authorize.setPath(QStringLiteral("/oauth/authorize"));
    // The redirect is encoded as a whole a second time, so its own "&" and "=" do not end the
    // parameter early. A user name "a&b" is "a%26b" in the redirect and "a%2526b" here; each side
    // decodes one layer.
    authorize.setQuery(QStringLiteral("response_type=code&client_id=%1&redirect_uri=%2")
                           .arg(encoded(SettingsToolsConfiguration::traktClientId()),
                                encoded(redirect.toString(QUrl::FullyEncoded))));
    return authorize;
}

// Collects the status and message from the page's meta tags by plain text search,
// case-sensitively, with the name expected before the content. Reading ends at the first meta tag
// with another name or at an unfinished one, and what was found until then is returned. A page
// that starts with a "viewport" meta tag therefore gives an empty map, which
// authResponseDidArrive() reports as a missing status.
QMap<QString, QString> TraktTvIntegrationViewController::authResponseFromSource(const QString &source)
{
    QMap<QString, QString> response;
    const QString metaStart = QStringLiteral("<meta name=\"");
    const QString contentStart = QStringLiteral("content=\"");
    qsizetype at = 0;
    while (at < source.size()) {
        const qsizetype meta = source.indexOf(metaStart, at, Qt::CaseSensitive);
        if (meta < 0)
            break;
        const qsizetype nameStart = meta + metaStart.size();
        const qsizetype nameEnd = source.indexOf(QLatin1Char('"'), nameStart);
        if (nameEnd < 0)
            break;
        const QString name = source.mid(nameStart, nameEnd - nameStart);
        if (name != traktAuthStatus && name != traktAuthMessage)
            break;
        const qsizetype content = source.indexOf(contentStart, nameEnd + 1, Qt::CaseSensitive);
        if (content < 0)
            break;
        const qsizetype valueStart = content + contentStart.size();
        const qsizetype valueEnd = source.indexOf(QLatin1Char('"'), valueStart);
        if (valueEnd < 0)
            break;
        response.insert(name, source.mid(valueStart, valueEnd - valueStart));
        // Continuing behind the closing quote keeps the search moving forward, so the loop ends.
        // If a name appears twice, the later value replaces the earlier one.
        at = valueEnd + 1;
    }
    return response;
}

// Writes one attribute per known switch, in the order of the type's values because QMap is sorted
// by key. With movies on and rating updates off the attributes are SyncMoviesFromTrakt="True" and
// UpdateTraktOnRating="False". A switch without an entry is not mentioned at all, rather than sent
// as "False".
QByteArray TraktTvIntegrationViewController::switchDocument(const QMap<TraktSettingsType, bool> &settings)
{
    QByteArray document = "<TraktConfiguration ";
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QString name = serviceNameForType(it.key());
        if (name.isEmpty())
            continue;
        document += name.toUtf8() + "=\"" + (it.value() ? "True" : "False") + "\" ";
    }
    return document + "/>";
}

void TraktTvIntegrationViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(root->bounds(), platform::TableView::Style::Grouped);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    root->addSubview(table);
    setView(root);
    // The other methods reach the table through tableView(), so it has to be registered here
    // before viewDidLoad() reloads it.
    setTableView(table);
}

void TraktTvIntegrationViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    const bool linked = AccountSettings::shared().traktConnected();
    // The stored flag decides the first state without asking the service. For a linked account the
    // "not yet downloaded" state lasts only until downloadSettings() replaces it in the next step.
    m_controllerState = linked ? State::connectedToTraktButSettingValuesNotYetDownloaded : State::disconnectedFromTrakt;
    if (linked)
        downloadSettings();
    tableView()->reloadData();
    applicationThemeDidChange();
}

void TraktTvIntegrationViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::traktTvIntegration);
}

void TraktTvIntegrationViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The table exists only once the view is loaded; before that there is nothing to recolour, and
    // viewDidLoad() calls this method itself.
    if (!isViewLoaded())
        return;
    applyScreenBackground();
    tableView()->reloadData();
}

bool TraktTvIntegrationViewController::isOnScreen() const
{
    // A view taken out of its window has no parent left.
    return isViewLoaded() && const_cast<TraktTvIntegrationViewController *>(this)->view()->parentWidget();
}

// Returns at once; `done` runs when the user presses OK and may be empty.
void TraktTvIntegrationViewController::showAlert(const QString &message, std::function<void()> done)
{
    CustomAlertController::makeWithTitle(traktAlertTitle(), message,
                                         QList<AlertAction>{{traktText("OK"), AlertAction::Style::Default,
                                                             [done](const AlertAction &) {
                                                                 if (done)
                                                                     done();
                                                             }}})
        ->show();
}

// Link --------------------------------------------------------------------------------------

void TraktTvIntegrationViewController::connectPressed()
{
    // Opens the authorize page in a browser of its own. The result comes back through
    // webBrowserViewControllerDidFinishLoading(), not from here.
    const std::optional<QUrl> address = authorizationURL();
    if (!address) {
        showAlert(traktText("Please sign in with your user name and password to connect to Trakt.tv."));
        return;
    }
    auto *browser = new FVWebBrowserViewController;
    // Cookies, cache and history stay in memory and go with the browser: the pages saw the
    // account's password in the redirect address.
    browser->webView()->usePrivateProfile();
    // The private profile has to be chosen before the browser is given its address, so that the
    // authorize page loads in it.
    browser->setUrlString(address->toString(QUrl::FullyEncoded));
    browser->setDelegate(this);
    m_browser = browser;
    auto *navigation = new FVBaseNavigationController(browser);
    // The browser sits in a navigation controller, and it is this controller that gets presented;
    // the answer handler therefore dismisses the controller and not just the page.
    navigation->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                   : platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

// Runs for every page the browser finishes, and acts only on the service's answer to the link
// request. Fetching the page's source is asynchronous, so the answer is handled in two steps: read
// the source, then close the browser and decide. m_deciding covers the time between the two, so
// that one answer is not handled twice.
void TraktTvIntegrationViewController::webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *browser,
                                                                                const QUrl &url)
{
    // Trakt.tv's own pages, or any other host, are none of ours; only the redirect is (the demo
    // serves its authorize page from the service's own host).
    const QUrl answer = answerOrigin();
    // Scheme, host and port must all agree with the redirect address that was sent. When neither
    // address spells out a port, port() is -1 on both sides and they match.
    if (!url.isValid() || url.scheme() != answer.scheme() || url.host() != answer.host() || url.port() != answer.port()
        || QUrlQuery(url).queryItemValue(QStringLiteral("command")) != QLatin1String("TraktAuthentication"))
        return;
    if (m_deciding)
        return;
    QPointer<TraktTvIntegrationViewController> self(this);
    QPointer<FVWebBrowserViewController> page(browser);
    // m_deciding is tested again inside, because a second page can ask for its source before the
    // first one has answered. With no source the flag stays false, so a later load can still bring
    // the answer.
    browser->retreiveSourceHTMLWithCompletion([self, page](const std::optional<QString> &source) {
        if (!self || !source || self->m_deciding)
            return;
        self->m_deciding = true;
        const QMap<QString, QString> response = authResponseFromSource(*source);
        // Deciding waits for the end of the dismissal, since it may put an alert or a progress
        // view on this screen while the browser would still cover it. The flag is cleared here so
        // that a new attempt to connect is accepted.
        const auto decide = [self, response] {
            if (!self)
                return;
            self->m_deciding = false;
            self->authResponseDidArrive(response);
        };
        platform::ViewController *shown = page ? (page->navigationController() ? static_cast<platform::ViewController *>(
                                                                                     page->navigationController())
                                                                               : page.data())
                                               : nullptr;
        // If the browser is already gone or not presented, there is no dismissal to wait for;
        // deciding directly keeps the answer from being lost and m_deciding from staying set.
        if (shown && shown->presentingViewController())
            shown->dismiss(true, decide);
        else
            decide();
    });
}

// Both values must be present, even for a success. Only the exact status "True" links the account;
// with any other, such as "true" or "False", the service's message is shown as the reason.
void TraktTvIntegrationViewController::authResponseDidArrive(const QMap<QString, QString> &response)
{
    if (!response.contains(traktAuthStatus)) {
        linkFailed(traktText("Connection to Trakt.tv failed: Auth Status parameter is not provided. Try again later."));
        return;
    }
    if (!response.contains(traktAuthMessage)) {
        linkFailed(traktText("Connection to Trakt.tv failed: Auth Message parameter is not provided. Try again later."));
        return;
    }
    if (response.value(traktAuthStatus) == QLatin1String("True")) {
        tableView()->reloadData();
        // The flag is stored before the switches are fetched, so the account counts as linked even
        // if that download fails, and the screen starts out linked the next time it is opened.
        AccountSettings::shared().setTraktConnected(true);
        downloadSettings();
        return;
    }
    linkFailed(response.value(traktAuthMessage));
}

// Clears the stored flag at once, but redraws the table only after the alert is confirmed. Connect
// is offered only in the unlinked layout, so m_controllerState already fits and is not changed.
void TraktTvIntegrationViewController::linkFailed(const QString &message)
{
    AccountSettings::shared().setTraktConnected(false);
    QPointer<TraktTvIntegrationViewController> self(this);
    showAlert(message, [self] {
        if (self)
            self->tableView()->reloadData();
    });
}

// The link is dropped locally only after the service has confirmed it. On an error the flag, the
// state and the table stay as they are, and the user can try again.
void TraktTvIntegrationViewController::disconnectPressed()
{
    ProgressView::showInView(view(), traktText("Disconnecting from Trakt.tv..."));
    QPointer<TraktTvIntegrationViewController> self(this);
    ServiceCommands::disconnectTrakt([self](const QVariant &, const platform::Error &error) {
        if (!self)
            return;
        // Taken away before the outcome is looked at, so neither the error path nor the success
        // path leaves it on screen.
        ProgressView::removeFromView(self->view());
        if (!error.isNull()) {
            platform::logLine(QStringLiteral("Error while disconnecting from Trakt: ") + error.toString());
            self->showAlert(traktText("There was a problem disconnecting from Trakt.tv. Please try again later."));
            return;
        }
        AccountSettings::shared().setTraktConnected(false);
        self->m_controllerState = State::disconnectedFromTrakt;
        self->tableView()->reloadData();
    });
}

// Switches ----------------------------------------------------------------------------------

void TraktTvIntegrationViewController::downloadSettings()
{
    // Used after linking, when a linked screen opens and by the download button. The state changes
    // before the reload, so the table is drawn with disabled switches and greyed titles while the
    // request runs.
    m_controllerState = State::connectedToTraktAndDownloadingSettingValues;
    tableView()->reloadData();
    ProgressView::showInView(view(), traktText("Downloading Trakt.tv setting values..."));
    QPointer<TraktTvIntegrationViewController> self(this);
    // The reply is used only while the screen still exists and its view is in a window, since it
    // leads to an alert or a redraw.
    ServiceCommands::getTraktSettings([self](const QVariant &reply, const platform::Error &error) {
        if (!self || !self->isOnScreen())
            return;
        ProgressView::removeFromView(self->view());
        // A reply without the switches counts as a failed download, so they stay disabled.
        const bool readable = error.isNull() && reply.typeId() == QMetaType::QVariantMap;
        // Both kinds of failure end in the state that adds the download button, so the user can
        // ask again from the table.
        if (!readable) {
            platform::logLine(QStringLiteral("Error while downloading Trakt settings: ") +
                              (error.isNull() ? QStringLiteral("no settings in the reply") : error.toString()));
            self->showAlert(traktText("There was a problem downloading Trakt.tv integration setting values. Please try again later."));
            self->m_controllerState = State::connectedToTraktButSettingValuesDownloadFailed;
            self->tableView()->reloadData();
            return;
        }
        const QVariantMap values = reply.toMap();
        // Only names found in the reply are taken over. A switch the reply leaves out keeps its
        // earlier value or, if it never had one, stays without an entry and is drawn as off.
        for (int raw = 0; raw <= 5; ++raw) {
            const auto type = TraktSettingsType(raw);
            const QString name = serviceNameForType(type);
            if (values.contains(name))
                self->m_traktSettings.insert(type, values.value(name).toBool());
        }
        // This is the one state in which the switches can be moved, so a change starts from values
        // the service has sent.
        self->m_controllerState = State::connectedToTraktWithSettingValuesDownloaded;
        self->tableView()->reloadData();
    });
}

// Saves a moved switch. The new value is entered first, the document with every known switch is
// uploaded in the background, and saveDidFinish() on the main queue keeps the value or puts the
// old one back.
void TraktTvIntegrationViewController::switchValueChanged(platform::Switch *control)
{
    const int tag = control->tag();
    // Tags come from the rows this screen made: only the six switches carry one.
    if (!isTraktSwitch(TraktSettingsType(tag)))
        qFatal("Unknown value of switch.tag of TraktSettingsType: %d", tag);
    const auto type = TraktSettingsType(tag);
    // No entry and a stored false are kept apart, so that a failed save can restore exactly what
    // was there.
    const std::optional<bool> old =
        m_traktSettings.contains(type) ? std::optional<bool>(m_traktSettings.value(type)) : std::nullopt;
    m_traktSettings.insert(type, control->isOn());
    // The block is shared because the closures on both queues hold it; it has to last until the
    // save is over.
    auto block = std::make_shared<platform::InteractionBlock>();
    ProgressView::showInView(view(), traktText("Saving..."));
    // Built before leaving the main queue, so the background work uses its own copy and does not
    // touch m_traktSettings.
    const QByteArray document = switchDocument(m_traktSettings);
    QPointer<TraktTvIntegrationViewController> self(this);
    // Both service calls wait for their reply, so on the main queue they would freeze the screen.
    platform::DispatchQueue::global().async([self, document, type, old, block] {
        platform::Error failure;
        // Saving takes two requests: the document is posted first, and the string that comes back
        // is handed to setTraktSettings(). If the post fails, the second request is not made;
        // either error ends up in `failure`.
        const platform::Result<QString> uploaded = APIRequest::synchronousPostData(document, true);
        if (!uploaded.ok())
            failure = uploaded.error();
        else if (const platform::Result<QVariant> set = ServiceCommands::setTraktSettings(uploaded.value()); !set.ok())
            failure = set.error();
        if (!failure.isNull())
            platform::logLine(QStringLiteral("Unexpected error: %1.").arg(failure.toString()));
        // Views and m_traktSettings are changed on the main queue only, so the result goes back
        // there.
        platform::DispatchQueue::main().async([self, type, old, failure, block] {
            // Released before the screen is checked: if the screen was closed meanwhile, the rest
            // of the program must still get its interaction back.
            block->release();
            if (self)
                self->saveDidFinish(type, old, failure);
        });
    });
}

// `old` is the value before the change, or nothing if the switch had no entry.
void TraktTvIntegrationViewController::saveDidFinish(TraktSettingsType type, std::optional<bool> old,
                                                     const platform::Error &error)
{
    if (!isOnScreen())
        return;
    ProgressView::removeFromView(view());
    if (!error.isNull()) {
        // Without an earlier entry the new one is removed instead of set to false, so the next
        // document again leaves that switch out.
        if (old)
            m_traktSettings.insert(type, *old);
        else
            m_traktSettings.remove(type);
        ErrorAlert::showErrorAlert(error);
    }
    // Cells take their position from m_traktSettings, so this redraw moves the switch back after a
    // failed save.
    tableView()->reloadData();
}

// Table -------------------------------------------------------------------------------------

int TraktTvIntegrationViewController::numberOfSections(platform::TableView *)
{
    // The layout is worked out from m_controllerState on each call, so a state change without a
    // reload would leave the table with outdated counts.
    return int(currentLayout().size());
}

int TraktTvIntegrationViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // value() gives an empty list for a section the layout lacks, so the count is then 0.
    return int(currentLayout().value(section).size());
}

QString TraktTvIntegrationViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // The titles belong to the linked layout, where section 0 is the disconnect button and section
    // 3, if present, the download button; both go without a title.
    if (currentLayout().size() == 1)
        return {};
    if (section == 1)
        return traktText("Sync from Trakt.tv:");
    if (section == 2)
        return traktText("Update Trakt.tv on changes in Filvano:");
    return {};
}

QString TraktTvIntegrationViewController::titleForFooterInSection(platform::TableView *, int section)
{
    // The explanation stands under the Connect button only and disappears once the account is
    // linked.
    if (currentLayout().size() != 1 || section != 0)
        return {};
    return traktText("Trakt.tv lets you keep track of movies and TV series watches and ratings across different services and "
               "softwares, and optionally keep a unified collection across all the services you use.\n\nConnect to Trakt to "
               "let the Filvano online service get and/or send watched events and ratings to or from Trakt, and optionally "
               "synchronise a collection from Trakt");
}

platform::TableViewCell *TraktTvIntegrationViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                 const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // The cast fails for a null pointer as well as for a cell of another class, so both lead to a
    // new cell.
    if (!qobject_cast<FVBaseTableViewCell *>(cell)) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    }
    // A reused cell may have shown a switch before and a button now, or the other way round.
    // Accessory, alignment, colour and selection style are therefore set again on every use, in
    // both branches.
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    const TraktRow type = currentLayout().value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(titleForType(type));
    const bool downloading = m_controllerState == State::connectedToTraktAndDownloadingSettingValues;
    if (isTraktSwitch(type)) {
        auto *control = new platform::Switch;
        // A switch with no known value is shown as off; this alone does not create an entry in
        // m_traktSettings.
        control->setOn(m_traktSettings.value(type, false));
        // The tag is how switchValueChanged() learns which setting was moved; any tag outside 0 to
        // 5 stops the program there.
        control->setTag(int(type));
        control->setEnabled(m_controllerState == State::connectedToTraktWithSettingValuesDownloaded);
        QPointer<TraktTvIntegrationViewController> self(this);
        control->addAction(platform::Control::ValueChanged, [self](platform::Control *sender) {
            if (self)
                self->switchValueChanged(static_cast<platform::Switch *>(sender));
        });
        cell->setAccessoryView(control);
        cell->textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Greyed while values are being fetched and after a failed download, the times when the
        // positions shown may not be the service's.
        const bool dimmed = downloading || m_controllerState == State::connectedToTraktButSettingValuesDownloadFailed;
        cell->textLabel()->setTextColor(
            themes.colorForKey(dimmed ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor, theme));
    } else {
        // Removes the switch a reused cell may still carry.
        cell->setAccessoryView(nullptr);
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        // While a download runs, the button is drawn grey and shows no highlight when touched.
        cell->setSelectionStyle(downloading ? platform::TableViewCell::SelectionStyle::None
                                            : platform::TableViewCell::SelectionStyle::Default);
        cell->textLabel()->setTextColor(themes.colorForKey(
            downloading ? ThemeKey::TableViewDisabledButtonColor : ThemeKey::TableViewButtonColor, theme));
    }
    return cell;
}

void TraktTvIntegrationViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                              const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Switch rows end in the default branch: a tap on the row does nothing, only the control
    // itself changes the value.
    switch (currentLayout().value(indexPath.section()).value(indexPath.row())) {
    case TraktRow::connectTraktButton: connectPressed(); break;
    case TraktRow::disconnectTraktButton: disconnectPressed(); break;
    case TraktRow::downloadTraktSettingValuesButton: downloadSettings(); break;
    default: break;
    }
}
