#pragma once

#include "ui/services/DetailsPlayMenu.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CollectionActionsInteractor;
class CollectionActionsInteractorOutput;
class EpisodeDetails;
class EpisodeItem;

namespace platform {
class BarButtonItem;
class Error;
class ViewController;
} // namespace platform

// What the user does with the episode on the episode details screen: mark it watched, rate it,
// remove, add, play, share, open it on IMDb, open a person, read the whole description and
// report incorrect data. Changes go into the record and to the synchroniser; none refreshes the
// screen itself, which reloads when the synchroniser's operation stops.
class EpisodeDetailsActions : public QObject {
    Q_OBJECT
public:
    // The editing and watched-marking locks: 0 cancelled, 1 passcode just given, 2 no lock.
    enum class Lock { editing, watchedMarking };
    using LockCheck = std::function<void(platform::ViewController *screen, Lock lock, double delay, std::function<void(int answer)>)>;

    explicit EpisodeDetailsActions(EpisodeDetails *screen);
    ~EpisodeDetailsActions() override;

    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }
    // Tests answer the locks themselves; empty restores the parental lock's own check.
    void setLockCheck(LockCheck check);
    void withLock(Lock lock, double delay, std::function<void(int answer)> answer);

    // Bar items.
    void addToCollectionPressed(platform::BarButtonItem *sender = nullptr);
    void playButtonDidPress(platform::BarButtonItem *sender = nullptr);
    void changeWatchedEventsInPersonalDataDidPress(platform::BarButtonItem *sender = nullptr);
    void shareSocialDidPress(platform::BarButtonItem *sender = nullptr);
    void deletePressed(platform::BarButtonItem *sender = nullptr);
    void actionPressed(platform::BarButtonItem *sender = nullptr);
    void deleteCollectionItemIfNeeded();
    void shareFacebookDidPress();
    void shareTwitterDidPress();
    void changeRatingInPersonalDataCallback(double rating);

    // Rows; `info` is {"indexPath", "subcell", "detailInfo": the row}.
    void changeRatingInPersonalDataDidPress(const QVariantMap &info);
    void openOnIMDBDidPress(const QVariantMap &info);
    void openPersonDidPress(const QVariantMap &info);
    void openDescriptionDidPress(const QVariantMap &info);
    void reportIncorrectDataDidPress(const QVariantMap &info);

    // The add failed: its error's alert texts.
    static void addToCollectionDidFail(const platform::Error &error);

private:
    std::shared_ptr<EpisodeItem> episode() const;
    void addEpisode();
    void queueRemoval();
    void storeAndUpload(const QVariant &value, const QString &key);
    void pushOrPresent(platform::ViewController *controller);
    void popScreen(bool animated);
    void handlePlayItem(const std::optional<FVPlayItem> &item);
    void showIssueEditor();
    void sendReport(const QString &text);
    // Kept as the screen's current sheet until it answers; anchored at the bar item of the tag on
    // a tablet (none: over the screen). `chosen` gets every answer but the cancel button.
    void showSheet(const QString &title, const QString &cancel, const QString &destructive, const QStringList &entries,
                   int anchorTag, std::function<void(qint64 index, const QString &title)> chosen);

    EpisodeDetails *m_screen;
    LockCheck m_lockCheck;
    std::shared_ptr<CollectionActionsInteractorOutput> m_output;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
};
