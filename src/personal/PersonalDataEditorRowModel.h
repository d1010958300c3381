/*
 * Ties one field to four containers: its values and its chosen option, each once for the edited
 * data and once for the defaults. The row has no setters; edits go into the containers it points
 * to, and copying a row copies only the pointers, so both copies share those edits.
 */
#pragma once

#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "personal/PersonalDataEditorFieldOptionContainer.h"
#include "model/PersonalDataFieldType.h"

#include <memory>

// One row of the personal-data editor. Rows are shared objects so that a rebuild of the sections
// keeps the very rows, with their edits, of the fields that stay.
class PersonalDataEditorRowModel {
public:
    // Data and default parameters have the same types, so swapping them still compiles; keep the
    // order. Null containers are stored as given, and the getters hand them on as null.
    PersonalDataEditorRowModel(PersonalDataFieldType personalDataFieldType,
                               PersonalDataEditorFieldModelsContainerPtr dataModelsContainer,
                               PersonalDataEditorFieldModelsContainerPtr defaultModelsContainer,
                               PersonalDataEditorFieldOptionContainerPtr dataOptionContainer,
                               PersonalDataEditorFieldOptionContainerPtr defaultOptionContainer)
        : m_fieldType(personalDataFieldType),
          m_dataModelsContainer(std::move(dataModelsContainer)),
          m_defaultModelsContainer(std::move(defaultModelsContainer)),
          m_dataOptionContainer(std::move(dataOptionContainer)),
          m_defaultOptionContainer(std::move(defaultOptionContainer))
    {
    }

    PersonalDataFieldType personalDataFieldType() const { return m_fieldType; }
    // The reference lasts only as long as the row; copy the pointer to keep the container longer.
    // Even a const row gives access to a container that can be changed.
    const PersonalDataEditorFieldModelsContainerPtr &dataModelsContainer() const { return m_dataModelsContainer; }
    const PersonalDataEditorFieldModelsContainerPtr &defaultModelsContainer() const { return m_defaultModelsContainer; }
    const PersonalDataEditorFieldOptionContainerPtr &dataOptionContainer() const { return m_dataOptionContainer; }
    const PersonalDataEditorFieldOptionContainerPtr &defaultOptionContainer() const { return m_defaultOptionContainer; }

private:
    PersonalDataFieldType m_fieldType;
    PersonalDataEditorFieldModelsContainerPtr m_dataModelsContainer;
    PersonalDataEditorFieldModelsContainerPtr m_defaultModelsContainer;
    PersonalDataEditorFieldOptionContainerPtr m_dataOptionContainer;
    PersonalDataEditorFieldOptionContainerPtr m_defaultOptionContainer;
};

using PersonalDataEditorRowModelPtr = std::shared_ptr<PersonalDataEditorRowModel>;
