/*
 * Decides what may be typed into the number rows of the personal data editor and turns the typed
 * text into field values. Each delegate call first finds the row from the text field's position in
 * the table, then asks the host for the row's model and container, and gives up if either lookup
 * fails. A proposed text is checked before the change; after the change the text is parsed and
 * written into the container. No row is remembered between calls, since rows can be added or moved
 * while the editor is open.
 */
#include "personal/PersonalDataEditorTextFields.h"

#include "model/PersonalFieldValues.h"
#include "personal/PersonalDataEditorContentProvider.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "ui/services/ImageUtilities.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

using FieldCase = PersonalDataFieldType::Case;

namespace {

// The pattern takes an optional sign and at least one digit, which keeps out spaces and
// separators. The conversion then refuses what overflows 64 bits: 9223372036854775807 passes,
// 9223372036854775808 does not.
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

platform::IndexPath PersonalDataEditorTextFields::indexPathOfTextField(platform::TextField *textField) const
{
    platform::TableView *table = m_host.tableView();
    const QPointF origin = textField->convertPointTo(QPointF(0, 0), table);
    return table->indexPathForRowAtPoint(origin);
}

bool PersonalDataEditorTextFields::detailsTextFieldTableViewCellTextFieldShouldBeginEditing(DetailsTextFieldTableViewCell *,
                                                                                               platform::TextField *textField)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return false;
    const PersonalDataEditorFieldModelsContainerPtr container =
        m_host.modelsContainer(m_host.content().personalDataEditorModel(path));
    if (!container)
        return false;
    // The question is asked only for a field with differing values. If it was asked, editing does
    // not begin now; if confirmEditingVarious returns false, the field opens at once.
    return !(container->isVarious() && m_host.confirmEditingVarious(path));
}

bool PersonalDataEditorTextFields::detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *,
                                                                                      platform::TextField *textField, const QString &text)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return false;
    const PersonalDataEditorRowModelPtr row = m_host.content().personalDataEditorModel(path);
    if (!m_host.modelsContainer(row))
        return false;
    // The empty text clears the field: without it the last character could not be deleted.
    switch (row->personalDataFieldType().value()) {
    case FieldCase::purchasePrice:
    case FieldCase::valuePerPrice:
        return text.isEmpty() || isValidDecimalString(5, 2, text);
    case FieldCase::collectionNumber:
        return text.isEmpty() || isWholeNumber(text);
    default:
        return true;
    }
}

void PersonalDataEditorTextFields::detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell,
                                                                                             platform::TextField *textField)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return;
    const PersonalDataEditorRowModelPtr row = m_host.content().personalDataEditorModel(path);
    const PersonalDataEditorFieldModelsContainerPtr container = m_host.modelsContainer(row);
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    // Unlike the check of a proposed text, which lets other fields through, a reported change from
    // any other field stops the program.
    if (type != FieldCase::collectionNumber && type != FieldCase::purchasePrice && type != FieldCase::valuePerPrice)
        qFatal("<PersonalDataEditorViewController> - detailsTextFieldTableViewCell(_:textFieldValueDidChangeIn:): wrong "
               "personalDataFieldType: %s.",
               qPrintable(type.caseName()));
    QLocale locale;
    // Without this option an English locale would read "1,234" as 1234; with it the conversion
    // fails and the number stays empty.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const QString text = textField->text();
    // Stays empty when the text cannot be parsed, as with a cleared field, so the model is then
    // made without a value.
    std::optional<QVariant> number;
    if (type == FieldCase::collectionNumber) {
        const qint64 value = locale.toLongLong(text, &ok);
        if (ok)
            number = QVariant(value);
    } else {
        const double value = locale.toDouble(text, &ok);
        if (ok)
            number = QVariant(value);
    }
    // Read before the update, which can change the answer; the cell is configured again only if
    // the field had differing values until now.
    const bool wasVarious = container->isVarious();
    container->updatePersonalDataFieldModel(makeFieldModel(type, number));
    m_host.updateBarButtonItemsState();
    if (wasVarious)
        cell->configure(*container);
}
