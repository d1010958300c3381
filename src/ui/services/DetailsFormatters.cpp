/*
 * Formats dates and numbers as text in the current locale through ICU. One date formatter and one
 * number formatter live in function-local statics; a call locks the one it needs, compares the
 * current QLocale name with the cached one, rebuilds the formatter when they differ, and formats
 * before the lock is released. The QVariant entries test for a number first, so nullopt means the
 * value was no number, while an empty string means an invalid date or that ICU gave no formatter.
 */
#include "ui/services/DetailsFormatters.h"

#include "ui/services/DetailsDataValues.h"

#include <QLocale>
#include <memory>
#include <mutex>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace {

QString icuText(const icu::UnicodeString &text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

// ICU formatters mutate themselves while formatting, so each is used under its lock.
struct SharedDateFormatter {
    std::mutex mutex;
    QString localeName;
    std::unique_ptr<icu::DateFormat> formatter;
};

struct SharedNumberFormatter {
    std::mutex mutex;
    QString localeName;
    std::unique_ptr<icu::NumberFormat> formatter;
};

} // namespace

QString DetailsFormatters::titleDateText(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    static SharedDateFormatter shared;
    std::lock_guard lock(shared.mutex);
    const QString localeName = QLocale().name();
    // A failed creation leaves the pointer null, so the next call tries again even though the
    // locale name is unchanged.
    if (!shared.formatter || shared.localeName != localeName) {
        const icu::Locale locale(localeName.toUtf8().constData());
        shared.formatter.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
        shared.localeName = localeName;
    }
    if (!shared.formatter)
        return {};
    icu::UnicodeString text;
    shared.formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    return icuText(text);
}

std::optional<QString> DetailsFormatters::titleDateText(const QVariant &secondsSince1970)
{
    if (!DetailsDataValues::isNumber(secondsSince1970))
        return std::nullopt;
    // The stored seconds may have a fraction: 1.5 becomes 1500 ms, and anything finer than a
    // millisecond is cut off. UTC here only labels the instant; the formatter's own time zone
    // decides which day is shown.
    return titleDateText(QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970.toDouble() * 1000.0), Qt::UTC));
}

std::optional<QString> DetailsFormatters::amountText(const QVariant &number)
{
    if (!DetailsDataValues::isNumber(number))
        return std::nullopt;
    static SharedNumberFormatter shared;
    std::lock_guard lock(shared.mutex);
    const QString localeName = QLocale().name();
    if (!shared.formatter || shared.localeName != localeName) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale(localeName.toUtf8().constData());
        shared.formatter.reset(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
        if (U_FAILURE(status))
            shared.formatter.reset();
        shared.localeName = localeName;
    }
    if (!shared.formatter)
        return QString();
    icu::UnicodeString text;
    // Whole numbers take the 64-bit overload, because a double holds integers exactly only up to
    // 2^53 and larger amounts would change digits.
    if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float)
        shared.formatter->format(number.toDouble(), text);
    else
        shared.formatter->format(int64_t(number.toLongLong()), text);
    return icuText(text);
}
