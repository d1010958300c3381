// Writing the editor's rows into records and into the stored defaults.
#include "personal/PersonalDataEditorContentProvider.h"

#include "personal/PersonalDataRecordWriter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

namespace {

using Case = PersonalDataFieldType::Case;

// The erased common value in the form the settings store keeps.
QVariant storedForm(const AnyPersonalDataFieldModelSlot &model)
{
    // An empty slot becomes an invalid variant, which the export takes as the order to remove the
    // key.
    if (!model)
        return {};
    return std::visit(
        [](const auto &typed) -> QVariant {
            using T = std::decay_t<decltype(typed.value)>;
            // Text lists are written as a list of variants, a form that storedTexts reads back.
            // The other values keep their own type, which matters for dates: storedFieldModel
            // accepts nothing but a QDateTime for them.
            if constexpr (std::is_same_v<T, QStringList>) {
                QVariantList texts;
                for (const QString &text : typed.value)
                    texts.append(text);
                return texts;
            } else {
                return QVariant::fromValue(typed.value);
            }
        },
        *model);
}

} // namespace


// Hands the current rows and the provider's catalogue to a writer that exists for this call alone.
// The rows must have been built beforehand, since their contents are what gets written.
void PersonalDataEditorContentProvider::fillCollectionItems(const CollectionItemList &collectionItems, bool forceNotEdited,
                                                            const QList<PersonalDataFieldType> &additionalFieldTypes)
{
    PersonalDataRecordWriter(m_catalogue).fillCollectionItems(allPersonalDataEditorModels(), collectionItems, forceNotEdited,
                                                              additionalFieldTypes);
}

// Saves the default side of the rows in two parts. Options for the collection number and the dates
// are written at once, whether or not the row was edited; the values follow together at the end,
// provided at least one row is of another field.
void PersonalDataEditorContentProvider::exportToDefaults(const QList<CollectionItemType> &itemTypes, const QString &userDefaultsKey)
{
    QList<PersonalDataEditorFieldModelsContainerPtr> containers;
    bool hasOtherField = false;
    for (const PersonalDataEditorRowModelPtr &row : allPersonalDataEditorModels()) {
        const PersonalDataFieldType fieldType = row->personalDataFieldType();
        personalValueKind(fieldType); // the display-only fields stop here
        if (fieldType == Case::collectionNumber) {
            // A row built without a settings key has no default option, so the stored option is
            // then left as it was.
            if (const auto option = typedOptionContainer<CollectionNumberOption>(row->defaultOptionContainer()))
                UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("CollectionNumberOptionDefaultsKey"), quint64(option->option()));
        } else if (fieldType == Case::purchaseDate || fieldType == Case::valuePerDate) {
            if (const auto option = typedOptionContainer<DateOption>(row->defaultOptionContainer()))
                UserDefaultsManager::sharedManager().defs().setValue(fieldType == Case::purchaseDate ? QStringLiteral("PurchaseDateOptionDefaultsKey")
                                                                                : QStringLiteral("ValuePerDateOptionDefaultsKey"),
                                                quint64(option->option()));
        } else {
            hasOtherField = true;
        }
        // Number and date rows are collected here too. The collection number is dropped again in
        // exportDefaultModelsContainers, while an edited date is stored along with the rest.
        if (row->defaultModelsContainer())
            containers.append(row->defaultModelsContainer());
    }
    if (hasOtherField)
        exportDefaultModelsContainers(containers, itemTypes, userDefaultsKey);
}

// Writes the common value of each edited container under one key for each matching item type.
// Untouched containers are skipped so that their stored defaults survive, and so are those whose
// contents do not fit the field's value kind.
void PersonalDataEditorContentProvider::exportDefaultModelsContainers(const QList<PersonalDataEditorFieldModelsContainerPtr> &containers,
                                                                      const QList<CollectionItemType> &itemTypes,
                                                                      const QString &userDefaultsKey)
{
    for (const PersonalDataEditorFieldModelsContainerPtr &container : containers) {
        const PersonalDataFieldType fieldType = container->fieldType();
        if (!container->isEdited() || fieldType == Case::collectionNumber
            || !PersonalDataRecordWriter::holdsKind(container, personalValueKind(fieldType)))
            continue;
        // Having no value and having several lead to the same result: the key is removed below,
        // and the next read falls back to initialFieldModel.
        const QVariant value = container->hasNoValues() || container->isVarious()
                                   ? QVariant()
                                   : storedForm(container->commonAnyPersonalDataFieldModel());
        const QList<CollectionItemType> carriers = fieldType.supportedItemTypes();
        for (CollectionItemType itemType : itemTypes) {
            // A type that does not carry the field gets no key. For a field carried by both discs
            // and movies, one edit writes two keys with the same value.
            if (!carriers.contains(itemType))
                continue;
            const QString key = defaultValueKey(userDefaultsKey, itemType, fieldType);
            if (value.isValid())
                UserDefaultsManager::sharedManager().defs().setValue(key, value);
            else
                UserDefaultsManager::sharedManager().defs().removeValue(key);
        }
    }
}

// Resets one side of a row to its initial value, which is not necessarily empty: a switch goes to
// off, a group to the first one listed and a currency to the default currency. The stored defaults
// are not touched until an export runs.
void PersonalDataEditorContentProvider::clear(const PersonalDataEditorRowModelPtr &row, bool isDefault)
{
    const PersonalDataEditorFieldModelsContainerPtr container = isDefault ? row->defaultModelsContainer() : row->dataModelsContainer();
    personalValueKind(row->personalDataFieldType()); // the display-only fields stop here
    if (!container)
        return;
    container->updatePersonalDataFieldModel(initialFieldModel(row->personalDataFieldType()));
}
