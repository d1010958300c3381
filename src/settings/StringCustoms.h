#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariantList>

// Input checks and small text helpers shared by many screens.
class StringCustoms {
public:
    // True for a null or empty text and for spaces and tabs only (line breaks count as text).
    static bool isEmptyString(const QString &text);
    // An IPv4 address in dotted form or an IPv6 address.
    static bool isIPAddress(const QString &text);
    // 12 hexadecimal digits, bare or as six pairs separated by ":".
    static bool isMacAdress(const QString &text);
    // 12 digits with a right UPC-A check digit, or 13 with a right EAN-13 check digit.
    static bool isBarcode(const QString &text);
    // "tt" and 7 or 8 digits, the whole text.
    static bool isIMDBID(const QString &text);
    // "name##type##path##..." as {"name", "type", "path"} entries; an incomplete last group is
    // dropped; empty when there is none.
    static QVariantList parsedDunePaths(const QString &text);
    // Bounding size of the text drawn with the font within the size, lines wrapped at words.
    static QSizeF textSizeWithFont(const QString &text, const QFont &font, const QSizeF &constrainedToSize);
};
