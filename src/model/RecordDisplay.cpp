/*
 * Derives the texts and sort values shown for a record from its raw keys and the user's settings.
 * Most methods try a personal or joined value first, then fall back to the service's value, and
 * end in an empty text or a fixed localized one. Titles and groups are worked out by templates
 * that take a lookup function, so full records and bare database rows follow the same rules.
 * Watched times have a general reading and a quick one over raw bytes, and the two must agree.
 */
#include "model/RecordDisplay.h"

#include "database/RecordRow.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Localization.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"

#include <QByteArrayView>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Dates are shown in English and in UTC, so the day doesn't shift with the user's time zone. An
// invalid date gives empty text, which has no first letter to change.
QString capitalizedDate(const QDateTime &date, const QString &format)
{
    QString text = QLocale(QLocale::English).toString(date.toUTC(), format);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

// Watched dates are seconds since 1970 joined by ","; they are compared as numbers.
QList<double> watchedDates(const QVariant &joined)
{
    QList<double> dates;
    const QString text = joined.toString();
    if (text.isEmpty())
        return dates;
    // Empty and unreadable parts are dropped, so "100,,x,200" gives 100 and 200.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = RecordDisplay::watchedTime(part, &ok);
        if (ok)
            dates.append(value);
    }
    return dates;
}

using platform::withArguments;

bool isText(const QVariant &v)
{
    return v.isValid() && v.typeId() == QMetaType::QString;
}

} // namespace

QString RecordDisplay::runningTimeString(const CollectionItem &item)
{
    const QVariant v = item.runningTime();
    if (!v.isValid() || v.toLongLong() <= 0)
        return {};
    const qint64 minutes = v.toLongLong();
    // The minutes are padded to two digits and the hours are not: 125 gives "2:05" and 59 gives
    // "0:59".
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString RecordDisplay::releaseDateString(const CollectionItem &item)
{
    QDateTime date = item.dateValue(QStringLiteral("release_date"));
    // The country's release date is used only when the record has no valid general one.
    if (!date.isValid())
        date = item.dateValue(QStringLiteral("country_release_date"));
    return date.isValid() ? capitalizedDate(date, QStringLiteral("MMMM, yyyy")) : QString();
}

QString RecordDisplay::addedDateString(const CollectionItem &item)
{
    const QDateTime date = item.dateValue(QStringLiteral("_added_date"));
    return date.isValid() ? capitalizedDate(date, QStringLiteral("MMMM dd, yyyy")) : QString();
}

QString RecordDisplay::genresLocalizedString(const CollectionItem &item)
{
    QStringList names;
    // The joined text wins whenever it is present, even if it is empty; the list of genre maps is
    // read only when the key is missing.
    if (const QVariant joined = item.value(QStringLiteral("conc_genres")); joined.isValid()) {
        names = joined.toString().split(kListSeparator, Qt::SkipEmptyParts);
    } else {
        for (const QVariant &entry : item.value(QStringLiteral("genres")).toList())
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
    }
    if (names.isEmpty())
        return {};
    QStringList shown;
    // Duplicates are removed by raw name, before translation. Two different names with the same
    // translation would both be shown.
    names.removeDuplicates();
    for (const QString &name : std::as_const(names))
        shown.append(platform::localized(name, QStringLiteral("Database")));
    return shown.join(QStringLiteral(", "));
}

QString RecordDisplay::watchedDescription(const CollectionItem &item)
{
    const QList<double> dates = watchedDates(item.value(QStringLiteral("conc_watched_dates")));
    const QString lastWatched = platform::localized(QStringLiteral("Last watched on %@"));
    // Without the extended option a watched record shows just the word. With it the latest time is
    // taken, as the stored order of the dates is not relied on.
    if (!dates.isEmpty()) {
        if (!RecordSettings::watchedOptionExtended())
            return platform::localized(QStringLiteral("Watched"));
        const double latest = *std::max_element(dates.begin(), dates.end());
        return QString(lastWatched).replace(QStringLiteral("%@"),
                                            capitalizedDate(dateFromSeconds(latest), QStringLiteral("MMMM dd, yyyy")));
    }
    // Reached when the joined dates are missing or none of them can be read.
    const QDateTime last = item.dateValue(QStringLiteral("_last_watched_date"));
    if (last.isValid())
        return QString(lastWatched).replace(QStringLiteral("%@"), capitalizedDate(last, QStringLiteral("MMMM dd, yyyy")));
    return platform::localized(QStringLiteral("Not Watched"));
}

double RecordDisplay::watchedTime(const QString &part, bool *ok)
{
    const QString text = part.trimmed();
    bool whole = false;
    const qint64 seconds = text.toLongLong(&whole);
    // Each whole number below 2^53 in size fits a double exactly, so the conversion loses nothing.
    // Larger numbers and fractions such as "1700000000.5" take the general reading, which also
    // reports failure through `ok`.
    if (whole && std::llabs(seconds) < (qint64(1) << 53)) {
        if (ok)
            *ok = true;
        return double(seconds);
    }
    return text.toDouble(ok);
}

namespace {

// No dates give 0, which can't be told from a date at the start of 1970. A fraction is cut toward
// zero.
qint64 earliest(const QList<double> &dates)
{
    if (dates.isEmpty())
        return 0;
    return qint64(*std::min_element(dates.begin(), dates.end()));
}

} // namespace

// The result is the smallest watched time, not the latest one that watchedDescription shows.
qint64 RecordDisplay::lastWatchedDateInt(const CollectionItem &item)
{
    return earliest(watchedDates(item.value(QStringLiteral("conc_watched_dates"))));
}

// Finds the smallest time straight from the bytes, without building strings for usual input:
// "1700000000,1600000000" gives 1600000000. Empty input gives 0. It has to return what the record
// overload returns for the same text, so a change to the parsing rules belongs in both.
qint64 RecordDisplay::lastWatchedDateInt(QByteArrayView joined)
{
    // Parts of up to 15 digits (an optional minus before) are whole seconds below 2^53, which
    // watchedTime reads as they are; any other part takes the general reading of the whole text.
    constexpr int kExactDigits = 15;
    std::optional<qint64> least;
    for (qsizetype at = 0; at <= joined.size();) {
        qsizetype end = at;
        while (end < joined.size() && joined[end] != ',')
            ++end;
        // Two commas in a row, or one at the end, leave an empty part, which is skipped as in the
        // general reading.
        if (end > at) {
            const bool negative = joined[at] == '-';
            const qsizetype digits = end - at - (negative ? 1 : 0);
            // A lone minus or a part that is too long drops the partial result and reads the whole
            // text again the general way. The limit also keeps the sum below from overflowing.
            if (digits == 0 || digits > kExactDigits)
                return earliest(watchedDates(QString::fromUtf8(joined)));
            qint64 seconds = 0;
            // The start at `end - digits` steps over a minus. A space, a point or any other byte
            // that is no digit leads to the general reading.
            for (qsizetype i = end - digits; i < end; ++i) {
                const char c = joined[i];
                if (c < '0' || c > '9')
                    return earliest(watchedDates(QString::fromUtf8(joined)));
                seconds = seconds * 10 + (c - '0');
            }
            seconds = negative ? -seconds : seconds;
            least = least ? std::min(*least, seconds) : seconds;
        }
        at = end + 1;
    }
    return least.value_or(0);
}

QString RecordDisplay::lentToDescription(const CollectionItem &item)
{
    if (!item.isLentOut())
        return {};
    // The medium date style of the user's locale, without a time.
    const QString due = QLocale().toString(item.dateValue(QStringLiteral("_lent_due")).toLocalTime().date(),
                                           QStringLiteral("MMM d, yyyy"));
    return withArguments(platform::localized(QStringLiteral("Lent to %@ due %@")),
                         {item.value(QStringLiteral("_lent_to")).toString(), due});
}

namespace {

// "_title"; else "original_title" when the original is preferred; else "title", else
// "original_title". Invalid when none is present.
template <typename Value>
QVariant chosenTitle(const Value &value, bool preferOriginal)
{
    QVariant title = value(QStringLiteral("_title"));
    if (!title.isValid() && preferOriginal)
        title = value(QStringLiteral("original_title"));
    if (!title.isValid())
        title = value(QStringLiteral("title"));
    if (!title.isValid())
        title = value(QStringLiteral("original_title"));
    return title;
}

template <typename Value>
QString sortTitleOf(const Value &value, bool preferOriginal, bool dontUseSort)
{
    // The user's own sort title comes first. With the original preferred, the original title goes
    // ahead of the service's sort title.
    QVariant candidate = value(QStringLiteral("_sort_title"));
    if (!candidate.isValid() && preferOriginal)
        candidate = value(QStringLiteral("original_title"));
    if (!candidate.isValid())
        candidate = value(QStringLiteral("sort_title"));
    // With `dontUseSort` the candidate is discarded, even the user's own sort title, and the shown
    // title is used for sorting. A record without a title then gives empty text, not the "Unknown
    // title" of conclusiveTitle.
    if (candidate.isValid() && !dontUseSort)
        return candidate.toString();
    return chosenTitle(value, preferOriginal).toString();
}

template <typename Value>
QString groupsOf(const Value &value)
{
    const QVariant connected = value(QStringLiteral("conc_connected_items_groups"));
    const QString group = value(QStringLiteral("group_name")).toString();
    // A missing group name reads as a null string, and the connected groups are then returned as
    // stored, whatever the setting. A name that is present but empty is not null and goes on as
    // the first group.
    if (group.isNull())
        return connected.toString();
    QStringList groups{group};
    const QStringList others = connected.toString().split(kListSeparator, Qt::SkipEmptyParts);
    // The connected groups follow the record's own group only while the setting is 0: own group A
    // with connected B and C gives A, B, C in the joined form. Otherwise A stands alone.
    if (RecordSettings::tvSeriesOnDisc() == 0 && !others.isEmpty())
        groups.append(others);
    return groups.join(kListSeparator);
}

} // namespace

QString RecordDisplay::conclusiveTitle(const CollectionItem &item)
{
    const QVariant title = chosenTitle([&item](const QString &key) { return item.value(key); },
                                       RecordSettings::preferOriginalTitle());
    // Only a missing title gets the fallback; one that is present but empty is returned as it is.
    if (!title.isValid())
        return platform::localized(QStringLiteral("Unknown title"));
    return title.toString();
}

QString RecordDisplay::conclusiveSortTitle(const CollectionItem &item)
{
    return sortTitleOf([&item](const QString &key) { return item.value(key); }, RecordSettings::preferOriginalTitle(),
                       RecordSettings::dontUseSort());
}

// The caller passes both settings here, so they must be the current ones for rows to sort as the
// record overload would sort them.
QString RecordDisplay::conclusiveSortTitle(const RecordRow &row, bool preferOriginal, bool dontUseSort)
{
    return sortTitleOf([&row](const QString &key) { return row.value(key); }, preferOriginal, dontUseSort);
}

QVariant RecordDisplay::conclusiveRating(const CollectionItem &item)
{
    return conclusiveRating(item.value(QStringLiteral("_rating")), item.value(QStringLiteral("rating")));
}

QVariant RecordDisplay::conclusiveRating(const QVariant &personal, const QVariant &service)
{
    // A rating of 0 counts as not rated, as does a missing value or text that is no number. A
    // personal 0 beside a service 7.5 gives 7.5, and the chosen value is returned in its stored
    // type.
    if (personal.toDouble() > 0)
        return personal;
    if (service.toDouble() > 0)
        return service;
    return {};
}

QString RecordDisplay::conclusiveGroups(const CollectionItem &item)
{
    return groupsOf([&item](const QString &key) { return item.value(key); });
}

QString RecordDisplay::conclusiveGroups(const RecordRow &row)
{
    return groupsOf([&row](const QString &key) { return row.value(key); });
}

QString RecordDisplay::searchDetailsLine(const CollectionItem &item)
{
    QStringList parts;
    for (const char *key : {"country_name", "network", "production_year"}) {
        const QVariant v = item.value(QString::fromLatin1(key));
        // The year arrives as a number.
        const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double;
        // Missing values leave no gap: a country "USA" and the year 2008 without a network give
        // "USA, 2008".
        if (isText(v) || number)
            parts.append(number ? QString::number(v.toLongLong()) : v.toString());
    }
    return parts.join(QStringLiteral(", "));
}

QString RecordDisplay::alsoKnownAsText(const CollectionItem &item)
{
    const QVariant v = item.value(QStringLiteral("search_also_known_as_title"));
    if (!isText(v))
        return {};
    return platform::localized(QStringLiteral("Also known as '%@'")).replace(QStringLiteral("%@"), v.toString());
}

QString RecordDisplay::groupNameLocalized(const CollectionItem &item)
{
    const QString internal = item.groupNameInternal();
    const QString name = item.groupName();
    if (internal.isEmpty() || name.isEmpty())
        return {};
    // The first configuration with the internal name decides. Its custom name is returned
    // untranslated, as the user wrote it; without one the search stops and the record's group name
    // is translated.
    for (const GroupConfigurationPtr &configuration : ListViewSettings::shared().groupsConfigurations()) {
        if (configuration && configuration->serviceName() == internal) {
            if (configuration->customName())
                return *configuration->customName();
            break;
        }
    }
    return platform::localized(name, QStringLiteral("Database"));
}
