#include "database/CollectionSections.h"

#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "settings/DateCustoms.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

const QString databaseTable = QStringLiteral("Database");

bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

qint64 tens(const QVariant &value)
{
    const double v = value.toDouble();
    return qint64(std::trunc(v / 10.0)) * 10;
}

QString ratingTitle(double v)
{
    if (v < 1)
        return QString();
    const double half = v * 0.5;
    const qint64 stars = qint64(std::floor(half));
    QString title(int(stars), QChar(0x2605));
    if (half - double(stars) >= 0.5)
        title += QChar(0x2606);
    return title;
}

void appendOnce(QStringList &titles, const QString &title)
{
    if (!titles.contains(title))
        titles.append(title);
}

QDateTime dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromSecsSinceEpoch(qint64(value.toDouble()), Qt::UTC);
}

} // namespace

QStringList CollectionSections::watchedSections(const QString &times, bool extended, const QDateTime &now)
{
    const QString watched = platform::localized(QStringLiteral("Watched"));
    if (!extended)
        return {watched};
    QStringList parts = times.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::sort(parts.begin(), parts.end());
    QStringList titles;
    for (const QString &part : parts) {
        const qint64 time = qint64(part.trimmed().toDouble());
        if (time == 0)
            return {watched};
        const qint64 days = std::llabs(now.toSecsSinceEpoch() - time) / 86400;
        QString title;
        if (days == 0)
            title = platform::localized(QStringLiteral("Today"));
        else if (days == 1)
            title = platform::localized(QStringLiteral("Yesterday"));
        else if (days <= 7)
            title = platform::localized(QStringLiteral("Past Week"));
        else if (days <= 14)
            title = platform::localized(QStringLiteral("Past 2 Weeks"));
        else if (days <= 30)
            title = platform::localized(QStringLiteral("Past Month"));
        else if (days <= 90)
            title = platform::localized(QStringLiteral("Past 3 Months"));
        else
            title = QString::number(QDateTime::fromSecsSinceEpoch(time).date().year());
        appendOnce(titles, title);
    }
    return titles;
}

std::optional<QStringList> CollectionSections::sectionsFor(const CollectionItem &item, const QVariant &value,
                                                            const QString &mode, const QVariantList &groupsInfo)
{
    if (!present(value))
        return std::nullopt;
    if (mode == QLatin1String("type") || mode == QLatin1String("value"))
        return QStringList{value.toString()};
    if (mode == QLatin1String("localized_value"))
        return QStringList{platform::localized(value.toString(), databaseTable)};
    if (mode == QLatin1String("title"))
        return QStringList{platform::Collation::sectionIndexTitle(value.toString())};
    if (mode == QLatin1String("collection_num")) {
        const qint64 n = tens(value);
        return QStringList{QStringLiteral("%1 - %2").arg(n).arg(n + 9)};
    }
    if (mode == QLatin1String("rating"))
        return QStringList{ratingTitle(value.toDouble())};
    if (mode == QLatin1String("time")) {
        const qint64 m = tens(value);
        return QStringList{QString::asprintf("%lld:%.2lld", m / 60, m % 60)};
    }
    if (mode == QLatin1String("parental_rating")) {
        const qint64 level = value.toLongLong();
        const QString name = VOVovazuduZeridav::sharedManager().getParentalRating(level, item.parentalRatingCountry(),
                                                                                  item.serieParentalRating());
        if (level >= 1)
            return QStringList{QStringLiteral("%1 (%2)").arg(name, item.localizedParentalRatingCountry())};
        return QStringList{name};
    }
    if (mode == QLatin1String("date"))
        return QStringList{DateCustoms::monthAndYearFormat(dateOf(value))};
    if (mode == QLatin1String("watched"))
        return watchedSections(value.toString(), RecordSettings::watchedOptionExtended(), QDateTime::currentDateTimeUtc());
    if (mode == QLatin1String("groups")) {
        QStringList titles;
        for (const QString &name : value.toString().split(kListSeparator, Qt::SkipEmptyParts)) {
            QString title;
            for (const QVariant &entry : groupsInfo) {
                const QVariantMap group = entry.toMap();
                if (group.value(QStringLiteral("name_english")).toString() == name
                    && group.contains(QStringLiteral("name_localized"))) {
                    title = group.value(QStringLiteral("name_localized")).toString();
                    break;
                }
            }
            appendOnce(titles, title.isNull() ? platform::localized(name, databaseTable) : title);
        }
        return titles;
    }
    if (mode == QLatin1String("concat_values")) {
        QStringList titles;
        for (const QString &part : value.toString().split(kListSeparator, Qt::SkipEmptyParts))
            appendOnce(titles, platform::localized(part, databaseTable));
        return titles;
    }
    return std::nullopt;
}
