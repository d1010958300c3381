/*
 * Shifts dates by days and turns them into text. The day arithmetic and the month texts convert to
 * local time first, whereas formatGMT writes the day and time of GMT, so one moment can show
 * different days: 22:00 on 4 March at UTC-5 is already 5 March there. The month texts take their
 * language from platform::preferredLanguage(), the ICU texts theirs from the default QLocale.
 */
#include "settings/DateCustoms.h"

#include "platform/foundation/Localization.h"

#include <QLocale>
#include <memory>
#include <mutex>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

QLocale preferredLocale()
{
    return QLocale(platform::preferredLanguage());
}

// One GMT formatter whose styles are set before each use; guarded since screens format from
// several threads.
QString formatGMT(const QDateTime &date, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    if (!date.isValid())
        return {};
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Read at each call, so a changed default locale applies to the next text.
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
    if (!formatter)
        return {};
    // The formatter takes ownership of the time zone, so it must not be deleted here.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8("GMT")));
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, as toMSecsSinceEpoch() does, so no scaling is
    // needed.
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

} // namespace

QDateTime DateCustoms::dateByAddingDay(const QDateTime &date)
{
    // Adding a calendar day in local time keeps the clock time across a daylight saving change,
    // where adding 24 hours would shift it.
    return date.toLocalTime().addDays(1);
}

QDateTime DateCustoms::dateBySubDay(const QDateTime &date)
{
    return date.toLocalTime().addDays(-1);
}

QDateTime DateCustoms::dateByRemovingTime(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The conversion comes before the time is dropped: 02:00 UTC on 5 March at UTC-5 gives
    // midnight of 4 March.
    return QDateTime(date.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

QString DateCustoms::monthAndYearFormat(const QDateTime &date)
{
    const QDate day = date.toLocalTime().date();
    const QLocale locale = preferredLocale();
    return capitalized(locale.standaloneMonthName(day.month(), QLocale::LongFormat) + QStringLiteral(", ")
                       + QString::number(day.year()));
}

QString DateCustoms::monthDayAndYearFormat(const QDateTime &date)
{
    const QDate day = date.toLocalTime().date();
    const QLocale locale = preferredLocale();
    // The day is padded to two digits with a zero, so 4 becomes "04".
    return capitalized(locale.standaloneMonthName(day.month(), QLocale::LongFormat) + QLatin1Char(' ')
                       + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')) + QStringLiteral(", ")
                       + QString::number(day.year()));
}

QString DateCustoms::stringWithDateMediumFormat(const QDateTime &date)
{
    return formatGMT(date, icu::DateFormat::kMedium, icu::DateFormat::kNone);
}

QString DateCustoms::stringWithDateLongFormat(const QDateTime &date)
{
    return formatGMT(date, icu::DateFormat::kLong, icu::DateFormat::kNone);
}

QString DateCustoms::extractTileString(const QDateTime &date)
{
    return formatGMT(date, icu::DateFormat::kNone, icu::DateFormat::kShort);
}

QString DateCustoms::mediumDateAndTime(const QDateTime &date)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, locale));
    // No time zone is set on this formatter, so it uses ICU's default one, unlike formatGMT; if
    // none could be created, Qt's short format stands in.
    if (!formatter)
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

QString DateCustoms::capitalized(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    // Letters after the first of a word are lowered, so "MARCH, 2021" becomes "March, 2021". Any
    // character that is neither letter nor number ends a word, an apostrophe included: "o'neil"
    // becomes "O'Neil".
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}
