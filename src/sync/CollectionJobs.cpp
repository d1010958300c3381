/*
 * Runs the jobs that touch the whole collection as background work on a global dispatch queue.
 * Each job first claims the manager through beginWholeCollectionJob and returns at once when that
 * is refused. Clearing sends one command to the service and then hands the run to a full
 * synchronisation. The two reload jobs share runReloadJob, which lists the catalogue, lets a
 * selection choose an operation for each title, clears the stamps and queues what was chosen. The
 * device registration stands apart: it claims no job and answers through its completion.
 */
#include "sync/CollectionJobs.h"

#include "database/RecordPersistence.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "settings/AccountSettings.h"
#include "settings/SyncSettings.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"

#include <QList>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A value that does not convert to a number becomes 0, which holdsEnoughActors takes as no limit,
// so no title is then skipped for its actor count.
const QString personsLimitKey = QStringLiteral("SyncPersonsLimit");

// Being local to the function, the observer is built on first use and is empty until a test sets
// one. The reference is handed out without a lock, which is why it may only be set while no job
// runs.
std::function<void()> &collectionListedObserver()
{
    static std::function<void()> observer;
    return observer;
}

// The reload flags a job puts into a record before making its update operation.
void putReloadFlags(const CollectionItemPtr &item, bool data, bool covers)
{
    // All four flags are written, the false ones too, so that a value left in userInfo by an
    // earlier comparison cannot widen this reload.
    item->setUserInfoValue(data, QStringLiteral("upd-data"));
    item->setUserInfoValue(false, QStringLiteral("upd-personal"));
    item->setUserInfoValue(false, QStringLiteral("sync-episodes"));
    item->setUserInfoValue(covers, QStringLiteral("upd-covers"));
}

// Counts the entries whose type is 1. An entry without a type converts to 0 and is not counted, so
// the types 1, 1, 2 give 2.
qint64 actorsIn(const QVariantList &persons)
{
    qint64 actors = 0;
    for (const QVariant &person : persons) {
        if (person.toMap().value(QStringLiteral("type")).toLongLong() == 1)
            ++actors;
    }
    return actors;
}

// An item that already holds as many actors as the setting keeps needs no reload; 0 keeps all.
bool holdsEnoughActors(const CollectionItemPtr &item, qint64 limit)
{
    // A record without a persons value never counts as full, so it is reloaded. With a limit of
    // 10, a title holding 10 actors is skipped and one holding 9 is reloaded.
    const QVariant persons = item->value(QStringLiteral("persons"));
    return limit != 0 && persons.isValid() && actorsIn(persons.toList()) >= limit;
}

// A disc title needs both covers at the wanted size, other kinds only the front. For size 500, a
// front of 500 with a back of 300 is enough for a movie but makes a disc title reload.
bool holdsCoversOfSize(const CollectionItemPtr &item, qint64 size)
{
    const bool frontHeld = item->frontCoverSize() >= size;
    if (!std::dynamic_pointer_cast<DiscItem>(item))
        return frontHeld;
    return frontHeld && item->backCoverSize() >= size;
}

// Stands for a search that gave no list at all. An empty list is a normal result and leads to a
// job with no operations.
platform::Error collectionReadError()
{
    return platform::Error(FVNetworkManager::errorDomain, 3,
                           platform::localized(QStringLiteral("The collection could not be read")));
}

// A title removed since the list was read is left out (stored stays false): its reload would ask
// the service for nothing and write by a row id another title may hold by then.
platform::Status loadForReload(const CollectionItemPtr &item, const char *job, bool &stored)
{
    stored = false;
    // Only the "not stored" error is turned into success; another database error goes back to the
    // caller and ends the job.
    if (const platform::Status loaded = RecordPersistence::loadStored(*item); !loaded.ok()) {
        if (!loaded.error().is(QStringLiteral("DB"), RecordPersistence::notStoredCode))
            return loaded;
        platform::logLine(QStringLiteral("Title %1 left out of the %2 reload: no longer stored")
                              .arg(item->serviceId(), QLatin1String(job)));
        return platform::Status();
    }
    stored = true;
    return platform::Status();
}

using ReloadSelection = std::function<platform::Status(const CollectionItemPtr &item,
                                                       QList<std::shared_ptr<FVNetworkOperation>> &operations)>;

// The persons and covers jobs: every item of the collection is offered to `select`, which adds
// an update operation where one is needed; an error ends the job before anything is queued.
// The stamps of every item are cleared so that the next synchronisation that compares them
// reloads the rest.
void runReloadJob(FVNetworkManager &manager, void (VOVovazuduZeridav::*resetStamps)(const CollectionItemList &),
                  const ReloadSelection &select)
{
    // The count is left as it is: single-item work still queued keeps its share of the
    // progress, and an idle synchroniser holds 0 already.
    manager.runValues().setActivity(platform::localized(QStringLiteral("Preparing...")));
    manager._postActivityChanged();
    auto &db = VOVovazuduZeridav::sharedManager();
    const auto items = db.search().getCollectionItemsForSearchString(QString(), false, false);
    // Cancellation is looked at before the result, so a cancelled job ends without an error even
    // when the listing failed too.
    if (manager.runValues().isCancelled()) {
        manager.runControl().endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (!items) {
        manager.runControl().endWholeCollectionJobWithError(collectionReadError());
        return;
    }
    if (const auto &observer = collectionListedObserver())
        observer();
    // Operations are gathered here and queued only after the loop. If a later title fails to load,
    // nothing has been queued and no stamp has been cleared.
    QList<std::shared_ptr<FVNetworkOperation>> operations;
    for (const CollectionItemPtr &item : *items) {
        if (const platform::Status selected = select(item, operations); !selected.ok()) {
            manager.runControl().endWholeCollectionJobWithError(selected.error());
            return;
        }
    }
    (db.*resetStamps)(*items);
    // Queued after the reset, so that the reset cannot wipe a stamp written by one of these
    // operations.
    manager.runControl().queueWholeCollectionJobOperations(operations);
}

} // namespace

// Passing an empty function removes the observer, since runReloadJob tests it before calling.
void CollectionJobs::setCollectionListedObserver(std::function<void()> observer)
{
    collectionListedObserver() = std::move(observer);
}

void CollectionJobs::clearCollection()
{
    // Claimed on the calling thread before anything is dispatched, so a refused call leaves no
    // work on the queue.
    if (!m_manager.runControl().beginWholeCollectionJob())
        return;
    // The shared pointer keeps the manager alive until the dispatched work ends. Neither this
    // object nor its manager reference is captured, as both may be gone by then.
    platform::DispatchQueue::global().async([self = m_manager.shared_from_this()] {
        self->runControl().startSync();
        self->runValues().setActivity(platform::localized(QStringLiteral("Clearing collection...")));
        self->_postActivityChanged();
        const auto reply = APIRequest::synchronousRequestWithCmd(QStringLiteral("ClearCollection"), {}, true);
        // A cancel during the request ends the job without comparing, even if the service has
        // already carried out the command.
        if (self->runValues().isCancelled()) {
            self->runControl().endWholeCollectionJobWithError(std::nullopt);
            return;
        }
        // A failed request ends the job before removals are approved, so it cannot lead to local
        // titles being removed.
        if (!reply) {
            self->runControl().endWholeCollectionJobWithError(reply.error());
            return;
        }
        // The service's list is empty now: the comparison removes every local title, as the user asked.
        self->fullSynchronization().approveRemovalsOfNextRun();
        // The approval above applies to the next run, so it has to come before this call. No end
        // function is called here; the synchronisation takes over the run.
        self->fullSynchronization().synchronousSynchronizeCollection();
    });
}

void CollectionJobs::reloadCollectionPersons()
{
    if (!m_manager.runControl().beginWholeCollectionJob())
        return;
    platform::DispatchQueue::global().async([self = m_manager.shared_from_this()] {
        self->runControl().startSync();
        // Read once, so every title of the job is measured against the same limit even if the
        // setting changes meanwhile.
        const qint64 limit = UserDefaultsManager::sharedManager().defs().value(personsLimitKey).toLongLong();
        runReloadJob(*self, &VOVovazuduZeridav::resetDataTimestampsForCollectionItems,
                     [&](const CollectionItemPtr &item, QList<std::shared_ptr<FVNetworkOperation>> &operations) {
                         bool stored = false;
                         // A title that is no longer stored returns an ok status here, so it is
                         // passed over and the job goes on.
                         if (const platform::Status loaded = loadForReload(item, "persons", stored); !loaded.ok() || !stored)
                             return loaded;
                         // Both checks read values of the record, so they have to follow
                         // loadForReload. A title with locked data is left alone.
                         if (item->value(QStringLiteral("data_locked")).toBool() || holdsEnoughActors(item, limit))
                             return platform::Status();
                         putReloadFlags(item, true, false);
                         operations.append(self->databaseOperations().updateInDatabaseOperationForItem(item, false, false,
                                                                                  LoadDataSource::LoadActors));
                         return platform::Status();
                     });
    });
}

void CollectionJobs::reloadCollectionCovers()
{
    if (!m_manager.runControl().beginWholeCollectionJob())
        return;
    platform::DispatchQueue::global().async([self = m_manager.shared_from_this()] {
        self->runControl().startSync();
        // Read once, so all titles are held to the same size. The selection may capture it by
        // reference because runReloadJob calls it before returning.
        const qint64 coverSize = SyncSettings::shared().synchronizationCoverSize();
        runReloadJob(*self, &VOVovazuduZeridav::resetCoversTimestampsForCollectionItems,
                     [&](const CollectionItemPtr &item, QList<std::shared_ptr<FVNetworkOperation>> &operations) {
                         bool stored = false;
                         if (const platform::Status loaded = loadForReload(item, "covers", stored); !loaded.ok() || !stored)
                             return loaded;
                         // Locked covers are kept whatever their size; otherwise only titles short
                         // of the wanted size get an operation.
                         if (item->value(QStringLiteral("covers_locked")).toBool() || holdsCoversOfSize(item, coverSize))
                             return platform::Status();
                         putReloadFlags(item, false, true);
                         operations.append(self->databaseOperations().updateInDatabaseOperationForItem(item, false, false,
                                                                                  LoadDataSource::UpdateImage));
                         return platform::Status();
                     });
    });
}

void CollectionJobs::updateDeviceTokenWithUsername(const QString &username, const QString &password,
                                                   DeviceTokenCompletion completion)
{
    const QString token = AccountSettings::shared().deviceToken();
    if (token.isEmpty()) {
        // Without a token there is nothing to register: the completion is called directly, before
        // this function returns, with an invalid result and no error.
        if (completion)
            completion(QVariant(), std::nullopt);
        return;
    }
    QVariantMap params{{QStringLiteral("deviceid"), token}};
    // Only null strings are left out. An empty but non-null name or password is still sent.
    if (!username.isNull())
        params.insert(QStringLiteral("username"), username);
    if (!password.isNull())
        params.insert(QStringLiteral("password"), password);
    APIRequest::performRequestWithCmd(QStringLiteral("RegisterNotificationDevice"), params, true,
                                      [completion](const QVariant &result, const platform::Error &error) {
                                          if (!completion)
                                              return;
                                          // The request reports success as a null error, while the
                                          // completion expects no error at all, so the one is
                                          // translated into the other.
                                          if (error.isNull())
                                              completion(result, std::nullopt);
                                          else
                                              completion(QVariant(), error);
                                      });
}
