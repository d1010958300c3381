#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/SlidingViewController.h"
#include "ui/transitions/MotionWindow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class CustomAlertController;
class FVSlidingViewControllerTransition;
class PushNotifications;
class ServiceMessages;

namespace platform {
class Application;
} // namespace platform

// The application delegate: the one object that hears the life-cycle events and owns the key
// window. At launch it starts the process-wide services in a fixed order and runs the start-up
// action queue that decides the first screens; leaving the screen quiets the scanners and
// cancels a synchronisation, coming back re-arms them and, signed in, checks the state again.
class FilvanoAppDelegate : public QObject {
    Q_OBJECT
public:
    // The start-up actions, in the order a queue holds them.
    static inline const QString updateDatabaseAction = QStringLiteral("update_database");
    static inline const QString loadInitialDataAction = QStringLiteral("load_initial_data");
    static inline const QString copyDatabaseAction = QStringLiteral("copy_db");
    static inline const QString loginAction = QStringLiteral("login");
    static inline const QString wellcomeAction = QStringLiteral("wellcome");
    static inline const QString forceResyncAction = QStringLiteral("force_resync");
    static inline const QString mainAction = QStringLiteral("main");
    static inline const QString serviceMessageAction = QStringLiteral("service_message");
    // A boolean of the user-defaults store the program reads and never writes.
    static inline const QString copyDatabaseKey = QStringLiteral("CopyDatabase");

    explicit FilvanoAppDelegate(QObject *parent = nullptr);
    ~FilvanoAppDelegate() override;

    // The delegate of the running application, if one was made.
    static FilvanoAppDelegate *shared();
    // Slides the top screen aside to show the side menu (the bars' menu buttons).
    static void openSideMenu();
    // Connects the application's life-cycle events to the handlers below.
    void attachToApplication(platform::Application *application);

    // Life-cycle events.
    bool didFinishLaunchingWithOptions(const QVariantMap &options);
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    bool openURL(const QUrl &url, const QVariantMap &options = {});
    // A URL as another program wrote it (a command line, a later start): the same dispatch,
    // with the host's letter case kept for the launch handler.
    bool openURLText(const QString &text);
    void applicationDidReceiveMemoryWarning();
    void loginManagerDidLogout();

    MotionWindow *window() const { return m_window.get(); }
    platform::SlidingViewController *slidingViewController() const { return m_slidingViewController; }
    void setSlidingViewController(platform::SlidingViewController *container) { m_slidingViewController = container; }
    FVSlidingViewControllerTransition *slidingViewControllerTransition();
    QStringList startupActions() const { return m_startupActions; }
    void setStartupActions(const QStringList &actions) { m_startupActions = actions; }

    platform::ViewController *instantiateViewControllerWithIdentifier(const QString &identifier) const;
    static QString appVersion();
    // Re-polishes every window, so appearance changes reach the views already on screen.
    void refreshAppearance();
    void sendSessionStartedEvent();
    void sendMemoryWarningOccuredAnalyticsEvent();

    // The start-up queue (FilvanoAppDelegateStartup.cpp).
    void buildStartupActionsWithCopy(bool copy);
    void nextStartupAction();
    void showUpdateController();
    void loadInitialData();
    void copyDatabase();
    void showLoginViewAnimated(bool animated);
    void showWellcomeControllerAnimated(bool animated);
    void showMainViewAnimated(bool animated);
    // The rebuild of a catalogue that holds a service id twice, before the main view.
    void showForceResyncController();
    void checkSynchronizedStateWithAlertIfNeeded(std::function<void(bool synchronized)> completion);
    void checkCachedMultiscanResultsWithAlertIfNeeded();
    void setCollectionEmptyUserPropertyWithValue(bool empty);
    void showGroupsAlertIfNeededWithGroup(const QString &group, std::function<void()> callback);

    // The service's messages and the push notifications, each a part of its own.
    ServiceMessages &serviceMessages() const { return *m_serviceMessages; }
    PushNotifications &pushNotifications() const { return *m_pushNotifications; }
    void showLostAccountViewController();

    // Quit: how long to wait for the synchroniser's running work before the database closes.
    static constexpr int quitWaitMilliseconds = 5000;

    // Tests: each launch step's name as it begins, in order.
    void setLaunchStepObserver(std::function<void(const QString &step)> observer) { m_launchStep = std::move(observer); }

private:
    void launchStep(const char *name);
    void swapRoot(platform::ViewController *controller, bool animated);
    void showStartupNavigationController(const QString &identifier, bool animated, std::function<void()> done);
    void afterMainViewShown();
    bool dispatchURL(const QUrl &url, const std::function<bool()> &launchHandler);
    // The window's root screen (the key window's while there is no window of its own).
    platform::ViewController *rootController() const;
    // What the root presents, else the root.
    platform::ViewController *presentingController() const;

    std::unique_ptr<MotionWindow> m_window;
    QPointer<platform::SlidingViewController> m_slidingViewController;
    FVSlidingViewControllerTransition *m_slidingViewControllerTransition = nullptr;
    std::unique_ptr<ServiceMessages> m_serviceMessages;
    std::unique_ptr<PushNotifications> m_pushNotifications;
    QPointer<CustomAlertController> m_multiscanOffer;
    QStringList m_startupActions;
    std::function<void(const QString &)> m_launchStep;
    QList<QMetaObject::Connection> m_connections;
    platform::NotificationToken m_logoutObserver;
    // Starts the catalogue's whole-file check once the main view's first list has loaded.
    platform::NotificationToken m_firstListObserver;
};
