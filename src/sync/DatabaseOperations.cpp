/*
 * Makes the operations that load, store, change and remove one title in the local database. The
 * operation methods capture their items and hand a block to makeItemOperation; the block later
 * gives its work to an ItemOperationRun as a sequence of steps that return a Status, and ends with
 * finish. The finish callbacks mark the database as changed and turn the item into a fault. The
 * blocks reach the manager through `this`, so the DatabaseOperations object must outlive the
 * operations it made. Order matters within a block, since later steps use what earlier ones loaded
 * or stored.
 */
#include "sync/DatabaseOperations.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "service/ReplyValidator.h"
#include "service/RecordService.h"
#include "settings/SyncSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"
#include "sync/ItemOperationRun.h"
#include "sync/PendingPersonalUploads.h"
#include "sync/SyncLoadAhead.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace {

// One `coverSize` serves both the front and the back cover. The cover hash check stays off unless
// the caller passes it, which the update does.
QVariantMap loadOptions(bool data, bool personal, bool episodes, qint64 coverSize, bool checkCoverHash = false)
{
    return {{RecordService::loadDataKey, data},
            {RecordService::loadPersonalKey, personal},
            {RecordService::loadEpisodesKey, episodes},
            {RecordService::loadFrontCoverKey, coverSize},
            {RecordService::loadBackCoverKey, coverSize},
            {RecordService::checkCoverHashKey, checkCoverHash}};
}

qint64 synchronizationCoverSize()
{
    return SyncSettings::shared().synchronizationCoverSize();
}

// The box-set bookkeeping that follows every change of a stored item.
void boxSetSteps(ItemOperationRun &run, const CollectionItemPtr &item)
{
    run.step([&] { return item->updateIsBoxSetValueIfNeeded(); });
    run.step([&] { return item->updateIsBoxSetParentInCollectionIfNeeded(); });
}

// The service listed the title but will not give it: its id is no id at all, or its load was
// refused. One such title must not stop the others, nor be taken for gone.
bool cannotBeLoaded(const platform::Error &error)
{
    // Domain and code must both match; any other error goes to the run as an ordinary failure
    // instead of a skipped title.
    return error.is(ReplyValidator::apiErrorDomain, ReplyValidator::ServiceFailure)
        || error.is(RecordService::errorDomain, RecordService::missingServiceIdCode);
}

} // namespace

// Asks for data, personal data, episodes and both covers at the configured size. A load that
// succeeds is not enough: the result is then that of requireServiceId, so a title without an id
// still comes back as an error.
platform::Status DatabaseOperations::loadTitleToAdd(const CollectionItemPtr &item)
{
    if (auto loaded = item->loadDataFromServer(loadOptions(true, true, true, synchronizationCoverSize()),
                                               LoadDataSource::Synchronization);
        !loaded.ok())
        return loaded;
    // A reply without the title's id gives a record that cannot be stored: the title is left
    // for the next run, not the run stopped.
    return item->requireServiceId();
}

// Loading and storing both depend on the same test of `ahead`, so a title taken from the
// load-ahead is also stored by it. Without one, the operation calls loadTitleToAdd and
// saveToDatabase itself.
std::shared_ptr<FVNetworkOperation> DatabaseOperations::addToDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                                    std::shared_ptr<SyncLoadAhead> ahead)
{
    return makeItemOperation(m_manager, item->serviceId(), FVNetworkOperationType::AddToDatabase, {},
                             [this, item, ahead = std::move(ahead)](ItemOperationRun &run) {
        const QString id = item->serviceId();
        // Starts as a service failure so that an unusable id needs no branch of its own. With an
        // empty id the load below is passed over, cannotBeLoaded accepts the preset error, and the
        // title is recorded as skipped under its conclusiveTitle.
        platform::Status loaded = platform::Error(ReplyValidator::apiErrorDomain, ReplyValidator::ServiceFailure,
                                                  QStringLiteral("Not a title id"));
        // Ids name cover folders: one that is not a plain name is never asked for.
        if (!id.isEmpty() && platform::Paths::isSafePathComponent(id))
            loaded = ahead ? ahead->take(item) : loadTitleToAdd(item);
        // A cancelled run records no skip, because a load that failed after cancellation says
        // nothing about the title itself.
        if (!loaded.ok() && cannotBeLoaded(loaded.error()) && !run.isCancelled()) {
            const QString named = id.isEmpty() ? item->conclusiveTitle() : id;
            platform::logf("Title %@ listed by the service could not be loaded, skipped: %@", named,
                           loaded.error().localizedDescription());
            m_manager.runValues().addSkippedTitle(named);
            run.skip();
        }
        run.step([&] { return loaded; });
        run.step([&] { return ahead ? ahead->store(item) : item->saveToDatabase(); });
        boxSetSteps(run, item);
        run.finish(0, [&](QString &) {
            m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}

// The disc is read from the database first, because the movie takes its group name from it.
// Language and country come from the title defaults, not from the disc.
std::shared_ptr<FVNetworkOperation> DatabaseOperations::addToCollectionOperationForMovieItem(const CollectionItemPtr &movie,
                                                                                          const CollectionItemPtr &disc)
{
    const ItemOperationRun::FailureEnd failureEnd{0, true, false};
    return makeItemOperation(m_manager, movie->serviceId(), FVNetworkOperationType::AddConnectedMovie, failureEnd,
                             [this, movie, disc](ItemOperationRun &run) {
        if (!run.checkSyncState())
            return;
        run.step([&] { return disc->loadFromDatabase(); });
        run.step([&]() -> platform::Status {
            // The parameters are plain collection items, so their kinds are checked only when the
            // step runs. A wrong kind fails the step before any value of the movie is changed.
            const auto movieItem = std::dynamic_pointer_cast<MovieItem>(movie);
            const auto discItem = std::dynamic_pointer_cast<DiscItem>(disc);
            if (!movieItem || !discItem)
                return platform::Error(FVNetworkManager::errorDomain, -1, QStringLiteral("A connected movie needs a movie and a disc title"));
            const auto &settings = TitleDefaultsSettings::shared();
            movie->setDataValue(disc->value(QStringLiteral("group_name_internal")), QStringLiteral("group_name_internal"));
            movie->setDataValue(settings.settingsLanguage().value(QStringLiteral("code")), QStringLiteral("language"));
            movie->setDataValue(settings.settingsCountry().value(QStringLiteral("name")),
                                QStringLiteral("country_country_name"));
            return movieItem->addToCollectionFromConnectedDiscItem(*discItem);
        });
        run.finish(0, [&](QString &) {
            m_manager.runValues().setDbChanged(true);
            movie->turnIntoFaultHard(true);
        });
    });
}

// The item is read from the database before it is removed there. The object outlives its stored
// record, as the block's shared pointer keeps it for the box-set steps, the cloud flag and the
// final fault.
std::shared_ptr<FVNetworkOperation> DatabaseOperations::removeFromDatabaseOperationForItem(const CollectionItemPtr &item)
{
    return makeItemOperation(m_manager, item->serviceId(), FVNetworkOperationType::RemoveFromDatabase, {},
                             [this, item](ItemOperationRun &run) {
        run.step([&] { return item->loadFromDatabase(); });
        run.step([&] { return item->removeFromDatabase(); });
        boxSetSteps(run, item);
        run.step([&] {
            item->setIsCloud(true);
            return platform::Status();
        });
        run.finish(0, [&](QString &) {
            m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}

// What gets refreshed is taken from the item's userInfo when the block runs, not when the
// operation is made, so entries changed in between still count. `silent` goes only into the
// failure end and does not alter the steps.
std::shared_ptr<FVNetworkOperation> DatabaseOperations::updateInDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                                      bool checkSyncState, bool silent,
                                                                                      LoadDataSource source)
{
    const auto type = FVNetworkOperationType::UpdateInDatabase;
    const ItemOperationRun::FailureEnd failureEnd{quint64(type), silent, true};
    return makeItemOperation(m_manager, item->serviceId(), type, failureEnd, [this, item, checkSyncState, source](ItemOperationRun &run) {
        if (checkSyncState && !run.checkSyncState())
            return;
        const QVariantMap options = item->userInfo();
        const bool data = options.value(QStringLiteral("upd-data")).toBool();
        const bool personal = options.value(QStringLiteral("upd-personal")).toBool();
        const bool episodes = options.value(QStringLiteral("sync-episodes")).toBool();
        // Without "upd-covers" the size is -1 instead of the configured one. A missing key reads
        // as false, so an item with an empty userInfo asks for no data, personal data or episodes
        // either.
        const qint64 coverSize = options.value(QStringLiteral("upd-covers")).toBool() ? synchronizationCoverSize() : -1;

        run.step([&] { return item->loadFromDatabase(); });
        // An edit the service never confirmed goes out first, so the reload that follows reads
        // it back instead of overwriting it.
        if (PendingPersonalUploads::isMarked(*item)) {
            run.step([&] { return item->uploadPersonalDataKeys(std::nullopt); });
            run.step([&] {
                PendingPersonalUploads::clear(*item);
                // As for the run's other uploads, the run ends at the stamp the service gave it.
                if (!m_manager.runValues().syncTimestamp().isNull())
                    m_manager.runValues().setSyncTimestamp(SyncSettings::shared().synchronizedTimestamp());
                return platform::Status();
            });
        }
        if (data) {
            run.step([&] {
                // Set before the reload, so the item already carries the new language and country
                // when it asks the service. A key missing from the options leaves the item's value
                // as it is.
                for (const QString &key : {QStringLiteral("language"), QStringLiteral("country_country_name")}) {
                    if (options.contains(key))
                        item->setDataValue(options.value(key), key);
                }
                return platform::Status();
            });
        }
        run.step([&] {
            // Episodes bring the personal data along: with only "sync-episodes" set, the call
            // becomes data false, personal true, episodes true and cover size -1. The last
            // argument is the plain `personal`, so the cover hash check stays off in that case.
            return item->loadDataFromServer(loadOptions(data, personal || episodes, episodes, coverSize, personal), source);
        });
        run.step([&] { return item->saveToDatabase(); });
        boxSetSteps(run, item);
        run.finish(quint64(FVNetworkOperationType::UpdateInDatabase), [&](QString &) {
            m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}
