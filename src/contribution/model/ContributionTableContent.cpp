/*
 * Works out which contribution rows to offer for a title by testing its stored fields one after
 * another. The general entry point picks the disc or the movie builder by the record's real type.
 * Each builder hands its tests to Rows, which makes a row when the test holds, so the order of the
 * add calls is the order of the table. The helpers differ in what they count as missing, which
 * makes the choice of helper part of each field's rule. Nothing is kept between calls, and a
 * record for which no test holds gives an empty list.
 */
#include "contribution/model/ContributionTableContent.h"

#include "contribution/ContributionDocument.h"
#include "contribution/model/ContributionDiscItemMainModel.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "contribution/model/ContributionTexts.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/Localization.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace {

using Type = ContributionMainModelType;

// Any stored value is present, even an empty text; a stored null is nothing.
bool isAbsent(const CollectionItem &item, const char *key)
{
    const QVariant value = item.value(QLatin1String(key));
    // A stored 0 counts as present, so a movie with a budget of 0 gets no Budget row. Fields where
    // a certain number means no value go through lacksNumber instead.
    return !value.isValid() || value.isNull();
}

// A list of dictionaries with at least one entry.
bool isFilledList(const CollectionItem &item, const char *key)
{
    const QVariant value = item.value(QLatin1String(key));
    // The type must match exactly: a string list would convert through toList(), but its entries
    // are not dictionaries.
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList entries = value.toList();
    if (entries.isEmpty())
        return false;
    for (const QVariant &entry : entries)
        if (entry.typeId() != QMetaType::QVariantMap)
            return false;
    return true;
}

bool isTrue(const CollectionItem &item, const char *key)
{
    const QVariant value = item.value(QLatin1String(key));
    // A value that is not a number counts as false, just as 0 does.
    return ContributionDocument::isNumber(value) && value.toDouble() != 0;
}

// Absent, not a number, or the number that stands for no value.
bool lacksNumber(const CollectionItem &item, const char *key, double noValue)
{
    const QVariant value = item.value(QLatin1String(key));
    // The number for no value differs by field: the callers pass -1 for a parental rating and 0
    // for a running time. A rating of 0 is therefore a real value, the unrated choice, while a
    // running time of 0 still brings up the row.
    return !ContributionDocument::isNumber(value) || value.toDouble() == noValue;
}

// A filled list whose dictionaries hold texts only.
bool isFilledTextList(const CollectionItem &item, const char *key)
{
    if (!isFilledList(item, key))
        return false;
    // isFilledList has already proved that the entries are dictionaries, so only their values are
    // left to check.
    for (const QVariant &entry : item.value(QLatin1String(key)).toList())
        for (const QVariant &value : entry.toMap())
            if (value.typeId() != QMetaType::QString)
                return false;
    return true;
}

// One disc whose side A has no id still needs its discs; two or more are left as they are.
bool needsDiscs(const DiscItem &disc)
{
    const QVariant stored = disc.value(QStringLiteral("discs"));
    QVariantList discs;
    if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : stored.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                return true;
            discs.append(entry);
        }
    }
    // A missing value, a value that is not a list and an empty list all arrive here with nothing
    // collected.
    if (discs.isEmpty())
        return true;
    if (discs.size() > 1)
        return false;
    const QVariant sideA = discs.first().toMap().value(QStringLiteral("disc_id_side_a"));
    // With one disc left, an empty or missing side A id asks for the row and "A1" does not. Two
    // discs without ids have already returned false above.
    return sideA.typeId() != QMetaType::QString || sideA.toString().isEmpty();
}

// Makes the rows with the record kind's own model class but collects them as base pointers, so the
// table's users get the right answers through the virtual methods.
template <typename Model>
class Rows {
public:
    // The row made when the test holds; null otherwise.
    std::shared_ptr<Model> add(bool when, const QString &title, Type type)
    {
        // The null result lets a caller go on setting up a row only when it was made, as the
        // region codes do.
        if (!when)
            return nullptr;
        auto row = std::make_shared<Model>(title, type);
        // The list and the caller share the row, so what the caller sets on it afterwards is seen
        // in the table too.
        m_rows.append(row);
        return row;
    }
    // Moves the rows out, so it is called once, after the last add.
    QList<ContributionMainModelPtr> take() { return std::move(m_rows); }

private:
    QList<ContributionMainModelPtr> m_rows;
};

using ContributionTexts::localized;

} // namespace

QList<ContributionMainModelPtr> generateContributionTableContent(const CollectionItem &collectionItem)
{
    // The pointer's type selects the disc overload, so this call does not come back to this
    // function. A record that is neither a disc nor a movie gets no rows.
    if (const auto *disc = dynamic_cast<const DiscItem *>(&collectionItem))
        return generateContributionTableContent(*disc);
    if (const auto *movie = dynamic_cast<const MovieItem *>(&collectionItem))
        return generateContributionTableContent(*movie);
    return {};
}

QList<ContributionMainModelPtr> generateContributionTableContent(const DiscItem &disc)
{
    // A box set is never asked for subtitles, audio tracks, studios, production year, genres or
    // aspect ratio.
    const bool boxSet = disc.isBoxSetOnServer();
    const int discType = disc.discType();
    const QString serieId = disc.tvSerieId();
    Rows<ContributionDiscItemMainModel> rows;
    rows.add(isAbsent(disc, "edition"), localized("Edition"), Type::edition);
    rows.add(isAbsent(disc, "cover_type"), localized("Cover Type"), Type::coverType);
    rows.add(isAbsent(disc, "media_type"), localized("Media Type"), Type::mediaType);
    rows.add(!isFilledList(disc, "digital_copies"), localized("Digital Copies"), Type::digitalCopy);
    // The flag settles the matter: a disc marked as having no subtitles gets no row although its
    // list is empty. isNoExtra does the same for the extra features below.
    rows.add(!isTrue(disc, "is_no_subtitles") && !isFilledList(disc, "subtitles") && !boxSet, localized("Subtitles"),
             Type::subtitle);
    rows.add(!isFilledList(disc, "audiotracks") && !boxSet, localized("Audio Tracks"), Type::audioTrack);
    // mediaType() is the list's unlocalized name, so the row shows in every language.
    rows.add(serieId.isEmpty() && disc.mediaType() == QLatin1String("TV Series"), localized("Connect TV Series"),
             Type::connectedTVSeries);
    // The region codes offered depend on the disc's format.
    if (const auto row = rows.add(!isFilledList(disc, "region_codes"), localized("Region Codes"), Type::regionCode)) {
        const QVariant type = disc.value(QStringLiteral("disc_item_type_name"));
        // A type name that is not a text is passed on as none rather than converted, so a stored
        // number never ends up as the name the region codes are looked up by.
        row->setDiscItemType(type.typeId() == QMetaType::QString ? std::optional<QString>(type.toString()) : std::nullopt);
    }
    rows.add(!isFilledList(disc, "high_dynamic_ranges") && discType == 4, localized("HDR"), Type::highDynamicRange);
    rows.add(!isFilledList(disc, "studios") && !boxSet, localized("Studios"), Type::studio);
    // This row needs disc type 3 and the HDR row needs type 4, so no disc gets both. The title is
    // a fixed name and is not translated.
    rows.add(discType == 3 && !isTrue(disc, "is3D"), QStringLiteral("Blu-ray 3D"), Type::bluRay3D);
    rows.add(isAbsent(disc, "video_standard"), localized("Video Std."), Type::videoStandard);
    rows.add(isAbsent(disc, "release_date"), localized("Release Date"), Type::releaseDate);
    rows.add(lacksNumber(disc, "parental_rating", -1), localized("Par. Rating"), Type::parentalRating);
    rows.add(isAbsent(disc, "description"), localized("Description"), Type::descriptionDiscItem);
    // One side is enough: a good front cover does not hide the row while the back has size -1 or
    // can be improved.
    rows.add(disc.frontCoverSize() == -1 || disc.backCoverSize() == -1 || disc.canImproveFrontCoverQuality()
                 || disc.canImproveBackCoverQuality(),
             localized("Covers"), Type::covers);
    rows.add(isAbsent(disc, "production_year") && !boxSet, localized("Production Year"), Type::productionYear);
    rows.add(lacksNumber(disc, "running_time", 0), localized("Run. Time"), Type::runningTime);
    rows.add(!isFilledList(disc, "genres") && !boxSet, localized("Genres"), Type::genres);
    rows.add(isAbsent(disc, "aspect_ratio") && !boxSet, localized("Aspect Ratio"), Type::aspectRatio);
    rows.add(isAbsent(disc, "extra_features") && !disc.isNoExtra(), localized("Extra Features"), Type::extraFeatures);
    rows.add(needsDiscs(disc), localized("Discs"), Type::discs);
    // The counterpart of the series row above: that one needs an empty series id and this one a
    // filled one, so at most one of the two appears.
    rows.add(!serieId.isEmpty() && !disc.workAsTvseries(), localized("TV Episodes"), Type::connectTVEpisodes);
    rows.add(!isFilledTextList(disc, "disc_item_child_movie_items"), localized("Movies"), Type::childMovieItems);
    return rows.take();
}

QList<ContributionMainModelPtr> generateContributionTableContent(const MovieItem &movie)
{
    // The suffix tells the user which country or language the value is for, so a label of
    // "Germany" gives "Release Date (Germany)". Only the rows whose field depends on one of them
    // carry it.
    const QString country = QStringLiteral(" (%1)").arg(ContributionMovieItemMainModel::countryLabel(movie));
    const QString language = QStringLiteral(" (%1)").arg(ContributionMovieItemMainModel::languageLabel(movie));
    // Being stored is not enough for the fields tested with these two: one that the movie reports
    // as neutral or English still gets its row.
    const auto neutral = [&](const char *key) { return movie.isFieldNeutral(QLatin1String(key)); };
    const auto english = [&](const char *key) { return movie.isFieldEnglish(QLatin1String(key)); };
    Rows<ContributionMovieItemMainModel> rows;
    rows.add(isAbsent(movie, "status"), localized("Status"), Type::status);
    rows.add(isAbsent(movie, "budget"), localized("Budget"), Type::budget);
    rows.add(isAbsent(movie, "revenue"), localized("Revenue"), Type::revenue);
    rows.add(lacksNumber(movie, "running_time", 0), localized("Running Time"), Type::runningTime);
    rows.add(isAbsent(movie, "production_year"), localized("Production Year"), Type::productionYear);
    rows.add(isAbsent(movie, "original_title"), localized("Orig. Title"), Type::originalTitle);
    // The list fields use isFilledList because isAbsent would take a stored empty list for an
    // answer.
    rows.add(!isFilledList(movie, "genres"), localized("Genres"), Type::genres);
    rows.add(!isFilledList(movie, "production_companies"), localized("Prod. Company"), Type::productionCompanies);
    rows.add(!isFilledList(movie, "production_countries"), localized("Production Countries"), Type::productionCountries);
    rows.add(!isFilledList(movie, "spoken_languages"), localized("Spoken Languages"), Type::spokenLanguages);
    rows.add(lacksNumber(movie, "country_parental_rating", -1) || neutral("country_parental_rating"),
             localized("Par. Rating") + country, Type::parentalRating);
    rows.add(isAbsent(movie, "country_website") || neutral("country_website"), localized("Web Site") + country,
             Type::website);
    rows.add(isAbsent(movie, "country_release_date") || neutral("country_release_date"),
             localized("Release Date") + country, Type::releaseDate);
    // Only the description itself is tested; a missing source does not bring up the row, although
    // the same editor fills it.
    rows.add(isAbsent(movie, "description") || english("description"), localized("Description") + language,
             Type::descriptionMovieItem);
    // One row serves two keys, so a weakness in either the title or the sort title is enough to
    // offer it.
    rows.add(isAbsent(movie, "title") || isAbsent(movie, "sort_title") || english("title") || english("sort_title"),
             localized("Title") + language, Type::title);
    rows.add(isAbsent(movie, "tagline") || english("tagline"), localized("Tagline") + language, Type::tagLine);
    rows.add(isAbsent(movie, "youtube_trailer_id") || english("youtube_trailer_id"),
             localized("Youtube Trailer ID") + language, Type::youtubeTrailerId);
    return rows.take();
}
