/*
 * Turns the user's requests on titles into operations and queues them. A request passes the same
 * stages: its input is tested, checkIsSynchronizingStatus refuses it while the synchroniser is not
 * free, and the titles are copied so that later changes by the caller do not reach the operation.
 * The operations then go to runControl in one batch. Requests with a completion attach it before
 * queueing and deliver it on the main queue.
 */
#include "sync/ItemRequests.h"

#include "model/MovieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "service/PosterModel.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"

#include <QList>
#include <QSet>
#include <mutex>
#include <utility>

namespace {

// Runs `completion` on the main queue once `operation` has finished, cancelled or not.
void completeOnMainWhenFinished(const std::shared_ptr<FVNetworkOperation> &operation, std::function<void()> completion)
{
    // Without a completion the operation's completion block stays unset.
    if (!completion)
        return;
    operation->setCompletionBlock([completion = std::move(completion)] {
        platform::DispatchQueue::main().async(completion);
    });
}

bool isStoredWithServiceId(const CollectionItemPtr &item)
{
    // The order matters: null is ruled out first, and the database is asked only for an item that
    // has an id.
    return item && !item->serviceId().isEmpty() && item->isInDatabase();
}

} // namespace

// Removes the items together with the children each of them names. The whole list is built before
// anything is queued, so an item that cannot be loaded stops the request with no title removed.
void ItemRequests::removeCollectionItems(const CollectionItemList &items)
{
    if (items.isEmpty()) {
        platform::logLine(QStringLiteral("Remove Item Error: Empty array"));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return;
    CollectionItemList removals;
    // Ids already in the list, shared by items and children. A request for A and B, where A has
    // the children B and C, gives A, B, C: B is entered as a child and passed over when its own
    // turn comes.
    QSet<QString> listed;
    const auto list = [&](const CollectionItemPtr &item) {
        listed.insert(item->serviceId());
        removals.append(item);
    };
    for (const CollectionItemPtr &item : items) {
        if (listed.contains(item->serviceId()))
            continue;
        // Loading fills the copy and leaves the caller's item as it is.
        const CollectionItemPtr copy = item->copy();
        if (const platform::Status loaded = copy->loadFromDatabase(); !loaded.ok()) {
            // No run is open at this point, so one is started just to be ended with the error.
            m_manager.runControl().startSync();
            m_manager.runControl().endSyncWithError(loaded.error());
            return;
        }
        list(copy);
        // Asked after the load, from the stored record, as the caller's item may hold little more
        // than an id. Children follow their parent in the list.
        for (const CollectionItemPtr &child : copy->childItemsToRemove()) {
            if (!listed.contains(child->serviceId()))
                list(child);
        }
    }
    QList<std::shared_ptr<FVNetworkOperation>> operations;
    for (const CollectionItemPtr &item : std::as_const(removals))
        operations.append(m_manager.collectionOperations().removeFromCollectionOperationForItem(item));
    m_manager.runControl().queueOperations(operations);
}

void ItemRequests::reloadCollectionItems(const CollectionItemList &items)
{
    // Asks for each part of the title: data, personal data, episodes and covers. The state check
    // and the silence keep their default values.
    reloadCollectionItems(items,
                          {{QStringLiteral("upd-data"), true},
                           {QStringLiteral("upd-personal"), true},
                           {QStringLiteral("sync-episodes"), true},
                           {QStringLiteral("upd-covers"), true}});
}

void ItemRequests::reloadCollectionItems(const CollectionItemList &items, const QVariantMap &params,
                                         bool checkSyncState, bool silent)
{
    if (items.isEmpty()) {
        platform::logLine(QStringLiteral("Reload Item Error: Empty array"));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(silent))
        return;
    QList<std::shared_ptr<FVNetworkOperation>> operations;
    for (const CollectionItemPtr &item : items) {
        // A locked title keeps its data and is left out without a message; the others go on.
        if (item->value(QStringLiteral("data_locked")).toBool())
            continue;
        const CollectionItemPtr copy = item->copy();
        QVariantMap userInfo = item->userInfo();
        // On a shared key the request's value replaces the item's own: an item with "upd-covers"
        // false and a request with true gives true, while keys the request does not name stay.
        // Inserting the other way round would let old marks override the request.
        userInfo.insert(params);
        copy->setUserInfo(userInfo);
        operations.append(
            m_manager.databaseOperations().updateInDatabaseOperationForItem(copy, checkSyncState, silent, LoadDataSource::UpdateProfile));
    }
    m_manager.runControl().queueOperations(operations);
}

// True means that at least one upload was queued. Keys are passed on as they come, including an
// absent list.
bool ItemRequests::uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemList &items)
{
    if (items.isEmpty()) {
        platform::logLine(QStringLiteral("Upload personal data error: empty items array."));
        return false;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return false;
    QList<std::shared_ptr<FVNetworkOperation>> operations;
    for (const CollectionItemPtr &item : items) {
        // An unsuitable title is skipped and does not stop the rest: of three titles with one
        // offline, two are uploaded and the result is true. A null item fails the first test, so
        // isOffline is not called on it.
        if (!isStoredWithServiceId(item) || item->isOffline()) {
            platform::logLine(QStringLiteral("Item does not have serviceID or not in database or offline."));
            continue;
        }
        operations.append(m_manager.collectionOperations().uploadToCollectionPersonalDataOperationForItem(item->copy(), keys));
    }
    m_manager.runControl().queueOperations(operations);
    return !operations.isEmpty();
}

void ItemRequests::contributeDataKeys(const QStringList &keys, const CollectionItemPtr &item,
                                      const std::optional<QString> &userMessage)
{
    // One title is concerned here, so an unsuitable one ends the request. The test comes before
    // the busy check, so that the user is not told to wait for something that could not be sent
    // anyway.
    if (keys.isEmpty() || !isStoredWithServiceId(item)) {
        platform::logLine(QStringLiteral("Can't contribute data"));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return;
    m_manager.runControl().queueOperations(
        {m_manager.collectionOperations().contributeToCollectionDataOperationForItem(item->copy(), keys, userMessage)});
}

void ItemRequests::contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                        const QImage &evidenceImage, const CollectionItemPtr &item,
                                        const QVariantMap &params)
{
    // The front cover is required. The back cover and the evidence image may be null and are
    // passed on as they are.
    if (frontCover.isNull() || !isStoredWithServiceId(item)) {
        platform::logLine(QStringLiteral("Can't contribute covers"));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return;
    m_manager.runControl().queueOperations({m_manager.collectionOperations().contributeToCollectionCoversOperationForItem(item->copy(), frontCover, backCover,
                                                                                evidenceImage, params)});
}

void ItemRequests::updateCountryData(bool countryData, bool languageData, const CollectionItemPtr &item)
{
    // At least one of the two parts must be wanted, and the title's kind must support them. The
    // database is asked last, after the tests that need no lookup.
    if (!item || item->serviceId().isEmpty() || !item->isSupportCountryAndLanguage() || !(countryData || languageData)
        || !item->isInDatabase()) {
        platform::logLine(QStringLiteral("Can't update language and country"));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return;
    const CollectionItemPtr copy = item->copy();
    // Changed on the copy, so the caller's item keeps its own mark.
    copy->setIsCloud(false);
    // The operation takes the language flag before the country flag, the reverse of this method's
    // parameters. Both are bool, so the compiler would not notice a swap.
    m_manager.runControl().queueOperations({m_manager.collectionOperations().updateInCollectionOperationForItem(copy, languageData, countryData)});
}

bool ItemRequests::updateMovieUserSelectedImageForMovieItem(const CollectionItemPtr &movie,
                                                            const PosterModel &poster, const QString &pictureType,
                                                            std::function<void()> completion)
{
    // Movies and series share one path; they differ in the log text and in the member function
    // that makes the operation.
    return requestPosterChoice(movie, poster, pictureType, std::move(completion), "Can't update movie user selected image",
                        &CollectionOperations::updateMovieUserSelectedImageOperationForMovieItem);
}

bool ItemRequests::updateSerieUserSelectedImage(const CollectionItemPtr &serie, const PosterModel &poster,
                                                const QString &pictureType, std::function<void()> completion)
{
    return requestPosterChoice(serie, poster, pictureType, std::move(completion), "Can't update serie user selected image",
                        &CollectionOperations::updateSerieUserSelectedImageOperation);
}

// Makes and queues the operation for a chosen poster. On a false return nothing was queued and the
// completion is not called, so the caller must handle the refusal itself.
bool ItemRequests::requestPosterChoice(const CollectionItemPtr &item, const PosterModel &poster,
                                       const QString &pictureType, std::function<void()> completion,
                                       const char *refusal, PosterOperationFactory factory)
{
    // The picture type and the poster's id are needed as well as the title's id. Whether the title
    // is stored in the database is not tested here.
    if (!item || item->serviceId().isEmpty() || pictureType.isEmpty() || poster.serviceID().isEmpty()) {
        platform::logLine(QString::fromLatin1(refusal));
        return false;
    }
    if (m_manager.checkIsSynchronizingStatus(false))
        return false;
    // Calls the factory through its member pointer, on the manager's collection operations.
    const auto operation = (m_manager.collectionOperations().*factory)(item->copy(), poster, pictureType);
    // Attached before queueing, because a queued operation might finish before the block is set.
    completeOnMainWhenFinished(operation, std::move(completion));
    m_manager.runControl().queueOperations({operation});
    return true;
}

// Adds the movies a disc title refers to when the catalogue lacks them. They come from two places:
// the disc's own movie id and its list of child movies.
void ItemRequests::addToCollectionConnectedMovieItemForDiscItem(const CollectionItemPtr &disc)
{
    if (!disc)
        return;
    const QString movieId = disc->value(QStringLiteral("movie_item_id_on_server")).toString();
    const QVariantList childMovies = disc->value(QStringLiteral("disc_item_child_movie_items")).toList();
    // A disc without connected movies is an ordinary case and is left without a log line.
    if (movieId.isEmpty() && childMovies.isEmpty())
        return;

    CollectionItemList candidates;
    if (!movieId.isEmpty())
        candidates.append(MovieItem::movieItemWithServiceId(movieId));
    for (const QVariant &child : childMovies) {
        const QString id = child.toMap().value(QStringLiteral("id_on_server")).toString();
        // A child entry without an id cannot be looked up or requested, so it is passed over.
        if (!id.isEmpty())
            candidates.append(MovieItem::movieItemWithServiceId(id));
    }
    CollectionItemList missing;
    for (const CollectionItemPtr &movie : std::as_const(candidates)) {
        // Movies already held need no request. With three candidates of which one is stored, two
        // operations are queued.
        if (!movie->isInDatabase())
            missing.append(movie);
    }
    if (missing.isEmpty()) {
        platform::logLine(QStringLiteral("Connected movies already in database."));
        return;
    }
    // Asked silently, with true, where the requests above pass false: a refusal here goes to the
    // log.
    if (m_manager.checkIsSynchronizingStatus(true)) {
        platform::logLine(QStringLiteral("Database should be synchronized to add connected movie item."));
        return;
    }
    // The operations share this one copy of the disc, while each gets its own copy of its movie.
    const CollectionItemPtr discCopy = disc->copy();
    QList<std::shared_ptr<FVNetworkOperation>> operations;
    for (const CollectionItemPtr &movie : std::as_const(missing))
        operations.append(m_manager.databaseOperations().addToCollectionOperationForMovieItem(movie->copy(), discCopy));
    m_manager.runControl().queueOperations(operations);
}

// Once a completion is given, each path leads to it: a refusal calls it with an error, and a
// queued upload calls it when the operation has finished.
void ItemRequests::uploadPersonalTitleDataAndCovers(const CollectionItemPtr &item, const QImage &evidenceImage,
                                                    const std::optional<QString> &userMessage,
                                                    PersonalTitleCompletion completion)
{
    // Read before the null test because the refusal reports it too; a null item gives an empty id.
    const QString serviceId = item ? item->serviceId() : QString();
    // Delivers on the main queue like a finished upload, so the caller's completion has one thread
    // to deal with.
    const auto refuse = [&](const platform::Error &error) {
        if (completion)
            platform::DispatchQueue::main().async([completion, error, serviceId] { completion(error, serviceId); });
    };
    if (!isStoredWithServiceId(item)) {
        platform::logLine(QStringLiteral("Can't upload personalTitleData ")
                          + (item ? QStringLiteral("%1(%2)").arg(item->className(), item->serviceId())
                                  : QStringLiteral("(null)")));
        // An unsuitable title and a busy synchroniser carry different errors, so the caller can
        // tell a request that will not work from one to try again later.
        refuse(platform::Error(FVNetworkManager::errorDomain, FVNetworkManager::notQueuedErrorCode,
                               QStringLiteral("Can't upload personalTitleData")));
        return;
    }
    if (m_manager.checkIsSynchronizingStatus(false)) {
        refuse(FVNetworkManager::busyError());
        return;
    }
    // What the stop reported; an operation cancelled before it ran reports nothing.
    struct Outcome {
        // The stop report writes the outcome and the completion reads it, possibly on different
        // threads.
        std::mutex mutex;
        // Replaced by the stop report: a successful upload sets it to no error, while an operation
        // that reports nothing leaves the cancelled error for the completion.
        std::optional<platform::Error> error = FVNetworkManager::cancelledError();
        QString serviceId;
    };
    // Shared by the two callbacks, because both run after this method has returned.
    const auto outcome = std::make_shared<Outcome>();
    outcome->serviceId = serviceId;
    const auto operation = m_manager.collectionOperations().uploadPersonalTitleDataOperationForItem(
        item->copy(), evidenceImage, userMessage,
        [outcome](const std::optional<platform::Error> &error, const QString &id) {
            std::lock_guard lock(outcome->mutex);
            outcome->error = error;
            outcome->serviceId = id;
        });
    if (completion) {
        // Runs after the operation has finished, when the stop report has already had its chance
        // to write.
        completeOnMainWhenFinished(operation, [completion = std::move(completion), outcome] {
            std::optional<platform::Error> error;
            QString id;
            {
                // Both values are copied under the lock and the completion is called after its
                // release, so the caller's code does not run while the mutex is held.
                std::lock_guard lock(outcome->mutex);
                error = outcome->error;
                id = outcome->serviceId;
            }
            completion(error, id);
        });
    }
    m_manager.runControl().queueOperations({operation});
}
