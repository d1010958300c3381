#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

// One Facebook post of a title: log in, build the post's parameters on a worker, open the
// feed dialog, and read whether a post came of it. Main thread, apart from the content.
class FacebookService : public std::enable_shared_from_this<FacebookService> {
public:
    enum PostResult : qint32 { NotPosted = 0, Posted = 1, Failed = 2 };

    // How the feed dialog closed.
    struct FeedDialogOutcome {
        enum class Result { Error, NotCompleted, Completed };
        Result result = Result::NotCompleted;
        QUrl resultURL;        // Completed
        platform::Error error; // Error
    };
    using FeedDialogHandler = std::function<void(const FeedDialogOutcome &)>;
    using LoginCallback = std::function<void(const QString &accessToken, const platform::Error &error)>;

    // The Facebook session and its kit, which the account layer owns: installed at start-up.
    // Without them every login fails as not available.
    struct SessionHooks {
        std::function<void(LoginCallback)> login; // with the login interface allowed
        std::function<bool()> isSessionOpened;
        std::function<platform::Error(const platform::Error &)> buildErrorWithFaceBookError;
        std::function<void(const QVariantMap &parameters, FeedDialogHandler)> presentFeedDialog;
    };
    static void setSessionHooks(SessionHooks hooks);

    FacebookService(CollectionItemPtr collectionItem, QString postType, QStringList names);
    ~FacebookService();
    FacebookService(const FacebookService &) = delete;
    FacebookService &operator=(const FacebookService &) = delete;

    CollectionItemPtr collectionItem() const { return m_collectionItem; }
    QString postType() const { return m_postType; }
    QStringList names() const { return m_names; }
    qint32 postResult() const { return m_postResult; }
    platform::Error error() const { return m_error; }
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    void post();
    // The query's "key=value" pieces, values unescaped as UTF-8; a piece without "=" is skipped.
    static QVariantMap parseURLParams(const QString &query);
    // Calls the callback once, on the main queue, and forgets it.
    void performCallBack();

private:
    void loggedIn(const QString &accessToken, const platform::Error &error);
    void buildContent();
    void openFeedDialog(const QVariantMap &parameters);
    void feedDialogClosed(const FeedDialogOutcome &outcome);
    void end(qint32 result, const platform::Error &error = {});

    CollectionItemPtr m_collectionItem;
    QString m_postType;
    QStringList m_names;
    qint32 m_postResult = NotPosted;
    platform::Error m_error;
    std::function<void()> m_callback;
};
