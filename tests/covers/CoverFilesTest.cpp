/*
 * These tests pin down how covers live on disk and how their names are formed. A cover is saved in
 * two steps, first its size and then its image, and the file name carries that size, so reading
 * the size back means finding out which file is there. One side of an item holds one file at a
 * time: a successful save replaces it, a failed one leaves it alone. Paths are built from ids and
 * hashes that come from outside, so unsuitable ones yield no path at all. The memory cache keys
 * tested here take in a change field, so a changed cover is not mistaken for the old one.
 */
#include "CoversFixture.h"

#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace filvano::test;

namespace {

QString coversDir()
{
    return VOVovazuduZeridav::coversDirPath();
}

} // namespace

using CoverFilesTest = CoversTest;

TEST_F(CoverFilesTest, PathsNameEachStoredFileAndRefuseUnsafeOnes)
{
    // Fronts and backs are named by size, backdrops by hash; the field a kind does not use is
    // given as -1 or empty text.
    struct Case {
        const char *id;
        CoverImageType type;
        qint64 size;
        const char *hash;
        const char *expected; // relative to the covers folder; empty: no path
    };
    // Sizes for fronts and backs run from 0 to 3, so 4 gives no path. Wall and SmallList are
    // display kinds without a file of their own. The hash "a_b" is refused because "_" separates
    // the parts of the file name, and a backdrop without a hash has no name.
    const Case cases[] = {
        {"D1", CoverImageType::Front, 0, "", "D1/D1_front_0.jpg"},
        {"D1", CoverImageType::Back, 3, "", "D1/D1_back_3.jpg"},
        {"D1", CoverImageType::Backdrop, -1, "ab12", "D1/D1_ab12_backdrop.jpg"},
        // -1 means "no cover" for every kind: no file name.
        {"D1", CoverImageType::Front, -1, "", ""},
        {"D1", CoverImageType::Back, 4, "", ""},
        {"D1", CoverImageType::Wall, 0, "", ""},
        {"D1", CoverImageType::SmallList, 1, "", ""},
        // Ids and hashes from outside never leave the covers folder.
        {"../D1", CoverImageType::Front, 0, "", ""},
        {"", CoverImageType::Front, 0, "", ""},
        {"D1", CoverImageType::Backdrop, -1, "../x", ""},
        {"D1", CoverImageType::Backdrop, -1, "a_b", ""},
        {"D1", CoverImageType::Backdrop, -1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(int(c.type)) + " " + c.hash);
        // An empty expectation becomes a null string, which compares equal to the empty path a
        // refusal returns.
        const QString expected = *c.expected ? coversDir() + QLatin1Char('/') + QLatin1String(c.expected) : QString();
        EXPECT_EQ(CollectionItem::coverPathForServiceId(QLatin1String(c.id), c.type, c.size, QLatin1String(c.hash)),
                  expected);
    }
    EXPECT_EQ(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("D1")), coversDir() + QStringLiteral("/D1"));
}

TEST_F(CoverFilesTest, SizesKeysAndDisplaySizes)
{
    // The position in the list is the size: 0 is "thumb" and 3 is "fullsize".
    const char *const words[] = {"thumb", "bigthumb", "medium", "fullsize"};
    for (int size = 0; size < 4; ++size) {
        EXPECT_EQ(CollectionItem::keyForCoverSize(size, true), QStringLiteral("cover_front_") + QLatin1String(words[size]));
        EXPECT_EQ(CollectionItem::keyForCoverSize(size, false), QStringLiteral("cover_back_") + QLatin1String(words[size]));
    }
    // One step outside the range on either side gives an empty key, not a neighbour's word.
    EXPECT_TRUE(CollectionItem::keyForCoverSize(-1, true).isEmpty());
    EXPECT_TRUE(CollectionItem::keyForCoverSize(4, false).isEmpty());

    struct Case {
        CoverImageType type;
        QSizeF phone;
        QSizeF pad;
    };
    // A size of 0 x 0 is the answer for kinds with no fixed size here, and for a value outside the
    // enumeration such as 42. CoverFlow has a size on the pad alone, and DetailsBack is smaller
    // there than on the phone.
    const Case cases[] = {
        {CoverImageType::Front, {0, 0}, {0, 0}},
        {CoverImageType::SmallList, {47, 60}, {47, 60}},
        {CoverImageType::BigList, {94, 120}, {94, 120}},
        {CoverImageType::CoverFlow, {0, 0}, {200, 280}},
        {CoverImageType::Wall, {0, 0}, {0, 0}},
        {CoverImageType::DetailsFront, {100, 142}, {200, 280}},
        {CoverImageType::DetailsBack, {100, 142}, {56, 80}},
        {CoverImageType(42), {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        // The idiom is switched between two calls for the same type, so the answer has to follow
        // the device at the moment of the call.
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        EXPECT_EQ(CollectionItem::coverSizeForType(c.type), c.phone);
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
        EXPECT_EQ(CollectionItem::coverSizeForType(c.type), c.pad);
    }
}

TEST_F(CoverFilesTest, SavingAtSizeTwoReplacesSizeZero)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D1"));
    // -1 is what an item without a stored file reports.
    EXPECT_EQ(disc->frontCoverSize(), -1);
    EXPECT_TRUE(disc->frontCover().isNull());

    disc->setFrontCoverSize(0);
    ASSERT_TRUE(disc->setFrontCover(image(40, 56, Qt::blue)).ok());
    EXPECT_EQ(disc->frontCoverSize(), 0);

    disc->setFrontCoverSize(2);
    ASSERT_TRUE(disc->setFrontCover(image(200, 280, Qt::green)).ok());
    // The getter reports what is stored rather than what was last set: after the failed write in
    // the next test it still gives the old size.
    EXPECT_EQ(disc->frontCoverSize(), 2);
    // The full listing proves that D1_front_0.jpg was removed. Left behind, it would give the
    // front two files with different sizes.
    EXPECT_EQ(QDir(coversDir() + QStringLiteral("/D1")).entryList(QDir::Files),
              QStringList{QStringLiteral("D1_front_2.jpg")});
    EXPECT_EQ(disc->frontCover().size(), QSize(200, 280));
    EXPECT_FALSE(disc->frontCoverData().isEmpty());
    // The back is a side of its own.
    EXPECT_EQ(disc->backCoverSize(), -1);
    EXPECT_TRUE(disc->backCoverData().isEmpty());

    // A copy reads the same files.
    EXPECT_EQ(disc->copy()->frontCoverSize(), 2);
}

// Saving used to remove the old file before writing: a failed write lost the cover.
TEST_F(CoverFilesTest, AFailedWriteKeepsTheOldCover)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D2"));
    disc->setFrontCoverSize(1);
    ASSERT_TRUE(disc->setFrontCover(image(80, 112)).ok());
    // A folder where the new file should go makes the final rename fail.
    ASSERT_TRUE(QDir().mkpath(CollectionItem::coverPathForServiceId(QStringLiteral("D2"), CoverImageType::Front, 3)));

    disc->setFrontCoverSize(3);
    // Size 3 is set and the image is valid, so the blocked file name is what makes this save fail.
    const platform::Status saved = disc->setFrontCover(image(400, 560));
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().domain(), QStringLiteral("Covers"));
    // The size set just before was 3; getting 1 back shows that the old file is still the one
    // found.
    EXPECT_EQ(disc->frontCoverSize(), 1);
    EXPECT_EQ(disc->frontCover().size(), QSize(80, 112));
}

TEST_F(CoverFilesTest, NoImageOrSizeMinusOneRemovesTheSide)
{
    // Two ways to ask for removal: a valid image with size -1, and a null image with a valid size.
    // Both must succeed and delete the stored back.
    for (const bool withImage : {false, true}) {
        SCOPED_TRACE(withImage);
        auto movie = MovieItem::initWithServiceId(QStringLiteral("M1"));
        movie->setBackCoverSize(2);
        ASSERT_TRUE(movie->setBackCover(image(50, 70)).ok());
        ASSERT_EQ(movie->backCoverSize(), 2);
        movie->setBackCoverSize(withImage ? -1 : 2);
        ASSERT_TRUE(movie->setBackCover(withImage ? image(50, 70) : QImage()).ok());
        EXPECT_EQ(movie->backCoverSize(), -1);
        // This is the name that would arise if -1 were put into the file name like an ordinary
        // size.
        EXPECT_FALSE(QFileInfo::exists(coversDir() + QStringLiteral("/M1/M1_back_-1.jpg")));
    }
}

TEST_F(CoverFilesTest, AnUnsafeServiceIdIsRefused)
{
    // Joined to the covers folder unchecked, this id would climb out of it. The save has to report
    // an error and create no folder outside.
    auto disc = DiscItem::initWithServiceId(QStringLiteral("../../escape"));
    disc->setFrontCoverSize(0);
    const platform::Status saved = disc->setFrontCover(image(10, 14));
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(QFileInfo::exists(dataRoot() + QStringLiteral("/escape")));
    EXPECT_EQ(disc->frontCoverSize(), -1);
}

TEST_F(CoverFilesTest, RemoveCoverWithTypeRemovesThatFile)
{
    // Both sides are stored first, so that removing the back can be seen to leave the front alone.
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D3"));
    disc->setFrontCoverSize(1);
    disc->setBackCoverSize(0);
    ASSERT_TRUE(disc->setFrontCover(image(10, 14)).ok());
    ASSERT_TRUE(disc->setBackCover(image(10, 14)).ok());
    disc->removeCoverWithType(CoverImageType::Back);
    EXPECT_EQ(disc->backCoverSize(), -1);
    EXPECT_EQ(disc->frontCoverSize(), 1);
    disc->removeCoverWithType(CoverImageType::Back); // a missing file is no error
    disc->removeCoverWithType(CoverImageType::Front);
    EXPECT_EQ(disc->frontCoverSize(), -1);
}

TEST_F(CoverFilesTest, CoverURLsComeFromTheDataKeys)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D4"));
    // The keys are those keyForCoverSize gives: size 0 of the front is read from
    // cover_front_thumb.
    disc->setDataValue(QStringLiteral("https://img.example/d4t.jpg"), QStringLiteral("cover_front_thumb"));
    disc->setDataValue(QStringLiteral("not a url"), QStringLiteral("cover_front_medium"));
    // A number instead of text, to show that the value's type is checked before it is taken as a
    // URL.
    disc->setDataValue(qint64(7), QStringLiteral("cover_back_thumb"));
    EXPECT_EQ(disc->getCoverURLWithCoverSize(0, true), QUrl(QStringLiteral("https://img.example/d4t.jpg")));
    EXPECT_TRUE(disc->getCoverURLWithCoverSize(1, true).isEmpty()); // missing
    EXPECT_TRUE(disc->getCoverURLWithCoverSize(2, true).isEmpty()); // no URL
    EXPECT_TRUE(disc->getCoverURLWithCoverSize(0, false).isEmpty()); // not text
    // Size 5 has no key, so there is nothing to look up and the URL is empty.
    EXPECT_TRUE(disc->getCoverURLWithCoverSize(5, true).isEmpty());
}

TEST_F(CoverFilesTest, CacheKeysCarryTheKindsCoverChangeField)
{
    const QSizeF size(100, 140);
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D5"));
    // The key joins the id, the change field if there is one, the number of the cover type and the
    // size. Without a change field that part is left out, together with its "_".
    EXPECT_EQ(disc->coverIdForCoverType(CoverImageType::Wall, size), QStringLiteral("D5_6_{100, 140}"));
    disc->setDataValue(qint64(1614906000), QStringLiteral("covers_changed"));
    EXPECT_EQ(disc->coverIdForCoverType(CoverImageType::Wall, size), QStringLiteral("D5_1614906000_6_{100, 140}"));

    auto movie = MovieItem::initWithServiceId(QStringLiteral("M5"));
    // Both fields are set, and "ph" alone must appear in the key: for a movie the poster hash
    // counts and covers_changed is ignored.
    movie->setDataValue(QStringLiteral("ph"), QStringLiteral("_posterHash"));
    movie->setDataValue(qint64(1), QStringLiteral("covers_changed"));
    EXPECT_EQ(movie->coverIdForCoverType(CoverImageType::SmallList, {47, 60}), QStringLiteral("M5_ph_3_{47, 60}"));

    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E5"));
    // An episode takes its change mark from the image hash instead.
    episode->setDataValue(QStringLiteral("ih"), QStringLiteral("_imageHash"));
    EXPECT_EQ(episode->coverIdForCoverType(CoverImageType::BigList, {94, 120}), QStringLiteral("E5_ih_4_{94, 120}"));

    auto plain = CollectionItem::initWithServiceId(QStringLiteral("P5"));
    // The field holds text where a number is expected, so it is treated as missing and the key
    // goes without it.
    plain->setDataValue(QStringLiteral("x"), QStringLiteral("covers_changed"));
    // Whole sizes are written without decimals and broken ones with them, as 1 and 0.5 show.
    EXPECT_EQ(plain->coverIdForCoverType(CoverImageType::Wall, {0.5, 1}), QStringLiteral("P5_6_{0.5, 1}"));
}

TEST_F(CoverFilesTest, RecordsShownFromTheServiceLoseTheirFolders)
{
    auto shown = SerieItem::serieWithServiceId(QStringLiteral("S9"));
    shown->setFrontCoverSize(0);
    ASSERT_TRUE(shown->setFrontCover(image(10, 14)).ok());
    shown->removeCoversIfNeeded(); // not from the service: kept
    EXPECT_TRUE(QFileInfo::exists(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("S9"))));
    // The flag is what allows the deletion. The same call a moment earlier left the folder in
    // place.
    shown->setIsCloud(true);
    shown->removeCoversIfNeeded();
    EXPECT_FALSE(QFileInfo::exists(CollectionItem::itemCoversDirectoryPathForId(QStringLiteral("S9"))));
}
