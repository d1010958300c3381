// What rows of the settings tree open or run, and the screen's saved state.
#include "settings-ui/SettingsController.h"

#include "account/LoginManager.h"
#include "account-ui/FVUserInputViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "service/User.h"
#include "settings-ui/LockForEditing.h"
#include "settings-ui/ParentalControlSettings.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>

namespace {

// Keys a row's dictionary may carry to say what touching it does. A row can hold several:
// runActionForItem looks for a screen first, then an operation name, then a notification, and
// stops at the first kind it finds.
const QString screenTitleKey = QStringLiteral("title");
const QString classKey = QStringLiteral("action-view-controller");
const QString identifierKey = QStringLiteral("view-controller-storyboard-identifier");
const QString mainIdentifierKey = QStringLiteral("view-controller-main-storyboard-identifier");
const QString selectorKey = QStringLiteral("action-selector");
const QString notificationKey = QStringLiteral("action-notification");

// The QDebug temporary writes into text and is destroyed at the end of its statement, so the
// string is complete before it is returned.
QString describe(const QVariantMap &item)
{
    QString text;
    QDebug(&text).noquote() << item;
    return text;
}

platform::SettingsStore &defaultsStore()
{
    return UserDefaultsManager::sharedManager().defs();
}

} // namespace

// This list gates runActionForItem, while runOperation holds the matching branch, so a new
// operation has to be added in both. Listed here alone it would do nothing without a word; handled
// there alone it would be logged as unknown.
const QStringList &SettingsController::operationNames()
{
    static const QStringList names{QStringLiteral("parentalControl")};
    return names;
}

void SettingsController::runOperation(const QString &name, const QVariantMap &)
{
    if (name == QStringLiteral("parentalControl"))
        parentalControl();
}

// The class key wins over both identifier keys, and a class that is not registered returns null
// without trying the identifiers. The caller takes over the new screen; pushScreen either hands it
// to the navigation controller or deletes it.
platform::ViewController *SettingsController::makeScreen(const QVariantMap &item) const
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
    // The plain identifier comes before the main one, and only the latter is looked up under
    // "Main". For example, a row with just the main identifier "X" asks the registry for "X" in
    // "Main".
    name = item.value(identifierKey).toString();
    QString storyboard;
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

// Consumes the screen: without a navigation controller it is deleted here, so callers must not use
// the pointer afterwards. A row without a title gives the screen an empty one.
void SettingsController::pushScreen(platform::ViewController *screen, const QVariantMap &item)
{
    screen->setTitle(item.value(screenTitleKey).toString());
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void SettingsController::runActionForItem(const QVariantMap &item)
{
    // The test is for the key's presence, not its value, and this branch always returns. A row
    // with both a class and an operation therefore never runs the operation, even when its screen
    // can't be made.
    if (item.contains(classKey) || item.contains(identifierKey) || item.contains(mainIdentifierKey)) {
        // When no screen could be made nothing covers the table, so the touched row is deselected
        // here rather than left highlighted.
        if (platform::ViewController *screen = makeScreen(item))
            pushScreen(screen, item);
        else
            deselectSelectedRow(true);
        return;
    }
    if (item.contains(selectorKey)) {
        const QString name = item.value(selectorKey).toString();
        // Checked before the call because runOperation ignores names it doesn't know; this way a
        // misspelt name in the tree reaches the log.
        if (operationNames().contains(name))
            runOperation(name, item);
        else
            platform::logLine(QStringLiteral("%1 doesn't responds to specified selector.\n%2").arg(className, describe(item)));
        return;
    }
    if (item.contains(notificationKey)) {
        platform::NotificationCenter::defaultCenter().post(item.value(notificationKey).toString(), this);
        return;
    }
    // Settings whose setter announces the change take the row's new value through it.
    const QString setter = item.value(QStringLiteral("defaults-manager-selector")).toString();
    // The row must already hold its new value under "new-value"; if that is absent, an empty
    // string is passed on. Other setter names have no effect here.
    if (setter == QStringLiteral("setApplicationTheme:"))
        UserDefaultsManager::sharedManager().setApplicationTheme(item.value(QStringLiteral("new-value")).toString());
}

void SettingsController::openRemoteSettingsAnimated(bool animated)
{
    const QString name = QStringLiteral("RemoteSettings");
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Asking again while the screen is already on top does nothing, which avoids stacking a second
    // copy. The comparison uses the meta-object's class name, so it depends on that class having
    // its own Q_OBJECT.
    if (platform::ViewController *top = navigation->topViewController();
        top && QString::fromLatin1(top->metaObject()->className()) == name)
        return;
    if (!platform::Registry::shared().hasController(name)) {
        platform::logLine(QStringLiteral("Can't find specified class.\n%1").arg(name));
        return;
    }
    navigation->pushViewController(platform::Registry::shared().makeController(name), animated);
}

void SettingsController::parentalControl()
{
    openParentalControl(true);
}

// Asks for the passcode first and pushes the settings from the result callback. The prompt is
// anchored to a one-point square at the view's centre: bounds of 320 by 480 give a square at (160,
// 240).
void SettingsController::openParentalControl(bool animated)
{
    const QRectF bounds = view()->bounds();
    // The callback may run after this controller is gone; the QPointer is null by then, where a
    // captured this would dangle.
    QPointer<SettingsController> self(this);
    LockForEditing::showParentalPincodeCheckerFrom(
        this, QRectF(bounds.center(), QSizeF(1, 1)), view()->superview(),
        [self, animated](int result) {
            if (!self)
                return;
            if (result == LockForEditing::Cancelled) {
                self->deselectSelectedRow(true);
                return;
            }
            if (platform::NavigationController *navigation = self->navigationController())
                navigation->pushViewController(new ParentalControlSettings, animated);
        },
        0, false);
}

// State --------------------------------------------------------------------------------------

const QStringList &SettingsController::restorableClassNames()
{
    // The screens the tree opens from its rows; anything else stored under the key is ignored.
    static const QStringList names{ParentalControlSettings::className,
                                   QStringLiteral("FVPersonalizationSettingsViewController"),
                                   QStringLiteral("RemoteSettings"),
                                   QStringLiteral("DownloadsSettings"),
                                   QStringLiteral("SocialSettings"),
                                   QStringLiteral("OnlineCollection"),
                                   QStringLiteral("ClearCollectionViewController")};
    // ParentalControlSettings is listed too, but loadState tests for it first and sends it through
    // the passcode, so it doesn't reach the direct push this list permits.
    return names;
}

void SettingsController::saveState()
{
    platform::SettingsStore &defaults = defaultsStore();
    platform::TableView *table = tableView();
    // Stored relative to the top inset, so the value survives a change of inset. At rest under an
    // inset of 64 the offset is -64 and 0 is stored; loading under an inset of 88 gives -88, again
    // the very top.
    defaults.setValue(scrollPositionKey, table->contentOffset().y() + table->contentInset().top());
    platform::NavigationController *navigation = navigationController();
    platform::ViewController *top = navigation ? navigation->topViewController() : nullptr;
    // Only the topmost screen's class is kept, not those between. When this screen is itself on
    // top, the old entry is removed so that loadState doesn't reopen a screen already left.
    if (top && top != this)
        defaults.setValue(topViewControllerClassKey, QString::fromLatin1(top->metaObject()->className()));
    else
        defaults.removeValue(topViewControllerClassKey);
    defaults.synchronize();
}

// Each entry is removed once read, so a saved state is applied a single time. With no stored
// position the table stays where it is.
void SettingsController::loadState()
{
    platform::SettingsStore &defaults = defaultsStore();
    const QVariant position = defaults.value(scrollPositionKey);
    if (position.isValid()) {
        platform::TableView *table = tableView();
        // Layout runs before the offset is set, so the position is applied to a table that has
        // already been laid out.
        table->layoutIfNeeded();
        table->setContentOffset(QPointF(table->contentOffset().x(), position.toDouble() - table->contentInset().top()));
        defaults.removeValue(scrollPositionKey);
    }
    const QString name = defaults.value(topViewControllerClassKey).toString();
    if (!name.isEmpty()) {
        // Removed before the name is examined, so a rejected name isn't tried again on the next
        // load.
        defaults.removeValue(topViewControllerClassKey);
        if (name == ParentalControlSettings::className) {
            // The lock's own screen never reopens without the passcode.
            openParentalControl(false);
        } else if (restorableClassNames().contains(name) && platform::Registry::shared().hasController(name)) {
            if (platform::NavigationController *navigation = navigationController())
                navigation->pushViewController(platform::Registry::shared().makeController(name), false);
        } else {
            platform::logLine(QStringLiteral("Not reopening the settings screen %1").arg(name));
        }
    }
    defaults.synchronize();
}

void SettingsController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != AlertMessages::editProfileSegue)
        return;
    const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
    auto *form = new FVUserInputViewController();
    form->setApplicationTheme(applicationTheme());
    form->setUser(user);
    // A null user falls to the edit form, since the pointer is tested before isAnonymousUser is
    // called; only an anonymous user gets the create form.
    form->setUserInputType(user && user->isAnonymousUser() ? FVUserInputType::FVUserInputTypeCreateProfile
                                                           : FVUserInputType::FVUserInputTypeEditProfile);
    auto *navigation = new FVBaseNavigationController(form);
    // The style goes on the wrapping navigation controller, the one being presented, and must be
    // set before present.
    navigation->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                   : platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}
