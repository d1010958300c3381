/*
 * Turns a date into localized text through an ICU formatter built once per object, so the locale
 * is the one in force at construction.
 */
#include "personal/PersonalDateFormatter.h"

#include <QLocale>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

PersonalDateFormatter::PersonalDateFormatter(Style style)
{
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    m_formatter.reset(icu::DateFormat::createDateInstance(style == Style::Long ? icu::DateFormat::kLong : icu::DateFormat::kMedium, locale));
}

PersonalDateFormatter::~PersonalDateFormatter() = default;

QString PersonalDateFormatter::stringFromDate(const QDateTime &date) const
{
    // ICU may fail to create a formatter; that case and an invalid date both give a null string.
    if (!m_formatter || !date.isValid())
        return {};
    icu::UnicodeString text;
    m_formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}
