/*
 * Shows a notice naming a YouTube video in place of playing it, and lets a player controller embed
 * itself in another one. The id may be set before or after the view loads, since it is stored and
 * viewDidLoad applies it again.
 */
#include "shell/TrailerPlayers.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

YoutubePlayerScreen::YoutubePlayerScreen(QObject *parent) : FVBaseViewController(parent) {}

void YoutubePlayerScreen::setYoutubeID(const QString &youtubeID)
{
    m_youtubeID = youtubeID;
    // Before loadView there is no label, so the id is only stored.
    if (m_label)
        m_label->setText(platform::localized(QStringLiteral("YouTube video %1 cannot be played here.")).arg(youtubeID));
}

void YoutubePlayerScreen::loadView()
{
    auto *root = new platform::View;
    m_label = new platform::Label(root);
    // Zero means no limit, so a long translation can wrap.
    m_label->setNumberOfLines(0);
    m_label->setTextAlignment(Qt::AlignCenter);
    setView(root);
}

void YoutubePlayerScreen::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    setYoutubeID(m_youtubeID);
    applicationThemeDidChange();
}

void YoutubePlayerScreen::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Keeps 24 free on the left and right: a view 320 wide leaves 272 for the text.
    m_label->setFrame(view()->bounds().adjusted(24, 0, -24, 0));
}

void YoutubePlayerScreen::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    view()->setBackgroundColor(Qt::black);
    m_label->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, FVThemeManager::blackTheme));
}

void YoutubeViewController::showInController(platform::ViewController *controller)
{
    if (!controller)
        return;
    // Registers as a child before adding the view and reports the move last. The mask then keeps
    // the view filling the parent as it resizes.
    controller->addChildViewController(this);
    view()->setFrame(controller->view()->bounds());
    view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    controller->view()->addSubview(view());
    didMoveToParentViewController(controller);
}
