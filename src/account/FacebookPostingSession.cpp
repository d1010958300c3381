/*
 * Connects Facebook posts to a login kit by handing FacebookService a set of hooks. Login, session
 * state and error conversion go through FacebookSessionManager, while the feed dialog goes
 * straight to the kit and its result is translated into the service's own type.
 */
#include "account/FacebookPostingSession.h"

#include "account/FacebookSessionManager.h"
#include "friends/FacebookService.h"

namespace FacebookPostingSession {

void install(std::shared_ptr<FacebookLoginKit> kit)
{
    FacebookSessionManager::sharedManager().setLoginKit(kit);
    FacebookService::SessionHooks hooks;
    hooks.login = [](FacebookService::LoginCallback callback) {
        FacebookSessionManager::sharedManager().loginWithAllowLoginUI(true, std::move(callback));
    };
    hooks.isSessionOpened = [] { return FacebookSessionManager::sharedManager().isSessionOpened(); };
    hooks.buildErrorWithFaceBookError = [](const platform::Error &error) {
        return FacebookSessionManager::buildErrorWithFaceBookError(error);
    };
    // A weak pointer keeps the hook from extending the kit's life. With a null kit, or one already
    // released, lock() yields null and the post is answered with NotAvailable.
    std::weak_ptr<FacebookLoginKit> weakKit = kit;
    hooks.presentFeedDialog = [weakKit](const QVariantMap &parameters, FacebookService::FeedDialogHandler handler) {
        using Outcome = FacebookLoginKit::FeedDialogResult::Outcome;
        using Result = FacebookService::FeedDialogOutcome::Result;
        const auto kit = weakKit.lock();
        if (!kit) {
            handler({Result::Error, {}, platform::Error(FacebookSessionManager::errorDomain, FacebookSessionManager::NotAvailable)});
            return;
        }
        // The URL is passed on only for Completed and the error only for Error; NotCompleted
        // carries neither.
        kit->presentFeedDialog(parameters, [handler](const FacebookLoginKit::FeedDialogResult &result) {
            switch (result.outcome) {
            case Outcome::Error: handler({Result::Error, {}, result.error}); return;
            case Outcome::NotCompleted: handler({Result::NotCompleted, {}, {}}); return;
            case Outcome::Completed: handler({Result::Completed, result.resultURL, {}}); return;
            }
        });
    };
    FacebookService::setSessionHooks(std::move(hooks));
}

} // namespace FacebookPostingSession
