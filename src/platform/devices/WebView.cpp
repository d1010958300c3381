/*
 * Shows one browser page through an engine object that a separately loaded backend creates. Calls
 * go down to the engine, and its callbacks come back: navigation requests to decideNavigation(),
 * load results to loadingChanged(), certificate errors to isTrustedCertificate(). Without a
 * backend m_engine stays null, and the methods that need it do nothing or return an empty answer.
 * An address given to load() is checked there and again when the engine asks about the navigation,
 * which also covers links followed inside the page.
 */
#include "platform/devices/WebView.h"

#include "platform/devices/VideoWindow.h"
#include "platform/devices/WebPageEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

namespace {
// Shared by all views and read when one is constructed; changing it later does not move the pages
// of existing views.
bool g_offTheRecord = false;

// "AB:CD:..." or "abcd..." read as lower-case hex; anything but 64 hex digits is no fingerprint.
QStringList parseFingerprints(const QStringList &entries)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    QStringList fingerprints;
    for (const QString &entry : entries) {
        // One entry may hold several fingerprints, as the environment variable gives them all in
        // one text. "AA:BB, cc" splits into "AA:BB" and "cc", which become "aabb" and "cc"; both
        // are then dropped as too short.
        for (QString piece : entry.split(separators, Qt::SkipEmptyParts)) {
            piece = piece.remove(QLatin1Char(':')).toLower();
            if (!sha256.match(piece).hasMatch())
                logLine(QStringLiteral("A trusted certificate fingerprint is not a SHA-256 one and is ignored"));
            else if (!fingerprints.contains(piece))
                fingerprints.append(piece);
        }
    }
    return fingerprints;
}
} // namespace

WebView::WebView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    WebEngineBackend *backend = webEngineBackend();
    if (!backend)
        return;
    WebPageEngine::Callbacks callbacks;
    callbacks.loadingChanged = [this](WebPageEngine::LoadStatus status, int errorCode, const QString &errorText) {
        // The status travels as an int because the header only forward-declares WebPageEngine and
        // so cannot name its nested enum.
        loadingChanged(int(status), errorCode, errorText);
    };
    callbacks.urlChanged = [this] { Q_EMIT historyChanged(); };
    callbacks.allowsUrl = [this](const QUrl &url) { return decideNavigation(url); };
    callbacks.acceptsCertificate = [](const QByteArray &certificate) { return isTrustedCertificate(certificate); };
    // Without a data root (closed) the page keeps its data in memory rather than beside the program.
    const QString root = g_offTheRecord ? QString() : Paths::dataRoot();
    // An empty storage path asks the backend for the shared in-memory profile.
    const QString storage = root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("WebEngine"));
    m_engine = backend->createPage(this, std::move(callbacks), storage);
    m_engine->widget()->setGeometry(QRect(QPoint(), frame.size().toSize()));
}

// Defined here, where WebPageEngine is a complete type, as the unique_ptr needs that to delete the
// engine.
WebView::~WebView() = default;

QWidget *WebView::engineView() const
{
    return m_engine ? m_engine->widget() : nullptr;
}

void WebView::usePrivateProfile()
{
    if (m_engine)
        m_engine->usePrivateProfile();
}

bool WebView::usesPrivateProfile() const
{
    // Without an engine there is no profile to ask about, so the shared switch answers instead.
    return m_engine ? m_engine->usesPrivateProfile() : g_offTheRecord;
}

void WebView::setOffTheRecord(bool offTheRecord)
{
    g_offTheRecord = offTheRecord;
}

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    applyPageBackground();
}

void WebView::setUnderPageBackgroundColor(const QColor &color)
{
    m_underPageBackground = color;
    // The view itself too: the engine's widget paints its first frame late.
    setBackgroundColor(color);
    applyPageBackground();
}

void WebView::setPrefersDarkColorScheme(bool dark)
{
    if (m_engine)
        m_engine->setPrefersDarkColorScheme(dark);
}

void WebView::applyPageBackground()
{
    if (!m_engine)
        return;
    // An opaque view is white whatever colour was set. Both setters store their value and end
    // here, so they may be called in either order.
    if (m_opaque)
        m_engine->setBackgroundColor(Qt::white);
    else
        m_engine->setBackgroundColor(m_underPageBackground.isValid() ? m_underPageBackground : QColor(Qt::transparent));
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

QStringList WebView::trustedCertificateFingerprints()
{
    // A variable that is set replaces the configured list entirely, even when none of its entries
    // is usable; the two are not merged.
    if (qEnvironmentVariableIsSet(trustedFingerprintsVariable))
        return parseFingerprints({qEnvironmentVariable(trustedFingerprintsVariable)});
    const auto resource = PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    if (!resource.ok())
        return {};
    const QVariant configured = resource.value().toMap().value(QStringLiteral("TrustedCertificateFingerprints"));
    QStringList entries;
    // The resource may hold a list or a single text. A missing key becomes an empty text, which
    // yields no fingerprints.
    if (configured.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : configured.toList())
            entries.append(entry.toString());
    } else {
        entries.append(configured.toString());
    }
    return parseFingerprints(entries);
}

bool WebView::isTrustedCertificate(const QByteArray &certificate)
{
    // Hashed before the check so that both log lines can name the certificate. The hash covers the
    // whole certificate, so a renewed one needs its own entry. Empty input is refused even if the
    // hash of no bytes is configured.
    const QString fingerprint = QString::fromLatin1(QCryptographicHash::hash(certificate, QCryptographicHash::Sha256).toHex());
    // The page's address stays out of the log: it may carry credentials.
    if (!certificate.isEmpty() && trustedCertificateFingerprints().contains(fingerprint)) {
        logLine(QStringLiteral("The browser accepts a configured certificate (SHA-256 %1) despite its error").arg(fingerprint));
        return true;
    }
    logLine(QStringLiteral("The browser refused a certificate it could not verify (SHA-256 %1)").arg(fingerprint));
    return false;
}

// True only means that the engine was given the address; success or failure arrives later through
// loadingChanged().
bool WebView::load(const QUrl &url, const QByteArray &postBody)
{
    if (!isAllowedUrl(url) || !m_engine)
        return false;
    m_engine->load(url, postBody);
    return true;
}

bool WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    if (!m_engine || !baseUrl.isValid() || baseUrl.scheme().toLower() != QLatin1String("https") || baseUrl.host().isEmpty())
        return false;
    // Raised before the engine is called, so that decideNavigation() finds it set when asked about
    // the document's data address.
    m_loadingHtml = true;
    m_engine->loadHtml(html, baseUrl);
    return true;
}

void WebView::setMediaPlaybackRequiresUserAction(bool required)
{
    m_requiresUserAction = required;
    if (m_engine)
        m_engine->setAutoplayWithoutGesture(!required);
}

VideoWindow *WebView::videoWindow() const
{
    return m_videoWindow;
}

bool WebView::decideNavigation(const QUrl &url)
{
    // The delegate is asked first and so also sees addresses that the rules below refuse; its true
    // cannot override them.
    if (m_delegate && !m_delegate->webViewShouldStartNavigation(this, url))
        return false;
    // The document given to loadHTMLString arrives as a data address, once.
    if (m_loadingHtml && url.scheme() == QLatin1String("data")) {
        // Lowered on first use: a later data address, for instance from a link in the page, falls
        // through to isAllowedUrl() and is refused.
        m_loadingHtml = false;
        return true;
    }
    return isAllowedUrl(url);
}

QUrl WebView::url() const
{
    return m_engine ? m_engine->url() : QUrl();
}

bool WebView::canGoBack() const
{
    return m_engine && m_engine->canGoBack();
}

void WebView::goBack()
{
    if (m_engine)
        m_engine->goBack();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> completion)
{
    // With no engine the completion runs at once, before this method returns, with an invalid
    // result.
    if (!m_engine) {
        if (completion)
            completion(QVariant());
        return;
    }
    // The answer may come after the view is gone; the completion is then dropped without being
    // called, so callers must not rely on it for cleanup.
    QPointer<WebView> guard(this);
    m_engine->runJavaScript(script, [guard, completion = std::move(completion)](const QVariant &result) {
        if (guard && completion)
            completion(result);
    });
}

void WebView::layoutSubviews()
{
    if (m_engine)
        m_engine->widget()->setGeometry(QRect(QPoint(), bounds().size().toSize()));
}

void WebView::loadingChanged(int status, int errorCode, const QString &errorText)
{
    using LoadStatus = WebPageEngine::LoadStatus;
    switch (LoadStatus(status)) {
    case LoadStatus::Started:
        m_loading = true;
        if (m_delegate)
            m_delegate->webViewDidStartProvisionalNavigation(this);
        return;
    case LoadStatus::Succeeded:
        m_loading = false;
        Q_EMIT historyChanged();
        // Presented before the delegate hears of the finish, so videoWindow() is already set if
        // there is one. The guarded pointer prevents a second overlay while one exists and turns
        // null when it is deleted, so a later finished load can present again. A view that is in
        // no window gets null here and tries again at its next finished load.
        if (m_playsInVideoWindow && !m_videoWindow)
            m_videoWindow = VideoWindow::present(this);
        if (m_delegate)
            m_delegate->webViewDidFinishNavigation(this);
        return;
    case LoadStatus::Stopped:
    case LoadStatus::Aborted:
        m_loading = false;
        // Both cases report cancelledCode in urlErrorDomain and leave out the engine's own code,
        // which lets a delegate tell a replaced or stopped navigation from a real failure.
        if (m_delegate)
            m_delegate->webViewDidFailNavigation(this, Error(urlErrorDomain, cancelledCode, errorText));
        return;
    case LoadStatus::Failed:
        m_loading = false;
        if (m_delegate)
            m_delegate->webViewDidFailNavigation(this, Error(QStringLiteral("WebViewErrorDomain"), errorCode, errorText));
        return;
    }
}

} // namespace platform
