#pragma once

#include "model/CollectionItem.h"
#include "model/PersonalDataFieldType.h"
#include "personal/PersonalDataCatalogue.h"
#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "personal/PersonalDataEditorRowModel.h"

#include <QList>

// Writes the personal data editor's rows into the records: each edited field whose value does
// not differ across the titles goes into every record of a kind that carries it; for several
// titles the collection number follows its option (the next free numbers, none, or unchanged).
class PersonalDataRecordWriter {
public:
    explicit PersonalDataRecordWriter(PersonalDataCatalogue catalogue) : m_catalogue(std::move(catalogue)) {}

    // `additionalFieldTypes` are written although not edited.
    void fillCollectionItems(const QList<PersonalDataEditorRowModelPtr> &rows, const CollectionItemList &collectionItems,
                             bool forceNotEdited, const QList<PersonalDataFieldType> &additionalFieldTypes) const;
    static void fillWithFieldModelsContainers(const QList<PersonalDataEditorFieldModelsContainerPtr> &containers,
                                              const CollectionItemList &collectionItems, bool forceNotEdited);
    // Whether the container holds values of the kind its field stores.
    static bool holdsKind(const PersonalDataEditorFieldModelsContainerPtr &container, PersonalValueKind kind);

private:
    void fillCollectionNumbers(const PersonalDataEditorRowModelPtr &row, const CollectionItemList &eligible) const;

    PersonalDataCatalogue m_catalogue;
};
