/*
 * Runs one fixed set of rated discs, series and movies through the parental filter under several
 * settings and compares the service ids that remain. The lists are built once and reused for each
 * row, so the filter must leave its input unchanged for later rows to hold. Ids are compared in
 * order, which also pins that filtering keeps the sequence of the titles.
 */
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/ParentalFilter.h"

#include <gtest/gtest.h>

namespace {

// Returns the item it was given, so a rated title can be built inside a list initializer.
CollectionItemPtr rated(CollectionItemPtr item, const char *field, QVariant rating)
{
    item->setDataValue(rating, QString::fromLatin1(field));
    return item;
}

QStringList ids(const QVariant &list)
{
    QStringList out;
    for (const auto &item : list.value<CollectionItemList>())
        out.append(item->serviceId());
    return out;
}

TEST(ParentalFilter, KeepsTitlesWithinTheLimits)
{
    // A rating of -1 counts as unrated, like a missing one: both stay or go with
    // parentalAllowUnrated.
    const CollectionItemList discs = {
        rated(DiscItem::discTitleWithServiceId("d-unrated"), "parental_rating", QVariant()),
        rated(DiscItem::discTitleWithServiceId("d-minus1"), "parental_rating", qint64(-1)),
        rated(DiscItem::discTitleWithServiceId("d12"), "parental_rating", qint64(12)),
        rated(DiscItem::discTitleWithServiceId("d18"), "parental_rating", qint64(18)),
    };
    const CollectionItemList series = {
        rated(SerieItem::serieWithServiceId("s6"), "country_parental_rating", qint64(6)),
        rated(SerieItem::serieWithServiceId("s16"), "country_parental_rating", qint64(16)),
    };
    const CollectionItemList movies = {
        rated(MovieItem::movieItemWithServiceId("m12"), "country_parental_rating", qint64(12)),
        rated(MovieItem::movieItemWithServiceId("m16"), "country_parental_rating", qint64(16)),
    };
    const QVariantMap lists{{"discItems", QVariant::fromValue(discs)},
                            {"serieItems", QVariant::fromValue(series)},
                            {"movieItems", QVariant::fromValue(movies)},
                            {"extra", 1}};

    struct Case {
        bool allowUnrated;
        qint64 max;
        qint64 serieMax;
        QStringList discs, series, movies;
    };
    // Limits are inclusive: with a maximum of 12, "d12" stays and "d18" goes. Movies follow the
    // general limit, not the series one: in the second row "s16" stays under 16 while "m16" is
    // dropped.
    const Case cases[] = {
        {true, 12, 6, {"d-unrated", "d-minus1", "d12"}, {"s6"}, {"m12"}},
        {false, 12, 16, {"d12"}, {"s6", "s16"}, {"m12"}},
        {false, 18, 0, {"d12", "d18"}, {}, {"m12", "m16"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        ParentalSettings settings;
        settings.parentalDeactivated = false;
        settings.parentalAllowUnrated = c.allowUnrated;
        settings.parentalMaxAllowed = c.max;
        settings.parentalSerieMaxAllowed = c.serieMax;
        const QVariantMap filtered = ParentalFilter::filter(lists, settings);
        // QVariantMap sorts its keys, hence the alphabetical order. "extra" is not passed on, and
        // a list that ends up empty, as the series do in the third row, keeps its key.
        EXPECT_EQ(filtered.keys(), QStringList({"discItems", "movieItems", "serieItems"}));
        EXPECT_EQ(ids(filtered.value("discItems")), c.discs);
        EXPECT_EQ(ids(filtered.value("serieItems")), c.series);
        EXPECT_EQ(ids(filtered.value("movieItems")), c.movies);
    }
}

} // namespace
