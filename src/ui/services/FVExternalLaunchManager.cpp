/*
 * Takes launch URLs from other applications, keeps what they asked for, and later sends the user
 * back to the caller. Both handleOpenURL entries end in accept, which checks the scheme, clears
 * the previous launch, stores the host number and query options, and then posts the handled
 * notification. The return path reads those stored options and goes out through openURL and a
 * replaceable opener function. The state belongs to the single shared manager, so a new accepted
 * launch replaces the one before it.
 */
#include "ui/services/FVExternalLaunchManager.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "remote-control/PlaybackHooks.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QVariantList>

namespace {
bool openThroughDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl &)> &urlOpener()
{
    static std::function<bool(const QUrl &)> opener = openThroughDesktop;
    return opener;
}
} // namespace

FVExternalLaunchManager &FVExternalLaunchManager::sharedManager()
{
    static FVExternalLaunchManager manager;
    return manager;
}

FVExternalLaunchManager::FVExternalLaunchManager()
    : m_availableHosts{{QStringLiteral("persons"), 1}, {QStringLiteral("releases"), 2}, {QStringLiteral("trailers"), 3},
                       {QStringLiteral("remote"), 4},  {QStringLiteral("server"), 5},   {QStringLiteral("settings"), 6},
                       {QStringLiteral("collection"), 7}}
{
}

void FVExternalLaunchManager::installPlaybackHooks()
{
    // The options are read when a title starts, not when the hook is installed, so the latest
    // launch counts. Passing true clears them after a successful return, so the next title played
    // does not leave the application again.
    PlaybackHooks::setHooks({[] {
        FVExternalLaunchManager &launches = sharedManager();
        if (launches.shouldReturnOnPlay() && launches.canReturnToCallerApp())
            launches.returnToCallerApp(true);
    }});
}

void FVExternalLaunchManager::setURLOpener(std::function<bool(const QUrl &)> opener)
{
    if (opener)
        urlOpener() = std::move(opener);
    else
        urlOpener() = openThroughDesktop;
}

void FVExternalLaunchManager::resetForTesting()
{
    // No notification is posted here, unlike resetOptions, and an opener set through setURLOpener
    // stays in place.
    FVExternalLaunchManager &manager = sharedManager();
    manager.m_host = 0;
    manager.m_launchOptions.clear();
    manager.m_urlType.clear();
}

QStringList FVExternalLaunchManager::shemes()
{
    // The search result is cached only when an entry matched; otherwise the next call searches the
    // bundle again. A non-empty map given to setUrlType also prevents the search.
    if (m_urlType.isEmpty()) {
        const QVariantList types = platform::BundleInfo::value(QStringLiteral("CFBundleURLTypes")).toList();
        const QString identifier = platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString();
        for (const QVariant &type : types) {
            if (type.typeId() == QMetaType::QVariantMap
                && type.toMap().value(QStringLiteral("CFBundleURLName")).toString() == identifier) {
                m_urlType = type.toMap();
                break;
            }
        }
    }
    return m_urlType.value(QStringLiteral("CFBundleURLSchemes")).toStringList();
}

bool FVExternalLaunchManager::handleOpenURL(const QUrl &url)
{
    return accept(url, url.host(QUrl::FullyDecoded));
}

bool FVExternalLaunchManager::handleOpenURLText(const QString &text)
{
    const QUrl url(text);
    // The host as written: after "//", up to the port, path, query or fragment.
    QString host;
    if (const qsizetype start = text.indexOf(QLatin1String("://")); start >= 0) {
        host = text.mid(start + 3);
        const qsizetype end = host.indexOf(QRegularExpression(QStringLiteral("[:/?#]")));
        if (end >= 0)
            host.truncate(end);
        if (const qsizetype at = host.lastIndexOf(QLatin1Char('@')); at >= 0)
            host = host.mid(at + 1);
    }
    return accept(url, QUrl::fromPercentEncoding(host.toUtf8()));
}

bool FVExternalLaunchManager::accept(const QUrl &url, const QString &host)
{
    // A refused URL returns before anything is reset, so the state of the previous launch survives
    // it.
    if (url.isEmpty() || !url.isValid() || !shemes().contains(url.scheme()))
        return false;
    // This must come before the new values are stored, or a URL without a host or query would
    // inherit those of the last launch. Its reset notification thus goes out while the host is 0
    // and the options are empty.
    resetOptions();
    // A host that is not in the table gives 0, the same as no host, and the URL still counts as
    // handled.
    if (!host.isEmpty())
        m_host = m_availableHosts.value(host, 0);
    if (url.hasQuery())
        parseURLParams(url.query(QUrl::FullyEncoded));
    platform::NotificationCenter::defaultCenter().post(handledOpenURLNotification, this);
    return true;
}

void FVExternalLaunchManager::parseURLParams(const QString &query)
{
    m_launchOptions.clear();
    for (const QString &piece : query.split(QLatin1Char('&'))) {
        // A piece without a name (an empty one, or one after a trailing "&") is skipped.
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.first().isEmpty())
            continue;
        const QString value = parts.size() > 1 ? QUrl::fromPercentEncoding(parts.at(1).toUtf8()) : QString();
        // Names are stored as written and only values are decoded. A repeated name keeps its last
        // value: "a=1&a=2" leaves "2".
        m_launchOptions.insert(parts.first(), value);
    }
}

void FVExternalLaunchManager::resetOptions()
{
    m_launchOptions.clear();
    m_host = 0;
    platform::NotificationCenter::defaultCenter().post(didResetOptionsNotification, this);
}

bool FVExternalLaunchManager::canReturnToCallerApp() const
{
    return !m_launchOptions.value(QStringLiteral("callerName")).isEmpty()
        && !m_launchOptions.value(QStringLiteral("returnURL")).isEmpty();
}

bool FVExternalLaunchManager::shouldReturnOnPlay() const
{
    return m_launchOptions.value(QStringLiteral("returnOnPlay")).trimmed().toLower() == QLatin1String("true");
}

bool FVExternalLaunchManager::openURL(const QUrl &url)
{
    // What goes out goes to another application, never to a file of this machine.
    const bool acceptable = url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile()
        && url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
    // The opener runs only for an acceptable URL, so a replacement set by setURLOpener never sees
    // a refused one.
    return acceptable && urlOpener()(url);
}

bool FVExternalLaunchManager::returnToCallerApp(bool reset)
{
    if (!canReturnToCallerApp())
        return false;
    // Strict parsing makes a malformed address invalid instead of repairing it; openURL then
    // refuses it and the alert below appears.
    const QUrl url(m_launchOptions.value(QStringLiteral("returnURL")), QUrl::StrictMode);
    if (openURL(url)) {
        // Posted before the reset, so observers can still read the options of the launch being
        // returned from.
        platform::NotificationCenter::defaultCenter().post(didReturnToCallerAppNotification, this);
        if (reset)
            resetOptions();
        return true;
    }
    // The options are kept after a failure, whatever `reset` says, so the return can be tried
    // again.
    CustomAlertController::makeWithTitle(QStringLiteral("Error"), QStringLiteral("Can't return to Controller App."))
        ->show();
    return false;
}
