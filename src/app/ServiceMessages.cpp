/*
 * Shows messages from the service one per check and reports the answered ones back. The ID list in
 * SyncSettings ties the steps together: an answer adds an ID, a successful report removes it, and
 * a check skips messages whose IDs are still listed. A positive answer can also open the message's
 * address outside the program, as a video, or in a browser screen.
 */
#include "app/ServiceMessages.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/ServiceCommands.h"
#include "settings/SyncSettings.h"
#include "settings/Toolbox.h"
#include "players-ui/TrailerPlayers.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/FVExternalLaunchManager.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <memory>

namespace {

bool flag(const QVariantMap &message, const char *key)
{
    return Toolbox::boolFromServiceString(message.value(QString::fromLatin1(key)).toString());
}

} // namespace

ServiceMessages::ServiceMessages(std::function<platform::ViewController *()> rootController, QObject *parent)
    : QObject(parent), m_rootController(std::move(rootController))
{
}

void ServiceMessages::showServiceMessageIfNeeded()
{
    QPointer<ServiceMessages> self(this);
    ServiceCommands::checkMessages([self](const QVariant &result, const platform::Error &error) {
        if (!self)
            return;
        // IDs answered earlier but not yet reported. With 4 stored and messages 4 and 7 received,
        // only 7 counts as fresh.
        const QVariantList answered = SyncSettings::shared().serviceMessagesIds();
        QVariantList fresh;
        if (error.isNull()) {
            for (const QVariant &entry : result.toList()) {
                if (!answered.contains(entry.toMap().value(QStringLiteral("ID"))))
                    fresh.append(entry);
            }
        }
        // A failed check also lands here with nothing fresh, and the reports still waiting are
        // tried again.
        if (fresh.isEmpty()) {
            self->clearServiceMessagesLocalIDs();
            return;
        }
        // One message per check; the others wait for a later one.
        const QVariantMap message = fresh.first().toMap();
        // Builds the handler for one button. The message and the IDs are captured by value, so the
        // handler does not depend on the locals of this reply.
        const auto answer = [self, answered, message](bool positive) {
            return [self, answered, message, positive](const AlertAction &) {
                if (!self)
                    return;
                QVariantList ids = answered;
                ids.append(message.value(QStringLiteral("ID")));
                // Stored before the report goes out, because clearServiceMessagesLocalIDs() reads
                // the list from the settings; if the report fails, the ID stays there for the next
                // try.
                SyncSettings::shared().setServiceMessagesIds(ids);
                self->clearServiceMessagesLocalIDs();
                const QString confirmUrl = message.value(QStringLiteral("ConfirmUrl")).toString();
                if (positive && !confirmUrl.isEmpty())
                    self->handleConfirmURLString(confirmUrl, flag(message, "External"), flag(message, "YouTube"));
            };
        };
        QList<AlertAction> actions;
        if (flag(message, "Question")) {
            // "Later" has no handler, so the ID is not stored and the message can come up again;
            // "No" stores the ID but opens nothing.
            actions = {{platform::localized(QStringLiteral("Later")), AlertAction::Style::Cancel, {}},
                       {platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default, answer(true)},
                       {platform::localized(QStringLiteral("No")), AlertAction::Style::Default, answer(false)}};
        } else {
            // OK counts as a positive answer, so a ConfirmUrl is opened here too.
            actions = {{platform::localized(QStringLiteral("OK")), AlertAction::Style::Default, answer(true)}};
        }
        CustomAlertController::makeWithTitle(QString(), message.value(QStringLiteral("Message")).toString(), actions)
            ->show();
    });
}

void ServiceMessages::clearServiceMessagesLocalIDs()
{
    const QVariantList pending = SyncSettings::shared().serviceMessagesIds();
    for (const QVariant &id : pending) {
        ServiceCommands::messageDisplayed(
            id,
            [id](const QVariant &, const platform::Error &error) {
                if (!error.isNull())
                    return;
                // The list is read afresh because each reply edits it on its own: [4, 7] becomes
                // [7], then empty. Writing back the earlier copy would bring 4 back.
                SyncSettings &settings = SyncSettings::shared();
                QVariantList ids = settings.serviceMessagesIds();
                ids.removeAll(id);
                settings.setServiceMessagesIds(ids);
            });
    }
}

void ServiceMessages::handleConfirmURLString(const QString &urlString, bool isExternal, bool isYouTube)
{
    platform::ViewController *root = m_rootController();
    // External wins over YouTube and is the one path that needs no root screen.
    if (isExternal) {
        FVExternalLaunchManager::openURL(QUrl(urlString, QUrl::StrictMode));
        return;
    }
    if (isYouTube) {
        if (!root)
            return;
        if (platform::Device::isPad()) {
            auto *video = new VideoViewController;
            video->setYoutubeID(urlString);
            QPointer<ServiceMessages> self(this);
            // Owned by the root screen, so it goes with the window; once hidden it goes at once.
            auto hidden = std::make_shared<QPointer<platform::ViewController>>();
            // The callback is passed in before the popup exists, so it reaches the popup through
            // the shared holder filled in below. The holder's pointer turns null if the root
            // deletes the popup first, and deleteLater() puts the deletion off to the event loop,
            // so the popup is not destroyed inside its own callback.
            auto *popup = new FVPopupContainerController(
                [self, hidden] {
                    if (*hidden)
                        (*hidden)->deleteLater();
                    if (self)
                        self->setPopupContainerController(nullptr);
                },
                root);
            *hidden = popup;
            setPopupContainerController(popup);
            popup->showInView(root->view(), video);
        } else {
            auto *player = Storyboard::mainForDevice().instantiateViewController<YoutubeViewController>(
                YoutubeViewController::storyboardIdentifier);
            player->setYoutubeID(urlString);
            player->showInController(root);
        }
        return;
    }
    if (!root)
        return;
    // With neither flag set, the address opens inside the program, full screen over the root.
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(urlString);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    root->present(navigation, true);
}
