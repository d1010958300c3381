/*
 * Runs the service operations of a series: checking for changes, loading, adding, removing,
 * uploading personal data, changing country or language and contributing a cover. Much of the work
 * is handed to shared helpers, to which this code gives the series' own command and parameter
 * names. Adding and uploading follow one order: send the change, load the result back, and only
 * then store the synchronized date. Loading chooses a command by the parts asked for and leaves
 * the episodes to a separate step at the end.
 */
#include "model/SerieItem.h"

#include "model/PersonalDataUpload.h"
#include "service/RecordContribution.h"
#include "service/RecordService.h"
#include "service/XMLDocument.h"
#include "settings/SyncSettings.h"
#include "settings/TitleDefaultsSettings.h"

namespace {

using RS = RecordService;

const QString seriesId = QStringLiteral("seriesid");

} // namespace

platform::Result<bool> SerieItem::isOutOfDateWithError()
{
    return RS::isOutOfDate(*this, QStringLiteral("CheckTVSeriesDates"), RS::idAndLocale(seriesId, *this),
                           RS::titleChangeStamps);
}

platform::Status SerieItem::loadDataFromServer(const QVariantMap &options, LoadDataSource source)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    const RS::LoadOptions o = RS::LoadOptions::read(options);
    // A hash check counts both as personal data and as a cover request. Asked for alone it
    // therefore rules out the personal-only and the poster-only command, and the combined
    // LoadSeriesWithPersonalData is sent.
    const bool personal = o.personal || o.hash;
    // A front value of -1 means no cover is wanted. With nothing but episodes asked for, no
    // request for the series itself is made.
    if (o.front != -1 || o.urls || o.data || personal) {
        const bool covers = o.front != -1 || o.hash;
        const bool coverURLs = covers || o.urls;
        // The combined command is the fallback for mixed requests: data alone gives LoadSeries, a
        // cover size alone gives LoadSeriePoster, and data with personal data stays with the
        // fallback.
        QString command = QStringLiteral("LoadSeriesWithPersonalData");
        if (o.front == -1 && o.data && !personal && !o.urls)
            command = QStringLiteral("LoadSeries");
        else if (personal && !o.data && !o.urls && !covers)
            command = QStringLiteral("LoadSeriesPersonalData");
        else if (coverURLs && !o.data && !personal)
            command = QStringLiteral("LoadSeriePoster");

        // Read before fillSerie runs, since filling may replace the hash that the cover step below
        // needs as the old one.
        const QVariant oldHash = value(QStringLiteral("_posterHash"));
        QVariantMap params = RS::idAndLocale(seriesId, *this);
        params.insert(QStringLiteral("includechangedates"), QStringLiteral("True"));
        params.insert(QStringLiteral("loadtype"), loadDataSourceDescription(int(source)));
        auto document = RS::sendForDocument(command, params);
        if (!document)
            return document.error();
        if (auto status = document.value().fillSerie(*this, o.data, personal, coverURLs); !status)
            return status;
        if (covers)
            if (auto status = RS::loadPosterIfAsked(*this, o, oldHash); !status)
                return status;
    }
    return o.episodes ? sychronizeEpisodes() : platform::Status();
}

platform::Status SerieItem::addToCollection()
{
    RS::assertOffMainThread();
    auto &settings = TitleDefaultsSettings::shared();
    // The defaults go only into the upload; the record gets them back with the load.
    QVariantMap upload = personalDataToUpload(std::nullopt);
    RS::addUploadDefaults(upload, settings.serieItemDefaultGroup(), settings.addItemStoreType());
    const QByteArray document =
        PersonalDataUpload::personalDataXMLRepWithServiceId(upload, serviceId(), QStringLiteral("SerieID"));

    auto reply = RS::post(QStringLiteral("PostAddTVSeriesToUserCollectionExtended"), RS::idAndLocale(seriesId, *this),
                          document);
    if (!reply)
        return reply.error();
    const QVariantMap options{{RS::loadDataKey, true},
                              {RS::loadPersonalKey, true},
                              {RS::loadEpisodesKey, true},
                              {RS::loadFrontCoverKey, SyncSettings::shared().synchronizationCoverSize()}};
    if (auto status = RS::reloadAndSave(*this, options, LoadDataSource::AddTitle); !status)
        return status;
    // Reached only after the reload has succeeded; a failure before this returns without storing
    // the new date.
    RS::storeSynchronizedDate(RS::synchronizedDate(reply.value()));
    return {};
}

platform::Status SerieItem::removeFromCollection()
{
    RS::assertOffMainThread();
    return RS::removeOwnedTitle(*this,
                                {seriesId, QStringLiteral("RemoveTVSeriesFromUserCollection"),
                                 QStringLiteral("TVSeriesList")},
                                {{RS::loadPersonalKey, true}, {RS::loadEpisodesKey, true}});
}

platform::Status SerieItem::uploadPersonalDataKeys(const std::optional<QStringList> &keys)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    // No keys and an empty key list look the same to the helper.
    auto sent = RS::sendPersonalPart(*this, keys.value_or(QStringList()),
                                     {seriesId, QStringLiteral("ChangeTVSeriesCollectionNumber"),
                                      QStringLiteral("PostChangeTVSeriesInCollectionExtendedV2"),
                                      QStringLiteral("SerieID")});
    if (!sent)
        return sent.error();
    if (auto status = RS::refreshPersonalData(*this); !status)
        return status;
    RS::storeSynchronizedDate(sent.value());
    return {};
}

platform::Status SerieItem::updateCountry(bool country, bool andLanguage)
{
    RS::assertOffMainThread();
    if (auto missing = RS::requireServiceId(*this); !missing.ok())
        return missing.error();
    // The two command names are plain strings in a fixed order, language before country, so a swap
    // would still compile.
    return RS::changeCountryAndLanguage(
        *this, country, andLanguage,
        {seriesId, QStringLiteral("ChangeTVSeriesLanguage"), QStringLiteral("ChangeTVSeriesCountry")});
}

// Only the front image is sent; the other two image parameters are unnamed and ignored.
ContributionResponseModel SerieItem::contributeFrontCover(const QImage &frontCover, const QImage &, const QImage &,
                                                          const QVariantMap &params)
{
    return RecordContribution::contributeImage(*this, QStringLiteral("ContributeTVImage"), frontCover, params);
}
