/*
 * Carries out a disc title's dealings with the service: loading, adding, removing, uploading
 * personal data and contributing. Commands go out through RecordService, and the replies to
 * adding, removing and contributing name the series, movies and titles concerned. replyLists
 * splits those ids by kind, the helpers load the records into a toSave list, and RS::writeAll
 * comes last to apply the changes in one go. An error on the way returns before that write,
 * although the service has by then already answered the command.
 */
#include "model/DiscItem.h"

#include "model/MovieItem.h"
#include "model/PersonalDataUpload.h"
#include "model/SerieItem.h"
#include "service/RecordContribution.h"
#include "service/RecordService.h"
#include "service/XMLDocument.h"
#include "settings/SyncSettings.h"
#include "settings/Toolbox.h"
#include "settings/TitleDefaultsSettings.h"

namespace {

using RS = RecordService;

const QString titleId = QStringLiteral("titleid");

// The service ids a reply names, split by the kind of record they belong to.
struct ReplyLists {
    QStringList series;
    QStringList movies;
    QStringList titles;
};

platform::Result<ReplyLists> replyLists(const QVariant &reply)
{
    ReplyLists lists;
    // One unreadable list fails the whole reply. Taken for empty, it would make a record that the
    // service has removed look like one that stays, and removeFromCollection would refresh it.
    for (auto [key, target] : {std::pair{QStringLiteral("TVSeriesList"), &lists.series},
                               std::pair{QStringLiteral("MoviesList"), &lists.movies},
                               std::pair{QStringLiteral("TitleList"), &lists.titles}}) {
        auto ids = RS::replyIds(reply, key);
        if (!ids)
            return ids.error();
        *target = ids.value();
    }
    return lists;
}

// A stored connected record that the reply did not name gets its personal data (and a series
// its episodes) anew.
platform::Status refreshConnected(const CollectionItemPtr &item, bool episodes, LoadDataSource source,
                                  CollectionItemList &toSave)
{
    // A connected record that is not stored here is passed over, and that counts as success.
    if (!item->isInDatabase())
        return {};
    // The service is asked only for personal data and episodes, so the rest of the record, which
    // is saved later through toSave, has to come from the database first.
    if (auto status = item->loadFromDatabase(); !status)
        return status;
    QVariantMap options{{RS::loadPersonalKey, true}};
    if (episodes)
        options.insert(RS::loadEpisodesKey, true);
    if (auto status = item->loadDataFromServer(options, source); !status)
        return status;
    toSave.append(item);
    return {};
}

// A record the reply names, loaded with title and personal data and the front cover at the
// synchronisation size (and what `options` adds), for the transaction that stores them all.
platform::Status loadForStore(const CollectionItemPtr &item, QVariantMap options, LoadDataSource source,
                              CollectionItemList &toSave)
{
    // These keys go in last and so win over the same keys in the caller's options.
    options.insert(RS::loadDataKey, true);
    options.insert(RS::loadPersonalKey, true);
    options.insert(RS::loadFrontCoverKey, SyncSettings::shared().synchronizationCoverSize());
    if (auto status = item->loadDataFromServer(options, source); !status)
        return status;
    toSave.append(item);
    return {};
}

// The series (with their episodes) and the movies of a reply, in the settings' language and
// country.
platform::Status loadListedSeriesAndMovies(const ReplyLists &lists, LoadDataSource source, CollectionItemList &toSave)
{
    for (const QString &id : lists.series) {
        auto serie = SerieItem::serieWithServiceId(id);
        RS::applySettingsLanguageAndCountry(*serie);
        if (auto status = loadForStore(serie, {{RS::loadEpisodesKey, true}}, source, toSave); !status)
            return status;
    }
    for (const QString &id : lists.movies) {
        auto movie = MovieItem::movieItemWithServiceId(id);
        RS::applySettingsLanguageAndCountry(*movie);
        if (auto status = loadForStore(movie, {}, source, toSave); !status)
            return status;
    }
    return {};
}

// The stored series a disc title works as gets its personal data and episodes anew when the
// reply did not name it.
platform::Status refreshWorkingSeries(const DiscItem &disc, const ReplyLists &lists, LoadDataSource source,
                                      CollectionItemList &toSave)
{
    // Nothing is done for a disc without a series id, for one that does not work as a series, and
    // for a series the reply names: loadListedSeriesAndMovies has already loaded that one, and it
    // would land in toSave twice.
    if (disc.tvSerieId().isEmpty() || !disc.workAsTvseries() || lists.series.contains(disc.tvSerieId()))
        return {};
    return refreshConnected(SerieItem::serieWithServiceId(disc.tvSerieId()), true, source, toSave);
}

} // namespace

platform::Result<bool> DiscItem::isOutOfDateWithError()
{
    return RS::isOutOfDate(*this, QStringLiteral("CheckDiscTitleDates"), {{titleId, serviceId()}},
                           {QStringLiteral("data_changed"), QStringLiteral("covers_changed")});
}

platform::Status DiscItem::loadDataFromServer(const QVariantMap &options, LoadDataSource source)
{
    // The requests below block the thread they run on, so the main thread must stay out.
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    // A size of -1 asks for no cover on disc titles too.
    const RS::LoadOptions o = RS::LoadOptions::read(options);
    // Any other size, 0 included, counts as a wanted cover. When no part at all is wanted, the
    // method succeeds without a request.
    const bool covers = o.front != -1 || o.back != -1;
    if (!o.data && !o.personal && !covers && !o.urls)
        return {};
    // The combined command is the general case; the narrow ones apply when a single kind is
    // wanted. Personal data alone uses LoadDiscTitlePersonalData, covers or their addresses alone
    // use LoadDiscTitleCovers, and a mix such as personal data with a front cover stays with the
    // combined command, as does title data alone.
    QString command = QStringLiteral("LoadDiscTitleAndPersonalDataById");
    if (o.personal && !o.data && !covers && !o.urls)
        command = QStringLiteral("LoadDiscTitlePersonalData");
    else if ((covers || o.urls) && !o.data && !o.personal)
        command = QStringLiteral("LoadDiscTitleCovers");

    auto document = RS::sendForDocument(command, {{titleId, serviceId()},
                                                  {QStringLiteral("loadtype"), loadDataSourceDescription(int(source))}});
    if (!document)
        return document.error();
    // The last switch is on for a wanted cover even if the options did not ask for addresses:
    // downloadCover is handed only the record, a size and a side, so the record must know where
    // its covers are.
    if (auto status = document.value().fillDiscTitle(*this, o.data, o.personal, o.urls || covers); !status)
        return status;
    // A failed front cover ends the load before the back cover is tried. What fillDiscTitle has
    // set by then stays in this object, so an error does not mean that the record is unchanged.
    if (o.front != -1)
        if (auto status = RS::downloadCover(*this, o.front, true); !status)
            return status;
    if (o.back != -1)
        if (auto status = RS::downloadCover(*this, o.back, false); !status)
            return status;
    return {};
}

platform::Status DiscItem::addToCollection()
{
    RS::assertOffMainThread();
    auto &settings = SyncSettings::shared();
    QVariantMap params{{titleId, serviceId()}, {QStringLiteral("addmovies"), QStringLiteral("true")}};
    RS::addSettingsLanguageAndCountry(params);
    // Without a key list the upload is not narrowed to certain fields. The defaults below go into
    // this local map, not into the record.
    QVariantMap upload = personalDataToUpload(std::nullopt);
    // Disc titles take no default store type.
    RS::addUploadDefaults(upload, TitleDefaultsSettings::shared().discItemDefaultGroup(), QString());
    const QByteArray document =
        PersonalDataUpload::personalDataXMLRepWithServiceId(upload, serviceId(), QStringLiteral("TitleID"));

    auto reply = RS::post(QStringLiteral("PostAddTitleToCollectionExtended"), params, document);
    if (!reply)
        return reply.error();
    auto lists = replyLists(reply.value());
    if (!lists)
        return lists.error();

    // Everything the reply names is loaded first; one short transaction then stores it all, so
    // no transaction waits on the network and a failed load stores nothing.
    CollectionItemList toSave;
    if (auto status = loadListedSeriesAndMovies(lists.value(), LoadDataSource::AddTitle, toSave); !status)
        return status;
    // Titles get their back cover too, while series and movies come with the front one only. The
    // records stored are those made from the reply's ids; this object itself is not put into
    // toSave.
    for (const QString &id : lists.value().titles)
        if (auto status = loadForStore(discTitleWithServiceId(id),
                                       {{RS::loadBackCoverKey, settings.synchronizationCoverSize()}},
                                       LoadDataSource::AddTitle, toSave);
            !status)
            return status;
    if (auto status = refreshWorkingSeries(*this, lists.value(), LoadDataSource::AddTitle, toSave); !status)
        return status;

    if (auto status = RS::writeAll({}, toSave); !status)
        return status;
    // The date comes after the successful write. Stored earlier, it would vouch for records that a
    // failed transaction had not saved.
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

platform::Status DiscItem::removeFromCollection()
{
    RS::assertOffMainThread();
    auto reply = RS::send(QStringLiteral("RemoveTitleFromCollection"),
                          {{titleId, serviceId()}, {QStringLiteral("removemovies"), QStringLiteral("true")}});
    if (!reply)
        return reply.error();
    auto lists = replyLists(reply.value());
    if (!lists)
        return lists.error();

    CollectionItemList toRemove;
    for (const QString &id : lists.value().series)
        toRemove.append(SerieItem::serieWithServiceId(id));
    for (const QString &id : lists.value().movies)
        toRemove.append(MovieItem::movieItemWithServiceId(id));
    for (const QString &id : lists.value().titles)
        toRemove.append(discTitleWithServiceId(id));

    // The connected records that stay are refreshed from the service before the transaction.
    CollectionItemList toSave;
    // A series missing from the reply's list stays in the collection, perhaps with fewer episodes,
    // so it is loaded anew. If the list names it, it is already in toRemove and must not be saved
    // in the same transaction.
    if (!tvSerieId().isEmpty() && !lists.value().series.contains(tvSerieId()))
        if (auto status = refreshConnected(SerieItem::serieWithServiceId(tvSerieId()), true,
                                           LoadDataSource::RemoveTitle, toSave);
            !status)
            return status;
    // The movie follows the same rule, without episodes.
    if (!movieItemId().isEmpty() && !lists.value().movies.contains(movieItemId()))
        if (auto status = refreshConnected(MovieItem::movieItemWithServiceId(movieItemId()), false,
                                           LoadDataSource::RemoveTitle, toSave);
            !status)
            return status;

    if (auto status = RS::writeAll(toRemove, toSave); !status)
        return status;
    // Downloads go only once the rows are gone for good.
    for (const QString &id : lists.value().movies + lists.value().titles)
        RS::deleteDownloads(id);
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

platform::Status DiscItem::uploadPersonalDataKeys(const std::optional<QStringList> &keys)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    const QString categoriesKey = QStringLiteral("categories");
    RS::UploadOutcome outcome;
    // Categories and watched events are named apart because they have commands of their own, sent
    // further down. `outcome` is handed from step to step and carries the date stamp along.
    if (auto status = RS::uploadPersonalPart(*this, keys, {categoriesKey, RS::watchedEventsKey},
                                             {titleId, QStringLiteral("ChangeTitleCollectionNumber"),
                                              QStringLiteral("PostChangeTitleInCollectionExtended"),
                                              QStringLiteral("TitleID")},
                                             outcome);
        !status)
        return status;

    // No key list means that all parts are wanted, the categories included.
    if (!keys || keys->contains(categoriesKey)) {
        QStringList names;
        for (const QVariant &entry : value(categoriesKey).toList())
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
        // The names go as one text, such as "Drama|War". It holds the record's whole list, not
        // just what changed.
        auto reply = RS::send(QStringLiteral("ChangeTitleCategories"),
                              {{titleId, serviceId()}, {QStringLiteral("categories"), names.join(QLatin1Char('|'))}});
        if (!reply)
            return reply.error();
        // The date of this reply replaces the one from the step before; a reply without a date
        // leaves the earlier stamp in place.
        if (const QString date = RS::synchronizedDate(reply.value()); !date.isEmpty())
            outcome.stamp = date;
    }

    // A failure in an earlier step has returned by now, so the watched events are not sent and the
    // finishing work is not done after a partly failed upload. The lambda captures `this` and is
    // valid only as long as this object lives.
    return RS::uploadWatchedEventsAndFinish(
        *this, keys, [this] { return discTitleWithServiceId(serviceId()); },
        {titleId, QStringLiteral("AddTitleWatched"), QStringLiteral("RemoveTitleWatched")}, outcome);
}

platform::Result<QVariant> DiscItem::loadCollectionItemsInFriendCollection()
{
    RS::assertOffMainThread();
    // The reply's value is handed on as it came, without touching this record.
    return RS::send(QStringLiteral("GetTitleStatusOfFriends"), {{titleId, serviceId()}});
}

platform::Status DiscItem::contributeDataKeys(const QStringList &keys, const std::optional<QString> &userMessage)
{
    QVariantMap params{{titleId, serviceId()}};
    RS::addSettingsLanguageAndCountry(params);
    // The reply arrives before anything local is read or changed, so a refused contribution leaves
    // the record as it was.
    auto reply = RecordContribution::sendDocument(*this, keys, userMessage,
                                                  QStringLiteral("AddDiscTitleMissingDataExtended"), params);
    if (!reply)
        return reply.error();
    auto lists = replyLists(reply.value());
    if (!lists)
        return lists.error();

    // As for an add: every load first, then one short transaction for all that the reply names.
    if (auto status = loadFromDatabase(); !status)
        return status;
    // Only title data is asked for. The personal data comes from the database read just before, so
    // saving the record below does not depend on what the object held at the call.
    if (auto status = loadDataFromServer({{RS::loadDataKey, true}}, LoadDataSource::Contribution); !status)
        return status;
    // shared_from_this needs an object that a shared pointer already owns; on one created
    // otherwise it throws.
    CollectionItemList toSave{shared_from_this()};
    if (auto status = loadListedSeriesAndMovies(lists.value(), LoadDataSource::Contribution, toSave); !status)
        return status;
    if (auto status = refreshWorkingSeries(*this, lists.value(), LoadDataSource::Contribution, toSave); !status)
        return status;
    return RS::writeAll({}, toSave);
}

ContributionResponseModel DiscItem::contributeFrontCover(const QImage &frontCover, const QImage &backCover,
                                                         const QImage &evidenceImage, const QVariantMap &params)
{
    RS::assertOffMainThread();
    // Both checks run before the loop starts; if both fail, the missing service id is the one
    // reported. Errors travel inside the response model here, as the method returns no Status.
    for (const platform::Status &check : {RS::requireServiceId(*this), RecordContribution::requireFrontCover(frontCover)})
        if (!check.ok())
            return ContributionResponseModel(std::nullopt, std::nullopt, check.error());
    QVariantMap parameters = params;
    parameters.insert(titleId, serviceId());
    for (const auto &[image, parameter] : {std::pair{&frontCover, QStringLiteral("frontcoverfile")},
                                           std::pair{&backCover, QStringLiteral("backcoverfile")},
                                           std::pair{&evidenceImage, QStringLiteral("evidenceimage")}}) {
        // A null back cover or evidence image is simply left out, and its parameter is not sent.
        // The front cover has passed requireFrontCover above.
        if (image->isNull())
            continue;
        // Images go up first and the command then refers to them by file id. A failed upload
        // returns before the command is sent, so the service does not receive a contribution with
        // an image missing.
        auto fileId = RecordContribution::uploadJpeg(*image);
        if (!fileId)
            return ContributionResponseModel(std::nullopt, std::nullopt, fileId.error());
        parameters.insert(parameter, fileId.value());
    }
    auto reply = RS::send(QStringLiteral("ContributeDiscTitleCovers"), parameters);
    if (!reply)
        return ContributionResponseModel(std::nullopt, std::nullopt, reply.error());

    const QVariantMap answer = reply.value().toMap();
    // Points and message stay unset when the reply lacks them, so the caller can tell "not stated"
    // from 0 or an empty text.
    std::optional<qint64> points;
    if (answer.contains(QStringLiteral("Points")))
        points = XMLNode::leadingInteger(answer.value(QStringLiteral("Points")).toString());
    std::optional<QString> message;
    if (answer.contains(QStringLiteral("message")))
        message = answer.value(QStringLiteral("message")).toString();
    std::optional<platform::Error> error;
    // Covers taken over at once come back from the service; those awaiting review do not.
    if (!Toolbox::boolFromServiceString(answer.value(QStringLiteral("ConfirmationRequired")).toString())) {
        const qint64 size = RecordContribution::coverReloadSize();
        // A failed reload does not undo the contribution: its error is returned together with the
        // points and the message. One size serves both covers.
        if (auto status = loadDataFromServer({{RS::loadFrontCoverKey, size}, {RS::loadBackCoverKey, size}},
                                             LoadDataSource::Contribution);
            !status)
            error = status.error();
    }
    return ContributionResponseModel(points, message, error);
}
