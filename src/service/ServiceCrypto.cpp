/*
 * Makes random codes and identifiers, and turns bytes or text into MD5, SHA-1 and Base64 text. The
 * methods share no state and can be called in any order. Base64 is decoded by hand, which lets a
 * caller tell malformed input from empty data through `ok`.
 */
#include "service/ServiceCrypto.h"

#include "platform/foundation/Crypto.h"

#include <QCryptographicHash>

QString ServiceCrypto::apiCheckcode()
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray random = platform::randomBytes(32);
    QString code;
    code.reserve(32);
    // One digit per random byte. 256 is a multiple of 16, so the remainder favours no digit: 0xA7
    // is 167, and 167 % 16 gives '7'. Without the uchar cast, bytes from 0x80 up could give a
    // negative index.
    for (char byte : random)
        code.append(QLatin1Char(digits[uchar(byte) % 16]));
    return code;
}

QString ServiceCrypto::generateUUID()
{
    return platform::generateUUID();
}

QString ServiceCrypto::md5sumSimpleFormat(const QString &text, bool simple)
{
    return simple ? platform::md5sumSimple(text) : platform::md5sum(text);
}

QString ServiceCrypto::md5String(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}

QString ServiceCrypto::sha1String(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().toUpper());
}

QString ServiceCrypto::encodedBase64(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return QString::fromLatin1(data.toBase64());
}

QByteArray ServiceCrypto::decodedBase64(const QString &text, bool *ok)
{
    auto fail = [ok] {
        if (ok)
            *ok = false;
        return QByteArray();
    };
    auto valueOf = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    QByteArray out;
    quint32 accumulator = 0;
    int inGroup = 0;
    // In UTF-8 a non-ASCII character becomes bytes that valueOf() rejects, so it fails the whole
    // text.
    for (char c : text.toUtf8()) {
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ')
            continue;
        if (c == '=') {
            if (inGroup == 1)
                return fail();
            break;
        }
        const int value = valueOf(c);
        if (value < 0)
            return fail();
        accumulator = (accumulator << 6) | quint32(value);
        if (++inGroup == 4) {
            out.append(char(accumulator >> 16));
            out.append(char(accumulator >> 8));
            out.append(char(accumulator));
            accumulator = 0;
            inGroup = 0;
        }
    }
    // A single left-over character carries 6 bits, too few for a byte.
    if (inGroup == 1)
        return fail();
    // Two characters carry 12 bits, of which the low 4 are padding: "TQ" is 19 and 16, so 19 * 64
    // + 16 = 1232, and 1232 >> 4 = 77, 'M'. Three carry 18 bits and give two bytes.
    if (inGroup == 2)
        out.append(char(accumulator >> 4));
    else if (inGroup == 3) {
        out.append(char(accumulator >> 10));
        out.append(char(accumulator >> 2));
    }
    if (ok)
        *ok = true;
    return out;
}
