/*
 * Shows a text field above an optional picture and passes both to the sender callback when the
 * user taps Tweet. The sender's answer, or a tap on Cancel, leads to close(), which dismisses the
 * screen and then reports to the delegate. Two flags guard this path: m_sending stops a second
 * send, and m_closed stops further taps once closing has begun.
 */
#include "friends-ui/TweetComposerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextView.h"
#include "platform/views/View.h"
#include "settings/Presenter.h"

#include <algorithm>

TweetComposerViewController::TweetComposerViewController(QImage image, Sender sender, QObject *parent)
    : platform::ViewController(parent), m_image(std::move(image)), m_sender(std::move(sender))
{
}

void TweetComposerViewController::loadView()
{
    auto *root = new platform::View;
    m_text = new platform::TextView;
    m_text->setEditable(true);
    m_text->setPlaceholder(platform::localized(QStringLiteral("What's happening?")));
    root->addSubview(m_text);
    m_imageView = new platform::ImageView;
    m_imageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    if (!m_image.isNull())
        m_imageView->setImage(platform::Image(m_image));
    // An image view without a picture stays in the hierarchy but hidden, so the layout code can
    // set its frame without a null check.
    m_imageView->setHidden(m_image.isNull());
    root->addSubview(m_imageView);
    setView(root);
}

void TweetComposerViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Tweet")));
    const QColor background = Presenter::themeColor(QStringLiteral("kFVMainBackgroundColor"));
    view()->setBackgroundColor(background.isValid() ? background : QColor(Qt::white));
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
        platform::localized(QStringLiteral("Cancel")), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { cancel(); }, this));
    m_tweet = new platform::BarButtonItem(platform::localized(QStringLiteral("Tweet")), platform::BarButtonItem::Style::Done,
                                          [this](platform::BarButtonItem *) { tweet(); }, this);
    navigationItem()->setRightBarButtonItem(m_tweet);
}

// The text takes a fixed 140 points below a margin of 16, so the picture starts at 140 + 32 = 172.
// Its height is capped at 240 and at half the view: a view 800 high gives 240, one 300 high gives
// 150.
void TweetComposerViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const double margin = 16;
    const double imageHeight = m_image.isNull() ? 0 : std::min(240.0, bounds.height() / 2);
    m_text->setFrame(QRectF(margin, margin, bounds.width() - 2 * margin, 140));
    m_imageView->setFrame(QRectF(margin, 140 + 2 * margin, bounds.width() - 2 * margin, imageHeight));
}

void TweetComposerViewController::tweet()
{
    if (m_sending || m_closed)
        return;
    m_sending = true;
    if (m_tweet)
        m_tweet->setEnabled(false);
    // The answer may arrive after the screen is destroyed. The guarded pointer detects that, and
    // the separate copy of the delegate lets the outcome be reported even then.
    QPointer<TweetComposerViewController> self(this);
    const std::weak_ptr<TwitterComposerDelegate> delegate = m_delegate;
    m_sender(m_text ? m_text->text() : QString(), m_image, [self, delegate](const QString &tweetId, const platform::Error &error) {
        if (!self) {
            // The screen went away while the tweet was on its way; the post still hears of it.
            if (auto target = delegate.lock())
                error.isNull() ? target->composerDidSucceed(tweetId) : target->composerDidFail(error);
            return;
        }
        self->m_sending = false;
        if (error.isNull())
            self->close([tweetId](TwitterComposerDelegate &target) { target.composerDidSucceed(tweetId); });
        else
            self->close([error](TwitterComposerDelegate &target) { target.composerDidFail(error); });
    });
}

void TweetComposerViewController::cancel()
{
    if (m_closed)
        return;
    close([](TwitterComposerDelegate &target) { target.composerDidCancel(); });
}

void TweetComposerViewController::close(const std::function<void(TwitterComposerDelegate &)> &report)
{
    // Set before the dismissal starts, so taps made while the screen animates away find it closed.
    m_closed = true;
    const std::weak_ptr<TwitterComposerDelegate> delegate = m_delegate;
    // Captures the delegate and the report but not this, so it can still run if the dismissal
    // destroys the controller.
    const auto tell = [delegate, report] {
        if (auto target = delegate.lock())
            report(*target);
    };
    // The composer is normally wrapped in a navigation controller, and that wrapper is what was
    // presented, so it is the one to dismiss. If nothing was presented, the delegate is told
    // directly.
    platform::ViewController *shown = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    if (shown->presentingViewController())
        shown->dismiss(true, tell);
    else
        tell();
}
