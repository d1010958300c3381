/*
 * Writes a small picture under the same name into two temporary folders, red in one and blue in
 * the other, then switches the resource directory back and forth and looks the name up. The pixel
 * colour tells which folder answered.
 */
#include "platform/foundation/Paths.h"
#include "platform/views/Image.h"

#include <QColor>
#include <QImage>
#include <QScopeGuard>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString folderWithBadge(QTemporaryDir &dir, const QColor &color)
{
    QImage badge(4, 4, QImage::Format_RGB32);
    badge.fill(color);
    // The lookup leaves out the "@2x" suffix, which is where the expected scale of 2 comes from.
    EXPECT_TRUE(badge.save(dir.filePath(QStringLiteral("badge@2x.png"))));
    return dir.path();
}

} // namespace

// Named images are kept once read: another resource folder must still give its own picture, and
// a name no folder has stays a null image.
TEST(NamedImageTest, EachResourceFolderGivesItsOwnPictureOfAName)
{
    QTemporaryDir red, blue;
    const QString redFolder = folderWithBadge(red, Qt::red);
    const QString blueFolder = folderWithBadge(blue, Qt::blue);
    const QString before = platform::Bundle::resourceDirectory();
    // The resource directory is global, and the ASSERT below can leave the test early.
    const auto restore = qScopeGuard([&] { platform::Bundle::setResourceDirectory(before); });

    // The second round returns to folders already read, where a picture kept by name alone would
    // have the wrong colour.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        platform::Bundle::setResourceDirectory(redFolder);
        const platform::Image first = platform::Image::named(QStringLiteral("badge"));
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.image().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(first.scale(), 2.0);
        platform::Bundle::setResourceDirectory(blueFolder);
        EXPECT_EQ(platform::Image::named(QStringLiteral("badge")).image().pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_TRUE(platform::Image::named(QStringLiteral("no-such-badge")).isNull());
    }
}
