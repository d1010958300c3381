/*
 * Builds and clears the surroundings of the account tests: a fake title service, recorders for
 * what sign-in asks of the application, a scripted Facebook kit, and captured log lines, alerts
 * and notifications. Much of this is process-wide state behind static setters and shared managers,
 * so SetUp installs it and TearDown has to put it back before the fixture dies. A test starts an
 * asynchronous call with recordInto() as its completion and runs the main queue through waitFor()
 * until the outcome is filled; login() does both in one step.
 */
#pragma once

#include "service/RecordService.h"
#include "support/CatalogueTestFixture.h"
#include "support/FakeTitleService.h"

#include "account/AccountServices.h"
#include "account/AppleIDProvider.h"
#include "account/FVPasswordRequestManager.h"
#include "account/FacebookSessionManager.h"
#include "account/LoginManager.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/APIPasswordPrompt.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace filvano::test {

// Records what sign-in asks of the download queue, the idle timer and the lost-account form;
// device registration stays the real one (against the fake service).
class RecordingAccountServices : public AccountServices {
public:
    void deleteAllDownloads() override { ++downloadsDeleted; }
    // Keeps the values in call order, so a pause followed by a resume reads as true, false.
    void setAllDownloadsOnPause(bool paused) override { pauses.append(paused); }
    void setIdleTimerDisabled(bool disabled) override { idleTimer.append(disabled); }
    void showLostAccountViewController() override { ++lostAccountShown; }

    int downloadsDeleted = 0;
    QList<bool> pauses;
    QList<bool> idleTimer;
    int lostAccountShown = 0;
};

// A Facebook kit whose session opens with a token, fails, or is refused by the user.
class FakeFacebookKit : public FacebookLoginKit {
public:
    // Refused closes the session without an error, Error closes it with one, and Pending leaves
    // the handler uncalled until the test uses pendingHandler.
    enum class Outcome { Open, Refused, Error, Pending };

    QString version() const override { return QStringLiteral("fake-1.0"); }
    bool isSessionOpen() const override { return open; }
    QString accessToken() const override { return open ? token : QString(); }
    // Except for Pending, the handler runs before this call returns, so callers are tested against
    // an immediate answer.
    void openActiveSession(const QStringList &permissions, bool, StateHandler handler) override
    {
        askedPermissions = permissions;
        ++opens;
        // Stored before the switch, so it is already there when a handler runs and a test can call
        // it again later.
        pendingHandler = handler;
        switch (outcome) {
        case Outcome::Open:
            // Must be set before the handler runs: accessToken() returns an empty string while the
            // session is closed, and the handler may ask for it.
            open = true;
            handler(SessionState::Open, {});
            break;
        case Outcome::Refused: handler(SessionState::ClosedLoginFailed, {}); break;
        case Outcome::Error:
            handler(SessionState::Closed,
                    platform::Error(QStringLiteral("com.facebook.sdk"), 2, QStringLiteral("The user denied the app"), {},
                                    {{errorLoginFailedReasonKey, QStringLiteral("com.facebook.sdk:UserLoginCancelled")}}));
            break;
        case Outcome::Pending: break;
        }
    }
    void closeActiveSession(bool clearTokenInformation) override
    {
        open = false;
        // Closing hides the token in either case. Clearing also forgets it, so opening again after
        // closeActiveSession(true) gives an empty token, while after closeActiveSession(false) it
        // is "fb-token-1" again.
        if (clearTokenInformation)
            token.clear();
        ++closes;
    }
    void handleDidBecomeActive() override {}
    bool handleOpenURL(const QUrl &) override { return false; }

    Outcome outcome = Outcome::Open;
    QString token = QStringLiteral("fb-token-1");
    bool open = false;
    int opens = 0;
    int closes = 0;
    QStringList askedPermissions;
    StateHandler pendingHandler;
};

// The fake title service with accounts, a fresh catalogue and settings store, an empty
// keychain, dummy validation texts, and captured log lines, alerts and account notifications.
class AccountTest : public CatalogueTestFixture {
protected:
    static inline const QString facebookText = QStringLiteral("dummy-facebook-validation");
    static inline const QString appleText = QStringLiteral("dummy-apple-validation");

    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        service = std::make_unique<FakeTitleService>();
        // Service and client need the same two texts; the client's copies go into
        // ServiceConfiguration below.
        service->setValidationTexts(facebookText, appleText);
        service->connectClient(std::chrono::seconds(5));
        ServiceConfiguration::setFacebookValidationText(facebookText);
        ServiceConfiguration::setAppleSignInValidationText(appleText);
        ServiceConfiguration::setAnonymousMailDomain(QStringLiteral("example.invalid"));
        // The fixture keeps its own pointer to the installed object so that tests can read the
        // counters.
        services = std::make_shared<RecordingAccountServices>();
        AccountServices::install(services);
        // No Facebook kit or Apple provider is present by default; a test that needs one installs
        // it.
        FacebookSessionManager::sharedManager().setLoginKit(nullptr);
        AppleIDProvider::install(nullptr);
        FVPasswordRequestManager::sharedManager()->setPresenter(nullptr);
        FVPasswordRequestManager::sharedManager()->setPaswordRequestShown(false);
        LoginManager::resetSharedManager();
        // The sink holds this fixture, so TearDown must remove it. It locks because lines can be
        // logged from threads other than the test's.
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_log.append(line);
        });
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) {
            QMutexLocker lock(&m_mutex);
            m_alerts.append(alert->message);
        });
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {LoginManager::loggedInUserDidChangeNotification, LoginManager::didLogoutNotification})
            m_observers.append(center.addObserver(name, nullptr, [this](const platform::Notification &n) {
                // Name and sender are appended together, so the same index in both lists belongs
                // to one notification.
                notifications.append(n.name);
                notificationSenders.append(n.sender);
            }));
    }

    void TearDown() override
    {
        // Comes before anything is detached: late replies and main-queue blocks may still use the
        // service, the sinks and the managers.
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        // Dropping the tokens ends the observation; the callbacks hold this fixture.
        m_observers.clear();
        ErrorAlert::setPresenter({});
        ErrorAlert::setPasswordRequestShownProvider({});
        platform::setLogSink({});
        // SetUp does not install the hooks cleared here and in the next lines, but code run by a
        // test may have, and they would outlast it.
        CollectionItem::setLoggedInUserProvider(nullptr);
        RecordService::setOwnerReader(nullptr);
        APIPasswordPrompt::setShared(nullptr);
        FVPasswordRequestManager::sharedManager()->setPresenter(nullptr);
        FVPasswordRequestManager::sharedManager()->setPaswordRequestShown(false);
        FacebookSessionManager::sharedManager().setLoginKit(nullptr);
        AppleIDProvider::install(nullptr);
        AccountServices::install(nullptr);
        LoginManager::resetSharedManager();
        APIRequest::setTimeoutOverride(std::nullopt);
        // Handshake and birthday are static. Left in place, they would let the next test go on
        // with the session of a service that is gone.
        APIRequest::setHandshake({});
        APIRequest::setHandshakeBirthday(std::nullopt);
        ServiceConfiguration::reset();
        // Destroyed after the client's links to it are reset, and before the base fixture that was
        // set up first.
        service.reset();
        CatalogueTestFixture::TearDown();
    }

    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }
    static LoginManager &manager() { return LoginManager::sharedManager(); }

    // Runs the main queue until the condition holds (or ten seconds pass).
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition)
    {
        // Waiting has to run the main queue itself, since blocks posted to it would not run while
        // the test merely slept.
        return platform::DispatchQueue::drainMain(std::chrono::seconds(10), condition);
    }

    // A failed login and one not yet answered both have an empty model; `called` tells them apart.
    struct LoginOutcome {
        bool called = false;
        std::optional<LoginManagerModel> model;
        platform::Error error;
    };
    LoginManager::Completion recordInto(LoginOutcome &outcome)
    {
        // Holds the outcome by reference, so the caller must keep it alive until the completion
        // has run.
        return [&outcome](const std::optional<LoginManagerModel> &model, const platform::Error &error) {
            outcome.called = true;
            outcome.model = model;
            outcome.error = error;
        };
    }
    LoginOutcome login(const QString &username, const QString &password, qint64 type = FVLoginTypeAccount,
                       bool storeAccount = true)
    {
        LoginOutcome outcome;
        manager().loginFilvanoAccountWithCompletion(recordInto(outcome), username, password, type, storeAccount);
        EXPECT_TRUE(waitFor([&] { return outcome.called; }));
        return outcome;
    }

    // The secret kept in the keychain under the settings store's service.
    static QString keychainValue(const QString &account)
    {
        const auto secret = platform::Keychain::shared().password(UserDefaultsManager::keychainService, account);
        // A missing entry and a failed read both give a null string, so an empty result does not
        // tell which it was.
        return secret.ok() ? secret.value() : QString();
    }

    QStringList log() const
    {
        // Returns a copy made under the lock, so a test can search it while more lines arrive.
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    QStringList alerts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_alerts;
    }

    std::unique_ptr<FakeTitleService> service;
    std::shared_ptr<RecordingAccountServices> services;
    QStringList notifications;
    QList<const void *> notificationSenders;

private:
    mutable QMutex m_mutex;
    QStringList m_log;
    QStringList m_alerts;
    QList<platform::NotificationToken> m_observers;
};

} // namespace filvano::test
