/*
 * Plays YouTube trailers in two ways. The first controller joins a host as a child, loads a page
 * holding a one-pixel player and lets a separate video window show the picture; window
 * notifications tell it when to drop its progress box and when to close, and page errors reach it
 * as navigations to error addresses. Its ID must be set before its view loads, because the page is
 * built then. The second controller fills its own screen with an embedded player view and replaces
 * that view when a different valid ID is set.
 */
#include "players-ui/TrailerPlayers.h"

#include "players-ui/YoutubePage.h"
#include "platform/devices/VideoWindow.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "settings/ErrorAlert.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QStringList>
#include <QColor>
#include <QPointF>
#include <QTimer>
#include <QVariantMap>

namespace {

// A one-pixel player, so the page itself stays all but invisible and the video window takes over.
const char *phonePageTemplate = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>body { margin: 0; }</style></head>
<body><div id="player"></div>
<script>
var player;
// A navigation while the page is still loading goes nowhere: it waits for the page to have loaded.
function reportError(code) {
  var go = function () { window.location.href = 'error://' + code; };
  if (document.readyState === 'complete') go(); else window.addEventListener('load', go);
}
var tag = document.createElement('script');
tag.src = %SCRIPT%;
tag.onerror = function (event) { reportError(event.data); };
var firstScript = document.getElementsByTagName('script')[0];
firstScript.parentNode.insertBefore(tag, firstScript);
function onYouTubeIframeAPIReady() {
  player = new YT.Player('player', {
    width: '%WIDTH%', height: '%HEIGHT%', videoId: %VIDEO_ID%,
    events: {
      onReady: function (event) { event.target.playVideo(); },
      onError: function (event) { reportError(event.data); }
    }
  });
}
</script></body></html>
)HTML";

platform::Error invalidVideoIdError()
{
    // The error scheme guarantees a value here, so the dereference holds. Code 2 gives a refused
    // ID the same message as the page's own report of it.
    return *YoutubeViewController::errorFromUrl(QUrl(QStringLiteral("error://2")));
}

} // namespace

// YoutubeViewController

YoutubeViewController::YoutubeViewController(QObject *parent) : platform::ViewController(parent) {}

YoutubeViewController::~YoutubeViewController()
{
    // The web view may still exist at this point, so it must not keep a delegate that is being
    // destroyed.
    if (m_webView)
        m_webView->setNavigationDelegate(nullptr);
}

QString YoutubeViewController::playerPage(const QString &youtubeID, const QString &scriptAddress)
{
    QString page = QString::fromUtf8(phonePageTemplate);
    const QString one = QString::number(1.0);
    // The script and ID markers stand unquoted in the template, so scriptLiteral has to supply a
    // complete literal. Width and height are already quoted there and take the bare text "1".
    page.replace(QStringLiteral("%SCRIPT%"), YoutubePage::scriptLiteral(scriptAddress));
    page.replace(QStringLiteral("%WIDTH%"), one);
    page.replace(QStringLiteral("%HEIGHT%"), one);
    page.replace(QStringLiteral("%VIDEO_ID%"), YoutubePage::scriptLiteral(youtubeID));
    return page;
}

void YoutubeViewController::showInController(platform::ViewController *controller)
{
    if (!controller)
        return;
    if (!YoutubePage::isValidVideoId(m_youtubeID)) {
        ErrorAlert::showInAlertView(invalidVideoIdError());
        // A player without a parent controller is not on any screen, so it disposes of itself. The
        // deletion is deferred, which keeps the caller's pointer valid until control returns to
        // the event loop.
        if (!parentViewController())
            deleteLater();
        return;
    }
    controller->addChildViewController(this);
    // The first call to view() runs viewDidLoad, which starts loading the page; the child relation
    // is already in place by then.
    view()->setFrame(controller->view()->bounds());
    view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    controller->view()->addSubview(view());
    didMoveToParentViewController(controller);
}

void YoutubeViewController::hide()
{
    // A closed window, an error address and a failed load all lead here, so the flag makes the
    // teardown run once.
    if (m_hidden)
        return;
    m_hidden = true;
    // Observers and delegate are let go before the video window is closed, so that closing it does
    // not call back into this teardown.
    m_visibleToken.reset();
    m_hiddenToken.reset();
    if (m_webView) {
        m_webView->setNavigationDelegate(nullptr);
        if (platform::VideoWindow *window = m_webView->videoWindow())
            window->close();
    }
    if (isViewLoaded())
        view()->removeFromSuperview();
    removeFromParentViewController();
    // Nobody holds a player once it is off the screen.
    deleteLater();
}

void YoutubeViewController::loadView()
{
    // Transparent, so the host's screen stays visible behind the progress box until the video
    // window opens.
    auto *root = new platform::View;
    root->setBackgroundColor(Qt::transparent);
    setView(root);
}

void YoutubeViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // No particular sender is named, so the handlers themselves pick out the windows that matter
    // by class.
    m_visibleToken = center.addObserver(platform::windowDidBecomeVisibleNotification, nullptr,
                                        [this](const platform::Notification &n) { windowBecameVisible(n); });
    m_hiddenToken = center.addObserver(platform::windowDidBecomeHiddenNotification, nullptr,
                                       [this](const platform::Notification &n) { windowBecameHidden(n); });

    platform::View *root = view();
    m_webView = new platform::WebView(root->bounds());
    // The page calls playVideo as soon as its player is ready, without a tap, so playback must not
    // wait for a user action.
    m_webView->setMediaPlaybackRequiresUserAction(false);
    m_webView->setPlaysVideoInVideoWindow(true);
    m_webView->setOpaque(false);
    m_webView->setBackgroundColor(Qt::transparent);
    root->addSubview(m_webView);
    // The delegate is set before the page is loaded, so that errors from the very first navigation
    // are heard.
    m_webView->setNavigationDelegate(this);
    if (YoutubePage::isValidVideoId(m_youtubeID))
        m_webView->loadHTMLString(playerPage(m_youtubeID, YoutubePage::iframeApiScriptAddress()), YoutubePage::pageBaseUrl());
    ProgressView::showInView(root, platform::localized(QStringLiteral("Connecting...")));
}

void YoutubeViewController::viewDidLayoutSubviews()
{
    platform::ViewController::viewDidLayoutSubviews();
    // While the web view sits under another parent, its frame is not this view's to set.
    if (!m_webView || m_webView->superview() != view())
        return;
    // The one-pixel player sits at the origin of the control that started it, or mid-screen.
    const QRectF bounds = view()->bounds();
    const QPointF origin = m_initialRect.isEmpty() ? QPointF(bounds.width() / 2, bounds.height() / 2) : m_initialRect.topLeft();
    // The second point is the bottom right corner, not a size. In a 390 by 844 view with no
    // initial rectangle the origin is (195, 422) and the frame 195 by 422; a control at (20, 100)
    // gives 370 by 744.
    m_webView->setFrame(QRectF(origin, QPointF(bounds.right(), bounds.bottom())));
}

void YoutubeViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::youtubeVideoController);
}

std::optional<platform::Error> YoutubeViewController::errorFromUrl(const QUrl &url)
{
    // No value means an ordinary address, which the navigation check lets through.
    if (url.scheme() != QLatin1String("error"))
        return std::nullopt;
    QString code = url.host(QUrl::FullyDecoded);
    // An address reads a number as host as an IPv4 address ("150" as "0.0.0.150"): back to the number.
    const QStringList parts = code.split(QLatin1Char('.'));
    // A code that was not rewritten, such as "undefined", does not have four parts and stays as it
    // is.
    if (parts.size() == 4) {
        quint64 number = 0;
        bool numeric = true;
        for (const QString &part : parts) {
            bool ok = false;
            const uint value = part.toUInt(&ok);
            numeric = numeric && ok && value < 256;
            number = number * 256 + value;
        }
        if (numeric)
            code = QString::number(number);
    }
    QString text;
    // Codes without a text of their own, including the "undefined" sent when the script fails to
    // load, end in the general message.
    if (code == QLatin1String("2"))
        text = QStringLiteral("Invalid video ID.");
    else if (code == QLatin1String("5"))
        text = QStringLiteral("The requested content cannot be played.");
    else if (code == QLatin1String("100"))
        text = QStringLiteral("The requested video not found.");
    else if (code == QLatin1String("101") || code == QLatin1String("150"))
        text = QStringLiteral("The owner of the requested video does not allow it to be played in embedded players.");
    else
        text = QStringLiteral("Can't load video.");
    const QString message = platform::localized(QStringLiteral("Playback error.")) + QLatin1Char(' ') + platform::localized(text);
    // The error's code is -1 whatever the page reported, so the cause shows only in the message.
    return platform::Error(errorDomain, -1, message);
}

bool YoutubeViewController::webViewShouldStartNavigation(platform::WebView *, const QUrl &url)
{
    platform::logf("%@ %@ %@", QStringLiteral("YoutubeViewController"),
                   QStringLiteral("webView:decidePolicyForNavigationAction:decisionHandler:"), url.toString());
    const std::optional<platform::Error> error = errorFromUrl(url);
    if (!error)
        return true;
    // The engine is inside its navigation: the view goes once it has returned.
    QPointer<YoutubeViewController> guard(this);
    QTimer::singleShot(0, this, [guard, error = *error] {
        // The player may have been hidden or deleted between the navigation and this deferred
        // call; either way the error is dropped without an alert.
        if (!guard || guard->m_hidden)
            return;
        guard->removeProgress();
        guard->hide();
        ErrorAlert::showInAlertView(error);
    });
    // Refusing the navigation can come back as a cancelled load, which webViewDidFailNavigation
    // ignores.
    return false;
}

void YoutubeViewController::webViewDidFailNavigation(platform::WebView *, const platform::Error &error)
{
    platform::logf("%@ %@ %@", QStringLiteral("YoutubeViewController"),
                   QStringLiteral("webView:didFailNavigation:withError:"), error.localizedDescription());
    // A navigation the view itself cancelled (an error address) is not a failure of the page.
    if (error.code() == platform::WebView::cancelledCode && error.domain() == platform::WebView::urlErrorDomain)
        return;
    removeProgress();
    // This controller's deletion is deferred inside hide, so it is still valid while the web
    // view's call returns.
    hide();
    ErrorAlert::showInAlertView(error);
}

void YoutubeViewController::windowBecameVisible(const platform::Notification &notification)
{
    // Windows of other classes also post this notification; one of the plain class is taken as the
    // video having opened, which ends the wait.
    if (notification.userInfo.value(platform::windowClassKey).toString() != platform::plainWindowClass)
        return;
    removeProgress();
}

void YoutubeViewController::windowBecameHidden(const platform::Notification &notification)
{
    if (notification.userInfo.value(platform::windowClassKey).toString() != platform::plainWindowClass)
        return;
    // Closing the video window ends the whole player, since its own view has nothing left to show.
    hide();
}

void YoutubeViewController::removeProgress()
{
    // Calling view() on an unloaded controller would load it and start the page, just to remove a
    // progress box.
    if (isViewLoaded())
        ProgressView::removeFromView(view());
}

// VideoViewController

VideoViewController::VideoViewController(QObject *parent) : FVBaseViewController(parent) {}

VideoViewController::~VideoViewController()
{
    if (m_playerView) {
        // The delegate goes first, so that stopping the video cannot call into a controller being
        // destroyed.
        m_playerView->setDelegate(nullptr);
        m_playerView->stopVideo();
    }
}

QVariantMap VideoViewController::playerVars()
{
    // With playsinline the video stays inside this screen's page, unlike the phone's player, which
    // hands it to a video window.
    return {{QStringLiteral("controls"), 1},     {QStringLiteral("autoplay"), 1},       {QStringLiteral("autohide"), 1},
            {QStringLiteral("playsinline"), 1},  {QStringLiteral("showinfo"), 0},       {QStringLiteral("modestbranding"), 1},
            {QStringLiteral("rel"), 0}};
}

void VideoViewController::setYoutubeID(const QString &youtubeID)
{
    // Setting the same ID again leaves the running video undisturbed, and so does an ID refused
    // below.
    if (youtubeID == m_youtubeID)
        return;
    if (!YoutubePage::isValidVideoId(youtubeID)) {
        ErrorAlert::showInAlertView(invalidVideoIdError());
        return;
    }
    m_youtubeID = youtubeID;
    if (m_playerView) {
        // The old player view is silenced, stopped and detached before it is replaced; deferring
        // its deletion allows for a call from it still being in progress.
        m_playerView->setDelegate(nullptr);
        m_playerView->stopVideo();
        m_playerView->removeFromSuperview();
        m_playerView->deleteLater();
    }
    m_playerView = new YoutubePlayerView(view()->bounds());
    m_playerView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_playerView->webView()->setOpaque(false);
    view()->addSubview(m_playerView);
    // For the first ID, the view() call above may be what loads the view, and viewDidLoad then
    // applies the theme before m_playerView is set. The new player view therefore gets its colours
    // here.
    applicationThemeDidChange();
    // Set before loading, because playback is started from the delegate's ready call.
    m_playerView->setDelegate(this);
    m_playerView->loadWithVideoId(youtubeID, playerVars());
}

void VideoViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    applicationThemeDidChange();
}

void VideoViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::videoController);
}

void VideoViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can be applied before an ID has been set, when there is no player view to colour.
    if (!m_playerView)
        return;
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor);
    m_playerView->setBackgroundColor(background);
    m_playerView->webView()->setBackgroundColor(background);
}

void VideoViewController::playerViewDidBecomeReady(YoutubePlayerView *playerView)
{
    playerView->playVideo();
}

void VideoViewController::playerViewReceivedError(YoutubePlayerView *, int code)
{
    // The error is only logged and the screen stays open, whereas the phone's player closes and
    // shows an alert.
    platform::logf("%@: error occured: %li", QStringLiteral("VideoViewController"), code);
}
