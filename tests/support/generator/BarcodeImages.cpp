/*
 * Draws test pictures of one code in the middle of a plain frame. barcodeFrame maps the type name
 * to a ZXing format, has the writer encode the text, turns the bits into grey pixels and paints
 * them over an emptyFrame, so both functions share one background. An unknown type or a text the
 * writer refuses gives a null image.
 */
#include "BarcodeImages.h"

#include "platform/devices/CodeDecoder.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>
#include <exception>

namespace filvano::test {

namespace {

ZXing::BarcodeFormat formatOf(const QString &type)
{
    using platform::CodeType::ean13, platform::CodeType::ean8, platform::CodeType::upcA, platform::CodeType::upcE,
        platform::CodeType::qr;
    if (type == ean13)
        return ZXing::BarcodeFormat::EAN13;
    if (type == ean8)
        return ZXing::BarcodeFormat::EAN8;
    if (type == upcA)
        return ZXing::BarcodeFormat::UPCA;
    if (type == upcE)
        return ZXing::BarcodeFormat::UPCE;
    if (type == qr)
        return ZXing::BarcodeFormat::QRCode;
    // None makes barcodeFrame return early, before it builds a writer.
    return ZXing::BarcodeFormat::None;
}

} // namespace

QImage emptyFrame(const QSize &frame)
{
    QImage image(frame, QImage::Format_RGB32);
    image.fill(QColor(200, 196, 188));
    return image;
}

QImage barcodeFrame(const QString &type, const QString &text, const QSize &frame)
{
    const ZXing::BarcodeFormat format = formatOf(type);
    if (format == ZXing::BarcodeFormat::None)
        return {};
    const bool square = format == ZXing::BarcodeFormat::QRCode;
    // A 1280x720 frame asks for a 360x360 QR code or a 640x240 bar code.
    const int width = square ? frame.height() / 2 : frame.width() / 2;
    const int height = square ? width : frame.height() / 3;
    QImage code;
    try {
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(format).setMargin(square ? 4 : 20).encode(text.toStdString(), width, height);
        code = QImage(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < matrix.height(); ++y) {
            // scanLine gives the start of the row, since QImage may pad its rows.
            uchar *line = code.scanLine(y);
            for (int x = 0; x < matrix.width(); ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
    } catch (const std::exception &) {
        return {};
    }
    QImage image = emptyFrame(frame);
    QPainter painter(&image);
    // Centred by the size the writer returned, which can differ from the size asked for.
    painter.drawImage(QPoint((frame.width() - code.width()) / 2, (frame.height() - code.height()) / 2), code);
    return image;
}

} // namespace filvano::test
