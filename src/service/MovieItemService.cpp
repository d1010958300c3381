/*
 * Exchanges a movie's data with the service: loading, adding to and removing from the collection,
 * uploading personal data and contributing corrections. The methods choose commands and
 * parameters, while RecordService does the shared work of sending, checking and saving.
 * loadDataFromServer fills the item from one reply and may ask a second time for an inherited
 * cover. The two add methods put missing defaults on the item, send the request, load the result
 * back, save it and record the synchronisation date last. A failing step returns its error at
 * once, so the steps after it do not run.
 */
#include "model/MovieItem.h"

#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/PersonalDataUpload.h"
#include "service/MainXMLParser.h"
#include "service/RecordContribution.h"
#include "service/RecordService.h"
#include "service/XMLDocument.h"
#include "settings/SyncSettings.h"
#include "settings/TitleDefaultsSettings.h"

namespace {

using RS = RecordService;

// The parameter name under which the movie's service id is sent, not an id itself. The uploaded
// XML documents use the separate spelling "MovieID".
const QString movieId = QStringLiteral("movieid");

// Options for a movie that has just entered the collection. The cover size is read from the
// settings on each call, so a changed setting counts from the next load.
QVariantMap fullLoadOptions()
{
    return {{RS::loadDataKey, true},
            {RS::loadPersonalKey, true},
            {RS::loadFrontCoverKey, SyncSettings::shared().synchronizationCoverSize()}};
}

} // namespace

platform::Result<bool> MovieItem::isOutOfDateWithError()
{
    return RS::isOutOfDate(*this, QStringLiteral("CheckMovieDates"), RS::idAndLocale(movieId, *this),
                           RS::titleChangeStamps);
}

// Works out from the options which parts are wanted, picks one command that covers them, and
// writes the reply into this item. It changes the item in memory and has no save step of its own;
// the callers here store the result through RecordService.
platform::Status MovieItem::loadDataFromServer(const QVariantMap &options, LoadDataSource source)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    const RS::LoadOptions o = RS::LoadOptions::read(options);
    const bool personal = o.personal || o.hash; // a hash check always reads the personal part
    // A front value of -1 means that no cover is wanted. With nothing else wanted either, the call
    // succeeds without a request.
    if (o.front == -1 && !o.urls && !o.data && !personal)
        return {};
    // A hash check counts as a cover request even when front is -1, and a cover request in turn
    // needs the cover URLs.
    const bool covers = o.front != -1 || o.hash;
    const bool coverURLs = covers || o.urls;

    // The combined command is the default, and the two narrower ones are used when a single part
    // is enough. Personal data alone gives LoadMoviePersonalData, and a cover alone gives
    // LoadMoviePoster. A hash check alone sets both personal and covers, so it stays with the
    // combined command.
    QString command = QStringLiteral("LoadMovieWithPersonalData");
    if (personal && !o.data && !o.urls && !covers)
        command = QStringLiteral("LoadMoviePersonalData");
    else if (coverURLs && !o.data && !personal)
        command = QStringLiteral("LoadMoviePoster");

    // Read before the reply is written into the item, so that loadPosterIfAsked gets the hash from
    // before this load.
    const QVariant oldHash = value(QStringLiteral("_posterHash"));
    QVariantMap params = RS::idAndLocale(movieId, *this);
    params.insert(QStringLiteral("loadtype"), loadDataSourceDescription(int(source)));
    auto document = RS::sendForDocument(command, params);
    if (!document)
        return document.error();
    if (auto status = document.value().fillMovieItem(*this, o.data, personal, coverURLs); !status)
        return status;

    // A movie without a poster of its own shows the cover it inherits from a disc title.
    if (o.front != -1 && coverURLs && !value(QStringLiteral("_posterHash")).isValid()) {
        auto inherited = RS::send(QStringLiteral("LoadMovieInheritedCover"),
                                  {{movieId, serviceId()}, {QStringLiteral("languagecode"), serviceLanguageCode()}});
        if (!inherited)
            return inherited.error();
        const QVariantMap cover = inherited.value().toMap();
        QVariantMap d = data();
        // Handles the four cover sizes 0 to 3. A size without a URL in the reply loses its key, so
        // no address from an earlier load stays behind.
        for (qint64 size = 0; size <= 3; ++size) {
            const QString key = keyForCoverSize(size, true);
            const QString url = cover.value(key).toString();
            if (url.isEmpty())
                d.remove(key);
            else
                d.insert(key, url);
        }
        // The changes were made on a local map, so they reach the item only through this call.
        setData(d);
    }

    return covers ? RS::loadPosterIfAsked(*this, o, oldHash) : platform::Status();
}

// Fills in the default group, collection number and type where the item has no value yet, then
// posts the personal data as a document. The defaults must be set before the document is built
// from the item, or the upload would lack them.
platform::Status MovieItem::addToCollection()
{
    RS::assertOffMainThread();
    auto &settings = TitleDefaultsSettings::shared();
    if (!value(QStringLiteral("group_name_internal")).isValid() && !settings.movieItemDefaultGroup().isEmpty())
        setGroupNameInternal(settings.movieItemDefaultGroup());
    // Continues after the highest number in the local database: with 41 as the maximum, the movie
    // gets 42.
    if (!value(QStringLiteral("_collection_num")).isValid())
        setCollectionNumber(VOVovazuduZeridav::sharedManager().getMaxCollectionNumber() + 1);
    if (!value(QStringLiteral("_type")).isValid() && !settings.addItemStoreType().isEmpty())
        setConclusiveType(settings.addItemStoreType());
    const QByteArray document = PersonalDataUpload::personalDataXMLRepWithServiceId(
        personalDataToUpload(std::nullopt), serviceId(), QStringLiteral("MovieID"));

    auto reply = RS::post(QStringLiteral("PostAddMovieToUserCollectionExtended"), RS::idAndLocale(movieId, *this),
                          document);
    if (!reply)
        return reply.error();
    if (auto status = RS::reloadAndSave(*this, fullLoadOptions(), LoadDataSource::AddTitle); !status)
        return status;
    // Stored only after the reload and save have succeeded. After a failure there, the recorded
    // date stays as it was.
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

// Adds the movies that belong to a disc title. The reply names them by id, possibly more than one,
// and they are loaded as new items; this item supplies the request parameters, language and
// country. If either service id is empty, nothing is sent and the call still reports success.
platform::Status MovieItem::addToCollectionFromConnectedDiscItem(const DiscItem &disc)
{
    RS::assertOffMainThread();
    if (serviceId().isEmpty() || disc.serviceId().isEmpty())
        return {};
    const QString defaultGroup = TitleDefaultsSettings::shared().movieItemDefaultGroup();
    if (!value(QStringLiteral("group_name_internal")).isValid() && !defaultGroup.isEmpty())
        setGroupNameInternal(defaultGroup);
    QVariantMap params = RS::idAndLocale(movieId, *this);
    params.insert(QStringLiteral("titleid"), disc.serviceId());
    // Checked again because the default group may have been set just above.
    if (value(QStringLiteral("group_name_internal")).isValid())
        params.insert(QStringLiteral("group"), groupNameInternal());
    auto reply = RS::send(QStringLiteral("AddMovieFromDiscTitleToUser"), params);
    if (!reply)
        return reply.error();
    auto ids = RS::replyIds(reply.value(), QStringLiteral("MoviesList"));
    if (!ids)
        return ids.error();

    // Every movie is loaded before the one short transaction that stores them all, so no
    // transaction waits on the network.
    CollectionItemList movies;
    for (const QString &id : ids.value()) {
        auto movie = movieItemWithServiceId(id);
        // Language and country are set before loading, because the new item's own request takes
        // its locale from the item.
        movie->setDataValue(serviceLanguageCode(), QStringLiteral("language"));
        movie->setDataValue(serviceCountryCountryName(), QStringLiteral("country_country_name"));
        // One failed load ends the call before writeAll, so none of the movies is stored, although
        // the service has already accepted the add.
        if (auto status = movie->loadDataFromServer(fullLoadOptions(), LoadDataSource::AddTitle); !status)
            return status;
        movies.append(movie);
    }
    if (auto status = RS::writeAll({}, movies); !status)
        return status;
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

platform::Status MovieItem::removeFromCollection()
{
    RS::assertOffMainThread();
    return RS::removeOwnedTitle(*this,
                                {movieId, QStringLiteral("RemoveMovieFromUserCollection"),
                                 QStringLiteral("MoviesList")},
                                {{RS::loadPersonalKey, true}});
}

// Uploads in two stages: first the personal part, then the watched events, which have their own
// add and remove commands. The outcome filled by the first stage is handed to the second, so their
// order is fixed, and an error in the first leaves the events unsent.
platform::Status MovieItem::uploadPersonalDataKeys(const std::optional<QStringList> &keys)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    RS::UploadOutcome outcome;
    if (auto status = RS::uploadPersonalPart(*this, keys, {RS::watchedEventsKey},
                                             {movieId, QStringLiteral("ChangeMovieCollectionNumber"),
                                              QStringLiteral("PostChangeMovieInCollectionExtended"),
                                              QStringLiteral("MovieID")},
                                             outcome);
        !status)
        return status;
    return RS::uploadWatchedEventsAndFinish(
        *this, keys, [this] { return movieItemWithServiceId(serviceId()); },
        {movieId, QStringLiteral("AddMovieWatched"), QStringLiteral("RemoveMovieWatched")}, outcome);
}

platform::Status MovieItem::updateCountry(bool country, bool andLanguage)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    return RS::changeCountryAndLanguage(
        *this, country, andLanguage,
        {movieId, QStringLiteral("ChangeMovieLanguage"), QStringLiteral("ChangeMovieCountry")});
}

// Returns the service's reply as it came, without interpreting it or changing this item.
platform::Result<QVariant> MovieItem::loadCollectionItemsInFriendCollection()
{
    RS::assertOffMainThread();
    return RS::send(QStringLiteral("GetMovieStatusOfFriends"), {{movieId, serviceId()}});
}

// Sends the chosen fields first, while the item still holds the user's values. Only then is the
// item read back from the database and its general data reloaded and saved; reading it back
// earlier could replace the values to be sent.
platform::Status MovieItem::contributeDataKeys(const QStringList &keys, const std::optional<QString> &userMessage)
{
    if (auto reply = RecordContribution::sendDocument(*this, keys, userMessage,
                                                      QStringLiteral("AddMovieMissingDataExtended"),
                                                      RS::idAndLocale(movieId, *this));
        !reply)
        return reply.error();
    if (auto status = loadFromDatabase(); !status)
        return status;
    return RS::reloadAndSave(*this, {{RS::loadDataKey, true}}, LoadDataSource::Contribution);
}

// Only the front cover is sent for a movie; the other two images are ignored.
ContributionResponseModel MovieItem::contributeFrontCover(const QImage &frontCover, const QImage &, const QImage &,
                                                          const QVariantMap &params)
{
    return RecordContribution::contributeImage(*this, QStringLiteral("ContributeMovieImage"), frontCover, params);
}
