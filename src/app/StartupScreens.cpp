#include "app/StartupScreens.h"

#include "account-ui/AccountScreens.h"
#include "adding/AddingScreens.h"
#include "app/FilvanoAppDelegate.h"
#include "collection-ui/CollectionScreens.h"
#include "contribution-ui/ContributionScreens.h"
#include "details/DetailsScreens.h"
#include "friends-ui/FriendsScreens.h"
#include "groups/GroupsScreens.h"
#include "episodes-ui/EpisodeDetailsScreens.h"
#include "persons-ui/PersonScreens.h"
#include "releases-ui/ReleasesScreens.h"
#include "releases-ui/TrailersScreens.h"
#include "personal/PersonalScreens.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "remote-ui/Remote.h"
#include "servers-ui/ServerScreens.h"
#include "settings-ui/SettingsController.h"
#include "settings-ui/SettingsScreens.h"
#include "shell/FVMainMenuViewController.h"
#include "shell/FVWelcomeViewController.h"
#include "players-ui/TrailerPlayers.h"
#include "statistics/StatisticViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QStringList>
#include <utility>

namespace {

// A plain screen standing in for one that is not built yet. It says so, and where the start-up
// queue waits on it, offers to go on without it.
class PlaceholderViewController : public FVBaseViewController, public StartupScreen, public StartupScanResults {
public:
    PlaceholderViewController(QString title, QString message, bool menuButton = false)
        : m_title(std::move(title)), m_message(std::move(message))
    {
        setTitle(m_title);
        // A screen opened from the side menu leads back to it, as the built ones do.
        if (menuButton)
            navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
                platform::Image::named(QStringLiteral("NavigationMenuIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
                platform::BarButtonItem::Style::Plain,
                [](platform::BarButtonItem *) { FilvanoAppDelegate::openSideMenu(); },
                this));
    }

    void setCallback(std::function<void()> callback) override
    {
        m_callback = std::move(callback);
        if (m_continue)
            m_continue->setHidden(!m_callback);
    }
    void setShouldSaveScanResults(bool save) override { Q_UNUSED(save); }
    void setContinueTitle(const QString &title)
    {
        m_continueTitle = title;
        if (m_continue)
            m_continue->setTitle(title);
    }
    void setDiscItems(const CollectionItemList &items) override
    {
        m_message = QStringLiteral("%1 scanned titles wait here. The multi-scan results screen is not built yet.")
                        .arg(items.size());
        if (m_label)
            m_label->setText(m_message);
    }

protected:
    void loadView() override
    {
        auto *view = new platform::View;
        m_label = new platform::Label(view);
        m_label->setNumberOfLines(0);
        m_label->setTextAlignment(Qt::AlignCenter);
        m_label->setText(m_message);
        m_continue = new platform::Button(platform::Button::Type::System, view);
        m_continue->setTitle(m_continueTitle);
        m_continue->setHidden(!m_callback);
        QPointer<PlaceholderViewController> self(this);
        m_continue->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
            if (self && self->m_callback)
                std::exchange(self->m_callback, {})();
        });
        setView(view);
    }
    void viewDidLoad() override
    {
        FVBaseViewController::viewDidLoad();
        applicationThemeDidChange();
    }
    void viewDidLayoutSubviews() override
    {
        FVBaseViewController::viewDidLayoutSubviews();
        const QRectF bounds = view()->bounds();
        m_label->setFrame(QRectF(24, bounds.height() / 2 - 80, bounds.width() - 48, 120));
        m_continue->setFrame(QRectF(bounds.width() / 2 - 80, bounds.height() / 2 + 56, 160, 44));
    }
    void applicationThemeDidChange() override
    {
        FVBaseViewController::applicationThemeDidChange();
        const FVThemeManager &theme = FVThemeManager::sharedManager();
        view()->setBackgroundColor(theme.colorForKey(ThemeKey::MainBackgroundColor, applicationTheme()));
        m_label->setTextColor(theme.colorForKey(ThemeKey::PlaceholderTextColor, applicationTheme()));
    }

private:
    QString m_title;
    QString m_message;
    std::function<void()> m_callback;
    QString m_continueTitle = QStringLiteral("Continue");
    QPointer<platform::Label> m_label;
    QPointer<platform::Button> m_continue;
};

QString notBuilt(const QString &what)
{
    return QStringLiteral("%1 is not built yet.").arg(what);
}

void registerPlaceholderNavigation(const QString &identifier, const QString &title, const QString &message,
                                   bool menuButton = false)
{
    if (platform::Registry::shared().hasController(identifier))
        return;
    platform::Registry::shared().registerController(identifier, [title, message, menuButton] {
        return new FVBaseNavigationController(new PlaceholderViewController(title, message, menuButton));
    });
}

} // namespace

void registerStartupScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registerSharedWidgetScreens(registry);
    registerPersonalScreens();
    registerAccountScreens();
    registerPlaceholderNavigation(StartupIdentifiers::login, QStringLiteral("Sign in"),
                                  notBuilt(QStringLiteral("Signing in from this window")));
    if (!registry.hasController(StartupIdentifiers::wellcome))
        registry.registerController(StartupIdentifiers::wellcome,
                                    [] { return new FVBaseNavigationController(new FVWelcomeViewController); });
    registerCollectionScreens();
    registerGroupsScreens();
    registerDetailsScreens();
    registerEpisodeDetailsScreens();
    registerPersonScreens();
    registerAddingScreens();
    registerReleasesScreens();
    registerTrailersScreens();
    registerSettingsScreens();
    SettingsController::setAppearanceRefresher([] {
        if (FilvanoAppDelegate *delegate = FilvanoAppDelegate::shared())
            delegate->refreshAppearance();
    });
    registerFriendsScreens();
    registerContributionScreens();
    StatisticViewController::registerScreen();
    Remote::registerScreens();
    registerServerScreens();
    // The menu's top screens that are not built yet.
    const QStringList titles{QStringLiteral("Collection"), QStringLiteral("Persons"), QStringLiteral("Persons"),
                             QStringLiteral("Releases"),   QStringLiteral("Trailers"), QStringLiteral("Remote"),
                             QStringLiteral("Server"),     QStringLiteral("Server"),   QStringLiteral("Settings"),
                             QStringLiteral("Friends"),    QStringLiteral("Friends")};
    const QStringList &topIdentifiers = FVMainMenuViewController::topControllerIdentifiers();
    for (int index = 0; index < topIdentifiers.size(); ++index)
        registerPlaceholderNavigation(topIdentifiers.at(index), titles.at(index),
                                      notBuilt(QStringLiteral("The %1 screen").arg(titles.at(index).toLower())), true);
    if (!registry.hasController(YoutubeViewController::storyboardIdentifier))
        registry.registerController(YoutubeViewController::storyboardIdentifier, [] { return new YoutubeViewController; });
    if (!registry.hasController(StartupIdentifiers::menu))
        registry.registerController(StartupIdentifiers::menu, [] { return new FVMainMenuViewController; });
    if (!registry.hasController(StartupIdentifiers::scanResults))
        registry.registerController(StartupIdentifiers::scanResults, [] {
            return new PlaceholderViewController(QStringLiteral("Multi-scan"),
                                                 notBuilt(QStringLiteral("The multi-scan results screen")));
        });
}
