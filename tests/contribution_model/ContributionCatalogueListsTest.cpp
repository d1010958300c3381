/*
 * Checks that the row models get usable choices from the real catalogue: ratings, languages,
 * region codes, media types and statuses. The fixture sets up the catalogue and resets the lookups
 * before the test, so that no replaced list is read. The assertions look at form more than
 * content.
 */
#include "contribution/model/ContributionDiscItemMainModel.h"
#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "model/MovieItem.h"
#include "support/CatalogueTestFixture.h"

#include <gtest/gtest.h>

namespace {

using Type = ContributionMainModelType;

// The rows read the catalogue's own lists when no test replaces them.
class ContributionCatalogueListsTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first; the reset then drops lookups another test may have replaced.
        CatalogueTestFixture::SetUp();
        ContributionLookups::reset();
    }
};

TEST_F(ContributionCatalogueListsTest, RowsOfferTheCataloguesChoices)
{
    const auto ratings = ContributionMainModel::parentalRatingRowModels(std::nullopt, false);
    // More than one row is required, so a list holding only "Unrated" fails, and the index below
    // is valid.
    ASSERT_GT(ratings.size(), 1);
    EXPECT_EQ(ratings[0]->title(), QStringLiteral("Unrated"));
    EXPECT_EQ(ratings[0]->value().toLongLong(), 0);
    for (const auto &rating : ratings)
        EXPECT_TRUE(rating->value().canConvert<qint64>());

    const auto subtitles = ContributionDiscItemMainModel(QString(), Type::subtitle).selectionValues();
    ASSERT_FALSE(subtitles.isEmpty());
    EXPECT_TRUE(subtitles[0]->iconName().has_value());

    // Region codes depend on the disc type, so it has to be set before the choices are read.
    ContributionDiscItemMainModel regionCodes(QString(), Type::regionCode);
    regionCodes.setDiscItemType(QStringLiteral("Blu-ray"));
    EXPECT_FALSE(regionCodes.selectionValues().isEmpty());
    EXPECT_FALSE(ContributionDiscItemMainModel(QString(), Type::mediaType).selectionValues().isEmpty());
    EXPECT_FALSE(ContributionMovieItemMainModel(QString(), Type::status).selectionValues().isEmpty());

    const auto movie = MovieItem::create();
    movie->setDataValue(QStringLiteral("de"), QStringLiteral("language"));
    EXPECT_EQ(ContributionMovieItemMainModel::languageLabel(*movie), QStringLiteral("German"));
}

} // namespace
