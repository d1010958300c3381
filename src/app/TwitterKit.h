#pragma once

#include <QString>
#include <QUrl>
#include <memory>

// The Twitter login and share kit: an outside component with no implementation on this
// desktop. The application starts it with the configured consumer key and secret and offers
// it the URLs nothing else accepted; without an installed kit both do nothing.
class TwitterKit {
public:
    virtual ~TwitterKit() = default;
    virtual void startWithConsumerKey(const QString &key, const QString &secret) = 0;
    virtual bool handleOpenURL(const QUrl &url) = 0;

    static TwitterKit *shared() { return installed().get(); }
    static void install(std::shared_ptr<TwitterKit> kit) { installed() = std::move(kit); }

private:
    static std::shared_ptr<TwitterKit> &installed()
    {
        static std::shared_ptr<TwitterKit> kit;
        return kit;
    }
};
