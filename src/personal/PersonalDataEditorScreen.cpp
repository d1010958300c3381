/*
 * Creates the editor for three uses and returns it as a plain view controller. Each function sets
 * the options, the callback and the choice of fields first and hands over the records last.
 */
#include "personal/PersonalDataEditorScreen.h"

#include "personal/PersonalDataEditorViewController.h"

#include <QString>
#include <utility>

platform::ViewController *makeAddingPersonalDataEditor(const CollectionItemList &items, PersonalDataEditorDone done)
{
    PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
    // The empty test must come first, since first() needs at least one element.
    if (items.isEmpty() || !items.first())
        return editor;
    QString key;
    // Only the first record chooses the key: a movie followed by a series uses the movie list for
    // both.
    switch (items.first()->itemType()) {
    case CollectionItemType::DiscTitle: key = QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey"); break;
    case CollectionItemType::TVSeries: key = QStringLiteral("PersonalDataFieldTypesAddSerieItemDefaultsKey"); break;
    case CollectionItemType::Movie: key = QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey"); break;
    default: return editor;
    }
    editor->setOptions(PersonalDataEditorViewControllerOptions::addItems());
    editor->setDone(std::move(done));
    editor->setPersonalDataFieldTypesUserDefaultsKey(key);
    editor->setCollectionItems(items);
    return editor;
}

platform::ViewController *makeBatchPersonalDataEditor(const CollectionItemList &items, PersonalDataEditorDone done)
{
    PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
    editor->setOptions(PersonalDataEditorViewControllerOptions::batchEdit());
    editor->setDone(std::move(done));
    editor->setPersonalDataFieldTypesUserDefaultsKey(QStringLiteral("PersonalDataFieldTypesBatchEditDefaultsKey"));
    // With no records the editor still gets its options, callback and key; only this call is
    // skipped.
    if (!items.isEmpty())
        editor->setCollectionItems(items);
    return editor;
}

platform::ViewController *makePurchaseAndValueEditor(const CollectionItemPtr &item, PersonalDataEditorDone done)
{
    PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
    editor->setOptions(PersonalDataEditorViewControllerOptions{});
    editor->setDone(std::move(done));
    // A fixed subset takes the place of a stored field list, so no key is set here.
    editor->setPersonalDataFieldsSubset(PersonalDataFieldsSubset::purchasedAndValuePer());
    editor->setCollectionItems({item});
    return editor;
}
