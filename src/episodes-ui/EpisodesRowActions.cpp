/*
 * Carries out the button taps of the episode rows: adding an episode to the collection and marking
 * it watched. A tap enters through performRowAction, is turned into an episode by its point in the
 * table, passes the PIN code check and then reaches the add interactor or the watched marking. The
 * other half tells which rows are busy, from the interactor's add queue and a count of uploads per
 * service id, and passes the interactor's reports on to the host as row reloads.
 */
#include "episodes-ui/EpisodesRowActions.h"

#include "episodes-ui/EpisodesSynchroniser.h"
#include "episodes-ui/EpisodesWatchedMarking.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ViewController.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "ui/services/LockForEditing.h"

#include <QList>
#include <QPointer>
#include <algorithm>

namespace {

namespace Content = EpisodesTableContentBuilder;

QString actionsText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// Whether a service id belongs to the listed item or one of its episodes.
bool concernsList(const CollectionItemPtr &item, const EpisodeList &episodes, const QString &id)
{
    // Without this an empty id would match an item or episode that has no service id.
    if (id.isEmpty())
        return false;
    if (item && item->serviceId() == id)
        return true;
    return std::any_of(episodes.cbegin(), episodes.cend(),
                       [&id](const std::shared_ptr<EpisodeItem> &episode) { return episode->serviceId() == id; });
}

} // namespace

// performRowAction finds its method by comparing these strings exactly, so a row's action must
// carry one of them unchanged.
const QString EpisodesRowActions::addRowAction = QStringLiteral("addButtonDidPress:withEvent:");
const QString EpisodesRowActions::watchedRowAction = QStringLiteral("toggleWatchedDidPress:withEvent:");

// Creation takes two steps because the interactor needs a shared pointer to the finished object,
// which a constructor cannot supply. Create instances through here, or m_interactor stays null.
std::shared_ptr<EpisodesRowActions> EpisodesRowActions::make(Host host)
{
    std::shared_ptr<EpisodesRowActions> actions(new EpisodesRowActions(std::move(host)));
    actions->m_interactor = CollectionActionsInteractor::instantiate(actions);
    return actions;
}

EpisodesRowActions::EpisodesRowActions(Host host) : m_host(std::move(host))
{
    m_watched = std::make_unique<EpisodesWatchedMarking>(EpisodesWatchedMarking::Host{m_host.screen, m_host.episodes});
}

EpisodesRowActions::~EpisodesRowActions() = default;

bool EpisodesRowActions::performRowAction(const QString &selector, const QPointF &pointInTable)
{
    using Action = void (EpisodesRowActions::*)(const QPointF &);
    static const QHash<QString, Action> actions{{addRowAction, &EpisodesRowActions::addButtonDidPress},
                                                {watchedRowAction, &EpisodesRowActions::toggleWatchedDidPress}};
    // An unknown selector is logged and answered with false, leaving the rows untouched.
    const auto found = actions.constFind(selector);
    if (found == actions.constEnd()) {
        platform::logLine(platform::withArguments(QStringLiteral("%@ doesn't respond to selector %@"),
                                                  {QStringLiteral("FVEpisodesViewController"), selector}));
        return false;
    }
    (this->*found.value())(pointInTable);
    return true;
}

// ---- add

std::shared_ptr<EpisodeItem> EpisodesRowActions::tappedEpisode(const QPointF &pointInTable) const
{
    // While a PIN code check is open no episode is returned, so a second tap on either button does
    // nothing and cannot open another check.
    return m_presentingPinCodeChecker ? nullptr : m_host.episodeAtPoint(pointInTable);
}

void EpisodesRowActions::addButtonDidPress(const QPointF &pointInTable)
{
    const std::shared_ptr<EpisodeItem> tapped = tappedEpisode(pointInTable);
    if (!tapped)
        return;
    // Set before the call: if the callback ran at once, setting it afterwards would block the row
    // buttons for good.
    m_presentingPinCodeChecker = true;
    // The callbacks use `this` only while the screen still exists, so this object must live at
    // least as long as its screen.
    QPointer<platform::ViewController> self(m_host.screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        m_host.screen,
        [this, self, tapped](int result) {
            if (!self)
                return;
            // Cleared before the result is looked at, so that cancelling also lets the next tap
            // through.
            m_presentingPinCodeChecker = false;
            if (result == LockForEditing::Cancelled)
                return;
            const std::shared_ptr<SerieItem> serie = tapped->serie();
            // The warning concerns a series held solely through disc titles. An episode without a
            // series, or with one collected in its own right, is added straight away.
            if (!serie || !serie->isOnlyOnDisk()) {
                addEpisodes(tapped);
                return;
            }
            CustomAlertController::makeWithTitle(
                {},
                actionsText("This TV Series is currently only in your collection as part of one or more disc titles. If you "
                     "manually add episodes that are not on these disc titles, the TV Series will be added to your "
                     "collection outside the disc titles, and will not be removed even when removing the disc titles."),
                QList<AlertAction>{{actionsText("Cancel"), AlertAction::Style::Cancel, {}},
                                   {actionsText("OK"), AlertAction::Style::Default,
                                    [this, self, tapped](const AlertAction &) {
                                        if (self)
                                            addEpisodes(tapped);
                                    }}})
                ->show();
        },
        0);
}

// Adds the tapped episode, first offering the earlier ones that are missing. With episodes 1 and 2
// collected as missing and 3 tapped, Yes adds 1, 2 and 3 in one call, while No adds just 3.
void EpisodesRowActions::addEpisodes(const std::shared_ptr<EpisodeItem> &tapped)
{
    const std::shared_ptr<CollectionActionsInteractor> interactor = m_interactor;
    // The predicate tells the search which ids are already waiting to be added. It holds its own
    // shared pointer to the interactor.
    const EpisodeList collected = Content::earlierMissingEpisodes(
        m_host.episodes(), *tapped, m_host.selectedSeason(),
        [interactor](const QString &id) { return interactor && interactor->serviceIDInAddQueue(id); });
    if (!Content::shouldAskAboutEarlier(collected, *tapped)) {
        interactor->addCollectionItems({tapped});
        return;
    }
    CollectionItemList all;
    for (const std::shared_ptr<EpisodeItem> &episode : collected)
        all.append(episode);
    // The tapped episode is appended here because the collected list holds just the earlier ones.
    all.append(tapped);
    QPointer<platform::ViewController> self(m_host.screen);
    CustomAlertController::makeWithTitle(
        actionsText("Add Previous"), actionsText("Do you want to add all previous episodes to collection?"),
        QList<AlertAction>{{actionsText("No"), AlertAction::Style::Cancel,
                            [this, self, tapped](const AlertAction &) {
                                if (self)
                                    m_interactor->addCollectionItems({tapped});
                            }},
                           {actionsText("Yes"), AlertAction::Style::Default,
                            [this, self, all](const AlertAction &) {
                                if (self)
                                    m_interactor->addCollectionItems(all);
                            }}})
        ->show();
}

// ---- watched

void EpisodesRowActions::toggleWatchedDidPress(const QPointF &pointInTable)
{
    const std::shared_ptr<EpisodeItem> tapped = tappedEpisode(pointInTable);
    if (!tapped)
        return;
    // Read once at the tap and captured, so the value passed with the check and the branch taken
    // after it agree even if the setting changes in between.
    const bool extended = platform::SettingsStore::standard().value(QStringLiteral("WatchedOptionExtended")).toBool();
    m_presentingPinCodeChecker = true;
    QPointer<platform::ViewController> self(m_host.screen);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(
        m_host.screen,
        [this, self, tapped, extended](int result) {
            if (!self)
                return;
            m_presentingPinCodeChecker = false;
            if (result == LockForEditing::Cancelled)
                return;
            // The extended option opens the episode's watched events for editing; otherwise the
            // episode goes directly to marking.
            if (extended)
                m_watched->editWatchedEvents(tapped);
            else
                m_watched->markEpisodesWatched(tapped);
        },
        extended && !platform::Device::isPad() ? 0.6 : 0);
}

// ---- busy rows

bool EpisodesRowActions::isEpisodeBusy(const EpisodeItem &episode) const
{
    // An episode is busy while it waits to be added or its personal data is being uploaded. For
    // uploads an id with no count is taken as 1, which leaves the decision to the queue, while a
    // count of 0 means the upload was reported as stopped and overrules a queue that still lists
    // it.
    const QString id = episode.serviceId();
    if (m_interactor && m_interactor->serviceIDInAddQueue(id))
        return true;
    // An upload queued before the screen opened was never announced to it: the queue decides.
    return m_uploadsInFlight.value(id, 1) > 0
        && EpisodesSynchroniser::shared().isCollectionItemInQueueWithServiceId(id, EpisodesSynchroniser::personalDataUploadOperation);
}

QStringList EpisodesRowActions::uploadsQueued(const QVariantMap &userInfo)
{
    QStringList uploads;
    // The map goes from service id to operation, and entries for other operations are passed over.
    // Counting, instead of setting a flag, keeps a row busy when a second upload is queued before
    // the first has stopped.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it)
        if (it.value().toULongLong() == EpisodesSynchroniser::personalDataUploadOperation) {
            uploads.append(it.key());
            m_uploadsInFlight[it.key()] = m_uploadsInFlight.value(it.key(), 0) + 1;
        }
    return uploads;
}

void EpisodesRowActions::uploadStopped(const QString &serviceId)
{
    // Two queued uploads and one stop leave 1, so the row stays busy. An id never counted starts
    // from 1 and is stored as 0, which ends the busy state of an upload queued before the screen
    // opened; the lower limit keeps surplus stops from going negative.
    m_uploadsInFlight[serviceId] = std::max(0, m_uploadsInFlight.value(serviceId, 1) - 1);
}

// ---- the add interactor's reports

void EpisodesRowActions::addToCollectionDidStart(const QStringList &serviceIDs)
{
    // Nothing is stored for adds, because isEpisodeBusy asks the interactor's queue each time; the
    // rows just need to be shown again.
    m_host.reloadRows(serviceIDs);
}

void EpisodesRowActions::addToCollectionDidFinish(const QStringList &serviceIDs)
{
    m_host.reloadRows(serviceIDs);
}

void EpisodesRowActions::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    // The item and episodes are fetched once, so all ids are checked against the same list.
    const CollectionItemPtr item = m_host.item();
    const EpisodeList episodes = m_host.episodes();
    QStringList concerned;
    for (const QString &id : serviceIDs)
        if (concernsList(item, episodes, id))
            concerned.append(id);
    // Called even when no id matched, so the host must accept an empty list.
    m_host.reloadIfConcerned(concerned);
}

void EpisodesRowActions::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    // A failure refreshes the list in the same way as a success, before the alert appears.
    addToCollectionDidSucceed(serviceIDs);
    ErrorAlert::showInAlertViewWithTitle(error, AppError::alertTitle(error), AppError::alertMessage(error));
}
