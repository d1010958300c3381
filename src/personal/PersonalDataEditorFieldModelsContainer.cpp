/*
 * Supplies the part of a row's value container that does not depend on the value type, and the
 * factory that picks that type. The display functions build on the virtual answers of the typed
 * containers, such as isVarious and isDefault. The factory asks for the field's value kind, then
 * unwraps the type-erased slots into a list of the matching type.
 */
#include "personal/PersonalDataEditorFieldModelsContainer.h"

#include "platform/foundation/Localization.h"

#include <utility>

bool PersonalDataEditorFieldModelsContainerInterface::showsNotConfigurable() const
{
    // Both conditions count: the same field in a container of real values is shown normally.
    return isDefault() && !fieldType().isDefaultValueConfigurable();
}

std::optional<QString> PersonalDataEditorFieldModelsContainerInterface::displayTitle() const
{
    // Comes before the lookup so that a shared value already in the slots is not shown for such a
    // field.
    if (showsNotConfigurable())
        return std::nullopt;
    return commonDisplayTitle();
}

QString PersonalDataEditorFieldModelsContainerInterface::placeholderTitle() const
{
    if (showsNotConfigurable())
        return platform::localized(QStringLiteral("(not configurable)"));
    // "(not set)" is also returned when a shared value exists, so this text has meaning only where
    // displayTitle gives none.
    return platform::localized(isVarious() ? QStringLiteral("(varies)") : QStringLiteral("(not set)"));
}

platform::TextField::KeyboardType PersonalDataEditorFieldModelsContainerInterface::keyboardType() const
{
    const PersonalDataFieldType field = fieldType();
    // Only the two prices get the decimal pad; other number fields, such as rating, keep the
    // default keyboard.
    if (field == PersonalDataFieldType::Case::purchasePrice || field == PersonalDataFieldType::Case::valuePerPrice)
        return platform::TextField::KeyboardType::DecimalPad;
    return platform::TextField::KeyboardType::Default;
}

namespace {

// Moves matching models out of the caller's list, so that list must not be read afterwards. Length
// and positions are kept: for QString, the slots text, empty, number become text, empty, empty.
template <typename T>
PersonalDataEditorFieldModelsContainerPtr makeTyped(PersonalDataFieldType fieldType, QList<AnyPersonalDataFieldModelSlot> &models,
                                                    bool isDefault)
{
    QList<std::optional<PersonalDataFieldModel<T>>> typed;
    typed.reserve(models.size());
    for (AnyPersonalDataFieldModelSlot &model : models) {
        // The slot is tested first because an empty optional must not be dereferenced; get_if then
        // gives null for another kind.
        auto *exact = model ? std::get_if<PersonalDataFieldModel<T>>(&*model) : nullptr;
        if (exact)
            typed.append(std::optional<PersonalDataFieldModel<T>>(std::in_place, std::move(*exact)));
        else
            typed.append(std::nullopt);
    }
    return std::make_shared<PersonalDataEditorFieldModelsContainer<T>>(fieldType, std::move(typed), isDefault);
}

} // namespace

PersonalValueKind personalValueKind(PersonalDataFieldType fieldType)
{
    using Case = PersonalDataFieldType::Case;
    switch (fieldType.value()) {
    case Case::collectionNumber:
    case Case::rating:
    case Case::purchasePrice:
    case Case::valuePerPrice:
        return PersonalValueKind::number;
    case Case::purchaseDate:
    case Case::valuePerDate:
        return PersonalValueKind::date;
    case Case::categories:
        return PersonalValueKind::texts;
    case Case::invisibleToFriends:
    case Case::excludeFromOnlineCollection:
        return PersonalValueKind::flag;
    case Case::title:
    case Case::sortTitle:
    case Case::lent:
    case Case::purchased:
    case Case::estimatedValue:
        qFatal("personalValueKind(): the display-only field %s holds no edited value", qPrintable(fieldType.caseName()));
    // A field case added without its own branch lands here and is silently treated as text.
    default:
        return PersonalValueKind::text;
    }
}

PersonalDataEditorFieldModelsContainerPtr makeFieldModelsContainer(PersonalDataFieldType fieldType,
                                                                   QList<AnyPersonalDataFieldModelSlot> models, bool isDefault)
{
    switch (personalValueKind(fieldType)) {
    case PersonalValueKind::text:
        return makeTyped<QString>(fieldType, models, isDefault);
    case PersonalValueKind::number:
        return makeTyped<QVariant>(fieldType, models, isDefault);
    case PersonalValueKind::date:
        return makeTyped<QDateTime>(fieldType, models, isDefault);
    case PersonalValueKind::texts:
        return makeTyped<QStringList>(fieldType, models, isDefault);
    case PersonalValueKind::flag:
        // Leaves the switch for the bool container below, which keeps a return on every path.
        break;
    }
    return makeTyped<bool>(fieldType, models, isDefault);
}
