/*
 * Puts the question to the user and reports the answer through the completion, which gets true for
 * "No" and false for "Yes". The alert's dismiss handler is kept so that the question can be
 * withdrawn later.
 */
#include "sync/FVNetworkManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

// The question whether to synchronise now, asked after changes were found.

void FVNetworkManager::showSynchronizeRequestAlertWithTitle(const QString &title, const QString &message,
                                                            std::function<void(bool cancelled)> completion)
{
    // Off the main thread the call repeats itself there and returns at once, before any answer;
    // the captured pointer keeps the synchroniser alive until then.
    if (!platform::DispatchQueue::isMainThread()) {
        platform::DispatchQueue::main().async([self = shared_from_this(), title, message, completion] {
            self->showSynchronizeRequestAlertWithTitle(title, message, completion);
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
             if (completion)
                 completion(true);
         }},
        // "Yes" always synchronises the shared collection, as the question is about it.
        {platform::localized(QStringLiteral("Yes")), Presenter::Action::Style::Default,
         [completion] {
             // Requested before the completion runs, so the completion already finds the
             // synchronisation asked for.
             FVNetworkManager::sharedManager().synchronizeCollection();
             if (completion)
                 completion(false);
         }},
    };
    // Unasked, the answer is "No".
    setCustomAlertController(Presenter::showAlert({shownTitle, shownMessage, actions, 0}));
}

void FVNetworkManager::hideSynchronizeRequestAlert()
{
    // An empty handler means there is nothing to dismiss.
    if (const Presenter::Dismiss dismiss = customAlertController())
        dismiss();
}
