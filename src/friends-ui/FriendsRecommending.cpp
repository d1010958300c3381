// The friends screen's actions on the people it lists: answering, blocking and cancelling
// requests and friendships, and finding or recommending new friends.
#include "friends-ui/FriendsViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/MailComposer.h"

#include <QPointer>
#include <QVariantMap>

namespace {

const QString productName = QStringLiteral("Filvano");

QString recommendationText()
{
    return platform::localized(QStringLiteral("I would like to become friends with you on %@.")).replace(QStringLiteral("%@"), productName);
}

QVariantMap keyParams(const std::shared_ptr<BaseFriendUser> &user)
{
    return {{QStringLiteral("key"), user ? user->confirmKey() : QString()}};
}

} // namespace

// ---- commands

void FriendsViewController::sendRelationCommand(
    void (FriendsNetworkManager::*command)(const QVariantMap &, FriendsNetworkManager::ErrorCompletion),
    const std::shared_ptr<BaseFriendUser> &user)
{
    if (!user)
        return;
    QPointer<FriendsViewController> self(this);
    (FriendsNetworkManager::sharedManager().*command)(keyParams(user), [self](const platform::Error &error) {
        if (!self)
            return;
        if (!error.isNull()) {
            ErrorAlert::showInAlertView(error);
            return;
        }
        self->updateData();
    });
}

void FriendsViewController::confirmUserButtonDidPress(platform::Control *sender)
{
    sendRelationCommand(&FriendsNetworkManager::approveFriendWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::ignoreUserButtonDidPress(platform::Control *sender)
{
    sendRelationCommand(&FriendsNetworkManager::ignoreFriendRequestWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::blockUserButtonDidPress(platform::Control *sender)
{
    sendRelationCommand(&FriendsNetworkManager::blockFriendRequestWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::deleteFriendButtonDidPress(platform::Control *sender)
{
    deleteFriend(std::dynamic_pointer_cast<FriendUser>(userAtIndexPath(indexPathForControl(sender))));
}

void FriendsViewController::deleteFriend(const FriendUserPtr &user)
{
    sendRelationCommand(&FriendsNetworkManager::cancelFriendshipWithConfirmKey, user);
}

void FriendsViewController::resendRequestForFriend(const FriendUserPtr &user)
{
    sendRelationCommand(&FriendsNetworkManager::resendFriendRequestWithConfirmKey, user);
}

// ---- finding and recommending friends

void FriendsViewController::addFriendBarButtonItemDidPress()
{
    const QString search = platform::localized(QStringLiteral("Search for Friend"));
    const QString recommend = platform::localized(QStringLiteral("Recommend to Friend"));
    QPointer<FriendsViewController> self(this);
    auto *sheet = new FVActionSheetViewController(QString(), platform::localized(QStringLiteral("Cancel")), QString(),
                                                  {search, recommend}, FVActionSheetMode::FVActionSheetModeDefault,
                                                  [self, search, recommend](qint64 index) {
                                                      if (!self || !self->m_currentActionSheet)
                                                          return;
                                                      const QString title = self->m_currentActionSheet->buttonTitleAtIndex(index);
                                                      if (title == search) {
                                                          auto *add = Storyboard::mainForDevice().instantiateViewController<platform::ViewController>(
                                                              addFriendIdentifier);
                                                          add->setModalPresentationStyle(platform::Device::isPad()
                                                                                             ? ModalPresentationStyle::FormSheet
                                                                                             : ModalPresentationStyle::FullScreen);
                                                          self->present(add, true);
                                                      } else if (title == recommend) {
                                                          self->recommendToFriend();
                                                      }
                                                  });
    m_currentActionSheet = sheet;
    sheet->showFromController(this, m_addFriendButton, true);
}

void FriendsViewController::recommendToFriend()
{
    const QString sms = QStringLiteral("SMS");
    const QString mail = platform::localized(QStringLiteral("E-mail"));
    QPointer<FriendsViewController> self(this);
    auto *sheet = new FVActionSheetViewController(platform::localized(QStringLiteral("Recommend to Friend by:")),
                                                  platform::localized(QStringLiteral("Cancel")), QString(), {sms, mail},
                                                  FVActionSheetMode::FVActionSheetModeDefault, [self, sms, mail](qint64 index) {
                                                      if (!self || !self->m_currentActionSheet)
                                                          return;
                                                      const QString title = self->m_currentActionSheet->buttonTitleAtIndex(index);
                                                      if (title == sms)
                                                          self->recommendBySMS();
                                                      else if (title == mail)
                                                          self->recommendByMail();
                                                  });
    m_currentActionSheet = sheet;
    sheet->showFromController(this, m_addFriendButton, true);
}

void FriendsViewController::recommendByMail()
{
    const QString subject = platform::localized(QStringLiteral("%@ Recomendation")).replace(QStringLiteral("%@"), productName);
    switch (MailComposer::compose(QString(), subject, recommendationText())) {
    case MailComposer::Outcome::Opened:
        break;
    case MailComposer::Outcome::CannotSend:
        showError(platform::localized(QStringLiteral("You can't send mail from this device")));
        break;
    case MailComposer::Outcome::OpenFailed:
        showError(platform::localized(QStringLiteral("The mail program could not be opened.")));
        break;
    }
}

void FriendsViewController::recommendBySMS()
{
    // A desktop has no text messages.
    showError(platform::localized(QStringLiteral("You can't send SMS from this device")));
}

void FriendsViewController::showError(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Error")), message)->show();
}
