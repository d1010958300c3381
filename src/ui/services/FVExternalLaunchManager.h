#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// Launches by URL from other applications: only the application's own schemes are accepted;
// the host picks a top screen (1 to 7, 0 for none) and the query gives the launch options. The
// caller can ask to be returned to ("returnURL", "callerName") and to be returned to as soon as
// a title plays ("returnOnPlay"). Main thread only, apart from the first sharedManager().
class FVExternalLaunchManager {
public:
    static inline const QString handledOpenURLNotification = QStringLiteral("FVExternalLaunchManagerHandledOpenURLNotification");
    static inline const QString didResetOptionsNotification = QStringLiteral("FVExternalLaunchManagerDidRessetOptions");
    static inline const QString didReturnToCallerAppNotification = QStringLiteral("FVExternalLaunchManagerDidReturnToCallerApp");

    static FVExternalLaunchManager &sharedManager();

    QStringList shemes();
    bool handleOpenURL(const QUrl &url);
    // The same for a URL as another application wrote it: the host keeps its letter case, which
    // a parsed URL folds to lower case.
    bool handleOpenURLText(const QString &text);
    void parseURLParams(const QString &query);
    void resetOptions();

    bool canReturnToCallerApp() const;
    bool shouldReturnOnPlay() const;
    bool returnToCallerApp(bool reset);

    int host() const { return m_host; }
    QMap<QString, QString> launchOptions() const { return m_launchOptions; }
    QHash<QString, int> availableHosts() const { return m_availableHosts; }
    QVariantMap urlType() const { return m_urlType; }
    void setUrlType(const QVariantMap &urlType) { m_urlType = urlType; }

    // Hands a URL to the desktop (another application or the system browser). A URL without a
    // scheme, or one naming a file of this machine, is refused; answers whether it opened.
    static bool openURL(const QUrl &url);
    // How a URL is handed to the desktop; answers whether it opened. Tests replace it.
    static void setURLOpener(std::function<bool(const QUrl &url)> opener);
    // Installs the players' hook: a launch that asked to return on play goes back to its caller
    // once a media centre or a Dune player started the title.
    static void installPlaybackHooks();
    // Tests: forgets the launch state and the cached URL type.
    static void resetForTesting();

private:
    FVExternalLaunchManager();
    bool accept(const QUrl &url, const QString &host);

    QHash<QString, int> m_availableHosts;
    int m_host = 0;
    QMap<QString, QString> m_launchOptions;
    QVariantMap m_urlType;
};
