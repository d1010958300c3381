#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// The images of a user-made disc title's covers: a cover picked on its own, the two halves cut
// from one full cover scan (back, spine, front from left to right), the buttons' thumbnails and
// the JPEG bytes that are sent.
namespace CreateTitleCovers {

struct FrontAndBack {
    QImage front;
    QImage back;
};

// Exactly 563 x 750, or 750 x 563 for an image wider than high; the aspect ratio is not kept.
QImage resizeImage(const QImage &image);
// The raw front and back parts of a full cover scan; none for a ratio that is not one.
std::optional<FrontAndBack> splitIntoFrontAndBackCover(const QImage &image);
// The parts fitted into the size of a printed cover at 300 dots per inch; none without a split.
std::optional<FrontAndBack> splitFrontAndBackCover(const QImage &image);
// 100 x 140, or 100 x 75 for a cover wider than high.
QImage thumbnail(const QImage &cover);
// JPEG at quality 0.8.
QByteArray jpegData(const QImage &cover);

} // namespace CreateTitleCovers
