#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace platform {

// The code kinds by the names the captured codes carry.
namespace CodeType {
inline const QString ean13 = QStringLiteral("EAN-13");
inline const QString ean8 = QStringLiteral("EAN-8");
inline const QString upcA = QStringLiteral("UPC-A");
inline const QString upcE = QStringLiteral("UPC-E");
inline const QString qr = QStringLiteral("QR Code");
} // namespace CodeType

// One code found in a picture.
struct CapturedCode {
    QString type;
    QString text;
    bool operator==(const CapturedCode &) const = default;
};

// Finds codes of the asked kinds in one picture. Which kinds are asked changes the text: asked
// for EAN-13 without UPC-A, a UPC-A code reads as 13 digits with a leading 0; asked for both, it
// reads as UPC-A with 12 digits.
class CodeDecoder {
public:
    explicit CodeDecoder(QStringList types);

    QStringList types() const { return m_types; }
    // `region` is the part of the picture to search, in fractions of its size.
    QList<CapturedCode> decode(const QImage &image, const QRectF &region = QRectF(0, 0, 1, 1)) const;

private:
    QStringList m_types;
    int m_formats = 0;
};

} // namespace platform
