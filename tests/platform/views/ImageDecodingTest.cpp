/*
 * Checks `ImageDecoding::decodeCovering` on pictures built in memory, so the tests need no files
 * on disk. `jpegOf` and `encoded` turn a plain-coloured `QImage` into file bytes, the decoder
 * turns those back into an image, and the tests compare its size, format and a sampled pixel with
 * what went in. The target is given either as a cell size or as a function that receives the
 * file's own size. The tests share no state.
 */
#include "platform/views/ImageDecoding.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>
#include <gtest/gtest.h>

using platform::ImageDecoding;

namespace {

// The quality of 90 goes to both formats: for JPEG it sets the loss, while PNG stays lossless
// whatever its value.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QByteArray jpegOf(const QSize &size, const QColor &color = QColor(200, 60, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, "JPEG");
}

// JPEG is lossy and converts between colour spaces, so a flat colour comes back a few levels off;
// six per channel absorbs that.
void expectNear(const QColor &actual, const QColor &expected)
{
    EXPECT_NEAR(actual.red(), expected.red(), 6);
    EXPECT_NEAR(actual.green(), expected.green(), 6);
    EXPECT_NEAR(actual.blue(), expected.blue(), 6);
}

} // namespace

// The tablet list once decoded its 300 x 450 files at 12/8 of their size.
TEST(ImageDecodingTest, AJpegDecodesAtTheSmallestFastReductionThatCoversTheCellAndNeverAboveItsSize)
{
    struct Case {
        QSize file;
        QSize cell;
        QSize decoded;
    };
    // The expected sizes are the whole file, 1/2, 1/4 or 1/8. For 300 x 450 in a 100 x 150 cell,
    // 1/4 gives 75 x 113, too small, so 1/2 is taken. For 1401 x 2001, a quarter is 350.25 x
    // 500.25, rounded up to 351 x 501. A 1 x 1 cell still gets 1/8, the smallest step here.
    const Case cases[] = {
        {{300, 450}, {450, 675}, {300, 450}},   // a larger cell: the file as it is
        {{300, 450}, {300, 450}, {300, 450}},
        {{300, 450}, {200, 300}, {300, 450}},   // 5/8 to 7/8 are slower than the whole file
        {{300, 450}, {150, 225}, {150, 225}},
        {{300, 450}, {100, 150}, {150, 225}},
        {{300, 420}, {37, 52}, {38, 53}},       // 1/8, each side rounded up
        {{1400, 2000}, {956, 1366}, {1400, 2000}},
        {{1400, 2000}, {350, 500}, {350, 500}},
        {{1401, 2001}, {350, 500}, {351, 501}},
        {{500, 700}, {1, 1}, {63, 88}},
        {{300, 450}, {}, {300, 450}},           // no size asked: whole
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 for %3x%4").arg(c.file.width()).arg(c.file.height()).arg(c.cell.width())
                         .arg(c.cell.height()).toStdString());
        const QImage image = ImageDecoding::decodeCovering(jpegOf(c.file), c.cell);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.decoded);
        EXPECT_LE(image.width(), c.file.width());
        EXPECT_LE(image.height(), c.file.height());
        // Holds for reduced and whole decodes alike, so callers see one pixel format for these
        // colour JPEGs.
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
}

TEST(ImageDecodingTest, DecodedPixelsKeepTheirColours)
{
    const QColor orange(200, 60, 20);
    // A quarter of 64 is 16, so (4, 4) lies inside the reduced image. The next line samples (40,
    // 40), which exists only if the empty size really gave the whole picture.
    expectNear(ImageDecoding::decodeCovering(jpegOf(QSize(64, 64), orange), QSize(16, 16)).pixelColor(4, 4), orange);
    expectNear(ImageDecoding::decodeCovering(jpegOf(QSize(64, 64), orange), QSize()).pixelColor(40, 40), orange);

    QImage gray(32, 32, QImage::Format_Grayscale8);
    gray.fill(QColor(90, 90, 90));
    const QImage decodedGray = ImageDecoding::decodeCovering(encoded(gray, "JPEG"), QSize(8, 8));
    EXPECT_EQ(decodedGray.size(), QSize(8, 8));
    expectNear(decodedGray.pixelColor(3, 3), QColor(90, 90, 90));
}

TEST(ImageDecodingTest, OtherFormatsDecodeWholeAndBrokenDataGivesNoImageOrWhatWasRead)
{
    QImage png(120, 80, QImage::Format_ARGB32);
    png.fill(QColor(10, 200, 30));
    const QImage decodedPng = ImageDecoding::decodeCovering(encoded(png, "PNG"), QSize(30, 20));
    EXPECT_EQ(decodedPng.size(), QSize(120, 80));
    expectNear(decodedPng.pixelColor(60, 40), QColor(10, 200, 30));

    EXPECT_TRUE(ImageDecoding::decodeCovering(QByteArray(), QSize(10, 10)).isNull());
    // The first bytes are those of a JPEG, so the data looks like one at its start and has to fail
    // later than the empty array does.
    EXPECT_TRUE(ImageDecoding::decodeCovering(QByteArray("\xFF\xD8\xFF not a picture"), QSize(10, 10)).isNull());

    // A download cut short: the rows that arrived, never a crash.
    const QByteArray whole = jpegOf(QSize(300, 450));
    // Half the bytes may give no image at all; if one comes back it must have the full 300 x 450
    // size, not a shortened height.
    const QImage cut = ImageDecoding::decodeCovering(whole.left(whole.size() / 2), QSize(300, 450));
    if (!cut.isNull()) {
        EXPECT_EQ(cut.size(), QSize(300, 450));
    }
}

TEST(ImageDecodingTest, TheSizeAskedForIsWorkedOutFromTheFilesOwnSize)
{
    // The function form must be handed the size before reduction, 400 x 600. Its answer of 100 x
    // 150 is exactly a quarter, so the decoded size shows that the answer was used.
    QSize seen;
    const QImage image = ImageDecoding::decodeCovering(jpegOf(QSize(400, 600)), [&](const QSize &file) {
        seen = file;
        return file / 4;
    });
    EXPECT_EQ(seen, QSize(400, 600));
    EXPECT_EQ(image.size(), QSize(100, 150));
}
