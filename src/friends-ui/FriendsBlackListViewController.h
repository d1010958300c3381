#pragma once

#include "friends-ui/FriendsAvatarLoading.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>

namespace platform {
class Control;
}

// The incoming requests the user ignored or blocked. "Unblock" accepts one as a friend; when the
// last is gone the screen goes back to the friends screen, which loads the list again.
class FriendsBlackListViewController : public FVBaseViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public platform::SegueSource {
    Q_OBJECT
public:
    explicit FriendsBlackListViewController(QObject *parent = nullptr);

    const QList<RequestUserPtr> &blockedOrIgnoredRequests() const { return m_blockedOrIgnoredRequests; }
    void setBlockedOrIgnoredRequests(const QList<RequestUserPtr> &requests) { m_blockedOrIgnoredRequests = requests; }

    void unblockFriendButtonDidPress(platform::Control *sender);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_blockedOrIgnoredRequests.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QList<RequestUserPtr> m_blockedOrIgnoredRequests;
    FriendsAvatarLoading::Requests m_avatarUsers;
};
