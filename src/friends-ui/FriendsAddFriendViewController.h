#pragma once

#include "friends-ui/FriendsUserListViewController.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/SearchBar.h"
#include "platform/views/StoryboardSegue.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace platform {
class Control;
class Operation;
} // namespace platform

// Searches the service's users by name, user name or e-mail and asks the users found to become
// friends. A search replaces the one still running; the adds run on, each showing its own
// outcome; leaving the screen cancels them all.
class FriendsAddFriendViewController : public FriendsUserListViewController,
                                       public platform::SearchBarDelegate,
                                       public platform::SegueSource {
    Q_OBJECT
public:
    explicit FriendsAddFriendViewController(QObject *parent = nullptr);
    ~FriendsAddFriendViewController() override;

    platform::View *searchBarContainerView() const { return m_searchBarContainerView; }
    platform::SearchBar *searchBar() const { return m_searchBar; }
    platform::Button *searchBarCancelButton() const { return m_searchBarCancelButton; }
    platform::Label *textLabel() const { return m_textLabel; }
    const QList<FriendUserPtr> &serverFriends() const { return m_serverFriends; }

    void updateUI();
    void searchBarCancelButtonDidPress();
    void sendInviteButtonDidPress(platform::Control *sender);
    // Its Cancel sits beside the search bar, not in the navigation bar.
    bool cancelSheetByKey() override
    {
        searchBarCancelButtonDidPress();
        return true;
    }

    void searchBarSearchButtonClicked(platform::SearchBar *searchBar) override;
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_serverFriends.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::shared_ptr<User> userAtIndexPath(const platform::IndexPath &path) const override;
    void listThemeDidChange() override;

private:
    void reloadRowOfUser(const FriendUserPtr &user);

    QPointer<platform::View> m_searchBarContainerView;
    QPointer<platform::SearchBar> m_searchBar;
    QPointer<platform::Button> m_searchBarCancelButton;
    QPointer<platform::Label> m_textLabel;
    QList<FriendUserPtr> m_serverFriends;
    std::weak_ptr<platform::Operation> m_searchOperation;
    QList<std::weak_ptr<platform::Operation>> m_addOperations;
};
