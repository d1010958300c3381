#pragma once

#include "platform/foundation/Error.h"
#include "platform/views/View.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

class WebView;
class VideoWindow;

// What a web view tells about its navigations of the main frame.
class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;
    // Asked before each navigation; false cancels it. Addresses the view never loads (any
    // scheme but http and https) are asked about too, so a page can signal through them.
    virtual bool webViewShouldStartNavigation(WebView *, const QUrl &) { return true; }
    virtual void webViewDidStartProvisionalNavigation(WebView *) {}
    virtual void webViewDidFinishNavigation(WebView *) {}
    // A navigation that failed, or was cancelled (the error's code is cancelledCode).
    virtual void webViewDidFailNavigation(WebView *, const Error &) {}
};

class WebPageEngine;

// A page in a view, on Qt WebEngine (a plugin loaded with the first web view; without it the
// view stays empty and every load fails). Only http, https and about:blank load: any other
// address, typed or followed from a page, loads nothing. A certificate the engine cannot verify
// is refused unless its SHA-256 fingerprint is one the configuration names.
class WebView : public View {
    Q_OBJECT
public:
    // The domain and code of a navigation that a newer one (or a stop) replaced.
    static inline const QString urlErrorDomain = QStringLiteral("NSURLErrorDomain");
    static constexpr int cancelledCode = -999;

    explicit WebView(const QRectF &frame = {}, QWidget *parent = nullptr);
    ~WebView() override;

    WebViewNavigationDelegate *navigationDelegate() const { return m_delegate; }
    void setNavigationDelegate(WebViewNavigationDelegate *delegate) { m_delegate = delegate; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    // What a view that is not opaque shows where the page draws nothing, and before its first
    // frame (the theme's background, so a dark screen never flashes white); clear by default.
    QColor underPageBackgroundColor() const { return m_underPageBackground; }
    void setUnderPageBackgroundColor(const QColor &color);
    // The colour scheme of the screen the view is shown in, which the pages loaded from now on
    // are told; until it is set they are told none.
    void setPrefersDarkColorScheme(bool dark);

    static bool isAllowedUrl(const QUrl &url);
    static inline const char *trustedFingerprintsVariable = "FILVANO_TRUSTED_CERTIFICATE_FINGERPRINTS";
    // The SHA-256 fingerprints (lower-case hex) whose certificates are trusted despite an error:
    // $FILVANO_TRUSTED_CERTIFICATE_FINGERPRINTS when set, else "TrustedCertificateFingerprints"
    // of the resource "ServiceConfiguration". Entries may use colons and either case; malformed
    // ones are dropped.
    static QStringList trustedCertificateFingerprints();
    // Whether a certificate error may be overridden for the DER-encoded certificate.
    static bool isTrustedCertificate(const QByteArray &certificate);
    // A GET, or a POST of `body` when it is not empty; false when the address may not load.
    bool load(const QUrl &url, const QByteArray &postBody = {});
    // Shows the document as if it came from `baseUrl` (https only, so the page never gets the
    // rights of local files); false when the base may not be used.
    bool loadHTMLString(const QString &html, const QUrl &baseUrl);
    // Whether media may start without a click in the page (off by default).
    bool mediaPlaybackRequiresUserAction() const { return m_requiresUserAction; }
    void setMediaPlaybackRequiresUserAction(bool required);
    // On, the page's video plays in the full-screen video window once a document has loaded.
    void setPlaysVideoInVideoWindow(bool plays) { m_playsInVideoWindow = plays; }
    VideoWindow *videoWindow() const;
    QUrl url() const;
    bool canGoBack() const;
    void goBack();
    bool isLoading() const { return m_loading; }
    // Runs the script in the page; the completion gets its result (invalid on a script error).
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> completion);

    // The profile pages share is stored under the private data root (and moves with it), or kept
    // in memory only while the root is closed or after setOffTheRecord(true) (tests).
    static void setOffTheRecord(bool offTheRecord);
    // This view's pages keep cookies, cache and history in memory only, apart from other views.
    void usePrivateProfile();
    bool usesPrivateProfile() const;

    // The engine's own widget (null when the engine could not be loaded).
    QWidget *engineView() const;

Q_SIGNALS:
    // The back history changed.
    void historyChanged();

protected:
    void layoutSubviews() override;

private:
    void loadingChanged(int status, int errorCode, const QString &errorText);
    bool decideNavigation(const QUrl &url);

    std::unique_ptr<WebPageEngine> m_engine;
    WebViewNavigationDelegate *m_delegate = nullptr;
    void applyPageBackground();

    bool m_opaque = true;
    QColor m_underPageBackground;
    bool m_loading = false;
    bool m_requiresUserAction = true;
    bool m_playsInVideoWindow = false;
    bool m_loadingHtml = false;
    QPointer<VideoWindow> m_videoWindow;
};

} // namespace platform
