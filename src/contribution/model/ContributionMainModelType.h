#pragma once

#include <QString>

// The kind of title data one contribution row is about, in the order the rows declare them.
enum class ContributionMainModelType {
    edition,
    coverType,
    mediaType,
    digitalCopy,
    regionCode,
    highDynamicRange,
    bluRay3D,
    studio,
    videoStandard,
    covers,
    aspectRatio,
    descriptionDiscItem,
    audioTrack,
    subtitle,
    extraFeatures,
    discs,
    connectTVEpisodes,
    connectedTVSeries,
    childMovieItems,
    status,
    budget,
    revenue,
    originalTitle,
    productionCompanies,
    productionCountries,
    spokenLanguages,
    website,
    title,
    tagLine,
    youtubeTrailerId,
    descriptionMovieItem,
    poster,
    backdrop,
    runningTime,
    productionYear,
    genres,
    parentalRating,
    releaseDate,
};

inline constexpr int contributionMainModelTypeCount = int(ContributionMainModelType::releaseDate) + 1;

// The case's name as written above ("status", "bluRay3D"); fatal messages print it.
QString contributionMainModelTypeName(ContributionMainModelType type);
