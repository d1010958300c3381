/*
 * Adds sample titles to the collection, reads them back from the database and checks which rows
 * the contribution and confirmation tables build for them. Each test adds its title first, because
 * the loads that follow read what that step stored. One test also contributes a parental rating
 * and confirms that the stored title has it and no longer lists it as missing.
 */
#include "record_ops/DemoSampleFixture.h"

#include "contribution-ui/ContributionConfirmationRows.h"
#include "contribution/model/ContributionTableContent.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"

namespace filvano::test {
namespace {

// Order and duplicates are kept, so callers can look for an exact title, count matches or print
// the whole list when an expectation fails.
QStringList titles(const QList<ContributionMainModelPtr> &rows)
{
    QStringList shown;
    for (const ContributionMainModelPtr &row : rows)
        shown << row->title();
    return shown;
}

using DemoSampleTest = DemoSampleFixture;

// The demo reaches "Add Missing Data" with rows for a description and a parental rating on a
// sample disc title and movie; the service takes a disc title's rating and gives it back.
TEST_F(DemoSampleTest, SampleTitlesLackADescriptionAndARatingThatTheServiceTakes)
{
    auto added = DiscItem::discTitleWithServiceId(QStringLiteral("D121"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return added->addToCollection(); }).ok());
    // A second object for the same id is loaded from the database, so the rows below depend on
    // what adding stored and not on what the first object still holds in memory.
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D121"));
    ASSERT_TRUE(disc->loadFromDatabase().ok());
    const QStringList discRows = titles(generateContributionTableContent(*disc));
    EXPECT_TRUE(discRows.contains(QStringLiteral("Description"))) << discRows.join(", ").toStdString();
    EXPECT_TRUE(discRows.contains(QStringLiteral("Par. Rating"))) << discRows.join(", ").toStdString();

    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M214"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return movie->addToCollection(); }).ok());
    ASSERT_TRUE(movie->loadFromDatabase().ok());
    const QStringList movieRows = titles(generateContributionTableContent(*movie));
    // filter matches substrings where contains above needs the whole title, so the size check
    // demands one movie row whose title includes the text: none or two would both fail.
    EXPECT_TRUE(movieRows.filter(QStringLiteral("Description")).size() == 1) << movieRows.join(", ").toStdString();
    EXPECT_TRUE(movieRows.filter(QStringLiteral("Par. Rating")).size() == 1) << movieRows.join(", ").toStdString();

    // The values go onto the object first because contributeDataKeys is given only key names.
    disc->setDataValue(qint64(12), QStringLiteral("parental_rating"));
    disc->setDataValue(QStringLiteral("Some violence"), QStringLiteral("parental_description"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] {
                    return disc->contributeDataKeys({QStringLiteral("parental_rating"), QStringLiteral("parental_description")}, {});
                }).ok());
    // disc already holds 12 and the text in memory, so only a fresh object can show that they were
    // stored.
    auto reloaded = DiscItem::discTitleWithServiceId(QStringLiteral("D121"));
    ASSERT_TRUE(reloaded->loadFromDatabase().ok());
    EXPECT_EQ(reloaded->value(QStringLiteral("parental_rating")).toLongLong(), 12);
    EXPECT_EQ(reloaded->value(QStringLiteral("parental_description")).toString(), u"Some violence");
    EXPECT_FALSE(titles(generateContributionTableContent(*reloaded)).contains(QStringLiteral("Par. Rating")));
}

// The demo reaches the discs, audio tracks and subtitles editors from a sample disc title.
TEST_F(DemoSampleTest, ASampleDiscTitleLacksDiscsTracksAndSubtitles)
{
    auto added = DiscItem::discTitleWithServiceId(QStringLiteral("D121"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return added->addToCollection(); }).ok());
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D121"));
    ASSERT_TRUE(disc->loadFromDatabase().ok());
    const QStringList rows = titles(generateContributionTableContent(*disc));
    // EXPECT rather than ASSERT lets the loop go on, so one run names each missing row.
    for (const char *row : {"Discs", "Audio Tracks", "Subtitles"})
        EXPECT_TRUE(rows.contains(QLatin1String(row))) << row << ": " << rows.join(", ").toStdString();
}

// The demo reaches the confirmation of a user-created title: the sample's own title without a
// barcode, which asks to confirm that.
TEST_F(DemoSampleTest, TheDemoAccountOwnsAUserCreatedTitleWithoutBarcode)
{
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("P901"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return disc->addToCollection(); }).ok());
    auto stored = DiscItem::discTitleWithServiceId(QStringLiteral("P901"));
    ASSERT_TRUE(stored->loadFromDatabase().ok());
    EXPECT_TRUE(stored->value(QStringLiteral("_personal")).toBool()) << "the details screen offers Contribute to Service";
    // A title without a barcode reports the twelveZeros constant here.
    EXPECT_EQ(stored->barcode(), ContributionConfirmationContent::twelveZeros);
    const auto content = ContributionConfirmationContent::setupTableContent(stored, {});
    const auto confirmation = ContributionConfirmationContent::rowModel<bool>(content, ContributionConfirmationRowType::barcodeConfirmation());
    // The row must exist before isHidden can be called on it, and a row that exists but is hidden
    // would ask nothing.
    ASSERT_TRUE(confirmation);
    EXPECT_FALSE(confirmation->isHidden());
}

} // namespace
} // namespace filvano::test
