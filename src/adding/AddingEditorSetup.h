#pragma once

#include "model/CollectionItem.h"

#include <memory>

class PersonalDataEditorViewController;
class PersonalDataEditorViewControllerDelegate;

// Prepares a fresh personal-data editor for adding records: the add options, the owner as
// delegate, and the stored field list of the first record's kind. Records of another kind
// (episodes) leave the editor untouched; the answer says whether it was prepared.
bool setupPersonalDataEditorForAdding(PersonalDataEditorViewController *editor, const CollectionItemList &items,
                                      const std::weak_ptr<PersonalDataEditorViewControllerDelegate> &delegate);
