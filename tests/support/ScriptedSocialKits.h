/*
 * Replaces the Facebook and Twitter kits in tests with ones that answer from public fields and
 * need no network. The test sets the outcome fields, the code under test calls the kit, and the
 * handler or delegate is answered inside that call, except for a Twitter composer that is held.
 * Calls and the content handed over are recorded for the test to read, and the call logs are
 * shared pointers so that both kits can write into one list.
 */
#pragma once

#include "account/FacebookLoginKit.h"
#include "platform/devices/TwitterKit.h"
#include "platform/foundation/DispatchQueue.h"

#include <QImage>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace filvano::test {

// A Facebook kit whose login and feed dialog answer as scripted, logging each call ("login",
// "feed") and whether it came on the main thread.
class ScriptedFacebookKit : public FacebookLoginKit {
public:
    enum class Login { Open, Cancel, Error };

    QString version() const override { return QStringLiteral("scripted"); }
    bool isSessionOpen() const override { return open; }
    // The token follows the session flag, so it is empty again as soon as the session closes.
    QString accessToken() const override { return open ? QStringLiteral("fb-token") : QString(); }
    void openActiveSession(const QStringList &, bool, StateHandler handler) override
    {
        note(QStringLiteral("facebook:login"));
        switch (login) {
        case Login::Open:
            // Set before the handler runs, so a handler that asks for the session or token already
            // finds them.
            open = true;
            handler(SessionState::Open, {});
            break;
        // Cancel and Error differ in both state and error: a cancel carries no error, a failure
        // passes loginError. Neither changes `open`.
        case Login::Cancel: handler(SessionState::ClosedLoginFailed, {}); break;
        case Login::Error: handler(SessionState::Closed, loginError); break;
        }
    }
    void closeActiveSession(bool) override { open = false; }
    void handleDidBecomeActive() override {}
    bool handleOpenURL(const QUrl &) override { return false; }
    void presentFeedDialog(const QVariantMap &parameters, FeedDialogHandler handler) override
    {
        note(QStringLiteral("facebook:feed"));
        feedParameters << parameters;
        // Each dialog ends the session, so that every post shows its own login.
        open = false;
        // Scripted results are used up: with two in the list, the first two dialogs take them and
        // the third completes with the default post.
        FeedDialogResult result = feedResults.isEmpty() ? FeedDialogResult{FeedDialogResult::Outcome::Completed,
                                                                           QUrl(QStringLiteral("fbconnect://success?post_id=1_2")), {}}
                                                        : feedResults.takeFirst();
        handler(result);
    }

    // A call off the main thread lands in both lists, so an empty offMainCalls means that every
    // logged call came on the main thread.
    void note(const QString &call)
    {
        calls->append(call);
        if (!platform::DispatchQueue::isMainThread())
            offMainCalls->append(call);
    }

    Login login = Login::Open;
    platform::Error loginError{QStringLiteral("com.facebook.sdk"), 5, QStringLiteral("The network connection was lost.")};
    bool open = false;
    // Answered in order; when none is left the dialog posts.
    QList<FeedDialogResult> feedResults;
    // One entry for each feed dialog, in the order they were presented.
    QList<QVariantMap> feedParameters;
    // Shared, so a test that keeps a copy of the pointer can read the log after the kit is gone.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> offMainCalls = std::make_shared<QStringList>();
};

// A Twitter kit with a scripted session, login and composer outcome; it logs its calls into the
// same list as the Facebook kit when given it.
class ScriptedTwitterKit : public TwitterKit {
public:
    enum class Composer { Succeed, Cancel, Fail };

    void startWithConsumerKey(const QString &, const QString &) override {}
    bool handleOpenURL(const QUrl &) override { return false; }
    bool hasLoggedInUser() const override { return loggedIn; }
    void logOutCurrentUser() override
    {
        calls->append(QStringLiteral("twitter:logout"));
        loggedIn = false;
    }
    void logInWithViewController(platform::ViewController *, LoginCompletion completion) override
    {
        calls->append(QStringLiteral("twitter:login"));
        // A failed login also clears an earlier session. The flag is set before the completion
        // runs, so the completion sees the new state.
        loggedIn = loginSucceeds;
        completion(loginSucceeds, loginSucceeds ? platform::Error() : loginError);
    }
    void presentComposer(platform::ViewController *, const QImage &image, const QColor &tint,
                         std::weak_ptr<TwitterComposerDelegate> delegate) override
    {
        calls->append(QStringLiteral("twitter:compose"));
        images << image;
        tintColor = tint;
        if (holdComposer) {
            // Held weakly: waiting for finishComposer() does not keep the delegate alive.
            pendingComposer = delegate;
            return;
        }
        finish(delegate);
    }
    // Ends a held composer as scripted.
    void finishComposer() { finish(pendingComposer); }

    void finish(const std::weak_ptr<TwitterComposerDelegate> &delegate)
    {
        // The lock keeps the delegate alive during its callback; if it has already gone, nothing
        // is reported.
        auto target = delegate.lock();
        if (!target)
            return;
        // Read when the composer ends, so a test can still choose the outcome while one is held.
        switch (composer) {
        case Composer::Succeed: target->composerDidSucceed(QStringLiteral("1001")); break;
        case Composer::Cancel: target->composerDidCancel(); break;
        case Composer::Fail: target->composerDidFail(composerError); break;
        }
    }

    // Starts logged in, unlike the Facebook kit, whose session starts closed.
    bool loggedIn = true;
    bool loginSucceeds = true;
    bool holdComposer = false;
    std::weak_ptr<TwitterComposerDelegate> pendingComposer;
    platform::Error loginError{QStringLiteral("TwitterKit"), 1, QStringLiteral("Request failed: unauthorized (401)")};
    Composer composer = Composer::Succeed;
    platform::Error composerError{QStringLiteral("TwitterKit"), 2, QStringLiteral("Tweet failed"),
                                  QStringLiteral("Status is a duplicate.")};
    QList<QImage> images;
    QColor tintColor;
    // A list of its own until the test assigns the Facebook kit's pointer, after which the calls
    // of both kits stand in one order.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
};

} // namespace filvano::test
