#pragma once

#include "settings/Presenter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

class FVNetworkManager;

// What the synchroniser shows around a run: the idle-timer switch, the "Synchronization
// Required" prompt and the rating request at its end (hooks the application and the prompts
// install; none installed: nothing shows), the busy alert, and the "Synchronize?" question with
// the dismiss handle of the one on screen.
class SyncPrompts {
public:
    explicit SyncPrompts(FVNetworkManager &manager) : m_manager(manager) {}
    SyncPrompts(const SyncPrompts &) = delete;
    SyncPrompts &operator=(const SyncPrompts &) = delete;

    static void setIdleTimerSwitch(std::function<void(bool disabled)> idleTimerSwitch);
    static void setSynchronizationNeededAlertPresenter(std::function<void()> presenter);
    static void setSynchronizationNeededAlertPresenterForManager(std::function<void(FVNetworkManager &)> presenter);
    static void setRatePrompt(std::function<void()> prompt);
    static void switchIdleTimer(bool disabled);
    // "Database is busy", shown from the main queue.
    static void showBusyAlert();
    // Hundreds of ids would be no message: the first few, then "and N more".
    static QString firstFew(const QStringList &ids);

    void showSynchronizationNeededAlert();
    void askForRateIfNeeded();
    // The "Synchronize?" question; "No" completes with YES, "Yes" synchronises and completes with NO.
    void showSynchronizeRequestAlert() { showSynchronizeRequestAlertWithTitle({}, {}, {}); }
    void showSynchronizeRequestAlertWithTitle(const QString &title, const QString &message,
                                              std::function<void(bool cancelled)> completion);
    void hideSynchronizeRequestAlert();
    // Takes down the synchronise question on screen; null when none was shown.
    Presenter::Dismiss customAlertController() const;
    void setCustomAlertController(Presenter::Dismiss dismiss);

private:
    FVNetworkManager &m_manager;
    mutable std::mutex m_mutex;
    Presenter::Dismiss m_customAlertController;
};
