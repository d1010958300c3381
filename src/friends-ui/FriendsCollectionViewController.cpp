#include "friends-ui/FriendsCollectionViewController.h"

#include "friends-ui/FriendsFriendTitleView.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "ui/theme/ThemeKeys.h"

FriendsCollectionViewController::FriendsCollectionViewController(QObject *parent) : FVBaseViewController(parent) {}

void FriendsCollectionViewController::setServerFriend(const FriendUserPtr &serverFriend)
{
    m_serverFriend = serverFriend;
    updateUI();
}

void FriendsCollectionViewController::loadView()
{
    auto *view = new platform::View;
    m_messageLabel = new platform::Label(view);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(Qt::AlignCenter);
    m_titleView = new FriendsFriendTitleView;
    navigationItem()->setTitleView(m_titleView);
    setView(view);
}

void FriendsCollectionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    updateUI();
    applicationThemeDidChange();
}

void FriendsCollectionViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    m_messageLabel->setFrame(QRectF(24, bounds.height() / 2 - 60, bounds.width() - 48, 120));
}

void FriendsCollectionViewController::updateUI()
{
    if (!isViewLoaded())
        return;
    m_titleView->setServerFriend(m_serverFriend);
    m_messageLabel->setText(m_serverFriend
                                ? platform::localized(QStringLiteral("Browsing a friend's collection is not built yet."))
                                : QString());
}

void FriendsCollectionViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_messageLabel->setTextColor(screenThemeColor(ThemeKey::PlaceholderTextColor));
    m_titleView->setupThemeColors(applicationTheme());
}
