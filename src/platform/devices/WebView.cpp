#include "platform/devices/WebView.h"

#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace platform {

namespace {

bool g_offTheRecord = false;
// Chromium's code for a navigation aborted by a newer one or a stop.
constexpr int abortedCode = -3;

// Refuses every navigation, typed or followed, to a scheme outside the allowed ones.
class GuardedPage : public QWebEnginePage {
public:
    explicit GuardedPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError &error) {
            QWebEngineCertificateError refused = error;
            refused.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // A frame may hold its own inline document.
        if (!isMainFrame && url.toString() == QLatin1String("about:srcdoc"))
            return true;
        return WebView::isAllowedUrl(url);
    }
};

} // namespace

WebView::WebView(const QRectF &frame, QWidget *parent) : View(frame, parent), m_view(new QWebEngineView(this))
{
    installPage(sharedProfile());
    m_view->setGeometry(QRect(QPoint(), frame.size().toSize()));
}

void WebView::installPage(QWebEngineProfile *profile)
{
    QWebEnginePage *old = m_view->page();
    auto *page = new GuardedPage(profile, m_view);
    m_view->setPage(page);
    if (old && old != page && old->parent() == m_view)
        old->deleteLater();
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        int status = int(info.status());
        // An error status of the server still shows its page.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            status = int(QWebEngineLoadingInfo::LoadSucceededStatus);
        loadingChanged(status, info.url(), info.errorCode(), info.errorString());
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this] { Q_EMIT historyChanged(); });
}

WebView::~WebView() = default;

void WebView::usePrivateProfile()
{
    // One in-memory profile for such pages: nothing they receive outlives the program.
    static QPointer<QWebEngineProfile> privateProfile;
    if (!privateProfile)
        privateProfile = new QWebEngineProfile(QCoreApplication::instance());
    if (m_view->page()->profile() != privateProfile)
        installPage(privateProfile);
}

bool WebView::usesPrivateProfile() const
{
    return m_view->page()->profile()->isOffTheRecord();
}

void WebView::setOffTheRecord(bool offTheRecord)
{
    g_offTheRecord = offTheRecord;
}

QWebEngineProfile *WebView::sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        if (g_offTheRecord) {
            profile = new QWebEngineProfile(QCoreApplication::instance());
        } else {
            profile = new QWebEngineProfile(QStringLiteral("Filvano"), QCoreApplication::instance());
            const QString root = QDir(Paths::dataRoot()).filePath(QStringLiteral("WebEngine"));
            profile->setPersistentStoragePath(root);
            profile->setCachePath(QDir(root).filePath(QStringLiteral("Cache")));
        }
    }
    return profile;
}

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    m_view->page()->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

bool WebView::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return url.toString() == QLatin1String("about:blank");
}

bool WebView::load(const QUrl &url, const QByteArray &postBody)
{
    if (!isAllowedUrl(url))
        return false;
    QWebEngineHttpRequest request(url);
    if (!postBody.isEmpty()) {
        request.setMethod(QWebEngineHttpRequest::Post);
        request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setPostData(postBody);
    }
    m_view->load(request);
    return true;
}

QUrl WebView::url() const
{
    return m_view->url();
}

bool WebView::canGoBack() const
{
    return m_view->history()->canGoBack();
}

void WebView::goBack()
{
    m_view->back();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> completion)
{
    QPointer<WebView> guard(this);
    m_view->page()->runJavaScript(script, [guard, completion = std::move(completion)](const QVariant &result) {
        if (guard && completion)
            completion(result);
    });
}

void WebView::layoutSubviews()
{
    m_view->setGeometry(QRect(QPoint(), bounds().size().toSize()));
}

void WebView::loadingChanged(int status, const QUrl &, int errorCode, const QString &errorText)
{
    switch (QWebEngineLoadingInfo::LoadStatus(status)) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        if (m_delegate)
            m_delegate->webViewDidStartProvisionalNavigation(this);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loading = false;
        Q_EMIT historyChanged();
        if (m_delegate)
            m_delegate->webViewDidFinishNavigation(this);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_loading = false;
        if (m_delegate)
            m_delegate->webViewDidFailNavigation(this, Error(urlErrorDomain, cancelledCode, errorText));
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loading = false;
        if (m_delegate) {
            m_delegate->webViewDidFailNavigation(
                this, errorCode == abortedCode ? Error(urlErrorDomain, cancelledCode, errorText)
                                               : Error(QStringLiteral("WebViewErrorDomain"), errorCode, errorText));
        }
        return;
    }
}

} // namespace platform
