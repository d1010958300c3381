#pragma once

#include "platform/foundation/Error.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

// What the tweet composer reports when it closes, on the main thread.
class TwitterComposerDelegate {
public:
    virtual ~TwitterComposerDelegate() = default;
    virtual void composerDidCancel() = 0;
    virtual void composerDidSucceed(const QString &tweetId) = 0;
    virtual void composerDidFail(const platform::Error &error) = 0;
};

// The Twitter login and share kit: the application starts it with the configured consumer key
// and secret and offers it the URLs nothing else accepted. It keeps the logged-in user's
// session, logs in from a presenting screen, logs out, and opens a composer for one image.
// Without an installed kit there is no Twitter. Called on the main thread.
class TwitterKit {
public:
    // A finished login: whether a session came, and the error when none did (none for a cancel).
    using LoginCompletion = std::function<void(bool loggedIn, const platform::Error &error)>;

    virtual ~TwitterKit() = default;
    virtual void startWithConsumerKey(const QString &key, const QString &secret) = 0;
    virtual bool handleOpenURL(const QUrl &url) = 0;

    // The session store.
    virtual bool hasLoggedInUser() const = 0;
    virtual void logOutCurrentUser() = 0;
    virtual void logInWithViewController(platform::ViewController *presenting, LoginCompletion completion) = 0;

    // A composer with no initial text, the image (a null image: none) and no video, presented full
    // screen over `presenting`. The delegate is held weakly: a post that went away hears nothing.
    virtual void presentComposer(platform::ViewController *presenting, const QImage &image, const QColor &tintColor,
                                 std::weak_ptr<TwitterComposerDelegate> delegate) = 0;

    static TwitterKit *shared() { return installed().get(); }
    static void install(std::shared_ptr<TwitterKit> kit) { installed() = std::move(kit); }

private:
    static std::shared_ptr<TwitterKit> &installed()
    {
        static std::shared_ptr<TwitterKit> kit;
        return kit;
    }
};
