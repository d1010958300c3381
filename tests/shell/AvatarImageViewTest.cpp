/*
 * Puts a placeholder image and a round mask on a 60 by 60 image view for the avatar types 0 to 2,
 * and checks that types outside that range leave a view untouched. The mask is judged by its
 * effect on pixels drawn over a white page.
 */
#include "ScreenHarness.h"
#include "TestEnvironment.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "ui/controls/AvatarImageView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class AvatarImageViewTest : public TestEnvironment {};

// The view as drawn, with a white page behind it.
QImage rendered(platform::ImageView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    return image;
}

TEST_F(AvatarImageViewTest, EveryTypeHasAPlaceholderAndARoundMask)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        platform::ImageView view;
        // In this frame (30, 30) is the centre and (1, 1) lies in a corner that a circle inside
        // the square cannot reach.
        view.setFrame(QRectF(0, 0, 60, 60));
        view.setBackgroundColor(Qt::black);
        AvatarImageView::addAvatarPlaceholderWithAvatarType(&view, type);
        EXPECT_FALSE(view.image().isNull());
        AvatarImageView::addAvatarMaskWithAvatarType(&view, type);
        ASSERT_FALSE(view.maskImage().isNull());
        const QImage image = rendered(view);
        // Outside the circle the page shows through; inside, the avatar.
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
        EXPECT_NE(image.pixelColor(30, 30), QColor(Qt::white));
    }
    // The types 3 and -1 lie just past either end of the range.
    platform::ImageView unknown;
    AvatarImageView::addAvatarMaskWithAvatarType(&unknown, 3);
    AvatarImageView::addAvatarPlaceholderWithAvatarType(&unknown, -1);
    EXPECT_TRUE(unknown.maskImage().isNull());
    EXPECT_TRUE(unknown.image().isNull());
}

} // namespace
} // namespace filvano::test
