/*
 * Finds an image by name among the resources and, failing that, paints a substitute with QPainter.
 * A drawing is painted once and then served from a cache that lives as long as the program;
 * resource images skip that cache and are looked up on each call. The cache has no lock, so calls
 * belong on one thread.
 */
#include "episodes-ui/EpisodeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace EpisodeIcons {

namespace {

// Drawn at twice the size in points; template images take the button's tint.
QImage drawn(const QString &name)
{
    // The images are handed out at scale 2.0, so 32 pixels give the disc marks 16 points, the size
    // of the row's status image, and 44 pixels give the others 22 points.
    const int size = name.startsWith(QLatin1String("EpisodesDiscConnected")) ? 32 : 44;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 0);
    const QRectF box(4, 4, size - 8, size - 8);
    if (name == QLatin1String("AddToCollectionIcon")) {
        painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(box);
        painter.drawLine(QPointF(size / 2.0, size * 0.3), QPointF(size / 2.0, size * 0.7));
        painter.drawLine(QPointF(size * 0.3, size / 2.0), QPointF(size * 0.7, size / 2.0));
    } else if (name == QLatin1String("EpisodesWatchedIcon")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(box);
        // Clear mode erases instead of painting: the tick is cut out of the filled circle, so it
        // stays visible as a hole once the image is tinted in one colour.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        QPainterPath tick;
        tick.moveTo(size * 0.3, size * 0.52);
        tick.lineTo(size * 0.45, size * 0.66);
        tick.lineTo(size * 0.72, size * 0.36);
        painter.setPen(QPen(Qt::transparent, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else if (name == QLatin1String("EpisodesNotWatchedIcon")) {
        painter.setPen(QPen(ink, 3));
        painter.drawEllipse(box);
    } else {
        // The disc-connected marks: a disc, filled when the episode is also owned by itself.
        const bool standalone = name == QLatin1String("EpisodesDiscConnectedStandalone");
        painter.setPen(QPen(QColor(122, 122, 122), 2));
        painter.setBrush(standalone ? QColor(120, 160, 220) : QColor(200, 200, 200));
        painter.drawEllipse(box);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(size / 2.0 - 4, size / 2.0 - 4, 8, 8));
    }
    return image;
}

} // namespace

platform::Image named(const QString &name)
{
    const platform::Image resource = platform::Image::named(name);
    if (!resource.isNull())
        return resource;
    static QHash<QString, platform::Image> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    platform::Image image(drawn(name), 2.0);
    // A template keeps just the shape, and both disc marks have the same one. They stay out of
    // template mode because their fill colour is all that tells them apart.
    if (!name.startsWith(QLatin1String("EpisodesDiscConnected")))
        image = image.withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    cache.insert(name, image);
    return image;
}

} // namespace EpisodeIcons
