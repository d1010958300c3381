#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// MD5 digest as upper-case hexadecimal byte pairs joined by "-" ("90-01-50-...").
// Text is hashed as UTF-8.
QString md5sum(const QString &text);
QString md5sum(const QByteArray &bytes);

// MD5 digest as 32 lower-case hexadecimal digits.
QString md5sumSimple(const QString &text);

// A new random UUID in upper-case canonical form ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString generateUUID();

// count bytes from the system's cryptographic random source; empty for count <= 0.
QByteArray randomBytes(int count);

// PBKDF2-HMAC-SHA256 of the UTF-8 text: `length` bytes derived with `iterations` rounds.
QByteArray pbkdf2Sha256(const QString &text, const QByteArray &salt, int iterations, int length = 32);

// Equality of two byte strings in a time that does not depend on where they differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace platform
