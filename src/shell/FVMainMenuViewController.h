#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "shell/MainMenuHelpAndSupport.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/StartupScreenRoles.h"
#include "ui/services/MailComposer.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <utility>

class FVActionSheetViewController;
class StatisticsMenu;

namespace platform {
class SlidingViewController;
class View;
} // namespace platform

// The side menu under the top screen: the signed-in user's avatar, the synchronisation state
// with its progress bar and button, and the rows of the top screens with their counts. Each
// top screen is made once, on first use, and kept for the life of the process.
class FVMainMenuViewController : public FVBaseViewController,
                                 public StartupMainMenu,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    enum RowType : qint64 {
        Collection = 0, Persons = 1, Releases = 2, Trailers = 3, Friends = 4,
        Remote = 5, Server = 6, Settings = 7, HelpAndSupport = 8, Statistics = 9,
    };
    static inline const QString mainLabelTitleKey = QStringLiteral("FVMainLabelTitleKey");
    static inline const QString rowTypeKey = QStringLiteral("FVRowTypeKey");
    static inline const QString iconNameKey = QStringLiteral("FVIconNameKey");
    static inline const QString countKey = QStringLiteral("FVCountKey");
    static inline const QString totalCountKey = QStringLiteral("FVTotalCountKey");
    static inline const QString storyboardIdentifier = QStringLiteral("FVMenuViewControllerStoryboardIdentifier");
    static inline const QString editProfileSegueIdentifier = QStringLiteral("FVUserInputEditProfileViewControllerSegueIdentifier");

    // The identifiers of the top screens, in the order of the menu's getters.
    static const QStringList &topControllerIdentifiers();

    // How the support mail reaches the desktop's mail program; the one handler of every screen
    // that writes mail (MailComposer). Tests replace it.
    using MailHandler = MailComposer::Handler;
    static void setMailHandler(MailHandler handler) { MailComposer::setHandler(std::move(handler)); }
    static MailHandler defaultMailHandler() { return MailComposer::defaultHandler(); }

    explicit FVMainMenuViewController(QObject *parent = nullptr);
    ~FVMainMenuViewController() override;

    // Content and selection.
    void updateTableContent();
    void updateUI();
    void updateSelectedIndexPath();
    QVariantList tableContent() const { return m_tableContent; }
    platform::ViewController *viewControllerForRowType(qint64 rowType);
    platform::ViewController *destinationControllerWithHost(int host);

    // The top controllers, each made on first use.
    platform::ViewController *collectionNC() override;
    platform::ViewController *personsNC();
    platform::ViewController *personsSC();
    platform::ViewController *releasesNC();
    platform::ViewController *trailersNC();
    platform::ViewController *remoteNC();
    platform::ViewController *serverNC();
    platform::ViewController *serverSC();
    platform::ViewController *settingsNC();
    platform::ViewController *friendsNC();
    platform::ViewController *friendsSC();

    // Actions and entries other screens call.
    void synchronizeButtonDidPress();
    void openUserProfileDidTap(platform::View *tappedView);
    void contactSupport() { m_helpAndSupport.contactSupport(); }
    void showBeginnersGuide() { m_helpAndSupport.showBeginnersGuide(); }
    static QString helpAndSupportURLString() { return MainMenuHelpAndSupport::helpAndSupportURLString(); }
    static QString beginnersGuideURLString() { return MainMenuHelpAndSupport::beginnersGuideURLString(); }
    // The subject of the support mail.
    static QString supportMailSubject() { return MainMenuHelpAndSupport::supportMailSubject(); }
    void selectRemoteTabBarItem();
    void openRemoteConfiguration();
    void startStatisticFlow(const QRectF &sourceRect = QRectF());
    platform::ViewController *profileViewControllerNavigationController();
    void prepareForSegue(const QString &identifier, platform::ViewController *destination);
    void showHelpAndSupportSheet() { m_helpAndSupport.showHelpAndSupportSheet(); }
    void helpAndSupportSheetDidAnswer(qint64 buttonIndex) { m_helpAndSupport.helpAndSupportSheetDidAnswer(buttonIndex); }
    void openDestinationForCurrentHost(bool fromNotification);

    // The header, for tests and screenshots.
    platform::Label *headerLabel() const { return m_headerLabel; }
    platform::Label *synchronizedLabel() const { return m_synchronizedLabel; }
    platform::ImageView *synchronizeImageView() const { return m_synchronizeImageView; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::ProgressBar *progressView() const { return m_progressView; }
    platform::Button *synchronizeButton() const { return m_synchronizeButton; }
    double progressViewHeightConstraint() const { return m_progressHeightConstraint; }
    FVActionSheetViewController *currentActionSheet() const;
    platform::ViewController *statisticViewController() const;
    StatisticsMenu *statisticsMenu() const;

    // The table's side.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    platform::SlidingViewController *container() const;
    platform::ViewController *makeTopController(QPointer<platform::ViewController> &slot, const QString &identifier);
    void addPanGestureRecognizerForController(platform::ViewController *controller, bool remote, bool withDelegate);
    void showOnTop(platform::ViewController *controller);
    void showSettingsAfterLock(std::function<void()> shown = {});
    void countsOrRowsDidChange();

    QVariantList m_tableContent;
    QPointer<platform::Label> m_headerLabel;
    QPointer<platform::Label> m_synchronizedLabel;
    QPointer<platform::ImageView> m_synchronizeImageView;
    QPointer<platform::Button> m_synchronizeButton;
    QPointer<platform::View> m_toolbarView;
    QPointer<platform::View> m_separator;
    QPointer<platform::ImageView> m_avatarImageView;
    QPointer<platform::ProgressBar> m_progressView;
    // The bar's height and top offset while shown; 0 while collapsed, the sizes then kept in
    // the two values below.
    double m_progressHeightConstraint = 2;
    double m_progressTopOffsetConstraint = 8;
    double m_progressViewHeight = 0;
    double m_progressViewTopOffset = 0;
    MainMenuHelpAndSupport m_helpAndSupport;
    // The statistics flow keeps its kind menu and open statistic; made on first use, a child of
    // this screen, so it lives as long as the screen.
    StatisticsMenu *m_statisticsMenu = nullptr;
    QList<platform::NotificationToken> m_observers;
    platform::NotificationToken m_lastSynchronizedDateDidChangeToken;

    QPointer<platform::ViewController> m_collectionNC;
    QPointer<platform::ViewController> m_personsNC;
    QPointer<platform::ViewController> m_personsSC;
    QPointer<platform::ViewController> m_releasesNC;
    QPointer<platform::ViewController> m_trailersNC;
    QPointer<platform::ViewController> m_remoteNC;
    QPointer<platform::ViewController> m_serverNC;
    QPointer<platform::ViewController> m_serverSC;
    QPointer<platform::ViewController> m_settingsNC;
    QPointer<platform::ViewController> m_friendsNC;
    QPointer<platform::ViewController> m_friendsSC;
};
