#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace filvano::test {

// A camera-sized frame with one code drawn by zxing-cpp's writer, centred on white; `type` is a
// code type name of the decoder ("EAN-13", "UPC-A", "UPC-E", "EAN-8", "QR Code"). A null image
// when the writer refuses the text.
QImage barcodeFrame(const QString &type, const QString &text, const QSize &frame = QSize(1280, 720));
// The same frame without a code: what the camera sees between discs.
QImage emptyFrame(const QSize &frame = QSize(1280, 720));

} // namespace filvano::test
