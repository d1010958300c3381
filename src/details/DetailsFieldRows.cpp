/*
 * Picks the builder that makes the details row of one field for one record. There are two
 * switches, one over the general fields and one over the personal fields. The general one first
 * finds the concrete kind of the record by casts, because many builders accept only a disc or a
 * series, and a field that the kind has no row of gives an empty optional. The personal one works
 * on the base record alone. Nothing is stored between calls, so the two functions can be called in
 * any order.
 */
#include "details/DetailsFieldRows.h"

#include "ui/services/DetailsDataValues.h"
#include "details/DiscDetailsRows.h"
#include "details/SerieDetailsRows.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

namespace DetailsFieldRows {

namespace {

using Field = GeneralDataFieldType::Base;
using PersonalCase = PersonalDataFieldType::Case;

} // namespace

// The mode is handed on to the title builders and to the connected ones, except the series' own
// episodes row. The other builders don't get it, so for them nothing here leaves out a row without
// a value in normal display.
std::optional<GeneralDetailsRow> generalRow(CollectionItem &item, const GeneralDataFieldType &fieldType, int mode)
{
    using namespace GeneralDetailsRows;
    // A pointer cast gives null for the wrong kind instead of throwing, so each pointer is both
    // the test for the kind and the argument for its builders.
    auto *disc = dynamic_cast<DiscItem *>(&item);
    auto *serie = dynamic_cast<SerieItem *>(&item);
    // A yes or no is enough for movies, because the builders used for them below take the plain
    // CollectionItem.
    const bool isMovie = dynamic_cast<MovieItem *>(&item) != nullptr;
    switch (fieldType.base()) {
    case Field::remote:
        // The base alone is the same for each remote field, so the name goes along to tell them
        // apart.
        return remoteDetailsRow(item, fieldType.name());
    case Field::connectedEpisodes:
        // Discs and series both have this field, but with separate builders. A movie passes both
        // tests and gets no row.
        if (disc)
            return DiscDetailsRows::connectedEpisodesDetailsRow(*disc, mode);
        if (serie)
            return SerieDetailsRows::connectedEpisodesDetailsRow(*serie);
        return std::nullopt;
    case Field::connectedTVSeries:
        // The explicit std::optional gives both arms of the conditional a common type with
        // std::nullopt. The builder runs only when the cast succeeded, so the null pointer is
        // never dereferenced. The other one-kind fields below follow the same pattern.
        return disc ? std::optional(DiscDetailsRows::connectedTVSeriesDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedMovieItem:
        return disc ? std::optional(DiscDetailsRows::connectedMovieItemDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedChildMovieItems:
        return disc ? std::optional(DiscDetailsRows::connectedChildMovieItemsDetailsRow(*disc, mode)) : std::nullopt;
    case Field::connectedDiscTitles:
        return connectedDiscTitlesDetailsRow(item, mode);
    case Field::originalTitle:
        return originalTitleDetailsRow(item, mode);
    case Field::title:
        return titleDetailsRow(item, mode);
    // These fields share one builder, which gets the whole field type so that it can tell which
    // text is wanted.
    case Field::status:
    case Field::edition:
    case Field::tagline:
    case Field::barcode:
    case Field::aspectRatio:
    case Field::videoStandard:
    case Field::network:
    case Field::firstAiredCountry:
    case Field::extraFeatures:
    case Field::countryStatus:
    case Field::countryNetwork:
    case Field::description:
        return textDetailsRow(item, fieldType);
    case Field::releaseDate:
    case Field::firstAired:
    case Field::countryReleaseDate:
    case Field::countryFirstAired:
        return dateDetailsRow(item, fieldType);
    case Field::budget:
        return budgetDetailsRow(item);
    case Field::revenue:
        return revenueDetailsRow(item);
    case Field::countryName:
        return countryNameDetailsRow(item);
    case Field::genres:
        return genresDetailsRow(item);
    case Field::runningTime:
        return runningTimeDetailsRow(item);
    case Field::imdbId:
        return imdbIdDetailsRow(item);
    case Field::mastered4K:
        return mastered4KDetailsRow(item);
    case Field::settingsCountryName:
        return settingsCountryNameDetailsRow(item);
    case Field::settingsLanguage:
        return settingsLanguageDetailsRow(item);
    case Field::countryRunningTime:
        return countryRunningTimeDetailsRow(item);
    case Field::completeness:
        return completenessDetailsRow(item);
    case Field::mediaType:
        // An empty optional means that the record is no disc. A disc without a media type text
        // still gets its row, only without a text in it.
        if (!disc)
            return std::nullopt;
        return GeneralDetailsRow(fieldType, DetailsDataValues::nonEmptyText(disc->mediaTypeLocalized()));
    case Field::discItemTypes:
        return disc ? std::optional(DiscDetailsRows::discItemTypesDetailsRow(*disc)) : std::nullopt;
    case Field::digitalCopies:
        return disc ? std::optional(DiscDetailsRows::digitalCopiesDetailsRow(*disc)) : std::nullopt;
    case Field::regionCodes:
        return disc ? std::optional(DiscDetailsRows::regionCodesDetailsRow(*disc)) : std::nullopt;
    case Field::highDynamicRanges:
        return disc ? std::optional(DiscDetailsRows::highDynamicRangesDetailsRow(*disc)) : std::nullopt;
    case Field::coverType:
        return disc ? std::optional(DiscDetailsRows::coverTypeDetailsRow(*disc)) : std::nullopt;
    case Field::parentalRating:
        return disc ? std::optional(DiscDetailsRows::parentalRatingDetailsRow(*disc)) : std::nullopt;
    case Field::discs:
        return disc ? std::optional(DiscDetailsRows::discsDetailsRow(*disc)) : std::nullopt;
    case Field::studios:
        return disc ? std::optional(DiscDetailsRows::studiosDetailsRow(*disc)) : std::nullopt;
    case Field::productionCompanies:
        // This builder accepts any CollectionItem, so the compiler would not object to a disc or a
        // series here. The isMovie test alone keeps the row to movies.
        return isMovie ? std::optional(GeneralDataFieldType::productionCompaniesDetailsRow(item)) : std::nullopt;
    case Field::countryWebsite:
        return isMovie ? std::optional(GeneralDataFieldType::countryWebsiteDetailsRow(item)) : std::nullopt;
    case Field::countryParentalRating:
        // Series and movies have a rating per country. A disc's rating has its own case,
        // parentalRating, above.
        if (serie)
            return SerieDetailsRows::countryParentalRatingDetailsRow(*serie);
        if (isMovie)
            return GeneralDataFieldType::countryParentalRatingDetailsRow(item);
        return std::nullopt;
    case Field::airTime:
        return serie ? std::optional(SerieDetailsRows::airTimeDetailsRow(*serie)) : std::nullopt;
    case Field::countryAirDay:
        return serie ? std::optional(SerieDetailsRows::countryAirDayDetailsRow(*serie)) : std::nullopt;
    case Field::countryAirTime:
        return serie ? std::optional(SerieDetailsRows::countryAirTimeDetailsRow(*serie)) : std::nullopt;
    // With a default label the compiler usually doesn't warn about an enum value that has no case,
    // so a new field forgotten here silently has no row.
    default:
        // Directors and the list fields are made by their sections.
        return std::nullopt;
    }
}

// Takes neither a mode nor a cast: the choice depends on the field alone, and each builder reads
// the base record.
std::optional<PersonalDetailsRow> personalRow(const CollectionItem &item, PersonalDataFieldType fieldType)
{
    using namespace PersonalDetailsRows;
    switch (fieldType.value()) {
    case PersonalCase::group:
        return groupDetailsRow(item);
    case PersonalCase::collectionNumber:
        return collectionNumberDetailsRow(item);
    case PersonalCase::rating:
        return ratingDetailsRow(item);
    case PersonalCase::categories:
        return categoriesDetailsRow(item);
    case PersonalCase::invisibleToFriends:
        return invisibleToFriendsDetailsRow(item);
    case PersonalCase::excludeFromOnlineCollection:
        return excludeFromOnlineCollectionDetailsRow(item);
    case PersonalCase::title:
        return personalTitleDetailsRow(item);
    case PersonalCase::sortTitle:
        return personalSortTitleDetailsRow(item);
    case PersonalCase::purchased:
        return purchasedDetailsRow(item);
    case PersonalCase::estimatedValue:
        return estimatedValueDetailsRow(item);
    // One builder serves these six fields and is told by fieldType which of them to read.
    case PersonalCase::location:
    case PersonalCase::notes:
    case PersonalCase::tags:
    case PersonalCase::type:
    case PersonalCase::condition:
    case PersonalCase::lent:
        return storedTextDetailsRow(item, fieldType);
    default:
        // The purchase and value parts are shown inside purchased and estimatedValue.
        return std::nullopt;
    }
}

} // namespace DetailsFieldRows
