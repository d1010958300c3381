/*
 * Turns the asked type names into a ZXing format mask once, in the constructor, then uses it to
 * search a grey copy of part of a picture. One table serves both ways: names to formats when
 * asking, formats to names when reporting. decode() changes no state and gives an empty list when
 * nothing can be searched or found.
 */
#include "platform/devices/CodeDecoder.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <utility>

namespace platform {

namespace {

struct KnownType {
    const QString &name;
    ZXing::BarcodeFormat format;
};

const KnownType knownTypes[] = {
    {CodeType::ean13, ZXing::BarcodeFormat::EAN13}, {CodeType::ean8, ZXing::BarcodeFormat::EAN8},
    {CodeType::upcA, ZXing::BarcodeFormat::UPCA},   {CodeType::upcE, ZXing::BarcodeFormat::UPCE},
    {CodeType::qr, ZXing::BarcodeFormat::QRCode},
};

QString typeName(ZXing::BarcodeFormat format)
{
    for (const KnownType &known : knownTypes)
        if (known.format == format)
            return known.name;
    return QString::fromStdString(ZXing::ToString(format));
}

} // namespace

CodeDecoder::CodeDecoder(QStringList types) : m_types(std::move(types))
{
    // A name missing from the table adds no bit to the mask.
    for (const KnownType &known : knownTypes)
        if (m_types.contains(known.name))
            m_formats |= int(known.format);
}

QList<CapturedCode> CodeDecoder::decode(const QImage &image, const QRectF &region) const
{
    // ZXing takes an empty format set as all formats, so a mask of 0 has to stop here.
    if (image.isNull() || m_formats == 0)
        return {};
    // Rounds outwards, then clips to the picture: at width 101, x 0.25 and width 0.5 span 25.25 to
    // 75.75, giving columns 25 to 75.
    const QRect area = QRectF(region.x() * image.width(), region.y() * image.height(), region.width() * image.width(),
                              region.height() * image.height())
                           .toAlignedRect()
                           .intersected(image.rect());
    if (area.isEmpty())
        return {};
    // The luminance plane is all the reader looks at.
    const QImage gray = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormats(static_cast<ZXing::BarcodeFormat>(m_formats)));
    hints.setTryRotate(false);
    // The view borrows the pixels of gray, which must outlive the read. The row length is passed
    // because QImage pads rows to 4 bytes: 51 pixels take 52.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    // One code a frame: the multi-code search of this zxing-cpp asserts on some linear codes.
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return {{typeName(result.format()), QString::fromStdString(result.text())}};
}

} // namespace platform
