/*
 * Builds URL pieces for the device clients: bracketed IPv6 hosts and percent-encoded values.
 */
#include "remote-control/RemoteURL.h"

#include <QUrl>

namespace remote_url {

QString hostForAddress(const QString &address)
{
    return address.contains(QLatin1Char(':')) ? u'[' + address + u']' : address;
}

QByteArray encode(const QString &value, const QByteArray &keep)
{
    // toPercentEncoding also keeps "-._~" unless told to include them.
    QByteArray include;
    for (char c : QByteArrayLiteral("-._~"))
        if (c && !keep.contains(c))
            include.append(c);
    return QUrl::toPercentEncoding(value, keep, include);
}

} // namespace remote_url
