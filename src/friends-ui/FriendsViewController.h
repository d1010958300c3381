/*
 * Declares the screen that is data source, delegate and event receiver for its own table, cells,
 * split and segues, and a small interface through which another screen can hold back the side
 * menu's pan. The data flows one way: the loaded m_serverBaseFriendsInfo and the folding flag
 * determine m_tableSections, and the table callbacks answer from those sections. The views and
 * buttons are made in loadView and viewDidLoad, so their accessors give null earlier. Callers ask
 * for fresh data through updateData, and the screen updates itself when the answer arrives.
 */
#pragma once

#include "friends-ui/FriendsAvatarLoading.h"
#include "friends-ui/FriendsFriendTableViewCell.h"
#include "friends-ui/FriendsRecommending.h"
#include "friends-ui/FriendsRequestTableViewCell.h"
#include "friends-ui/FriendsSection.h"
#include "friends-ui/FriendsTableView.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/IndexPath.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class FriendsViewController;

// The friend collection screen may veto the side menu's pan (while its search is active).
class FriendsViewControllerDelegate {
public:
    virtual ~FriendsViewControllerDelegate() = default;
    // False stops the pan. True is not yet a yes: the controller goes on to check for an open
    // swipe cell, the direction and the position.
    virtual bool friendsViewControllerShouldStartGestureRecognzer(FriendsViewController *controller,
                                                                  platform::GestureRecognizer *recognizer) = 0;
};

// The top screen of the side menu's "Friends": incoming requests and friends by index letter.
// Requests are answered, own requests resent or cancelled and friendships deleted from swipe
// cells; a friend opens their collection (a segue on the phone, the split's detail on the
// tablet). The list is loaded again each time the screen comes into view and after each change.
// The add button's way to new friends is FriendsRecommending.
class FriendsViewController : public FVBaseViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::GestureRecognizerDelegate,
                              public platform::SplitViewControllerDelegate,
                              public platform::SegueSource,
                              public FriendsTableViewDelegate,
                              public FriendsRequestTableViewCellDelegate,
                              public FriendsFriendTableViewCellDelegate {
    Q_OBJECT
public:
    static constexpr double sectionHeaderHeight = 24;
    static inline const QString storyboardIdentifier = QStringLiteral("FriendsViewControllerStoryboardIdentifier");
    static inline const QString friendsCollectionSegue = QStringLiteral("FriendsCollectionViewControllerSegueId");
    static inline const QString blackListSegue = QStringLiteral("FriendsBlackListViewControllerSegueId");
    static inline const QString addFriendIdentifier = QStringLiteral("FriendsAddFriendViewControllerNCStoryboardIdentifier");
    static inline const QString addFriendUnwindSegue = QStringLiteral("FVAddFriendViewControllerUnwindSegue");
    static inline const QString friendsUnwindSegue = QStringLiteral("FriendsViewControllerUnwindSegue");
    // Both the threshold and the number left showing when folded: three requests give two rows and
    // a show-more row, while two requests are shown without one.
    static constexpr int shownRequestsLimit = 2;

    explicit FriendsViewController(QObject *parent = nullptr);
    ~FriendsViewController() override;

    FriendsViewControllerDelegate *delegate() const { return m_delegate; }
    // Stores the pointer without taking ownership; null means nobody is asked. prepareForSegue
    // points it at the collection screen that is about to show.
    void setDelegate(FriendsViewControllerDelegate *delegate) { m_delegate = delegate; }

    FriendsTableView *friendsTableView() const;
    platform::BarButtonItem *addFriendButton() const { return m_addFriendButton; }
    platform::BarButtonItem *blackListButton() const { return m_blackListButton; }
    platform::RefreshControl *refreshControl() const { return m_refreshControl; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    // Empty until a loaded or kept list has been shown, and not cleared by a failed load.
    const std::optional<FriendsInformation> &serverBaseFriendsInfo() const { return m_serverBaseFriendsInfo; }
    const QList<FriendsSection> &tableSections() const { return m_tableSections; }
    FriendUserPtr currentServerFriend() const { return m_currentServerFriend; }
    bool isRequestsHidden() const { return m_isRequestsHidden; }
    platform::IndexPath openedCellIndexPath() const { return m_openedCellIndexPath; }
    FriendsRecommending &recommending() const { return *m_recommending; }

    void updateData() { updateDataWithProgressView(false); }
    void updateDataWithProgressView(bool progress);
    // The menu makes the screen again on each visit: the last list loaded for the signed-in
    // account is kept here, so a visit without a connection still shows it. Tests start afresh.
    static void forgetKeptFriendsInformation();
    void updateBarButtons();
    // Static and free of the screen's state: the result depends on the two arguments and the
    // collation's titles. Folding has an effect when there are more requests than
    // shownRequestsLimit.
    static QList<FriendsSection> generateTableContentWithResponse(const FriendsInformation &info, bool isRequestsHidden);
    // Null for `newFriend` asks for the current friend to be kept or a replacement chosen; a
    // friend given here becomes current and goes to the detail.
    void updateCurrentServerFriendIfNeedeWithNewFriend(const FriendUserPtr &newFriend, bool animated);

    // Bar actions.
    void menuButtonDidPress();
    void deleteFriend(const FriendUserPtr &user);
    void resendRequestForFriend(const FriendUserPtr &user);
    void unwindToFriendsViewController();

    // Table.
    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *, int section) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }
    void didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;

    // Cells.
    void cellWillOpen(FriendsBaseFriendTableViewCell *cell) override;
    void cellDidClose(FriendsBaseFriendTableViewCell *cell) override;
    // True while no open path is recorded. cellWillOpen records one and cellDidClose clears it,
    // which is what lets the next cell open.
    bool cellCanOpen(FriendsBaseFriendTableViewCell *cell) override;
    void blockUserButtonDidPress(platform::Control *sender) override;
    void ignoreUserButtonDidPress(platform::Control *sender) override;
    void confirmUserButtonDidPress(platform::Control *sender) override;
    void actionButtonDidPress(platform::Control *sender) override;
    void deleteFriendButtonDidPress(platform::Control *sender) override;
    bool tableViewHandleTouches(FriendsTableView *tableView, const platform::Touch &touch) override;

    // The side menu's pan.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override;

    // Split.
    bool splitViewControllerShouldHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                     platform::Device::Orientation) override
    {
        // The answer does not look at the orientation, so the list is kept beside the detail in
        // portrait as well.
        return false;
    }
    void splitViewControllerWillHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;
    void splitViewControllerWillShowViewController(platform::SplitViewController *, platform::ViewController *,
                                                   platform::BarButtonItem *item) override;

    // Segues.
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    bool canPerformUnwindSegueAction(const QString &action, platform::ViewController *from, QObject *sender) override;
    void unwindForSegue(platform::StoryboardSegue *segue) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showFriendsInformation(const FriendsInformation &info);
    std::shared_ptr<BaseFriendUser> userAtIndexPath(const platform::IndexPath &path) const;
    platform::IndexPath indexPathForControl(platform::Control *control) const;
    bool isShowMoreRow(const platform::IndexPath &path) const;
    // `command` is a pointer to a FriendsNetworkManager member, so methods that take a map and an
    // ErrorCompletion can share this one path.
    void sendRelationCommand(void (FriendsNetworkManager::*command)(const QVariantMap &, FriendsNetworkManager::ErrorCompletion),
                             const std::shared_ptr<BaseFriendUser> &user);
    void showMoreRequests(const platform::IndexPath &path);
    // A tapped row that opens no collection gives the selection back: on the tablet to the
    // friend the detail shows, on the phone to none.
    void giveSelectionBack(const platform::IndexPath &tapped, bool animated);
    // The row of the friend with this user name in the friend sections; invalid when none.
    platform::IndexPath indexPathOfFriend(const QString &username) const;
    void showUnconfirmedFriendSheet(const FriendUserPtr &user, const platform::IndexPath &path);
    platform::ViewController *detailController() const;
    void setEnabledGestureRecognizers(bool enabled);

    FriendsViewControllerDelegate *m_delegate = nullptr;
    // Set in viewDidLoad. A QPointer turns null by itself if the item is destroyed, so the
    // accessors do not give out a dangling pointer.
    QPointer<platform::BarButtonItem> m_addFriendButton;
    QPointer<platform::BarButtonItem> m_blackListButton;
    // Tablet frame and its line; null on the phone, which the layout and theme code test for.
    QPointer<platform::View> m_containerView;
    QPointer<platform::View> m_containerSeparatorView;
    QPointer<platform::RefreshControl> m_refreshControl;
    // Shared with m_recommending, which gets a reference to this pointer through its host
    // callbacks.
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    // Declared after the button and the sheet pointer its callbacks read, and so destroyed before
    // them.
    std::unique_ptr<FriendsRecommending> m_recommending;
    std::optional<FriendsInformation> m_serverBaseFriendsInfo;
    // Derived from m_serverBaseFriendsInfo and m_isRequestsHidden, and rebuilt when either
    // changes; the index paths used by the table count into this list.
    QList<FriendsSection> m_tableSections;
    // The friend whose collection was last chosen. It may be an object from an earlier load, so
    // rows are matched by user name and not by pointer.
    FriendUserPtr m_currentServerFriend;
    // True while requests are folded; it also adds one row to the requests section.
    bool m_isRequestsHidden = false;
    // The row of the open swipe cell, invalid when none is open. Action buttons, cellCanOpen and
    // the menu pan test it.
    platform::IndexPath m_openedCellIndexPath;
    // The recognizers that were enabled in viewDidLoad, switched off while a swipe cell is open.
    QList<QPointer<platform::GestureRecognizer>> m_enabledGestureRecognizers;
    // The user whose avatar a cell waits for, by cell.
    FriendsAvatarLoading::Requests m_avatarUsers;
};
