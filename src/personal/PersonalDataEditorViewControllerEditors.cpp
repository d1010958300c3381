// The editor's field editors: what choosing a row opens, the text-field rows and the option
// sheets.
#include "personal/PersonalDataEditorViewController.h"

#include "contribution/model/PlistValues.h"
#include "personal/ItemsEditor.h"
#include "personal/PersonalFieldEditors.h"
#include "personal/PersonalLookups.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/TextEditor.h"
#include "ui/services/ImageUtilities.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

using FieldCase = PersonalDataFieldType::Case;

namespace {

void sortLocalized(QStringList &list, bool caseInsensitive)
{
    std::stable_sort(list.begin(), list.end(), [caseInsensitive](const QString &a, const QString &b) {
        return caseInsensitive ? QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0
                               : QString::localeAwareCompare(a, b) < 0;
    });
}

QStringList localizedValues(const QList<PlistValuesModel> &models)
{
    QStringList values;
    for (const PlistValuesModel &model : models)
        values.append(model.localizedValue());
    return values;
}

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

void PersonalDataEditorViewController::store(const PersonalDataEditorFieldModelsContainerPtr &container,
                                             const AnyPersonalDataFieldModelSlot &model)
{
    container->updatePersonalDataFieldModel(model);
    tableView()->reloadData();
    updateBarButtonItemsState();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

QStringList PersonalDataEditorViewController::movieTypeChoices()
{
    QStringList choices = localizedValues(PlistValues::defaultValues().movieTypesModels());
    sortLocalized(choices, false);
    for (const QVariant &entry : PersonalLookups::shared().movieItemTypes()) {
        const QVariant name = entry.toMap().value(QStringLiteral("name"));
        if (name.typeId() == QMetaType::QString && !choices.contains(name.toString()))
            choices.append(name.toString());
    }
    sortLocalized(choices, true);
    return choices;
}

void PersonalDataEditorViewController::showEditor(const platform::IndexPath &indexPath)
{
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(indexPath);
    const PersonalDataFieldType type = row->personalDataFieldType();
    switch (type.value()) {
    case FieldCase::group:
        m_fieldEditors->showGroupsEditor(row);
        break;
    case FieldCase::collectionNumber:
        if (m_itemContainers.size() >= 2 || isDefault())
            showCollectionNumberOptionActionSheet();
        break;
    case FieldCase::rating:
        m_fieldEditors->showRatingEditor(row);
        break;
    case FieldCase::location:
        m_fieldEditors->showChooserWithTextField(row, PersonalLookups::shared().locations(), platform::localized(QStringLiteral("(location)")));
        break;
    case FieldCase::type:
        m_fieldEditors->showChooserWithTextField(row, movieTypeChoices(), platform::localized(QStringLiteral("(custom type)")));
        break;
    case FieldCase::purchasePlace: {
        QStringList places;
        for (const QVariant &entry : PersonalLookups::shared().purchasePlaces()) {
            const QVariantMap place = entry.toMap();
            if (place.contains(QStringLiteral("name_localized")))
                places.append(place.value(QStringLiteral("name_localized")).toString());
        }
        m_fieldEditors->showChooserWithTextField(row, places, platform::localized(QStringLiteral("(purchase place)")));
        break;
    }
    case FieldCase::condition:
        m_fieldEditors->showChooserWithTextField(row, localizedValues(PlistValues::defaultValues().conditionsModels()),
                                 platform::localized(QStringLiteral("(custom condition)")));
        break;
    case FieldCase::notes:
    case FieldCase::tags:
        m_fieldEditors->showTextEditor(row);
        break;
    case FieldCase::purchaseDate:
    case FieldCase::valuePerDate:
        if (isDefault())
            showDateOptionActionSheet(row);
        else
            m_fieldEditors->showDateChooser(row);
        break;
    case FieldCase::purchaseCurrency:
    case FieldCase::valuePerCurrency:
        m_fieldEditors->showCurrencyChooser(row, Toolbox::currenciesList(),
                            [](const QString &currency) { TitleDefaultsSettings::shared().setDefaultCurrency(currency); });
        break;
    case FieldCase::categories:
        m_fieldEditors->showCategoriesEditor(row);
        break;
    case FieldCase::invisibleToFriends:
    case FieldCase::excludeFromOnlineCollection:
        m_fieldEditors->showEnabledDisabledChooser(row);
        break;
    case FieldCase::purchasePrice:
    case FieldCase::valuePerPrice:
        break;
    default:
        qFatal("<PersonalDataEditorViewController> - showEditor(): no editor for the field %s", qPrintable(type.caseName()));
    }
}

void PersonalDataEditorViewController::showCollectionNumberOptionActionSheet()
{
    const QList<CollectionNumberOption> options{CollectionNumberOption::CollectionNumberOptionDoNotAssign,
                                                CollectionNumberOption::CollectionNumberOptionNotSpecified,
                                                CollectionNumberOption::CollectionNumberOptionNextNumber};
    QStringList titles;
    for (CollectionNumberOption option : options)
        titles.append(collectionNumberOptionTitle(qint64(option)));
    QPointer<PersonalDataEditorViewController> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        PersonalDataFieldType(FieldCase::collectionNumber).title(), platform::localized(QStringLiteral("Cancel")), QString(), titles,
        this, view(), QRectF(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetStyle::FVActionSheetStyleSheet, [self, options](qint64 index) {
            if (self)
                self->collectionNumberOptionSelected(index, options);
        });
}

void PersonalDataEditorViewController::showDateOptionActionSheet(const PersonalDataEditorRowModelPtr &row)
{
    const QList<DateOption> options{DateOption::DateOptionSelectedDate, DateOption::DateOptionCurrentDate};
    QStringList titles;
    for (DateOption option : options)
        titles.append(dateOptionTitle(qint64(option)));
    QPointer<PersonalDataEditorViewController> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        row->personalDataFieldType().longTitle(), platform::localized(QStringLiteral("Cancel")), QString(), titles, this, view(),
        QRectF(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetStyle::FVActionSheetStyleSheet, [self, row, options](qint64 index) {
            if (self)
                self->dateOptionSelected(index, row, options);
        });
}

namespace {

// The sheet's index as an option index, or -1 for its cancel and destructive buttons and
// anything out of range.
template <typename T>
int optionIndex(const QPointer<FVActionSheetViewController> &sheet, qint64 index, const QList<T> &options)
{
    if (index == FVActionSheetViewController::NSNotFound || index == sheet->cancelButtonIndex()
        || index == sheet->destructiveButtonIndex() || index < 0 || index >= options.size())
        return -1;
    return int(index);
}

} // namespace

void PersonalDataEditorViewController::collectionNumberOptionSelected(qint64 index, const QList<CollectionNumberOption> &options)
{
    QPointer<FVActionSheetViewController> sheet = m_currentActionSheet;
    m_currentActionSheet = nullptr;
    if (!sheet)
        return;
    const int chosen = optionIndex(sheet, index, options);
    const platform::IndexPath path = firstRowOf(FieldCase::collectionNumber);
    if (chosen < 0 || !path.isValid())
        return;
    const auto container =
        typedOptionContainer<CollectionNumberOption>(optionContainer(m_personalDataEditorContentProvider->personalDataEditorModel(path)));
    if (!container)
        return;
    container->setOption(options.at(chosen));
    container->setIsEdited(true);
    container->setDisplayTitle(collectionNumberOptionTitle(qint64(options.at(chosen))));
    tableView()->reloadData();
    updateBarButtonItemsState();
}

void PersonalDataEditorViewController::dateOptionSelected(qint64 index, const PersonalDataEditorRowModelPtr &row,
                                                          const QList<DateOption> &options)
{
    QPointer<FVActionSheetViewController> sheet = m_currentActionSheet;
    m_currentActionSheet = nullptr;
    if (!sheet)
        return;
    const int chosen = optionIndex(sheet, index, options);
    if (chosen < 0)
        return;
    const auto container = typedOptionContainer<DateOption>(optionContainer(row));
    if (!container)
        return;
    container->setOption(options.at(chosen));
    container->setIsEdited(true);
    container->setDisplayTitle(dateOptionTitle(qint64(options.at(chosen))));
    tableView()->reloadData();
    updateBarButtonItemsState();
    if (options.at(chosen) == DateOption::DateOptionSelectedDate)
        m_fieldEditors->showDateChooser(row);
}

bool PersonalDataEditorViewController::showEditVariousFieldConfirmation(const platform::IndexPath &indexPath)
{
    if (m_isEditVariousFieldConfirmationShown)
        return false;
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(indexPath);
    const PersonalDataFieldType type = row->personalDataFieldType();
    const QString message =
        platform::localized(QStringLiteral(
                                "The field '%@' contains different values on the titles you are editing, and the existing values therefore "
                                "cannot be shown.\n\nIf you change the value, you will overwrite the existing information on all the titles "
                                "you are editing with the entered data.\n\nAre you sure you want to do this?"))
            .replace(QStringLiteral("%@"), type.title());
    QPointer<PersonalDataEditorViewController> self(this);
    const auto yes = [self, row, type](const AlertAction &) {
        if (!self)
            return;
        self->m_isEditVariousFieldConfirmationShown = true;
        const platform::IndexPath path = self->firstRowOf(type);
        if (!path.isValid())
            return;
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

platform::IndexPath PersonalDataEditorViewController::indexPathOfTextField(platform::TextField *textField)
{
    platform::TableView *table = tableView();
    const QPointF origin = textField->convertPointTo(QPointF(0, 0), table);
    return table->indexPathForRowAtPoint(origin);
}

bool PersonalDataEditorViewController::detailsTextFieldTableViewCellTextFieldShouldBeginEditing(DetailsTextFieldTableViewCell *,
                                                                                               platform::TextField *textField)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return false;
    const PersonalDataEditorFieldModelsContainerPtr container =
        modelsContainer(m_personalDataEditorContentProvider->personalDataEditorModel(path));
    if (!container)
        return false;
    return !(container->isVarious() && showEditVariousFieldConfirmation(path));
}

bool PersonalDataEditorViewController::detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *,
                                                                                      platform::TextField *textField, const QString &text)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return false;
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(path);
    if (!modelsContainer(row))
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

void PersonalDataEditorViewController::detailsTextFieldTableViewCellTextFieldValueDidChangeIn(DetailsTextFieldTableViewCell *cell,
                                                                                             platform::TextField *textField)
{
    const platform::IndexPath path = indexPathOfTextField(textField);
    if (!path.isValid())
        return;
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(path);
    const PersonalDataEditorFieldModelsContainerPtr container = modelsContainer(row);
    if (!container)
        return;
    const PersonalDataFieldType type = row->personalDataFieldType();
    if (type != FieldCase::collectionNumber && type != FieldCase::purchasePrice && type != FieldCase::valuePerPrice)
        qFatal("<PersonalDataEditorViewController> - detailsTextFieldTableViewCell(_:textFieldValueDidChangeIn:): wrong "
               "personalDataFieldType: %s.",
               qPrintable(type.caseName()));
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const QString text = textField->text();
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
    const bool wasVarious = container->isVarious();
    container->updatePersonalDataFieldModel(makeFieldModel(type, number));
    updateBarButtonItemsState();
    if (wasVarious)
        cell->configure(*container);
}
