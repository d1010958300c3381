/*
 * Converts colours to and from comma-separated numbers; writing produces four parts, so a gray
 * read from two parts is written back as equal red, green and blue.
 */
#include "settings/ColorRepresentation.h"

#include <QStringList>

QColor ColorRepresentation::colorFromStringRepresentation(const QString &text)
{
    if (text.isNull())
        return {};
    const QStringList parts = text.split(QLatin1Char(','));
    QList<double> values;
    // Text that is no number counts as 0 and the range is clamped, so "x,2" gives 0 and 1, an
    // opaque black.
    for (const QString &part : parts)
        values << qBound(0.0, part.trimmed().toDouble(), 1.0);
    if (values.size() == 2)
        return QColor::fromRgbF(float(values[0]), float(values[0]), float(values[0]), float(values[1]));
    if (values.size() == 4)
        return QColor::fromRgbF(float(values[0]), float(values[1]), float(values[2]), float(values[3]));
    return {};
}

QString ColorRepresentation::stringRepresentationFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QString::asprintf("%f,%f,%f,%f", rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}
