/*
 * Turns raw section numbers into section kinds and gives the kinds their header texts.
 */
#include "personal/PersonalDataEditorSectionModel.h"

#include "platform/foundation/Localization.h"

std::optional<PersonalDataEditorSectionModel::SectionType> PersonalDataEditorSectionModel::sectionTypeFromRawValue(qint64 raw)
{
    // The bounds follow the enum: 2 gives valuePer, 3 gives none. A further section kind needs a
    // higher upper bound.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<SectionType>(raw);
}

std::optional<QString> PersonalDataEditorSectionModel::title(SectionType type)
{
    switch (type) {
    case SectionType::purchased:
        return platform::localized(QStringLiteral("Purchased"));
    case SectionType::valuePer:
        return platform::localized(QStringLiteral("Value"));
    case SectionType::common:
        break;
    }
    return std::nullopt;
}
