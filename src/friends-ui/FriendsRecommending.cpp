/*
 * Shows two action sheets in turn and acts on the title chosen. The first offers the search, which
 * presents a storyboard screen, or the recommendation, which opens a second sheet for SMS or
 * e-mail. Each sheet goes into the host's shared slot before it is shown, and its callback reads
 * that slot to turn a button index into a title. Mail goes to the composer, while SMS and failed
 * mail end in an error alert.
 */
#include "friends-ui/FriendsRecommending.h"

#include "friends-ui/FriendsViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/Storyboard.h"
#include "platform/views/ViewController.h"
#include "ui/services/MailComposer.h"

#include <QPointer>
#include <utility>

namespace {

// Kept out of the localized keys, so the name is never translated and the message and the mail
// subject share it.
const QString productName = QStringLiteral("Filvano");

QString recommendationText()
{
    // The lookup comes first because %@ is part of the key. Putting the name in before it would
    // search for a text that is not the key.
    return platform::localized(QStringLiteral("I would like to become friends with you on %@.")).replace(QStringLiteral("%@"), productName);
}

} // namespace

// The callbacks are moved in and kept here, but `screen` is held by reference and must outlive
// this object. Both callbacks must be set: the sheets call them directly, and an empty
// std::function throws.
FriendsRecommending::FriendsRecommending(platform::ViewController &screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

void FriendsRecommending::addFriendBarButtonItemDidPress()
{
    // These two strings make the buttons and are also captured for the comparison, so both sides
    // hold the same text even if the language changes while the sheet is open.
    const QString search = platform::localized(QStringLiteral("Search for Friend"));
    const QString recommend = platform::localized(QStringLiteral("Recommend to Friend"));
    // The sheet may outlive this object. QPointer turns null when the object is destroyed, and the
    // callback then returns at its first test.
    QPointer<FriendsRecommending> self(this);
    auto *sheet = new FVActionSheetViewController(QString(), platform::localized(QStringLiteral("Cancel")), QString(),
                                                  {search, recommend}, FVActionSheetMode::FVActionSheetModeDefault,
                                                  [self, search, recommend](qint64 index) {
                                                      // The slot is a QPointer too and is empty once its
                                                      // sheet is gone, in which case there is no title to
                                                      // read.
                                                      if (!self || !self->m_host.currentActionSheet())
                                                          return;
                                                      // Matching by title keeps this independent of how
                                                      // the sheet numbers its buttons. A title that is
                                                      // neither of the two, such as Cancel, does nothing.
                                                      const QString title = self->m_host.currentActionSheet()->buttonTitleAtIndex(index);
                                                      if (title == search) {
                                                          auto *add = Storyboard::mainForDevice().instantiateViewController<platform::ViewController>(
                                                              FriendsViewController::addFriendIdentifier);
                                                          add->setModalPresentationStyle(platform::Device::isPad()
                                                                                             ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                                             : platform::ViewController::ModalPresentationStyle::FullScreen);
                                                          self->m_screen.present(add, true);
                                                      } else if (title == recommend) {
                                                          // This puts the second sheet into the slot while the
                                                          // first one's callback is still running; `title` is
                                                          // already a local copy by then.
                                                          self->recommendToFriend();
                                                      }
                                                  });
    // Filled before the sheet is shown, because the callback looks up its own sheet in this slot
    // and gives up when it is empty.
    m_host.currentActionSheet() = sheet;
    sheet->showFromController(&m_screen, m_host.addFriendButton(), true);
}

void FriendsRecommending::recommendToFriend()
{
    // Used as it stands, without a translation. Matching still works, since the button and the
    // comparison share this string.
    const QString sms = QStringLiteral("SMS");
    const QString mail = platform::localized(QStringLiteral("E-mail"));
    QPointer<FriendsRecommending> self(this);
    auto *sheet = new FVActionSheetViewController(platform::localized(QStringLiteral("Recommend to Friend by:")),
                                                  platform::localized(QStringLiteral("Cancel")), QString(), {sms, mail},
                                                  FVActionSheetMode::FVActionSheetModeDefault, [self, sms, mail](qint64 index) {
                                                      if (!self || !self->m_host.currentActionSheet())
                                                          return;
                                                      const QString title = self->m_host.currentActionSheet()->buttonTitleAtIndex(index);
                                                      if (title == sms)
                                                          self->recommendBySMS();
                                                      else if (title == mail)
                                                          self->recommendByMail();
                                                  });
    m_host.currentActionSheet() = sheet;
    sheet->showFromController(&m_screen, m_host.addFriendButton(), true);
}

void FriendsRecommending::recommendByMail()
{
    const QString subject = platform::localized(QStringLiteral("%@ Recomendation")).replace(QStringLiteral("%@"), productName);
    // There is no default case, so a compiler that warns about unhandled enum values will point
    // here when an outcome is added. Opened needs no message; the other two each tell the user why
    // no mail appeared.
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

void FriendsRecommending::recommendBySMS()
{
    // A desktop has no text messages.
    showError(platform::localized(QStringLiteral("You can't send SMS from this device")));
}

void FriendsRecommending::showError(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Error")), message)->show();
}
