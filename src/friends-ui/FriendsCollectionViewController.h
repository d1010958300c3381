#pragma once

#include "friends-ui/FriendsFriendTitleView.h"
#include "friends-ui/FriendsViewController.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/views/Label.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

// A friend's collection: opened from the friends screen with the friend, by a segue on the phone
// and as the split's detail column on the tablet. For now it names the friend and says that
// browsing the collection is still to come.
class FriendsCollectionViewController : public FVBaseViewController, public FriendsViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FriendsCollectionViewControllerStoryboardIdentifier");

    explicit FriendsCollectionViewController(QObject *parent = nullptr);

    FriendUserPtr serverFriend() const { return m_serverFriend; }
    // A null friend clears the screen (the tablet's detail without a friend).
    void setServerFriend(const FriendUserPtr &serverFriend);
    FriendsFriendTitleView *titleView() const { return m_titleView; }

    bool friendsViewControllerShouldStartGestureRecognzer(FriendsViewController *, platform::GestureRecognizer *) override
    {
        return true;
    }
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void updateUI();

    FriendUserPtr m_serverFriend;
    QPointer<FriendsFriendTitleView> m_titleView;
    QPointer<platform::Label> m_messageLabel;
};
