#pragma once

#include "model/CollectionItem.h"
#include "platform/devices/TwitterKit.h"
#include "platform/foundation/Error.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

// One tweet of a title: the Twitter kit's composer with the title's front cover, after a login
// when the kit has no session. Main thread.
class TwitterService : public TwitterComposerDelegate, public std::enable_shared_from_this<TwitterService> {
public:
    enum PostResult : qint32 { NotPosted = 0, Posted = 1, Failed = 2 };

    // The composer's tint: the white theme's main tint, whatever theme is shown. Installed by
    // the application, which knows the themes.
    static void setComposerTintProvider(std::function<QColor()> provider);

    TwitterService(CollectionItemPtr collectionItem, QString postType, QStringList names);
    ~TwitterService() override;

    CollectionItemPtr collectionItem() const { return m_collectionItem; }
    QString postType() const { return m_postType; }
    QStringList names() const { return m_names; }
    qint32 postResult() const { return m_postResult; }
    platform::Error error() const { return m_error; }
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    void post();

    // The root screen of the key window, or what it presents at the moment.
    static platform::ViewController *presentingController();

    void composerDidCancel() override;
    void composerDidSucceed(const QString &tweetId) override;
    void composerDidFail(const platform::Error &error) override;

private:
    void compose(TwitterKit &kit);
    void end(qint32 result, const platform::Error &error = {});

    CollectionItemPtr m_collectionItem;
    QString m_postType;
    QStringList m_names;
    qint32 m_postResult = NotPosted;
    platform::Error m_error;
    std::function<void()> m_callback;
};
