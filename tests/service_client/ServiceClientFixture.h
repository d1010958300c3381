/*
 * Gives service client tests a fake title service with one signed-in account, a clock that moves
 * only when told, and a record of log lines, alerts and password prompts. SetUp starts the service
 * and then installs process-wide hooks that point back into the fixture. TearDown lets pending
 * work finish before it removes those hooks, and destroys the service only afterwards. A derived
 * fixture that overrides either method has to call this one to keep that order.
 */
#pragma once

#include "FakeTitleService.h"
#include "TestEnvironment.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "service/APIPasswordPrompt.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"

#include <QMutex>
#include <QTimeZone>
#include <QStringList>
#include <atomic>
#include <memory>

namespace filvano::test {

// Counts the re-prompts the client asks for; needs one for every password error.
class RecordingPasswordPrompt : public APIPasswordPrompt {
public:
    // Only code 1 of this domain asks for a new password; a failed user validation with code 2
    // does not.
    bool needNewPasswordRequestForError(const platform::Error &error) override
    {
        return error.is(QStringLiteral("kFVAPIErrorDomain"), 1);
    }
    // The completion callback is dropped, so no answer follows a prompt; a test sees only the
    // texts and the count.
    void requestNewPasswordWithTitle(const QString &title, const QString &message,
                                     std::function<void(const platform::Error &)>) override
    {
        lastTitle = title;
        lastMessage = message;
        ++requests;
    }
    std::atomic<int> requests = 0;
    QString lastTitle;
    QString lastMessage;
};

// A signed-in account on the fake title service, a clock the test moves, and captured log
// lines and alerts.
class ServiceClientTest : public TestEnvironment {
protected:
    static inline const QString username = QStringLiteral("alice");
    // Characters a careless encoding would break or a log would leak.
    static inline const QString password = QStringLiteral("s3cr+t&=x y");

    void SetUp() override
    {
        TestEnvironment::SetUp();
        service = std::make_unique<FakeTitleService>();
        service->addAccount(username, password);
        service->connectClient(std::chrono::seconds(2));
        // The lambda holds this fixture, so TearDown has to clear the clock before the object goes
        // away. The same applies to the log sink and the alert presenter.
        APIRequest::setClock([this] { return start.addMSecs(clockOffsetMs.load()); });
        // Drops settings kept from before, so the account set next is the only sign-in the client
        // finds.
        UserDefaultsManager::resetSharedManager();
        UserDefaultsManager::sharedManager().setUsername(username);
        UserDefaultsManager::sharedManager().setPassword(password);
        prompt = std::make_shared<RecordingPasswordPrompt>();
        APIPasswordPrompt::setShared(prompt);
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&logMutex);
            logLines.append(line);
        });
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) {
            QMutexLocker lock(&logMutex);
            alerts.append(alert->message);
        });
    }

    void TearDown() override
    {
        // The request queue is emptied first because finished requests may still post to the main
        // thread, which is drained next. Removing the hooks earlier would lose their last lines
        // and alerts.
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        ErrorAlert::setPresenter({});
        platform::setLogSink({});
        APIPasswordPrompt::setShared(nullptr);
        APIRequest::setClock({});
        // SetUp never sets this or the two handshake values below; they are cleared here in case a
        // test did, since they outlive the fixture.
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        APIRequest::setHandshakeBirthday(std::nullopt);
        ServiceConfiguration::reset();
        UserDefaultsManager::resetSharedManager();
        service.reset();
        TestEnvironment::TearDown();
    }

    // Steps add up and nothing waits: two calls with 500 put the clock one second past noon.
    void advanceClock(qint64 milliseconds) { clockOffsetMs += milliseconds; }

    QStringList log() const
    {
        // Returns a copy taken under the lock, so the caller can go through it while new lines
        // arrive.
        QMutexLocker lock(&logMutex);
        return logLines;
    }
    QStringList shownAlerts() const
    {
        QMutexLocker lock(&logMutex);
        return alerts;
    }
    // Counts lines equal to the whole text, not lines that contain it.
    int logCount(const QString &line) const { return int(log().count(line)); }

    std::unique_ptr<FakeTitleService> service;
    std::shared_ptr<RecordingPasswordPrompt> prompt;
    const QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    // Atomic because the installed clock may read it on another thread while a test moves it.
    std::atomic<qint64> clockOffsetMs = 0;

private:
    // Guards both lists below; mutable so that the const readers can lock it.
    mutable QMutex logMutex;
    QStringList logLines;
    QStringList alerts;
};

} // namespace filvano::test
