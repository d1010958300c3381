/*
 * Builds the player page from a template, loads it into a web view and turns the page's
 * navigations back into delegate calls. Commands go the other way, as small scripts run in the
 * page. A load goes through the id check first, then playerPage() fills the placeholders, and from
 * then on webViewShouldStartNavigation() sorts the player's events from real navigations.
 */
#include "players-ui/YoutubePlayerView.h"

#include "players-ui/YoutubePage.h"

#include <QUrlQuery>

namespace {

// Lower case, as QUrl::scheme() returns it, and the same word that report() in the page puts
// before "://".
const QString eventScheme = QStringLiteral("ytplayer");

// The player fills the page; each event comes back as a navigation the view cancels.
const char *pageTemplate = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: transparent; }
#player { width: 100%; height: 100%; }</style></head>
<body><div id="player"></div>
<script>
var player;
// A navigation while the page is still loading goes nowhere: it waits for the page to have loaded.
function report(name, data) {
  var go = function () { window.location.href = 'ytplayer://' + name + '?data=' + encodeURIComponent(data === undefined ? '' : data); };
  if (document.readyState === 'complete') go(); else window.addEventListener('load', go);
}
var tag = document.createElement('script');
tag.src = %SCRIPT%;
tag.onerror = function () { report('onError', -1); };
var firstScript = document.getElementsByTagName('script')[0];
firstScript.parentNode.insertBefore(tag, firstScript);
function onYouTubeIframeAPIReady() {
  player = new YT.Player('player', {
    width: '100%', height: '100%', videoId: %VIDEO_ID%, playerVars: %PLAYER_VARS%,
    events: {
      onReady: function () { report('onReady', ''); },
      onStateChange: function (event) { report('onStateChange', event.data); },
      onPlaybackQualityChange: function (event) { report('onPlaybackQualityChange', event.data); },
      onError: function (event) { report('onError', event.data); }
    }
  });
}
</script></body></html>
)HTML";

} // namespace

YoutubePlayerView::YoutubePlayerView(const QRectF &frame, QWidget *parent) : platform::View(frame, parent)
{
    m_webView = new platform::WebView(QRectF(QPointF(), frame.size()));
    // Lets a script start the video without a tap inside the page, which playVideo() depends on.
    m_webView->setMediaPlaybackRequiresUserAction(false);
    m_webView->setNavigationDelegate(this);
    addSubview(m_webView);
}

YoutubePlayerView::~YoutubePlayerView()
{
    // The web view may already be gone, hence the check; if it outlives this destructor, it must
    // not call back into a destroyed delegate.
    if (m_webView)
        m_webView->setNavigationDelegate(nullptr);
}

QString YoutubePlayerView::playerPage(const QString &videoId, const QVariantMap &playerVars, const QString &scriptAddress)
{
    QString page = QString::fromUtf8(pageTemplate);
    // The literals bring their own quotes, so the template has none around its placeholders: the
    // id abc turns videoId: %VIDEO_ID% into videoId: "abc".
    page.replace(QStringLiteral("%SCRIPT%"), YoutubePage::scriptLiteral(scriptAddress));
    page.replace(QStringLiteral("%PLAYER_VARS%"), YoutubePage::scriptLiteral(playerVars));
    page.replace(QStringLiteral("%VIDEO_ID%"), YoutubePage::scriptLiteral(videoId));
    return page;
}

bool YoutubePlayerView::loadWithVideoId(const QString &videoId, const QVariantMap &playerVars)
{
    if (!YoutubePage::isValidVideoId(videoId))
        return false;
    // Stored after the check, so a refused id leaves both the previous id and the loaded page as
    // they were.
    m_videoId = videoId;
    return m_webView->loadHTMLString(playerPage(videoId, playerVars, YoutubePage::iframeApiScriptAddress()),
                                     YoutubePage::pageBaseUrl());
}

void YoutubePlayerView::playVideo()
{
    // The page's player variable stays undefined until the API script has called back, so a call
    // before that does nothing and is not repeated later.
    m_webView->evaluateJavaScript(QStringLiteral("if (player && player.playVideo) player.playVideo();"), {});
}

void YoutubePlayerView::stopVideo()
{
    if (m_webView)
        m_webView->evaluateJavaScript(QStringLiteral("if (player && player.stopVideo) player.stopVideo();"), {});
}

void YoutubePlayerView::layoutSubviews()
{
    platform::View::layoutSubviews();
    m_webView->setFrame(bounds());
}

bool YoutubePlayerView::webViewShouldStartNavigation(platform::WebView *, const QUrl &url)
{
    if (url.scheme() != eventScheme)
        return true;
    // QUrl lower-cases the host, so onReady arrives as "onready"; that is why the comparisons
    // below ignore case. Without a host, the last part of the path serves as the event name.
    const QString event = url.host(QUrl::FullyDecoded).isEmpty() ? url.path().section(QLatin1Char('/'), -1) : url.host();
    const QString data = QUrlQuery(url).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
    // The event address is cancelled even when nobody listens, since it is no page to go to.
    if (!m_delegate)
        return false;
    if (event.compare(QLatin1String("onReady"), Qt::CaseInsensitive) == 0) {
        m_delegate->playerViewDidBecomeReady(this);
    } else if (event.compare(QLatin1String("onStateChange"), Qt::CaseInsensitive) == 0) {
        m_delegate->playerViewDidChangeToState(this, data.toInt());
    } else if (event.compare(QLatin1String("onPlaybackQualityChange"), Qt::CaseInsensitive) == 0) {
        m_delegate->playerViewDidChangeToQuality(this, data);
    } else if (event.compare(QLatin1String("onError"), Qt::CaseInsensitive) == 0) {
        // Data that is not a number becomes -1, the code the page also sends when the API script
        // fails to load.
        bool ok = false;
        const int code = data.toInt(&ok);
        m_delegate->playerViewReceivedError(this, ok ? code : -1);
    }
    return false;
}
