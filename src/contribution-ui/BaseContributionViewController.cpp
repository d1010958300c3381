/*
 * Takes a contribution from the button press to the thank-you message. A press asks for a message,
 * fills the record and passes it to the network manager; sync notifications for that record later
 * show and remove the progress overlay, free the button and thank the user. The two halves are
 * joined by m_contributionPending, which is set when work is expected to be queued. While it is
 * false, the start and stop handlers ignore what arrives. Whether work will be queued is asked
 * before the request is made, and the flag is set after it.
 */
#include "contribution-ui/BaseContributionViewController.h"

#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/ThemeSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/ItemRequests.h"
#include "sync/SyncRunValues.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>

namespace {

QString contributionText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

void showThemed(CustomAlertController *alert)
{
    alert->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

// The operations of the record's own contributions: a failure before its step or a cancellation (0),
// data (9) and images (11). No type counts as one of them.
bool isContributionOperation(const platform::Notification &notification)
{
    const QVariant type = notification.userInfo.value(QStringLiteral("operationType"));
    if (!type.isValid())
        return true;
    // A type that cannot be converted to a number becomes 0 here and therefore counts as a
    // contribution operation.
    const qint64 value = type.toLongLong();
    return value == 0 || value == 9 || value == 11;
}

} // namespace

BaseContributionViewController::BaseContributionViewController(QObject *parent) : FVBaseViewController(parent) {}

BaseContributionViewController::~BaseContributionViewController() = default;

bool BaseContributionViewController::notificationConcernsItem(const platform::Notification &notification,
                                                              const CollectionItemPtr &item)
{
    // A missing "id" reads as an empty string, and Qt treats null and empty strings as equal. A
    // notification without an id therefore matches a screen that has no record, or one whose
    // record has no service id yet.
    const QString id = notification.userInfo.value(QStringLiteral("id")).toString();
    const QString own = item ? item->serviceId() : QString();
    return id == own;
}

void BaseContributionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The model and the Cancel flag are read while the view loads, so both have to be set before
    // that. Setting them later does not by itself change the title or add the button.
    if (m_contributionMainModel)
        setTitle(m_contributionMainModel->screenTitle().value_or(QString()));
    // The callbacks go through the virtual handlers, so a subclass that overrides one receives the
    // notifications in its place.
    ContributionScreenParts::observeSyncOperations(
        this, m_observers, [this](const platform::Notification &n) { collectionItemSyncOperationDidStart(n); },
        [this](const platform::Notification &n) { collectionItemSyncOperationDidStop(n); });
    setupBarButtonItems(false);
    if (m_showCancelButton)
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Cancel, [this](platform::BarButtonItem *item) { cancelButtonDidPress(item); },
            this));
}

void BaseContributionViewController::setupBarButtonItems(bool contributeOnly)
{
    QList<platform::BarButtonItem *> items;
    auto *contribute = new platform::BarButtonItem(platform::Image::named(QStringLiteral("ContributeIcon")),
                                                   platform::BarButtonItem::Style::Plain,
                                                   [this](platform::BarButtonItem *item) { contributeDataButtonDidPress(item); }, this);
    // Each call builds new buttons, so the enabled state is carried over from the old one.
    // Otherwise, rebuilding the bar during a pending contribution would switch the button back on.
    // The first call finds no old button and starts enabled.
    const bool wasEnabled = m_contributeBarButtonItem ? m_contributeBarButtonItem->isEnabled() : true;
    contribute->setEnabled(wasEnabled);
    m_contributeBarButtonItem = contribute;
    items.append(contribute);
    if (!contributeOnly) {
        auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")),
                                                 platform::BarButtonItem::Style::Plain,
                                                 [this](platform::BarButtonItem *item) { contributeHelpButtonDidPress(item); }, this);
        help->setTintColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor, applicationTheme()));
        items.append(help);
    }
    navigationItem()->setRightBarButtonItems(items);
}

void BaseContributionViewController::setContributeButtonEnabled(bool enabled)
{
    // While a contribution is pending, a request to enable turns into a disable; a request to
    // disable takes effect at any time.
    if (m_contributeBarButtonItem)
        m_contributeBarButtonItem->setEnabled(enabled && !m_contributionPending);
}

void BaseContributionViewController::contributeHelpButtonDidPress(QObject *)
{
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void BaseContributionViewController::performSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    ContributionStoryboard::performSegue(*this, identifier, sender);
}

void BaseContributionViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    if (segue->identifier() != ContributionStoryboard::helpSegue)
        return;
    auto *help = dynamic_cast<ContributionHelpViewController *>(segue->destinationViewController());
    // The help text depends on both the model and the record. If either is missing, the help
    // screen still opens, but no text is set on it here.
    if (help && m_contributionMainModel && m_collectionItem)
        help->setText(m_contributionMainModel->generateHelpTextForCollectionItem(*m_collectionItem));
}

void BaseContributionViewController::contributeDataButtonDidPress(QObject *)
{
    if (m_contributionPending)
        return;
    // The answer arrives through a callback, and the screen may have been destroyed by then. The
    // guarded pointer is null in that case, and nothing is sent.
    QPointer<BaseContributionViewController> self(this);
    ContributionScreenParts::askForMessage(this, [self](const std::optional<QString> &message) {
        if (self)
            self->sendDataContribution(message);
    });
}

void BaseContributionViewController::sendDataContribution(const std::optional<QString> &userMessage)
{
    // This has to come before the request, so that the record passed on already holds the values
    // entered on the screen.
    fillCollectionItem();
    const QStringList keys = m_contributionMainModel ? m_contributionMainModel->dataKeys() : QStringList();
    // Asked before the request, so the answer describes the state the request meets and not the
    // one it leaves behind. With no keys there is nothing to wait for, and marking the screen
    // pending would keep the button off with no stop to free it.
    const bool willQueue = !keys.isEmpty() && synchroniserWillQueue();
    FVNetworkManager::sharedManager().itemRequests().contributeDataKeys(keys, m_collectionItem, userMessage);
    if (willQueue)
        markContributionQueued();
}

// This has to agree with what the synchroniser really accepts. If it said yes to work that is then
// refused, no stop would follow and the contribute button would stay off. The record needs a
// service id and a place in the database, and no synchronisation may be running.
bool BaseContributionViewController::synchroniserWillQueue() const
{
    return m_collectionItem && !m_collectionItem->serviceId().isEmpty() && m_collectionItem->isInDatabase()
           && !FVNetworkManager::sharedManager().checkIsSynchronizingStatus(true);
}

void BaseContributionViewController::sendImageContribution(const QImage &frontCover, const QImage &backCover,
                                                           const QImage &evidenceImage, const QVariantMap &params)
{
    if (m_contributionPending)
        return;
    // A null front cover is still passed to the request, but it does not make the screen wait for
    // a stop.
    const bool willQueue = !frontCover.isNull() && synchroniserWillQueue();
    FVNetworkManager::sharedManager().itemRequests().contributeFrontCover(frontCover, backCover, evidenceImage, m_collectionItem, params);
    if (willQueue)
        markContributionQueued();
}

// Only the stop handler clears this flag again, so call this just for work whose stop notification
// will carry this record's id.
void BaseContributionViewController::markContributionQueued()
{
    m_contributionPending = true;
    if (m_contributeBarButtonItem)
        m_contributeBarButtonItem->setEnabled(false);
}

void BaseContributionViewController::cancelButtonDidPress(QObject *)
{
    // Inside a navigation controller, that controller is what gets dismissed; otherwise it is the
    // screen itself. The cast merely gives both branches the same pointer type.
    platform::ViewController *presented = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    presented->dismiss(true);
}

void BaseContributionViewController::collectionItemSyncOperationDidStart(const platform::Notification &notification)
{
    // Only the contribution this screen queued shows progress: a stop of anything else would
    // never take the overlay away again.
    if (!m_contributionPending || !notificationConcernsItem(notification, m_collectionItem)
        || !isContributionOperation(notification))
        return;
    ProgressView::showInView(view(), FVNetworkManager::sharedManager().runValues().activity());
}

void BaseContributionViewController::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    if (!notificationConcernsItem(notification, m_collectionItem))
        return;
    // Another operation of the same record (a personal-data upload queued earlier) is not ours.
    if (!m_contributionPending || !isContributionOperation(notification))
        return;
    // Overlay, flag and button are reset before the outcome is examined, so a cancelled or failed
    // run also leaves the screen usable. The flag must be cleared before the button is enabled,
    // because setContributeButtonEnabled refuses while it is set.
    ProgressView::removeFromView(view());
    m_contributionPending = false;
    // The values are kept; a screen that stays (the root of its navigation) can send again.
    setContributeButtonEnabled(true);
    // Runs after the general enabling so that a subclass has the last word and can switch the
    // button off again if its screen is incomplete. The base version does nothing, which leaves
    // the button on.
    updateContributeButtonState();
    // The mere presence of an "error" key suppresses the thank-you, whatever its value, whereas
    // "cancelled" has to be true.
    const QVariantMap &info = notification.userInfo;
    // The synchroniser reports an error itself; nothing thanks for work that never ran.
    if (info.value(QStringLiteral("cancelled")).toBool() || info.contains(QStringLiteral("error")))
        return;
    const QString message = info.value(QStringLiteral("message")).toString();
    showThankYou(message.isEmpty() ? contributionText("Thank you for your contribution to our service.") : message);
}

void BaseContributionViewController::showThankYou(const QString &message)
{
    QPointer<BaseContributionViewController> self(this);
    showThemed(CustomAlertController::makeWithTitle(
        QString(), message, QList<AlertAction>{{contributionText("OK"), AlertAction::Style::Cancel, [self](const AlertAction &) {
                                                    if (!self)
                                                        return;
                                                    platform::NavigationController *navigation = self->navigationController();
                                                    // Things may have changed while the alert was open.
                                                    // If another screen is now on top, popping would
                                                    // remove that one instead, so nothing is popped. A
                                                    // root screen, alone in a stack of size 1, stays
                                                    // open.
                                                    if (navigation && navigation->topViewController() == self.data()
                                                        && navigation->viewControllers().size() > 1)
                                                        navigation->popViewController(true);
                                                }}}));
}
