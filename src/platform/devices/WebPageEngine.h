#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The browser engine behind a WebView: one page in one engine widget. It lives in a plugin that
// is loaded when the first web view is made, so nothing of the engine is loaded before that.
// Only Qt types cross this line; the plugin knows nothing of the view layer.
class WebPageEngine {
public:
    enum class LoadStatus { Started, Succeeded, Stopped, Failed, Aborted };
    struct Callbacks {
        // A navigation of the main frame started, ended or failed (the error's code and text).
        std::function<void(LoadStatus status, int errorCode, const QString &errorText)> loadingChanged;
        std::function<void()> urlChanged;
        // Whether a navigation of the main frame to the address may go ahead.
        std::function<bool(const QUrl &url)> allowsUrl;
        // Whether a certificate error may be overridden for this certificate (the server's own,
        // DER-encoded); without an answer every certificate error is refused.
        std::function<bool(const QByteArray &certificate)> acceptsCertificate;
    };

    virtual ~WebPageEngine() = default;
    // The engine's widget, a child of the parent the page was made with.
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url, const QByteArray &postBody) = 0;
    // Shows the document as if it came from `baseUrl`; the page may not read local files.
    virtual void loadHtml(const QString &html, const QUrl &baseUrl) = 0;
    // Lets media start without a click in the page.
    virtual void setAutoplayWithoutGesture(bool allowed) = 0;
    virtual QUrl url() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> completion) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    // From now on every request of the page names this scheme in the "Sec-CH-Prefers-Color-Scheme"
    // hint (none before).
    virtual void setPrefersDarkColorScheme(bool dark) = 0;
    // Moves the page to a profile kept in memory only, apart from the other pages.
    virtual void usePrivateProfile() = 0;
    virtual bool usesPrivateProfile() const = 0;
};

class WebEngineBackend {
public:
    virtual ~WebEngineBackend() = default;
    // A page in the shared stored profile, its files under `storageRoot` (moved there when an
    // earlier page had another), or in the shared in-memory profile when it is empty. Each
    // profile is made by its first page.
    virtual std::unique_ptr<WebPageEngine> createPage(QWidget *parent, WebPageEngine::Callbacks callbacks,
                                                      const QString &storageRoot) = 0;
};

// The engine, loaded on first use; null (with the reason logged) when it cannot be loaded.
WebEngineBackend *webEngineBackend();

} // namespace platform
