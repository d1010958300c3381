// The demo's sample as the catalogue stores it: every statistic has data to draw, each field in
// the catalogue's meaning.
#include "record_ops/DemoSampleFixture.h"

#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

using DemoSampleDataTest = DemoSampleFixture;

// The Ratings statistic was empty (the sample had no global ratings), Production Countries too
// (the movies' countries were dropped), and Parental Ratings mixed ages 6 to 16 with levels 1-8.
TEST_F(DemoSampleDataTest, AddedTitlesCarryRatingsCountriesAndParentalLevels)
{
    struct Case {
        std::shared_ptr<CollectionItem> item;
        const char *table, *parentalColumn;
    };
    const Case cases[] = {{DiscItem::discTitleWithServiceId(QStringLiteral("D103")), "disc_items", "parental_rating"},
                          {MovieItem::movieItemWithServiceId(QStringLiteral("M203")), "movie_items", "country_parental_rating"},
                          {SerieItem::serieWithServiceId(QStringLiteral("S302")), "serie_items", "country_parental_rating"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item->serviceId().toStdString());
        const auto added = RecordOpsTest::offMain([&] { return c.item->addToCollection(); });
        ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
        const QString where = QStringLiteral(" from %1 where id_on_server = '%2'").arg(QLatin1String(c.table), c.item->serviceId());
        const double rating = scalar(QStringLiteral("select rating") + where).toDouble();
        EXPECT_GT(rating, 0.0) << "a global rating";
        EXPECT_LE(rating, 10.0);
        const qint64 level = scalar(QStringLiteral("select %1").arg(QLatin1String(c.parentalColumn)) + where).toLongLong();
        EXPECT_GE(level, 1) << "a parental level";
        EXPECT_LE(level, 8) << "a level, not an age";
    }
    EXPECT_EQ(scalar("select group_concat(name, '|') from (select name from production_countries where movie_item_id = "
                     "(select rowid from movie_items where id_on_server = 'M203') order by sort)"),
              QVariant(QStringLiteral("Germany|Denmark")));
}

} // namespace
} // namespace filvano::test
