#pragma once

#include <QByteArray>
#include <QString>

// Digests and codes in the text forms the title service and the home equipment expect.
// (The dashed and simple MD5 forms of text are platform::md5sum and platform::md5sumSimple.)
class ServiceCrypto {
public:
    // 32 characters from "0123456789ABCDEF", drawn from the cryptographic random source so
    // that two handshakes never share a check code.
    static QString apiCheckcode();
    static QString generateUUID();
    // MD5 of the text's UTF-8 bytes: 32 lower-case digits when simple, else the dashed
    // upper-case form.
    static QString md5sumSimpleFormat(const QString &text, bool simple);

    // Upper-case hexadecimal digests of bytes, no separators.
    static QString md5String(const QByteArray &data);
    static QString sha1String(const QByteArray &data);

    // Standard Base64 without line breaks; a null text for empty data.
    static QString encodedBase64(const QByteArray &data);
    // Skips white space; any other character outside the alphabet, or a "=" after a single
    // character of a group, gives null bytes. "=" ends the data.
    static QByteArray decodedBase64(const QString &text, bool *ok = nullptr);
};
