/*
 * Decides whether the catalogue has to be rebuilt and carries out the rebuild behind a progress
 * screen. Loading the view starts the work: titles known only locally are read into memory, the
 * database is cleared, those titles are saved again, and a private synchroniser then fetches the
 * rest. The long steps run on the global queue and hand over to the next through the main queue. A
 * separate watcher, not tied to the screen, reads the private synchroniser's notifications to
 * learn whether the stored flag may be cleared.
 */
#include "shell/FVForceResyncViewController.h"

#include "database/CatalogueRepair.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/View.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QList>

namespace {

bool hasStoredCredentials()
{
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    return !settings.username().isEmpty() && !settings.password().isEmpty();
}

// The end of the private synchroniser's run: the flag is written NO only after a run without
// error, and the shared synchroniser is free again. It outlives the screen, which goes as soon
// as the callback has moved the start-up on.
struct ResyncRun {
    std::shared_ptr<FVNetworkManager> manager;
    platform::NotificationToken finished;
    platform::NotificationToken activity;
    bool succeeded = false;
};

// The first activity notification that finds isSyncing false counts as the end of the run. The
// caller therefore sets isSyncing on the manager before calling this; otherwise an early
// notification would pass for a failed run.
void watchRunEnd(const std::shared_ptr<FVNetworkManager> &manager)
{
    auto run = std::make_shared<ResyncRun>();
    run->manager = manager;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The run owns this token, so its observer takes a raw pointer; the activity observer below
    // holds the run that keeps the pointer valid.
    run->finished = center.addObserver(FVNetworkManager::synchronizationDidFinishNotification, manager.get(),
                                       [raw = run.get()](const platform::Notification &) { raw->succeeded = true; });
    // Kept alive by its own observer until the run has ended.
    run->activity = center.addObserver(
        FVNetworkManager::activityChangedNotification, manager.get(), [run](const platform::Notification &) mutable {
            // The run is empty once the ending has moved it out, so a further notification does
            // nothing.
            if (!run || run->manager->runValues().isSyncing())
                return;
            if (run->succeeded)
                UserDefaultsManager::sharedManager().defs().setValue(FVForceResyncViewController::needFullResyncKey, false);
            else
                platform::logLine(QStringLiteral("Database rebuild did not finish; it runs again at the next start"));
            FVNetworkManager::sharedManager().runValues().setIsSyncing(false);
            auto ending = std::move(run);
            ending->finished.reset();
            // Dropping this token destroys the closure that holds this very code, so it waits for
            // a later turn of the main queue.
            platform::DispatchQueue::main().async([ending] { ending->activity.reset(); });
        });
}

} // namespace

// A stored answer wins without a look at the database. If the first examination finds duplicates,
// true is stored and returned at later starts until a run without error writes false.
bool FVForceResyncViewController::needFullResync()
{
    platform::SettingsStore &store = UserDefaultsManager::sharedManager().defs();
    const QVariant stored = store.value(needFullResyncKey);
    if (stored.isValid())
        return stored.toBool();
    const std::optional<bool> duplicates = CatalogueRepair::hasDuplicateServiceIds();
    // A failed examination is not an answer: the next start asks again.
    if (!duplicates)
        return false;
    store.setValue(needFullResyncKey, *duplicates);
    return *duplicates;
}

// The synchroniser is shared-owned because the queued work and the run's watcher go on using it
// when the screen is already gone.
FVForceResyncViewController::FVForceResyncViewController(std::function<void()> callback, QObject *parent)
    : FVBaseViewController(parent), m_callback(std::move(callback)), m_databaseSync(FVNetworkManager::create())
{
}

FVForceResyncViewController::~FVForceResyncViewController() = default;

void FVForceResyncViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Large);
    m_activityView->setHidesWhenStopped(true);
    m_statusLabel = new platform::Label;
    m_statusLabel->setTextAlignment(Qt::AlignCenter);
    m_statusLabel->setNumberOfLines(0);
    m_progressView = new platform::ProgressBar;
    root->addSubview(m_activityView);
    root->addSubview(m_statusLabel);
    root->addSubview(m_progressView);
    setView(root);
}

void FVForceResyncViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    QPointer<FVForceResyncViewController> self(this);
    // No sender is named, but the handler reads only m_databaseSync, so a notification from
    // another synchroniser merely redraws this run's values.
    m_activityObserver = platform::NotificationCenter::defaultCenter().addObserver(
        FVNetworkManager::activityChangedNotification, nullptr, [self](const platform::Notification &) {
            if (self)
                self->databaseSyncActivityChanged();
        });
    applicationThemeDidChange();
    startResync();
}

void FVForceResyncViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const QSizeF spinner = m_activityView->intrinsicContentSize();
    const QPointF centre = bounds.center();
    // The spinner ends 8 above the centre, the label takes 8 to 52 below it and the bar starts at
    // 60. In a view 320 wide the label is 280 wide and the bar 240.
    m_activityView->setFrame(QRectF(centre.x() - spinner.width() / 2, centre.y() - spinner.height() - 8,
                                    spinner.width(), spinner.height()));
    m_statusLabel->setFrame(QRectF(20, centre.y() + 8, bounds.width() - 40, 44));
    m_progressView->setFrame(QRectF(40, centre.y() + 60, bounds.width() - 80, 4));
}

void FVForceResyncViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The subviews exist only after loadView; viewDidLoad calls this method again to colour them.
    if (!isViewLoaded())
        return;
    m_statusLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    m_activityView->setColor(screenThemeColor(ThemeKey::MainTitleColor));
    m_progressView->setTrackTintColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    m_progressView->setProgressTintColor(screenThemeColor(ThemeKey::MainTintColor));
}

void FVForceResyncViewController::startResync()
{
    // Without an account to fill it from, emptying the catalogue would only lose it: it stays as
    // it is and the rebuild waits for a start with credentials.
    if (!hasStoredCredentials()) {
        // The stored flag is not touched here, so needFullResync still answers true at the next
        // start. The callback runs while viewDidLoad is still on the stack.
        platform::logLine(QStringLiteral("Database rebuild needs a signed-in account; it is left for later"));
        finish();
        return;
    }
    FVNetworkManager &shared = FVNetworkManager::sharedManager();
    // No other synchronisation runs beside the rebuild.
    shared.runValues().setIsSyncing(true);
    m_statusLabel->setText(platform::localized(QStringLiteral("Loading...")));
    m_activityView->startAnimating();
    m_progressView->setHidden(true);
    QPointer<FVForceResyncViewController> self(this);
    platform::DispatchQueue::global().async([self] {
        // Titles that exist only on this device cannot come back from the service.
        CollectionItemList offline;
        for (const auto &[table, id] : CatalogueRepair::offlineTitles()) {
            CollectionItemPtr item;
            // A table other than these two is taken to hold series.
            if (table == QLatin1String("disc_items"))
                item = DiscItem::create();
            else if (table == QLatin1String("movie_items"))
                item = MovieItem::create();
            else
                item = SerieItem::create();
            item->setServiceId(id);
            const platform::Status loaded = item->loadFromDatabase();
            if (loaded.ok())
                offline.append(item);
            else
                platform::logLine(QStringLiteral("Could not keep offline title %1: %2")
                                      .arg(id, loaded.error().localizedDescription()));
        }
        // The titles to keep must be in memory by now: the list is the only source from which the
        // loop below can write them back.
        VOVovazuduZeridav::sharedManager().clearDatabase();
        for (const CollectionItemPtr &item : std::as_const(offline)) {
            // A new row in the new catalogue, not an update of the old one's.
            item->clearRowID();
            const platform::Status saved = item->saveToDatabase();
            if (!saved.ok())
                platform::logLine(QStringLiteral("Could not keep offline title %1: %2")
                                      .arg(item->serviceId(), saved.error().localizedDescription()));
        }
        platform::DispatchQueue::main().async([self] {
            if (!self)
                return;
            self->m_activityView->stopAnimating();
            self->m_progressView->setHidden(false);
            self->syncDatabase();
        });
    });
}

// The flag is set before the watcher is registered, and both before the work is queued, so the
// watcher cannot see an end before the beginning. The block holds the manager itself and survives
// the screen.
void FVForceResyncViewController::syncDatabase()
{
    std::shared_ptr<FVNetworkManager> manager = m_databaseSync;
    manager->runValues().setIsSyncing(true);
    watchRunEnd(manager);
    QPointer<FVForceResyncViewController> self(this);
    platform::DispatchQueue::global().async([self, manager] {
        // Blocks this background thread until the run returns. The outcome is not examined here:
        // finish() follows a failed run too, so the callback means "ended", not "succeeded".
        manager->fullSynchronization().synchronousSynchronizeCollection();
        platform::DispatchQueue::main().async([self] {
            if (self)
                self->finish();
        });
    });
}

// Item 30 of 120 shows the activity followed by "30 of 120" and sets the bar to 0.25. With a total
// of 0 the activity stands alone and the bar is at 0, which also avoids the division. A null
// activity leaves the last text in place.
void FVForceResyncViewController::databaseSyncActivityChanged()
{
    const QString activity = m_databaseSync->runValues().activity();
    if (activity.isNull() || !isViewLoaded())
        return;
    const qint64 item = m_databaseSync->runValues().item();
    const qint64 ofItems = m_databaseSync->runValues().ofItems();
    m_statusLabel->setText(ofItems != 0 ? QStringLiteral("%1 %2 of %3").arg(activity).arg(item).arg(ofItems) : activity);
    m_progressView->setProgress(ofItems != 0 ? double(item) / double(ofItems) : 0.0);
}

// The callback is taken out of the member before it is called, so a second finish() does nothing.
// No member is touched afterwards, so the callback may destroy this screen.
void FVForceResyncViewController::finish()
{
    if (auto callback = std::exchange(m_callback, {}))
        callback();
}
