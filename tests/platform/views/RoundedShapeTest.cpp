/*
 * Compares the kept rounded shapes with the same shapes drawn directly by Qt, by painting both
 * onto equal pictures and taking the greatest difference in a colour channel.
 */
#include "ImageDifference.h"
#include "platform/views/RoundedShape.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <functional>
#include <gtest/gtest.h>

using filvano::test::greatestChannelDifference;

namespace {

QImage painted(double ratio, const QPointF &shift, const std::function<void(QPainter &)> &paint)
{
    // The picture is 80 by 100 units at each ratio; at ratio 2 that is 160 by 200 pixels, while
    // the painter goes on working in units.
    QImage image(QSize(80, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 120, 60));
    QPainter painter(&image);
    painter.translate(shift);
    paint(painter);
    return image;
}

// The shape drawn straight onto the picture.
void drawPath(QPainter &painter, const QRectF &area, double radius, const QColor &colour, double lineWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half the width to keep the line
    // inside the area. A line of 3 with radius 10 gives an inset of 1.5 and a path radius of 8.5,
    // so the outer edge keeps the radius of 10.
    const double inset = lineWidth / 2;
    painter.setPen(lineWidth > 0 ? QPen(colour, lineWidth) : QPen(Qt::NoPen));
    painter.setBrush(lineWidth > 0 ? QBrush(Qt::NoBrush) : QBrush(colour));
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace

// Kept shapes are copied in bands along their edges, the middle of a fill filled plainly: each
// must look as the shape drawn whole, wherever the painter stands.
TEST(RoundedShapeTest, AKeptShapeLooksAsItsPathDrawnWhole)
{
    const QRectF area(3, 5, 60, 84);
    struct Case {
        const char *name;
        double ratio;
        QPointF shift;
        double radius;
        QColor colour;
        double lineWidth;
    };
    // A line width of 0 means a fill. The shift of 0.5 at ratio 2 is one whole pixel.
    const Case cases[] = {
        {"fill", 1, {}, 2, QColor(200, 200, 210), 0},
        {"translucent fill", 2, {}, 6, QColor(255, 255, 255, 90), 0},
        {"hairline", 1, {}, 2, QColor(10, 10, 10), 1},
        {"hairline at 2", 2, {0.5, 0}, 2, QColor(10, 10, 10), 0.5},
        {"thick outline", 2, {}, 10, QColor(250, 40, 40), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage path = painted(c.ratio, c.shift, [&](QPainter &p) { drawPath(p, area, c.radius, c.colour, c.lineWidth); });
        // Drawn twice so that a shape kept from the first drawing is compared as well.
        for (int drawing = 0; drawing < 2; ++drawing) {
            const QImage kept = painted(c.ratio, c.shift, [&](QPainter &p) {
                platform::paintRoundedShape(p, area, c.ratio, c.radius, c.colour, c.lineWidth);
            });
            // Edges may differ slightly in their smoothing, so up to 8 of 255 per channel is
            // allowed.
            EXPECT_LE(greatestChannelDifference(kept, path), 8) << "drawing " << drawing;
        }
    }
}
