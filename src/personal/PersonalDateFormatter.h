#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

// A date without time in the current locale and the local time zone: medium style ("Dec 16,
// 2026") unless long ("December 16, 2026") is asked for.
class PersonalDateFormatter {
public:
    enum class Style { Medium, Long };
    explicit PersonalDateFormatter(Style style = Style::Medium);
    ~PersonalDateFormatter();
    PersonalDateFormatter(const PersonalDateFormatter &) = delete;
    PersonalDateFormatter &operator=(const PersonalDateFormatter &) = delete;

    QString stringFromDate(const QDateTime &date) const;

private:
    std::unique_ptr<icu::DateFormat> m_formatter;
};
