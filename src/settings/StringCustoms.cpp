/*
 * Checks typed text, splits path lists and measures text. The checks answer only yes or no, and
 * none trims its input first. Apart from one compiled pattern, nothing is kept between calls.
 */
#include "settings/StringCustoms.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <arpa/inet.h>

namespace {

bool allAsciiDigits(const QString &text)
{
    // all_of accepts an empty range, hence the separate emptiness test. QChar::isDigit would also
    // admit digits of other scripts.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= '0' && c.unicode() <= '9';
    });
}

} // namespace

bool StringCustoms::isEmptyString(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

bool StringCustoms::isIPAddress(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Sized for the 16 bytes of an IPv6 result, which also holds the 4 bytes of IPv4.
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, utf8.constData(), buffer) == 1
        || inet_pton(AF_INET6, utf8.constData(), buffer) == 1;
}

bool StringCustoms::isMacAdress(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return false;
    int digits = 0;
    int colons = 0;
    for (char byte : bytes) {
        const bool hex = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
        if (hex) {
            ++digits;
        } else if (byte == ':') {
            if (digits == 0)
                return false;
            // With six pairs, the first colon follows 2 digits (2 / 2 - 1 = 0 colons so far) and
            // the fifth follows 10 (10 / 2 - 1 = 4).
            if (digits / 2 - 1 != colons)
                break;
            ++colons;
        } else {
            colons = -1;
        }
    }
    return digits == 12 && (colons == 0 || colons == 5);
}

bool StringCustoms::isBarcode(const QString &text)
{
    if (!allAsciiDigits(text) || (text.size() != 12 && text.size() != 13))
        return false;
    const qsizetype count = text.size() - 1;
    // UPC-A weighs the 1st, 3rd, ... digit by 3; EAN-13 the 2nd, 4th, ...
    const int tripledParity = text.size() == 12 ? 0 : 1;
    int sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int digit = text.at(i).unicode() - '0';
        sum += i % 2 == tripledParity ? 3 * digit : digit;
    }
    // For 123456789012 the sum is 3 * 26 + 20 = 98, so the check digit is 2. A sum ending in 0
    // needs its own case, since 10 - 0 is not a digit.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return check == text.at(count).unicode() - '0';
}

bool StringCustoms::isIMDBID(const QString &text)
{
    // \z refuses a trailing line break, which $ would let through.
    static const QRegularExpression pattern(QStringLiteral("\\Att[0-9]{7,8}\\z"));
    return pattern.match(text).hasMatch();
}

QVariantList StringCustoms::parsedDunePaths(const QString &text)
{
    const QStringList parts = text.split(QStringLiteral("##"));
    QVariantList entries;
    // "a##b##c##d" gives four parts: i = 0 fits, i = 3 would need index 5, so "d" is dropped.
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
        entries << QVariantMap{{QStringLiteral("name"), parts.at(i)},
                               {QStringLiteral("type"), parts.at(i + 1)},
                               {QStringLiteral("path"), parts.at(i + 2)}};
    }
    return entries;
}

QSizeF StringCustoms::textSizeWithFont(const QString &text, const QFont &font, const QSizeF &constrainedToSize)
{
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(QPointF(0, 0), constrainedToSize), Qt::TextWordWrap, text).size();
}
