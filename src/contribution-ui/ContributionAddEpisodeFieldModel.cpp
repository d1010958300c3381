/*
 * Turns one form field into the title, text, icon name and keyboard type that a details cell asks
 * for. The three text() overloads let the single displayTitle() body format a string, a number or
 * a date, picked by the type of the stored value. Nothing here changes a model; the methods just
 * read its type, value and placeholder flag.
 */
#include "contribution-ui/ContributionAddEpisodeFieldModel.h"

#include "platform/foundation/Localization.h"
#include "settings/DateCustoms.h"

namespace {

using Base = GeneralDataFieldType::Base;

QString fieldTitle(const GeneralDataFieldType &type)
{
    switch (type.base()) {
    case Base::title: return platform::localized(QStringLiteral("Name"));
    case Base::sortTitle: return platform::localized(QStringLiteral("Sort Name"));
    default: return type.title();
    }
}

QString text(const GeneralDataFieldType &type, const QString &value)
{
    // Country and language are values to be localised, while other strings, such as a typed name,
    // are shown exactly as entered.
    if (type.base() == Base::settingsCountryName || type.base() == Base::settingsLanguage)
        return platform::localized(value, QStringLiteral("Database"));
    return value;
}

QString text(const GeneralDataFieldType &, qint64 value)
{
    return QString::number(value);
}

QString text(const GeneralDataFieldType &, const QDateTime &value)
{
    return DateCustoms::stringWithDateMediumFormat(value);
}

} // namespace

template <typename T>
QString ContributionAddEpisodeFieldModel<T>::detailTitle() const
{
    return fieldTitle(m_type);
}

template <typename T>
std::optional<QString> ContributionAddEpisodeFieldModel<T>::displayTitle() const
{
    // With the name "Pilot" mirrored into the sort name, this returns nothing and
    // placeholderTitle() returns "Pilot".
    if (!m_value || (m_type.base() == Base::sortTitle && m_isPlaceholderValue))
        return std::nullopt;
    return text(m_type, *m_value);
}

template <typename T>
std::optional<QString> ContributionAddEpisodeFieldModel<T>::placeholderTitle() const
{
    // A mirrored sort name shows the name greyed.
    if (m_type.base() == Base::sortTitle && m_isPlaceholderValue && m_value)
        return value().toString();
    return platform::localized(QStringLiteral("(required)"));
}

template <typename T>
std::optional<QString> ContributionAddEpisodeFieldModel<T>::iconName() const
{
    // Built from the stored value and not from its localised text, so the icon name doesn't change
    // with the user's language.
    if ((m_type.base() == Base::settingsCountryName || m_type.base() == Base::settingsLanguage) && m_value)
        return value().toString().toLower();
    return std::nullopt;
}

template <typename T>
int ContributionAddEpisodeFieldModel<T>::keyboardType() const
{
    return int(m_type.base() == Base::episodeNumber ? platform::TextField::KeyboardType::NumberPad
                                                    : platform::TextField::KeyboardType::Default);
}

// The bodies above are visible to this file alone, so a model of a further value type needs its
// own instantiation here or its uses fail to link.
template class ContributionAddEpisodeFieldModel<QString>;
template class ContributionAddEpisodeFieldModel<qint64>;
template class ContributionAddEpisodeFieldModel<QDateTime>;
