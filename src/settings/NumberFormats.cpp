/*
 * Turns raw numbers into texts for the screens, and a moment into the end of its day. The
 * functions keep nothing between calls: locale, translations and the rating resource are consulted
 * each time. Numbers with a special meaning are sorted out first, and only the rest go to the
 * locale or the rating table.
 */
#include "settings/NumberFormats.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "settings/DateCustoms.h"

#include <QLocale>
#include <cmath>

QString NumberFormats::stringInMemoryFormat(double bytes)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // 1048576 is 1024 * 1024. nearbyint follows the current rounding mode, by default to the
    // nearest whole number with ties to even, so 1.5 and 2.5 MB both show as 2.
    const QString amount = locale.toString(std::nearbyint(bytes / 1048576.0), 'f', 0);
    return amount + QLatin1Char(' ') + platform::localized(QStringLiteral("MB"));
}

QString NumberFormats::weekdayName(qint64 index)
{
    if (index == 7)
        return platform::localized(QStringLiteral("Daily"));
    if (index < 0 || index > 6)
        return {};
    // Qt counts Monday 1 .. Sunday 7.
    const int qtDay = index == 0 ? 7 : int(index);
    const QString name = QLocale().dayName(qtDay, QLocale::LongFormat);
    return DateCustoms::capitalized(name);
}

QString NumberFormats::parentalRatingForCountry(qint64 rating, const QString &country, bool isSerie)
{
    if (rating == -1)
        return platform::localized(QStringLiteral("Not specified"));
    if (rating == 0)
        return platform::localized(QStringLiteral("Unrated"));
    // The table is keyed by text, so the number is converted before the lookup, and the same text
    // is the last fallback.
    const QString ratingText = QString::number(rating);
    const auto rates = platform::PropertyList::readResource(QStringLiteral("ParentalRates"));
    const QVariantMap table = rates.ok() ? rates.value().toMap() : QVariantMap();
    // Walks kind, country, rating. A missing level yields an empty map, so every gap ends as an
    // empty text.
    auto label = [&](const char *kind) {
        const QVariant value = table.value(QString::fromLatin1(kind)).toMap().value(country).toMap().value(ratingText);
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    if (isSerie) {
        const QString serie = label("serieItems");
        if (!serie.isEmpty())
            return serie;
    }
    const QString disc = label("discItems");
    return disc.isEmpty() ? ratingText : disc;
}

QString NumberFormats::hoursAndMinutesString(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

double NumberFormats::timeIntervalBySetMidnight(double secondsSince1970)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0), Qt::UTC);
    // 86399 is 24 * 3600 - 1, added to the start of the day.
    return double(DateCustoms::dateByRemovingTime(date).toSecsSinceEpoch()) + 86399.0;
}
