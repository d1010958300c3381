/*
 * Turns encoded bytes into a QImage, reducing JPEGs while they decode. The overloads of
 * decodeCovering() all lead to the one taking bytes and a size callback, which tries libjpeg for
 * data that starts like a JPEG and falls back to Qt whenever that leaves no image. libjpeg reports
 * fatal errors through a callback that must not return, so decodeJpegInto() recovers with setjmp
 * and longjmp.
 */
#include "platform/views/ImageDecoding.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QtGlobal>
#include <csetjmp>
// jpeglib.h uses FILE and size_t without declaring them.
#include <cstdio>

#include <jpeglib.h>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: covers decode straight into 32-bit RGB"
#endif

namespace platform {

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, which
// leaveDecoding() casts to the whole struct to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leaveDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// libjpeg reports warnings of damaged but readable files on stderr; the picture is still used.
void ignoreMessage(j_common_ptr) {}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// Format_RGB32 is a 32-bit word with blue in its lowest byte, so the order of bytes in memory
// depends on the machine.
constexpr J_COLOR_SPACE kImageBytes = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kImageBytes = JCS_EXT_XRGB;
#endif

bool isJpeg(const QByteArray &data)
{
    return data.size() > 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

bool fitsAllocationLimit(const QSize &size)
{
    // Qt gives its limit in megabytes, and 0 means none. At 4 bytes a pixel, 256 MB just admits
    // 8192 x 8192. The 64-bit product keeps large sides from overflowing.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

// No object with a destructor lives in this frame: a libjpeg error jumps back into it. `image`
// belongs to the caller and is left null on failure.
void decodeJpegInto(jpeg_decompress_struct &info, const QByteArray &data, const ImageDecoding::SizeForFile &atLeast,
                    QImage &image)
{
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveDecoding;
    errors.manager.output_message = ignoreMessage;
    // Set before the first libjpeg call that can fail. An error in any later call lands here,
    // drops a partly filled image and frees the decoder.
    if (setjmp(errors.jump)) {
        image = QImage();
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0) {
        jpeg_destroy_decompress(&info);
        return;
    }
    const QSize file(int(info.image_width), int(info.image_height));
    // The scale has to be set between reading the header, which resets it to defaults, and
    // starting the decoder.
    info.scale_num = unsigned(ImageDecoding::jpegScaleEighths(file, atLeast(file)));
    info.scale_denom = 8;
    // Straight into the bytes of a 32-bit RGB image: no conversion pass afterwards.
    info.out_color_space = kImageBytes;
    // Gives the reduced size before anything is decoded, so the limit applies to the picture
    // produced and not to the size of the file's own.
    jpeg_calc_output_dimensions(&info);
    const QSize output(int(info.output_width), int(info.output_height));
    if (!fitsAllocationLimit(output)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_start_decompress(&info);
    image = QImage(output, QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    // A truncated file keeps what was decoded, as Qt's reader does.
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

QImage decodeWithQt(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace

int ImageDecoding::jpegScaleEighths(const QSize &file, const QSize &atLeast)
{
    if (file.isEmpty() || atLeast.isEmpty())
        return 8;
    // The smallest reduction that covers wins. A 1000 x 1500 file needed at 300 x 300 gives 125 x
    // 188, then 250 x 375, both too narrow, then 500 x 750, so the answer is 4.
    for (const int eighths : {1, 2, 4}) {
        const QSize scaled = jpegScaledSize(file, eighths);
        if (scaled.width() >= atLeast.width() && scaled.height() >= atLeast.height())
            return eighths;
    }
    return 8;
}

QSize ImageDecoding::jpegScaledSize(const QSize &file, int eighths)
{
    // Adding 7 before dividing by 8 rounds up: 1001 pixels at 1/8 become 126.
    return QSize(int((qint64(file.width()) * eighths + 7) / 8), int((qint64(file.height()) * eighths + 7) / 8));
}

QImage ImageDecoding::decodeCovering(const QByteArray &data, const QSize &atLeast)
{
    return decodeCovering(data, [atLeast](const QSize &) { return atLeast; });
}

QImage ImageDecoding::decodeCovering(const QByteArray &data, const SizeForFile &atLeast)
{
    if (data.isEmpty())
        return {};
    if (isJpeg(data)) {
        jpeg_decompress_struct info;
        QImage image;
        decodeJpegInto(info, data, atLeast, image);
        // Any failure, including a picture over the limit or an unsupported colour space, passes
        // the same bytes on to Qt.
        if (!image.isNull())
            return image;
    }
    return decodeWithQt(data);
}

QImage ImageDecoding::decodeCovering(QIODevice *device, const SizeForFile &atLeast)
{
    if (!device)
        return {};
    return decodeCovering(device->readAll(), atLeast);
}

} // namespace platform
