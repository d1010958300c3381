// The episodes list's row buttons: adding an episode (and those missing before it) through the
// add interactor, and the watched button behind the lock.
#include "episodes-ui/FVEpisodesViewController.h"

#include "episodes-ui/EpisodesSynchroniser.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "episodes-ui/EpisodesWatchedMarking.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "service/RecordService.h"
#include "ui/services/LockForEditing.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QDateTime>

namespace {

namespace Content = EpisodesTableContentBuilder;


QString actionsText(const char *key)
{
    // The key is the English text itself, turned from UTF-8 into the string that gets looked up.
    return platform::localized(QString::fromUtf8(key));
}

// Whether a service id belongs to the listed item or one of its episodes.
bool concernsList(const CollectionItemPtr &item, const EpisodeList &episodes, const QString &id)
{
    // An empty id would equal the id of any item or episode that has none yet, so it is turned
    // down before the comparisons.
    if (id.isEmpty())
        return false;
    if (item && item->serviceId() == id)
        return true;
    // Compares by service id rather than by pointer, so a different object for the same episode
    // still counts.
    return std::any_of(episodes.cbegin(), episodes.cend(),
                       [&id](const std::shared_ptr<EpisodeItem> &episode) { return episode->serviceId() == id; });
}

} // namespace

// ---- add

void FVEpisodesViewController::addButtonDidPress(const QPointF &pointInTable)
{
    // Both button handlers test and set this one flag, so a second tap on either button does
    // nothing until the lock check has answered.
    if (m_presentingPinCodeChecker)
        return;
    // The episode is looked up now and held by the callback. A reload during the lock check may
    // move the rows, but the tapped episode stays the one acted on.
    const std::shared_ptr<EpisodeItem> tapped = episodeAtPoint(pointInTable);
    if (!tapped)
        return;
    // Set before the check starts. Were the callback to run inside that call, its reset would
    // still come last and the buttons would not stay blocked.
    m_presentingPinCodeChecker = true;
    QPointer<FVEpisodesViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        this,
        [self, tapped](int result) {
            // The controller may be destroyed while the check is up, and the guarded pointer is
            // then null.
            if (!self)
                return;
            // Cleared before the result is looked at, so that a cancelled check frees the buttons
            // too.
            self->m_presentingPinCodeChecker = false;
            if (result == LockForEditing::Cancelled)
                return;
            const std::shared_ptr<SerieItem> serie = tapped->serie();
            // Only a series held solely through disc titles needs the warning. An episode without
            // a series, or with one collected in another way, goes straight on to addEpisodes.
            if (!serie || !serie->isOnlyOnDisk()) {
                self->addEpisodes(tapped);
                return;
            }
            CustomAlertController::makeWithTitle(
                {},
                actionsText("This TV Series is currently only in your collection as part of one or more disc titles. If you "
                     "manually add episodes that are not on these disc titles, the TV Series will be added to your "
                     "collection outside the disc titles, and will not be removed even when removing the disc titles."),
                QList<AlertAction>{{actionsText("Cancel"), AlertAction::Style::Cancel, {}},
                                   {actionsText("OK"), AlertAction::Style::Default,
                                    [self, tapped](const AlertAction &) {
                                        // The answer can come long after the tap, so the
                                        // controller is tested again.
                                        if (self)
                                            self->addEpisodes(tapped);
                                    }}})
                ->show();
        },
        0);
}

// Runs after the lock check and after the disc warning, if one was shown. It adds the tapped
// episode alone or first asks about the earlier missing ones.
void FVEpisodesViewController::addEpisodes(const std::shared_ptr<EpisodeItem> &tapped)
{
    const std::shared_ptr<CollectionActionsInteractor> interactor = m_interactor;
    // The search covers the loaded list and the selected season. The predicate lets it ask whether
    // an id is already waiting in the add queue.
    const EpisodeList collected = Content::earlierMissingEpisodes(
        m_episodesList, *tapped, m_selectedSeason,
        [interactor](const QString &id) { return interactor && interactor->serviceIDInAddQueue(id); });
    if (!Content::shouldAskAboutEarlier(collected, *tapped)) {
        interactor->addCollectionItems({tapped});
        return;
    }
    // Both answers are prepared here: with two earlier episodes collected, Yes hands over three
    // items, the tapped one last, and No hands over the tapped one alone.
    CollectionItemList all;
    for (const std::shared_ptr<EpisodeItem> &episode : collected)
        all.append(episode);
    all.append(tapped);
    QPointer<FVEpisodesViewController> self(this);
    CustomAlertController::makeWithTitle(
        actionsText("Add Previous"), actionsText("Do you want to add all previous episodes to collection?"),
        QList<AlertAction>{{actionsText("No"), AlertAction::Style::Cancel,
                            [self, tapped](const AlertAction &) {
                                if (self)
                                    self->m_interactor->addCollectionItems({tapped});
                            }},
                           {actionsText("Yes"), AlertAction::Style::Default,
                            [self, all](const AlertAction &) {
                                if (self)
                                    self->m_interactor->addCollectionItems(all);
                            }}})
        ->show();
}

// ---- watched

void FVEpisodesViewController::toggleWatchedDidPress(const QPointF &pointInTable)
{
    if (m_presentingPinCodeChecker)
        return;
    const std::shared_ptr<EpisodeItem> tapped = episodeAtPoint(pointInTable);
    if (!tapped)
        return;
    // Read once before the check, so the argument passed to it and the action taken afterwards
    // follow the same setting. The last argument is 0.6 only when the option is on and the device
    // is not a pad; otherwise it is 0, as for adding.
    const bool extended = platform::SettingsStore::standard().value(QStringLiteral("WatchedOptionExtended")).toBool();
    m_presentingPinCodeChecker = true;
    QPointer<FVEpisodesViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(
        this,
        [self, tapped, extended](int result) {
            if (!self)
                return;
            self->m_presentingPinCodeChecker = false;
            if (result == LockForEditing::Cancelled)
                return;
            // With the extended option the watched events are opened for editing; without it the
            // episode is marked directly.
            if (extended)
                self->m_watched->editWatchedEvents(tapped);
            else
                self->m_watched->markEpisodesWatched(tapped);
        },
        extended && !platform::Device::isPad() ? 0.6 : 0);
}

// ---- the add interactor's reports

void FVEpisodesViewController::addToCollectionDidStart(const QStringList &serviceIDs)
{
    // Redraws the affected rows in place without loading the list again.
    reloadRowsOfEpisodes(serviceIDs);
}

void FVEpisodesViewController::addToCollectionDidFinish(const QStringList &serviceIDs)
{
    reloadRowsOfEpisodes(serviceIDs);
}

void FVEpisodesViewController::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    // Ids of other titles are dropped first, since the interactor's report may name items that
    // this list does not show.
    QStringList concerned;
    for (const QString &id : serviceIDs)
        if (concernsList(m_itemObject, m_episodesList, id))
            concerned.append(id);
    reloadIfConcerned(concerned);
}

void FVEpisodesViewController::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    // A failure reloads the list just as a success does, so the rows are drawn from freshly loaded
    // data. The alert follows even when none of the ids belongs to this list.
    addToCollectionDidSucceed(serviceIDs);
    ErrorAlert::showInAlertViewWithTitle(error, AppError::alertTitle(error), AppError::alertMessage(error));
}
