#pragma once

#include <QColor>
#include <QString>

// Colours as text: "white,alpha" or "red,green,blue,alpha", each 0..1.
class ColorRepresentation {
public:
    // An invalid colour for a null text or another number of parts.
    static QColor colorFromStringRepresentation(const QString &text);
    // "%f,%f,%f,%f" of the RGB components and alpha.
    static QString stringRepresentationFromColor(const QColor &color);
};
