/*
 * Pins the text forms of the service's digests, identifiers and Base64, and of a few small value
 * types, against fixed expected strings. The tests call static functions directly and share no
 * state, so they can run in any order. Letter case, separators and null results are part of what
 * is compared, so a change of formatting fails here even when the underlying bytes are right.
 */
#include "platform/foundation/Crypto.h"
#include "service/GeneralError.h"
#include "service/ServiceConstant.h"
#include "service/ServiceCrypto.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ServiceDigests, DigestFormsOfKnownTexts)
{
    // The flag picks the form: true gives bare lower-case hex, false gives upper-case pairs joined
    // by dashes, for the same sixteen bytes.
    EXPECT_EQ(ServiceCrypto::md5sumSimpleFormat(QStringLiteral("abc"), true),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(ServiceCrypto::md5sumSimpleFormat(QStringLiteral("abc"), false),
              QStringLiteral("90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72"));
    // A null string hashes as zero bytes of input, which gives the well-known MD5 of nothing.
    EXPECT_EQ(platform::md5sum(QString()), QStringLiteral("D4-1D-8C-D9-8F-00-B2-04-E9-80-09-98-EC-F8-42-7E"));
    EXPECT_EQ(ServiceCrypto::md5String("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(ServiceCrypto::sha1String("abc"), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
}

TEST(ServiceDigests, CheckCodesAreRandomHexOfThirtyTwo)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    const QString first = ServiceCrypto::apiCheckcode();
    const QString second = ServiceCrypto::apiCheckcode();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // Made within the same second, they must still differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(ServiceCrypto::generateUUID())
                    .hasMatch());
}

TEST(ServiceDigests, Base64)
{
    EXPECT_EQ(ServiceCrypto::encodedBase64("ab"), QStringLiteral("YWI="));
    EXPECT_EQ(ServiceCrypto::encodedBase64("abc"), QStringLiteral("YWJj"));
    // Empty input yields a null string; isNull() is needed because a comparison treats null and
    // empty as equal.
    EXPECT_TRUE(ServiceCrypto::encodedBase64(QByteArray()).isNull());

    struct Case {
        const char *text;
        bool ok;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"YWJj", true, "abc"},
        {"YW I=", true, "ab"},          // white space is skipped
        {"Y\r\nW\tJ\fj", true, "abc"},
        {"YWI=YWJj", true, "ab"},       // "=" ends the data
        {"YW*j", false, {}},            // a character outside the alphabet
        {"YWJjY=", false, {}},          // "=" after one character of a group
        {"", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected flag, so a decoder that never writes it fails the
        // check.
        bool ok = !c.ok;
        const QByteArray decoded = ServiceCrypto::decodedBase64(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        // For rejected text only the flag is checked; the returned bytes are left open.
        if (c.ok) {
            EXPECT_EQ(decoded, c.bytes);
        }
    }
}

TEST(ServiceDigests, SmallServiceTypes)
{
    EXPECT_EQ(GeneralError::cantCreateURL().alertTitle(), QStringLiteral("Error"));
    EXPECT_EQ(GeneralError::cantCreateURL().alertMessage(), QStringLiteral("Can't create URL"));
    EXPECT_EQ(GeneralError::cantSerializeResponse().alertMessage(), QStringLiteral("Can't serialize response"));
    EXPECT_FALSE(GeneralError::cantCreateURL() == GeneralError::cantSerializeResponse());
    EXPECT_EQ(AppError::alertMessage(GeneralError::cantCreateURL().error()), QStringLiteral("Can't create URL"));

    EXPECT_EQ(ServiceConstant::notIncluded(), ServiceConstant{QStringLiteral("Not Included")});
    EXPECT_EQ(qHash(ServiceConstant::notIncluded()), qHash(QStringLiteral("Not Included")));
}

} // namespace
