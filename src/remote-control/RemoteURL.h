#pragma once

#include <QByteArray>
#include <QString>

// Pieces of the device clients' URLs.
namespace remote_url {

// The address as a URL host: an IPv6 literal in brackets.
QString hostForAddress(const QString &address);
// Percent-encoded UTF-8: everything but the letters, digits and the characters of `keep`.
QByteArray encode(const QString &value, const QByteArray &keep);
// What a parameter value keeps unencoded: the URL characters of RFC 2396 except those that
// would split the query or change the value ("&", "+", and the client's own extra ones).
inline const QByteArray mediaCenterValueKeep = QByteArrayLiteral("-_.!~*'();/?:@=$");
inline const QByteArray duneValueKeep = QByteArrayLiteral("-_.!~*'();?:@=$,");
// A relayed command string travels as one value: every reserved character is encoded.
inline const QByteArray relayKeep = QByteArrayLiteral("-_.~");

} // namespace remote_url
