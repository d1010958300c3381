#pragma once

#include "players-ui/YoutubePlayerView.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <optional>

// The phone's YouTube player: an almost invisible page over the screen starts the video through
// the IFrame Player API, so the full-screen video window takes over; the controller removes
// itself when that window closes, and turns the player's error codes into alerts.
class YoutubeViewController : public platform::ViewController, private platform::WebViewNavigationDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("YoutubeViewControllerStoryboardIdentifier");
    static inline const QString errorDomain = QStringLiteral("YoutubePlaybackError");

    explicit YoutubeViewController(QObject *parent = nullptr);
    ~YoutubeViewController() override;

    QString youtubeID() const { return m_youtubeID; }
    // Set before the controller is shown.
    void setYoutubeID(const QString &youtubeID) { m_youtubeID = youtubeID; }
    QRectF initialRect() const { return m_initialRect; }
    // The rectangle, in window coordinates, of the control that started playback.
    void setInitialRect(const QRectF &rect) { m_initialRect = rect; }
    platform::WebView *webView() const { return m_webView; }

    // Nothing without a controller. An id that is not a YouTube video id shows the alert of an
    // invalid id and loads nothing.
    void showInController(platform::ViewController *controller);
    void hide();

    // The error a player's "error://<code>" address stands for; nothing for other addresses.
    static std::optional<platform::Error> errorFromUrl(const QUrl &url);
    // The page of the player as it is loaded (tests read it).
    static QString playerPage(const QString &youtubeID, const QString &scriptAddress);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool webViewShouldStartNavigation(platform::WebView *webView, const QUrl &url) override;
    void webViewDidFailNavigation(platform::WebView *webView, const platform::Error &error) override;
    void windowBecameVisible(const platform::Notification &notification);
    void windowBecameHidden(const platform::Notification &notification);
    void removeProgress();

    QString m_youtubeID;
    QRectF m_initialRect;
    QPointer<platform::WebView> m_webView;
    platform::NotificationToken m_visibleToken;
    platform::NotificationToken m_hiddenToken;
    bool m_hidden = false;
};

// The tablet's YouTube player: the embedded player view filling the controller, inside a popup
// container. Player errors are only logged; the popup stays until the user closes it.
class VideoViewController : public FVBaseViewController, private YoutubePlayerViewDelegate {
    Q_OBJECT
public:
    explicit VideoViewController(QObject *parent = nullptr);
    ~VideoViewController() override;

    QString youtubeID() const { return m_youtubeID; }
    // Starts the player for the id; nothing when it is the id already set. An id that is not a
    // YouTube video id shows the alert of an invalid id and loads nothing.
    void setYoutubeID(const QString &youtubeID);
    YoutubePlayerView *youtubePlayerView() const { return m_playerView; }

    // The player parameters of the IFrame Player API the player is loaded with.
    static QVariantMap playerVars();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void applicationThemeDidChange() override;

private:
    void playerViewDidBecomeReady(YoutubePlayerView *playerView) override;
    void playerViewReceivedError(YoutubePlayerView *playerView, int code) override;

    QString m_youtubeID;
    QPointer<YoutubePlayerView> m_playerView;
};
