/*
 * Covers drawn into disc cases are checked in two ways: the layout computed from cover
 * proportions, disc type and wall size, and the pixels of the picture drawn from the same inputs.
 * Sizes go in as points and come out as pixels, so the device scale, 2 from the fixture, enters
 * the expected numbers. The cover is plain red, which lets a single pixel tell cover from case.
 * Some tests change shared state such as the wall setting or the device scale and put it back at
 * their end.
 */
#include "CoversFixture.h"
#include "ScreenHarness.h"

#include "platform/views/Window.h"
#include "settings/WallSettings.h"

#include <QScreen>
#include <QWindow>

#include <cmath>

using namespace filvano::test;

namespace {

// Must equal the scale the fixture sets on the device, since expected pixel sizes are worked out
// from it.
constexpr double kScale = 2.0;
const QSizeF kWall(100, 140); // 200 x 280 pixels

// The cover window of a case picture scaled to the bitmap's height.
QRectF caseWindow(const QSize &bitmap, int discType)
{
    // The ratio between the bitmap's height and the case picture's own height in pixels.
    const double k = double(bitmap.height()) / BoxedCoverImage::boxImageForDiscType(discType).image().height();
    // Both margins round up to whole pixels. With k = 0.5, top is 34 and bottom is 4, so in a
    // bitmap 280 high the window starts at y = 30, is 246 high and ends at 276, leaving 4 pixels
    // below it.
    const double top = std::ceil(k * 34 * kScale);
    const double bottom = std::ceil(k * 4 * kScale);
    return QRectF(0, top - bottom, bitmap.width(), bitmap.height() - top);
}

QImage cover(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    return image;
}

bool isCoverRed(QRgb pixel)
{
    // The limits leave room around the fill colour (220, 20, 20), so slight changes from scaling
    // or blending still count as cover.
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Boxed covers saved under <build>/screenshots for a person to look at.
void keep(const platform::Image &image, const QString &name)
{
    // The result of save is ignored: these pictures are for viewing, and failing to write one does
    // not fail a test.
    image.image().save(screenshotFolder() + QStringLiteral("/boxed-") + name + QStringLiteral(".png"));
}

} // namespace

using BoxedCoverImageTest = CoversTest;

TEST_F(BoxedCoverImageTest, CasePicturesExistForTheHighDefinitionDiscs)
{
    // The layout test depends on this split: types from 2 up are laid out with a case window,
    // lower ones without.
    for (int type : {2, 3, 4})
        EXPECT_FALSE(BoxedCoverImage::boxImageForDiscType(type).isNull()) << type;
    for (int type : {0, 1, 5})
        EXPECT_TRUE(BoxedCoverImage::boxImageForDiscType(type).isNull()) << type;
}

TEST_F(BoxedCoverImageTest, ProportionsChooseTheCaseAndTheImageSize)
{
    // Floats, like the literals in the table, so that the expected sizes are rounded down from
    // single-precision values.
    const float W = 200, H = 280;
    struct Case {
        const char *name;
        QSize cover;
        int discType;
        bool alwaysHD;
        int expectedType;
        QSize expectedBitmap;
    };
    // Proportion is width over height. A type 3 cover at 0.85 keeps its case, while one at 0.70
    // falls back to type 1 unless the HD setting is on. For type 1 the bitmap shrinks to fit the
    // cover: at 0.5 it is 200 * 0.5 * 1.4 = 140 wide, and at 1.0 it is 280 / 1.4 = 200 high. Type
    // 0 keeps the full 200 x 280 whatever the proportion.
    const Case cases[] = {
        {"bluray-085", {170, 200}, 3, false, 3, {200, 280}},
        {"bluray-070", {140, 200}, 3, false, 1, {200, 280}},
        {"bluray-070-always", {140, 200}, 3, true, 3, {200, 280}},
        {"hddvd-090", {180, 200}, 2, false, 1, {200, int(std::floor(H * (1.0f / 0.9f) / 1.4f))}},
        {"dvd-050", {100, 200}, 1, false, 1, {int(std::floor(W * 0.5f * 1.4f)), 280}},
        {"dvd-100", {200, 200}, 1, false, 1, {200, int(std::floor(H * (1.0f / 1.0f) / 1.4f))}},
        {"other-050", {100, 200}, 0, false, 0, {200, 280}},
        {"uhd-title", {}, 4, false, 4, {200, 280}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WallSettings::shared().setFlatWallAlwaysShowHDTitleGraphics(c.alwaysHD);
        const auto layout = BoxedCoverImage::layoutForCover(c.cover, 6, kWall, c.discType);
        EXPECT_EQ(layout.discType, c.expectedType);
        EXPECT_EQ(layout.bitmap, c.expectedBitmap);
        // Uses the expected type, not the one passed in, because a cover that lost its case fills
        // the whole bitmap.
        const QRectF window = c.expectedType >= 2 ? caseWindow(c.expectedBitmap, c.expectedType)
                                                  : QRectF(QPointF(0, 0), QSizeF(c.expectedBitmap));
        EXPECT_EQ(layout.coverRect, window);

        // The same inputs go through the real drawing, so a layout that is right on paper but
        // drawn differently is noticed. The row without a cover draws the title instead.
        const platform::Image boxed = BoxedCoverImage::boxedCoverImageWithCover(
            c.cover.isEmpty() ? QImage() : cover(c.cover.width(), c.cover.height()), 6, kWall, c.discType,
            QStringLiteral("The Long Night"));
        ASSERT_FALSE(boxed.isNull());
        EXPECT_EQ(boxed.image().size(), c.expectedBitmap);
        EXPECT_EQ(boxed.scale(), kScale);
        keep(boxed, QLatin1String(c.name));
        const QImage pixels = boxed.image();
        const QPoint middle(int(window.center().x()), int(window.center().y()));
        if (!c.cover.isEmpty()) {
            EXPECT_TRUE(isCoverRed(pixels.pixel(middle)));
        }
        // Above a case's window lies its band, not the cover.
        if (c.expectedType >= 2) {
            // Half the window's top is a point inside the band above it.
            EXPECT_FALSE(isCoverRed(pixels.pixel(middle.x(), int(window.top()) / 2)));
        }
    }
    // The setting is shared by the process, and left on it would change which case later tests
    // get.
    WallSettings::shared().setFlatWallAlwaysShowHDTitleGraphics(false);
}

// A cover is made at the pixels of the screen it is drawn on, so drawing it scales nothing.
TEST_F(BoxedCoverImageTest, ACoverIsMadeAtThePixelsPerPointOfTheWindowsScreen)
{
    platform::Window window;
    window.setFitsScreen(true);
    // Showing the window makes its screen's ratio the one covers are made for, in place of the 2
    // set by the fixture.
    window.makeKeyAndVisible();
    ASSERT_TRUE(window.windowHandle() && window.windowHandle()->screen());
    const double ratio = window.windowHandle()->screen()->devicePixelRatio();
    // One type without a case and one with; at 0.85 both fill the whole wall size, so the same
    // expectations fit both.
    for (const int discType : {0, 3}) {
        SCOPED_TRACE(discType);
        const platform::Image boxed =
            BoxedCoverImage::boxedCoverImageWithCover(cover(170, 200), 6, kWall, discType, QStringLiteral("The Long Night"));
        EXPECT_EQ(boxed.image().size(), (kWall * ratio).toSize());
        EXPECT_EQ(boxed.scale(), ratio);
        EXPECT_EQ(boxed.size(), kWall);
    }
    // Brings back the fixture's scale, which the window's screen may have replaced.
    platform::Device::setScale(kScale);
}

TEST_F(BoxedCoverImageTest, WithoutACoverTheTitleIsDrawnOnThePlaceholder)
{
    // With neither a cover nor a title there is nothing to draw, and the result is null rather
    // than an empty placeholder.
    EXPECT_TRUE(BoxedCoverImage::boxedCoverImageWithCover({}, 6, kWall, 1, {}).isNull());

    const platform::Image boxed =
        BoxedCoverImage::boxedCoverImageWithCover({}, 6, kWall, 1, QStringLiteral("A Title Long Enough To Wrap Twice"));
    ASSERT_FALSE(boxed.isNull());
    keep(boxed, QStringLiteral("placeholder"));
    const QImage pixels = boxed.image().convertToFormat(QImage::Format_ARGB32);
    // The text stays 50 pixels away from the top and bottom; white-ish glyphs lie between.
    int light = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qRed(pixels.pixel(x, y)) > 200 && qGreen(pixels.pixel(x, y)) > 200 && qBlue(pixels.pixel(x, y)) > 200) {
                ++light;
                EXPECT_GE(y, 50);
                EXPECT_LT(y, pixels.height() - 50);
            }
    // Without this lower bound the loop would also pass on a placeholder with no text at all.
    EXPECT_GT(light, 20);
}

TEST_F(BoxedCoverImageTest, CornersAreRoundedByCoverType)
{
    struct Case {
        int coverType;
        bool pad;
        bool rounded;
    };
    // Type 5 appears twice because its corners depend on the device: square on a phone, rounded on
    // a pad.
    const Case cases[] = {{6, false, true}, {8, false, true}, {5, false, false}, {5, true, true}, {3, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.coverType) + (c.pad ? " pad" : " phone"));
        platform::Device::setIdiom(c.pad ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
        const platform::Image boxed = BoxedCoverImage::boxedCoverImageWithCover(cover(170, 200), c.coverType, kWall, 1);
        // A rounded corner leaves pixel (0, 0) fully transparent, and the comparison checks both
        // outcomes.
        EXPECT_EQ(qAlpha(boxed.image().pixel(0, 0)) == 0, c.rounded);
        // An inner pixel has to stay opaque, so a wholly transparent picture cannot pass as
        // rounded.
        EXPECT_EQ(qAlpha(boxed.image().pixel(100, 140)), 255);
    }
}

TEST_F(BoxedCoverImageTest, OneScaledCasePictureServesEveryCoverOfASize)
{
    for (int i = 0; i < 3; ++i)
        (void)BoxedCoverImage::boxedCoverImageWithCover(cover(170, 200), 6, kWall, 3);
    (void)BoxedCoverImage::boxedCoverImageWithCover(cover(170, 200), 6, kWall, 1); // no case
    // The fixture emptied the cache, so the count starts at 0: three covers of type 3 share one
    // entry and the caseless type 1 adds none.
    EXPECT_EQ(BoxedCoverImage::boxImagesCache().count(), 1);
    // The key is made of the size in pixels, the cover type and the disc type, so a change in one
    // of them gives another entry.
    EXPECT_FALSE(BoxedCoverImage::boxImagesCache().object(QStringLiteral("{200, 280}_6_3")) == std::nullopt);
    EXPECT_TRUE(BoxedCoverImage::cachedBoxImageWithCoverType(6, {200, 280}, 1).isNull());
}
