// Picture files reach screens upright and only when they are safe to decode.
#include "platform/devices/ImagePicker.h"
#include "support/TestEnvironment.h"

#include <QImageWriter>
#include <QTemporaryDir>

using platform::ImagePicker;

namespace {

// Real picture files are written to a temporary folder and passed to ImagePicker::decodeFile, to
// check both the decoded image and the reported problem. writeImage produces the valid pictures,
// optionally with an orientation, and returns the path so that a call can be nested in a test
// case. Refused files must give no image and an exact message, without counting as cancelled.
QString writeImage(const QString &path, const QSize &size, const char *format,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A dark top row tells which way up the decoded picture stands.
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, 0, Qt::black);
    QImageWriter writer(path, format);
    // For JPEG the writer records the turn as orientation metadata and leaves the stored pixels at
    // their original size.
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    return path;
}

} // namespace

TEST(ImagePickerTest, FilesAreReadUprightAndRefusedWhenUnsafeOrBroken)
{
    QTemporaryDir dir;
    // A camera JPEG tagged "turn a quarter" comes out turned.
    const auto turned = ImagePicker::decodeFile(writeImage(dir.filePath("turned.jpg"), QSize(40, 20), "jpeg",
                                                           QImageIOHandler::TransformationRotate90));
    ASSERT_TRUE(turned.image);
    // Stored as 40 x 20, a quarter turn swaps the sides to 20 x 40.
    EXPECT_EQ(turned.image->size(), QSize(20, 40));
    EXPECT_FALSE(turned.isCancelled());

    struct Case {
        const char *name;
        QString path;
        const char *problem;
    };
    QFile junk(dir.filePath("notes.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing flushes the text to disk, so decodeFile meets the junk bytes and not an empty file.
    junk.close();
    // The first picture exceeds the side limit by one pixel and is only 2 high, so its width is
    // what gets it refused.
    const QList<Case> cases{
        {"wider than the largest side", writeImage(dir.filePath("wide.png"), QSize(ImagePicker::maximumSide + 1, 2), "png"),
         "The picture is too large."},
        {"text named like a picture", dir.filePath("notes.jpg"), "The file is not a picture that can be read."},
        {"missing file", dir.filePath("gone.jpg"), "The file is not a picture that can be read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ImagePicker::decodeFile(c.path);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.problem, QString::fromUtf8(c.problem));
        EXPECT_FALSE(result.isCancelled());
    }
}
