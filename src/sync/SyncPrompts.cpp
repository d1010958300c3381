/*
 * Shows the synchronisation's questions and notices, and forwards other prompts to hooks installed
 * from outside. The hooks are shared by the whole process behind one mutex, while the dismiss
 * function of the synchronise question belongs to each SyncPrompts object under its own mutex.
 * Showing that question stores its dismiss function, which hiding it later fetches and calls. A
 * hook that was not set makes its prompt do nothing.
 */
#include "sync/SyncPrompts.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "sync/FVNetworkManager.h"

#include <QList>
#include <memory>
#include <utility>

namespace {

struct ManagerHooks {
    std::mutex mutex;
    std::function<void(bool)> idleTimerSwitch;
    std::function<void()> synchronizationNeededAlert;
    std::function<void(FVNetworkManager &)> synchronizationNeededAlertForManager;
    std::function<void()> ratePrompt;
};

ManagerHooks &managerHooks()
{
    static ManagerHooks instance;
    return instance;
}

// Copies the hook under the lock so that it is called after the release: a slow hook blocks no
// setter, and one that calls a setter does not deadlock.
template <typename F>
F hook(F ManagerHooks::*member)
{
    std::lock_guard lock(managerHooks().mutex);
    return managerHooks().*member;
}

} // namespace

void SyncPrompts::setIdleTimerSwitch(std::function<void(bool)> idleTimerSwitch)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().idleTimerSwitch = std::move(idleTimerSwitch);
}

void SyncPrompts::setSynchronizationNeededAlertPresenter(std::function<void()> presenter)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().synchronizationNeededAlert = std::move(presenter);
    // The latest presenter set is the one that shows.
    managerHooks().synchronizationNeededAlertForManager = {};
}

void SyncPrompts::setSynchronizationNeededAlertPresenterForManager(std::function<void(FVNetworkManager &)> presenter)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().synchronizationNeededAlertForManager = std::move(presenter);
    // Clearing the plain presenter keeps at most one of the two set, so the order in which they
    // are tried when showing cannot hide the later one.
    managerHooks().synchronizationNeededAlert = {};
}

void SyncPrompts::setRatePrompt(std::function<void()> prompt)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().ratePrompt = std::move(prompt);
}

void SyncPrompts::switchIdleTimer(bool disabled)
{
    if (const auto idleTimerSwitch = hook(&ManagerHooks::idleTimerSwitch))
        idleTimerSwitch(disabled);
}

// Five ids come back joined as they are; seven give the first five joined by commas, then "and 2
// more" in the localized wording.
QString SyncPrompts::firstFew(const QStringList &ids)
{
    constexpr qsizetype shown = 5;
    const QString named = ids.mid(0, shown).join(QStringLiteral(", "));
    if (ids.size() <= shown)
        return named;
    return platform::localized(QStringLiteral("%1 and %2 more")).arg(named).arg(ids.size() - shown);
}

// Queued on the main queue, so the caller need not be on the main thread.
void SyncPrompts::showBusyAlert()
{
    platform::DispatchQueue::main().async([] {
        Presenter::showAlert({platform::localized(QStringLiteral("Database is busy")),
                              platform::localized(QStringLiteral("Please wait until synchronization finished")),
                              {}});
    });
}

// Runs the presenter on the calling thread; unlike the busy alert, nothing here moves to the main
// queue.
void SyncPrompts::showSynchronizationNeededAlert()
{
    if (const auto forManager = hook(&ManagerHooks::synchronizationNeededAlertForManager)) {
        forManager(m_manager);
        return;
    }
    if (const auto presenter = hook(&ManagerHooks::synchronizationNeededAlert))
        presenter();
}

void SyncPrompts::askForRateIfNeeded()
{
    if (const auto prompt = hook(&ManagerHooks::ratePrompt))
        prompt();
}

// The question whether to synchronise now, asked after changes were found.
void SyncPrompts::showSynchronizeRequestAlertWithTitle(const QString &title, const QString &message,
                                                       std::function<void(bool cancelled)> completion)
{
    if (!platform::DispatchQueue::isMainThread()) {
        // The queued block holds a reference to the manager, which keeps it alive until the call
        // is repeated on the main thread. The manager must therefore be owned by a shared_ptr.
        platform::DispatchQueue::main().async([self = m_manager.shared_from_this(), title, message, completion] {
            self->prompts().showSynchronizeRequestAlertWithTitle(title, message, completion);
        });
        return;
    }
    const QString shownTitle = title.isEmpty() ? platform::localized(QStringLiteral("Synchronize?")) : title;
    const QString shownMessage = message.isEmpty()
        ? platform::localized(QStringLiteral("Changes have been made to your collection, would you like to synchronize now?"))
        : message;
    const QList<Presenter::Action> actions{
        {platform::localized(QStringLiteral("No")), Presenter::Action::Style::Cancel,
         [completion] {
             // The flag says cancelled, so "No" passes true and "Yes" passes false; an empty
             // completion is allowed.
             if (completion)
                 completion(true);
         }},
        // "Yes" always synchronises the shared collection, as the question is about it.
        {platform::localized(QStringLiteral("Yes")), Presenter::Action::Style::Default,
         [completion] {
             FVNetworkManager::sharedManager().fullSynchronization().synchronizeCollection();
             if (completion)
                 completion(false);
         }},
    };
    // Unasked, the answer is "No".
    setCustomAlertController(Presenter::showAlert({shownTitle, shownMessage, actions, 0}));
}

void SyncPrompts::hideSynchronizeRequestAlert()
{
    // Calls a copy after the member's mutex is released, so dismissing may reach
    // setCustomAlertController without deadlocking.
    if (const Presenter::Dismiss dismiss = customAlertController())
        dismiss();
}

Presenter::Dismiss SyncPrompts::customAlertController() const
{
    std::lock_guard lock(m_mutex);
    return m_customAlertController;
}

void SyncPrompts::setCustomAlertController(Presenter::Dismiss dismiss)
{
    std::lock_guard lock(m_mutex);
    m_customAlertController = std::move(dismiss);
}
