// The in-app browser's engine (Qt WebEngine), built as a plugin the web view loads on first use.

#include "platform/devices/WebPageEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <optional>

namespace {

using platform::WebPageEngine;

// Chromium's code for a navigation aborted by a newer one or a stop.
constexpr int abortedCode = -3;

// Refuses every navigation, typed or followed, that the view does not allow.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile *profile, std::function<bool(const QUrl &)> allows,
                std::function<bool(const QByteArray &)> acceptsCertificate, QObject *parent)
        : QWebEnginePage(profile, parent), m_allows(std::move(allows))
    {
        connect(this, &QWebEnginePage::certificateError, this,
                [accepts = std::move(acceptsCertificate)](const QWebEngineCertificateError &error) {
                    QWebEngineCertificateError decision = error;
                    const QList<QSslCertificate> chain = error.certificateChain();
                    // Only the server's own certificate is judged; an error the engine marks as
                    // not to be overridden stays refused whatever the view says.
                    if (error.isOverridable() && !chain.isEmpty() && accepts && accepts(chain.first().toDer()))
                        decision.acceptCertificate();
                    else
                        decision.rejectCertificate();
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // A frame may hold its own inline document.
        if (!isMainFrame && url.toString() == QLatin1String("about:srcdoc"))
            return true;
        return m_allows && m_allows(url);
    }

private:
    std::function<bool(const QUrl &)> m_allows;
};

// This engine gives every page the same colour scheme, whatever screen shows it: a page learns
// the scheme of its screen from the client hint that servers read.
class ColorSchemeHint : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void setDark(bool dark) { m_dark = dark; }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // A view never told its screen's scheme (a video player) sends nothing.
        if (m_dark)
            info.setHttpHeader(QByteArrayLiteral("Sec-CH-Prefers-Color-Scheme"),
                               *m_dark ? QByteArrayLiteral("\"dark\"") : QByteArrayLiteral("\"light\""));
    }

private:
    std::optional<bool> m_dark;
};

QWebEngineProfile *sharedProfile(const QString &storageRoot)
{
    if (storageRoot.isEmpty()) {
        static QPointer<QWebEngineProfile> inMemory;
        if (!inMemory)
            inMemory = new QWebEngineProfile(QCoreApplication::instance());
        return inMemory;
    }
    static QPointer<QWebEngineProfile> stored;
    if (!stored)
        stored = new QWebEngineProfile(QStringLiteral("Filvano"), QCoreApplication::instance());
    // The files follow the data root when it moves (each test has its own), never staying in a
    // folder that has gone.
    if (QDir::cleanPath(stored->persistentStoragePath()) != QDir::cleanPath(storageRoot)) {
        stored->setPersistentStoragePath(storageRoot);
        stored->setCachePath(QDir(storageRoot).filePath(QStringLiteral("Cache")));
    }
    return stored;
}

class EnginePage : public WebPageEngine {
public:
    EnginePage(QWidget *parent, Callbacks callbacks, QWebEngineProfile *profile)
        : m_callbacks(std::move(callbacks)), m_view(new QWebEngineView(parent))
    {
        installPage(profile);
    }

    ~EnginePage() override
    {
        // Nothing the engine says while it goes reaches the view.
        m_callbacks = {};
        delete m_view.data();
    }

    QWidget *widget() const override { return m_view; }

    void load(const QUrl &url, const QByteArray &postBody) override
    {
        QWebEngineHttpRequest request(url);
        if (!postBody.isEmpty()) {
            request.setMethod(QWebEngineHttpRequest::Post);
            request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
            request.setPostData(postBody);
        }
        m_view->load(request);
    }

    void loadHtml(const QString &html, const QUrl &baseUrl) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        m_page->setHtml(html, baseUrl);
    }

    void setAutoplayWithoutGesture(bool allowed) override
    {
        m_autoplay = allowed;
        m_page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !allowed);
    }

    QUrl url() const override { return m_view->url(); }
    bool canGoBack() const override { return m_view->history()->canGoBack(); }
    void goBack() override { m_view->back(); }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> completion) override
    {
        m_page->runJavaScript(script, std::move(completion));
    }

    void setBackgroundColor(const QColor &color) override { m_page->setBackgroundColor(color); }

    void setPrefersDarkColorScheme(bool dark) override { m_colorScheme.setDark(dark); }

    void usePrivateProfile() override
    {
        // One in-memory profile for such pages: nothing they receive outlives the program.
        static QPointer<QWebEngineProfile> privateProfile;
        if (!privateProfile)
            privateProfile = new QWebEngineProfile(QCoreApplication::instance());
        if (m_page->profile() != privateProfile)
            installPage(privateProfile);
    }

    bool usesPrivateProfile() const override { return m_page->profile()->isOffTheRecord(); }

private:
    // The view never makes a page of its own (asking it for one before setPage would), and the
    // page it showed is ours, deleted only after the view let go of it.
    void installPage(QWebEngineProfile *profile)
    {
        const QColor background = m_page ? m_page->backgroundColor() : QColor(Qt::white);
        QPointer<QWebEnginePage> old = m_page;
        auto *page = new GuardedPage(profile, m_callbacks.allowsUrl, m_callbacks.acceptsCertificate, m_view);
        page->setBackgroundColor(background);
        page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !m_autoplay);
        page->setUrlRequestInterceptor(&m_colorScheme);
        m_page = page;
        m_view->setPage(page);
        delete old.data();
        QObject::connect(page, &QWebEnginePage::loadingChanged, page, [this](const QWebEngineLoadingInfo &info) {
            // The engine never asks the page about a navigation to a scheme it does not know (a
            // page signalling through an address): it starts and stops it. The view decides on it
            // when it first hears of it (while the page loads, only the stop is told), and nothing more.
            if (!isWebScheme(info.url())) {
                const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                if ((started || m_signalStarted != info.url()) && m_callbacks.allowsUrl)
                    m_callbacks.allowsUrl(info.url());
                m_signalStarted = started ? info.url() : QUrl();
                return;
            }
            if (m_callbacks.loadingChanged)
                m_callbacks.loadingChanged(statusOf(info), info.errorCode(), info.errorString());
        });
        QObject::connect(page, &QWebEnginePage::urlChanged, page, [this] {
            if (m_callbacks.urlChanged)
                m_callbacks.urlChanged();
        });
    }

    static bool isWebScheme(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("about")
            || scheme == QLatin1String("data") || url.isEmpty();
    }

    static LoadStatus statusOf(const QWebEngineLoadingInfo &info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus: return LoadStatus::Started;
        case QWebEngineLoadingInfo::LoadSucceededStatus: return LoadStatus::Succeeded;
        case QWebEngineLoadingInfo::LoadStoppedStatus: return LoadStatus::Stopped;
        case QWebEngineLoadingInfo::LoadFailedStatus: break;
        }
        // An error status of the server still shows its page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            return LoadStatus::Succeeded;
        return info.errorCode() == abortedCode ? LoadStatus::Aborted : LoadStatus::Failed;
    }

    Callbacks m_callbacks;
    // Declared before the view: it outlives every page the view shows.
    ColorSchemeHint m_colorScheme;
    bool m_autoplay = false;
    QUrl m_signalStarted;
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
};

class Backend : public platform::WebEngineBackend {
public:
    std::unique_ptr<WebPageEngine> createPage(QWidget *parent, WebPageEngine::Callbacks callbacks,
                                              const QString &storageRoot) override
    {
        return std::make_unique<EnginePage>(parent, std::move(callbacks), sharedProfile(storageRoot));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT platform::WebEngineBackend *filvanoWebEngineBackend()
{
    static Backend backend;
    return &backend;
}
