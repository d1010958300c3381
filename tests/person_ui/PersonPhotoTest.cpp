/*
 * Checks the photo helpers without a screen or a service: how a photo is fitted into the header
 * box, how its address is escaped, and which data is refused. The fitting test computes the
 * expected size first and then decodes a real JPEG of the same dimensions, so the arithmetic and
 * the decoder have to agree. The other tests feed in plain text and bytes and expect an empty
 * result for whatever is not acceptable.
 */
#include "persons-ui/PersonPhoto.h"
#include "JpegBytes.h"

#include "TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using PersonPhoto::Fit;

QByteArray jpeg(int width, int height)
{
    return plainJpeg(QSize(width, height), QColor(40, 120, 200));
}

// The examples of the person screen, and the edges of both boxes.
TEST(PersonPhotoTest, PhotosAreFittedIntoTheHeaderBox)
{
    struct Case {
        QSize photo;
        double scale;
        std::optional<Fit> fit;
        QSize pixels;  // of the redrawn bitmap
    };
    // The box is 100 by 150 times the fit's scale, and the smaller ratio decides. 300x600 at scale
    // 2 goes into 200x300 with a factor of 0.5, giving 150x300. A photo of exactly 200x300 still
    // takes the single-scale box, but 201x300 takes the double one and becomes 200x299, as 298.5
    // is rounded up.
    const Case cases[] = {
        {{80, 120}, 2, std::nullopt, {80, 120}},
        {{300, 600}, 2, Fit{{200, 300}, 2}, {150, 300}},
        {{150, 200}, 2, Fit{{100, 150}, 1}, {100, 133}},
        {{100, 150}, 2, std::nullopt, {100, 150}},
        {{101, 150}, 2, Fit{{100, 150}, 1}, {100, 149}},
        {{200, 300}, 2, Fit{{100, 150}, 1}, {100, 150}},
        {{201, 300}, 2, Fit{{200, 300}, 2}, {200, 299}},
        {{300, 600}, 1, Fit{{100, 150}, 1}, {75, 150}},
        {{1000, 500}, 3, Fit{{300, 450}, 3}, {300, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo.width() << "x" << c.photo.height() << " @" << c.scale);
        const std::optional<Fit> fit = PersonPhoto::fitForImageSize(QSizeF(c.photo), c.scale);
        EXPECT_EQ(fit, c.fit);
        EXPECT_EQ(fit ? PersonPhoto::fittedPixels(c.photo, *fit) : c.photo, c.pixels);

        // Decoding lands on the same bitmap, shown at the fit's scale.
        const QImage decoded = PersonPhoto::decodePhoto(jpeg(c.photo.width(), c.photo.height()), c.scale);
        EXPECT_EQ(decoded.size(), c.pixels);
        // A bitmap of 150x300 pixels with a ratio of 2 is displayed as 75x150 points; an unfitted
        // photo keeps a ratio of 1.
        EXPECT_DOUBLE_EQ(decoded.devicePixelRatio(), fit ? fit->scale : 1.0);
    }
}

// Only what an address may not carry is escaped: an escape the service already made stays, so
// "%20" is never sent as "%2520".
TEST(PersonPhotoTest, PhotoAddressesAreEscapedOnce)
{
    struct Case {
        const char *given;
        const char *sent; // null: no address
    };
    // A percent sign without two hex digits after it is no escape, so "100%.jpg" becomes
    // "100%25.jpg", while "%2F" and "%26" stay as they are. Blanks around the address are trimmed.
    // Other schemes, a missing host and plain text give no address.
    const Case cases[] = {
        {"https://img.example/p/ada%20quill.jpg", "https://img.example/p/ada%20quill.jpg"},
        {"https://img.example/p/ada quill.jpg", "https://img.example/p/ada%20quill.jpg"},
        {"  https://img.example/p/a.jpg\n", "https://img.example/p/a.jpg"},
        {"https://img.example/p/Zo\u00eb.jpg", "https://img.example/p/Zo%C3%AB.jpg"},
        {"https://img.example/p/100%.jpg", "https://img.example/p/100%25.jpg"},
        {"https://img.example/p/a.jpg?size=2&v=a%26b", "https://img.example/p/a.jpg?size=2&v=a%26b"},
        {"http://127.0.0.1:8080/images/a%2Fb.jpg", "http://127.0.0.1:8080/images/a%2Fb.jpg"},
        {"", nullptr},
        {"no address at all", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"https://", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        const std::optional<QUrl> url = PersonPhoto::photoURL(QString::fromUtf8(c.given));
        // Fatal, so that the comparison below never builds a byte array from the null of a refused
        // address.
        ASSERT_EQ(url.has_value(), c.sent != nullptr);
        if (url) {
            EXPECT_EQ(url->toEncoded(), QByteArray(c.sent));
        }
    }
}

TEST(PersonPhotoTest, WhatIsNoPhotoDecodesToNothing)
{
    EXPECT_TRUE(PersonPhoto::decodePhoto({}, 2).isNull());
    EXPECT_TRUE(PersonPhoto::decodePhoto("<html><body>Not here</body></html>", 2).isNull());
    // Twenty bytes keep the start of a JPEG but no picture, so a matching beginning must not be
    // enough.
    EXPECT_TRUE(PersonPhoto::decodePhoto(jpeg(40, 60).left(20), 2).isNull());
    // More bytes than a photo may have, whatever they hold.
    QByteArray huge = jpeg(40, 60);
    // The bytes in front are a complete JPEG and the padding alone pushes the total past the
    // limit, so it is the size that gets it refused.
    huge.append(QByteArray(PersonPhoto::maxPhotoBytes, '\0'));
    EXPECT_TRUE(PersonPhoto::decodePhoto(huge, 2).isNull());
}

} // namespace
} // namespace filvano::test
