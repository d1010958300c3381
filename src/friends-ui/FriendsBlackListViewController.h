#pragma once

#include "friends-ui/FriendsUserListViewController.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/views/StoryboardSegue.h"

#include <QList>

namespace platform {
class Control;
}

// The incoming requests the user ignored or blocked. "Unblock" accepts one as a friend; when the
// last is gone the screen goes back to the friends screen, which loads the list again.
class FriendsBlackListViewController : public FriendsUserListViewController, public platform::SegueSource {
    Q_OBJECT
public:
    explicit FriendsBlackListViewController(QObject *parent = nullptr);

    const QList<RequestUserPtr> &blockedOrIgnoredRequests() const { return m_blockedOrIgnoredRequests; }
    void setBlockedOrIgnoredRequests(const QList<RequestUserPtr> &requests) { m_blockedOrIgnoredRequests = requests; }

    void unblockFriendButtonDidPress(platform::Control *sender);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_blockedOrIgnoredRequests.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::shared_ptr<User> userAtIndexPath(const platform::IndexPath &path) const override;

private:
    QList<RequestUserPtr> m_blockedOrIgnoredRequests;
};
