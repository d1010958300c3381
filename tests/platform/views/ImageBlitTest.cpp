#include "ImageDifference.h"
#include "platform/views/ImageBlit.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>

using filvano::test::greatestChannelDifference;

namespace {

// One-pixel squares: any resampling turns some of them grey.
QImage checkerboard(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

bool onlyBoardAndBackground(const QImage &canvas)
{
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb pixel = canvas.pixel(x, y) | 0xff000000;
            if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255) && pixel != qRgb(255, 0, 0))
                return false;
        }
    return true;
}

TEST(ImageBlitTest, CopiesPixelForPixelAtItsOwnSizeAndSmoothsOnlyWhatIsScaled)
{
    struct Case {
        const char *what;
        double ratio;
        QRectF target;
        bool crisp;
    };
    // Taller than the rows Qt draws on the calling thread when smoothing.
    const QImage board = checkerboard(QSize(40, 120));
    const Case cases[] = {
        {"own size, whole pixels", 1, QRectF(10, 5, 40, 120), true},
        {"own size, between pixels", 1, QRectF(10.5, 5.25, 40, 120), true},
        {"own size at two pixels a point", 2, QRectF(10, 5, 20, 60), true},
        {"half a pixel larger", 1, QRectF(10, 5, 40.5, 120), false},
        {"half the size", 1, QRectF(10, 5, 20, 60), false},
        {"twice the size at two pixels a point", 2, QRectF(10, 5, 40, 120), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage canvas(QSize(100, 260) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(c.ratio);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        EXPECT_EQ(platform::drawnAtOwnSize(painter, c.target, QSizeF(board.size())), c.crisp);
        platform::drawImageSmoothedWhenScaled(painter, c.target, board, QRectF(board.rect()));
        // The caller's hint is left as it was.
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
        painter.end();
        EXPECT_EQ(onlyBoardAndBackground(canvas), c.crisp);
    }
}

TEST(ImageBlitTest, AnUnsmoothedPainterStaysUnsmoothed)
{
    const QImage board = checkerboard(QSize(8, 8));
    QImage canvas(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    platform::drawImageSmoothedWhenScaled(painter, QRectF(0, 0, 16, 16), board, QRectF(board.rect()));
    EXPECT_FALSE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
}

// A rotated draw is never a plain copy.
TEST(ImageBlitTest, RotatedIsNotOwnSize)
{
    QImage canvas(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.rotate(30);
    EXPECT_FALSE(platform::drawnAtOwnSize(painter, QRectF(0, 0, 8, 8), QSizeF(8, 8)));
}

} // namespace

namespace {

// A cover's drawing: a rounded cut, a translucent fill, a scaled and smoothed picture and a
// thin line, into an area whose height is no whole number of bands; `flipped` draws it in a
// y-up space as the resizing of covers does.
QImage paintedScene(double ratio, bool flipped, bool inBands)
{
    const QRectF area(0, 0, 70, 131);
    QImage canvas((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    const QImage board = checkerboard(QSize(33, 57));
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (flipped) {
        painter.translate(0, area.height());
        painter.scale(1, -1);
    }
    QPainterPath cut;
    cut.addRoundedRect(area, 3, 3);
    painter.setClipPath(cut);
    const auto paint = [&] {
        painter.fillRect(area, QColor(20, 40, 200, 180));
        painter.drawImage(QRectF(3.5, 10, 60, 110.25), board);
        painter.setPen(QPen(Qt::white, 0.5));
        painter.drawLine(QPointF(0, 47.5), QPointF(70, 49));
    };
    if (inBands)
        platform::paintInBands(painter, area, paint);
    else
        paint();
    painter.end();
    return canvas;
}

TEST(ImageBlitTest, PaintingInBandsGivesThePixelsOfOnePass)
{
    struct Case {
        double ratio;
        bool flipped;
        // At a fractional pixel ratio an antialiased line's edge may round one level apart.
        int tolerance;
    };
    for (const Case &c : {Case{1, false, 0}, Case{2, false, 0}, Case{1.5, false, 1}, Case{1, true, 0}, Case{2, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << (c.flipped ? ", flipped" : ""));
        const QImage whole = paintedScene(c.ratio, c.flipped, false);
        const QImage banded = paintedScene(c.ratio, c.flipped, true);
        ASSERT_EQ(whole.size(), banded.size());
        EXPECT_LE(greatestChannelDifference(whole, banded), c.tolerance);
    }
}

} // namespace
