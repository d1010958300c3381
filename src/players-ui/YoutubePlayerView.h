#pragma once

#include "platform/devices/WebView.h"
#include "platform/views/View.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

class YoutubePlayerView;

// What the embedded player tells its owner; called on the main thread.
class YoutubePlayerViewDelegate {
public:
    virtual ~YoutubePlayerViewDelegate() = default;
    virtual void playerViewDidBecomeReady(YoutubePlayerView *) {}
    // The IFrame API's player state: -1 unstarted, 0 ended, 1 playing, 2 paused, 3 buffering, 5 cued.
    virtual void playerViewDidChangeToState(YoutubePlayerView *, int) {}
    virtual void playerViewDidChangeToQuality(YoutubePlayerView *, const QString &) {}
    // The player's error code; -1 when the API script could not be loaded.
    virtual void playerViewReceivedError(YoutubePlayerView *, int) {}
};

// The embedded YouTube player: a web view hosting the IFrame Player API with the player filling
// it. The page's events come back as navigations to "ytplayer://<event>?data=<value>", which the
// view cancels and hands to its delegate.
class YoutubePlayerView : public platform::View, private platform::WebViewNavigationDelegate {
    Q_OBJECT
public:
    explicit YoutubePlayerView(const QRectF &frame = {}, QWidget *parent = nullptr);
    ~YoutubePlayerView() override;

    YoutubePlayerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(YoutubePlayerViewDelegate *delegate) { m_delegate = delegate; }

    // False, loading nothing, for an id that is not a YouTube video id.
    bool loadWithVideoId(const QString &videoId, const QVariantMap &playerVars);
    QString videoId() const { return m_videoId; }
    void playVideo();
    void stopVideo();

    platform::WebView *webView() const { return m_webView; }
    // The page of the player as it is loaded (tests read it).
    static QString playerPage(const QString &videoId, const QVariantMap &playerVars, const QString &scriptAddress);

protected:
    void layoutSubviews() override;

private:
    bool webViewShouldStartNavigation(platform::WebView *webView, const QUrl &url) override;

    QPointer<platform::WebView> m_webView;
    YoutubePlayerViewDelegate *m_delegate = nullptr;
    QString m_videoId;
};
