/*
 * Keeps the English title and description of each statistic in one table and hands them out by
 * kind. A kind's raw value is its index in the table, so the enum, the table and the end of the
 * loop in allCases() have to change together. title() returns translated text, while headingText()
 * and descriptionText() return English that the caller translates.
 */
#include "statistics/StatisticType.h"

#include "platform/foundation/Localization.h"

namespace StatisticTypes {

namespace {

// Both pointers refer to string literals, which last as long as the program, so nothing here has
// to be freed.
struct KindTexts {
    const char *title;
    const char *description; // null for none
};

const KindTexts &texts(StatisticType type)
{
    // Rows stand in enum order: purchasePrice is 7 and finds "Purchase Prices", the eighth row. A
    // row moved or left out would shift the texts of the kinds after it. The English texts are
    // also what gets passed to platform::localized, so a changed word changes the text that is
    // looked up. The array is static because a reference into it is returned.
    static const KindTexts all[] = {
        {"Media Formats",
         "Media formats refer to the actual format of your media. Disc title profiles will be referred to as such, "
         "where movie and tv series profiles will be referred to by the type set on the profile, defaulting to just "
         "movie or tv series if not set."},
        {"Disc Formats", nullptr},
        {"Media Types",
         "Media types refer to the content of your media. Disc title profiles will be referred with the media type "
         "value set on the profile, where movie and tv series profiles will be referred to as just movie or tv "
         "series."},
        {"Genres", "Genres represents any genre listed on the profiles, as each title can contain multiple genres."},
        {"Categories", nullptr},
        {"Last Watched Years",
         "Last watched years is based on the watched date of when the profiles was last watched. If you have extended "
         "watched disabled, and therefore do not track watch dates, it is based on the date the profiles were marked "
         "watched."},
        {"Watch Hours",
         "Watched hours combines your tracked watched dates of the titles with the running time of the titles "
         "watched. It is assumed that the full length of the title was watched."},
        {"Purchase Prices",
         "Purchase prices is based on the purchase prices entered on disc titles and movie profiles in your "
         "collection, tv series profiles is not included, and the total price specifically only represents a total "
         "purchase price of titles in your collection where this is entered."},
        {"Purchase Places", nullptr},
        {"Purchase Years",
         "Purchase years is based on the purchase date entered on titles in your collection, and specifically shows "
         "only data for titles where this is tracked."},
        {"Values",
         "Value is based on the values entered on disc titles and movie profiles in your collection, tv series "
         "profiles is not included, and the total value specifically only represents a total value of titles in your "
         "collection where this is entered."},
        {"Conditions", nullptr},
        {"Ratings",
         "These ratings are only the global ratings of the profiles, while your personal ratings are available in the "
         "personal ratings section."},
        {"Personal Ratings",
         "These ratings are only your personal ratings of the profiles, while global profile ratings are available in "
         "the ratings section."},
        {"Disc Cover Types", nullptr},
        {"Disc Release Countries",
         "Release countries refer to the country the disc title was originally released for, and not the country the "
         "movie or tv series origins from."},
        {"Parental Ratings",
         "Parental rating values differs depending on the country the titles origin from. The values shown are values "
         "based on your default device country, and values for titles not from this country then determined as "
         "nearest equivalent value."},
        {"Running Times",
         "Running times covers only running times of disc title and movie profiles, and does not include TV Series "
         "profiles."},
        {"Production Decades",
         "Production  covers only production decades of disc title and movie profiles, and does not include TV "
         "Series profiles."},
        {"Production Countries", nullptr},
    };
    // The index is not checked, so the type must be one of the declared kinds, 0 to 19.
    return all[int(type)];
}

} // namespace

const QList<StatisticType> &allCases()
{
    // Built by the lambda on the first call; later calls return a reference to the same list.
    static const QList<StatisticType> kinds = [] {
        QList<StatisticType> list;
        // Counts through the raw values, which works because they run from 0 without gaps and
        // productionCountries is the last. A kind added after it has to become the new end of the
        // loop.
        for (int raw = 0; raw <= int(StatisticType::productionCountries); ++raw)
            list << StatisticType(raw);
        return list;
    }();
    return kinds;
}

QString title(StatisticType type)
{
    // Uses the table directly and not headingText(), so the disc release countries have a menu
    // title too.
    return platform::localized(QString::fromUtf8(texts(type).title));
}

std::optional<QString> headingText(StatisticType type)
{
    // The table holds a title for this kind, but its screen goes without a heading, and the screen
    // hides the label when it gets none.
    if (type == StatisticType::discTitleReleaseCountry)
        return std::nullopt;
    return QString::fromUtf8(texts(type).title);
}

std::optional<QString> descriptionText(StatisticType type)
{
    // A null pointer in the table becomes an empty optional, so callers need not handle null text.
    if (const char *text = texts(type).description)
        return QString::fromUtf8(text);
    return std::nullopt;
}

} // namespace StatisticTypes
