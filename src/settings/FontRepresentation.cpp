/*
 * Converts fonts to and from maps, looking up a named family or falling back to the system font.
 */
#include "settings/FontRepresentation.h"

#include <QFontDatabase>

std::optional<QFont> FontRepresentation::fontFromDictionaryRepresentation(const QVariantMap &dictionary)
{
    const double size = dictionary.value(QStringLiteral("fontSize")).toDouble();
    const QVariant name = dictionary.value(QStringLiteral("fontName"));
    QFont font;
    if (name.isValid()) {
        // QFont would silently substitute another family for an unknown name, so the check comes
        // first.
        if (!QFontDatabase::families().contains(name.toString(), Qt::CaseInsensitive))
            return std::nullopt;
        font = QFont(name.toString());
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setBold(dictionary.value(QStringLiteral("isBold")).toBool());
    }
    // A missing or non-numeric size reads as 0 and keeps the font's default.
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

QVariantMap FontRepresentation::dictionaryRepresentationFromFont(const QFont &font)
{
    // A font sized in pixels reports -1 points, which reading back ignores.
    return {{QStringLiteral("fontName"), font.family()}, {QStringLiteral("fontSize"), font.pointSizeF()}};
}
