/*
 * Changes the watched events of episodes, by a toggle or through an editor, and asks the
 * synchroniser to upload them. Every path writes the new events into the episode first and then
 * passes the previous value to uploadWatchedEvents, which restores it if nothing was queued. The
 * alert's answers, the end of a load and the editor's callback come later, so each checks a
 * QPointer to the host's screen before acting. They also capture this object directly, so it must
 * live as long as that screen.
 */
#include "episodes-ui/EpisodesWatchedMarking.h"

#include "episodes-ui/EpisodesSynchroniser.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/RecordService.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace {

namespace Content = EpisodesTableContentBuilder;

QString watchedText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

} // namespace

void EpisodesWatchedMarking::editWatchedEvents(const std::shared_ptr<EpisodeItem> &tapped)
{
    // The editor starts from the events held in the record, so an episode whose data is not loaded
    // yet is fetched first.
    if (tapped->value(QStringLiteral("data_loaded")).toBool())
        showExtendedWatchedEditorForEpisode(tapped);
    else
        loadEpisodeThenShowEditor(tapped);
}

void EpisodesWatchedMarking::markEpisodesWatched(const std::shared_ptr<EpisodeItem> &tapped)
{
    if (tapped->isWatched()) {
        // Every event goes, whoever watched; nothing to ask.
        const QVariant previous = tapped->value(RecordService::watchedEventsKey);
        // The old events must be read before this line replaces them, or a refused upload could
        // not be undone.
        tapped->setDataValue(QVariantList(), RecordService::watchedEventsKey);
        uploadWatchedEvents(tapped, previous);
        return;
    }
    // Episodes whose personal-data upload is already queued are left out, so they are not marked a
    // second time.
    const EpisodeList collected = Content::earlierUnwatchedEpisodes(m_host.episodes(), *tapped, [](const QString &id) {
        return EpisodesSynchroniser::shared().isCollectionItemInQueueWithServiceId(id, EpisodesSynchroniser::personalDataUploadOperation);
    });
    if (!Content::shouldAskAboutEarlier(collected, *tapped)) {
        markWatched({tapped});
        return;
    }
    // Both answers mark the tapped episode; they differ only in whether the collected ones go
    // along. The lambdas hold the list and the episode by value, because the answer comes after
    // this method has returned.
    QPointer<platform::ViewController> self(m_host.screen);
    CustomAlertController::makeWithTitle(watchedText("Mark Watched"), watchedText("Do you want to mark all previous episodes as watched?"),
                                         QList<AlertAction>{{watchedText("No"), AlertAction::Style::Cancel,
                                                             [this, self, tapped](const AlertAction &) {
                                                                 if (self)
                                                                     markWatched({tapped});
                                                             }},
                                                            {watchedText("Yes"), AlertAction::Style::Default,
                                                             [this, self, collected, tapped](const AlertAction &) {
                                                                 // The tapped episode goes last, so the earlier ones
                                                                 // are handed to the synchroniser before it.
                                                                 if (self)
                                                                     markWatched(EpisodeList(collected) << tapped);
                                                             }}})
        ->show();
}

void EpisodesWatchedMarking::markWatched(const EpisodeList &episodes)
{
    for (const std::shared_ptr<EpisodeItem> &episode : episodes) {
        // The date is in seconds since the epoch with a fraction: 1500 milliseconds become 1.5.
        const QVariantMap event{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                {QStringLiteral("name"), watchedText("Me")}};
        const QVariant previous = episode->value(RecordService::watchedEventsKey);
        // The single new event replaces the whole list; nothing is merged with earlier events.
        episode->setDataValue(QVariantList{event}, RecordService::watchedEventsKey);
        // Uploaded one by one, so a refusal restores that episode alone and the others keep their
        // mark.
        uploadWatchedEvents(episode, previous);
    }
}

// The record must already hold the new events, as the hook receives only the key and the episode;
// `previous` is the value from before the change.
void EpisodesWatchedMarking::uploadWatchedEvents(const std::shared_ptr<EpisodeItem> &episode, const QVariant &previous)
{
    // Refused (a full synchronisation runs): the record keeps what is stored, so the row never
    // shows a change that went nowhere.
    if (!EpisodesSynchroniser::shared().uploadPersonalDataKeys({RecordService::watchedEventsKey}, episode))
        episode->setDataValue(previous, RecordService::watchedEventsKey);
}

void EpisodesWatchedMarking::loadEpisodeThenShowEditor(const std::shared_ptr<EpisodeItem> &episode)
{
    ProgressView::showInView(m_host.screen->view(), watchedText("Loading..."));
    QPointer<platform::ViewController> self(m_host.screen);
    // The load runs off the main thread; the progress view, alert and editor are touched only
    // after the hop back to the main queue.
    platform::DispatchQueue::global().async([this, self, episode] {
        platform::Status status = episode->loadDataFromServer(
            {{QStringLiteral("LoadDataKey"), true}, {QStringLiteral("LoadPersonalKey"), true}}, LoadDataSource::OnlineTitle);
        if (status.ok()) {
            // Only an episode whose series is in the database is saved. A failed save replaces the
            // load's status, so it raises the alert and keeps the editor closed just as a failed
            // load does.
            const std::shared_ptr<SerieItem> serie = episode->serie();
            if (serie && serie->isInDatabase())
                status = episode->saveToDatabase();
        }
        platform::DispatchQueue::main().async([this, self, episode, status] {
            if (!self)
                return;
            // Removed before the status is looked at, so a failure does not leave the progress
            // view over the screen.
            ProgressView::removeFromView(self->view());
            if (!status.ok()) {
                ErrorAlert::showInAlertView(status.error());
                return;
            }
            showExtendedWatchedEditorForEpisode(episode);
        });
    });
}

void EpisodesWatchedMarking::showExtendedWatchedEditorForEpisode(const std::shared_ptr<EpisodeItem> &episode)
{
    platform::NavigationController *navigation = m_host.screen->navigationController();
    if (!episode || !navigation)
        return;
    QPointer<platform::ViewController> self(m_host.screen);
    // The callback has to recognise its own editor, which exists only once makeItemsEditor has
    // returned. It therefore captures this shared holder, filled in just before the push.
    auto editorRef = std::make_shared<QPointer<platform::ViewController>>();
    // Pushed, not in a popover: the editor keeps the navigation's size.
    platform::ViewController *editor = makeItemsEditor(
        episode->value(RecordService::watchedEventsKey).toList(), episode->serviceId(), ItemsEditorMode::ItemsEditorModeWatchedEvents,
        [self, episode, editorRef](const QVariantList &items) {
            if (!self)
                return;
            // Read when the callback runs, not when the editor opened, so the comparison and a
            // possible restore use the record's current events.
            const QVariant previous = episode->value(RecordService::watchedEventsKey);
            // Unchanged events cause no write and no upload, but the editor is still closed below.
            if (items != previous.toList()) {
                episode->setDataValue(items, RecordService::watchedEventsKey);
                uploadWatchedEvents(episode, previous);
            }
            // Popped only while the editor is on top; otherwise the pop would close some other
            // screen.
            if (platform::NavigationController *navigation = self->navigationController())
                if (navigation->topViewController() == editorRef->data())
                    navigation->popViewController(true);
        },
        false);
    *editorRef = editor;
    navigation->pushViewController(editor, true);
}
