/*
 * Turns a row kind into its printable name by using the enum value as an index into a fixed list.
 */
#include "contribution/model/ContributionMainModelType.h"

#include <array>

QString contributionMainModelTypeName(ContributionMainModelType type)
{
    // The names must stand in the order of the enum, so a case added or moved there needs the same
    // change here. A surplus name does not compile, but a forgotten one leaves a null pointer at
    // the end.
    static constexpr std::array<const char *, contributionMainModelTypeCount> names = {
        "edition",
        "coverType",
        "mediaType",
        "digitalCopy",
        "regionCode",
        "highDynamicRange",
        "bluRay3D",
        "studio",
        "videoStandard",
        "covers",
        "aspectRatio",
        "descriptionDiscItem",
        "audioTrack",
        "subtitle",
        "extraFeatures",
        "discs",
        "connectTVEpisodes",
        "connectedTVSeries",
        "childMovieItems",
        "status",
        "budget",
        "revenue",
        "originalTitle",
        "productionCompanies",
        "productionCountries",
        "spokenLanguages",
        "website",
        "title",
        "tagLine",
        "youtubeTrailerId",
        "descriptionMovieItem",
        "poster",
        "backdrop",
        "runningTime",
        "productionYear",
        "genres",
        "parentalRating",
        "releaseDate",
    };
    const int index = int(type);
    // A value outside the enum prints as its number: 6 gives "bluRay3D", 40 gives "40".
    return index >= 0 && index < contributionMainModelTypeCount ? QLatin1String(names[std::size_t(index)]) : QString::number(index);
}
