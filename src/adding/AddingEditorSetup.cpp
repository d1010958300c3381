/*
 * Sets up the personal data editor for records being added, choosing the settings key of its field
 * list by the type of the first record.
 */
#include "adding/AddingEditorSetup.h"

#include "personal/PersonalDataEditorViewController.h"

bool setupPersonalDataEditorForAdding(PersonalDataEditorViewController *editor, const CollectionItemList &items,
                                      const std::weak_ptr<PersonalDataEditorViewControllerDelegate> &delegate)
{
    // The first record is read below, so an empty list or a null first entry is refused.
    if (!editor || items.isEmpty() || !items.first())
        return false;
    QString key;
    switch (items.first()->itemType()) {
    case CollectionItemType::DiscTitle: key = QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey"); break;
    case CollectionItemType::TVSeries: key = QStringLiteral("PersonalDataFieldTypesAddSerieItemDefaultsKey"); break;
    case CollectionItemType::Movie: key = QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey"); break;
    // Returns before any setter has run, so a refused editor keeps its state.
    default: return false;
    }
    editor->setOptions(PersonalDataEditorViewControllerOptions{54});
    editor->setDelegate(delegate);
    editor->setPersonalDataFieldTypesUserDefaultsKey(key);
    editor->setCollectionItems(items);
    return true;
}
