/*
 * Declares the profile screen together with the state that its callbacks share. A caller sets the
 * user, the delegate and the popover flag first and then shows the screen, since viewDidLoad reads
 * the user and the flag. The views and bar buttons are held through QPointer, so a destroyed one
 * reads as null and does not dangle.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QPointer>
#include <memory>

class ProfileViewControllerDelegate;
class User;

// One user's profile: the signed-in user (from the side menu) or a friend (from the friend's
// collection screen). Shows names, avatar and the three collection counts, and offers one bar
// action by permission: edit the profile, make a real account of the throw-away one, or cancel
// the friendship.
class ProfileViewController : public FVBaseViewController, public SeguePerforming {
    Q_OBJECT
public:
    static inline const QString navigationIdentifier = QStringLiteral("ProfileViewControllerNCStoryboardIdentifier");

    explicit ProfileViewController(QObject *parent = nullptr);
    ~ProfileViewController() override;

    std::shared_ptr<User> user() const { return m_user; }
    // Stores the user without redrawing. On a loaded screen, call updateRightBarButtonItem and
    // updateUI afterwards to show the new one.
    void setUser(const std::shared_ptr<User> &user) { m_user = user; }
    // Not owned; forgotten when it is a QObject that goes away.
    ProfileViewControllerDelegate *delegate() const;
    void setDelegate(ProfileViewControllerDelegate *delegate);
    bool isInPopover() const { return m_isInPopover; }
    // Besides deciding on the Cancel button, the flag is handed on to the edit form.
    void setIsInPopover(bool inPopover) { m_isInPopover = inPopover; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }

    platform::BarButtonItem *editProfileBarButtonItem() const { return m_editProfileBarButtonItem; }
    platform::BarButtonItem *createAccountFromAnonymousBarButtonItem() const { return m_createAccountBarButtonItem; }
    platform::BarButtonItem *cancelFriendshipBarButtonItem() const { return m_cancelFriendshipBarButtonItem; }

    // This label and the views below are null until loadView has run.
    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailLabel() const { return m_detailLabel; }
    // Despite its name this is the label for the user's disc count, shown under the caption "Disc
    // Titles".
    platform::Label *filmsCountLabel() const { return m_counts[0]; }
    platform::Label *tvseriesCountLabel() const { return m_counts[1]; }
    platform::Label *moviesCountLabel() const { return m_counts[2]; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }

    void cancelBarButtonDidPress();
    void createUserBarButtonDidPress();
    void cancelFriendshipBarButtonDidPress();
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    // Takes over the signed-in user unless a friend is shown.
    void updateUser();
    void updateRightBarButtonItem();
    void updateUI();
    void databaseSyncActivityChanged();
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void friendshipSheetClosed(qint64 buttonIndex);

    std::shared_ptr<User> m_user;
    // The raw pointer is what gets called; the next two members tell whether it still may be. Read
    // it through delegate(), which checks them.
    ProfileViewControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    bool m_isInPopover = false;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    // Position of Delete in the open sheet, compared with the index that the sheet reports on
    // closing; -1 until a sheet has been made.
    qint64 m_destructiveIndex = -1;
    QPointer<platform::BarButtonItem> m_editProfileBarButtonItem;
    QPointer<platform::BarButtonItem> m_createAccountBarButtonItem;
    QPointer<platform::BarButtonItem> m_cancelFriendshipBarButtonItem;
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Label> m_detailLabel;
    // Captions and counts share an index: discs, TV series, movies.
    QPointer<platform::Label> m_captions[3];
    QPointer<platform::Label> m_counts[3];
    QPointer<platform::View> m_firstSeparator;
    QPointer<platform::View> m_secondSeparator;
    QPointer<platform::ImageView> m_avatarImageView;
    // Tokens of the two subscriptions made in viewDidLoad, kept as long as the controller lives.
    QList<platform::NotificationToken> m_observers;
};
