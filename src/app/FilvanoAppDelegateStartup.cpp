// The start-up action queue of the application delegate: what the user sees first after a
// launch and again after a logout, and the checks that follow the main view.

#include "app/FilvanoAppDelegate.h"

#include "account/LoginManager.h"
#include "app/ServiceMessages.h"
#include "app/StartupCatalogueCheck.h"
#include "database/CatalogueCheck.h"
#include "database/CollectionList.h"
#include "app/StartupScreens.h"
#include "app/StartupSynchronizationCheck.h"
#include "app/UpdateController.h"
#include "database/DatabaseFolderCopy.h"
#include "database/Updater.h"
#include "database/VOVovazuduZeridav.h"
#include "groups/GroupChooserScreen.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "settings/ConfConstants.h"
#include "settings/GroupConfiguration.h"
#include "settings/ScannerSettings.h"
#include "settings/ThemeSettings.h"
#include "settings/UserDefaultsManager.h"
#include "shell/FVForceResyncViewController.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/transitions/FVSlidingViewControllerTransition.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>
#include <atomic>
#include <memory>

namespace {

// Text of one group for the log, keys in the map's sorted order: name Horror and count 3 give
// {count = 3; name = Horror}.
QString printedGroup(const QVariantMap &group)
{
    QStringList pairs;
    for (auto it = group.cbegin(); it != group.cend(); ++it)
        pairs.append(it.key() + QStringLiteral(" = ") + it.value().toString());
    return QLatin1Char('{') + pairs.join(QStringLiteral("; ")) + QLatin1Char('}');
}

// Builds a screen from the storyboard that fits the device. The caller owns the result until it
// hands it on, and must be ready for null or another type, as the casts below are.
platform::ViewController *makeScreen(const QString &identifier)
{
    return platform::Registry::shared().makeController(identifier, Storyboard::mainForDevice().name());
}

} // namespace

void FilvanoAppDelegate::buildStartupActionsWithCopy(bool copy)
{
    // Whatever an earlier queue still held is dropped, as when a logout comes before its actions
    // have run.
    m_startupActions.clear();
    // At launch, before anything reads the catalogue: a damaged one waits for the user's choice.
    if (copy && !StartupCatalogueCheck::checkBeforeStart([this] { buildStartupActionsWithCopy(true); }))
        return;
    // The whole queue is settled here before its first action runs. Signing in during the login
    // action therefore does not add force_resync to this queue; that is looked at again the next
    // time a queue is built. A signed-in launch on the current schema, with the welcome screen
    // seen, no copy asked for and no resync needed, gives LOAD_INITIAL_DATA -> MAIN ->
    // SERVICE_MESSAGE.
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    const bool needUpdate = Updater::needUpdate();
    if (needUpdate)
        m_startupActions.append(updateDatabaseAction);
    m_startupActions.append(loadInitialDataAction);
    if (copy && settings.defs().value(copyDatabaseKey).toBool())
        m_startupActions.append(copyDatabaseAction);
    if (!LoginManager::sharedManager().isUserLoggedIn())
        m_startupActions.append(loginAction);
    if (settings.wellcomeControllerAppearanceType() != 2)
        m_startupActions.append(wellcomeAction);
    // Examined only on a catalogue of the current schema and with an account to rebuild from.
    if (!needUpdate && LoginManager::sharedManager().isUserLoggedIn() && FVForceResyncViewController::needFullResync())
        m_startupActions.append(forceResyncAction);
    // These two go in whatever was decided above. The service message gets no callback here to go
    // on with the queue, so nothing should be queued behind it.
    m_startupActions.append(mainAction);
    m_startupActions.append(serviceMessageAction);
    platform::logf("Sturtup sequence: %@", m_startupActions.join(QStringLiteral(" -> ")).toUpper());
    nextStartupAction();
}

void FilvanoAppDelegate::nextStartupAction()
{
    if (m_startupActions.isEmpty())
        return;
    // Taken off before it runs, since an action may call nextStartupAction before it returns, as
    // loadInitialData does; left in place, it would be taken again. The actions ahead of
    // service_message go on with the queue themselves when done, so a new one needs a branch here
    // and that call.
    const QString action = m_startupActions.takeFirst();
    platform::logf("Perfoming: %@", action.toUpper());
    if (action == loginAction)
        showLoginViewAnimated(true);
    else if (action == wellcomeAction)
        showWellcomeControllerAnimated(true);
    else if (action == mainAction)
        showMainViewAnimated(true);
    else if (action == forceResyncAction)
        showForceResyncController();
    else if (action == copyDatabaseAction)
        copyDatabase();
    else if (action == serviceMessageAction)
        m_serviceMessages->showServiceMessageIfNeeded();
    else if (action == updateDatabaseAction)
        showUpdateController();
    else if (action == loadInitialDataAction)
        loadInitialData();
    else
        platform::logLine(QStringLiteral("Error: Unknown action"));
}

// showUpdateController and copyDatabase clear the root when they finish, so a screen that comes
// after them appears without the dissolve.
void FilvanoAppDelegate::swapRoot(platform::ViewController *controller, bool animated)
{
    // The layer dissolves only when a root was on screen before.
    m_window->setRootViewController(controller, animated && m_window->rootViewController());
}

void FilvanoAppDelegate::showStartupNavigationController(const QString &identifier, bool animated,
                                                         std::function<void()> done)
{
    platform::ViewController *made = makeScreen(identifier);
    auto *navigation = dynamic_cast<platform::NavigationController *>(made);
    if (!navigation) {
        delete made;
        platform::logLine(QStringLiteral("Error: no screen for %1").arg(identifier));
        // Called at once, so that a screen that cannot be made does not hold up the queue.
        done();
        return;
    }
    // The sign-in and welcome screens are always black, whatever the user's theme.
    if (auto *themed = dynamic_cast<FVBaseNavigationController *>(navigation))
        themed->setApplicationTheme(ThemeSettings::blackTheme);
    platform::ViewController *top = navigation->topViewController();
    if (auto *themedTop = dynamic_cast<FVBaseViewController *>(top))
        themedTop->setApplicationTheme(ThemeSettings::blackTheme);
    // The callback goes in before the screen is shown; the queue then stands still until the
    // screen calls it.
    if (auto *screen = dynamic_cast<StartupScreen *>(top))
        screen->setCallback(std::move(done));
    swapRoot(navigation, animated);
}

void FilvanoAppDelegate::showForceResyncController()
{
    QPointer<FilvanoAppDelegate> self(this);
    swapRoot(new FVForceResyncViewController([self] {
                 if (self)
                     self->nextStartupAction();
             }),
             true);
}

void FilvanoAppDelegate::showLoginViewAnimated(bool animated)
{
    QPointer<FilvanoAppDelegate> self(this);
    showStartupNavigationController(StartupIdentifiers::login, animated, [self] {
        if (self)
            self->nextStartupAction();
    });
}

void FilvanoAppDelegate::showWellcomeControllerAnimated(bool animated)
{
    QPointer<FilvanoAppDelegate> self(this);
    showStartupNavigationController(StartupIdentifiers::wellcome, animated, [self] {
        // Written before the queue goes on, and even when the delegate is gone:
        // buildStartupActionsWithCopy leaves the welcome screen out when it reads 2.
        UserDefaultsManager::sharedManager().setWellcomeControllerAppearanceType(2);
        if (self)
            self->nextStartupAction();
    });
}

void FilvanoAppDelegate::showUpdateController()
{
    QPointer<FilvanoAppDelegate> self(this);
    auto *update = new UpdateController([self] {
        if (!self)
            return;
        // Takes the update screen away before the next action, which may show no screen of its
        // own, as loadInitialData does.
        self->m_window->setRootViewController(nullptr);
        self->nextStartupAction();
    });
    auto *navigation = new FVBaseNavigationController(update);
    navigation->setNavigationBarHidden(true);
    m_window->setRootViewController(navigation);
}

void FilvanoAppDelegate::loadInitialData()
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    // The configurations are made only while none are stored; existing ones stay as they are and
    // the catalogue's groups are not read.
    if (settings.groupsConfigurations().isEmpty()) {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
        // The owned, rented and digital groups share one configuration, first in the list, whose
        // name joins theirs: Owned, Rented and Digital would give Owned_Rented_Digital.
        QStringList owned;
        for (const QVariant &group : db.groups().getOwnedRentedAndDigitalDBGroups())
            owned.append(group.toMap().value(QStringLiteral("name")).toString());
        GroupConfigurationList configurations{std::make_shared<GroupConfiguration>(owned.join(QLatin1Char('_')), epoch)};
        for (const QVariant &group : db.groups().getAllGroupsWithCount(false, false, false)) {
            const QVariantMap info = group.toMap();
            const QVariant name = info.value(QStringLiteral("name"));
            // A group without a name gives an invalid variant, so it is caught here just like a
            // name of another type. It is logged and left out; the other groups still go in.
            if (name.typeId() != QMetaType::QString) {
                platform::logf("Loading initial data error: wrong group data: %@", printedGroup(info));
                continue;
            }
            auto configuration = std::make_shared<GroupConfiguration>(name.toString(), epoch);
            // Decided by the start of the name, letter case included: Custom 1 starts hidden,
            // while My Custom and custom 1 do not.
            configuration->setIsHidden(name.toString().startsWith(QLatin1String("Custom")));
            configurations.append(configuration);
        }
        settings.setGroupsConfigurations(configurations);
        settings.savePreferencesChangedTimestampWithType(ConfServiceConstant::groupsType, QString());
    }
    nextStartupAction();
}

void FilvanoAppDelegate::copyDatabase()
{
    auto *screen = new platform::ViewController;
    auto *view = new platform::View;
    view->setBackgroundColor(QColor(Qt::black));
    auto *label = new platform::Label(view);
    label->setBackgroundColor(QColor(Qt::transparent));
    label->setTextColor(QColor(Qt::white));
    label->setTextAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("Copying..."));
    // The label covers the window as it is now, and the mask below lets it follow later size
    // changes, so the text stays in the middle.
    label->setFrame(QRectF(QPointF(), m_window->bounds().size()));
    label->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    screen->setView(view);
    m_window->setRootViewController(screen);

    // The copy stays in the application's private documents folder.
    const QString target = platform::Paths::documentsDirectory() + QStringLiteral("/Database");
    const QString source = VOVovazuduZeridav::dbFolderPath();
    QPointer<FilvanoAppDelegate> self(this);
    // The copy runs off the main thread so that the screen above can be drawn meanwhile. A folder
    // left by an earlier copy is removed first, to keep its files from mixing with the new ones.
    // Failures are only logged, and the queue goes on either way.
    platform::DispatchQueue::global().async([self, source, target] {
        if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
            platform::logf("Error removing Database %@", target);
        const platform::Status copied = DatabaseFolderCopy::copyFolder(source, target);
        if (!copied.ok())
            platform::logf("Error coping Database %@", copied.error().toString());
        // Back to the main thread for the window and the queue. The weak pointer is tested only
        // here, since a QPointer must not be read while another thread may be destroying the
        // object.
        platform::DispatchQueue::main().async([self] {
            if (!self)
                return;
            self->m_window->setRootViewController(nullptr);
            self->nextStartupAction();
        });
    });
}

void FilvanoAppDelegate::showMainViewAnimated(bool animated)
{
    auto *container = new platform::SlidingViewController;
    // The amounts follow from the screen width. On a tablet 1024 wide the menu gets 320, and 704
    // of the top screen stays in view when it is slid left; on a phone 390 wide the menu gets 346
    // and a strip of 44 of the top screen remains.
    const double width = platform::Device::screenSize().width();
    if (platform::Device::isPad()) {
        container->setAnchorLeftPeekAmount(width - 320);
        container->setAnchorRightRevealAmount(320);
    } else {
        container->setAnchorLeftPeekAmount(44);
        container->setAnchorRightRevealAmount(width - 44);
    }
    platform::ViewController *menu = makeScreen(StartupIdentifiers::menu);
    platform::ViewController *top = nullptr;
    // The menu's own collection screen is preferred, so that the menu and the container work on
    // the same object; another is made only when the menu offers none.
    if (auto *mainMenu = dynamic_cast<StartupMainMenu *>(menu))
        top = mainMenu->collectionNC();
    if (!top)
        top = makeScreen(StartupIdentifiers::collection);
    container->setUnderLeftViewController(menu);
    container->setTopViewController(top);
    FVSlidingViewControllerTransition *transition = slidingViewControllerTransition();
    transition->setSlidingViewController(container);
    container->setDelegate(transition);
    container->setTopViewAnchoredGesture(platform::SlidingViewController::AnchoredGestureTapping
                                         | platform::SlidingViewController::AnchoredGestureCustom);
    // The recognizer goes with the container and the transition with the delegate, so a gesture is
    // passed on only while the transition still exists.
    QPointer<FVSlidingViewControllerTransition> weakTransition(transition);
    auto *pan = new platform::PanGestureRecognizer(
        [weakTransition](platform::GestureRecognizer *recognizer) {
            if (weakTransition)
                weakTransition->handlePanGesture(static_cast<platform::PanGestureRecognizer *>(recognizer));
        },
        container);
    container->setCustomAnchoredGestures({pan});
    // Set before the window shows the container, so the side menu's functions already find it. The
    // member is weak and does not keep the container alive.
    m_slidingViewController = container;

    // The rest of the catalogue's check holds the database queue for as long as it reads the
    // file, which the first list waits on: it runs once a list has loaded, whichever rebuild
    // brought it.
    auto checkPending = std::make_shared<std::atomic<bool>>(true);
    // The exchange reads the old value and stores false in one step, so two notifications, even
    // from different threads, start a single check. The flag is shared with the callback and lives
    // as long as it does; a new main view, as after a logout, brings a fresh one.
    m_firstListObserver = platform::NotificationCenter::defaultCenter().addObserver(
        CollectionList::loadingDidStopNotification, nullptr, [checkPending](const platform::Notification &) {
            if (checkPending->exchange(false))
                platform::DispatchQueue::global().async([] { (void)CatalogueCheck::checkWholeFile(); });
        });

    QPointer<FilvanoAppDelegate> self(this);
    // The queue does not wait for the list: the reload is started and the next action follows at
    // once, while afterMainViewShown comes when the reload reports back.
    const auto reloadThenGoOn = [self] {
        if (!self)
            return;
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([self] {
            if (self)
                self->afterMainViewShown();
        });
        self->nextStartupAction();
    };
    if (animated && m_window->rootViewController())
        m_window->setRootViewController(container, true, reloadThenGoOn);
    else {
        m_window->setRootViewController(container);
        reloadThenGoOn();
    }
}

void FilvanoAppDelegate::afterMainViewShown()
{
    QPointer<FilvanoAppDelegate> self(this);
    // The multi-scan offer follows only a true answer; after a false one it is left for a later
    // return to the foreground or launch.
    checkSynchronizedStateWithAlertIfNeeded([self](bool synchronized) {
        if (self && synchronized)
            self->checkCachedMultiscanResultsWithAlertIfNeeded();
    });
}

void FilvanoAppDelegate::checkSynchronizedStateWithAlertIfNeeded(std::function<void(bool)> completion)
{
    StartupSynchronizationCheck::checkSynchronizedStateWithAlertIfNeeded(std::move(completion));
}

void FilvanoAppDelegate::setCollectionEmptyUserPropertyWithValue(bool empty)
{
    StartupSynchronizationCheck::setCollectionEmptyUserPropertyWithValue(empty);
}

void FilvanoAppDelegate::checkCachedMultiscanResultsWithAlertIfNeeded()
{
    // The launch and the return to the foreground both ask: one offer on screen is enough.
    if (ScannerSettings::shared().cachedMultiscanResults().isEmpty() || m_multiscanOffer)
        return;
    QPointer<FilvanoAppDelegate> self(this);
    const auto show = [self](const AlertAction &) {
        // Without the sliding container there is nothing to present on; leaving here keeps the
        // results stored for another offer.
        if (!self || !self->m_slidingViewController)
            return;
        UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
        const CollectionItemList items = settings.cachedMultiscanResults();
        platform::ViewController *made = makeScreen(StartupIdentifiers::scanResults);
        if (auto *results = dynamic_cast<StartupScanResults *>(made)) {
            results->setShouldSaveScanResults(true);
            for (const auto &item : items) {
                // The flags are worked out when the results are shown, since the collection may
                // have changed after the scan: the two database flags follow the items' present
                // answers, and each title starts checked.
                item->setUserInfoValue(false, QStringLiteral("isInMultiscanList"));
                item->setUserInfoValue(item->isInDatabase(), QStringLiteral("isInDatabase"));
                item->setUserInfoValue(item->isThereNonTVSeriesItemsWithSameImdb(),
                                       QStringLiteral("isThereNonTVSeriesItemsWithSameImdb"));
                item->setUserInfoValue(true, QStringLiteral("isChecked"));
            }
            results->setDiscItems(items);
        }
        if (made) {
            auto *navigation = new FVBaseNavigationController(made);
            navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
            self->m_slidingViewController->present(navigation, true);
        }
        // From here on the results screen alone keeps the results.
        settings.setCachedMultiscanResults({});
    };
    // Clearing asks once more. Cancel has no handler, so the results stay and the offer can
    // return.
    const auto clear = [](const AlertAction &) {
        CustomAlertController::makeWithTitle(
            QString(),
            QStringLiteral("The titles you have scanned is not yet added to the collection - by confirming this, you "
                           "will loose the scanned titles. Are you sure?"),
            QList<AlertAction>{{QStringLiteral("Cancel"), AlertAction::Style::Cancel, {}},
                               {QStringLiteral("Clear"), AlertAction::Style::Destructive,
                                [](const AlertAction &) {
                                    ScannerSettings::shared().setCachedMultiscanResults({});
                                }}})
            ->show();
    };
    // Kept weakly, so the guard at the top opens again once the alert object is gone. Later has no
    // handler and leaves the results stored, so the next check can make the offer again.
    m_multiscanOffer = CustomAlertController::makeWithTitle(
        QString(), QStringLiteral("You have a prior multi-scan result that was not processed. Would you like to show that?"),
        QList<AlertAction>{{QStringLiteral("Show"), AlertAction::Style::Default, show},
                           {QStringLiteral("Later"), AlertAction::Style::Cancel, {}},
                           {QStringLiteral("Clear"), AlertAction::Style::Destructive, clear}});
    m_multiscanOffer->show();
}

void FilvanoAppDelegate::showGroupsAlertIfNeededWithGroup(const QString &group, std::function<void()> callback)
{
    AddToGroup::showGroupsAlertIfNeededWithGroup(group, std::move(callback));
}
