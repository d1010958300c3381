#pragma once

#include "model/CollectionItem.h"
#include "model/PersonalDataFieldType.h"

#include <QList>
#include <functional>

namespace platform {
class ViewController;
} // namespace platform

// The personal-data editor as other screens open it. It is made, not shown, and never closes
// itself: Done hands `done` the records, filled in, and the edited fields, with the editor that
// finished, and the caller closes it and adds, saves or uploads the records.
using PersonalDataEditorDone = std::function<void(platform::ViewController *editor, const CollectionItemList &items,
                                                  const QList<PersonalDataFieldType> &fieldTypes)>;

// Titles about to be added: every field with the defaults of new titles, in the stored field list
// of the first record's kind. Records of another kind (episodes), or none, leave it a plain
// editor that answers no one.
platform::ViewController *makeAddingPersonalDataEditor(const CollectionItemList &items, PersonalDataEditorDone done);

// Several titles at once, in the stored field list of batch edits: a field goes to all of them
// once it is edited.
platform::ViewController *makeBatchPersonalDataEditor(const CollectionItemList &items, PersonalDataEditorDone done);

// One title's purchase and value fields.
platform::ViewController *makePurchaseAndValueEditor(const CollectionItemPtr &item, PersonalDataEditorDone done);
