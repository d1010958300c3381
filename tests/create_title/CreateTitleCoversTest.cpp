/*
 * Checks how cover pictures are prepared for a title. A scan of a whole unfolded cover is
 * recognised by its ratio of width to height and cut into back and front, a single cover is
 * brought to a fixed size, and covers are encoded as JPEG. Test scans have one flat colour per
 * part, so a wrong cut shows up as a wrong pixel. One test starts from a file, because the ratio
 * only makes sense once the picture is upright.
 */
#include "ui/services/CreateTitleCovers.h"
#include "platform/devices/ImagePicker.h"

#include <QColor>
#include <QFile>
#include <QTransform>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A scan whose back part is red, whose spine is green and whose front part is blue, split at
// the given columns.
QImage scan(int width, int height, int backEnd, int frontStart)
{
    // RGB32 pixels read back with full alpha, as qRgb produces them, so allOf can compare exact
    // values.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < backEnd)
                image.setPixel(x, y, qRgb(255, 0, 0));
            else if (x >= frontStart)
                image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

bool allOf(const QImage &image, QRgb colour)
{
    // Samples three corners and the centre. Corners on both the left and right edges are included,
    // so a cut that is one column off would catch the green spine.
    for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(image.width() / 2, image.height() / 2),
                           QPoint(image.width() - 1, image.height() - 1)})
        if (image.pixel(p) != colour)
            return false;
    return true;
}

TEST(CreateTitleCovers, FullCoverScansAreCutIntoBackAndFrontWithoutTheSpine)
{
    struct Case {
        int width, height, part;
        QSize fitted;
    };
    // 2740 / 1840 is about 1.49, and a part takes 2740 * 129 / 274 = 1290 columns, leaving 160 for
    // the spine. 2900 / 1600 is about 1.81, and a part takes 0.8575 * 1600 = 1372 columns, leaving
    // 156.
    const QList<Case> cases{
        {2740, 1840, 1290, QSize(1290, 1840)}, // the 129/274 band
        {2900, 1600, 1372, QSize(1372, 1600)}, // the 0.8575 of the height band
        {5480, 3680, 2580, QSize(1506, 2148)}, // scaled down to the printed size
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QImage image = scan(c.width, c.height, c.part, c.width - c.part);
        const auto raw = CreateTitleCovers::splitIntoFrontAndBackCover(image);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->front.size(), QSize(c.part, c.height));
        EXPECT_EQ(raw->back.size(), QSize(c.part, c.height));
        EXPECT_TRUE(allOf(raw->front, qRgb(0, 0, 255)));
        EXPECT_TRUE(allOf(raw->back, qRgb(255, 0, 0)));
        // Unlike the raw split, this one limits the size. Parts of 2580 x 3680 shrink to a height
        // of 2148 and a width of 2580 * 2148 / 3680, about 1506; the smaller parts are not
        // enlarged.
        const auto fitted = CreateTitleCovers::splitFrontAndBackCover(image);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->front.size(), c.fitted);
        EXPECT_EQ(fitted->back.size(), c.fitted);
    }
}

TEST(CreateTitleCovers, RatiosOnTheBandsEdgesOrBetweenThemAreNotScans)
{
    // The first four ratios, 1.45, 1.53, 1.76 and 1.87, are the limits of the two bands and do not
    // belong to them. 1.65 lies between the bands and 1.0 below both.
    for (const QSize size : {QSize(1450, 1000), QSize(1530, 1000), QSize(1760, 1000), QSize(1870, 1000), QSize(1650, 1000),
                             QSize(1000, 1000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_FALSE(CreateTitleCovers::splitFrontAndBackCover(image));
    }
    EXPECT_FALSE(CreateTitleCovers::splitFrontAndBackCover(QImage()));
}

TEST(CreateTitleCovers, SingleCoversAndThumbnailsTakeFixedSizes)
{
    struct Case {
        QSize picked, cover, thumbnail;
    };
    // Orientation alone picks the size, and a square counts as upright. Even 300 x 1200 becomes
    // 563 x 750, so the picture's own ratio is not kept.
    for (const Case &c : {Case{QSize(1000, 1000), QSize(563, 750), QSize(100, 140)},
                          Case{QSize(1200, 900), QSize(750, 563), QSize(100, 75)},
                          Case{QSize(300, 1200), QSize(563, 750), QSize(100, 140)}}) {
        QImage image(c.picked, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QImage cover = CreateTitleCovers::resizeImage(image);
        EXPECT_EQ(cover.size(), c.cover);
        EXPECT_EQ(CreateTitleCovers::thumbnail(cover).size(), c.thumbnail);
    }
}

TEST(CreateTitleCovers, APhotoTakenSidewaysReachesTheRatioTestUpright)
{
    // Stored 1840 wide and 2740 high with EXIF orientation 6 (turn clockwise to show): the
    // scan the user sees is 2740 x 1840, back on the left.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.jpg"));
    const QImage stored = scan(2740, 1840, 1290, 1450).transformed(QTransform().rotate(-90));
    QByteArray bytes = CreateTitleCovers::jpegData(stored);
    // The explicit length 6 keeps the two zero bytes, at which a plain C string would end.
    const QByteArray payload = QByteArray("Exif\0\0", 6)
        + QByteArray::fromHex("49492A00080000000100" "120103000100000006000000" "00000000");
    QByteArray app1 = QByteArray::fromHex("FFE1");
    // The segment length is written high byte first and counts its own two bytes but not the
    // marker: 32 bytes of payload give 34, stored as 00 22.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    // Offset 2 is right behind the two-byte start marker of the JPEG.
    bytes.insert(2, app1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const platform::ImagePicker::Result read = platform::ImagePicker::decodeFile(path);
    ASSERT_TRUE(read.image);
    const QImage picked = *read.image;
    ASSERT_EQ(picked.size(), QSize(2740, 1840));
    const auto parts = CreateTitleCovers::splitFrontAndBackCover(picked);
    ASSERT_TRUE(parts);
    const QColor front = parts->front.pixelColor(parts->front.width() / 2, parts->front.height() / 2);
    // JPEG is lossy, so limits replace exact colours. Blue also proves the direction of the turn,
    // since a picture turned the wrong way round would have the red part here.
    EXPECT_GT(front.blue(), 200);
    EXPECT_LT(front.red(), 60);
}

TEST(CreateTitleCovers, CoversGoOutAsJpeg)
{
    QImage cover(563, 750, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    const QByteArray bytes = CreateTitleCovers::jpegData(cover);
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(bytes).size(), QSize(563, 750));
}

} // namespace
