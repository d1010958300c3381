/*
 * Judges whether a removal is large enough to need the user's yes, asks for it on the main queue
 * and keeps the answer until it is used. The answer lives in a mutex-guarded block that the
 * waiting question shares, so a yes given later is found by the next call that checks for
 * approval. A separate notice reports titles whose kind changed; it touches none of that state.
 */
#include "sync/RemovalConfirmation.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncPrompts.h"

#include <utility>

namespace {

// Below this many titles only an empty list is suspicious; above it, losing most of them is too.
constexpr qsizetype smallCatalogue = 20;

} // namespace

bool RemovalConfirmation::needsConfirmation(qsizetype removals, qsizetype held)
{
    if (held <= 0 || removals <= 0)
        return false;
    // Up to 20 held, only losing all of them asks: removing 19 of 20 passes. With 40 held,
    // removing 20 passes (40 > 40 is false) and removing 21 asks.
    return removals >= held || (held > smallCatalogue && removals * 2 > held);
}

QString RemovalConfirmation::question(qsizetype removals)
{
    return platform::localized(
               QStringLiteral("The title service lists %1 fewer titles than this device holds. Remove them here too?"))
        .arg(removals);
}

bool RemovalConfirmation::takeApproval(const QStringList &keys)
{
    std::lock_guard lock(m_approved->mutex);
    // The one-run approval is used up first, whatever the keys are, and leaves a remembered yes in
    // place.
    if (std::exchange(m_approved->nextRun, false))
        return true;
    if (m_approved->keys.isEmpty())
        return false;
    // Each key must have been agreed to. A shorter list passes too, while one unknown key refuses
    // and keeps the yes for a later try.
    for (const QString &key : keys)
        if (!m_approved->keys.contains(key))
            return false;
    m_approved->keys.clear();
    return true;
}

void RemovalConfirmation::approveNextRun()
{
    std::lock_guard lock(m_approved->mutex);
    m_approved->nextRun = true;
}

void RemovalConfirmation::ask(const QStringList &keys, std::function<void()> onYes)
{
    platform::logf("Synchronization would remove %lu titles: asking first", qint64(keys.size()));
    platform::DispatchQueue::main().async([approved = m_approved, keys, onYes = std::move(onYes)] {
        const QList<Presenter::Action> actions{
            {platform::localized(QStringLiteral("Keep")), Presenter::Action::Style::Cancel, {}},
            {platform::localized(QStringLiteral("Remove")), Presenter::Action::Style::Destructive,
             [approved, keys, onYes] {
                 {
                     // The inner scope releases the lock before onYes runs, so that callback may
                     // call takeApproval without deadlocking. A new yes replaces the earlier keys.
                     std::lock_guard lock(approved->mutex);
                     approved->keys = QSet<QString>(keys.cbegin(), keys.cend());
                 }
                 if (onYes)
                     onYes();
             }},
        };
        // Unasked, the titles stay.
        Presenter::showAlert({platform::localized(QStringLiteral("Remove Titles?")), question(keys.size()), actions, 0});
    });
}

void RemovalConfirmation::tellChangedKind(const QStringList &ids)
{
    platform::logf("Titles listed under another kind, removed and added again: %@", ids.join(QStringLiteral(", ")));
    const QString message = ids.size() == 1
        ? platform::localized(QStringLiteral("The title service now lists %1 as another kind of title. It was "
                                             "removed here and added again as its new kind."))
              .arg(ids.constFirst())
        : platform::localized(QStringLiteral("The title service now lists %1 titles as another kind of title: %2. "
                                             "They were removed here and added again as their new kind."))
              .arg(ids.size())
              .arg(SyncPrompts::firstFew(ids));
    const platform::Error notice(FVNetworkManager::errorDomain, FVNetworkManager::changedKindErrorCode,
                                 platform::localized(QStringLiteral("Titles Changed Kind")), message);
    platform::DispatchQueue::main().async([notice] { ErrorAlert::showInAlertView(notice); });
}
