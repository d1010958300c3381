/*
 * Gives settings tests a clean shared state and a way to observe notifications. SettingsTest
 * resets the shared manager and the services around a test, after the base set-up and before the
 * base tear-down. NotificationRecorder subscribes in its constructor and gathers names and thread
 * flags under one mutex, because a post may arrive on another thread than the one asserting.
 */
#pragma once

#include "TestEnvironment.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/ErrorAlert.h"
#include "settings/SettingsServices.h"
#include "settings/UserDefaultsManager.h"

#include <QStringList>
#include <QThread>
#include <mutex>

// Records the names of posted notifications, with the thread each arrived on.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const QStringList &names)
    {
        for (const QString &name : names) {
            m_tokens << platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification &notification) {
                    std::lock_guard lock(m_mutex);
                    m_names << notification.name;
                    m_onMainThread << platform::DispatchQueue::isMainThread();
                });
        }
    }
    QStringList names() const
    {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    int count(const QString &name) const { return int(names().count(name)); }
    bool allOnMainThread() const
    {
        // Also true when nothing was recorded, so check count() as well.
        std::lock_guard lock(m_mutex);
        return !m_onMainThread.contains(false);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
    QList<bool> m_onMainThread;
    // Declared last and so destroyed first, while the mutex and lists used by the callbacks still
    // exist.
    QList<platform::NotificationToken> m_tokens;
};

// Fresh settings store, keychain and shared manager for each test; the other subsystems are
// the inert defaults unless a test installs its own.
class SettingsTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        UserDefaultsManager::resetSharedManager();
        SettingsServices::install(nullptr);
    }
    void TearDown() override
    {
        // Queued main-queue work gets its turn here, before the state it may touch is reset below.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        UserDefaultsManager::resetSharedManager();
        SettingsServices::install(nullptr);
        ErrorAlert::setPresenter({});
        ErrorAlert::setPasswordRequestShownProvider({});
        TestEnvironment::TearDown();
    }

    static platform::SettingsStore &store() { return platform::SettingsStore::standard(); }
    static UserDefaultsManager &manager() { return UserDefaultsManager::sharedManager(); }
};
