#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

// Medium date style, no time, in the current locale and the local time zone.
class PersonalDateFormatter {
public:
    PersonalDateFormatter();
    ~PersonalDateFormatter();
    PersonalDateFormatter(const PersonalDateFormatter &) = delete;
    PersonalDateFormatter &operator=(const PersonalDateFormatter &) = delete;

    QString stringFromDate(const QDateTime &date) const;

private:
    std::unique_ptr<icu::DateFormat> m_formatter;
};
