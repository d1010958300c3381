/*
 * Shows a user's names, avatar and counts, and runs the one action that the user's permissions
 * allow. The bar buttons exist from construction, loadView creates the views, and viewDidLoad
 * subscribes to sync and login changes before the first fill. Each appearance then asks the user
 * object to load its data, and success leads back to updateUI, which redraws everything from
 * m_user. The right bar button is shared state: updateRightBarButtonItem chooses it, while
 * viewWillAppear and updateUI switch it on and off. Replies that come later hold a QPointer to the
 * controller, because it may be gone by then.
 */
#include "account-ui/ProfileViewController.h"

#include "account/LoginManager.h"
#include "account-ui/FVUserInputViewController.h"
#include "account-ui/AccountScreens.h"
#include "friends/FriendUser.h"
#include "friends/FriendsNetworkManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

constexpr double profileAvatarSize = 120;

using platform::localized;

// An unknown count shows as a dash, which keeps it apart from a known count of zero, shown as "0".
QString countText(const std::optional<qint64> &count)
{
    return count ? QString::number(*count) : QStringLiteral("-");
}

} // namespace

// The three buttons are made here and not in loadView, so that updateRightBarButtonItem and the
// theme code can use them whenever they run. Edit and Create Account share one handler;
// performSegueWithIdentifier tells the two cases apart by the user.
ProfileViewController::ProfileViewController(QObject *parent) : FVBaseViewController(parent)
{
    m_editProfileBarButtonItem = new platform::BarButtonItem(
        localized("Edit"), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { createUserBarButtonDidPress(); }, this);
    m_createAccountBarButtonItem = new platform::BarButtonItem(
        localized("Create Account"), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { createUserBarButtonDidPress(); }, this);
    m_cancelFriendshipBarButtonItem = new platform::BarButtonItem(
        localized("Delete"), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { cancelFriendshipBarButtonDidPress(); }, this);
}

ProfileViewController::~ProfileViewController() = default;

// A delegate that was a QObject and has been destroyed reads as null here. One that is not a
// QObject can't be watched, so whoever set it must clear it before it dies.
ProfileViewControllerDelegate *ProfileViewController::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void ProfileViewController::setDelegate(ProfileViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    // This is a cast across to an unrelated base, which works because the delegate type has
    // virtual functions. Passing null gives null, so clearing the delegate also resets the flag
    // below.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    // Remembered separately because a null m_delegateObject alone could mean either "never a
    // QObject" or "a QObject that is gone".
    m_delegateIsObject = !m_delegateObject.isNull();
}

// Creates the views with fonts and alignment only. Frames come from viewDidLayoutSubviews, colours
// from applicationThemeDidChange and texts from viewDidLoad and updateUI.
void ProfileViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_avatarImageView = new platform::ImageView();
    m_avatarImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_mainLabel = new platform::Label();
    m_detailLabel = new platform::Label();
    m_firstSeparator = new platform::View();
    m_secondSeparator = new platform::View();
    root->addSubview(m_avatarImageView);
    root->addSubview(m_mainLabel);
    root->addSubview(m_detailLabel);
    root->addSubview(m_firstSeparator);
    root->addSubview(m_secondSeparator);
    // The index ties a caption to its count: 0 is discs, 1 is TV series, 2 is movies. viewDidLoad,
    // updateUI and the accessors in the header rely on this order.
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new platform::Label();
        m_counts[i] = new platform::Label();
        m_captions[i]->setTextAlignment(Qt::AlignCenter);
        m_counts[i]->setTextAlignment(Qt::AlignCenter);
        m_captions[i]->setFont(NamedFonts::tableViewDetailFont());
        m_counts[i]->setFont(NamedFonts::detailsTitleFont());
        root->addSubview(m_captions[i]);
        root->addSubview(m_counts[i]);
    }
    m_mainLabel->setTextAlignment(Qt::AlignCenter);
    m_mainLabel->setFont(NamedFonts::tableViewTitleBoldFont());
    m_detailLabel->setTextAlignment(Qt::AlignCenter);
    m_detailLabel->setFont(NamedFonts::tableViewDetailFont());
    setView(root);
}

void ProfileViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // The handlers are given the main queue to run on, so one may still be waiting there when the
    // controller is destroyed; the QPointer turns it into a no-op.
    QPointer<ProfileViewController> self(this);
    m_observers.append(center.addObserver(
        FVNetworkManager::activityChangedNotification, nullptr,
        [self](const platform::Notification &) {
            if (self)
                self->databaseSyncActivityChanged();
        },
        &platform::DispatchQueue::main()));
    m_observers.append(center.addObserver(
        LoginManager::loggedInUserDidChangeNotification, nullptr,
        [self](const platform::Notification &) {
            if (self)
                self->updateUser();
        },
        &platform::DispatchQueue::main()));

    // A round avatar stands in for the profile mask.
    m_avatarImageView->setClipsToBounds(true);
    // Half of the side of 120, a radius of 60, turns the square into a circle; the clipping above
    // is what cuts the picture's corners.
    m_avatarImageView->setCornerRadius(profileAvatarSize / 2);
    m_captions[0]->setText(localized("Disc Titles"));
    m_captions[1]->setText(localized("TV Series"));
    m_captions[2]->setText(localized("Movies"));
    setTitle(localized("Profile"));
    navigationItem()->setTitle(title());
    // Cancel is left out only when the screen is in a popover on an iPad; on a phone it is added
    // even with m_isInPopover set. The flag is read once here, so it has to be set before the view
    // loads.
    if (!m_isInPopover || !platform::Device::isPad())
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *) { cancelBarButtonDidPress(); }));
    // The button must be installed before updateUI, which sets the enabled state of whichever
    // button it finds in the bar.
    updateRightBarButtonItem();
    updateUI();
    applicationThemeDidChange();
}

void ProfileViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double width = bounds.width();
    // One device pixel.
    const double hairline = 1.0 / platform::Device::scale();
    // y runs down the screen as each part is placed. The avatar takes 24 to 144, the main label
    // 160 to 186, the detail label 188 to 208, and the first separator sits at 220. The counts
    // start at 232; if they are 30 high, the captions take 264 to 284 and the second separator
    // sits at 296.
    double y = 24;
    m_avatarImageView->setFrame(QRectF((width - profileAvatarSize) / 2, y, profileAvatarSize, profileAvatarSize));
    y += profileAvatarSize + 16;
    m_mainLabel->setFrame(QRectF(16, y, width - 32, 26));
    y += 28;
    m_detailLabel->setFrame(QRectF(16, y, width - 32, 20));
    y += 32;
    m_firstSeparator->setFrame(QRectF(0, y, width, hairline));
    y += 12;
    const double column = width / 3;
    // As high as the counts' large font needs: a fixed 30 points cut the digits' lower part.
    const double countHeight = qMax(30.0, m_counts[0]->sizeThatFits(QSizeF(column, 0)).height());
    for (int i = 0; i < 3; ++i) {
        m_counts[i]->setFrame(QRectF(column * i, y, column, countHeight));
        m_captions[i]->setFrame(QRectF(column * i, y + countHeight + 2, column, 20));
    }
    y += countHeight + 34;
    m_secondSeparator->setFrame(QRectF(0, y, width, hairline));
}

void ProfileViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // Before loadView the labels are null. A theme change that comes that early is not lost,
    // because viewDidLoad calls this method again.
    if (!isViewLoaded())
        return;
    const QString theme = applicationTheme();
    const auto color = [&theme](const QString &key) { return FVThemeManager::sharedManager().colorForKey(key, theme); };
    view()->setBackgroundColor(color(ThemeKey::MainBackgroundColor));
    m_firstSeparator->setBackgroundColor(color(ThemeKey::LineSeparatorColor));
    m_secondSeparator->setBackgroundColor(color(ThemeKey::LineSeparatorColor));
    m_avatarImageView->setBackgroundColor(color(ThemeKey::AdditionalMainBackgroundColor));
    m_detailLabel->setTextColor(color(ThemeKey::MainDetailColor));
    m_mainLabel->setTextColor(color(ThemeKey::MainTitleColor));
    for (int i = 0; i < 3; ++i) {
        m_captions[i]->setTextColor(color(ThemeKey::MainDetailColor));
        m_counts[i]->setTextColor(color(ThemeKey::MainTitleColor));
    }
    m_cancelFriendshipBarButtonItem->setTintColor(color(ThemeKey::MainRedColor));
}

void ProfileViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The action is off while fresh data is being requested. updateUI decides on it again after a
    // successful load; a failed load shows the error and does not touch the button.
    if (platform::BarButtonItem *item = navigationItem()->rightBarButtonItem())
        item->setEnabled(false);
    if (!m_user)
        return;
    // The load can finish after the screen has closed. An error is still shown then, but the
    // redraw is skipped.
    QPointer<ProfileViewController> self(this);
    m_user->loadDataWithCompletion([self](const platform::Error &error) {
        if (!error.isNull()) {
            ErrorAlert::showInAlertView(error);
            return;
        }
        if (self)
            self->updateUI();
    });
}

void ProfileViewController::updateUser()
{
    // Only the signed-in user's own profile follows a change of the signed-in user; a friend
    // shown here stays.
    if (std::dynamic_pointer_cast<BaseFriendUser>(m_user))
        return;
    // With nobody signed in this becomes null: updateUI then shows dashes and disables the button,
    // while updateRightBarButtonItem leaves the old one in place.
    m_user = LoginManager::sharedManager().loggedInUser();
    updateRightBarButtonItem();
    updateUI();
}

// Chooses by permission. When there is no user, or none of the three permissions is present, the
// button already in the bar stays.
void ProfileViewController::updateRightBarButtonItem()
{
    if (!m_user)
        return;
    platform::BarButtonItem *item = nullptr;
    if (m_user->isSupportPermission(UserPermissionAnonymous))
        item = m_createAccountBarButtonItem;
    // This is a separate test and not an "else", so a later match replaces the anonymous choice: a
    // user with both the anonymous and the account permission gets Edit. Account in turn wins over
    // friend.
    if (m_user->isSupportPermission(UserPermissionAccount))
        item = m_editProfileBarButtonItem;
    else if (m_user->isSupportPermission(UserPermissionFriend)) {
        item = m_cancelFriendshipBarButtonItem;
        item->setTitle(localized("Delete"));
    }
    if (item)
        navigationItem()->setRightBarButtonItem(item);
}

void ProfileViewController::updateUI()
{
    // The public update methods can be called before the view exists, when there are no labels to
    // fill; viewDidLoad calls this again once they are there.
    if (!isViewLoaded())
        return;
    platform::BarButtonItem *item = navigationItem()->rightBarButtonItem();
    // Without a user every text becomes a dash, so nothing of a previously shown user remains on
    // the screen.
    if (!m_user) {
        for (auto &count : m_counts)
            count->setText(QStringLiteral("-"));
        m_mainLabel->setText(QStringLiteral("-"));
        m_detailLabel->setText(QStringLiteral("-"));
        m_avatarImageView->setImage(platform::Image::named(QStringLiteral("FriendsProfilePlaceholder")));
        if (item)
            item->setEnabled(false);
        return;
    }
    m_mainLabel->setText(m_user->conclusiveTitle());
    m_detailLabel->setText(m_user->conclusiveDetailTitle());
    m_counts[0]->setText(countText(m_user->discsCount()));
    m_counts[1]->setText(countText(m_user->tvSeriesCount()));
    m_counts[2]->setText(countText(m_user->moviesCount()));
    // Until the avatar comes, and for a user who has none; the empty frame showed a blank disc.
    m_avatarImageView->setImage(platform::Image::named(QStringLiteral("FriendsProfilePlaceholder")));
    // The image is delivered through a callback, which may find the controller gone. If it brings
    // no image, the placeholder set above stays.
    QPointer<ProfileViewController> self(this);
    m_user->resizeAvatarIfNeededWithSize(QSizeF(profileAvatarSize, profileAvatarSize), [self](const std::optional<QImage> &image) {
        if (self && image)
            self->m_avatarImageView->setImage(platform::Image(*image, platform::Device::scale()));
    });
    // The action is available only while no sync activity is reported, that is, while the activity
    // text is empty.
    if (item)
        item->setEnabled(FVNetworkManager::sharedManager().runValues().activity().isEmpty());
}

// updateUI reads the activity afresh, so the button goes off when a sync starts and comes back
// when it ends.
void ProfileViewController::databaseSyncActivityChanged()
{
    updateUI();
}

void ProfileViewController::cancelBarButtonDidPress()
{
    dismiss(true);
}

void ProfileViewController::createUserBarButtonDidPress()
{
    performSegueWithIdentifier(AlertMessages::editProfileSegue, nullptr);
}

// Handles the edit form alone; another identifier, or a screen outside a navigation controller, is
// ignored.
void ProfileViewController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != AlertMessages::editProfileSegue || !navigationController())
        return;
    auto *form = new FVUserInputViewController();
    form->setApplicationTheme(applicationTheme());
    form->setIsInPopover(m_isInPopover);
    // The form gets the same User object as this screen, not a copy, and it is configured fully
    // before it is pushed.
    form->setUser(m_user);
    // An anonymous user gets the form for creating a profile. Any other user, and also no user,
    // gets the form for editing.
    form->setUserInputType(m_user && m_user->isAnonymousUser() ? FVUserInputType::FVUserInputTypeCreateProfile
                                                                 : FVUserInputType::FVUserInputTypeEditProfile);
    navigationController()->pushViewController(form, true);
}

void ProfileViewController::cancelFriendshipBarButtonDidPress()
{
    // The type is checked as well as the permission, because friendshipSheetClosed needs the
    // confirm key that it takes from FriendUser.
    if (!std::dynamic_pointer_cast<FriendUser>(m_user) || !m_user->isSupportPermission(UserPermissionFriend))
        return;
    QPointer<ProfileViewController> self(this);
    const auto closed = [self](qint64 index) {
        if (self)
            self->friendshipSheetClosed(index);
    };
    // On an iPad the sheet is attached to the Delete button; otherwise it is opened over this
    // controller's view.
    if (platform::Device::isPad()) {
        auto *sheet = new FVActionSheetViewController(localized("Are you sure?"), localized("No"), localized("Delete"), {},
                                                      FVActionSheetMode::FVActionSheetModeDefault, closed);
        m_currentActionSheet = sheet;
        // Stored before the sheet is shown, so that the closing handler has the right index to
        // compare with.
        m_destructiveIndex = sheet->destructiveButtonIndex();
        sheet->showFromController(this, m_cancelFriendshipBarButtonItem, true);
        return;
    }
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        localized("Are you sure?"), localized("No"), localized("Delete"), {}, this, view(), QRectF(), closed);
    if (m_currentActionSheet)
        m_destructiveIndex = m_currentActionSheet->destructiveButtonIndex();
}

void ProfileViewController::friendshipSheetClosed(qint64 buttonIndex)
{
    m_currentActionSheet = nullptr;
    // Any answer but Delete ends here, and no request is sent.
    if (buttonIndex != m_destructiveIndex)
        return;
    // The user is looked up again because m_user may have been replaced while the sheet was open.
    const auto friendUser = std::dynamic_pointer_cast<FriendUser>(m_user);
    if (!friendUser)
        return;
    QPointer<ProfileViewController> self(this);
    FriendsNetworkManager::sharedManager().cancelFriendshipWithConfirmKey(
        {{QStringLiteral("key"), friendUser->confirmKey()}}, [self](const platform::Error &error) {
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            // Success changes nothing on this screen; it is only passed on. The delegate is
            // fetched at this moment and not before the request, so one destroyed in the meantime
            // is skipped.
            if (self)
                if (ProfileViewControllerDelegate *delegate = self->delegate())
                    delegate->profileViewControllerDidCancelFriendship(self);
        });
}
