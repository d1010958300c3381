/*
 * Loads bitmaps from files or named resources, keeps them with a scale, and paints them whole or
 * in nine pieces. named() looks in a process-wide cache guarded by a mutex and goes to loadNamed()
 * on a miss, which reads a PNG or renders an SVG. The with... methods leave the original alone and
 * return a changed copy that shares its pixels. draw() works in points and uses the scale only to
 * find the matching pixels of the source.
 */
#include "platform/views/Image.h"

#include "platform/foundation/Paths.h"
#include "platform/views/ImageBlit.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>

namespace platform {

// size() divides by the scale, so zero or a negative value is replaced by 1.
Image::Image(QImage image, double scale) : m_image(std::move(image)), m_scale(scale > 0 ? scale : 1.0) {}

Image Image::fromFile(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return {};
    // Qt copies only these two formats on the painting thread: a tall picture of another (plain
    // alpha, a palette) is split across its pool at every paint.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QString base = QFileInfo(path).completeBaseName();
    double scale = 1.0;
    if (base.endsWith(QLatin1String("@2x")))
        scale = 2.0;
    else if (base.endsWith(QLatin1String("@3x")))
        scale = 3.0;
    return Image(std::move(image), scale);
}

namespace {

Image loadNamed(const QString &name)
{
    for (const QString &candidate : {QString(name + QStringLiteral("@2x")), name}) {
        const QString path = Bundle::pathForResource(candidate, QStringLiteral("png"));
        // The first PNG found ends the search, even if it fails to decode: the result is then null
        // and the SVG is not tried.
        if (!path.isEmpty())
            return Image::fromFile(path);
    }
    // Drawings are rendered at twice their size, so they stay sharp on scale-2 screens.
    const QString svg = Bundle::pathForResource(name, QStringLiteral("svg"));
    if (svg.isEmpty())
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    // A drawing of 24 x 24 becomes 48 x 48 pixels, and scale 2 brings its size() back to 24 x 24.
    // A new QImage holds undefined pixels, so it is cleared before painting.
    QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the bitmap before it is moved into the result.
    painter.end();
    return Image(std::move(image), 2.0);
}

} // namespace

Image Image::named(const QString &name)
{
    // Cells ask for their badges and icons at every configuration while scrolling: each file is
    // read and decoded once per resource folder, then shared.
    static std::mutex mutex;
    static QHash<QString, Image> loaded;
    // The folder is part of the key, so after a change of resource directory the same name is
    // looked up afresh.
    const QString key = Bundle::resourceDirectory() + QLatin1Char('/') + name;
    {
        std::lock_guard lock(mutex);
        if (const auto found = loaded.constFind(key); found != loaded.cend())
            return *found;
    }
    // Loading runs outside the lock, so a slow decode does not hold up other threads. Two threads
    // may load the same name at once; the later insert just replaces the earlier one. Null results
    // are stored too, so a missing name is searched for once per folder.
    Image image = loadNamed(name);
    std::lock_guard lock(mutex);
    loaded.insert(key, image);
    return image;
}

QSizeF Image::size() const
{
    // In points: 88 pixels at scale 2 give 44.
    return QSizeF(m_image.size()) / m_scale;
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image copy = *this;
    copy.m_mode = mode;
    return copy;
}

Image Image::resizableWithCapInsets(const QMarginsF &insets) const
{
    Image copy = *this;
    copy.m_capInsets = insets;
    return copy;
}

Image Image::withCornerRadius(double radius) const
{
    Image copy = *this;
    copy.m_cornerRadius = qMax(0.0, radius);
    return copy;
}

QImage Image::tinted(const QImage &templateImage, const QColor &color)
{
    // Painting on the converted image detaches it, so the caller's template keeps its pixels even
    // when the format already matched.
    QImage result = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn multiplies the colour by the alpha already in the bitmap: transparent pixels stay
    // transparent and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

void Image::draw(QPainter &painter, const QRectF &target, const QColor &tint) const
{
    if (isNull() || target.isEmpty())
        return;
    const QImage source = m_mode == RenderingMode::AlwaysTemplate && tint.isValid() ? tinted(m_image, tint) : m_image;
    painter.save();
    if (!isResizable()) {
        drawImageSmoothedWhenScaled(painter, target, source, QRectF(source.rect()));
        painter.restore();
        return;
    }
    // Nine pieces: corners as they are, edges stretched along one axis, the middle along both.
    const QMarginsF caps = m_capInsets;
    // Caps are in points, the source is in pixels. With a 60 pixel wide image at scale 2, side
    // caps of 10 and a target 100 wide from 0, the source cuts fall at 0, 20, 40, 60 and the
    // target cuts at 0, 10, 90, 100.
    const QMarginsF px = caps * m_scale;
    const double sx[4] = {0, px.left(), source.width() - px.right(), double(source.width())};
    const double sy[4] = {0, px.top(), source.height() - px.bottom(), double(source.height())};
    const double tx[4] = {target.left(), target.left() + caps.left(), target.right() - caps.right(), target.right()};
    const double ty[4] = {target.top(), target.top() + caps.top(), target.bottom() - caps.bottom(), target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF from(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1]));
            const QRectF to(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            // A cap of zero leaves an empty piece, and a target narrower than both caps together
            // gives the middle a negative width; such pieces are skipped.
            if (from.width() > 0 && from.height() > 0 && to.width() > 0 && to.height() > 0)
                drawImageSmoothedWhenScaled(painter, to, source, from);
        }
    }
    painter.restore();
}

} // namespace platform
