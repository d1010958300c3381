/*
 * Declares, as pure virtual calls, what an editor screen asks of its content: sections and rows
 * for a table, lists of fields, and the steps that build rows, change them and write them back
 * into records. Rows travel as shared pointers, so a change to a row's containers is seen by
 * everyone holding that row.
 */
#pragma once

#include "model/CollectionItem.h"
#include "personal/PersonalDataEditorItemContainer.h"
#include "personal/PersonalDataEditorSectionModel.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QString>
#include <optional>

// The content model as the personal-data editor screen holds it.
class PersonalDataEditorContentProviderInterface {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~PersonalDataEditorContentProviderInterface() = default;

    // Table questions. A wrong index stops the program.
    virtual int numberOfSections() const = 0;
    virtual int numberOfRows(int section) const = 0;
    // The section comes back by value: appending to its row list leaves the provider's own list
    // alone, but the pointers in it still lead to the shared rows, so editing one of those is not
    // a change to a copy.
    virtual PersonalDataEditorSectionModel sectionModel(int section) const = 0;
    virtual PersonalDataEditorRowModelPtr personalDataEditorModel(const platform::IndexPath &indexPath) const = 0;
    // A flat list carries no index paths; a caller that needs a row's position has to go through
    // the sections.
    virtual QList<PersonalDataEditorRowModelPtr> allPersonalDataEditorModels() const = 0;

    // Field lists.
    virtual QList<PersonalDataFieldType> editedPersonalDataFieldTypes(bool isDefault) const = 0;
    virtual QList<PersonalDataFieldType> supportedPersonalDataFieldTypes(const QList<PersonalDataFieldType> &fieldTypes,
                                                                         const QList<CollectionItemType> &itemTypes) const = 0;
    virtual QList<PersonalDataFieldType> addablePersonalDataFieldTypes(const QList<PersonalDataFieldType> &fieldTypes,
                                                                       const QList<CollectionItemType> &itemTypes) const = 0;

    // Rows and sections.
    virtual void updateSectionsModels(const QList<PersonalDataEditorItemContainer> &itemContainers,
                                      const QList<PersonalDataFieldType> &personalDataFieldTypes, bool usesDefaultValues,
                                      bool reusesExistingModels, const std::optional<QString> &userDefaultsKey) = 0;
    virtual PersonalDataEditorRowModelPtr createPersonalDataEditorModel(PersonalDataFieldType fieldType,
                                                                        const QList<PersonalDataEditorItemContainer> &itemContainers,
                                                                        bool readsDefaultValues,
                                                                        const std::optional<QString> &userDefaultsKey) = 0;
    // The path is optional going in but definite coming out, so take the row's position from the
    // result and not from the argument.
    virtual platform::IndexPath insertPersonalDataEditorModel(const PersonalDataEditorRowModelPtr &row,
                                                              const std::optional<platform::IndexPath> &indexPath) = 0;
    virtual void removePersonalDataEditorModel(const platform::IndexPath &indexPath) = 0;

    // Defaults.
    virtual void applyDefaultValues(const PersonalDataEditorRowModelPtr &row, bool isDefault,
                                    const QList<CollectionItemType> &itemTypes, const std::optional<QString> &userDefaultsKey) = 0;
    // The key is required here, unlike in applyDefaultValues, so a caller without one has to
    // decide that before calling.
    virtual void exportToDefaults(const QList<CollectionItemType> &itemTypes, const QString &userDefaultsKey) = 0;
    virtual void clear(const PersonalDataEditorRowModelPtr &row, bool isDefault) = 0;

    // Write-back into the records in memory.
    virtual void fillCollectionItems(const CollectionItemList &collectionItems, bool forceNotEdited,
                                     const QList<PersonalDataFieldType> &additionalFieldTypes) = 0;
};
