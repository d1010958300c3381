/*
 * Exercises the image, color, font and table row helpers with small inputs whose results can be
 * worked out by hand. Images are solid or two-colored bitmaps, so a few sampled pixels show
 * whether blurring, scaling or turning worked. Sizes are in bitmap pixels throughout, and the
 * device pixel ratio is carried along without changing them. Bad input mostly gives an invalid or
 * empty result; an unknown content mode throws.
 */
#include "settings/ColorRepresentation.h"
#include "settings/FontRepresentation.h"
#include "settings/ImageBlur.h"
#include "settings/ImageResize.h"
#include "settings/TableViewRows.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QImage filled(int w, int h, QColor color, double scale = 1.0)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    // The ratio changes only the logical size: 8 x 6 pixels at 2.0 cover 4 x 3 units, while size()
    // still reports 8 x 6.
    image.setDevicePixelRatio(scale);
    return image;
}

TEST(ImageBlurTest, BoxSizes)
{
    EXPECT_EQ(ImageBlur::boxSize(1, 2), 5); // floor(4.2599...) = 4, raised to odd
    EXPECT_EQ(ImageBlur::boxSize(1, 1), 3);
    // The results fit radius times scale times about 1.88, plus 0.5: here 38.1, floored to 38 and
    // raised to the odd 39. For 1 and 1 it is 2.38, so 2 becomes 3.
    EXPECT_EQ(ImageBlur::boxSize(10, 2), 39);
}

TEST(ImageBlurTest, BlurSpreadsAnEdgeAndKeepsFlatAreas)
{
    QImage image = filled(21, 5, Qt::black);
    // Columns 0 to 10 stay black and 11 to 20 turn white, so the edge lies between 10 and 11, far
    // from both borders. The temporary painter ends with this statement, before the image is read.
    QPainter(&image).fillRect(QRect(11, 0, 10, 5), Qt::white);
    // An invalid color means that no tint is laid over.
    const QImage blurred = ImageBlur::bluredImageWithBlurRadius(image, 1, QColor());
    ASSERT_EQ(blurred.size(), image.size());
    EXPECT_EQ(qRed(blurred.pixel(0, 2)), 0);    // edge extension keeps the border flat
    EXPECT_EQ(qRed(blurred.pixel(20, 2)), 255);
    EXPECT_GT(qRed(blurred.pixel(10, 2)), 0);   // the edge spread
    EXPECT_LT(qRed(blurred.pixel(11, 2)), 255);
}

TEST(ImageBlurTest, RadiusZeroOnlyLaysTheTintOver)
{
    const QImage image = filled(8, 6, Qt::white, 2.0);
    const QImage tinted = ImageBlur::bluredImageWithBlurRadius(image, 0, QColor(0, 0, 0, 128));
    EXPECT_EQ(tinted.size(), image.size());
    EXPECT_EQ(tinted.devicePixelRatio(), 2.0);
    const QRgb pixel = tinted.pixel(3, 3);
    // Black at alpha 128 over white leaves 255 x (1 - 128/255) = 127; the tolerance allows for
    // rounding.
    EXPECT_NEAR(qRed(pixel), 127, 2);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST(ImageResizeTest, ContentModes)
{
    const QSizeF image(400, 200);
    // Mode 0 stretches to the bounds. Mode 1 takes the smaller of the ratios 100/400 and 100/200,
    // so 0.25 gives 100 x 50. Mode 2 takes the larger, so 0.5 gives 200 x 100, which exceeds the
    // bounds and is not cropped.
    EXPECT_EQ(ImageResize::sizeForContentMode(image, QSize(100, 100), 0), QSize(100, 100));
    EXPECT_EQ(ImageResize::sizeForContentMode(image, QSize(100, 100), 1), QSize(100, 50));
    EXPECT_EQ(ImageResize::sizeForContentMode(image, QSize(100, 100), 2), QSize(200, 100));
    // Caught by hand because the message text is checked as well as the type.
    try {
        ImageResize::sizeForContentMode(image, QSize(100, 100), 3);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unsupported content mode: 3");
    }
    // The last argument is the content mode, so the image is fitted to 100 x 50. The ratio of 2.0
    // is only attached to the result and does not double its pixels.
    const QImage resized = ImageResize::resizedImageWithSize(filled(400, 200, Qt::red), QSize(100, 100), 3, 2.0, 1);
    EXPECT_EQ(resized.size(), QSize(100, 50));
    EXPECT_EQ(resized.devicePixelRatio(), 2.0);
    EXPECT_EQ(QColor(resized.pixel(50, 25)), QColor(Qt::red));
}

TEST(ImageResizeTest, PrintResolution)
{
    // Both sides shrink by the same factor, 0.502, which keeps the proportions. The second size
    // comes back unchanged, and in the third the factor 0.4346 gives 434.6, cut to 434.
    EXPECT_EQ(ImageResize::sizeForDPI(QSize(3000, 2000), 300), QSize(1506, 1004));
    EXPECT_EQ(ImageResize::sizeForDPI(QSize(1000, 1500), 300), QSize(1000, 1500));
    EXPECT_EQ(ImageResize::sizeForDPI(QSize(1000, 5000), 300), QSize(434, 2173));
    EXPECT_TRUE(ImageResize::resizedImageForDPI(QImage(), 300).isNull());
}

TEST(ImageResizeTest, OrientationIsDrawnUpright)
{
    // A 2 x 1 bitmap, red on the left, that must be turned a quarter to stand upright.
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    const QImage up = ImageResize::resizedImageWithSize(image, QSize(2, 1), ImageResize::InterpolationNone, 1.0);
    EXPECT_EQ(up.pixel(0, 0), qRgb(255, 0, 0));
    const QImage down = ImageResize::resizedImageWithSize(image, QSize(2, 1), ImageResize::InterpolationNone, 1.0, ImageResize::Orientation::Down);
    // Half a turn brings the blue pixel to the left. Mirroring does the same to a single row, so
    // the next case expects the same color.
    EXPECT_EQ(down.pixel(0, 0), qRgb(0, 0, 255));
    const QImage mirrored = ImageResize::resizedImageWithSize(image, QSize(2, 1), ImageResize::InterpolationNone, 1.0, ImageResize::Orientation::UpMirrored);
    EXPECT_EQ(mirrored.pixel(0, 0), qRgb(0, 0, 255));
    // A quarter turn swaps the sides, so the target is 1 x 2.
    const QImage left = ImageResize::resizedImageWithSize(image, QSize(1, 2), ImageResize::InterpolationNone, 1.0, ImageResize::Orientation::Left);
    EXPECT_EQ(left.size(), QSize(1, 2));
}

TEST(ImageResizeTest, ThumbnailIsASquareWithATransparentBorder)
{
    const QImage thumbnail = ImageResize::thumbnailImage(filled(300, 100, Qt::green), 50, 2, 5, 3);
    // The 50 pixel square gets a 2 pixel border on each side: 50 + 2 + 2 = 54. The corner lies in
    // that border and is transparent.
    EXPECT_EQ(thumbnail.size(), QSize(54, 54));
    EXPECT_EQ(qAlpha(thumbnail.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(thumbnail.pixel(27, 27)), QColor(Qt::green));
    // The crop rectangle counts pixels even when the image has a ratio of 2.0.
    EXPECT_EQ(ImageResize::croppedImage(filled(10, 10, Qt::red, 2.0), QRect(2, 2, 4, 3)).size(), QSize(4, 3));
}

TEST(ColorRepresentationTest, Texts)
{
    // Two components are a grey level and an alpha, four are red, green, blue and alpha. Three
    // match neither form and are refused.
    const QColor grey = ColorRepresentation::colorFromStringRepresentation(QStringLiteral("0.5,1"));
    ASSERT_TRUE(grey.isValid());
    // Components are kept in 16 bits.
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.5, 1e-4);
    EXPECT_EQ(grey.alphaF(), 1.0f);
    EXPECT_FALSE(ColorRepresentation::colorFromStringRepresentation(QStringLiteral("0.1,0.2,0.3")).isValid());
    EXPECT_FALSE(ColorRepresentation::colorFromStringRepresentation(QString()).isValid());
    const QColor red = ColorRepresentation::colorFromStringRepresentation(QStringLiteral("1,0,0,1"));
    // Writing uses four components with six decimals, whatever form the text had when it was read.
    EXPECT_EQ(ColorRepresentation::stringRepresentationFromColor(red), QStringLiteral("1.000000,0.000000,0.000000,1.000000"));
    const QColor rgba = ColorRepresentation::colorFromStringRepresentation(
        ColorRepresentation::stringRepresentationFromColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f)));
    EXPECT_NEAR(rgba.blueF(), 0.6, 1e-4);
    EXPECT_NEAR(rgba.alphaF(), 0.8, 1e-4);
}

TEST(FontRepresentationTest, Dictionaries)
{
    const auto bold = FontRepresentation::fontFromDictionaryRepresentation(
        {{QStringLiteral("fontSize"), 17.0}, {QStringLiteral("isBold"), true}});
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->bold());
    EXPECT_EQ(bold->pointSizeF(), 17.0);
    // An unknown font name gives no font instead of a substitute.
    EXPECT_FALSE(FontRepresentation::fontFromDictionaryRepresentation(
        {{QStringLiteral("fontName"), QStringLiteral("No Such Font 4711")}, {QStringLiteral("fontSize"), 12.0}}));
    const QVariantMap dictionary = FontRepresentation::dictionaryRepresentationFromFont(*bold);
    EXPECT_EQ(dictionary.value(QStringLiteral("fontSize")).toDouble(), 17.0);
    // The weight is not written as a flag, even for a font that was read with isBold set.
    EXPECT_FALSE(dictionary.contains(QStringLiteral("isBold")));
}

TEST(TableViewRowsTest, FindsTheFirstSectionHoldingTheRow)
{
    const QVariantList sections{QVariantList{QStringLiteral("a"), QStringLiteral("b")},
                                QVariantList{QStringLiteral("c"), QStringLiteral("b")}};
    // "b" is in both sections; the first section wins, giving row 1 of section 0. The arguments of
    // forRow are row, then section.
    EXPECT_EQ(TableViewRows::indexPathForRowWithIdentifier(sections, QStringLiteral("b")), platform::IndexPath::forRow(1, 0));
    EXPECT_EQ(TableViewRows::indexPathForRowWithIdentifier(sections, QStringLiteral("c")), platform::IndexPath::forRow(0, 1));
    EXPECT_FALSE(TableViewRows::indexPathForRowWithIdentifier(sections, QStringLiteral("z")));
    const QVariantList broken{QVariantList{QStringLiteral("a")}, QStringLiteral("oops"), QVariantList{QStringLiteral("x")}};
    // A section that is not a list ends the search, so "x" is not found although a later section
    // holds it.
    EXPECT_FALSE(TableViewRows::indexPathForRowWithIdentifier(broken, QStringLiteral("x")));
}

} // namespace
