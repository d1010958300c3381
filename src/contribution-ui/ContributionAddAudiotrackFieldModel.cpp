/*
 * Turns the value picked for one audio track field into the texts and icon name of its table row.
 * Without a value the display title and the icon name are null, while the placeholder title is
 * given either way. Only a language goes through localization; a type or channel layout is shown
 * exactly as stored.
 */
#include "contribution-ui/ContributionAddAudiotrackFieldModel.h"

#include "platform/foundation/Localization.h"

#include <utility>

ContributionAddAudiotrackFieldModel::ContributionAddAudiotrackFieldModel(ContributionAddAudiotrackFieldType type,
                                                                         std::optional<QString> value)
    : m_type(type), m_value(std::move(value))
{
}

QString ContributionAddAudiotrackFieldModel::title(ContributionAddAudiotrackFieldType type)
{
    switch (type) {
    case ContributionAddAudiotrackFieldType::language: return platform::localized(QStringLiteral("Language"));
    case ContributionAddAudiotrackFieldType::type: return platform::localized(QStringLiteral("Type"));
    case ContributionAddAudiotrackFieldType::channels: return platform::localized(QStringLiteral("Channels"));
    }
    // Reached only by a value outside the enum, which gets a null string.
    return {};
}

std::optional<QString> ContributionAddAudiotrackFieldModel::displayTitle() const
{
    if (!m_value)
        return std::nullopt;
    if (m_type == ContributionAddAudiotrackFieldType::language)
        return platform::localized(*m_value, QStringLiteral("Database"));
    return m_value;
}

std::optional<QString> ContributionAddAudiotrackFieldModel::placeholderTitle() const
{
    return platform::localized(QStringLiteral("(required)"));
}

std::optional<QString> ContributionAddAudiotrackFieldModel::iconName() const
{
    if (m_type != ContributionAddAudiotrackFieldType::language || !m_value)
        return std::nullopt;
    // The stored language name doubles as the icon name once lower-cased, so "English" asks for
    // "english".
    return m_value->toLower();
}
