#pragma once

#include <QString>
#include <optional>

// Application constants.
class ConfConstants {
public:
    // Deployment configuration: $FILVANO_TWITTER_CONSUMER_KEY / $FILVANO_TWITTER_CONSUMER_SECRET,
    // empty when unset. No key or secret is kept in the source.
    static QString TwitterConsumerKey();
    static QString TwitterConsumerSecret();

    static constexpr int completenessDefaultValue = -1;
    static inline const QString serviceEmptyNumberConstant = QStringLiteral("-1");
    static inline const QString mediaTypeNameTVSeries = QStringLiteral("TV Series");
    static inline const QString mediaTypeNameMovie = QStringLiteral("Movie");
};

// Values defined by the title service.
class ConfServiceConstant {
public:
    static inline const QString filtersType = QStringLiteral("CrossPlatformFiltersV1");
    static inline const QString groupsType = QStringLiteral("CrossPlatformGroupsV1");
    static inline const QString noIMDBIDIdentifier = QStringLiteral("tt0000000");
    static inline const QString imdbDescriptionSource = QStringLiteral("IMDB");
    static inline const QString movieDBDescriptionSource = QStringLiteral("MovieDB");
};

// The kind of title whose posters or backdrops are being chosen.
enum class ImageSelectionItemType : int { movie = 0, tvSeries = 1 };

// 0 and 1 name a case; any other raw value none.
std::optional<ImageSelectionItemType> imageSelectionItemTypeFromRawValue(qint64 rawValue);
