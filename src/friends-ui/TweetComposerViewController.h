/*
 * Declares a composer that knows nothing about the network: whoever creates it supplies a sender,
 * which has to call its completion for the screen to close after Tweet.
 */
#pragma once

#include "platform/devices/TwitterKit.h"
#include "platform/foundation/Error.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/TextView.h"
#include "platform/views/ViewController.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

// The tweet composer: the text the user types and the one image, with Tweet and Cancel. It
// closes itself and tells its delegate how it ended.
class TweetComposerViewController : public platform::ViewController {
    Q_OBJECT
public:
    using SendCompletion = std::function<void(const QString &tweetId, const platform::Error &error)>;
    using Sender = std::function<void(const QString &text, const QImage &image, SendCompletion completion)>;

    // The sender is called without a test for emptiness, so it must be a valid callable.
    TweetComposerViewController(QImage image, Sender sender, QObject *parent = nullptr);

    void setDelegate(std::weak_ptr<TwitterComposerDelegate> delegate) { m_delegate = std::move(delegate); }
    platform::TextView *textView() const { return m_text; }
    platform::BarButtonItem *tweetButton() const { return m_tweet; }

    void tweet();
    void cancel();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void close(const std::function<void(TwitterComposerDelegate &)> &report);

    QImage m_image;
    Sender m_sender;
    // Held weakly: the composer does not keep its delegate alive, and a delegate that has gone is
    // skipped.
    std::weak_ptr<TwitterComposerDelegate> m_delegate;
    // The view pointers are null until loadView() has run, and become null again if the view tree
    // is destroyed first; tweet() then sends an empty text.
    QPointer<platform::TextView> m_text;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::BarButtonItem> m_tweet;
    bool m_sending = false;
    bool m_closed = false;
};
