/*
 * Checks that text drawn through a TextDrawCache matches the same text drawn by TextMeasure::draw.
 * Both routes paint onto a fresh white image with the same box, font, alignment and final
 * argument, so the route is the only intended difference between them. The images are then
 * compared by their greatest channel difference, with up to 24 tolerated. Each test keeps one
 * cache across its drawings, so later steps run against whatever earlier ones left in it.
 */
#include "ImageDifference.h"
#include "platform/views/AttributedString.h"
#include "platform/views/TextMeasure.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

using filvano::test::greatestChannelDifference;

using platform::AttributedString;
using platform::TextDrawCache;

namespace {

const QRectF kBox(10, 20, 90, 30);

QFont captionFont()
{
    // A pixel size, unlike a point size, does not vary with the screen's DPI.
    QFont font;
    font.setPixelSize(11);
    return font;
}

QImage painted(const std::function<void(QPainter &)> &paint, double ratio = 1)
{
    // The bitmap grows with the ratio while painter coordinates stay the same: at ratio 2 it has
    // 240 x 140 pixels, yet kBox still covers the same part of a 120 x 70 area.
    QImage image(QSize(120, 70) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

QImage drawnDirectly(const QString &text, const QColor &color, double ratio = 1)
{
    return painted([&](QPainter &painter) {
        platform::TextMeasure::draw(painter, kBox, AttributedString(text), captionFont(), color, Qt::AlignHCenter, 2);
    }, ratio);
}

QImage drawnKept(TextDrawCache &cache, const QString &text, const QColor &color, double ratio = 1)
{
    return painted([&](QPainter &painter) {
        cache.draw(painter, kBox, AttributedString(text), captionFont(), color, Qt::AlignHCenter, 2);
    }, ratio);
}

} // namespace

TEST(TextDrawCacheTest, KeptTextLooksAsDrawnAndFollowsItsTextColourAndScale)
{
    TextDrawCache cache;
    cache.setKeepsDrawnText(true);
    const QString title = QStringLiteral("The Lantern Keeper and the Sunday Engines");
    const QImage direct = drawnDirectly(title, Qt::darkBlue);
    // The first drawing draws glyphs; the later ones copy the kept bitmap.
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(greatestChannelDifference(drawnKept(cache, title, Qt::darkBlue), direct), 24) << "drawing " << i;

    // Each row changes one thing from the state before it: text, then colour, then ratio.
    const struct {
        QString text;
        QColor color;
        double ratio;
    } changes[] = {
        {QStringLiteral("Sunday Engines"), Qt::darkBlue, 1}, // new text, e.g. a reused cell
        {QStringLiteral("Sunday Engines"), Qt::red, 1},      // another theme
        {QStringLiteral("Sunday Engines"), Qt::red, 2},      // another screen
    };
    QString shown = title;
    for (const auto &change : changes) {
        // As a label does when given new text.
        if (change.text != shown)
            cache.invalidate();
        shown = change.text;
        SCOPED_TRACE(change.text.toStdString() + " " + change.color.name().toStdString() + " at "
                     + std::to_string(change.ratio));
        const QImage expected = drawnDirectly(change.text, change.color, change.ratio);
        // Without a clear difference from the first title's image, a stale bitmap could pass the
        // comparison below.
        ASSERT_GT(greatestChannelDifference(expected, direct), 100);
        // The second pass repeats the drawing with nothing changed, so a bitmap kept after the
        // change is compared too.
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(greatestChannelDifference(drawnKept(cache, change.text, change.color, change.ratio), expected), 24);
    }
}

TEST(TextDrawCacheTest, KeptTextLandsWhereThePainterIsMovedToAndAScaledPainterDrawsGlyphs)
{
    TextDrawCache cache;
    cache.setKeepsDrawnText(true);
    const QString title = QStringLiteral("Moved title");
    // The translation moves the box's corner from (10, 20) to (17, 23). The scale stretches the
    // box to (15, 30)-(150, 75), beyond the 120 x 70 image, so both routes are clipped alike. The
    // cache is not invalidated in between.
    for (const QTransform &transform : {QTransform::fromTranslate(7, 3), QTransform::fromScale(1.5, 1.5)}) {
        const auto paint = [&](const std::function<void(QPainter &)> &draw) {
            return painted([&](QPainter &painter) {
                painter.setTransform(transform);
                draw(painter);
            });
        };
        const QImage expected = paint([&](QPainter &painter) {
            platform::TextMeasure::draw(painter, kBox, AttributedString(title), captionFont(), Qt::black,
                                        Qt::AlignHCenter, 2);
        });
        for (int i = 0; i < 3; ++i) {
            const QImage kept = paint([&](QPainter &painter) {
                cache.draw(painter, kBox, AttributedString(title), captionFont(), Qt::black, Qt::AlignHCenter, 2);
            });
            EXPECT_LE(greatestChannelDifference(kept, expected), 24) << "drawing " << i;
        }
    }
}
