/*
 * Runs a contribution from the first question to the closing thanks. It asks for an evidence
 * image, then for a message, uploads the title's data and covers, and after a successful upload
 * asks for the title to be contributed. The answers arrive later through callbacks, which hold a
 * guarded pointer and do nothing once the sender is gone. m_isSending ties the stages together: it
 * blocks a second send and makes the sync notifications count, and finishSending clears it.
 */
#include "contribution-ui/ContributionSender.h"

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "settings/ImageResize.h"
#include "settings/ThemeSettings.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "sync/ItemRequests.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <utility>

namespace {

QString sendingText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

// Reads the theme at the moment of showing, so each alert of the flow follows the theme then in
// use.
void showSendingAlert(CustomAlertController *alert)
{
    alert->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

} // namespace

// The screen is held by reference, so it has to outlive the sender.
ContributionSender::ContributionSender(platform::ViewController &screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

// Yes leads through the image picker to the message and No goes straight to the message. Cancel
// has no handler, so the flow stops there and evidence from an earlier attempt stays stored.
void ContributionSender::start()
{
    QPointer<ContributionSender> self(this);
    showSendingAlert(CustomAlertController::makeWithTitle(
        sendingText("You can include one or more evidence images with your contribution, in case your contribution does not include a full cover or you need to show proof in relation to some of the data. Would you like to do that?"),
        QLatin1String(""),
        QList<AlertAction>{{sendingText("Yes"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                if (self)
                                    self->chooseEvidenceImageSource();
                            }},
                           {sendingText("No"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                if (!self)
                                    return;
                                // "No" means no evidence in this attempt, also one picked before.
                                self->m_evidenceImage.reset();
                                self->showIncludeMessageAlert();
                            }},
                           {sendingText("Cancel"), AlertAction::Style::Cancel, {}}}));
}

void ContributionSender::chooseEvidenceImageSource()
{
    // Without a camera only one source is left, so the sheet is skipped and the library opens at
    // once.
    if (!platform::ImagePicker::shared().isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera)) {
        presentEvidencePicker(false);
        return;
    }
    QPointer<ContributionSender> self(this);
    // The sheet is remembered because its handler gets only an index and needs the sheet to tell a
    // source from Cancel.
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        sendingText("Get evidence image from"), sendingText("Cancel"), QString(),
        {sendingText("Camera"), sendingText("Photo Library")}, &m_screen, m_screen.view(), QRectF(), [self](qint64 index) {
            if (!self)
                return;
            FVActionSheetViewController *sheet = self->m_currentActionSheet;
            // Cleared before the index is examined, so no path keeps a pointer to a finished
            // sheet.
            self->m_currentActionSheet = nullptr;
            if (!FVActionSheetViewController::choseOtherButton(sheet, index))
                return;
            // The index follows the order of the titles above: 0 is Camera, 1 is Photo Library.
            // Reordering them means changing this test.
            self->presentEvidencePicker(index == 0);
        });
}

void ContributionSender::presentEvidencePicker(bool camera)
{
    platform::ImagePicker::Presentation presentation;
    presentation.dark = ThemeSettings::shared().applicationTheme() == ThemeKey::BlackTheme;
    // The anchor and popover background are asked from the host only for the library on an iPad;
    // in the other cases they keep their defaults.
    if (!camera && Toolbox::isIPad()) {
        presentation.anchorItem = m_host.anchorItem();
        presentation.popoverBackground = m_host.popoverBackground();
    }
    QPointer<ContributionSender> self(this);
    platform::ImagePicker::shared().presentImagePicker(
        camera ? platform::ImagePicker::SourceType::Camera : platform::ImagePicker::SourceType::PhotoLibrary,
        platform::ImagePicker::CameraDevice::Rear, &m_screen, presentation, [self](const platform::ImagePicker::Result &result) {
            // A cancelled pick ends the attempt; a picture that cannot be read says why.
            if (!self || result.isCancelled())
                return true;
            // Not cancelled but without an image: the problem text is shown and the flow stops
            // before the message, leaving any earlier evidence in place.
            if (!result.image) {
                showSendingAlert(CustomAlertController::makeWithTitle(
                    QString(), result.problem, QList<AlertAction>{{sendingText("OK"), AlertAction::Style::Cancel, {}}}));
                return false;
            }
            // Replaces evidence from an earlier attempt. It is stored before the message is asked
            // for, since sendContribution reads it from the member.
            self->m_evidenceImage = ImageResize::resizedImageForDPI(*result.image, 300);
            self->showIncludeMessageAlert();
            return true;
        });
}

void ContributionSender::showIncludeMessageAlert()
{
    QPointer<ContributionSender> self(this);
    ContributionScreenParts::askForMessage(&m_screen, [self](const std::optional<QString> &message) {
        // A missing message does not stop the flow; the fallback text is sent in its place.
        if (self)
            self->sendContribution(message.value_or(QString(QLatin1String(""))));
    });
}

// Sending takes two requests, the upload and then, from its callback, the contribution. Before
// each one willQueue works out whether it will be taken up, because a refused request gives no
// sign that could end the sending state.
void ContributionSender::sendContribution(const QString &userMessage)
{
    if (m_isSending)
        return;
    const CollectionItemPtr item = m_host.item();
    FVNetworkManager &manager = FVNetworkManager::sharedManager();
    // The synchroniser refuses without a word in these cases.
    const auto willQueue = [&manager](const CollectionItemPtr &record) {
        // The lambda refers to the shared manager itself, not to a local object, so the copy held
        // by the callback can still run after this function has returned.
        return record && !record->serviceId().isEmpty() && record->isInDatabase() && !manager.checkIsSynchronizingStatus(true);
    };
    // Asked before the upload is requested, so the answer reflects the state that request meets
    // and not one it has changed.
    const bool queued = willQueue(item);
    QPointer<ContributionSender> self(this);
    manager.itemRequests().uploadPersonalTitleDataAndCovers(
        item, m_evidenceImage.value_or(QImage()), userMessage,
        [self, item, userMessage, willQueue](const std::optional<platform::Error> &error, const QString &serviceId) {
            // Only a title that reached the service, in a flow still open, is contributed.
            if (!self || self->m_host.isCancelled() || error) {
                // A failed or cancelled upload ends the sending state here without an alert.
                if (self)
                    self->finishSending();
                return;
            }
            // Has to come before the check below, which demands a service id: a title uploaded for
            // the first time would otherwise be judged as refused. An empty answer keeps the id
            // the item already has.
            if (!serviceId.isEmpty())
                item->setServiceId(serviceId);
            // Checked afresh, since the record's id and the synchronising status may differ from
            // what they were before the upload.
            const bool contributing = willQueue(item);
            FVNetworkManager::sharedManager().contributeUserCreatedItem(item, self->m_evidenceImage.value_or(QImage()),
                                                                        userMessage);
            // A contribution that is not taken up brings no stop notification, so sending is ended
            // here. Otherwise collectionItemSyncOperationDidStop ends it.
            if (!contributing)
                self->finishSending();
        });
    // Sending is marked only for an upload that will be taken up; marking a refused one would
    // leave the flag set and block later attempts.
    if (queued) {
        m_isSending = true;
        m_host.sendingChanged();
    }
}

// The flag is cleared before the host is told, so a host that asks for the state in its callback
// sees sending as over. A stop notification that arrives afterwards is dropped by the flag test.
void ContributionSender::finishSending()
{
    ProgressView::removeFromView(m_screen.view());
    m_isSending = false;
    m_host.sendingChanged();
}

void ContributionSender::collectionItemSyncOperationDidStart(const platform::Notification &notification)
{
    // Only the presence of an operation type is required, not its value, so progress appears for
    // each operation on this item while sending.
    if (!m_isSending || !BaseContributionViewController::notificationConcernsItem(notification, m_host.item())
        || !notification.userInfo.contains(QStringLiteral("operationType")))
        return;
    ProgressView::showInView(m_screen.view(), sendingText("Contributing item..."));
}

void ContributionSender::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    // Stops of other records, and of work this screen did not queue, are not ours.
    if (!m_isSending || !BaseContributionViewController::notificationConcernsItem(notification, m_host.item()))
        return;
    const QVariantMap &info = notification.userInfo;
    const QVariant type = info.value(QStringLiteral("operationType"));
    if (!type.isValid())
        return;
    // The error key counts by being present, whatever it holds, while the cancelled key has to be
    // true.
    const bool failed = info.contains(QStringLiteral("error")) || info.value(QStringLiteral("cancelled")).toBool();
    // A successful stop of this type leaves sending on, because the flow is not over yet; only a
    // failure ends it.
    if (type.toLongLong() == 8) {
        if (failed)
            finishSending();
        return;
    }
    if (type.toLongLong() != 10)
        return;
    // Placed before the failure test so that progress and flag are cleared either way. Only
    // success goes on to the thanks.
    finishSending();
    if (failed)
        return;
    // A text that comes with the notification takes precedence over the built-in thanks.
    const QString message = info.value(QStringLiteral("message")).toString();
    QPointer<ContributionSender> self(this);
    showSendingAlert(CustomAlertController::makeWithTitle(
        QString(), message.isEmpty() ? sendingText("Thank you for your contribution to our service.") : message,
        QList<AlertAction>{{sendingText("OK"), AlertAction::Style::Default, [self](const AlertAction &) {
                                if (!self)
                                    return;
                                // Dismisses the navigation controller around the screen when there
                                // is one, otherwise the screen itself.
                                platform::ViewController *presented = self->m_screen.navigationController();
                                (presented ? presented : &self->m_screen)->dismiss(true);
                            }}}));
}
