/*
 * Handles one touch or change of a settings row: the row's map is tested key by key, and the first
 * action key present decides what happens. A row that opens a screen has it built by makeScreen
 * and passed along as a raw pointer, through openScreenAfterSyncCheck when the row asks for that,
 * then openScreen and pushScreen; the step that ends the journey early deletes it. The lock, sync
 * and alert callbacks capture `this` beside a QPointer to the host screen and use m_host only
 * while that pointer is set. This object must therefore live at least as long as its screen.
 */
#include "settings-ui/SettingsRowActions.h"

#include "account/LoginManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "service/User.h"
#include "settings-ui/ParentalControlSettings.h"
#include "settings-ui/SettingsOperations.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "settings/ThemeSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncPrompts.h"
#include "sync/SyncStateCheck.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/LockForEditing.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace {

// Keys of a row's map. The class and the two identifier keys are alternatives for naming a screen,
// and runActionForItem treats the presence of one of them as a request to open it.
const QString screenTitleKey = QStringLiteral("title");
const QString classKey = QStringLiteral("action-view-controller");
const QString identifierKey = QStringLiteral("view-controller-storyboard-identifier");
const QString mainIdentifierKey = QStringLiteral("view-controller-main-storyboard-identifier");
const QString selectorKey = QStringLiteral("action-selector");
const QString notificationKey = QStringLiteral("action-notification");
const QString webKey = QStringLiteral("action-web");
const QString openURLKey = QStringLiteral("action-open-url");

QString describe(const QVariantMap &item)
{
    QString text;
    // The temporary QDebug writes into `text` and is destroyed at the end of this statement, so
    // the string is complete before it is returned.
    QDebug(&text).noquote() << item;
    return text;
}

} // namespace

// The operations' host is filled from m_host because `host` has already been moved from. The
// parental control callback keeps `this`, which holds as the class can't be copied and so stays at
// one address.
SettingsRowActions::SettingsRowActions(Host host) : m_host(std::move(host))
{
    SettingsOperations::Host operations;
    operations.screen = m_host.screen;
    operations.reloadRows = m_host.reloadRows;
    operations.redrawRows = m_host.redrawRows;
    operations.deselectSelectedRow = m_host.deselectSelectedRow;
    operations.appearanceNeedsRefresh = m_host.appearanceNeedsRefresh;
    operations.performSegue = m_host.performSegue;
    operations.openParentalControl = [this] { parentalControl(); };
    m_operations = std::make_unique<SettingsOperations>(std::move(operations));
}

// Defined here, where SettingsOperations is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SettingsRowActions::~SettingsRowActions() = default;

// The caller owns the returned screen; null means the name was not registered. A class name takes
// precedence and has no fallback: if it is unknown, the identifiers of the same row are not tried.
platform::ViewController *SettingsRowActions::makeScreen(const QVariantMap &item) const
{
    // Class names and storyboard identifiers are names in the screen registry; a name that is
    // not registered (yet) opens nothing and says so once.
    const platform::Registry &registry = platform::Registry::shared();
    QString name = item.value(classKey).toString();
    if (!name.isEmpty()) {
        if (!registry.hasController(name)) {
            platform::logLine(QStringLiteral("Can't find specified class.\n%1").arg(describe(item)));
            return nullptr;
        }
        return registry.makeController(name);
    }
    name = item.value(identifierKey).toString();
    QString storyboard;
    // Only the main identifier is looked up together with a storyboard name. A row with just that
    // key set to "X" asks for ("X", "Main"), while the plain identifier key asks for ("X", "").
    if (name.isEmpty()) {
        name = item.value(mainIdentifierKey).toString();
        storyboard = QStringLiteral("Main");
    }
    if (!registry.hasController(name, storyboard)) {
        platform::logLine(QStringLiteral("Can't find specified view controller.\n%1").arg(describe(item)));
        return nullptr;
    }
    return registry.makeController(name, storyboard);
}

// Takes over the screen: it goes onto the navigation stack, or is deleted when the host screen has
// no navigation controller to hold it.
void SettingsRowActions::pushScreen(platform::ViewController *screen)
{
    if (platform::NavigationController *navigation = m_host.screen->navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void SettingsRowActions::openScreen(platform::ViewController *screen, const QVariantMap &item)
{
    screen->setTitle(item.value(screenTitleKey).toString());
    if (!item.value(QStringLiteral("should-handle-disallowCollectionEditing")).toBool()) {
        pushScreen(screen);
        return;
    }
    // While the passcode question is open the new screen is on no stack, so this callback is
    // responsible for it. Both pointers turn null if their object is destroyed in the meantime.
    QPointer<platform::ViewController> pending(screen);
    QPointer<FVBaseTableViewController> self(m_host.screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        m_host.screen,
        [this, self, pending](int result) {
            if (!pending)
                return;
            // Cancelling and a vanished host end the same way, with the unused screen deleted. The
            // row is deselected only in the first case, since m_host belongs to an object that may
            // have gone with the host screen.
            if (!self || result == LockForEditing::Cancelled) {
                if (self)
                    m_host.deselectSelectedRow(true);
                delete pending.data();
                return;
            }
            pushScreen(pending);
        },
        0.6);
}

// Keeps the new screen waiting until the sync state is known. It is passed on only when the
// collection is synchronized, and openScreen then still applies the editing lock.
void SettingsRowActions::openScreenAfterSyncCheck(platform::ViewController *screen, const QVariantMap &item)
{
    // Showing the box first: replacing an earlier one gives the table its touches back.
    ProgressView::showInView(m_host.screen->view(), platform::localized(QStringLiteral("Checking sync state...")));
    m_host.screen->tableView()->setUserInteractionEnabled(false);
    QPointer<FVBaseTableViewController> self(m_host.screen);
    QPointer<platform::ViewController> pending(screen);
    SyncStateCheck::checkSyncState(
        [this, self, pending, item](const QVariantMap &result) {
            // With the host gone there is no table or progress box to restore, so only the waiting
            // screen is left to delete. Deleting a null pointer does nothing.
            if (!self) {
                delete pending.data();
                return;
            }
            // Undone before the outcome is looked at, so that the table takes touches again
            // whether an error, a screen or the synchronize request follows.
            self->tableView()->setUserInteractionEnabled(true);
            ProgressView::removeFromView(self->view());
            // The error is tested first: a result holding both "error" and a true "synchronized"
            // shows the alert and opens nothing.
            if (result.contains(QStringLiteral("error"))) {
                delete pending.data();
                ErrorAlert::showInAlertView(result.value(QStringLiteral("error")).value<platform::Error>());
            } else if (result.value(QStringLiteral("synchronized")).toBool()) {
                if (pending)
                    openScreen(pending, item);
            } else {
                delete pending.data();
                FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlert();
            }
        },
        false, FVNetworkManager::sharedManager().shared_from_this());
}

QString SettingsRowActions::webAddressForTemplate(const QString &urlTemplate)
{
    // Each value is percent-encoded: a password with "&", "#" or "?" must neither break the
    // address nor add parameters to it.
    AccountSettings &defaults = AccountSettings::shared();
    // Percent-encoding leaves only ASCII, so reading it as Latin-1 loses nothing. It also encodes
    // "<" and ">", which keeps the replacements below apart: a user name of "<password>" becomes
    // "%3Cpassword%3E" and is not matched by the next one.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString address = urlTemplate;
    address.replace(QStringLiteral("<username>"), encoded(defaults.username()));
    address.replace(QStringLiteral("<password>"), encoded(defaults.password()));
    address.replace(QStringLiteral("<locale>"), encoded(platform::localized(QStringLiteral("1033"))));
    return address;
}

// Presented in a navigation controller of its own instead of pushed, so it doesn't depend on the
// host having one. The row is deselected at once, without waiting for the page to close.
void SettingsRowActions::openWebPage(const QVariantMap &item)
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(webAddressForTemplate(item.value(webKey).toString()));
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    m_host.screen->present(navigation, true);
    m_host.deselectSelectedRow(true);
}

// The numbers are raw values for AlertMessages::alertTypeFromRawValue, so they must stay in step
// with it. "newsletter" gives 2; a missing or unknown type gives 0.
int SettingsRowActions::restrictedFieldAlertTypeForItem(const QVariantMap &item)
{
    const QString type = item.value(QStringLiteral("alertType")).toString();
    if (type == QStringLiteral("connecting-to-filvano-server"))
        return 1;
    if (type == QStringLiteral("newsletter"))
        return 2;
    return 0;
}

// The order of the tests is the precedence: a row with both "action-web" and "action-selector"
// only opens the page. A key counts by being present, even if its value is empty.
void SettingsRowActions::runActionForItem(const QVariantMap &item)
{
    if (item.contains(webKey)) {
        openWebPage(item);
        return;
    }
    if (item.contains(openURLKey)) {
        QDesktopServices::openUrl(QUrl(item.value(openURLKey).toString()));
        return;
    }
    if (item.contains(classKey) || item.contains(identifierKey) || item.contains(mainIdentifierKey)) {
        // Built before the account is checked, so an unregistered name ends here without an alert,
        // and a refusal below has to delete the screen.
        platform::ViewController *screen = makeScreen(item);
        if (!screen) {
            m_host.deselectSelectedRow(true);
            return;
        }
        const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
        // The restriction needs a logged-in user who is anonymous; with no user at all the row
        // goes on to open.
        if (item.value(QStringLiteral("restricted-anonymous-user")).toBool() && user && user->isAnonymousUser()) {
            delete screen;
            QPointer<FVBaseTableViewController> self(m_host.screen);
            const auto type = AlertMessages::alertTypeFromRawValue(restrictedFieldAlertTypeForItem(item));
            AlertMessages::showAlertMessage(type.value_or(AlertTypeForAnonymousUser::onlineCollection), m_host.screen, [this, self] {
                if (self)
                    m_host.deselectSelectedRow(true);
            });
            return;
        }
        if (item.value(QStringLiteral("should-check-sync-state")).toBool())
            openScreenAfterSyncCheck(screen, item);
        else
            openScreen(screen, item);
        return;
    }
    if (item.contains(selectorKey)) {
        const QString name = item.value(selectorKey).toString();
        // run() ignores an unknown name silently, so it is checked here first to get the row into
        // the log.
        if (SettingsOperations::operationNames().contains(name))
            m_operations->run(name, item);
        else
            platform::logLine(QStringLiteral("SettingsController doesn't responds to specified selector.\n%1").arg(describe(item)));
        return;
    }
    if (item.contains(notificationKey)) {
        platform::NotificationCenter::defaultCenter().post(item.value(notificationKey).toString(), m_host.screen);
        return;
    }
    // The settings store's operations a row may name, called with the row's new value.
    const QString setter = item.value(QStringLiteral("defaults-manager-selector")).toString();
    // Built on the first call that gets this far. Names must match exactly, including the final
    // colon; other names, or none, do nothing. A row without "new-value" passes an invalid
    // QVariant, which becomes an empty string.
    static const QMap<QString, std::function<void(const QVariant &)>> setters{
        {QStringLiteral("setApplicationTheme:"),
         [](const QVariant &value) { ThemeSettings::shared().setApplicationTheme(value.toString()); }},
    };
    if (const auto found = setters.find(setter); found != setters.end())
        found.value()(item.value(QStringLiteral("new-value")));
}

void SettingsRowActions::openRemoteSettingsAnimated(bool animated)
{
    const QString name = QStringLiteral("RemoteSettings");
    platform::NavigationController *navigation = m_host.screen->navigationController();
    if (!navigation)
        return;
    // Compares the exact class name of the top screen only. A subclass doesn't match, nor does a
    // RemoteSettings screen lower in the stack, and either way another one is pushed.
    if (platform::ViewController *top = navigation->topViewController();
        top && QString::fromLatin1(top->metaObject()->className()) == name)
        return;
    if (!platform::Registry::shared().hasController(name)) {
        platform::logLine(QStringLiteral("Can't find specified class.\n%1").arg(name));
        return;
    }
    navigation->pushViewController(platform::Registry::shared().makeController(name), animated);
}

void SettingsRowActions::parentalControl()
{
    platform::View *view = m_host.screen->view();
    // Used for a one-by-one rectangle at the view's centre: bounds of 320 by 480 at the origin
    // give (160, 240, 1, 1).
    const QRectF bounds = view->bounds();
    QPointer<FVBaseTableViewController> self(m_host.screen);
    LockForEditing::showParentalPincodeCheckerFrom(
        m_host.screen, QRectF(bounds.center(), QSizeF(1, 1)), view->superview(),
        [this, self](int result) {
            if (!self)
                return;
            if (result == LockForEditing::Cancelled) {
                m_host.deselectSelectedRow(true);
                return;
            }
            // The screen is created only after the answer, so unlike openScreen there is nothing
            // to delete when the passcode is cancelled. Results other than Cancelled lead here.
            if (platform::NavigationController *navigation = self->navigationController())
                navigation->pushViewController(new ParentalControlSettings, true);
        },
        0, false);
}

