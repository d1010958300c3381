#pragma once

#include <QFont>
#include <QVariantMap>
#include <optional>

// Fonts as dictionaries: "fontName" (optional), "fontSize" (points), "isBold" (only without a
// name).
class FontRepresentation {
public:
    // None when the named font is not installed.
    static std::optional<QFont> fontFromDictionaryRepresentation(const QVariantMap &dictionary);
    static QVariantMap dictionaryRepresentationFromFont(const QFont &font);
};
