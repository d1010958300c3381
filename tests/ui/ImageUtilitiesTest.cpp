/*
 * Checks decimal text validation and the helpers that build images by drawing or tinting.
 * Validation depends on the default locale, and the size of drawn text on the device scale. Both
 * are shared by the whole process, so the tests that change them save the old value first and put
 * it back at the end.
 */
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"
#include "ui/services/ImageUtilities.h"

#include <QLocale>
#include <cmath>

namespace {

// Scale 1.0 makes one pixel one point, so the sizes passed in can be used directly in the layout
// sums.
platform::Image filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return platform::Image(image, 1.0);
}

} // namespace

TEST_F(UiTest, DecimalTextsAreCheckedAgainstDigitLimits)
{
    struct Case { const char *locale; const char *text; bool valid; };
    // The limits are 5 whole digits and 2 decimals. The sign takes one of the five places, so
    // -1234 passes and -12345 fails. In en_US the comma of 1,234 is refused, while in de_DE it is
    // the decimal mark and leaves three decimals, one too many.
    const Case cases[] = {
        {"en_US", "12345.67", true}, {"en_US", "123456", false}, {"en_US", "1.234", false},
        {"en_US", "-12345", false},  {"en_US", "-1234", true},   {"en_US", "", false},
        {"en_US", "abc", false},     {"en_US", "1,234", false},  {"de_DE", "12345,67", true},
        {"de_DE", "1,234", false},
    };
    // A default-constructed QLocale is a copy of the current default, which makes it fit to
    // restore later.
    const QLocale saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        EXPECT_EQ(isValidDecimalString(5, 2, QString::fromUtf8(c.text)), c.valid);
    }
    QLocale::setDefault(saved);
}

TEST_F(UiTest, IconAndTextPutsTheImageBesideTheText)
{
    const double savedScale = platform::Device::scale();
    platform::Device::setScale(1);
    const QString text = QStringLiteral("Title");
    const QSizeF measured = platform::TextMeasure::size(platform::AttributedString(text), platform::Label::systemFont(13), 0, 1);
    // Rounded up to whole pixels, since the result has to hold the complete text.
    const double tw = std::ceil(measured.width());
    const double th = std::ceil(measured.height());
    for (const QSize imageSize : {QSize(20, 20), QSize(20, 10)}) {
        const platform::Image result = ImageUtilities::imageFromImage(filled(imageSize, Qt::red), text);
        const double height = qMax<double>(th, imageSize.height());
        // Text, a gap of 5 and the image's 20 points make up the width. The taller of text and
        // image sets the height, so the 10-point image may have room above and below.
        EXPECT_EQ(result.size(), QSizeF(tw + 20 + 5, height));
        // The image sits after the text and the gap, centred vertically.
        const QImage pixels = result.image();
        const int y = int((height - imageSize.height()) / 2);
        // The first image column starts right after the gap. The check at tw + 3 falls inside the
        // gap, which must stay transparent.
        EXPECT_EQ(pixels.pixelColor(int(tw + 5), y), QColor(Qt::red));
        EXPECT_EQ(pixels.pixelColor(int(tw + 3), y).alpha(), 0);
    }
    platform::Device::setScale(savedScale);
}

TEST_F(UiTest, ImageHelpersKeepAlpha)
{
    const platform::Image pixel = ImageUtilities::backgroundOnePixelImage(QColor::fromRgbF(1, 0, 0, 0.5f));
    EXPECT_EQ(pixel.size(), QSizeF(1, 1));
    EXPECT_EQ(pixel.scale(), 1.0);
    // Eight bits cannot hold one half exactly: 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(pixel.image().pixelColor(0, 0).alphaF(), 0.5, 0.01);

    QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // One half-transparent black pixel in an empty image shows that tinting replaces the colour
    // but keeps each pixel's alpha.
    shape.setPixelColor(1, 1, QColor(0, 0, 0, 128));
    const platform::Image tinted = ImageUtilities::tintedImage(platform::Image(shape, 2.0), Qt::blue);
    EXPECT_EQ(tinted.scale(), 2.0);
    EXPECT_EQ(tinted.image().pixelColor(0, 0).alpha(), 0);
    EXPECT_NEAR(tinted.image().pixelColor(1, 1).alpha(), 128, 2);
    // Reading a colour undoes the premultiplication, so blue comes back as 255 even at half alpha.
    EXPECT_EQ(tinted.image().pixelColor(1, 1).blue(), 255);
    EXPECT_TRUE(ImageUtilities::tintedImage(platform::Image(), Qt::blue).isNull());
}
