/*
 * Checks the hashing, random and comparison helpers. Digests and derived keys are compared with
 * fixed results, while random output can only be tested for its form, its length and the absence
 * of repeats.
 */
#include "platform/foundation/Crypto.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(Crypto, Md5DigestsOfTextAreUtf8Based)
{
    // The same digest in two spellings: upper-case pairs joined by dashes, and plain lower-case
    // hex.
    struct Case { QString text; const char *dashed; const char *simple; };
    const Case cases[] = {
        {QString(), "D4-1D-8C-D9-8F-00-B2-04-E9-80-09-98-EC-F8-42-7E", "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("abc"), "90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72", "900150983cd24fb0d6963f7d28e17f72"},
        {QString::fromUtf8("Ümlaut ✓"), "65-A1-9B-B6-B9-E2-BD-82-07-1B-1E-DF-1E-60-43-69", "65a19bb6b9e2bd82071b1edf1e604369"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(platform::md5sum(c.text), QLatin1String(c.dashed));
        EXPECT_EQ(platform::md5sumSimple(c.text), QLatin1String(c.simple));
    }
}

TEST(Crypto, Md5OfRawBytesIsNotReencoded)
{
    // Bytes that are not UTF-8 must be hashed as they are.
    EXPECT_EQ(platform::md5sum(QByteArray("\xff\x00\xfe", 3)),
              QStringLiteral("13-A1-8F-27-D9-E5-41-07-C1-D2-2C-7D-67-F5-50-18"));
}

TEST(Crypto, GeneratedUuidsAreUpperCaseCanonicalAndUnique)
{
    // The fixed 4 is the version digit for random UUIDs, and 8, 9, A or B marks the standard
    // variant.
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString uuid = platform::generateUUID();
        EXPECT_TRUE(canonical.match(uuid).hasMatch()) << uuid.toStdString();
        seen.insert(uuid);
    }
    // A repeated UUID would be stored once and leave the set smaller than 100.
    EXPECT_EQ(seen.size(), 100);
}

TEST(Crypto, RandomBytesHaveTheAskedLengthAndDiffer)
{
    EXPECT_TRUE(platform::randomBytes(0).isEmpty());
    // A negative length is treated like zero.
    EXPECT_TRUE(platform::randomBytes(-3).isEmpty());
    EXPECT_EQ(platform::randomBytes(5).size(), 5); // not a multiple of the word size
    const QByteArray a = platform::randomBytes(32);
    const QByteArray b = platform::randomBytes(32);
    ASSERT_EQ(a.size(), 32);
    // Two equal runs of 32 random bytes are too unlikely to make this fail by chance.
    EXPECT_NE(a, b);
}

TEST(Crypto, Pbkdf2MatchesThePublishedVectorsAndComparesInFull)
{
    struct Case { int iterations; const char *hex; };
    const Case cases[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.iterations);
        // The key is 32 bytes, hence 64 hex digits.
        EXPECT_EQ(platform::pbkdf2Sha256(QStringLiteral("password"), "salt", c.iterations).toHex(), QByteArray(c.hex));
    }
    EXPECT_TRUE(platform::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(platform::constantTimeEquals("abc", "abd"));
    // A shorter value that matches as far as it goes is still unequal.
    EXPECT_FALSE(platform::constantTimeEquals("abc", "ab"));
}

} // namespace
