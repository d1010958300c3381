#include "sync/RemovalConfirmation.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/Presenter.h"

#include <utility>

namespace {

// Below this many titles only an empty list is suspicious; above it, losing most of them is too.
constexpr qsizetype smallCatalogue = 20;

} // namespace

bool RemovalConfirmation::needsConfirmation(qsizetype removals, qsizetype held)
{
    if (held <= 0 || removals <= 0)
        return false;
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
    if (std::exchange(m_approved->nextRun, false))
        return true;
    if (m_approved->keys.isEmpty())
        return false;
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
