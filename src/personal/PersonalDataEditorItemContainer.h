#pragma once

#include "model/CollectionItem.h"

// One edited title of the personal-data editor, or a record kind alone when the editor edits the
// defaults that new titles of that kind receive.
struct PersonalDataEditorItemContainer {
    CollectionItemType type = CollectionItemType::None;
    CollectionItemPtr item;
};
