/*
 * Builds the two texts an audio track row shows from the stored language, type and optional
 * channel layout.
 */
#include "contribution-ui/ContributionAudiotrackModel.h"

#include "contribution-ui/ContributionEditableList.h"
#include "platform/foundation/Localization.h"

#include <utility>

ContributionAudiotrackModel::ContributionAudiotrackModel(QString language, QString type, std::optional<QString> channels)
    : m_language(std::move(language)), m_type(std::move(type)), m_channels(std::move(channels))
{
}

QString ContributionAudiotrackModel::title() const
{
    // Without channels the join starts with the blank, as in " Dolby Digital", and the trim takes
    // it off.
    return ContributionEditableList::trimmedBlanks(m_channels.value_or(QString()) + QLatin1Char(' ') + m_type);
}

QString ContributionAudiotrackModel::detail() const
{
    return platform::localized(m_language, QStringLiteral("Database"));
}
