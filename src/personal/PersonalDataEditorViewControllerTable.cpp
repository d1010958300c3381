// The editor's table: cells by field, moving and removing rows, and choosing a row.
#include "personal/PersonalDataEditorViewController.h"

#include "personal/DetailsRatingTableViewCell.h"
#include "personal/PersonalDataEditorTextFields.h"
#include "settings/ThemeSettings.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>

using FieldCase = PersonalDataFieldType::Case;

namespace {

// Both this identifier and the text field one build DetailsTextFieldTableViewCell. Separate
// identifiers keep cells typed into in place apart from cells that open an editor when they are
// reused.
const QString kDetailsCellIdentifier = QStringLiteral("DetailsTableViewCellID");

// An option row seen as a cell configurator.
struct OptionConfigurator {
    // Held by reference, so the adapter must not outlive the container. cellForRowAtIndexPath
    // builds it as a temporary for a single configure call.
    const PersonalDataEditorFieldOptionContainerInterface &container;
    QString detailTitle() const { return container.detailTitle(); }
    std::optional<QString> displayTitle() const { return container.displayTitle(); }
    std::optional<QString> placeholderTitle() const { return container.placeholderTitle(); }
    bool isPlaceholderActive() const { return container.isPlaceholderActive(); }
    // The option container is not asked for an icon or a keyboard; these two fixed answers
    // complete what the cell is configured from.
    std::optional<QString> iconName() const { return std::nullopt; }
    platform::TextField::KeyboardType keyboardType() const { return platform::TextField::KeyboardType::Default; }
};

// Rows of these fields have neither a cell nor an editor here: cellForRowAtIndexPath and
// willSelectRowAtIndexPath both end in qFatal when they meet one.
bool isDisplayOnly(PersonalDataFieldType type)
{
    switch (type.value()) {
    case FieldCase::title:
    case FieldCase::sortTitle:
    case FieldCase::lent:
    case FieldCase::purchased:
    case FieldCase::estimatedValue:
        return true;
    default:
        return false;
    }
}

void registerCells(platform::TableView *table)
{
    table->registerCell(DetailsTextFieldTableViewCell::reuseIdentifier, [] { return new DetailsTextFieldTableViewCell; });
    table->registerCell(kDetailsCellIdentifier, [] { return new DetailsTextFieldTableViewCell(kDetailsCellIdentifier); });
    // The rating cell gets one identifier per theme, so after a theme change the table dequeues
    // from the other theme's cells.
    for (const QString &theme : {ThemeKey::WhiteTheme, ThemeKey::BlackTheme}) {
        const QString identifier = DetailsRatingTableViewCell::reuseIdentifierForTheme(theme);
        // The identifier is captured by value because the factory runs after this loop iteration
        // has ended.
        table->registerCell(identifier, [identifier] { return new DetailsRatingTableViewCell(identifier); });
    }
}

} // namespace

// Chooses between the default values and the values of the edited items. A null row gives null,
// which cellForRowAtIndexPath treats as fatal and willSelectRowAtIndexPath as a refusal.
PersonalDataEditorFieldModelsContainerPtr PersonalDataEditorViewController::modelsContainer(const PersonalDataEditorRowModelPtr &row) const
{
    if (!row)
        return nullptr;
    return isDefault() ? row->defaultModelsContainer() : row->dataModelsContainer();
}

// Follows the same isDefault() choice as modelsContainer, so the option and the values shown in
// one row belong to the same mode. The result may be null, and callers check it before use.
PersonalDataEditorFieldOptionContainerPtr PersonalDataEditorViewController::optionContainer(const PersonalDataEditorRowModelPtr &row) const
{
    if (!row)
        return nullptr;
    return isDefault() ? row->defaultOptionContainer() : row->dataOptionContainer();
}

// Searches in display order, section by section, and returns on the first match. A field that is
// not in the table gives a default-constructed path, which the caller tests with isValid().
platform::IndexPath PersonalDataEditorViewController::firstRowOf(PersonalDataFieldType fieldType) const
{
    const PersonalDataEditorContentProvider &content = *m_personalDataEditorContentProvider;
    for (int section = 0; section < content.numberOfSections(); ++section)
        for (int row = 0; row < content.numberOfRows(section); ++row)
            if (content.personalDataEditorModel({section, row})->personalDataFieldType() == fieldType)
                return {section, row};
    return {};
}

int PersonalDataEditorViewController::numberOfSections(platform::TableView *table)
{
    // The cell kinds are registered on first use, whichever table asks.
    if (!table->property("personalCellsRegistered").toBool()) {
        registerCells(table);
        // The mark is kept on the table and not in the controller, so a second table gets its own
        // registration and repeated calls do not register again.
        table->setProperty("personalCellsRegistered", true);
    }
    return m_personalDataEditorContentProvider->numberOfSections();
}

int PersonalDataEditorViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return m_personalDataEditorContentProvider->numberOfRows(section);
}

QString PersonalDataEditorViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // A section type without a title yields an empty header text.
    return PersonalDataEditorSectionModel::title(m_personalDataEditorContentProvider->sectionModel(section).sectionType).value_or(QString());
}

std::optional<double> PersonalDataEditorViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return 56;
}

// Gets the row's values and option for the current mode, then lets the field type pick one of
// three cells: typed in place, opening an editor, or rating. Both lambdas capture by reference and
// are called before this method returns.
platform::TableViewCell *PersonalDataEditorViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                 const platform::IndexPath &indexPath)
{
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(indexPath);
    const PersonalDataEditorFieldModelsContainerPtr models = modelsContainer(row);
    // Checked before the lambdas are defined, because they dereference models without a further
    // test.
    if (!models)
        qFatal("%s - tableView(_:cellForRowAt:): can't get fieldModelsContainer for indexPath [%d, %d].",
               qPrintable(QStringLiteral("<PersonalDataEditorViewController>")), indexPath.section(), indexPath.row());
    const PersonalDataEditorFieldOptionContainerPtr option = optionContainer(row);
    const QString theme = ThemeSettings::shared().applicationTheme();
    const PersonalDataFieldType type = row->personalDataFieldType();
    // Without this stop a display-only field would fall into the default branch below and get an
    // ordinary details cell.
    if (isDisplayOnly(type))
        qFatal("<PersonalDataEditorViewController> - tableView(_:cellForRowAt:): no cell for the display-only field %s",
               qPrintable(type.caseName()));

    // For values typed directly in the row: no highlight, no disclosure arrow, and m_textFields as
    // the delegate that hears of the typing. Appearance and delegate are set on each use because a
    // dequeued cell can still carry those of its previous row.
    const auto textFieldCell = [&] {
        auto *cell = static_cast<DetailsTextFieldTableViewCell *>(
            tableView->dequeueReusableCell(DetailsTextFieldTableViewCell::reuseIdentifier, indexPath));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
        cell->setDelegate(m_textFields.get());
        cell->configure(*models);
        cell->setApplicationTheme(theme);
        return cell;
    };
    // Generic so that it takes either the values container or an OptionConfigurator. These rows
    // open an editor, hence the highlight and the arrow.
    const auto detailsCell = [&](const auto &configurator) {
        auto *cell = static_cast<DetailsTextFieldTableViewCell *>(tableView->dequeueReusableCell(kDetailsCellIdentifier, indexPath));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        // Cleared so that m_textFields is not the delegate of a row that is not typed into.
        cell->setDelegate(nullptr);
        cell->configure(configurator, DetailsTextFieldTableViewCellOptions{false});
        cell->setApplicationTheme(theme);
        return cell;
    };

    switch (type.value()) {
    case FieldCase::collectionNumber:
        // A number can be typed only when fewer than two items are edited and the defaults are
        // not. With three items, or for the defaults, the row shows the option, for example the
        // next number, and falls back to the values if there is no option.
        if (m_itemContainers.size() < 2 && !isDefault())
            return textFieldCell();
        if (option)
            return detailsCell(OptionConfigurator{*option});
        return detailsCell(*models);
    case FieldCase::rating: {
        // Ratings are held as QVariant numbers. The typed cast gives null for a container of
        // another kind, and that is fatal because configure needs the typed one.
        const auto numbers = typedContainer<QVariant>(models);
        if (!numbers)
            qFatal("<PersonalDataEditorViewController> - tableView(_:cellForRowAt:): wrong rating model type: %s.",
                   qPrintable(models->description()));
        // Must be built by the same function as in registerCells, or the table would be asked for
        // an identifier it does not know.
        const QString identifier =
            DetailsRatingTableViewCell::reuseIdentifierForTheme(theme);
        auto *cell = static_cast<DetailsRatingTableViewCell *>(tableView->dequeueReusableCell(identifier, indexPath));
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        cell->configure(*numbers);
        cell->setApplicationTheme(theme);
        return cell;
    }
    case FieldCase::purchaseDate:
    case FieldCase::valuePerDate: {
        const auto dates = typedOptionContainer<DateOption>(option);
        // Only the defaults can stand for the current date, so only there does the option replace
        // the value. With a selected date, or when items are edited, the stored date is shown.
        if (isDefault() && dates && dates->option() == DateOption::DateOptionCurrentDate)
            return detailsCell(OptionConfigurator{*option});
        return detailsCell(*models);
    }
    case FieldCase::purchasePrice:
    case FieldCase::valuePerPrice:
        return textFieldCell();
    default:
        return detailsCell(*models);
    }
}

// Keeps the last row of the table from being removed. One section with one row gives false; two
// sections with one row each give true, as a row remains after the removal.
bool PersonalDataEditorViewController::canEditRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (!tableView->isEditing() || !m_options.contains(PersonalDataEditorViewControllerOptions::allowsAddingAndRemoving))
        return false;
    const PersonalDataEditorContentProvider &content = *m_personalDataEditorContentProvider;
    return content.numberOfSections() > 1 || content.numberOfRows(indexPath.section()) > 1;
}

void PersonalDataEditorViewController::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                                                          const platform::IndexPath &indexPath)
{
    if (style != platform::TableViewCell::EditingStyle::Delete)
        return;
    PersonalDataEditorContentProvider &content = *m_personalDataEditorContentProvider;
    // The content changes inside the batch, together with the table's own deletions, so that the
    // row counts the table asks for afterwards agree with them.
    tableView->performBatchUpdates([&] {
        // Counted before the removal, which changes the number. A count of 1 means that this row
        // was the last of its section, so the section is deleted along with it.
        const int rows = content.numberOfRows(indexPath.section());
        content.removePersonalDataEditorModel(indexPath);
        tableView->deleteRowsAtIndexPaths({indexPath});
        if (rows == 1)
            tableView->deleteSections({indexPath.section()});
        refreshCurrentFieldTypes();
    });
    updateBarButtonItemsState();
}

// Moves stay within a section, so a row that is alone in its section has nowhere to go.
bool PersonalDataEditorViewController::canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return m_options.contains(PersonalDataEditorViewControllerOptions::allowsReordering)
        && m_personalDataEditorContentProvider->numberOfRows(indexPath.section()) > 1;
}

platform::IndexPath PersonalDataEditorViewController::targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *,
                                                                                             const platform::IndexPath &source,
                                                                                             const platform::IndexPath &proposed)
{
    // A drop over another section is turned back to the source position, and moveRowAtIndexPath
    // then sees equal rows and changes nothing.
    return proposed.section() == source.section() ? proposed : source;
}

void PersonalDataEditorViewController::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from,
                                                          const platform::IndexPath &to)
{
    if (from.section() != to.section() || from.row() == to.row())
        return;
    PersonalDataEditorContentProvider &content = *m_personalDataEditorContentProvider;
    // The local pointer keeps the row alive between its removal and its insertion.
    const PersonalDataEditorRowModelPtr row = content.personalDataEditorModel(from);
    content.removePersonalDataEditorModel(from);
    // The target counts positions after the removal. Moving A in A, B, C from 0 to 2 first leaves
    // B, C, and inserting at 2 gives B, C, A. canMoveRowAtIndexPath requires a second row, so the
    // section is not empty in between.
    content.insertPersonalDataEditorModel(row, to);
    refreshCurrentFieldTypes();
}

// Decides whether a tap goes on to didSelectRowAtIndexPath; an empty path refuses it.
platform::IndexPath PersonalDataEditorViewController::willSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const PersonalDataEditorRowModelPtr row = m_personalDataEditorContentProvider->personalDataEditorModel(indexPath);
    const PersonalDataEditorFieldModelsContainerPtr container = modelsContainer(row);
    if (!container)
        return {};
    const PersonalDataFieldType type = row->personalDataFieldType();
    // Returned before the check for differing values, so the collection number opens without the
    // overwrite question even when the items' numbers differ.
    if (type == FieldCase::collectionNumber)
        return indexPath;
    if (isDisplayOnly(type))
        qFatal("<PersonalDataEditorViewController> - tableView(_:willSelectRowAt:): the display-only field %s is not edited",
               qPrintable(type.caseName()));
    // The question is asked only for differing values. Once it is on screen the selection is
    // refused, as Yes opens the editor itself; if it was already accepted, the call returns false
    // and the tap proceeds.
    if (container->isVarious() && showEditVariousFieldConfirmation(indexPath))
        return {};
    return indexPath;
}

void PersonalDataEditorViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    showEditor(indexPath);
}
