#pragma once

#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/FVWebBrowserViewController.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {
class Switch;
}

enum class TraktSettingsType : int {
    syncMoviesFromTrakt = 0,
    syncTVFromTrakt = 1,
    syncWatchedFromTrakt = 2,
    syncRatingsFromTrakt = 3,
    updateTraktOnWatched = 4,
    updateTraktOnRating = 5,
    connectTraktButton = 6,
    disconnectTraktButton = 7,
    downloadTraktSettingValuesButton = 8,
};

enum class TraktTvIntegrationViewControllerState {
    disconnectedFromTrakt,
    connectingToTrakt,
    failedConnectToTrakt,
    connectedToTraktButSettingValuesNotYetDownloaded,
    connectedToTraktAndDownloadingSettingValues,
    connectedToTraktButSettingValuesDownloadFailed,
    connectedToTraktWithSettingValuesDownloaded,
};

// Links the account to Trakt.tv (the authorization-code flow in the in-app browser, answered by
// the service's page on its own host) and shows the six switches the service keeps for it.
class TraktTvIntegrationViewController : public FVBaseViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public FVWebBrowserViewControllerDelegate {
    Q_OBJECT
public:
    using State = TraktTvIntegrationViewControllerState;
    static inline const QString storyboardIdentifier = QStringLiteral("TraktTvIntegrationViewControllerStoryboardIdentifier");
    static inline const QString traktAuthStatus = QStringLiteral("traktauthstatus");
    static inline const QString traktAuthMessage = QStringLiteral("traktauthmessage");

    explicit TraktTvIntegrationViewController(QObject *parent = nullptr);

    State controllerState() const { return m_controllerState; }
    const QMap<TraktSettingsType, bool> &traktSettings() const { return m_traktSettings; }
    QList<QList<TraktSettingsType>> currentLayout() const;
    static QString titleForType(TraktSettingsType type);
    // The name in the service's documents; empty for the button rows.
    static QString serviceNameForType(TraktSettingsType type);

    // The authorization address; none without a signed-in name and password.
    static std::optional<QUrl> authorizationURL();
    // The meta elements "traktauthstatus" and "traktauthmessage" of the service's answer page.
    static QMap<QString, QString> authResponseFromSource(const QString &source);
    // The switch document a save uploads.
    static QByteArray switchDocument(const QMap<TraktSettingsType, bool> &settings);

    void connectPressed();
    void disconnectPressed();
    void downloadSettings();
    void switchValueChanged(platform::Switch *control);
    FVWebBrowserViewController *browser() const { return m_browser; }

    void webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *browser, const QUrl &url) override;
    // The service's answer page was read (and the browser closed): links or says why not.
    void authResponseDidArrive(const QMap<QString, QString> &response);

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;
    QString titleForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void linkFailed(const QString &message);
    void showAlert(const QString &message, std::function<void()> done = {});
    void saveDidFinish(TraktSettingsType type, std::optional<bool> old, const platform::Error &error);
    bool isOnScreen() const;

    QMap<TraktSettingsType, bool> m_traktSettings;
    State m_controllerState = State::disconnectedFromTrakt;
    QPointer<FVWebBrowserViewController> m_browser;
    bool m_deciding = false;
};
