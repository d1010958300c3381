// The editor's field editors: what choosing a row opens and the confirmation before a field
// whose values differ is changed.
#include "personal/PersonalDataEditorViewController.h"

#include "personal/PersonalDataEditorSheets.h"
#include "personal/PersonalFieldEditors.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/CustomAlertController.h"

#include <QPointer>

using FieldCase = PersonalDataFieldType::Case;

// Takes a chosen value back into the list. The container is updated before the reload and the bar
// button update, so both read the new value, and the editor is popped last.
void PersonalDataEditorViewController::store(const PersonalDataEditorFieldModelsContainerPtr &container,
                                             const AnyPersonalDataFieldModelSlot &model)
{
    container->updatePersonalDataFieldModel(model);
    tableView()->reloadData();
    updateBarButtonItemsState();
    // Without a navigation controller the value is still stored and only the pop is skipped.
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void PersonalDataEditorViewController::showEditor(const platform::IndexPath &indexPath)
{
    // The third argument is true from two edited items upwards, the same threshold at which the
    // table stops offering a typed collection number.
    m_fieldEditors->showEditor(m_personalDataEditorContentProvider->personalDataEditorModel(indexPath), isDefault(),
                               m_itemContainers.size() >= 2, *m_sheets);
}

// Returns true when the question is put up, which makes willSelectRowAtIndexPath refuse the
// selection. The answer arrives later, so the Yes handler has to open the editor itself.
bool PersonalDataEditorViewController::showEditVariousFieldConfirmation(const platform::IndexPath &indexPath)
{
    // One flag serves all fields: after a Yes, other differing fields open without a question
    // while it stays set. No leaves it unset, so the next tap asks again.
    if (m_isEditVariousFieldConfirmationShown)
        return false;
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(indexPath);
    const PersonalDataFieldType type = row->personalDataFieldType();
    // The placeholder is replaced after the lookup, because the untranslated text with %@ in it is
    // the localization key.
    const QString message =
        platform::localized(QStringLiteral(
                                "The field '%@' contains different values on the titles you are editing, and the existing values therefore "
                                "cannot be shown.\n\nIf you change the value, you will overwrite the existing information on all the titles "
                                "you are editing with the entered data.\n\nAre you sure you want to do this?"))
            .replace(QStringLiteral("%@"), type.title());
    // The controller can be destroyed while the alert is open; the QPointer then turns null and
    // the handler does nothing.
    QPointer<PersonalDataEditorViewController> self(this);
    const auto yes = [self, row, type](const AlertAction &) {
        if (!self)
            return;
        self->m_isEditVariousFieldConfirmationShown = true;
        // The row is looked up again by field, since the path from the tap may no longer fit the
        // table. If the field has gone, nothing opens.
        const platform::IndexPath path = self->firstRowOf(type);
        if (!path.isValid())
            return;
        // Prices are typed in their own cell, so the text field takes the focus instead of an
        // editor opening. A missing cell, or one of another class, makes the cast null and nothing
        // is focused.
        if (type == FieldCase::purchasePrice || type == FieldCase::valuePerPrice) {
            if (auto *cell = qobject_cast<DetailsTextFieldTableViewCell *>(self->tableView()->cellForRowAtIndexPath(path)))
                cell->titleTextFiled()->becomeFirstResponder();
        } else {
            self->showEditor(path);
        }
    };
    CustomAlertController::makeWithTitle(QStringLiteral("Filvano"), message,
                                         QList<AlertAction>{{platform::localized(QStringLiteral("Yes")), AlertAction::Style::Default, yes},
                                                            {platform::localized(QStringLiteral("No")), AlertAction::Style::Default, {}}})
        ->showWithAnimated(true);
    return true;
}
