// The wall's cover cell and section headers.
#include "ScreenHarness.h"
#include "TestEnvironment.h"

#include "ui/cells/FVWallHeaderView.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "platform/foundation/Device.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/LayoutAttributes.h"
#include "settings/ThemeSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <cstdlib>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Drives a wall cell by hand, without a grid: each test builds its cells, gives them sizes, covers
// or states, and then reads either the properties of their views or the pixels of a grab. The last
// test does the same for the section headers. The fixture resets the shared theme manager on both
// sides of a test, so none works with a manager another one left, and puts the device idiom back.
// Animated changes reach their end only when the controlled clock is settled.
class WallCellTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        // Settled first, while the theme manager and the environment still stand, so an animation
        // left running ends before what it may use is reset. The base class goes last, in reverse
        // of SetUp.
        ControlledClock::settle();
        platform::Device::resetIdiom();
        FVThemeManager::resetSharedManager();
        TestEnvironment::TearDown();
    }
    // A member, so it exists before SetUp runs and outlives TearDown. The tests reach it through
    // the static settle() and never name it.
    ControlledClock m_clock;
};

// One cell goes through four stages: new, filled, reused for nothing yet, and reused for the title
// it had. Each stage starts from what the one before left, so the order of the blocks matters.
TEST_F(WallCellTest, AFreshOrReusedCellShowsOnlyItsPlaceholder)
{
    WallCollectionViewCell cell;
    EXPECT_EQ(cell.checkedImageView()->alpha(), 0);
    EXPECT_EQ(cell.lentOutView()->alpha(), 0);
    EXPECT_TRUE(cell.boxSetImageView()->isHidden());
    EXPECT_TRUE(cell.label()->text().isEmpty());

    // The width is odd on purpose of the check below: half of 93 is 46.5, and the allowance of 0.5
    // lets a placeholder rounded up to 47 pass.
    const QSizeF cover(93, 130);
    cell.updatePlaceholderWithCoverSize(cover);
    const platform::Image placeholder = cell.placeholder();
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_LE(placeholder.size().width(), cover.width() / 2 + 0.5) << "drawn at half the cover's size";
    EXPECT_LE(placeholder.size().height(), cover.height() / 2 + 0.5);
    // QImage compares contents, so a placeholder made anew for this larger size, up to 100 by 140,
    // would not equal the first one.
    cell.updatePlaceholderWithCoverSize(QSizeF(200, 280));
    EXPECT_EQ(cell.placeholder().image(), placeholder.image()) << "made once per cell";

    // A title's cover, check mark, badge and backdrop go when the cell is reused.
    QImage red(93, 130, QImage::Format_RGB32);
    red.fill(Qt::red);
    cell.imageView()->setImage(platform::Image(red));
    cell.label()->setText(QStringLiteral("Alpha"));
    // Both states are set without animation, so no fade is still running when the reuse has to
    // clear them.
    cell.setIsChecked(true, false);
    cell.setIsLentOut(true, false);
    cell.boxSetImageView()->setHidden(false);
    cell.prepareForReuse();
    // The grid places it next; a title given before that is the one shown.
    cell.applyLayoutAttributes(platform::LayoutAttributes());
    // Checked after the placing and not straight after prepareForReuse: the old title only has to
    // be gone by then, which leaves time for a new one to be given in between.
    EXPECT_EQ(cell.imageView()->image().image(), placeholder.image());
    EXPECT_TRUE(cell.label()->text().isEmpty());
    EXPECT_EQ(cell.checkedImageView()->alpha(), 0);
    EXPECT_EQ(cell.lentOutView()->alpha(), 0);
    EXPECT_TRUE(cell.boxSetImageView()->isHidden());

    // Reused for the title it showed last, it keeps it.
    cell.setTitle(QStringLiteral("Beta"));
    cell.prepareForReuse();
    cell.setTitle(QStringLiteral("Beta"));
    cell.applyLayoutAttributes(platform::LayoutAttributes());
    // A cell that blanked its label at every placing would fail here, as the title came back
    // before the placing.
    EXPECT_EQ(cell.label()->text(), QStringLiteral("Beta"));
}

// A placeholder is drawn once into a bitmap and copied: the copy shows what its layers would (the
// same picture through another image drawn layer by layer), and follows a new colour or border.
TEST_F(WallCellTest, ThePlaceholderCopiedShowsWhatItsLayersWould)
{
    // Both cells are converted to one format because QImage equality also compares formats, and
    // the channel loop needs like values.
    const auto shotOf = [](WallCollectionViewCell &cell) {
        cell.update();
        return cell.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    WallCollectionViewCell copied;
    copied.setFrame(QRectF(0, 0, 93, 150));
    copied.updateImageSizeWithCoverSize(QSizeF(93, 130));
    copied.updatePlaceholderWithCoverSize(QSizeF(93, 130));
    // Rounded corners and a translucent border (alpha 160 of 255) are where a copy would most
    // easily differ from layers, since their edges are blended with what lies beneath.
    copied.imageView()->setCornerRadius(4);
    copied.imageView()->setBorderWidth(1);
    copied.imageView()->setBorderColor(QColor(0, 0, 255, 160));
    copied.layoutIfNeeded();
    // Matches the first cell in frame, cover size, corners and border. The copy() below is a deep
    // one: it keeps the pixels but gives the image an identity of its own, and passing the scale
    // along keeps its size in points.
    WallCollectionViewCell layered;
    layered.setFrame(copied.frame());
    layered.updateImageSizeWithCoverSize(QSizeF(93, 130));
    layered.imageView()->setCornerRadius(4);
    layered.imageView()->setBorderWidth(1);
    layered.imageView()->setBorderColor(QColor(0, 0, 255, 160));
    // Another image of the same pixels is not the cell's placeholder, so it is drawn in layers.
    layered.imageView()->setImage(platform::Image(copied.placeholder().image().copy(), copied.placeholder().scale()));
    layered.layoutIfNeeded();

    const QImage first = shotOf(copied);
    // A second grab of the unchanged cell, so that a paint which finds the bitmap already made is
    // compared with the one before it.
    const QImage again = shotOf(copied);
    const QImage expected = shotOf(layered);
    // Has to stop the test on failure: the loop reads both images with the first one's
    // coordinates.
    ASSERT_EQ(first.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor a = first.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            // One step a channel is allowed for 8-bit rounding: 100 against 101 passes, 100
            // against 102 counts as a differing pixel.
            if (std::abs(a.red() - b.red()) > 1 || std::abs(a.green() - b.green()) > 1 || std::abs(a.blue() - b.blue()) > 1
                || std::abs(a.alpha() - b.alpha()) > 1)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels off by more than a step of rounding";
    EXPECT_EQ(again, first) << "copied again as made";

    copied.imageView()->setBackgroundColor(QColor(Qt::green));
    copied.imageView()->setBorderWidth(0);
    const QImage recoloured = shotOf(copied);
    // The probe is near the left edge and beyond the reach of the corners' radius of 4, so it
    // reads the view's background. A bitmap kept from the earlier paints would still show the old
    // colour there.
    EXPECT_EQ(recoloured.pixelColor(2, 65), QColor(Qt::green)) << "a new colour shows, with no border over it";
}

// The placeholder colour is left out only under a cover that hides it: opaque and filling the
// view. A translucent cover or a smaller one still shows it.
TEST_F(WallCellTest, ThePlaceholderColourShowsWhereTheCoverDoesNotHideIt)
{
    const QColor placeholder = FVThemeManager::sharedManager().colorForKey(ThemeKey::BoxesPlaceholderColor);
    const QColor red(Qt::red);
    QColor translucent(red);
    translucent.setAlpha(128);
    // The probe is a pixel of the grab. For the small cover it is at x = 6, in the part of the 93
    // wide view that a 40 wide cover leaves free.
    struct Case { const char *name; QSize size; QColor fill; QPoint probe; bool showsPlaceholder; };
    const Case cases[] = {
        {"opaque, filling the view", QSize(93, 130), red, QPoint(46, 65), false},
        {"translucent, filling the view", QSize(93, 130), translucent, QPoint(46, 65), true},
        {"opaque, smaller than the view", QSize(40, 60), red, QPoint(6, 65), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The format carries the opacity: RGB32 has no alpha channel and is opaque whatever the
        // fill, so only the translucent case gets a format with alpha.
        QImage cover(c.size, c.fill.alpha() < 255 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        cover.fill(c.fill);
        WallCollectionViewCell cell;
        cell.setFrame(QRectF(0, 0, 93, 150));
        cell.updateImageSizeWithCoverSize(QSizeF(93, 130));
        cell.imageView()->setImage(platform::Image(cover));
        cell.layoutIfNeeded();
        const QImage shot = cell.grab().toImage();
        const QColor seen = shot.pixelColor(c.probe);
        if (!c.showsPlaceholder) {
            EXPECT_EQ(seen, red);
        } else if (c.fill.alpha() < 255) {
            // Half of the cover's red over the placeholder colour.
            EXPECT_NEAR(seen.red(), (255 + placeholder.red()) / 2, 3);
            // Red adds no green, so about half of the placeholder's remains: 200 would give 100.
            // The allowance of 3 covers rounding and alpha 128 not being exactly half of 255.
            EXPECT_NEAR(seen.green(), placeholder.green() / 2, 3);
        } else {
            EXPECT_EQ(seen.rgb(), placeholder.rgb());
        }
    }
}

// The cell draws its parts itself and cuts only what would spill: a cover larger than its view
// stops at the view's edge, rounded or square, clipping or not.
TEST_F(WallCellTest, ACoverLargerThanItsViewStopsAtTheViewsEdge)
{
    struct Case { const char *name; double radius; bool clips; };
    const Case cases[] = {{"rounded, clipping", 2, true}, {"square, not clipping", 0, false}};
    // Larger than the 93 by 130 view in both directions, so it would spill to the side and below
    // if nothing cut it.
    QImage cover(140, 200, QImage::Format_RGB32);
    cover.fill(Qt::red);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WallCollectionViewCell cell;
        cell.setFrame(QRectF(0, 0, 93, 150));
        cell.updateImageSizeWithCoverSize(QSizeF(93, 130));
        cell.imageView()->setCornerRadius(c.radius);
        cell.imageView()->setClipsToBounds(c.clips);
        // Without a border, the pixels at the view's edge are the cover's own.
        cell.imageView()->setBorderWidth(0);
        cell.imageView()->setImage(platform::Image(cover));
        cell.layoutIfNeeded();
        const QImage shot = cell.grab().toImage();
        EXPECT_EQ(shot.pixelColor(46, 65), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(46, 129), QColor(Qt::red)) << "the cover's last row";
        // The view ends after row 129 while the cell goes on to 149, so these rows belong to the
        // cell but not to the cover.
        for (const QPoint probe : {QPoint(46, 131), QPoint(46, 145), QPoint(2, 140)})
            EXPECT_NE(shot.pixelColor(probe), QColor(Qt::red)) << probe.x() << "," << probe.y() << " lies below the cover";
    }
}

TEST_F(WallCellTest, CheckMarkAndBadgeEndAtTheirStates)
{
    // The switch is shared by all views, so its value is put back at the end. Keep the checks in
    // between as EXPECT: a failing ASSERT would return early and skip that.
    const bool animations = platform::View::areAnimationsEnabled();
    platform::View::setAnimationsEnabled(true);
    WallCollectionViewCell cell;
    struct Case { bool checked, animated; double alpha; };
    // The order makes each case start from the opposite state, so every call is a real change,
    // twice animated and twice not.
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 1}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " animated " << c.animated);
        cell.setIsChecked(c.checked, c.animated);
        ControlledClock::settle();
        EXPECT_EQ(cell.checkedImageView()->alpha(), c.alpha);
        // A scale or shift left over from the animation would stay on the mark, so its end state
        // includes the transform.
        EXPECT_TRUE(cell.checkedImageView()->transform().isIdentity());
        cell.setIsLentOut(c.checked, c.animated);
        ControlledClock::settle();
        EXPECT_EQ(cell.lentOutView()->alpha(), c.alpha);
    }
    // Setting the badge to the state it has changes nothing.
    cell.setIsLentOut(false, false);
    EXPECT_EQ(cell.lentOutView()->alpha(), 0);
    platform::View::setAnimationsEnabled(animations);
}

TEST_F(WallCellTest, BadgeSizePerDeviceAndBoxSetArtPerTheme)
{
    struct Case { platform::Device::Idiom idiom; QSizeF badge; };
    for (const Case c : {Case{platform::Device::Idiom::Pad, QSizeF(35, 14)}, Case{platform::Device::Idiom::Phone, QSizeF(30, 9)}}) {
        // Set before the cell is made, so the size follows the idiom whether the cell reads it
        // when built or when laid out.
        platform::Device::setIdiom(c.idiom);
        WallCollectionViewCell cell;
        cell.setFrame(QRectF(0, 0, 93, 130));
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.lentOutView()->frame().size(), c.badge);
    }

    const auto middleLightness = [](const platform::Image &image) {
        const QImage bitmap = image.image();
        return bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2).lightness();
    };
    int white = 0;
    // White has to come first: its lightness is what black is compared with. With black first, the
    // comparison would be against 0, and no lightness is below that.
    for (const QString &theme : {ThemeSettings::whiteTheme, ThemeSettings::blackTheme}) {
        ThemeSettings::shared().setApplicationTheme(theme);
        WallCollectionViewCell cell;
        cell.updateBoxSetImageWithCoverSize(QSizeF(93, 130));
        ASSERT_FALSE(cell.boxSetImage().isNull());
        EXPECT_EQ(cell.boxSetImage().size().height(), 130) << "as high as the cover";
        if (theme == ThemeSettings::whiteTheme)
            white = middleLightness(cell.boxSetImage());
        else
            EXPECT_LT(middleLightness(cell.boxSetImage()), white) << "the black theme's backdrop is the dark one";
    }
}

TEST_F(WallCellTest, HeadersTakeTheirThemesColours)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    FVWallFlatWhiteHeaderView white;
    FVWallFlatBlackHeaderView black;
    // The expected colours name their theme, as each header class is tied to one theme whatever
    // the current one is.
    EXPECT_EQ(white.backgroundColor(), themes.colorForKey(ThemeKey::HeaderViewBackgroundColor, ThemeSettings::whiteTheme));
    EXPECT_EQ(black.backgroundColor(), themes.colorForKey(ThemeKey::HeaderViewBackgroundColor, ThemeSettings::blackTheme));
    EXPECT_EQ(black.label()->textColor(), themes.colorForKey(ThemeKey::MainTintColor, ThemeSettings::blackTheme));
    white.setFrame(QRectF(0, 0, 320, 20));
    white.layoutIfNeeded();
    // The label is inset by 2 on either side, 320 - 2 * 2 = 316, and takes the full height.
    EXPECT_EQ(white.label()->frame(), QRectF(2, 0, 316, 20));
}

} // namespace
} // namespace filvano::test
