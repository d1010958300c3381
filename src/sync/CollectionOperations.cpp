/*
 * Builds operations that each change one title on the service; making one does no work yet, since
 * the work sits in a function that runs later. Most of these functions go through
 * makeItemOperation and describe their work as a chain of steps, where a failed status keeps the
 * later steps from running, followed by a finish that reports the operation's type. The finish
 * bodies raise the manager's shared dbChanged flag when the collection list is affected, and turn
 * the record back into a fault so that its values are read afresh. The flag is only raised here,
 * never lowered.
 */
#include "sync/CollectionOperations.h"

#include "contribution/ContributionResponseModel.h"
#include "contribution/UserCreatedTitleUpload.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "service/APIRequest.h"
#include "service/PosterModel.h"
#include "service/RecordService.h"
#include "settings/ConfConstants.h"
#include "settings/SyncSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/ContributionOperationRun.h"
#include "sync/FVNetworkOperation.h"
#include "sync/ItemOperationRun.h"
#include "sync/PendingPersonalUploads.h"

#include <QSet>

// The operations that change the user's collection on the service for one stored item.

namespace {

// Personal-data keys shown in the collection list, and those its filters read.
const QSet<QString> personalDisplayKeys = {
    QStringLiteral("group_name_internal"), QStringLiteral("_collection_num"), QStringLiteral("categories"),
    QStringLiteral("_lent_to"), QStringLiteral("_lent_due"), QStringLiteral("_notes"), QStringLiteral("_location"),
    QStringLiteral("_tags"), QStringLiteral("_title"), QStringLiteral("_sort_title"), QStringLiteral("_rating"),
    QStringLiteral("watched_events"), QStringLiteral("_purchase_date"), QStringLiteral("_type"),
    QStringLiteral("_condition"), QStringLiteral("_disc_connected"), QStringLiteral("_only_on_disc_item")};
// Consulted only after personalDisplayKeys gave no match, so "_purchase_place", the one key
// missing there, is what this set really decides.
const QSet<QString> personalFilterKeys = {
    QStringLiteral("watched_events"), QStringLiteral("categories"), QStringLiteral("_condition"),
    QStringLiteral("_location"), QStringLiteral("_purchase_place"), QStringLiteral("_purchase_date"),
    QStringLiteral("_lent_due"), QStringLiteral("_notes"), QStringLiteral("_tags"), QStringLiteral("_rating"),
    QStringLiteral("_type")};

// Contributed fields shown in the collection list, and those its filters read.
const QSet<QString> contributionDisplayKeys = {
    QStringLiteral("production_year"), QStringLiteral("genres"), QStringLiteral("running_time"),
    QStringLiteral("release_date"), QStringLiteral("country_release_date"), QStringLiteral("media_type"),
    QStringLiteral("parental_rating"), QStringLiteral("country_parental_rating")};
// Holds all the contributed display keys and more. The extra ones, such as "studios", matter only
// while a filter or the parental control is active.
const QSet<QString> contributionFilterKeys = {
    QStringLiteral("media_type"), QStringLiteral("digital_copies"), QStringLiteral("region_codes"),
    QStringLiteral("high_dynamic_ranges"), QStringLiteral("genres"), QStringLiteral("parental_rating"),
    QStringLiteral("country_parental_rating"), QStringLiteral("running_time"), QStringLiteral("production_year"),
    QStringLiteral("release_date"), QStringLiteral("country_release_date"), QStringLiteral("studios"),
    QStringLiteral("video_standard"), QStringLiteral("mastered_in_4K"), QStringLiteral("is3D"),
    QStringLiteral("aspect_ratio"), QStringLiteral("production_companies"), QStringLiteral("spoken_languages"),
    QStringLiteral("budget"), QStringLiteral("revenue"), QStringLiteral("cover_type")};

// Keys are compared exactly, including case. An empty key list gives false.
bool holdsAny(const QStringList &keys, const QSet<QString> &set)
{
    for (const QString &key : keys) {
        if (set.contains(key))
            return true;
    }
    return false;
}

// Whether the collection list depends on filtered fields right now.
bool collectionIsFilteredOrParental()
{
    // The state is read at each call, so an operation sees the filters in force when it finishes,
    // not those at the time it was made. Missing and empty filters both count as unfiltered, and a
    // parental control that is not deactivated counts like a filter.
    auto &db = VOVovazuduZeridav::sharedManager();
    const auto filters = db.collectionList().collectionContentFilters();
    return (filters && !filters->isEmpty()) || !db.parental().parentalDeactivated();
}

// A null pointer gives false here, as for any other kind of item.
bool isEpisode(const CollectionItemPtr &item)
{
    return std::dynamic_pointer_cast<EpisodeItem>(item) != nullptr;
}

// The first field is the type reported when a run fails or is cancelled. Most operations pass
// their own type, so a waiting screen hears the end either way; contributions pass None instead.
ItemOperationRun::FailureEnd failureEndOfType(FVNetworkOperationType type)
{
    return {quint64(type), false, true};
}

// Offline items fail before the state check; others must be on a synchronised device. False
// when the run has already ended.
bool offlineAndStateChecks(ItemOperationRun &run, const CollectionItemPtr &item)
{
    if (item->isOffline()) {
        run.fail(FVNetworkManager::offlineError());
        return true;
    }
    return run.checkSyncState();
}

} // namespace

std::shared_ptr<FVNetworkOperation> CollectionOperations::removeFromCollectionOperationForItem(const CollectionItemPtr &item)
{
    // Reported with its own type throughout, so screens waiting for a removal hear its end.
    constexpr auto type = FVNetworkOperationType::RemoveFromCollection;
    return makeItemOperation(m_manager, item->serviceId(), type, failureEndOfType(type),
                             [this, item](ItemOperationRun &run) {
        // Only the synchronisation state is checked before a removal.
        if (!run.checkSyncState())
            return;
        run.step([&] {
            // A missing local row must not stop the removal on the service.
            (void)item->loadFromDatabase();
            return platform::Status();
        });
        run.step([&] { return item->removeFromCollection(); });
        // The box set steps come after the removal, so that they work out their values from the
        // collection as it is without this title.
        run.step([&] { return item->updateIsBoxSetValueIfNeeded(); });
        run.step([&] { return item->updateIsBoxSetParentInCollectionIfNeeded(); });
        run.finish(quint64(type), [&](QString &) {
            // Local leftovers go only in the finish, once the service has accepted the removal; a
            // failed removal keeps the downloads.
            RecordService::deleteDownloads(item->serviceId());
            // Removing an episode does not raise the flag, whereas removing any other kind of
            // title does.
            if (!isEpisode(item))
                m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::uploadToCollectionPersonalDataOperationForItem(
    const CollectionItemPtr &item, const std::optional<QStringList> &keys)
{
    constexpr auto type = FVNetworkOperationType::UploadPersonalData;
    return makeItemOperation(m_manager, item->serviceId(), type, failureEndOfType(type),
                             [this, item, keys](ItemOperationRun &run) {
        // Until the service confirms it, a synchronisation must not read this title's personal
        // data over the edit (episodes go with their series).
        const bool tracked = !isEpisode(item) && !item->isOffline();
        // The mark is set when the operation runs, not when it is made, and before the upload
        // begins, so there is no gap in which a synchronisation could overwrite the edit.
        if (tracked)
            PendingPersonalUploads::mark(*item);
        if (!offlineAndStateChecks(run, item))
            return;
        run.step([&] { return item->uploadPersonalDataKeys(keys); });
        if (tracked)
            run.step([&] {
                // Clearing is a step of its own behind the upload. If the upload fails this step
                // is not reached, and the mark goes on protecting the edit.
                PendingPersonalUploads::clear(*item);
                return platform::Status();
            });
        // Reads the stored record again after the upload, so the box set steps below work on its
        // current values.
        run.step([&] { return item->loadFromDatabase(); });
        run.step([&] { return item->updateIsBoxSetValueIfNeeded(); });
        run.step([&] { return item->updateIsBoxSetParentInCollectionIfNeeded(); });
        run.finish(quint64(type), [&](QString &) {
            if (!isEpisode(item)) {
                // No key list means that no particular fields were named, so the list is taken as
                // affected without looking further.
                if (!keys)
                    m_manager.runValues().setDbChanged(true);
                // A displayed key always affects the list: "_title" raises the flag whatever
                // filters are set.
                if (!m_manager.runValues().dbChanged() && keys && holdsAny(*keys, personalDisplayKeys))
                    m_manager.runValues().setDbChanged(true);
                // A key used only by filters counts just while the list is filtered:
                // "_purchase_place" alone raises the flag with a filter set, and leaves it as it
                // is without one. The flag is tested first, which spares the key search and the
                // filter lookup when it is already up.
                if (!m_manager.runValues().dbChanged() && keys && holdsAny(*keys, personalFilterKeys)
                    && collectionIsFilteredOrParental())
                    m_manager.runValues().setDbChanged(true);
            }
            item->turnIntoFaultHard(true);
        });
    });
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::contributeToCollectionDataOperationForItem(
    const CollectionItemPtr &item, const QStringList &keys, const std::optional<QString> &userMessage)
{
    // Failures and cancellations report 0, success 9: the contribution screens wait for both.
    constexpr auto type = FVNetworkOperationType::ContributeData;
    // The failure end carries None while the finish uses the operation's own type, so a listener
    // can tell the two apart by type alone.
    return makeItemOperation(m_manager, item->serviceId(), type, failureEndOfType(FVNetworkOperationType::None),
                             [this, item, keys, userMessage](ItemOperationRun &run) {
        if (!offlineAndStateChecks(run, item))
            return;
        run.step([&] { return item->contributeDataKeys(keys, userMessage); });
        run.finish(quint64(type), [&](QString &) {
            // Contributed "genres" raise the flag in any case, "studios" only through the filter
            // test below. Unlike the personal data upload, episodes are not exempt here.
            if (holdsAny(keys, contributionDisplayKeys))
                m_manager.runValues().setDbChanged(true);
            if (!m_manager.runValues().dbChanged() && holdsAny(keys, contributionFilterKeys) && collectionIsFilteredOrParental())
                m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::contributeToCollectionCoversOperationForItem(
    const CollectionItemPtr &item, const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
    const QVariantMap &params)
{
    // This body does not capture the object, as contributed covers leave dbChanged alone. The
    // images are captured by value, which is cheap because QImage shares its pixels until one copy
    // is changed.
    constexpr auto type = FVNetworkOperationType::ContributeCovers;
    return makeItemOperation(m_manager, item->serviceId(), type, failureEndOfType(FVNetworkOperationType::None),
                             [item, frontCover, backCover, evidenceImage, params](ItemOperationRun &run) {
        if (!offlineAndStateChecks(run, item))
            return;
        // Carries the service's message from the step to the finish. Both capture it by reference,
        // so it has to be declared outside them.
        QString conclusiveMessage;
        run.step([&]() -> platform::Status {
            // The answer is a model rather than a status, so an error inside it has to be returned
            // explicitly; otherwise the run would finish as a success.
            const ContributionResponseModel answer = item->contributeFrontCover(frontCover, backCover, evidenceImage, params);
            if (answer.error())
                return *answer.error();
            conclusiveMessage = answer.conclusiveMessage();
            return {};
        });
        // The message parameter is how a finish body passes text on with the end of the operation;
        // the other operations here leave it unused.
        run.finish(quint64(type), [&](QString &message) {
            item->turnIntoFaultHard(true);
            message = conclusiveMessage;
        });
    });
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::updateInCollectionOperationForItem(const CollectionItemPtr &item,
                                                                                        bool languageData,
                                                                                        bool countryData)
{
    constexpr auto type = FVNetworkOperationType::UpdateCountryAndLanguage;
    return makeItemOperation(m_manager, item->serviceId(), type, failureEndOfType(type),
                             [this, item, languageData, countryData](ItemOperationRun &run) {
        if (!offlineAndStateChecks(run, item))
            return;
        bool inDatabase = false;
        // The order of the two flags is reversed between the functions: this operation takes
        // language first, updateCountry takes country first. Both are bool, so the compiler would
        // not notice a swap.
        run.step([&] { return item->updateCountry(countryData, languageData); });
        run.step([&] {
            // A title that is not stored is no failure: the step then returns an ok status and
            // only the reload is left out. The answer is kept for the finish.
            inDatabase = item->isInDatabase();
            return inDatabase ? item->loadFromDatabase() : platform::Status();
        });
        run.finish(quint64(type), [&](QString &) {
            // Only new language data of a stored title raises the flag. A change of country alone,
            // or one for a title outside the database, does not.
            if (languageData && inDatabase)
                m_manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    });
}

namespace {

// What differs between movies and series when a poster is chosen: the two request names, and
// whether a season goes along. Callers fill it by position, remove before set, so swapping the
// names would invert the choice.
struct PosterCommands {
    QString removeCommand;
    QString setCommand;
    bool withSeason = false;
};

// The poster choice: the user's current choice is dropped, any other poster becomes it; then the
// personal data and front cover are reloaded and stored.
std::function<void(ItemOperationRun &)> choosePosterBody(FVNetworkManager &manager, const CollectionItemPtr &item,
                                                         const PosterModel &poster, const QString &pictureType,
                                                         FVNetworkOperationType type, const PosterCommands &commands)
{
    // The returned function runs after this one has returned, so its arguments are captured by
    // value. The manager is the exception: it is held by reference and must outlive the operation.
    return [&manager, item, poster, pictureType, type, commands](ItemOperationRun &run) {
        if (!offlineAndStateChecks(run, item))
            return;
        run.step([&]() -> platform::Status {
            QVariantMap params{{QStringLiteral("elementid"), item->serviceId()},
                               {QStringLiteral("picturetype"), pictureType}};
            // The image id is sent only when a poster is being set. Dropping the current choice
            // needs just the title and the picture type.
            if (!poster.userSelected())
                params.insert(QStringLiteral("imageid"), poster.serviceID());
            // Only the series commands carry a season, and it is the constant for an empty number
            // rather than a real season.
            if (commands.withSeason)
                params.insert(QStringLiteral("season"), ConfConstants::serviceEmptyNumberConstant);
            // The same flag that left out the image id picks the command, so the two have to stay
            // in step: a user-selected poster is removed, another one is set.
            const auto reply = APIRequest::synchronousRequestWithCmd(
                poster.userSelected() ? commands.removeCommand : commands.setCommand, params, true);
            // Only success or failure of the reply is used. The new picture comes from the reload
            // in the next step.
            return reply ? platform::Status() : platform::Status(reply.error());
        });
        // Has to follow the command, since the service can return the new choice only after it has
        // been made. The cover size is read when the step runs, so a setting changed in the
        // meantime is respected.
        run.step([&] {
            const QVariantMap options{
                {RecordService::loadPersonalKey, true},
                {RecordService::loadFrontCoverKey, SyncSettings::shared().synchronizationCoverSize()}};
            return item->loadDataFromServer(options, LoadDataSource::UserSelectedImage);
        });
        // Stores what was just loaded. It must come before the finish, where the record is turned
        // into a fault.
        run.step([&] { return item->saveToDatabase(); });
        run.finish(quint64(type), [&](QString &) {
            // A new poster raises the flag without any test of keys or filters.
            manager.runValues().setDbChanged(true);
            item->turnIntoFaultHard(true);
        });
    };
}

} // namespace

std::shared_ptr<FVNetworkOperation> CollectionOperations::updateMovieUserSelectedImageOperationForMovieItem(
    const CollectionItemPtr &movie, const PosterModel &poster, const QString &pictureType)
{
    // Failure and success carry the same type, so a screen waiting for the poster hears both ends.
    const auto type = FVNetworkOperationType::MovieUserSelectedImage;
    return makeItemOperation(m_manager, movie->serviceId(), type, failureEndOfType(type),
                             choosePosterBody(m_manager, movie, poster, pictureType, type,
                                              {QStringLiteral("RemoveMovieUserSelectedImage"),
                                               QStringLiteral("SetMovieUserSelectedImage"), false}));
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::updateSerieUserSelectedImageOperation(const CollectionItemPtr &serie,
                                                                                           const PosterModel &poster,
                                                                                           const QString &pictureType)
{
    // Shares its whole body with the movie variant; only the type, the command names and the
    // season parameter differ.
    const auto type = FVNetworkOperationType::SerieUserSelectedImage;
    return makeItemOperation(m_manager, serie->serviceId(), type, failureEndOfType(type),
                             choosePosterBody(m_manager, serie, poster, pictureType, type,
                                              {QStringLiteral("RemoveTVUserSelectedImage"),
                                               QStringLiteral("SetTVUserSelectedImage"), true}));
}

std::shared_ptr<FVNetworkOperation> CollectionOperations::uploadPersonalTitleDataOperationForItem(
    const CollectionItemPtr &item, const QImage &evidenceImage, const std::optional<QString> &userMessage,
    ContributionOperationRun::StopObserver onStop)
{
    // Callers pass the record they show: a programming error.
    if (!item)
        qFatal("uploadPersonalTitleDataOperationForItem: the operation needs a record");
    // This is the same type that the plain personal data upload reports, so listeners cannot tell
    // the two operations apart by type.
    constexpr auto type = FVNetworkOperationType::UploadPersonalData;
    // The user's own version of a stored title (data, covers, evidence image) goes as personal
    // data of the copy. Only disc titles have one; other kinds send nothing and answer nothing.
    auto work = [item, evidenceImage, userMessage]() -> ContributionOperationRun::Outcome {
        // The default outcome returned for other kinds holds no error, so such an item ends as a
        // success without a request.
        const auto disc = std::dynamic_pointer_cast<DiscItem>(item);
        if (!disc)
            return {};
        const platform::Status uploaded = UserCreatedTitleUpload::uploadAsPersonalData(*disc, evidenceImage, userMessage);
        // The error is filled in only when the upload failed; the second part of the outcome stays
        // empty either way.
        return {uploaded.ok() ? std::nullopt : std::optional<platform::Error>(uploaded.error()), {}};
    };
    // The stop names the title under the id the service gave it.
    return ContributionOperationRun::make(m_manager, item->serviceId(), type, type, std::move(work),
                                          [item] { return item->serviceId(); }, std::move(onStop));
}
