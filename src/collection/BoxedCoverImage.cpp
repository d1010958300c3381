#include "collection/BoxedCoverImage.h"

#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/views/ImageBlit.h"
#include "platform/views/TextMeasure.h"
#include "settings/Presenter.h"
#include "settings/WallSettings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdlib>

namespace {

// Case pictures: measured in the picture's points, the lowest 4 are frame below the cover and
// the highest 30 the band above it (34 in all above the cover's top edge).
constexpr double kCaseTopPoints = 34.0;
constexpr double kCaseBottomPoints = 4.0;
// The case picture of each size is drawn once; about one screen of wall sizes is plenty.
constexpr qint64 kBoxImagesCostLimit = 16 * 1024 * 1024;

bool hasCase(int discType)
{
    return discType >= 2 && discType <= 4;
}

QString caseKey(const QSize &pixels, int coverType, int discType)
{
    return QStringLiteral("{%1, %2}_%3_%4")
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(coverType)
        .arg(discType);
}

} // namespace

double BoxedCoverImage::cornerRadiusForCoverType(int coverType)
{
    switch (coverType) {
    case 6:
    case 8:
    case 9:
        return 2;
    case 5:
        return platform::Device::isPad() ? 2 : 0;
    default:
        return 0;
    }
}

platform::Image BoxedCoverImage::boxBackgroundImageHDDVD()
{
    static const platform::Image image = platform::Image::named(QStringLiteral("BoxBackgroundImageHDDVD"));
    return image;
}

platform::Image BoxedCoverImage::boxBackgroundImageBluRay()
{
    static const platform::Image image = platform::Image::named(QStringLiteral("BoxBackgroundImageBluRay"));
    return image;
}

platform::Image BoxedCoverImage::boxBackgroundImage4KUltraHD()
{
    static const platform::Image image = platform::Image::named(QStringLiteral("BoxBackgroundImage4kUltraHD"));
    return image;
}

platform::Image BoxedCoverImage::boxImageForDiscType(int discType)
{
    switch (discType) {
    case 2:
        return boxBackgroundImageHDDVD();
    case 3:
        return boxBackgroundImageBluRay();
    case 4:
        return boxBackgroundImage4KUltraHD();
    default:
        return {};
    }
}

ImageMemoryCache &BoxedCoverImage::boxImagesCache()
{
    static ImageMemoryCache *cache = new ImageMemoryCache(kBoxImagesCostLimit);
    return *cache;
}

QImage BoxedCoverImage::scaledBoxImageWithSize(const QSize &pixels, int discType)
{
    const platform::Image box = boxImageForDiscType(discType);
    if (box.isNull() || pixels.isEmpty())
        return {};
    QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(QPointF(0, 0), QSizeF(pixels));
    platform::paintInBands(painter, whole, [&] { painter.drawImage(whole, box.image()); });
    return scaled;
}

QImage BoxedCoverImage::cachedBoxImageWithCoverType(int coverType, const QSize &pixels, int discType)
{
    const QString key = caseKey(pixels, coverType, discType);
    if (const auto cached = boxImagesCache().object(key))
        return cached->image();
    const QImage scaled = scaledBoxImageWithSize(pixels, discType);
    if (!scaled.isNull())
        boxImagesCache().setObject(platform::Image(scaled), key);
    return scaled;
}

QRectF BoxedCoverImage::scaledBoxRectWithSize(const QSize &pixels, int discType)
{
    const QRectF whole(0, 0, pixels.width(), pixels.height());
    const platform::Image box = boxImageForDiscType(discType);
    if (!hasCase(discType) || box.isNull() || box.image().height() == 0)
        return whole;
    const double s = platform::Device::scale();
    const double k = double(pixels.height()) / double(box.image().height());
    const double top = std::ceil(k * kCaseTopPoints * s);
    const double bottom = std::ceil(k * kCaseBottomPoints * s);
    // The cover starts `bottom` pixels above the lower edge and leaves `top - bottom` pixels
    // for the band at the upper edge.
    return QRectF(0, top - bottom, pixels.width(), pixels.height() - top);
}

BoxedCoverImage::Layout BoxedCoverImage::layoutForCover(const QSize &coverPixels, int coverType,
                                                        const QSizeF &coverSize, int discType)
{
    Q_UNUSED(coverType);
    const double s = platform::Device::scale();
    float width = float(coverSize.width() * s);
    float height = float(coverSize.height() * s);
    int type = discType;
    if (!coverPixels.isEmpty()) {
        const float aspect = float(coverPixels.width()) / float(coverPixels.height());
        // Only covers of a case's own proportions keep the case, unless the user wants it always.
        if (hasCase(type) && (aspect > 0.88f || aspect < 0.83f)
            && !WallSettings::shared().flatWallAlwaysShowHDTitleGraphics())
            type = 1;
        // Very narrow or very wide covers keep their proportions within the 1 : 1.4 slot.
        if (type == 1) {
            if (aspect < 0.61f)
                width = std::floor(width * aspect * 1.4f);
            else if (aspect > 0.81f)
                height = std::floor(height * (1.0f / aspect) / 1.4f);
        }
    }
    Layout layout;
    layout.bitmap = QSize(int(width), int(height));
    layout.discType = type;
    layout.coverRect = scaledBoxRectWithSize(layout.bitmap, type);
    return layout;
}

platform::Image BoxedCoverImage::boxedCoverImageWithCover(const QImage &cover, int coverType,
                                                          const QSizeF &coverSize, int discType,
                                                          const QString &title)
{
    if (cover.isNull() && title.isEmpty())
        return {};
    const double s = platform::Device::scale();
    const Layout layout = layoutForCover(cover.isNull() ? QSize() : cover.size(), coverType, coverSize, discType);
    if (layout.bitmap.isEmpty())
        return {};
    const QImage box = cachedBoxImageWithCoverType(coverType, layout.bitmap, layout.discType);
    const QRectF coverRect = layout.coverRect;
    const double width = layout.bitmap.width();
    const double height = layout.bitmap.height();

    // Painted through an image of its own over the bitmap's pixels: the paint engine a painted
    // image keeps goes with that image here, on the cover worker, not with the cached cover on
    // the main thread when the cache lets it go.
    const qsizetype bytesPerLine = qsizetype(layout.bitmap.width()) * 4;
    auto *pixels = static_cast<uchar *>(std::malloc(std::size_t(bytesPerLine) * std::size_t(layout.bitmap.height())));
    if (!pixels)
        return {};
    const QImage bitmap(pixels, layout.bitmap.width(), layout.bitmap.height(), bytesPerLine,
                        QImage::Format_ARGB32_Premultiplied, [](void *owned) { std::free(owned); }, pixels);
    QImage canvas(pixels, layout.bitmap.width(), layout.bitmap.height(), bytesPerLine,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double radius = cornerRadiusForCoverType(coverType);
    if (radius != 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width, height), s * radius, s * radius);
        painter.setClipPath(clip);
    }
    QColor placeholder = Presenter::themeColor(QStringLiteral("kFVBoxesPlaceholderColor"));
    if (!placeholder.isValid())
        placeholder = QColor(Qt::darkGray);
    // Without a cover the title is written in the cover's place.
    QFont font;
    QRectF textRect;
    int lines = 1;
    if (cover.isNull()) {
        font = Presenter::namedFont(QStringLiteral("noticeLabelFont"));
        // The view layer's fonts count points as pixels at scale 1.
        const double points = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        font.setPixelSize(qMax(1, qRound(s * points)));
        // The text area keeps 2 pixels from the sides and 50 from the top and bottom, measured
        // from the cover area's top as a drawing flipped about that edge places it.
        const double caseBottom = height - coverRect.bottom();
        const QRectF area(coverRect.left() + 2, coverRect.top() + caseBottom + 50, coverRect.width() - 4,
                          coverRect.height() - 100);
        if (area.width() > 0 && area.height() > 0) {
            const double lineHeight = QFontMetricsF(font).lineSpacing();
            lines = qMax(1, int(area.height() / lineHeight));
            const QSizeF measured = platform::TextMeasure::size(title, font, area.width(), lines);
            textRect = QRectF(area.left() + std::floor((area.width() - measured.width()) / 2),
                              area.top() + std::floor((area.height() - measured.height()) / 2), measured.width(),
                              measured.height());
        }
    }
    // Made on the cover workers: no blend may run on Qt's pool threads, above their priority.
    platform::paintInBands(painter, QRectF(0, 0, width, height), [&] {
        painter.fillRect(QRectF(0, 0, width, height), placeholder);

        if (!box.isNull()) {
            platform::drawImageSmoothedWhenScaled(painter, QRectF(0, 0, width, height), box, QRectF(box.rect()));
            // A thin line just inside the cover's top edge; a drawn cover paints over it, under a
            // title it marks where the band ends.
            painter.setPen(QPen(Qt::white, 1.0 / s));
            const double y = coverRect.top() + 1;
            painter.drawLine(QPointF(0, y), QPointF(width, y));
        }

        if (!cover.isNull()) {
            painter.drawImage(coverRect, cover);
        } else if (!textRect.isEmpty()) {
            platform::TextMeasure::draw(painter, textRect, title, font, QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f),
                                        Qt::AlignHCenter, lines);
        }
    });
    painter.end();
    return platform::Image(bitmap, s).withCornerRadius(radius);
}
